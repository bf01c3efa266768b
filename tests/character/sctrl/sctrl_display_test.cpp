// The animation, sound, display and clipboard controllers, run by the test
// fighter in its state 700.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "character/player/player.h"
#include "graphics/anim/anim_inst.h"
#include "graphics/anim/game_anim.h"
#include "graphics/effect/explod.h"
#include "graphics/render/render_target.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/text_ring.h"
#include "services/sound/sound.h"
#include "tests/character/sctrl/controller_scene.h"
#include "tests/character/sctrl/controller_world.h"
#include "tests/support/mixer_spy.h"
#include "tests/support/wav_file.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The lines the clipboard shows, joined by "|".
std::string Clipboard(const Player* p) {
    // The bar is added only once some text stands before it, so an empty clipboard gives "" and a
    // single line has no bar.
    std::string out;
    TextRingForEachShown(p->clipboard, [&](const char* line) {
        if (!out.empty()) out += "|";
        out += line;
    });
    return out;
}

// elem counts from 1 and elementIndex from 0, so elem = 3 gives index 2. A negative element falls
// back to index 0 and a negative action to action 0, each with a warning. A case without a warning
// needs an empty console.
TEST(DisplayControllerTest, ChangeAnimTakesTheElementAndReplacesNegativeValues) {
    struct Case {
        const char* keys;
        int32_t action;
        int32_t elementIndex;
        const char* warning;
    };
    const Case cases[] = {
        {"value = 200\nelem = 3", 200, 2, nullptr},
        {"value = 200", 200, 0, nullptr},
        {"value = 200\nelem = -1", 200, 0, "changed to negative animelem"},
        {"value = -5", 0, 0, "attempted change to negative anim"},
    };
    for (const Case& c : cases) {
        ControllerWorld t("[State 700, a]\ntype = ChangeAnim\ntrigger1 = Time = 0\n" + std::string(c.keys) +
                          "\n");
        ASSERT_NE(t.p, nullptr);
        t.w.Tick();
        EXPECT_EQ(PlayerActionNo(t.p), c.action) << c.keys;
        EXPECT_EQ(t.p->anim->elementIndex, c.elementIndex) << c.keys;
        if (c.warning) {
            EXPECT_THAT(t.w.Console(""), HasSubstr(c.warning)) << c.keys;
        } else {
            EXPECT_EQ(t.w.Console(""), "") << c.keys;
        }
    }
}

TEST(DisplayControllerTest, ChangeAnim2OutsideACustomStateWarnsAndPlaysTheOwnAction) {
    // The warning does not stop the change: action 200 still plays, from its second element, index
    // 1.
    ControllerWorld t("[State 700, a]\ntype = ChangeAnim2\ntrigger1 = Time = 0\nvalue = 200\nelem = 2\n");
    t.w.Tick();
    EXPECT_EQ(PlayerActionNo(t.p), 200);
    EXPECT_EQ(t.p->anim->elementIndex, 1);
    EXPECT_THAT(t.w.Console(""), HasSubstr("used Anim2 outside of custom state"));
}

TEST(DisplayControllerTest, IllegalSoundChannelsOnlyWarn) {
    ControllerWorld t(
        "[State 700, a]\ntype = StopSnd\ntrigger1 = Time = 0\nchannel = 40\n"
        "[State 700, b]\ntype = SndPan\ntrigger1 = Time = 0\nchannel = -1\npan = 5\n"
        "[State 700, c]\ntype = StopSnd\ntrigger1 = Time = 0\nchannel = -1\n"
        "[State 700, d]\ntype = SndPan\ntrigger1 = Time = 0\nchannel = 3\nabspan = 0\n");
    t.w.Tick();
    std::string console = t.w.Console("");
    EXPECT_THAT(console, HasSubstr("stopped illegal channel number 40"));
    EXPECT_THAT(console, HasSubstr("attemted to pan illegal channel number -1"));
    EXPECT_EQ(console.find("channel number 3"), std::string::npos) << "a channel that plays nothing is left";
    // Both searches end at the same place only if the text occurs once. That one belongs to
    // channel 40, checked above, so the -1 of StopSnd gave no warning, although SndPan refuses the
    // same number.
    EXPECT_EQ(console.find("stopped illegal"), console.rfind("stopped illegal")) << "-1 stops every channel";
}

