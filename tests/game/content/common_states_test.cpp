// The default common states carry each default fighter through every kind of
// hit: ground hits high and low of each strength, crouching and air hits,
// launches, trips and falls with their bounces, hits on a lying fighter,
// guards standing, crouching and in the air, both recoveries, lying down and
// getting up, a knock-out, and the flights an attack may send a fighter into
// by number. Every state on the way must exist; each named state is reached
// and left again, and the fighter ends standing with control.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "character/player/player.h"
#include "character/sctrl/statedef.h"
#include "services/input/keymap.h"
#include "tests/support/content_install.h"
#include "tests/support/script_world.h"
#include "tests/support/temp_dir.h"

namespace {

// The states of the get-hit, guard, fall, recovery, lie-down and get-up flow
// that the engine enters or an attack may send a fighter into.
const int32_t kFlowStates[] = {51,   52,   120,  130,  131,  132,  140,  150,  151,  152,  153,
                               154,  155,  5000, 5001, 5010, 5011, 5020, 5030, 5035, 5040, 5050,
                               5070, 5080, 5081, 5090, 5100, 5101, 5110, 5120, 5150, 5200, 5210};

// Where the defender is when the blow comes, and what it does about it.
enum Scene {
    kStanding,
    kCrouching,  // holding down
    kInTheAir,   // falling from high up
    kLying,      // knocked down first
    kGuarding,   // holding back
    kGuardingLow,
    kGuardingInTheAir,
    // In the air, pressing the recovery buttons so that they count while
    // it falls high up or close to the ground.
    kRecoveringHigh,
    kRecoveringLow,
};

struct HitCase {
    const char* name;
    Scene scene;
    std::string hitDef;            // the HitDef's keys beyond the probe's own
    std::vector<int32_t> path;     // states the defender passes, in this order
    std::vector<int32_t> actions;  // some of the actions it shows on the way
};

const std::string kFallFromAir = "air.velocity = -2, -6\nair.fall = 1\nair.hittime = 4\nfall.recovertime = 0";
const std::string kLaunch = "ground.velocity = -4, -9\nfall = 1";
const std::vector<int32_t> kGroundHit = {5000, 5001, 0};
const std::vector<int32_t> kCrouchHit = {5010, 5011, 11, 12, 0};

const HitCase kCases[] = {
    {"high light", kStanding, "animtype = Light\nground.type = High", kGroundHit, {5000, 5005}},
    {"high medium", kStanding, "animtype = Medium\nground.type = High", kGroundHit, {5001, 5006}},
    {"high hard", kStanding, "animtype = Hard\nground.type = High", kGroundHit, {5002, 5007}},
    {"low light", kStanding, "animtype = Light\nground.type = Low", kGroundHit, {5010, 5015}},
    {"low medium", kStanding, "animtype = Medium\nground.type = Low", kGroundHit, {5011, 5016}},
    {"low hard", kStanding, "animtype = Hard\nground.type = Low", kGroundHit, {5012, 5017}},
    {"crouching light", kCrouching, "animtype = Light", kCrouchHit, {5020, 5025}},
    {"crouching medium", kCrouching, "animtype = Medium", kCrouchHit, {5021, 5026}},
    {"crouching hard", kCrouching, "animtype = Hard", kCrouchHit, {5022, 5027}},
    {"air", kInTheAir, "air.velocity = -3, -4", {5020, 5030, 51, 52, 0}, {5030}},
    {"air fall",
     kInTheAir,
     "air.velocity = -3, -4\nair.fall = 1",
     {5020, 5030, 5050, 5100, 5101, 5110, 5120, 0},
     {5030, 5050, 5100, 5160, 5110, 5120}},
    {"launch", kStanding, kLaunch, {5000, 5030, 5050, 5100, 5101, 5110, 5120, 0}, {5030}},
    {"trip",
     kStanding,
     "ground.type = Trip\nground.velocity = -3, -4",
     {5070, 5100, 5101, 5110, 5120, 0},
     {5070, 5100}},
    {"down", kLying, "down.velocity = -4, 0", {5080, 5081, 5110, 5120, 0}, {5080}},
    {"down knocked up",
     kLying,
     "down.velocity = -3, -7\ndown.bounce = 1",
     {5080, 5090, 5100, 5101, 5110, 5120, 0},
     {5080, 5090, 5100}},
    {"guard", kGuarding, "guardflag = MA", {120, 130, 150, 151, 130, 140, 0}, {120, 130, 150, 140}},
    {"crouching guard",
     kGuardingLow,
     "guardflag = L",
     {120, 131, 152, 153, 131, 140, 11, 0},
     {121, 131, 151, 141}},
    {"air guard", kGuardingInTheAir, "guardflag = A", {120, 132, 154, 155, 51, 52, 0}, {122, 132, 152}},
    {"recovery high", kRecoveringHigh, kFallFromAir, {5020, 5030, 5050, 5210, 51, 52, 0}, {5210}},
    {"recovery low", kRecoveringLow, kFallFromAir, {5020, 5030, 5050, 5200, 52, 0}, {5200}},
    // Attacks that send the fighter into a flight of the common states.
    {"sent turning over",
     kStanding,
     kLaunch + "\np2stateno = 5035",
     {5035, 5050, 5100, 5110, 5120, 0},
     {5035, 5050}},
    {"sent turning over, no fall",
     kInTheAir,
     "air.velocity = -3, -4\np2stateno = 5035",
     {5035, 51, 52, 0},
     {5035}},
    {"sent flying", kInTheAir, "air.velocity = -4, -3\np2stateno = 5040", {5040, 51, 52, 0}, {5040}},
    {"sent flying from the ground",
     kStanding,
     kLaunch + "\np2stateno = 5040",
     {5040, 5050, 5100, 5110, 5120, 0},
     {5040, 5050}},
    {"knock-out", kStanding, "damage = 5000\n" + kLaunch, {5000, 5030, 5050, 5100, 5150}, {5150}},
};

constexpr int32_t kProbe = 9900;  // the probe attacks' states and action
constexpr int32_t kKnockDown = kProbe + 99;

// An attack of the probe: a box over the whole stage, the blow on its
// twelfth tick, standing again 45 ticks after its start.
std::string ProbeState(int32_t number, const std::string& hitDef) {
    const std::string n = std::to_string(number);
    std::string text = "[Statedef " + n + "]\ntype = S\nmovetype = A\nphysics = N\nctrl = 0\n";
    text += "anim = " + std::to_string(kProbe) + "\nvelset = 0, 0\n\n";
    text += "[State " + n + ", hit]\ntype = HitDef\ntrigger1 = Time = 12\n" + hitDef + "\n";
    for (const char* key : {"attr = S, NA", "hitflag = MAFD", "pausetime = 0, 6", "sparkno = -1",
                            "damage = 20", "ground.type = High", "ground.velocity = -5",
                            "ground.hittime = 12", "ground.slidetime = 8", "air.hittime = 14"}) {
        const std::string name = std::string(key).substr(0, std::string(key).find(' '));
        if (("\n" + hitDef).find("\n" + name + " ") == std::string::npos) text += std::string(key) + "\n";
    }
    text += "\n[State " + n + ", done]\ntype = ChangeState\ntrigger1 = AnimTime = 0\nvalue = 0\nctrl = 1\n\n";
    return text;
}

// A default fighter as the content holds it, with the content's common
// states beside it, a file of probe attacks and the probe's action.
ScriptChar ContentFighter(const std::string& name) {
    namespace fs = std::filesystem;
    ScriptChar ch;
    ch.files.clear();
    for (const auto& entry : fs::directory_iterator(ContentDir() + "/chars/" + name)) {
        ch.files.push_back({entry.path().filename().string(), ReadFile(entry.path().string())});
    }
    std::string def = ReadFile(ContentDir() + "/chars/" + name + "/" + name + ".def");
    def.replace(def.find("[Files]\n"), 8, "[Files]\nst9 = probe.st\n");
    SetCharFile(&ch.files, kTestCharDef, def);
    SetCharFile(&ch.files, "common.cns", ReadFile(ContentDir() + "/data/common.cns"));
    std::string probes;
    for (size_t k = 0; k < std::size(kCases); ++k)
        probes += ProbeState(kProbe + int32_t(k), kCases[k].hitDef);
    probes += ProbeState(kKnockDown, "ground.type = Trip\nground.velocity = -3, -4");
    SetCharFile(&ch.files, "probe.st", probes);
    CharFile* air = FindCharFile(&ch.files, name + ".air");
    air->bytes += "\n[Begin Action " + std::to_string(kProbe) +
                  "]\nClsn1: 1\n  Clsn1[0] = -2000, -2000, 2000, 2000\n0, 0, 0, 0, 45\n";
    return ch;
}

class CommonStatesTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        ch_ = w_.Load(ContentFighter(GetParam()));
        ASSERT_GE(ch_, 0);
        attacker_ = w_.Add(1, ch_, -60.0f);
        defender_ = w_.Add(2, ch_, 60.0f);
        w_.Tick(2);
    }

    bool Exists(int32_t state) { return StateFindDef(w_.Char(ch_).states, state) != nullptr; }

    // One tick, noting the defender's state when it changed; false once
    // the defender is in a state that does not exist.
    bool Step() {
        w_.Tick();
        if (seen_.empty() || seen_.back() != defender_->stateNo) seen_.push_back(defender_->stateNo);
        shown_.insert(PlayerActionNo(defender_));
        return Exists(defender_->stateNo);
    }
    void HoldButton(int32_t button, bool down) { down ? w_.Press(2, button) : w_.Release(2, button); }
    void HoldKeys(Scene scene, bool down) {
        if (scene == kGuarding || scene == kGuardingLow || scene == kGuardingInTheAir) {
            HoldButton(KeySlotLeft, down);
        }
        if (scene == kCrouching || scene == kGuardingLow) HoldButton(KeySlotCrouch, down);
    }
    // Whether presses made now make "recovery" count two ticks later (the
    // input step writes the two buttons once a tick without an event
    // follows) where the fall would take the defender by then.
    bool RecoverNow(Scene scene) const {
        const Player* d = defender_;
        if (d->stateNo != 5050) return false;
        const float g = d->getHit.yAccel;
        const float next = d->posY + d->velY + g, later = d->posY + 2 * d->velY + 3 * g;
        if (scene == kRecoveringHigh) return later < -100.0f && d->velY + 2 * g > -2.0f;
        return scene == kRecoveringLow && d->velY > 0.0f && next < 0.0f && later >= -30.0f;
    }

    // Plays the case from a fresh start of both fighters; false when the
    // defender got stuck or entered a missing state.
    bool Play(int32_t index) {
        const HitCase& c = kCases[size_t(index)];
        seen_.clear();
        shown_.clear();
        const bool inTheAir = c.scene == kInTheAir || c.scene == kGuardingInTheAir ||
                              c.scene == kRecoveringHigh || c.scene == kRecoveringLow;
        if (c.scene == kLying) {
            PlayerChangeState(kKnockDown, attacker_);
            for (int i = 0; i < 200 && defender_->stateNo != 5110; ++i) {
                if (!Step()) return false;
            }
            if (defender_->stateNo != 5110) return false;
            seen_.clear();
            shown_.clear();
        }
        if (inTheAir) {
            PlayerChangeState(51, defender_);
            defender_->posY = -300.0f;
            defender_->velY = 0.0f;
            // In the air before any key counts: held back on the ground it would walk.
            if (!Step()) return false;
        }
        HoldKeys(c.scene, true);
        if (c.scene == kCrouching || c.scene == kGuardingLow) w_.Tick(6);
        PlayerChangeState(kProbe + index, attacker_);
        int32_t pressing = -1;  // the recovery press: -1 before, its first tick while it runs, -2 after
        for (int32_t t = 0; t < 600; ++t) {
            if (t == 60) HoldKeys(c.scene, false);
            if (pressing == -1 && RecoverNow(c.scene)) pressing = t;
            if (pressing >= 0) {
                const int32_t at = t - pressing;
                if (at <= 1) w_.Press(2, at == 0 ? KeySlotX : KeySlotY);
                if (at == 3 || at == 4) w_.Release(2, at == 3 ? KeySlotX : KeySlotY);
                if (at == 4) pressing = -2;
            }
            if (!Step()) return false;
            const Player* d = defender_;
            if (c.path.back() == 5150 && d->stateNo == 5150 && d->stateTime > 30) return true;
            if (t > 60 && d->stateNo == 0 && d->ctrl && d->moveType == kMoveTypeIdle && d->posY == 0.0f) {
                return true;
            }
        }
        return false;
    }

    std::string Seen() const {
        std::string out;
        for (int32_t s : seen_) {
            out += ' ';
            out += std::to_string(s);
        }
        return out;
    }

    ScriptWorld w_;
    int32_t ch_ = -1;
    Player* attacker_ = nullptr;
    Player* defender_ = nullptr;
    std::vector<int32_t> seen_;
    std::set<int32_t> shown_;
};

