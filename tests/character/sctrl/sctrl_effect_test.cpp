// The effect controllers, each fired once on the test fighter (coordinate
// scale 2): afterimages, the screen shake, palette effects, sounds and hit
// overrides.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "character/player/player.h"
#include "graphics/effect/afterimage.h"
#include "graphics/render/blend.h"
#include "services/sound/sound.h"
#include "tests/character/sctrl/controller_scene.h"
#include "tests/support/mixer_spy.h"
#include "tests/support/snd_file.h"
#include "tests/support/test_character.h"
#include "tests/support/wav_file.h"

namespace {

using Scene = ControllerScene;
using Row = ControllerRow;

// Fills the setup or check place of a row that needs none, so each row can still give its warning
// text in the same position.
void Nothing(Scene&) {}

// Returns the player's trail by reference. A missing trail is recorded as a failure, and the
// static empty one is returned in its place, so the caller's field checks go on without reading
// through null. The static outlives the call, which keeps the reference valid.
const AfterImage& Trail(Scene& s) {
    static const AfterImage none{};
    EXPECT_NE(s.p->afterImage, nullptr);
    return s.p->afterImage ? *s.p->afterImage : none;
}

// With no keys but the type, every parameter must come from its default, and taking a trail links
// both ways: the player points at the trail and the trail names the player as owner.
TEST(EffectControllers, AfterImageStartsATrailFromThePool) {
    auto s = FireController("type = AfterImage");
    ASSERT_TRUE(s);
    const AfterImage& a = Trail(*s);
    EXPECT_EQ(a.owner, s->p);
    // Pointers are compared here: the trail refers to the very animation object the player is
    // showing.
    EXPECT_EQ(a.source, s->p->anim);
    EXPECT_EQ(a.active, 1);
    // The defaults.
    EXPECT_EQ(a.time, 1);
    EXPECT_EQ(a.length, 20);
    EXPECT_EQ(a.timegap, 1);
    EXPECT_EQ(a.framegap, 4);
    EXPECT_EQ(a.palcolor, 256);
    EXPECT_EQ(a.palinvertall, 0);
    // The three channels do not share one default. Contrast and add are stronger in blue (220
    // against 120, 25 against 10), so the loop compares channel by channel.
    const int32_t bright[3] = {30, 30, 30}, contrast[3] = {120, 120, 220}, add[3] = {10, 10, 25};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a.palbright[i], bright[i]);
        EXPECT_EQ(a.palcontrast[i], contrast[i]);
        EXPECT_EQ(a.palpostbright[i], 0);
        EXPECT_EQ(a.paladd[i], add[i]);
    }
    EXPECT_FLOAT_EQ(a.palmul[0], 0.65f);
    EXPECT_FLOAT_EQ(a.palmul[2], 0.75f);
    EXPECT_EQ(a.blend, kBlendNone);
    // Both alphas are filled with 256 even though no blend is set, so later rows can tell an alpha
    // key that was read from one that was ignored.
    EXPECT_EQ(a.sourceAlpha, 256);
    EXPECT_EQ(a.destAlpha, 256);
    // An empty console shows that the defaults pass the same range checks that warn about bad
    // keys.
    EXPECT_EQ(s->console, "");
}