TEST(DisplayControllerTest, DrawingControllersSetTheAngleScalesAndPriority) {
    // The controllers run in the order of the text: 30 plus 15, times 2, gives 90. With AngleMul
    // before AngleAdd it would be 75.
    ControllerWorld t(
        "[State 700, a]\ntype = AngleSet\ntrigger1 = Time = 0\nvalue = 30\n"
        "[State 700, b]\ntype = AngleAdd\ntrigger1 = Time = 0\nvalue = 15\n"
        "[State 700, c]\ntype = AngleMul\ntrigger1 = Time = 0\nvalue = 2\n"
        "[State 700, d]\ntype = AngleDraw\ntrigger1 = 1\nscale = 2, 0.5\n"
        "[State 700, e]\ntype = AngleDraw\ntrigger1 = Time = 1\nvalue = -10\n"
        "[State 700, f]\ntype = SprPriority\ntrigger1 = 1\nvalue = 3\n");
    t.w.Tick();
    EXPECT_EQ(t.p->angleDrawOn, 1);
    EXPECT_FLOAT_EQ(t.p->drawAngle, 90.0f) << "AngleDraw without a value keeps the angle";
    EXPECT_FLOAT_EQ(t.p->drawScaleX, 2.0f);
    EXPECT_FLOAT_EQ(t.p->drawScaleY, 0.5f);
    EXPECT_EQ(t.p->sprPriority, 3);
    // Only d, e and f run on the second tick. Scales carried over from the first would multiply to
    // 4 and 0.25. The AngleDraw of e names no scale and leaves those of d as they are.
    t.w.Tick();
    EXPECT_FLOAT_EQ(t.p->drawAngle, -10.0f);
    EXPECT_FLOAT_EQ(t.p->drawScaleX, 2.0f) << "the scales start from 1 every tick";
    EXPECT_FLOAT_EQ(t.p->drawScaleY, 0.5f);
}

TEST(DisplayControllerTest, TransTakesItsBlendAndClampedAlphas) {
    struct Case {
        const char* keys;
        int32_t mode;
        int32_t src;
        int32_t dst;
    };
    // A blend brings its own alphas, 256 and 128 for add1, which an alpha key replaces. Alphas are
    // clamped to 0..256, so 300, -5 becomes 256, 0. Without a trans key the mode is -1, but the
    // alphas are still taken.
    const Case cases[] = {
        {"trans = add1", 3, 256, 128},   {"trans = Add1\nalpha = 128, 128", 3, 128, 128},
        {"trans = sub", 2, 256, 0},      {"trans = addalpha\nalpha = 300, -5", 3, 256, 0},
        {"trans = default", -1, 256, 0}, {"alpha = 100, 20", -1, 100, 20},
    };
    for (const Case& c : cases) {
        ControllerWorld t("[State 700, a]\ntype = Trans\ntrigger1 = 1\n" + std::string(c.keys) + "\n");
        ASSERT_NE(t.p, nullptr);
        t.w.Tick();
        EXPECT_EQ(t.p->transMode, c.mode) << c.keys;
        EXPECT_EQ(t.p->transAlphaSrc, c.src) << c.keys;
        EXPECT_EQ(t.p->transAlphaDst, c.dst) << c.keys;
    }
}

TEST(DisplayControllerTest, EnvColorTimeAndColour) {
    struct Case {
        const char* keys;
        int32_t time;
        int32_t under;
        bool warns;
    };
    // The stored time is one more than the key: 10 gives 11, and a missing key gives 2, as a time
    // of 1 would. -1 is kept as it is, while -3 warns and ends at 1. under = 5 is stored as 1.
    const Case cases[] = {
        {"time = 10", 11, 0, false},
        {"time = -1\nunder = 5", -1, 1, false},
        {"time = -3", 1, 0, true},
        {"", 2, 0, false},
    };
    for (const Case& c : cases) {
        ControllerWorld t("[State 700, a]\ntype = EnvColor\ntrigger1 = Time = 0\nvalue = 255, 0, 8\n" +
                          std::string(c.keys) + "\n");
        ASSERT_NE(t.p, nullptr);
        t.w.Tick();
        const FakeGameState& g = t.w.GameState();
        EXPECT_EQ(g.envColorTime, c.time) << c.keys;
        EXPECT_EQ(g.envColorUnder, c.under) << c.keys;
        // The state holds the colour as one mapped value, so the three parts are mapped the same
        // way before comparing.
        EXPECT_EQ(g.envColour, GfxMapRGB(255, 0, 8)) << c.keys;
        EXPECT_EQ(t.w.Console("").find("set illegal envcolortime") != std::string::npos, c.warns) << c.keys;
    }
}

