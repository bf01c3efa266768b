// The Pause and SuperPause controllers: the pause records they leave in the
// game variables, the pausing player's move time and what a SuperPause does
// beside the pause.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/fight/target_list.h"
#include "character/player/player.h"
#include "character/player/player_screen.h"
#include "graphics/effect/explod.h"
#include "services/core/gamevars.h"
#include "services/sound/sound.h"
#include "tests/character/sctrl/controller_scene.h"
#include "tests/character/sctrl/controller_world.h"
#include "tests/support/mixer_spy.h"
#include "tests/support/snd_file.h"
#include "tests/support/test_character.h"
#include "tests/support/wav_file.h"

namespace {

using ::testing::HasSubstr;

// Each row fires one Pause in a fresh scene and compares what it left behind. The time, background
// flag and command buffer time are read from the record, the move time from the player. A row
// without a warning also requires an empty console, so a new message for legal keys fails here.
TEST(PauseControllerTest, PauseRecordsItsTimesAndThePlayersMoveTime) {
    struct Case {
        const char* keys;
        int32_t time, moveTime, pauseBg, endCmdBufTime;
        const char* warning;
    };
    // Both secondary times must lie between 0 and the pause time. With time 30, a movetime of 40
    // or -1 is stored as 0 and warned about; with time 10, an endcmdbuftime of 11 becomes 0. A
    // time of -5 becomes 0 first, which leaves the movetime of 2 above it, so that ends as 0 too.
    const Case cases[] = {
        {"type = Pause", 0, 0, 1, 0, nullptr},
        {"type = Pause\ntime = 30\nmovetime = 10\npausebg = 0\nendcmdbuftime = 5", 30, 10, 0, 5, nullptr},
        {"type = Pause\ntime = 30\nmovetime = 40", 30, 0, 1, 0, "set illegal pausemovetime"},
        {"type = Pause\ntime = 30\nmovetime = -1", 30, 0, 1, 0, "set illegal pausemovetime"},
        {"type = Pause\ntime = -5\nmovetime = 2", 0, 0, 1, 0, "set illegal pausetime"},
        {"type = Pause\ntime = 10\nendcmdbuftime = 11", 10, 0, 1, 0, "set illegal endcmdbuftime"},
    };
    for (const Case& c : cases) {
        // A 7 is planted here because a Pause that wrongly wrote the super move time would most
        // likely store 0 or its own movetime, and either would show.
        auto s = FireController(c.keys, [](ControllerScene& s) { s.p->superMoveTime = 7; });
        ASSERT_TRUE(s);
        // Slot 0 holds the Pause record and slot 1 the SuperPause record; the check on slot 1
        // below shows that the two do not mix.
        const PauseRecord& r = s->world->Vars().pauses[0];
        EXPECT_EQ(r.time, c.time) << c.keys;
        EXPECT_EQ(s->p->pauseMoveTime, c.moveTime) << c.keys;
        EXPECT_EQ(s->p->superMoveTime, 7) << c.keys << ": the other kind's move time stays";
        EXPECT_EQ(r.pauseBg, c.pauseBg) << c.keys;
        EXPECT_EQ(r.endCmdBufTime, c.endCmdBufTime) << c.keys;
        EXPECT_EQ(r.darken, 0) << c.keys;
        EXPECT_EQ(s->world->Vars().pauses[1].time, 0) << c.keys;
        if (c.warning) {
            EXPECT_THAT(s->console, HasSubstr(c.warning)) << c.keys;
        } else {
            EXPECT_EQ(s->console, "") << c.keys;
        }
    }
}

// The SuperPause defaults: 30 ticks, the common effects' action 100 at the
// player, darkened, unhittable for the pause.
TEST(PauseControllerTest, SuperPauseWithNoKeys) {
    // The trigger waits for Time = 1, so two ticks are needed. Everything the controller reads
    // from the game must be in place before Tick is called.
    ControllerWorld t("[State 700, a]\ntype = SuperPause\ntrigger1 = Time = 1\n");
    FakeGameState& g = t.w.GameState();
    g.fightFxAnims = t.w.Char(t.ch).anims;  // the test fighter's action 100 stands in
    g.fightFxSprites = t.w.Char(t.ch).sprites;
    // A camera origin other than 0 makes the expected spark position show that the origin is added
    // to the player's screen x.
    g.cameraOriginX = 320.0f;
    // Two separate words of the mask are filled, so the check on ownerMask covers more than its
    // first element.
    t.p->palMask[0] = 1024;
    t.p->palMask[2] = 9;
    t.w.Tick(2);
    const PauseRecord& r = t.w.Vars().pauses[1];
    EXPECT_EQ(r.time, 30);
    EXPECT_EQ(r.darken, 1);
    EXPECT_EQ(r.ownerMask[0], 1024u);
    EXPECT_EQ(r.ownerMask[2], 9u);
    EXPECT_EQ(r.pauseBg, 1);
    EXPECT_EQ(t.p->superMoveTime, 0);
    // The immunity is one tick longer than the pause: 30 + 1 = 31.
    EXPECT_EQ(t.p->hitImmuneTime, 31);
    EXPECT_EQ(t.w.Console(""), "");
    ExplodPool* pool = g.explods;
    // This must stop the test when it fails, since the next line reads the first explod of the
    // pool.
    ASSERT_EQ(pool->count, 1);
    const Explod& spark = pool->explods[0];
    EXPECT_EQ(spark.animation.actionSet, g.fightFxAnims);
    EXPECT_FLOAT_EQ(spark.x, float(int32_t(320.0f + t.p->screenX)));
    EXPECT_EQ(spark.flip & 1, 0);
}

// A guard state of an attacker, whose tick runs first and marks it guarding;
// and a target being hit, standing still.
constexpr char kGuardingAttacker[] =
    "[Statedef 130]\ntype = S\nmovetype = A\nphysics = N\nctrl = 0\n[State 130]\ntype = Null\ntrigger1 = 0\n";
// The controller's trigger is 0, so it never fires: the state holds its movetype and does nothing
// else to the target.
constexpr char kHitState[] =
    "[Statedef 701]\ntype = S\nmovetype = H\nphysics = N\nctrl = 0\n[State 701]\ntype = Null\ntrigger1 = 0\n";

TEST(PauseControllerTest, SuperPauseKeys) {
    ControllerWorld t(
        "[State 700, a]\ntype = SuperPause\ntrigger1 = Time = 1\ntime = 20\nmovetime = 5\ndarken = 0\n"
        "anim = S200\npos = 10, -30\npoweradd = 700\nunhittable = 0\n");
    PlayerTurn(t.p);  // facing left: the spark is mirrored, its x offset too
    t.w.Tick(2);
    const PauseRecord& r = t.w.Vars().pauses[1];
    EXPECT_EQ(r.time, 20);
    EXPECT_EQ(r.darken, 0);
    EXPECT_EQ(t.p->superMoveTime, 5);
    EXPECT_EQ(t.p->hitImmuneTime, 0);
    // The power is read through powerRef, because the amount may belong to another player than the
    // one who pauses.
    EXPECT_EQ(*t.p->powerRef, 700);
    const Explod& spark = t.w.GameState().explods->explods[0];
    ASSERT_TRUE(spark.used);
    EXPECT_EQ(spark.animation.actionSet, t.w.Char(t.ch).anims) << "S takes the own animations";
    EXPECT_EQ(spark.flip & 1, 1);
    // The offset of 10 doubles to 20 by the fighter's coordinate scale and turns negative for the
    // left facing. The sum with the screen position is cut to a whole number. The y offset is
    // doubled as well, -30 to -60, but not mirrored.
    EXPECT_FLOAT_EQ(spark.x, float(int32_t(-20.0f + t.p->screenX)));
    EXPECT_FLOAT_EQ(spark.y, float(int32_t(-60.0f + t.p->screenY)));
}

TEST(PauseControllerTest, SuperPauseDividesTheDefenceOfTargetsBeingHit) {
    struct Case {
        const char* keys;
        bool guarding;
        float defence;  // of a target at 1.5
        const char* warning;
    };
    // The target's defence is divided by p2defmul: 1.5 / 2 = 0.75. Both 0 and a negative value
    // fall back to the setting, 1.5 / 4 = 0.375, and the negative one also warns. In the guarding
    // row the target's own tick has put the defence back to 1.0; a division would have left 0.5.
    const Case cases[] = {
        {"p2defmul = 2", false, 0.75f, nullptr},
        {"p2defmul = 1", false, 1.5f, nullptr},
        {"p2defmul = 0", false, 0.375f, nullptr},  // the [Rules] setting, 4 here
        {"p2defmul = -1", false, 0.375f, "negative p2defmul for SuperPause"},
        {"p2defmul = 2", true, 1.0f, nullptr},  // its own tick's defence, not divided
    };
    for (const Case& c : cases) {
        // With Time = 0 the controller fires in the first tick, so one Tick is enough. The anim of
        // -1 asks for no spark, which this test does not look at.
        ControllerWorld t("[State 700, a]\ntype = SuperPause\ntrigger1 = Time = 0\nanim = -1\n" +
                              std::string(c.keys) + "\n",
                          std::string(kHitState) + kGuardingAttacker);
        t.w.Vars().settings.superTargetDefenceMul = 4.0f;
        if (c.guarding) {
            PlayerChangeState(130, t.q);
            t.q->moveType = kMoveTypeAttack;
        } else {
            PlayerChangeState(701, t.q);
            t.q->moveType = kMoveTypeHit;
        }
        // The division reaches players through p's target list, so q has to be on it before the
        // tick.
        TargetAdd(t.p, t.q);
        // Set after the state change, so that 1.5 is the value the tick starts from.
        t.q->defenceMul = 1.5f;
        t.w.Tick();
        EXPECT_FLOAT_EQ(t.q->defenceMul, c.defence) << c.keys << (c.guarding ? " guarding" : "");
        if (c.warning) {
            EXPECT_THAT(t.w.Console(""), HasSubstr(c.warning)) << c.keys;
        }
    }
}

TEST(PauseControllerTest, SuperPauseWarnings) {
    struct Case {
        const char* keys;
        const char* warning;
    };
    // An animation of -2 is dropped with a warning and gives no spark. The second row exceeds its
    // time by one tick, 11 against 10, and names no animation; unlike SuperPauseWithNoKeys, this
    // test supplies no common effects.
    const Case cases[] = {
        {"anim = -2", "negative spark animno ignored"},
        {"time = 10\nmovetime = 11", "set illegal pausemovetime"},
    };
    for (const Case& c : cases) {
        auto s = FireController("type = SuperPause\n" + std::string(c.keys));
        ASSERT_TRUE(s);
        EXPECT_THAT(s->console, HasSubstr(c.warning)) << c.keys;
        EXPECT_EQ(s->world->GameState().explods->count, 0) << c.keys << ": no spark";
    }
}

TEST(PauseControllerTest, LoadErrors) {
    for (const char* text : {"type = Pause\ntime = (1", "type = SuperPause\nanim = F",
                             "type = SuperPause\npos = 1, 2, 3", "type = SuperPause\nsound = S1, 2, 3"}) {
        std::string error = ControllerLoadError(text);
        // The text before the type name, "type = ", is seven characters long, so text[7] is the
        // first letter of the type and picks the name expected in the message. The controller's
        // line comes before the line of its state group.
        EXPECT_THAT(error, HasSubstr("Error parsing " + std::string(text[7] == 'P' ? "Pause" : "SuperPause") +
                                     "\nError parsing [State 0, tested]"))
            << text;
    }
    // The prefix letter may be lower case, and a sound may be given by its group alone, as the
    // next line shows.
    EXPECT_EQ(ControllerLoadError("type = SuperPause\nanim = F30\nsound = s5, 2"), "");
    EXPECT_EQ(ControllerLoadError("type = SuperPause\nsound = S1"), "");
}

// The SuperPause sound: none by default, the common sounds without a prefix
// or with F, the character's own with S at the character's volume, panned at
// the player's place on the screen.
TEST(PauseControllerTest, SuperPausePlaysItsSound) {
    ASSERT_EQ(SndInit(8), 1);
    ScriptChar ch;
    // The archive holds a single sound, 5, 1, which is the one the rows ask for.
    SetCharFile(&ch.files, "testchar.snd", SndArchive({SndEntry{5, 1, WavOfMs(3000)}}));
    struct Case {
        const char* keys;
        bool common;  // the character's sounds serve as the common ones
        size_t plays;
        int32_t volume;
    };
    // The volume is the game's 100, plus the character's 40 when the sound comes from its own
    // archive. The last two rows ask for a source that is empty in their setup, so nothing may
    // play.
    const Case cases[] = {
        {"", true, 0, 0},
        {"sound = 5, 1", true, 1, 100},
        {"sound = F5, 1", true, 1, 100},
        {"sound = S5, 1", false, 1, 100 + 40},
        {"sound = S5, 1", true, 0, 0},  // the character has no sounds of its own then
        {"sound = 5, 1", false, 0, 0},  // nor are there common sounds
    };
    for (const Case& c : cases) {
        MixerSpy spy;
        float screenX = 0.0f;  // where the player stands when the controller runs
        auto s = FireController(
            "type = SuperPause\nanim = -1\n" + std::string(c.keys),
            [&](ControllerScene& s) {
                GameVars& g = s.world->Vars();
                g.settings.sound = 1;
                g.settings.wavVolume = 100;
                g.settings.stereoEffects = 1;
                s.p->charData->volume = 40;
                s.p->posX = 150.0f;
                // The screen position follows from posX, so it has to be recomputed before it is
                // copied for the panning check.
                PlayerScreenPosUpdate(s.p);
                screenX = s.p->screenX;
                if (c.common) {
                    s.world->GameState().commonSounds = s.p->charData->sounds;
                    s.p->charData->sounds = nullptr;
                }
                // Calls made during the setup are dropped, so the counts below belong to the
                // controller's tick.
                spy.Clear();
            },
            ch);
        ASSERT_TRUE(s);
        EXPECT_EQ(spy.Of("play").size(), c.plays) << c.keys << (c.common ? " common" : " own");
        if (c.plays) {
            // The mixer receives half the volume: 100 gives 50 and 140 gives 70.
            EXPECT_EQ(spy.Of("volume").back().a, c.volume / 2) << c.keys;
            // The panning starts from the distance to the middle of the screen, cut to a whole
            // number before SndPanFromX converts it.
            int32_t x = int32_t(screenX - float(s->world->Vars().settings.gameWidth) / 2.0f);
            EXPECT_EQ(spy.Of("panning").back().b, 127 + SndPanFromX(x)) << c.keys;
        }
        // The setup moved the pointer from the character to the game; it goes back before the
        // scene is destroyed at the end of this pass.
        if (c.common) s->p->charData->sounds = s->world->GameState().commonSounds;
    }
    SndDeinit();
}

}  // namespace