TEST(EffectControllers, AfterImageKeysAndTheirReplacements) {
    // A row holds the controller text, a setup run on the scene beforehand, a check run on the
    // result and, where one is expected, the warning. The replacements are not uniform: length 0
    // goes back to the default 20, while length 200 is cut to the maximum 60. A time of -1 is
    // accepted as it stands, but -5 becomes 1.
    const Row rows[] = {
        {"type = AfterImage\ntime = 30\nlength = 10\ntimegap = 2\nframegap = 3\npalcolor = 128\n"
         "palinvertall = 1\npalbright = 1, 2, 3\npalcontrast = 4, 5, 6\npalpostbright = 7, 8, 9\n"
         "paladd = 11, 12, 13\npalmul = 0.5, 0.25, 2",
         Nothing,
         [](Scene& s) {
             const AfterImage& a = Trail(s);
             EXPECT_EQ(a.time, 30);
             EXPECT_EQ(a.length, 10);
             EXPECT_EQ(a.timegap, 2);
             EXPECT_EQ(a.framegap, 3);
             EXPECT_EQ(a.palcolor, 128);
             EXPECT_EQ(a.palinvertall, 1);
             for (int i = 0; i < 3; ++i) {
                 EXPECT_EQ(a.palbright[i], 1 + i);  // red, green, blue in that order
                 EXPECT_EQ(a.palcontrast[i], 4 + i);
                 EXPECT_EQ(a.palpostbright[i], 7 + i);
                 EXPECT_EQ(a.paladd[i], 11 + i);
             }
             EXPECT_FLOAT_EQ(a.palmul[0], 0.5f);
             EXPECT_FLOAT_EQ(a.palmul[1], 0.25f);
             EXPECT_FLOAT_EQ(a.palmul[2], 2.0f);
         }},
        {"type = AfterImage\ntrans = add1\nalpha = 10, 20", Nothing,
         [](Scene& s) {
             const AfterImage& a = Trail(s);
             // add1 has no blend kind of its own. It is stored as the alpha blend with fixed
             // weights 256 and 128, so the 10 and 20 of the alpha key must not show up below.
             EXPECT_EQ(a.blend, kBlendAddAlpha);
             EXPECT_EQ(a.sourceAlpha, 256);  // add1 gives its own alphas; alpha is not read
             EXPECT_EQ(a.destAlpha, 128);
         }},
        {"type = AfterImage\ntrans = AddAlpha\nalpha = 100, 60", Nothing,
         [](Scene& s) {
             const AfterImage& a = Trail(s);
             EXPECT_EQ(a.blend, kBlendAddAlpha);
             // AddAlpha is the form that reads the alpha key, first the source and then the
             // destination.
             EXPECT_EQ(a.sourceAlpha, 100);
             EXPECT_EQ(a.destAlpha, 60);
         }},
        {"type = AfterImage\ntrans = sub", Nothing, [](Scene& s) { EXPECT_EQ(Trail(s).blend, kBlendSub); }},
        {"type = AfterImage\ntrans = shiny\nalpha = 1, 2", Nothing,
         [](Scene& s) {
             // An unknown trans name does not fail the load. It is stored as an invalid blend, and
             // the alpha key beside it is ignored, leaving the default 256.
             EXPECT_EQ(Trail(s).blend, kBlendInvalid);
             EXPECT_EQ(Trail(s).sourceAlpha, 256);
         }},
        // Out-of-range values, each warned and replaced.
        {"type = AfterImage\ntime = -5", Nothing, [](Scene& s) { EXPECT_EQ(Trail(s).time, 1); },
         "illegal time for afterimage"},
        {"type = AfterImage\ntime = -1", Nothing, [](Scene& s) { EXPECT_EQ(Trail(s).time, -1); }},
        {"type = AfterImage\nlength = 0", Nothing, [](Scene& s) { EXPECT_EQ(Trail(s).length, 20); },
         "illegal length for afterimage"},
        {"type = AfterImage\nlength = 200", Nothing, [](Scene& s) { EXPECT_EQ(Trail(s).length, 60); },
         "length for afterimage exceeds maximum of 60"},
        {"type = AfterImage\ntimegap = 0", Nothing, [](Scene& s) { EXPECT_EQ(Trail(s).timegap, 1); },
         "illegal timegap for afterimage"},
        {"type = AfterImage\nframegap = -2", Nothing, [](Scene& s) { EXPECT_EQ(Trail(s).framegap, 4); },
         "illegal framegap for afterimage"},
    };
    RunControllerRows(rows);
}