TEST(DisplayControllerTest, LoadErrors) {
    struct Case {
        const char* controller;
        const char* error;  // the start of the reason; "" for none of its own
    };
    // Placeholders and parameters must match in number: two with one parameter, none with one, and
    // one with two all fail. Leaving params out altogether is allowed, as the placeholder test
    // below shows. A width of four digits loads there too, but the five of %10000d are refused.
    const Case cases[] = {
        {"type = Trans\ntrans = mix", "Invalid trans type: mix"},
        {"type = StopSnd", "Missing channel parameter"},
        {"type = SndPan\npan = 3", "Missing channel parameter"},
        {"type = EnvColor\nvalue = 255, 0", ""},
        {"type = EnvColor\nvalue = 1, 2, 3, 4",
         "Error parsing value = 1, 2, 3, 4\nError parsing [State 0, tested]"},
        {"type = RemapPal\nsource = 1, 1", ""},
        {"type = ChangeAnim\nelem = 2", ""},
        {"type = AngleDraw\nscale = 1, 2, 3",
         "Error parsing scale = 1, 2, 3\nError parsing [State 0, tested]"},
        {"type = DisplayToClipboard", "Text not specified for displaytoclipboard."},
        {"type = AppendToClipboard\nparams = 1", "Text not specified for appendtoclipboard."},
        {"type = DisplayToClipboard\ntext = \"%d and %d\"\nparams = life", ""},
        {"type = DisplayToClipboard\ntext = \"none\"\nparams = life", ""},
        {"type = DisplayToClipboard\ntext = \"%d\"\nparams = life, 1", ""},
        {"type = DisplayToClipboard\ntext = \"%s\"", "Invalid format specifier"},
        {"type = DisplayToClipboard\ntext = \"%10000d\"", "Invalid format specifier"},
    };
    for (const Case& c : cases) {
        std::string error = ControllerLoadError(c.controller);
        EXPECT_NE(error, "") << c.controller << " loads";
        // A reason stands first in the report. Without one the report opens with a line break and
        // the place, which shows that no reason was given.
        if (*c.error) {
            EXPECT_THAT(error, StartsWith(c.error)) << c.controller;
        } else {
            EXPECT_THAT(error, StartsWith("\nError parsing [State 0, tested]")) << c.controller;
        }
    }
    // Valid neighbours of the failing cases, for which the report is empty: EnvColor takes three
    // parts, not two or four, and RemapPal needs dest but can do without source.
    EXPECT_EQ(ControllerLoadError("type = EnvColor\nvalue = 1, 2, 3"), "");
    EXPECT_EQ(ControllerLoadError("type = RemapPal\ndest = 1"), "");
    EXPECT_EQ(ControllerLoadError("type = ClearClipboard"), "");
}

TEST(DisplayControllerTest, ClipboardFillsPlaceholdersFromTheirParameters) {
    struct Case {
        const char* keys;
        const char* line;
    };
    // The value counts as well as the placeholder: 2.5 under %d prints as 2.5, and the integer 3
    // under %5.2f as 3.00 padded to five characters. An undefined result such as 1/0 prints as
    // (bottom), and without params the placeholders print zeros. %% gives a percent sign, so %%d
    // comes out as the text %d. The bars in the expected lines come from the texts, not from
    // Clipboard joining lines.
    const Case cases[] = {
        {"text = \"Life %d of %i\"\nparams = life, lifemax", "Life 1000 of 1000"},
        {"text = \"%d|%5.2f|%e\"\nparams = 2.5, 3, 1.5", "2.5| 3.00|1.500000e+00"},
        {"text = \"%-4d!%+d\"\nparams = 7, 7", "7   !+7"},
        {"text = \"%#3i|%#.0e\"\nparams = 7, 7", "  7|7.e+00"},
        {"text = \"%d %f\"\nparams = 1/0, 0.0/0", "(bottom) (bottom)"},
        {"text = \"100%% %d\"\nparams = 5", "100% 5"},
        {"text = \"%%d %%n %%s\"", "%d %n %s"},
        {"text = \"no params: %d %f\"", "no params: 0 0.000000"},
        {"text = \"tab\\tquote\\\" %d\"\nparams = 1", "tab\tquote\" 1"},
    };
    for (const Case& c : cases) {
        ControllerWorld t("[State 700, a]\ntype = DisplayToClipboard\ntrigger1 = Time = 0\n" +
                          std::string(c.keys) + "\n");
        ASSERT_NE(t.p, nullptr);
        t.w.Tick();
        EXPECT_EQ(Clipboard(t.p), c.line) << c.keys;
    }
}

