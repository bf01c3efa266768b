// Pause and SuperPause through the game loop: a controller starts the pause,
// the loop holds every player and explod that the pause does not let move
// for its time, and the pausing player moves on for its move time.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "character/fight/projectile.h"
#include "character/player/player.h"
#include "game/fight/fight_vars.h"
#include "game/fight/loop.h"
#include "game/fight/round.h"
#include "game/fight/stage.h"
#include "graphics/anim/anim_inst.h"
#include "graphics/effect/explod.h"
#include "graphics/effect/pal_list.h"
#include "graphics/scene/bg.h"
#include "graphics/sprite/palette.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/error_state.h"
#include "tests/support/round_world.h"
#include "tests/support/stage_text.h"
#include "tests/support/temp_dir.h"

namespace {

// Controllers every root player runs each tick once the test sets their
// variables: var(10) 1 a SuperPause, 2 a Pause, with var(12) as the move
// time, 3 a SuperPause that darkens the screen; var(11) 1 two explods of action 0, id 1 held by pauses, id 2
// moving through them; var(13) 1 or 3 a projectile of id 1 held by pauses, 2 or 3 one of id 2 moving through
// them, both flying forward.
constexpr char kPausingStates[] = R"(
[Statedef -2]

[State -2, superpause]
type = SuperPause
trigger1 = var(10) = 1
time = 10
movetime = var(12)
anim = -1
darken = 0
unhittable = 0

[State -2, darkening superpause]
type = SuperPause
trigger1 = var(10) = 3
time = 10
anim = -1
unhittable = 0

[State -2, pause]
type = Pause
trigger1 = var(10) = 2
time = 6
movetime = var(12)

[State -2, held explod]
type = Explod
trigger1 = var(11) = 1
anim = 0
id = 1
removetime = -1

[State -2, moving explod]
type = Explod
trigger1 = var(11) = 1
anim = 0
id = 2
removetime = -1
supermovetime = -1
pausemovetime = -1

[State -2, held projectile]
type = Projectile
trigger1 = var(13) = 1 || var(13) = 3
projid = 1
projanim = 6000
velocity = 1, 0

[State -2, moving projectile]
type = Projectile
trigger1 = var(13) = 2 || var(13) = 3
projid = 2
projanim = 6000
velocity = 1, 0
supermovetime = -1
pausemovetime = -1

[State -2, once]
type = VarSet
trigger1 = var(10)
v = 10
value = 0

[State -2, once more]
type = VarSet
trigger1 = var(11)
v = 11
value = 0

[State -2, and once more]
type = VarSet
trigger1 = var(13)
v = 13
value = 0
)";

class PauseLoopTest : public TempDirTest {
protected:
    void SetUp() override {
        world_ = std::make_unique<RoundWorld>(ScriptChar().States(kPausingStates));
        StageText().Write("stages/pause.def");
        FightVars& f = world_->Fight();
        f.stagePath = "stages/pause.def";
        ASSERT_EQ(StageLoad(), 1) << ErrorMessage.c_str();
        f.charExplods = ExplodPoolCreate(8, f.spriteLayer);
        Game->unthrottled = 1;
        RoundReset();
        RoundState& r = world_->Round();
        while (r.state != kRoundFight || r.stateTick <= 1) RoundStateUpdate();
    }
    void TearDown() override {
        ExplodPoolFree(world_->Fight().charExplods);
        world_->Fight().charExplods = nullptr;
        world_.reset();
    }

    // Runs the game loop for n ticks (it leaves at the speed test's end).
    void Loop(int32_t n) {
        world_->Fight().speedTest = 1;
        Game->gameTime = kSpeedTestEndTime - n;
        ASSERT_EQ(GameLoop(kScreenFight), 1);
        world_->Fight().speedTest = 0;
    }
    static int32_t Played(const Player* p) { return p->anim->ticksPlayed; }
    const Explod* ExplodOf(const Player* p, int32_t id) {
        ExplodPool* pool = world_->Fight().charExplods;
        int32_t i = ExplodFind(pool, id, p->id);
        return i < 0 ? nullptr : &pool->explods[size_t(i)];
    }

    static const Projectile* ProjOf(const Player* p, int32_t id) {
        const Projectile* found = nullptr;
        ProjForEach(p->projectiles, [&](int32_t, const Projectile& pr) {
            if (pr.id == id) found = &pr;
        });
        return found;
    }

    // p1 starts a pause (var(10) = kind) of the time with its move time,
    // while p2 makes an explod held by pauses and one moving through them:
    // after the tick of the controller, the held ticks and 4 free ones, p2
    // and its held explod have missed the pause's time, p1 all of it but
    // its move time, which is used up.
    void ExpectHolds(int32_t kind, int32_t time, int32_t moveTime, int32_t Player::*pauserMoveTime) {
        Player* p1 = world_->P(1);
        Player* p2 = world_->P(2);
        p1->var[10] = kind;
        p1->var[12] = moveTime;
        p2->var[11] = 1;
        int32_t start1 = Played(p1), start2 = Played(p2);
        const int32_t ticks = 1 + time + 4;
        Loop(ticks);
        EXPECT_EQ(Game->activePause, -1);
        EXPECT_EQ(Game->pauses[kind == 1 ? 1 : 0].time, 0);
        EXPECT_EQ(Played(p2) - start2, ticks - time);
        EXPECT_EQ(Played(p1) - start1, ticks - (time - moveTime)) << "the pauser moves for its move time";
        EXPECT_EQ(p1->*pauserMoveTime, 0);
        const Explod* held = ExplodOf(p2, 1);
        const Explod* moving = ExplodOf(p2, 2);
        ASSERT_NE(held, nullptr);
        ASSERT_NE(moving, nullptr);
        EXPECT_EQ(held->age, ticks - time) << "made before the pause: held after its first tick";
        EXPECT_EQ(moving->age, ticks);
    }

