/*
 * Runs whole hit passes over players on the field and checks what they leave behind: who was hit,
 * the damage, the target lists, the countdowns and the new positions. Players are added and their
 * attacks fired before HitPass, which settles hits and pushes bodies apart in the same call. State
 * 5000 is the mark of a hit, so a test that wants to see a second one on the same player must
 * change stateNo back first.
 */
#include <cstdint>
#include <functional>

#include "tests/character/fight/hit_fixture.h"

namespace {

// Both attacks are in reach at this distance, a box 10..60 ahead against a body 25..55 away, so
// the keys alone decide who is hit.
class HitPassTest : public HitFixture {
protected:
    // Both players attack from 40 apart; the hit of each is marked by its
    // defender's state 5000.
    void Exchange(const std::string& p1Keys, const std::string& p2Keys) {
        Fire(p1_, "attr = S, NA\n" + p1Keys);
        Fire(p2_, "attr = S, NA\n" + p2Keys);
    }
    bool Hit(const Player* p) const { return p->stateNo == 5000; }
};

TEST_F(HitPassTest, PrioritiesDecideTrades) {
    struct Row {
        const char* p1;
        const char* p2;
        bool p1Hit;  // p1 is hit
        bool p2Hit;
    };
    // Equal priorities go by type: Hit against Miss lands alone, Hit against Dodge lands on
    // neither side. With unequal ones the type no longer counts, so Miss at 5 beats Hit at 4.
    const Row rows[] = {
        {"priority = 4, Hit\n", "priority = 4, Hit\n", true, true},  // a trade
        {"priority = 4, Hit\n", "priority = 4, Miss\n", false, true},
        {"priority = 4, Miss\n", "priority = 4, Miss\n", false, false},
        {"priority = 4, Hit\n", "priority = 4, Dodge\n", false, false},
        {"priority = 4, Dodge\n", "priority = 4, Hit\n", false, false},
        {"priority = 5, Miss\n", "priority = 4, Hit\n", false, true},  // the higher one alone
        {"priority = 3, Dodge\n", "priority = 4, Dodge\n", true, false},
    };
    for (const Row& r : rows) {
        TwoPlayers();
        Exchange(r.p1, r.p2);
        HitPass();
        EXPECT_EQ(Hit(p1_), r.p1Hit) << r.p1 << r.p2;
        EXPECT_EQ(Hit(p2_), r.p2Hit) << r.p1 << r.p2;
        Remove(p1_, p2_);
    }
}

TEST_F(HitPassTest, AnApplicationHitsEachDefenderOnce) {
    TwoPlayers();
    Fire(p1_, "attr = S, NA\ndamage = 10\n");
    HitPass();
    EXPECT_EQ(p2_->getHit.damage, 10);
    // Put back so that a second hit would show. Damage adds up across hits, which is why the new
    // application below brings it to 20.
    p2_->stateNo = 0;
    HitPass();
    EXPECT_EQ(p2_->stateNo, 0);
    EXPECT_EQ(p2_->getHit.damage, 10);
    Fire(p1_, "attr = S, NA\ndamage = 10\n");  // a new application
    HitPass();
    EXPECT_EQ(p2_->getHit.damage, 20);
    EXPECT_EQ(p2_->hitThisTick[1], 0);  // the can-hit entries are used up
}

TEST_F(HitPassTest, DefendersTakeTurnsByTheTick) {
    // A hitonce attack between two defenders hits the one whose turn is first.
    for (int32_t time : {101, 102}) {
        // The parity of the tick picks the order: at 101 the defender in slot 2 comes first, at
        // 102 the one in slot 4. Both stand at x 40, so distance plays no part.
        world_.Vars().gameTime = time;
        p1_ = Add(1, 0.0f);
        Player* near = Add(2, 40.0f);
        Player* far = Add(4, 40.0f);
        Fire(p1_, "attr = S, NA\nhitonce = 1\n");
        HitPass();
        EXPECT_EQ(Hit(near), time % 2 == 1) << time;
        EXPECT_EQ(Hit(far), time % 2 == 0) << time;
        for (int32_t slot : {1, 2, 4}) {
            Remove(world_.At(slot));
        }
    }
    // Two attackers both hit one defender in the same tick.
    p1_ = Add(1, 0.0f);
    p2_ = Add(2, 40.0f);
    Player* third = Add(3, 0.0f);
    Fire(p1_, "attr = S, NA\ndamage = 10\n");
    Fire(third, "attr = S, NA\ndamage = 7\n");
    HitPass();
    EXPECT_EQ(p2_->getHit.damage, 17);
    EXPECT_NE(TargetFindPlayer(p1_->targets, p2_), nullptr);
    EXPECT_NE(TargetFindPlayer(third->targets, p2_), nullptr);
}

TEST_F(HitPassTest, TheListAndItsCountdowns) {
    TwoPlayers();
    Player* off = Add(4, 40.0f);
    off->active = 0;
    // The countdown runs before the hit check: the first pass brings this to 1 and refuses the
    // hit, the second brings it to 0 and the hit lands.
    p2_->hitImmuneTime = 2;
    Fire(p1_, "attr = S, NA\n");
    // The pass clears this old charge even though no hit lands in it.
    p1_->juggleCost = 9;
    HitPass();
    EXPECT_EQ(p1_->juggleCost, 0);
    EXPECT_EQ(world_.Vars().hitPassCount, 2);
    EXPECT_EQ(world_.Vars().hitPassList[0], p1_);
    EXPECT_EQ(world_.Vars().hitPassList[1], p2_);
    EXPECT_EQ(world_.Vars().hitPassList[2], nullptr);
    EXPECT_EQ(p2_->hitImmuneTime, 1);
    EXPECT_EQ(p2_->stateNo, 0);  // still immune in this pass
    HitPass();
    EXPECT_EQ(p2_->hitImmuneTime, 0);
    EXPECT_EQ(p2_->stateNo, 5000);
    EXPECT_EQ(off->stateNo, 0);

    // A player whose animation shows no frame is not on the field.
    p1_->anim->element = nullptr;
    HitPass();
    EXPECT_EQ(world_.Vars().hitPassCount, 1);
}

TEST_F(HitPassTest, AReversalBeatsTheHitDef) {
    TwoPlayers();
    Fire(p2_, "attr = S, NA\ndamage = 50\n");
    Fire(p1_, "reversal.attr = SCA, AA\np1stateno = 20\n", true);
    // The reversal switches p2_'s attack off before its 50 damage can reach p1_, and sends p1_ to
    // state 20.
    HitPass();
    EXPECT_EQ(p1_->stateNo, 20);
    EXPECT_EQ(p1_->getHit.damage, 0);
    EXPECT_EQ(p2_->hitDef.active, 0);
    EXPECT_EQ(p2_->moveContact, kContactReversed);
    // The same application is not reversed twice: now it lands.
    p2_->hitDef.active = 1;
    HitPass();
    EXPECT_EQ(p1_->stateNo, 5000);
}

TEST_F(HitPassTest, PushingApart) {
    struct Row {
        const char* what;
        float x2;
        int32_t facing2;
        float y2;
        // Height of p1_: once p2_ is further up than this nobody is pushed, although at -31 the
        // body boxes still overlap.
        int32_t height1;
        float expected1;
        float expected2;
    };
    // The body boxes, 15 to each side, must meet first: 30 apart touches, 31 does not. In the rows
    // with different x the pair is then parted to 32, half each, so 20 apart lacks 12 and each
    // player moves 6.
    const Row rows[] = {
        {"overlapping", 20.0f, -1, 0.0f, 60, -6.0f, 26.0f},
        {"at the same x, facing each other", 0.0f, -1, 0.0f, 60, -26.0f, 26.0f},
        {"at the same x, facing the same way", 0.0f, 1, 0.0f, 60, 25.5f, -25.5f},
        {"boxes touching", 30.0f, -1, 0.0f, 60, -1.0f, 31.0f},
        {"boxes apart", 31.0f, -1, 0.0f, 60, 0.0f, 31.0f},
        {"above a standing player's height", 20.0f, -1, -31.0f, 30, 0.0f, 20.0f},
        {"not quite that high", 20.0f, -1, -29.0f, 30, -6.0f, 26.0f},
    };
    for (const Row& r : rows) {
        p1_ = Add(1, 0.0f);
        p2_ = Add(2, r.x2);
        if (p2_->facing != r.facing2) PlayerTurn(p2_);
        p2_->posY = r.y2;
        p1_->constants.sizeHeight = r.height1;
        HitPass();
        EXPECT_FLOAT_EQ(p1_->posX, r.expected1) << r.what;
        EXPECT_FLOAT_EQ(p2_->posX, r.expected2) << r.what;
        Remove(p1_, p2_);
    }
}

// Widths at the int32 limit still push touching players apart: their sum
// does not wrap to a negative width.
TEST_F(HitPassTest, PushingApartWithWidthsAtTheLimit) {
    struct Row {
        const char* what;
        std::function<void(Player*, Player*)> widen;
    };
    const Row rows[] = {
        {"[Size] ground.front", [](Player* a, Player*) { a->constants.sizeGroundFront = INT32_MAX; }},
        {"a Width controller",
         [](Player* a, Player* b) { a->playerWidthFront = b->playerWidthFront = INT32_MAX; }},
        {"both fronts",
         [](Player* a, Player* b) {
             // Twice INT32_MAX is 4294967294, which would read as -2 in 32 bits.
             a->constants.sizeGroundFront = b->constants.sizeGroundFront = INT32_MAX;
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        p1_ = Add(1, 0.0f);
        p2_ = Add(2, 20.0f);
        r.widen(p1_, p2_);
        HitPass();
        EXPECT_LT(p1_->posX, 0.0f);
        EXPECT_GT(p2_->posX, 20.0f);
        Remove(p1_, p2_);
    }
}

TEST_F(HitPassTest, PushingAKnockedOutPlayer) {
    for (int32_t type : {kGameTypeVersus, kGameTypeM}) {
        world_.Vars().settings.gameType = type;
        p1_ = Add(1, 0.0f);
        p2_ = Add(2, 20.0f);
        p2_->alive = 0;
        HitPass();
        // In versus the knocked-out player is pushed against as usual, with the same 6 as for any
        // pair 20 apart; in kGameTypeM p1_ stays put.
        EXPECT_EQ(p1_->posX, type == kGameTypeM ? 0.0f : -6.0f) << type;
        Remove(p1_, p2_);
    }
    // PlayerPush off, or team-mates, push nobody.
    world_.Vars().settings.gameType = kGameTypeVersus;
    p1_ = Add(1, 0.0f);
    Player* mate = Add(3, 20.0f);
    p2_ = Add(2, 20.0f);
    // Add switches pushing on, so it is cleared afterwards. All three bodies overlap, but p1_ and
    // mate share a side and p2_ takes no part.
    p2_->playerPush = 0;
    HitPass();
    EXPECT_EQ(p1_->posX, 0.0f);
    EXPECT_EQ(mate->posX, 20.0f);
}

}  // namespace