TEST(EffectControllers, AfterImageRestartsTheTrailAPlayerHoldsAndNeedsAFreeOne) {
    // A running trail is taken over: parameters replaced, recording restarted.
    auto s = FireController("type = AfterImage\ntime = 8", [](Scene& s) {
        // The second trail of the pool is used on purpose. If the controller took a free trail
        // instead of the one the player holds, it would pick another address, and the pointer
        // comparison below would fail.
        AfterImage* held = s.world->GameState().afterImages + 1;
        held->owner = s.p;
        // The three recording positions start out non-zero, adding up to 22, so that a restart is
        // visible when their sum is 0 afterwards.
        held->oldest = 3;
        held->next = 7;
        held->count = 12;
        s.p->afterImage = held;
    });
    ASSERT_TRUE(s);
    const AfterImage& a = Trail(*s);
    // Same address as before, so the held trail was reused and no second one was taken for the
    // player.
    EXPECT_EQ(&a, s->world->GameState().afterImages + 1);
    EXPECT_EQ(a.time, 8);
    EXPECT_EQ(a.oldest + a.next + a.count, 0);

    // With every trail of the pool in use, nothing happens.
    auto full = FireController("type = AfterImage", [](Scene& s) {
        // Setting the owner is enough to mark a trail as taken. They go to the other fighter,
        // because a trail held by the player itself would be the takeover case above.
        for (int i = 0; i < s.world->GameState().afterImageCount; ++i)
            s.world->GameState().afterImages[i].owner = s.q;
    });
    ASSERT_TRUE(full);
    // An exhausted pool is an ordinary outcome: the player's pointer stays null and no warning is
    // printed.
    EXPECT_EQ(full->p->afterImage, nullptr);
    EXPECT_EQ(full->console, "");
}

// Gives the player a running trail of time 40, 9 ticks old.
void Trailing(Scene& s) {
    // The link is set from both sides, owner in the trail and pointer in the player, as a fired
    // AfterImage leaves it. The count of 9 is there so that a restart to 0 can be seen.
    AfterImage* a = s.world->GameState().afterImages;
    a->owner = s.p;
    a->active = 1;
    a->time = 40;
    a->count = 9;
    s.p->afterImage = a;
}

// Changing the time also restarts the trail's count, so the new time runs from the moment of the
// change. The value key is another name for time, and time wins when both are given: 6 and 7 give
// 6. An illegal -4 is warned and becomes 1.
TEST(EffectControllers, AfterImageTime) {
    const Row rows[] = {
        {"type = AfterImageTime\ntime = 5", Trailing,
         [](Scene& s) {
             EXPECT_EQ(Trail(s).time, 5);
             EXPECT_EQ(Trail(s).count, 0);
         }},
        {"type = AfterImageTime\nvalue = 7", Trailing, [](Scene& s) { EXPECT_EQ(Trail(s).time, 7); }},
        {"type = AfterImageTime\ntime = 6\nvalue = 7", Trailing,
         [](Scene& s) { EXPECT_EQ(Trail(s).time, 6); }},
        {"type = AfterImageTime\ntime = -4", Trailing, [](Scene& s) { EXPECT_EQ(Trail(s).time, 1); },
         "set illegal afterimagetime"},
        // Without a trail it does nothing, and warns about nothing.
        {"type = AfterImageTime\ntime = -4", Nothing, [](Scene& s) { EXPECT_EQ(s.p->afterImage, nullptr); }},
    };
    RunControllerRows(rows);
}

// The shake belongs to the game state and not to a player, so a new EnvShake replaces whatever
// shake was running, whoever fires it.
const ShakeRecord& Shake(Scene& s) {
    return s.world->GameState().shake;
}

// A shake already running.
void Shaking(Scene& s) {
    // None of these values equals one that the rows using this setup expect, so a field the
    // controller left alone would fail its check.
    s.world->GameState().shake = ShakeRecord{7, 30, 10.0f, 5.0f, 45.0f};
}