TEST(DisplayControllerTest, ClipboardLinesAreReplacedAppendedAndCleared) {
    // Each tick runs one stage. At Time = 1 the display has to come before the append: it drops
    // "old" and starts afresh, then the append adds time * 2 = 2 as a second line.
    ControllerWorld t(
        "[State 700, a]\ntype = AppendToClipboard\ntrigger1 = Time = 0\ntext = \"old\\n\"\n"
        "[State 700, b]\ntype = DisplayToClipboard\ntrigger1 = Time = 1\ntext = \"time %d\\n\"\nparams = "
        "time\n"
        "[State 700, c]\ntype = AppendToClipboard\ntrigger1 = Time = 1\ntext = \"more %d\"\nparams = time * "
        "2\n"
        "[State 700, d]\ntype = ClearClipboard\ntrigger1 = Time = 2\n");
    t.w.Tick();
    EXPECT_EQ(Clipboard(t.p), "old");
    t.w.Tick();
    EXPECT_EQ(Clipboard(t.p), "time 1|more 2");
    t.w.Tick();
    EXPECT_EQ(Clipboard(t.p), "");
}

// An appended text is a further line whether or not the line before it
// ended in a line break; the three-line ring then lets the oldest go.
TEST(DisplayControllerTest, AppendToClipboardStartsAFurtherLine) {
    ControllerWorld t(
        "[State 700, a]\ntype = DisplayToClipboard\ntrigger1 = Time = 0\ntext = \"first\"\n"
        "[State 700, b]\ntype = AppendToClipboard\ntrigger1 = Time = 0\ntext = \"second\"\n"
        "[State 700, c]\ntype = AppendToClipboard\ntrigger1 = Time = 1\ntext = \"third\"\n"
        "[State 700, d]\ntype = AppendToClipboard\ntrigger1 = Time = 2\ntext = \"fourth\"\n");
    t.w.Tick();
    EXPECT_EQ(Clipboard(t.p), "first|second");
    t.w.Tick();
    EXPECT_EQ(Clipboard(t.p), "first|second|third");
    t.w.Tick();
    EXPECT_EQ(Clipboard(t.p), "second|third|fourth");
}

TEST(DisplayControllerTest, ClipboardFormatsFourDigitWidthsWithinTheLine) {
    ControllerWorld t(
        "[State 700, a]\ntype = DisplayToClipboard\ntrigger1 = Time = 0\ntext = \"%1000d\"\nparams = 7\n"
        "[State 700, b]\ntype = DisplayToClipboard\ntrigger1 = Time = 1\ntext = \"%9999d!\"\nparams = 7\n");
    t.w.Tick();
    // The ring keeps the end of the padded line, the number last.
    std::string shown = Clipboard(t.p);
    // Guards the subtraction below: size() is unsigned, so with fewer than two characters size() -
    // 2 would wrap round.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.substr(shown.size() - 2), " 7");
    EXPECT_EQ(shown.find('%'), std::string::npos);
    // Wider than the line: the padding fills it and the rest is cut.
    t.w.Tick();
    shown = Clipboard(t.p);
    // In %9999d! the 7 would be character 9999 with the ! after it. Neither may show, which leaves
    // only spaces and the bars that Clipboard adds.
    EXPECT_EQ(shown.find_first_not_of(" |"), std::string::npos) << shown;
}

