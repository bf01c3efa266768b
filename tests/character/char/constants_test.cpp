/*
 * Builds a small constants text from key lists, loads it through CharLoadConstants into a CharData
 * and checks the fields, the error text or the console notes that come out. A test takes the
 * minimal CnsText, drops, replaces or adds keys, and hands it to the fixture's Load, which turns
 * it into a parser and fills a fresh cd_. The coordinate scale has to be chosen in scale_ before
 * Load, because scaled defaults are worked out during loading. Game and its console exist for the
 * whole of each test, since the loader writes notes there.
 */
#include "character/char/constants.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/char/chardata.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/core/text_ring.h"
#include "tests/support/def_text.h"

namespace {

// The groups a constants file needs, with the required keys; tests drop or
// change keys through the hooks.
struct CnsText {
    // Pairs in a vector keep the order in which they are written. emplace_back on a key that is
    // already listed would write it twice, so a required key is changed through Set.
    std::vector<std::pair<std::string, std::string>> data = {
        {"life", "1000"},          {"attack", "100"},      {"defence", "100"},
        {"fall.defence_up", "50"}, {"liedown.time", "60"}, {"airjuggle", "15"},
    };
    std::vector<std::pair<std::string, std::string>> size = {
        {"ground.back", "15"}, {"ground.front", "16"}, {"air.back", "12"}, {"air.front", "12"}};
    std::vector<std::pair<std::string, std::string>> velocity = {};
    std::vector<std::pair<std::string, std::string>> movement = {
        {"yaccel", ".44"}, {"stand.friction", ".85"}, {"crouch.friction", ".82"}};
    std::vector<std::pair<std::string, std::string>> quotes = {};
    // Turning a group off differs from leaving it empty: Velocity has no keys here and still
    // loads, while hasVelocity = false makes the load fail.
    bool hasData = true, hasSize = true, hasVelocity = true, hasMovement = true, hasQuotes = false;

    // Compares the key exactly, case included, and removes each pair that has it; an unknown key
    // leaves the list as it was.
    static void Drop(std::vector<std::pair<std::string, std::string>>& keys, const std::string& key) {
        std::erase_if(keys, [&](const auto& kv) { return kv.first == key; });
    }
    // Leaves exactly one entry for the key, at the end of the list. For a key that was not there
    // it simply appends.
    static void Set(std::vector<std::pair<std::string, std::string>>& keys, const std::string& key,
                    const std::string& value) {
        Drop(keys, key);
        keys.emplace_back(key, value);
    }

    std::string str() const {
        DefText t;
        auto group = [&](bool has, const char* name, const auto& keys) {
            // Only the flag decides here, so a group with an empty key list still gets its header.
            if (!has) return;
            t.Group(name);
            for (const auto& [k, v] : keys) t.Key(k, v);
        };
        group(hasData, "Data", data);
        group(hasSize, "Size", size);
        group(hasVelocity, "Velocity", velocity);
        group(hasMovement, "Movement", movement);
        group(hasQuotes, "Quotes", quotes);
        return t.str();
    }
};

class CharConstantsTest : public ::testing::Test {
protected:
    void SetUp() override {
        vars_.console = TextRingCreate(8);
        Game = &vars_;
        CharNameCopy(cd_.name, "Kaede");
        cd_.coordMap.xScale = 1.0f;
        ErrorMessage.Clear();
    }
    // Game points into the fixture, which dies after the test, so it must not outlive it.
    void TearDown() override {
        TextRingFree(vars_.console);
        Game = nullptr;
    }
    // Starts from an empty CharData so that a second Load in the same test sees nothing of the
    // first. That reset also wipes the name and scale given in SetUp, hence both are set again
    // before parsing. The result is 1 on success and 0 on failure.
    int Load(const CnsText& cns) {
        cd_ = CharData{};
        CharNameCopy(cd_.name, "Kaede");
        cd_.coordMap.xScale = scale_;
        TextParserPtr parser = ParseDefText(cns.str());
        return CharLoadConstants(parser.get(), &cd_);
    }
    // Joins the lines without separators, which is enough for searching a word within one line.
    std::string Console() {
        std::string out;
        TextRingForEachShown(vars_.console, [&](const char* line) { out += line; });
        return out;
    }