TEST(EffectControllers, EnvShakeReplacesTheGamesShake) {
    // A freq of 0 becomes 0.001 without a warning, so the stored frequency is never zero in that
    // case. A negative one is warned and loses its sign: -50 gives 50.
    const Row rows[] = {
        {"type = EnvShake\ntime = 20", Shaking,
         [](Scene& s) {
             const ShakeRecord& r = Shake(s);
             EXPECT_EQ(r.elapsed, 0);
             EXPECT_EQ(r.time, 20);
             // The keys left out take their defaults and do not keep the running shake's values:
             // 60 here, not the 10 set by Shaking.
             EXPECT_FLOAT_EQ(r.freq, 60.0f);
             EXPECT_FLOAT_EQ(r.ampl, -8.0f);  // -4 local units at scale 2
             EXPECT_FLOAT_EQ(r.phase, 0.0f);
         }},
        {"type = EnvShake\ntime = 9\nfreq = 120\nampl = 3\ndir = 90", Shaking,
         [](Scene& s) {
             EXPECT_FLOAT_EQ(Shake(s).freq, 120.0f);
             // ampl is given in the character's local units: 3 at scale 2 is stored as 6.
             EXPECT_FLOAT_EQ(Shake(s).ampl, 6.0f);
             EXPECT_FLOAT_EQ(Shake(s).phase, 90.0f);  // fast shakes start at 90 without a phase key
         }},
        {"type = EnvShake\ntime = 9\nfreq = 120\nphase = 30", Nothing,
         [](Scene& s) { EXPECT_FLOAT_EQ(Shake(s).phase, 30.0f); }},
        {"type = EnvShake\ntime = 9\nfreq = 0", Nothing,
         [](Scene& s) { EXPECT_FLOAT_EQ(Shake(s).freq, 0.001f); }},
        {"type = EnvShake\ntime = 9\nfreq = -50", Nothing,
         [](Scene& s) { EXPECT_FLOAT_EQ(Shake(s).freq, 50.0f); }, "negative freq for EnvShake"},
    };
    RunControllerRows(rows);
}

// Starts with a line break because it is appended directly to a type line. The channels within
// each key differ, so a swapped pair would be noticed.
const char kPalFxKeys[] =
    "\ntime = 12\ncolor = 100\nadd = 1, 2, 3\nmul = 200, 210, 220\nsinadd = 4, 5, 6, 30\n"
    "invertall = 1";

void ExpectPalFx(const PalFxEffect& e) {
    EXPECT_EQ(e.time, 12);
    EXPECT_EQ(e.elapsed, 0);
    EXPECT_EQ(e.color, 100);
    // Packs three single digits into one number, red lowest: 1 + 10 * 2 + 100 * 3 = 321. Any
    // exchange of channels gives another number, for example 123 when red and blue are swapped.
    EXPECT_EQ(e.addR + 10 * e.addG + 100 * e.addB, 321);
    EXPECT_EQ(e.mulR, 200);
    EXPECT_EQ(e.mulG, 210);
    EXPECT_EQ(e.mulB, 220);
    // Same packing as for add: 4 + 50 + 600 = 654.
    EXPECT_EQ(e.sinaddR + 10 * e.sinaddG + 100 * e.sinaddB, 654);
    // The period is the fourth value of the sinadd key, after the three colours.
    EXPECT_EQ(e.sinaddPeriod, 30);
    EXPECT_EQ(e.invertall, 1);
}

// Fires the same keys under each name and looks at all three effects each time, so a controller
// that also touched a neighbouring effect would fail.
TEST(EffectControllers, PalFxNamesDifferOnlyInWhatTheyColour) {
    struct Case {
        const char* type;
        int target;  // 0 the player, 1 the stage, 2 the screen
    };
    for (const Case& c : {Case{"PalFX", 0}, Case{"BGPalFX", 1}, Case{"AllPalFX", 2}}) {
        SCOPED_TRACE(c.type);
        auto s = FireController(std::string("type = ") + c.type + kPalFxKeys, [](Scene& s) {
            s.p->palFx.elapsed = 5;  // an effect already running is cleared first
            s.world->GameState().stagePalFx.elapsed = 5;
            s.world->GameState().screenPalFx.elapsed = 5;
        });
        ASSERT_TRUE(s);
        // The order must match the target numbers in Case, since t is compared with c.target.
        const PalFxEffect* effects[3] = {&s->p->palFx, &s->world->GameState().stagePalFx,
                                         &s->world->GameState().screenPalFx};
        for (int t = 0; t < 3; ++t) {
            if (t == c.target) {
                ExpectPalFx(*effects[t]);
            } else {
                // An effect that was not addressed keeps its elapsed of 5 and gets no time. That
                // elapsed value is what tells an untouched effect from one that was cleared.
                EXPECT_EQ(effects[t]->time, 0);
                EXPECT_EQ(effects[t]->elapsed, 5);
            }
        }
        EXPECT_EQ(s->console, "");
    }
}