TEST_P(CommonStatesTest, EveryKindOfHitIsPlayedThroughToTheEnd) {
    for (int32_t state : kFlowStates) EXPECT_TRUE(Exists(state)) << "no state " << state;

    std::set<int32_t> reached, left;
    for (size_t k = 0; k < std::size(kCases); ++k) {
        const HitCase& c = kCases[k];
        SCOPED_TRACE(c.name);
        // Each case starts as a fresh round does.
        for (Player* p : {attacker_, defender_}) PlayerReset(p);
        PlayerTurn(defender_);
        attacker_->posX = -60.0f;
        defender_->posX = 60.0f;
        w_.Tick(2);
        const bool ended = Play(int32_t(k));
        EXPECT_TRUE(ended) << "stuck in state " << defender_->stateNo
                           << (Exists(defender_->stateNo) ? "" : " (missing)") << " after" << Seen();
        // The path, in order, within what was seen.
        auto at = seen_.begin();
        for (int32_t state : c.path) {
            at = std::find(at, seen_.end(), state);
            EXPECT_TRUE(at != seen_.end()) << "never in " << state << " in order; seen" << Seen();
            if (at == seen_.end()) break;
        }
        for (int32_t action : c.actions)
            EXPECT_TRUE(shown_.count(action)) << "never showed action " << action;
        for (size_t i = 0; i < seen_.size(); ++i) {
            reached.insert(seen_[i]);
            if (i + 1 < seen_.size()) left.insert(seen_[i]);
        }
        EXPECT_EQ(w_.Console(), "");
        w_.ClearConsole();
    }
    for (int32_t state : kFlowStates) {
        EXPECT_TRUE(reached.count(state)) << "no case reaches " << state;
        if (state != 5150) {
            EXPECT_TRUE(left.count(state)) << "no case leaves " << state;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DefaultFighters, CommonStatesTest, ::testing::Values("kestrel", "gorran"));

}  // namespace