    GameVars vars_;
    CharData cd_;
    // Takes effect at the next Load; changing it does not touch constants already loaded.
    float scale_ = 1.0f;
};

TEST_F(CharConstantsTest, DefaultsOfAMinimalFile) {
    ASSERT_EQ(Load(CnsText{}), 1) << ErrorMessage.c_str();
    const CharConstants& c = cd_.constants;
    EXPECT_EQ(c.dataLife, 1000);
    EXPECT_EQ(c.dataPower, 3000);
    EXPECT_EQ(c.dataKoEcho, 1);
    EXPECT_EQ(c.dataIntPersistIndex, 60);
    EXPECT_EQ(c.dataFloatPersistIndex, 40);
    // The file gives fall.defence_up = 50, so the multiplier is 100 / (100 + 50), about 0.667.
    EXPECT_FLOAT_EQ(c.dataFallDefenceMul, 100.0f / 150.0f);
    EXPECT_FLOAT_EQ(c.sizeXScale, 1.0f);
    // Defaults given for a 320-wide screen, in a 640-wide game at scale 1.
    EXPECT_EQ(c.sizeAttackDist, 320);
    EXPECT_EQ(c.sizeProjAttackDist, 180);
    EXPECT_EQ(c.sizeHeight, 120);
    EXPECT_EQ(c.sizeHeadPosY, -180);
    EXPECT_EQ(c.sizeAttackZWidthBack, 8);
    EXPECT_FLOAT_EQ(c.velocityAirGetHitGroundRecoverY, -7.0f);
    EXPECT_FLOAT_EQ(c.velocityAirGetHitAirRecoverMulX, 0.5f);  // not scaled
    EXPECT_FLOAT_EQ(c.movementStandFrictionThreshold, 4.0f);
    EXPECT_FLOAT_EQ(c.movementDownFrictionThreshold, 0.1f);
    EXPECT_FLOAT_EQ(c.movementYAccel, 0.44f);
    EXPECT_EQ(cd_.quoteCount, 0);
}

TEST_F(CharConstantsTest, ScaledDefaultsFollowTheCharactersCoordinateScale) {
    scale_ = 2.0f;  // localcoord 320 in a 640-wide game
    ASSERT_EQ(Load(CnsText{}), 1);
    // The default is 320 at scale 1 and is divided by the scale: 320 / 2 = 160.
    EXPECT_EQ(cd_.constants.sizeAttackDist, 160);
    EXPECT_EQ(cd_.constants.sizeHeadPosX, -5);
    scale_ = 3.0f;  // the int defaults truncate toward zero: -10 / 3
    ASSERT_EQ(Load(CnsText{}), 1);
    EXPECT_EQ(cd_.constants.sizeHeadPosX, -3);
    // 320 / 3 is 106.67, cut to 106.
    EXPECT_EQ(cd_.constants.sizeAttackDist, 106);
}

TEST_F(CharConstantsTest, ValuesAndTheirDefaultsFromOtherKeys) {
    CnsText cns;
    // runjump.back, airjump.neu and airjump.back are absent, so the fields checked for them below
    // have to be filled from jump.back and jump.neu.
    cns.velocity = {{"walk.fwd", "2.4"},    {"run.fwd", "4.6, -1"},
                    {"jump.neu", "0,-8.4"}, {"jump.fwd", "2.5"},
                    {"jump.back", "-2.55"}, {"runjump.fwd", "4"},
                    {"airjump.fwd", "3"},   {"air.gethit.airrecover.mul", ".4, .1"}};
    cns.size.emplace_back("draw.offset", "3, -4");
    cns.size.emplace_back("head.pos", "-6");
    // Neither index survives as written: 80 comes back as 60, and -3 comes back as 0 rather than
    // as the default 40.
    CnsText::Set(cns.data, "IntPersistIndex", "80");
    CnsText::Set(cns.data, "FloatPersistIndex", "-3");
    cns.data.emplace_back("volume", "-20");
    ASSERT_EQ(Load(cns), 1);
    const CharConstants& c = cd_.constants;
    EXPECT_FLOAT_EQ(c.velocityWalkFwdX, 2.4f);
    EXPECT_FLOAT_EQ(c.velocityRunFwdY, -1.0f);
    EXPECT_FLOAT_EQ(c.velocityJumpNeuX, 0.0f);
    EXPECT_FLOAT_EQ(c.velocityJumpY, -8.4f);
    EXPECT_FLOAT_EQ(c.velocityRunJumpFwdX, 4.0f);
    EXPECT_FLOAT_EQ(c.velocityRunJumpY, 0.0f) << "one value sets only x";
    EXPECT_FLOAT_EQ(c.velocityRunJumpBackX, -2.55f) << "from jump.back";
    EXPECT_FLOAT_EQ(c.velocityAirJumpY, -8.4f) << "from jump.neu";
    EXPECT_FLOAT_EQ(c.velocityAirJumpFwdX, 3.0f);
    EXPECT_FLOAT_EQ(c.velocityAirJumpBackX, -2.55f);
    EXPECT_FLOAT_EQ(c.velocityAirGetHitAirRecoverMulX, 0.4f);
    EXPECT_FLOAT_EQ(c.velocityAirGetHitAirRecoverMulY, 0.1f);
    EXPECT_EQ(c.sizeDrawOffsetX, 3);
    EXPECT_EQ(c.sizeDrawOffsetY, -4);
    EXPECT_EQ(c.sizeHeadPosX, -6);
    EXPECT_EQ(c.sizeHeadPosY, -180) << "the second value keeps its default";
    EXPECT_EQ(c.dataIntPersistIndex, 60);
    EXPECT_EQ(c.dataFloatPersistIndex, 0);
    EXPECT_EQ(cd_.volume, -20);
}

// The multiplier is 100 / (100 + up): 100 gives 0.5 and -50 gives 2. At -100 the divisor would be
// zero and at -250 it would be negative, so from there down the result is 1.
TEST_F(CharConstantsTest, TheFallDefenceMultiplier) {
    const struct {
        const char* up;
        float mul;
    } rows[] = {{"0", 1.0f}, {"100", 0.5f}, {"-50", 2.0f}, {"-100", 1.0f}, {"-250", 1.0f}};
    for (const auto& r : rows) {
        CnsText cns;
        CnsText::Set(cns.data, "fall.defence_up", r.up);
        ASSERT_EQ(Load(cns), 1);
        EXPECT_FLOAT_EQ(cd_.constants.dataFallDefenceMul, r.mul) << "fall.defence_up = " << r.up;
    }
}

TEST_F(CharConstantsTest, ADefenceBelowOneIsTakenAsOneWithANote) {
    for (const char* value : {"", "0", "-40"}) {
        SCOPED_TRACE(value);
        // The three passes share one console, so text from an earlier pass would satisfy the
        // search for the name below.
        TextRingClearPrintf(vars_.console, "%s", "");
        CnsText cns;
        CnsText::Set(cns.data, "defence", value);
        ASSERT_EQ(Load(cns), 1);
        EXPECT_EQ(cd_.constants.dataDefence, 1);
        EXPECT_NE(Console().find("Kaede"), std::string::npos) << Console();
    }
}

// A missing group and a missing required key end in different messages, and the comparison covers
// the whole text, including its capitals.
TEST_F(CharConstantsTest, MissingGroupsAndKeys) {
    struct Case {
        const char* what;
        void (*change)(CnsText&);
        const char* message;
    };
    const Case cases[] = {
        {"no Data", [](CnsText& c) { c.hasData = false; }, "Can't access Data"},
        {"no life", [](CnsText& c) { CnsText::Drop(c.data, "life"); }, "Can't load Data constants"},
        {"no fall.defence_up", [](CnsText& c) { CnsText::Drop(c.data, "fall.defence_up"); },
         "Can't load Data constants"},
        {"no airjuggle", [](CnsText& c) { CnsText::Drop(c.data, "airjuggle"); }, "Can't load Data constants"},
        {"no Size", [](CnsText& c) { c.hasSize = false; }, "Can't access Size constants"},
        {"no air.front", [](CnsText& c) { CnsText::Drop(c.size, "air.front"); }, "Can't load Size constants"},
        {"no Velocity", [](CnsText& c) { c.hasVelocity = false; }, "Can't access Velocity constants"},
        {"no Movement", [](CnsText& c) { c.hasMovement = false; }, "Can't access Movement constants"},
        {"no crouch.friction", [](CnsText& c) { CnsText::Drop(c.movement, "crouch.friction"); },
         "Can't load movement constants"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new text for each case keeps the failures apart: exactly one thing is missing at a
        // time.
        CnsText cns;
        k.change(cns);
        ErrorMessage.Clear();
        EXPECT_EQ(Load(cns), 0);
        EXPECT_STREQ(ErrorMessage.c_str(), k.message);
    }
}

TEST_F(CharConstantsTest, VictoryQuotesByIndex) {
    CnsText cns;
    cns.hasQuotes = true;
    cns.quotes = {{"victory5", "\"Again?\""}, {"victory99", "Too slow"}, {"victory100", "never read"}};
    ASSERT_EQ(Load(cns), 1);
    // Counts the quotes found, not the highest index: two quotes sit at 5 and 99 with null entries
    // between them, so quoteCount cannot bound a loop over quotes. Index 100 lies past the last
    // one read.
    EXPECT_EQ(cd_.quoteCount, 2);
    EXPECT_EQ(cd_.quotes[0], nullptr);
    ASSERT_NE(cd_.quotes[5], nullptr);
    EXPECT_STREQ(cd_.quotes[5].get(), "Again?");
    ASSERT_NE(cd_.quotes[99], nullptr);
    EXPECT_STREQ(cd_.quotes[99].get(), "Too slow");
}

TEST_F(CharConstantsTest, TheConstTriggerReadsWordsByRow) {
    ASSERT_EQ(Load(CnsText{}), 1);
    EXPECT_EQ(CharConstInt(cd_.constants, 0), 1000);
    // Row 14 is ground.front, whose 16 tells it apart from the 15 of ground.back.
    EXPECT_EQ(CharConstInt(cd_.constants, 14), 16);
    EXPECT_FLOAT_EQ(CharConstFloat(cd_.constants, 55), 0.44f);
    // Rows outside the table, on either side, read as 0.
    EXPECT_EQ(CharConstInt(cd_.constants, 88), 0);
    EXPECT_EQ(CharConstInt(cd_.constants, -1), 0);
}

}  // namespace