TEST(EffectControllers, PalFxValuesOutOfRange) {
    // A warning does not always mean a replacement. A time of -3 is set to 0, but a color of 300
    // and a mul of -1 are warned about and still stored as given. A sinadd with three values is
    // accepted and leaves the period at 0.
    const Row rows[] = {
        {"type = PalFX\ntime = -3", Nothing, [](Scene& s) { EXPECT_EQ(s.p->palFx.time, 0); },
         "invalid PalFX time"},
        {"type = PalFX\ntime = -1", Nothing, [](Scene& s) { EXPECT_EQ(s.p->palFx.time, -1); }},
        {"type = PalFX\ntime = 5\ncolor = 300", Nothing, [](Scene& s) { EXPECT_EQ(s.p->palFx.color, 300); },
         "invalid PalFX color value"},
        {"type = PalFX\ntime = 5\nmul = 256, -1, 256", Nothing,
         [](Scene& s) { EXPECT_EQ(s.p->palFx.mulG, -1); }, "invalid PalFX mul value"},
        {"type = PalFX\ntime = 5\nsinadd = 1, 2, 3", Nothing,
         [](Scene& s) { EXPECT_EQ(s.p->palFx.sinaddPeriod, 0); }},
    };
    RunControllerRows(rows);
}

TEST(EffectControllers, HitOverrideFillsItsSlot) {
    // Bad values fall back with a warning: a slot outside the range to slot 0, a stateno of -7 to
    // -1, a time of -2 to 1. A time of -1 is legal and is kept.
    const Row rows[] = {
        {"type = HitOverride\nattr = SA, NA, SP\nstateno = 300\ntime = 20\nforceair = 1\nslot = 3", Nothing,
         [](Scene& s) {
             const HitOverrideSlot& o = s.p->hitOverrides[3];
             EXPECT_EQ(o.active, 1);
             // The attr text becomes a bit mask. S is 1 and A is 4, the attack kinds NA and SP are
             // 8 and 1024, so the whole is 1037.
             EXPECT_EQ(o.attr, 1 | 4 | 8 | 1024);
             EXPECT_EQ(o.stateNo, 300);
             EXPECT_EQ(o.time, 20);
             EXPECT_EQ(o.forceAir, 1);
             // Slot 0 is where a missing or bad slot ends up, so finding it inactive shows that
             // the slot key was obeyed.
             EXPECT_EQ(s.p->hitOverrides[0].active, 0);
         }},
        {"type = HitOverride\nattr = C, HA", Nothing,
         [](Scene& s) {
             const HitOverrideSlot& o = s.p->hitOverrides[0];
             EXPECT_EQ(o.attr, 2 | 32);
             // Without the keys, stateno is -1, meaning none was given, and the override lasts for
             // a time of 1.
             EXPECT_EQ(o.stateNo, -1);
             EXPECT_EQ(o.time, 1);
             EXPECT_EQ(o.forceAir, 0);
         }},
        {"type = HitOverride\nattr = S, NA\nstateno = 300\nslot = 9",
         [](Scene& s) {
             // Fills slot 0 beforehand. The controller must overwrite it as a whole: forceair is
             // not among the keys, so it has to read 0 afterwards and not the old 1.
             s.p->hitOverrides[0] = HitOverrideSlot{1, 7, 400, -1, 1};
         },
         [](Scene& s) {
             EXPECT_EQ(s.p->hitOverrides[0].attr, 1 | 8);
             EXPECT_EQ(s.p->hitOverrides[0].stateNo, 300);
             EXPECT_EQ(s.p->hitOverrides[0].forceAir, 0);
         },
         "illegal override slot: 0 assumed"},
        {"type = HitOverride\nattr = S, NA\nslot = -1", Nothing,
         [](Scene& s) { EXPECT_EQ(s.p->hitOverrides[0].active, 1); }, "illegal override slot: 0 assumed"},
        {"type = HitOverride\nattr = S, NA\nstateno = -7", Nothing,
         [](Scene& s) { EXPECT_EQ(s.p->hitOverrides[0].stateNo, -1); }, "Illegal hitoverride stateno."},
        {"type = HitOverride\nattr = S, NA\ntime = -2", Nothing,
         [](Scene& s) { EXPECT_EQ(s.p->hitOverrides[0].time, 1); }, "Illegal hitoverride time."},
        {"type = HitOverride\nattr = S, NA\ntime = -1", Nothing,
         [](Scene& s) { EXPECT_EQ(s.p->hitOverrides[0].time, -1); }},
    };
    RunControllerRows(rows);
}

