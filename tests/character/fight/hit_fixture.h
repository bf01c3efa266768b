// Players of the script world with collision boxes, hit definitions fired
// from controller text, and the game's hit-related calls recorded.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "character/fight/hit.h"
#include "character/fight/target_list.h"
#include "character/imports.h"
#include "character/player/player.h"
#include "character/player/player_query.h"
#include "character/sctrl/hitdef_spec.h"
#include "character/sctrl/sctrl.h"
#include "graphics/anim/anim_inst.h"
#include "graphics/effect/explod.h"
#include "services/core/error_state.h"
#include "tests/support/air_text.h"
#include "tests/support/def_text.h"
#include "tests/support/script_world.h"

// Both characters get these actions (boxes in game units at scale 1):
//   0    body box x -15..15, y -60..0 (standing)
//   11   body box x -15..15, y -30..0 (crouching)
//   200  body box as 0 and an attack box x 10..60, y -50..-30
//   210  the attack box only, far ahead: x 100..120
// The fight screen's common effects have the sparks 2 (5 ticks) and 40 (3).
inline std::string HitAir() {
    return AirText()
        .Action(0)
        .Clsn2Default({{-15, -60, 15, 0}})
        .Elem(0, 0, 0, 0, 10)
        .Action(11)
        .Clsn2Default({{-15, -30, 15, 0}})
        .Elem(0, 0, 0, 0, 10)
        .Action(200)
        .Clsn2Default({{-15, -60, 15, 0}})
        .Clsn1({{10, -50, 60, -30}})
        .Elem(200, 0, 0, 0, 10)
        .Action(210)
        .Clsn1({{100, -50, 120, -30}})
        .Elem(200, 0, 0, 0, 10)
        .str();
}

class HitFixture : public ::testing::Test {
protected:
    HitFixture() {
        ErrorMessage.Clear();
        LibraryErrorMessage.Clear();
        anims_ = LoadAirText(HitAir());
        fx_ = LoadAirText(AirText().Action(2).Elem(0, 0, 0, 0, 5).Action(40).Elem(0, 0, 0, 0, 3).str());
        for (int ch = 0; ch < 2; ++ch) {
            savedAnims_[ch] = world_.Char(ch).anims;
            world_.Char(ch).anims = anims_.get();
            world_.Char(ch).constants.dataSparkNo = 2;
            world_.Char(ch).constants.dataGuardSparkNo = 40;
        }
        Recorder = this;
        CharacterImports& im = CharacterImport;
        im.fightFxAnims = [] { return Recorder->fx_.get(); };
        im.fightFxScale = [] { return 0.5f; };
        im.teamRoundsWon = [](int32_t side) { return Recorder->roundsWon_[side]; };
    }
    ~HitFixture() override {
        for (int ch = 0; ch < 2; ++ch) world_.Char(ch).anims = savedAnims_[ch];
        for (SCtrl& c : controllers_) SCtrlFree(&c);
        Recorder = nullptr;
    }

    // Bruno (scale 1) players: p1 in slot 1 at x 0 facing right, p2 in slot
    // 2 at x 40 facing left, both standing idle in action 0.
    void TwoPlayers(int ch1 = 1, int ch2 = 1) {
        p1_ = Add(1, 0.0f, ch1);
        p2_ = Add(2, 40.0f, ch2);
        p1_->p2 = p2_;
        p2_->p2 = p1_;
    }
    // A root player in the slot, pushing as after its tick's resets.
    Player* Add(int32_t slot, float x, int ch = 1) {
        Player* p = world_.Add(slot, ch, x);
        p->playerPush = 1;
        return p;
    }

    // Takes players off the field and frees them.
    template <class... P>
    void Remove(P*... players) {
        for (Player* p : {players...}) {
            world_.Vars().players[size_t(p->slot)] = nullptr;
            PlayerFree(p);
        }
    }

    // Fires a HitDef (or, with reversal, a ReversalDef) of the given keys for
    // p: it attacks in action 200 (or anim) with movetype A.
    void Fire(Player* p, const std::string& keys, bool reversal = false, int32_t anim = 200) {
        controllers_.emplace_back();
        SCtrl& c = controllers_.back();
        TextParserPtr parser = ParseDefText(std::string("[State 200]\ntype = ") +
                                            (reversal ? "ReversalDef" : "HitDef") + "\n" + keys);
        TPGroupByIndex(parser.get(), 0);
        ASSERT_EQ(SCtrlParseType(parser.get(), &c, p->charData), 1) << ErrorMessage.c_str();
        p->moveType = kMoveTypeAttack;
        PlayerChangeAnim(p, anim);
        PlayerSCtrlApplyElem(p, &c, nullptr);
    }
    void Anim(Player* p, int32_t action) { PlayerChangeAnim(p, action); }

    const std::vector<std::string>& Combos() { return world_.GameState().comboAdds; }
    const ShakeRecord& Shake() { return world_.GameState().shake; }
    int32_t Sparks() { return world_.GameState().explods ? world_.GameState().explods->count : 0; }
    const Explod& Spark(int32_t i) { return world_.GameState().explods->explods[size_t(i)]; }

    static inline HitFixture* Recorder = nullptr;
    std::deque<SCtrl> controllers_;
    // Outlive the world, whose players and explods use them.
    ActionSetPtr anims_;
    ActionSetPtr fx_;
    ScriptWorld world_;
    ActionSet* savedAnims_[2] = {};
    Player* p1_ = nullptr;
    Player* p2_ = nullptr;
    int32_t roundsWon_[3] = {};
};