// The common effects of these tests are the test fighter's own actions and
// sprites, drawn 1.5 times their size.
void CommonEffects(ControllerWorld& t) {
    // Has to run before the first tick, because controllers at Time = 0 already use these values.
    // 320 and 400 return in the expected positions below, and a scale other than 1 makes a lost
    // scale show.
    FakeGameState& g = t.w.GameState();
    g.fightFxAnims = t.w.Char(t.ch).anims;
    g.fightFxSprites = t.w.Char(t.ch).sprites;
    g.fightFxScale = 1.5f;
    g.cameraOriginX = 320.0f;
    g.cameraOriginY = 400.0f;
}

TEST(DisplayControllerTest, GameMakeAnimPlacesTheAnimationFromTheScreenPosition) {
    ControllerWorld t(
        "[State 700, a]\ntype = GameMakeAnim\ntrigger1 = Time = 0\nvalue = 120\npos = 10, -20\nunder = 1\n"
        "[State 700, b]\ntype = GameMakeAnim\ntrigger1 = Time = 1\nvalue = 100\nrandom = 5\n"
        "[State 700, c]\ntype = GameMakeAnim\ntrigger1 = Time = 2\nvalue = -4\nrandom = -1\n");
    CommonEffects(t);
    // The second fighter enters the same state, so one tick makes two animations, p's in slot 0
    // and q's in slot 1.
    PlayerChangeState(700, t.q);
    t.w.Tick();
    GameAnimArray* anims = t.w.GameState().gameAnims;
    ASSERT_EQ(anims->usedCount, 2);
    // p faces right, q faces left: the x offset follows the facing and q's is mirrored.
    struct Expect {
        Player* player;
        int32_t slot;
        int32_t facing;
    };
    for (Expect e : {Expect{t.p, 0, 1}, Expect{t.q, 1, -1}}) {
        const GameAnim& a = *anims->At(e.slot);
        // Offsets double from local to game units: pos 10, -20 becomes 20, -40. The x part takes
        // the sign of the facing, so p gets 320 + 20 and q 320 - 20, each plus its screen
        // position. The scale of 1.5 applies to the drawing, not to the offset.
        EXPECT_EQ(a.x, int32_t(320.0f + 20.0f * float(e.facing) + e.player->screenX));
        EXPECT_EQ(a.y, int32_t(400.0f - 40.0f + e.player->screenY));
        EXPECT_EQ(a.flip, e.facing == 1 ? 0 : 1);
        EXPECT_EQ(anims->Slot(e.slot).tag, kGameAnimUnder);
        EXPECT_FLOAT_EQ(a.xScale, 1.5f);
        EXPECT_FLOAT_EQ(a.yScale, 1.5f);
    }
    // Both slots are emptied so that the next count sees only what the next tick makes.
    PoolRemove(anims, 0);
    PoolRemove(anims, 1);
    // random 5 spreads -2..2: the draws 4 and 5 give +2 (times the facing) and -2.
    t.w.GameState().random = 4;
    // q leaves the state, so only p's controller draws from random. The draws count up from the
    // value set above: x takes 4 and y takes 5.
    PlayerChangeState(0, t.q);
    t.w.Tick();
    ASSERT_EQ(anims->usedCount, 1);
    int32_t slot = anims->firstUsed;
    EXPECT_EQ(anims->At(slot)->x, int32_t(320.0f + t.p->screenX) + 2);
    EXPECT_EQ(anims->At(slot)->y, int32_t(400.0f + t.p->screenY) - 2);
    EXPECT_EQ(anims->Slot(slot).tag, kGameAnimOver);
    EXPECT_EQ(t.w.Console(""), "");
    // A negative action and random warn; action 0 plays without a spread.
    PoolRemove(anims, slot);
    t.w.Tick();
    EXPECT_THAT(t.w.Console(""), HasSubstr("made negative gameanim"));
    EXPECT_THAT(t.w.Console(""), HasSubstr("negative random param for GameMakeAnim"));
    ASSERT_EQ(anims->usedCount, 1);
    EXPECT_EQ(anims->At(anims->firstUsed)->x, int32_t(320.0f + t.p->screenX));
}