// A time of 2 counts from the firing: the slot outlives the first tick and is switched off by the
// second.
TEST(EffectControllers, HitOverrideSlotsCountDownInThePlayerTick) {
    auto s = FireController("type = HitOverride\nattr = SCA, AA, AT, AP\nstateno = 300\ntime = 2");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->p->hitOverrides[0].active, 1);
    s->world->Tick();
    EXPECT_EQ(s->p->hitOverrides[0].active, 1);
    s->world->Tick();
    EXPECT_EQ(s->p->hitOverrides[0].active, 0);
}

TEST(EffectControllers, LoadFailures) {
    struct Case {
        const char* controller;
        const char* error;                         // found in the load error
        // The default applies to all cases but matters for the palette ones. Their error may hold
        // the general line for the state, but no "Error parsing Pal..." line.
        const char* absent = "Error parsing Pal";  // not found in it
    };
    const Case cases[] = {
        {"type = AfterImage\npalbright = 1, 2", "\nError parsing AfterImage"},
        {"type = AfterImage\npalmul = 1, 2, 3, 4", "\nError parsing AfterImage"},
        {"type = AfterImage\nalpha = 128", "\nError parsing AfterImage"},
        {"type = AfterImage\ntime = (", "\nError parsing AfterImage"},
        {"type = EnvShake\nfreq = (", "\nError parsing EnvShake"},
        // The palette effects fail without a line of their own.
        {"type = PalFX\nadd = 1, 2", "\nError parsing [State 0, tested]"},
        {"type = BGPalFX\nsinadd = 1, 2, 3, 4, 5", "\nError parsing [State 0, tested]"},
        {"type = PlaySnd\nvolume = 50", "\nError parsing PlaySnd"},
        {"type = PlaySnd\nvalue = 1, 2, 3", "\nError parsing PlaySnd"},
        {"type = HitOverride\nattr = X, NA", "Invalid attr: X, NA\nError parsing HitOverride"},
        {"type = HitOverride\nattr = S, NA\nslot = (", "\nError parsing HitOverride"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controller);
        std::string error = ControllerLoadError(c.controller);
        // Most expected texts begin with a line break, so the message must start a line of its own
        // after some earlier text. The whole error is printed when a check fails.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(error.find(c.absent), std::string::npos) << error;
    }
    // An empty error means the character loaded. PlaySnd takes the F prefix together with abspan,
    // and HitOverride loads even without an attr.
    EXPECT_EQ(ControllerLoadError("type = PlaySnd\nvalue = F5, 1\nabspan = 30"), "");
    EXPECT_EQ(ControllerLoadError("type = HitOverride"), "");
}

// Sounds long enough to be still playing when a test looks.
ScriptChar LongSounds() {
    ScriptChar ch;
    std::vector<SndEntry> entries;
    // These three are all the sounds the character has, 3000 ms each. Tests rely on that: 5, 9 is
    // the sound that cannot be found, and 1000, 0 serves as the voice.
    for (auto [group, number] : {std::pair{5, 0}, std::pair{5, 1}, std::pair{1000, 0}})
        entries.push_back(SndEntry{group, number, WavOfMs(3000)});
    SetCharFile(&ch.files, "testchar.snd", SndArchive(entries));
    return ch;
}

// PlaySnd needs the mixer open while the character loads, or it has no sounds.
class PlaySndTest : public ::testing::Test {
protected:
    // The assertion stops a test whose mixer did not open, since it would otherwise fail later for
    // want of sounds.
    void SetUp() override { ASSERT_EQ(SndInit(8), 1); }
    void TearDown() override { SndDeinit(); }