    static constexpr int32_t kSpeedTestEndTime = 30000;
    std::unique_ptr<RoundWorld> world_;
};

TEST_F(PauseLoopTest, SuperPauseHoldsTheOthersForItsTimeAndThePauserForAllButItsMoveTime) {
    ExpectHolds(1, 10, 3, &Player::superMoveTime);
}

TEST_F(PauseLoopTest, APauseHoldsByThePauseMoveTimes) {
    ExpectHolds(2, 6, 2, &Player::pauseMoveTime);
}

TEST_F(PauseLoopTest, ProjectilesMoveOnlyWithTheirPlayerAndWithinTheirMoveTime) {
    Player* p1 = world_->P(1);
    Player* p2 = world_->P(2);
    p1->var[10] = 1;  // a SuperPause of 10 ticks, 3 of them p1's own
    p1->var[12] = 3;
    p1->var[13] = 3;
    p2->var[13] = 1;
    Loop(1);  // the tick of the controllers: every projectile flies once
    const Projectile* held = ProjOf(p1, 1);
    const Projectile* moving = ProjOf(p1, 2);
    const Projectile* other = ProjOf(p2, 1);
    ASSERT_NE(held, nullptr);
    ASSERT_NE(moving, nullptr);
    ASSERT_NE(other, nullptr);
    const float heldX = held->posX, movingX = moving->posX, otherX = other->posX;
    // 10 held ticks and 4 free ones; 2 game units a tick.
    Loop(14);
    EXPECT_EQ(Game->activePause, -1);
    EXPECT_FLOAT_EQ(held->posX - heldX, 2.0f * 4) << "held once older than its move time 0";
    EXPECT_FLOAT_EQ(moving->posX - movingX, 2.0f * (3 + 4)) << "moves while its player does";
    EXPECT_FLOAT_EQ(otherX - other->posX, 2.0f * 4) << "its player is held";
}

TEST_F(PauseLoopTest, PauseHoldsOnlyWhileItRunsAndASuperPauseComesFirst) {
    Player* p1 = world_->P(1);
    Player* p2 = world_->P(2);
    p2->var[10] = 2;  // a Pause of 6 ticks by p2, no move time
    int32_t start1 = Played(p1), start2 = Played(p2);
    Loop(3);
    EXPECT_EQ(Game->activePause, 0);
    EXPECT_EQ(Played(p1) - start1, 1) << "held after the controller's tick";
    EXPECT_EQ(Played(p2) - start2, 1);
    // A SuperPause cannot start while the Pause holds everybody; one set by
    // hand takes over, and the Pause waits without counting down.
    Game->pauses[1].time = 4;
    p1->superMoveTime = 4;
    int32_t pauseLeft = Game->pauses[0].time;
    Loop(4);
    EXPECT_EQ(Game->pauses[0].time, pauseLeft);
    EXPECT_EQ(Played(p1) - start1, 1 + 4);
    EXPECT_EQ(Played(p2) - start2, 1);
    // Then the rest of the Pause, and both run again.
    Loop(pauseLeft + 3);
    EXPECT_EQ(Game->activePause, -1);
    EXPECT_EQ(Played(p1) - start1, 1 + 4 + 3);
    EXPECT_EQ(Played(p2) - start2, 1 + 3);
}

// The palettes as the real match registers them: a darkening SuperPause
// dims the stage and, less, the pausing player, and leaves the other alone.
TEST_F(PauseLoopTest, ADarkeningSuperPauseDimsTheStageAndThePauser) {
    Player* p1 = world_->P(1);
    Player* p2 = world_->P(2);
    // Each root player owns its slot's bit, as the team sides give it.
    p1->palMask[1] = 1u << 0;
    p2->palMask[1] = 1u << 1;
    PalList registry;
    Game->palList = &registry;
    PalListRebuild();
    p1->var[10] = 3;
    Loop(3);
    ASSERT_GT(Game->pauses[1].time, 0);
    struct Case {
        const char* owner;
        SpriteSet* set;
        int32_t mulR, mulB;
    } cases[] = {
        {"stage", world_->Fight().stageBg->sprites, 80, 128},
        {"pauser", p1->ownSprites, 128, 192},
        {"other player", p2->ownSprites, 256, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.owner);
        ASSERT_NE(c.set, nullptr);
        ASSERT_NE(c.set->palettes, nullptr);
        ASSERT_GT(c.set->palettes->usedCount, 0);
        const Palette* pal = SprSetPaletteAt(c.set, c.set->palettes->firstUsed);
        EXPECT_EQ(pal->ownEffect.mulR, c.mulR);
        EXPECT_EQ(pal->ownEffect.mulB, c.mulB);
    }
    Game->palList = nullptr;
}

}  // namespace