TEST(DisplayControllerTest, MakeDustOnlyOnTicksOfItsSpacing) {
    // Spacing goes by the game time, which starts at 100, not by the time in the state: 102
    // divides by 3, while 100, 101, 103 and 104 do not. That leaves the single puff of 104 to b,
    // which has no pos2.
    ControllerWorld t(
        "[State 700, a]\ntype = MakeDust\ntrigger1 = 1\npos = 5, -3\npos2 = -5.5, 0\n"
        "[State 700, b]\ntype = MakeDust\ntrigger1 = Time = 4\nspacing = 0\n");
    CommonEffects(t);
    ExplodPool* pool = t.w.GameState().explods;
    // The draws 1, 2, 3, 4 jitter the puffs by 0, +1 (first x, y), -1, 0 (second).
    t.w.GameState().random = 1;
    // Runs one tick and counts the explods born in it, those of age 1. The gameTime check ties
    // each count to its tick, and random goes back to 1 so that the next tick starts from the same
    // draws.
    auto countAt = [&](int32_t gameTime) {
        EXPECT_EQ(t.w.Vars().gameTime, gameTime);
        t.w.Tick();
        int32_t n = 0;
        for (const Explod& e : pool->explods) n += e.used && e.age == 1 ? 1 : 0;
        t.w.GameState().random = 1;
        return n;
    };
    EXPECT_EQ(countAt(100), 0);
    EXPECT_EQ(countAt(101), 0);
    EXPECT_EQ(countAt(102), 2) << "two puffs with pos2";
    EXPECT_EQ(countAt(103), 0);
    // The puffs made at 102 have age 2 after the tick of 103. The pointers lead into the pool, so
    // they are read only before the next tick changes it.
    std::vector<const Explod*> puffs;
    for (const Explod& e : pool->explods)
        if (e.used && e.age == 2) puffs.push_back(&e);
    ASSERT_EQ(puffs.size(), 2u);
    const Explod& first = *puffs[0];
    // The doubled offset and the jitter are added, and the sum is cut to a whole number: x is 320
    // + 10 + 0 and y is 400 - 6 + 1, plus the screen position. The second puff has 2 * -5.5 = -11
    // and a jitter of -1 in x.
    EXPECT_FLOAT_EQ(first.x, float(int32_t(320.0f + 10.0f + t.p->screenX)));
    EXPECT_FLOAT_EQ(first.y, float(int32_t(400.0f - 6.0f + t.p->screenY + 1.0f)));
    EXPECT_FLOAT_EQ(puffs[1]->x, float(int32_t(320.0f - 11.0f + t.p->screenX - 1.0f)));
    EXPECT_FLOAT_EQ(puffs[1]->y, float(int32_t(400.0f + t.p->screenY)));
    EXPECT_EQ(first.stageSpace, 1);
    EXPECT_EQ(first.removeTime, 4) << "the total time of action 120";
    EXPECT_EQ(first.animation.priority, 10);
    EXPECT_FLOAT_EQ(first.scaleX, 1.5f);
    // spacing 0 warns and makes dust every tick.
    EXPECT_EQ(countAt(104), 1);
    EXPECT_THAT(t.w.Console(""), HasSubstr("makedust spacing <= 0"));
}

TEST(DisplayControllerTest, RemapPalCopiesAPaletteIntoBothSetsOrWarns) {
    ControllerWorld t(
        "[State 700, a]\ntype = RemapPal\ntrigger1 = Time = 0\nsource = 1, 1\ndest = 1, 2\n"
        "[State 700, b]\ntype = RemapPal\ntrigger1 = Time = 1\nsource = 1, 3\ndest = 9, 9\n");
    t.w.Tick();
    EXPECT_EQ(t.w.Console(""), "");
    // Both sets of p must have received the palette. Its colours are compared with 1,1 of the
    // parent set, the source that the controller names.
    for (SpriteSet* set : {t.p->sprites, t.p->fxSprites}) {
        ASSERT_NE(SprSetFindPalette(set, 1, 2), nullptr);
        EXPECT_EQ(SprSetFindPalette(set, 1, 2)->colours, SprSetFindPalette(set->parent, 1, 1)->colours);
    }
    EXPECT_NE(SprSetFindPalette(t.q->sprites, 1, 2)->colours, SprSetFindPalette(t.q->sprites, 1, 1)->colours)
        << "the other player keeps its palettes";
    t.w.Tick();
    std::string console = t.w.Console("");
    const std::string warning = "can't map palette 1,3 to 9,9";
    ASSERT_NE(console.find(warning), std::string::npos) << console;
    // Two different positions mean that the warning occurs at least twice; the npos check above
    // rules out that it is absent.
    EXPECT_NE(console.find(warning), console.rfind(warning)) << "once for each set";
}