    // Fires the controller with sound on and the mixer recorded from the
    // tick on.
    std::unique_ptr<Scene> Fire(const std::string& controller,
                                const std::function<void(Scene&)>& before = {}) {
        // The order inside the setup matters. The settings come first, so a test's own setup can
        // switch sound or stereo off again. The recording is cleared last, so sounds that the
        // setup itself starts are not counted as the controller's.
        return FireController(
            controller,
            [&](Scene& s) {
                GameVars& g = s.world->Vars();
                g.settings.sound = 1;
                g.settings.wavVolume = 100;
                g.settings.stereoEffects = 1;
                if (before) before(s);
                spy_.Clear();
            },
            LongSounds());
    }
    // Counts since the last Fire, because each Fire clears the recording. It must be read before
    // the next one.
    size_t Plays() const { return spy_.Of("play").size(); }
    // Each row fired: plays sounds started, and the row's warning or none.
    template <size_t N>
    void RunRows(const Row (&rows)[N], size_t plays) {
        // The same count holds for all rows of a call, so rows that play and rows that stay silent
        // go in separate tables. The rows' check functions are not run here.
        for (const Row& r : rows) {
            SCOPED_TRACE(r.text);
            auto s = Fire(r.text, r.before);
            ASSERT_TRUE(s);
            EXPECT_EQ(Plays(), plays);
            // An empty warning text asks for an empty console, so a row without one also fails on
            // an unexpected warning.
            if (*r.warning) {
                EXPECT_NE(s->console.find(r.warning), std::string::npos) << s->console;
            } else {
                EXPECT_EQ(s->console, "");
            }
        }
    }

    MixerSpy spy_;
};

TEST_F(PlaySndTest, PlaysTheCharactersSoundAtItsVolumeAndPan) {
    auto s = Fire("type = PlaySnd\nvalue = 5, 1\nvolume = 20", [](Scene& s) {
        // With the camera at 0, the place on screen equals the position, which gives the pan for
        // 200 below.
        s.p->posX = 200.0f;
        s.world->GameState().cameraX = 0.0f;
        s.p->charData->volume = 40;
    });
    ASSERT_TRUE(s);
    ASSERT_EQ(Plays(), 1u);
    // The volume key's 20, the character's 40 and 100, the value Fire gives wavVolume, are added
    // and halved: 160 / 2 = 80.
    EXPECT_EQ(spy_.Of("volume").back().a, (20 + 100 + 40) / 2);
    EXPECT_EQ(spy_.Of("panning").back().b, 127 + SndPanFromX(200));
    EXPECT_EQ(s->console, "");

    // The F form plays the fight screen's common sounds, without the
    // character's volume.
    auto common = Fire("type = PlaySnd\nvalue = F5, 1\nvolume = 20", [](Scene& s) {
        s.p->charData->volume = 40;
        // Lends the character's sounds to the game as the common ones and empties the character's
        // own pointer, so a sound can be found only if the F form looks in the common set.
        s.world->GameState().commonSounds = s.p->charData->sounds;
        s.p->charData->sounds = nullptr;
    });
    ASSERT_TRUE(common);
    ASSERT_EQ(Plays(), 1u);
    // The character's 40 is set but must not count: 120 / 2 = 60, where including it would give
    // 80.
    EXPECT_EQ(spy_.Of("volume").back().a, (20 + 100) / 2);
    // Gives the sounds back to the character before the scene ends, so that it holds them again as
    // it did after loading.
    common->p->charData->sounds = common->world->GameState().commonSounds;

    // abspan is relative to the player's facing, not its place.
    auto left = Fire("type = PlaySnd\nvalue = 5, 1\nabspan = 200", [](Scene& s) {
        // Turned to the left, the player makes an abspan of 200 into -200. The opponent stands on
        // that side, and the position of 300 must leave no trace in the result.
        PlayerTurn(s.p);
        s.q->posX = -100.0f;
        s.p->posX = 300.0f;
    });
    ASSERT_TRUE(left);
    ASSERT_EQ(Plays(), 1u);
    EXPECT_EQ(spy_.Of("panning").back().b, 127 + SndPanFromX(-200));

    // pan is an offset from the player's place, seen from the camera.
    auto offset = Fire("type = PlaySnd\nvalue = 5, 1\npan = 100", [](Scene& s) {
        s.p->posX = 150.0f;
        s.q->posX = 250.0f;  // still facing right
        // The place seen from the camera is 150 - (-50) = 200, and the pan of 100 is added in the
        // facing direction, giving 300.
        s.world->GameState().cameraX = -50.0f;
    });
    ASSERT_TRUE(offset);
    EXPECT_EQ(spy_.Of("panning").back().b, 127 + SndPanFromX(300));

    // Without stereo effects the sound is centred.
    auto flat = Fire("type = PlaySnd\nvalue = 5, 1\npan = 300",
                     [](Scene& s) { s.world->Vars().settings.stereoEffects = 0; });
    ASSERT_TRUE(flat);
    // 127 is the centre that the pans above are added to, so the pan key of 300 has had no effect.
    EXPECT_EQ(spy_.Of("panning").back().b, 127);
}

