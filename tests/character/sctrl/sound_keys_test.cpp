// The sound keys of every controller that names a sound by group and number
// (HitDef, ReversalDef and Projectile hitsound and guardsound, SuperPause
// sound, PlaySnd value), each read from a small state file as a character's
// states are: what content writes for them, and what it yields.
#include <gtest/gtest.h>

#include <string>

#include "character/sctrl/effect_spec.h"
#include "character/sctrl/hitdef_spec.h"
#include "character/sctrl/projectile_spec.h"
#include "character/sctrl/sctrl.h"
#include "character/sctrl/sctrl_pause.h"
#include "character/sctrl/statedef.h"
#include "services/core/error_state.h"
#include "tests/support/def_text.h"
#include "tests/support/script_world.h"

namespace {

// Where one controller keeps the sound its key names.
struct SoundKey {
    const char* name;  // for the test's messages
    const char* type;
    const char* key;
    const char* otherKeys;  // what the controller needs besides
    int32_t typeCode;
    int32_t presetCommon;  // the flag without a prefix
};

constexpr SoundKey kKeys[] = {
    {"HitDef hitsound", "HitDef", "hitsound", "", kSCtrlHitDef, 1},
    {"HitDef guardsound", "HitDef", "guardsound", "", kSCtrlHitDef, 1},
    {"ReversalDef hitsound", "ReversalDef", "hitsound", "reversal.attr = SCA\n", kSCtrlReversalDef, 1},
    {"ReversalDef guardsound", "ReversalDef", "guardsound", "reversal.attr = SCA\n", kSCtrlReversalDef, 1},
    {"Projectile hitsound", "Projectile", "hitsound", "", kSCtrlProjectile, 1},
    {"Projectile guardsound", "Projectile", "guardsound", "", kSCtrlProjectile, 1},
    {"SuperPause sound", "SuperPause", "sound", "", kSCtrlSuperPause, 1},
    {"PlaySnd value", "PlaySnd", "value", "", kSCtrlPlaySnd, 0},
};

struct Sound {
    int32_t group;
    int32_t number;
    int32_t common;
};

class SoundKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        ErrorMessage.Clear();
        LibraryErrorMessage.Clear();
        p_ = world_.Add(1, 0);
    }
    void TearDown() override { StateFreeDefs(table_); }

    // Compiles one state holding the controller with the key's value; false
    // when the state file does not load.
    bool Load(const SoundKey& k, const std::string& value) {
        StateFreeDefs(table_);
        ErrorMessage.Clear();
        TextParserPtr parser =
            ParseDefText(std::string("[Statedef 200]\n[State 200, sound]\ntype = ") + k.type +
                         "\ntrigger1 = 1\n" + k.otherKeys + k.key + " = " + value + "\n");
        table_ = StateLoadDefs(parser.get(), &world_.Char(0));
        return table_ != nullptr;
    }

    // The sound the loaded controller names, evaluated for the player.
    Sound Read(const SoundKey& k) {
        StateDef* def = StateFindDef(table_, 200);
        SCtrl* c = def ? PoolFindPtr(def->controllers, k.typeCode, 0) : nullptr;
        if (!c || !c->spec) {
            ADD_FAILURE() << k.name << ": no controller";
            return {};
        }
        const Expr* group = nullptr;
        const Expr* number = nullptr;
        int32_t common = -1;
        const HitDefSpec* hit = nullptr;
        if (k.typeCode == kSCtrlProjectile) {
            hit = &static_cast<const ProjectileSpec*>(c->spec)->hitDef;
        } else if (k.typeCode == kSCtrlHitDef || k.typeCode == kSCtrlReversalDef) {
            hit = static_cast<const HitDefSpec*>(c->spec);
        }
        if (hit && std::string(k.key) == "hitsound") {
            group = &hit->hitSoundGroup;
            number = &hit->hitSoundNumber;
            common = hit->hitSoundCommon;
        } else if (hit) {
            group = &hit->guardSoundGroup;
            number = &hit->guardSoundNumber;
            common = hit->guardSoundCommon;
        } else if (k.typeCode == kSCtrlSuperPause) {
            const auto* s = static_cast<const SuperPauseSpec*>(c->spec);
            group = &s->soundGroup;
            number = &s->soundNumber;
            common = s->soundCommon;
        } else {
            const auto* s = static_cast<const PlaySndSpec*>(c->spec);
            group = &s->group;
            number = &s->number;
            common = s->common;
        }
        return {ExprEvalInt(p_, group, 1), ExprEvalInt(p_, number, 1), common};
    }

    ScriptWorld world_;
    Player* p_ = nullptr;
    StateDefTable* table_ = nullptr;
};

// A number left out keeps its preset 0; a prefix picks the sound set, and
// without one each controller keeps its own (the common sounds for hits and
// SuperPause, the character's own for PlaySnd).
TEST_F(SoundKeysTest, EveryPairKeyTakesWhatTheTextGives) {
    constexpr int32_t kPreset = -2;  // stands for the controller's own flag
    struct {
        const char* value;
        Sound sound;
    } cases[] = {
        {"5", {5, 0, kPreset}},      {"-1", {-1, 0, kPreset}},  {"S5", {5, 0, 0}},
        {"f6", {6, 0, 1}},           {"5, 2", {5, 2, kPreset}}, {"S7,3", {7, 3, 0}},
        {"800,", {800, 0, kPreset}}, {"F8 , ", {8, 0, 1}},      {"2 + 3, 4 * 2", {5, 8, kPreset}},
        {"s(1 + 1) * 3", {6, 0, 0}},
    };
    for (const SoundKey& k : kKeys) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(k.name) + " = " + c.value);
            ASSERT_TRUE(Load(k, c.value)) << ErrorMessage.c_str();
            Sound s = Read(k);
            EXPECT_EQ(s.group, c.sound.group);
            EXPECT_EQ(s.number, c.sound.number);
            EXPECT_EQ(s.common, c.sound.common == kPreset ? k.presetCommon : c.sound.common);
        }
    }
}

// Text the reading does not use up, or a group that is no int expression,
// fails the state file and names the controller.
TEST_F(SoundKeysTest, WhatIsLeftOverFailsTheController) {
    for (const SoundKey& k : kKeys) {
        for (const char* value : {"5, 2, 3", "5 x", "5, 2 x", "5, x", "S", "", "2.5", "5, 1.5", "5,,"}) {
            SCOPED_TRACE(std::string(k.name) + " = " + value);
            EXPECT_FALSE(Load(k, value));
            EXPECT_NE(std::string(ErrorMessage.c_str()).find("Error parsing [State 200, sound]"),
                      std::string::npos)
                << ErrorMessage.c_str();
        }
    }
}

}  // namespace