class SoundControllerTest : public ::testing::Test {
protected:
    // The sound system has to be up before a test plays anything. A failed ASSERT here keeps the
    // test body from running.
    void SetUp() override { ASSERT_EQ(SndInit(8), 1); }
    void TearDown() override {
        SndTableFree(table_);
        SndDeinit();
    }
    // A long sound on a player's channel.
    void Play(const Player* p, int32_t channel) {
        // The table is made on the first call and shared by later ones. 3000 ms should outlast the
        // two ticks of a test, so a silent channel means that it was stopped.
        if (!table_) {
            table_ = SndTableCreate(1);
            ASSERT_EQ(SndTableAdd(table_, 7, 1, MixerChunkOf(WavOfMs(3000))), 1);
        }
        // The fighter's slot is part of the channel, so channel 3 of p and channel 3 of q are
        // separate. A failed ASSERT leaves only this helper, not the test.
        ASSERT_GE(SndPlay(SndPlayerChannel(channel, p->slot), table_, 7, 1), 0);
    }
    SndTable* table_ = nullptr;
};

TEST_F(SoundControllerTest, SndPanPansFromThePlayerOrTheScreenCentre) {
    ControllerWorld t(
        "[State 700, a]\ntype = SndPan\ntrigger1 = Time = 0\nchannel = 2\npan = -60\n"
        "[State 700, b]\ntype = SndPan\ntrigger1 = Time = 1\nchannel = 2\nabspan = 100\n");
    t.w.GameState().cameraX = 30.0f;
    Play(t.p, 2);
    int32_t mixer = SndFindChannel(SndPlayerChannel(2, t.p->slot));
    MixerSpy spy;
    // Pans the same mixer channel to x and returns the two values the mixer was given, so the
    // tests need not know the pan formula. This call is recorded by the spy too.
    auto panOf = [&](int32_t x) {
        SndChannelSetPan(mixer, SndPanFromX(x));
        MixerCall call = spy.Of("panning").back();
        return std::make_pair(call.a, call.b);
    };
    t.w.Tick();
    ASSERT_EQ(spy.Of("panning").size(), 1u);
    // Copied before panOf runs, since its call then becomes the last entry. The expected x is -50
    // - 30 - 60 * 2 = -200.
    MixerCall made = spy.Of("panning").back();
    // -50 from a camera at 30, then 60 local units (120 game units) to the left.
    EXPECT_EQ(std::make_pair(made.a, made.b), panOf(-50 - 30 - 120));
    t.w.Tick();
    // Entry 0 is the first tick's pan and entry 1 the one panOf made, so the second tick's is
    // entry 2. abspan 100 is 200 game units, with neither player nor camera position added.
    made = spy.Of("panning")[2];
    EXPECT_EQ(std::make_pair(made.a, made.b), panOf(200)) << "abspan is taken from the screen centre";
}

TEST_F(SoundControllerTest, StopSndMinusOneStopsEveryChannel) {
    ControllerWorld t(
        "[State 700, a]\ntype = StopSnd\ntrigger1 = Time = 0\nchannel = 3\n"
        "[State 700, b]\ntype = StopSnd\ntrigger1 = Time = 1\nchannel = -1\n");
    Play(t.p, 3);
    Play(t.p, 4);
    Play(t.q, 3);
    // Only channel 3 of p is named in this tick, so p's channel 4 and q's channel 3 must play on.
    t.w.Tick();
    EXPECT_FALSE(SndIsPlaying(SndPlayerChannel(3, t.p->slot)));
    EXPECT_TRUE(SndIsPlaying(SndPlayerChannel(4, t.p->slot)));
    EXPECT_TRUE(SndIsPlaying(SndPlayerChannel(3, t.q->slot)));
    t.w.Tick();
    EXPECT_FALSE(SndIsPlaying(SndPlayerChannel(4, t.p->slot)));
    EXPECT_FALSE(SndIsPlaying(SndPlayerChannel(3, t.q->slot))) << "the other player's channels too";
}

}  // namespace