TEST_F(PlaySndTest, ChannelZeroIsThePlayersVoice) {
    // The player's channel 0 is the key slot + 1000, which a hit stops.
    auto s = Fire("type = PlaySnd\nvalue = 1000, 0\nchannel = 0");
    ASSERT_TRUE(s);
    ASSERT_EQ(Plays(), 1u);
    EXPECT_TRUE(SndIsPlaying(s->p->slot + 1000));

    // A low-priority sound leaves a playing voice alone ...
    auto voice = [](Scene& s) { SndPlay(s.p->slot + 1000, s.p->charData->sounds, 1000, 0); };
    auto low = Fire("type = PlaySnd\nvalue = 5, 0\nchannel = 0\nlowpriority = 1", voice);
    ASSERT_TRUE(low);
    EXPECT_EQ(Plays(), 0u);
    // No play was recorded, so what is still heard on this key is the voice and not the new sound.
    EXPECT_TRUE(SndIsPlaying(low->p->slot + 1000));
    // ... and plays when the voice has stopped.
    auto quiet = Fire("type = PlaySnd\nvalue = 5, 0\nchannel = 0\nlowpriority = 1", [&](Scene& s) {
        voice(s);
        SndStop(s.p->slot + 1000);
    });
    ASSERT_TRUE(quiet);
    EXPECT_EQ(Plays(), 1u);

    // Any other sound on the channel takes it over.
    auto high = Fire("type = PlaySnd\nvalue = 5, 0\nchannel = 0", voice);
    ASSERT_TRUE(high);
    EXPECT_EQ(Plays(), 1u);
    // The old voice is halted once to free the channel. The key is then playing again, this time
    // with the new sound.
    EXPECT_EQ(spy_.Of("halt").size(), 1u);
    EXPECT_TRUE(SndIsPlaying(high->p->slot + 1000));
}

TEST_F(PlaySndTest, WhatPlaysNothing) {
    // Silence comes with or without a warning. A group of -1 is quietly taken as no sound, while
    // -3 is reported as illegal. Missing common sounds, sound switched off and a paused game are
    // silent too, but a sound missing from the character's own set is named in the warning.
    const Row rows[] = {
        {"type = PlaySnd\nvalue = 5, 9", Nothing, Nothing, "playsnd sound 5,9 not found"},
        {"type = PlaySnd\nvalue = -1, 0", Nothing, Nothing},
        {"type = PlaySnd\nvalue = -3, 0", Nothing, Nothing, "Illegal playsnd groupno."},
        {"type = PlaySnd\nvalue = 5, -3", Nothing, Nothing, "Illegal playsnd sndno."},
        // The fight screen's common sounds are missing here.
        {"type = PlaySnd\nvalue = F5, 0", Nothing, Nothing},
        {"type = PlaySnd\nvalue = 5, 0", [](Scene& s) { s.world->Vars().settings.sound = 0; }, Nothing},
        {"type = PlaySnd\nvalue = 5, 0", [](Scene& s) { s.world->Vars().paused = 1; }, Nothing},
    };
    RunRows(rows, 0);
}

TEST_F(PlaySndTest, WarnedValuesStillPlay) {
    // An illegal channel or a freqmul of 0 is reported, yet the sound still starts. The S prefix
    // plays from the character's own sounds, as no prefix does, and brings no warning.
    const Row rows[] = {
        {"type = PlaySnd\nvalue = 5, 0\nchannel = 40", Nothing, Nothing, "Illegal playsnd channel."},
        {"type = PlaySnd\nvalue = 5, 0\nfreqmul = 0", Nothing, Nothing, "Non-positive freqmul."},
        {"type = PlaySnd\nvalue = S5, 0\nfreqmul = 1.5\nloop = 1", Nothing, Nothing},
    };
    RunRows(rows, 1);
}

}  // namespace
