// The default content: every file of it loads through the engine's own
// loaders with nothing in the log or the debug console that warns, each
// fighter has every sprite and action the engine asks for and the moves its
// commands name, and the content programs write exactly the committed files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "character/char/chardata.h"
#include "character/char/charload.h"
#include "character/char/command.h"
#include "character/sctrl/statedef.h"
#include "game/fight/fight_vars.h"
#include "game/fight/fightscreen.h"
#include "game/fight/match.h"
#include "game/fight/stage.h"
#include "game/main/startup.h"
#include "game/screens/motif.h"
#include "game/screens/select_file.h"
#include "graphics/anim/anim.h"
#include "graphics/scene/bg.h"
#include "graphics/sprite/sprite_set.h"
#include "graphics/text/font.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/core/text_ring.h"
#include "services/sound/sound.h"
#include "tests/support/content_install.h"
#include "tests/support/log_lines.h"
#include "tests/support/temp_dir.h"
#include "tools/authoring/fighter/fighter.h"
#include "tools/authoring/fonts/fonts.h"
#include "tools/authoring/music/music.h"
#include "tools/authoring/stage/stage.h"
#include "tools/authoring/system/system.h"

namespace {

struct Fighter {
    const char* def;
    const char* folder;
    const char* name;
};
const Fighter kFighters[] = {
    {"kestrel.def", "chars/kestrel/", "Kestrel"},
    {"gorran.def", "chars/gorran/", "Gorran"},
};

// The sprites and actions every fighter must have.
std::vector<std::pair<int, int>> RequiredSprites() {
    std::vector<std::pair<int, int>> out;
    for (int g : {5000, 5001, 5002, 5010, 5011, 5012, 5020, 5040, 5041, 5042, 5070, 5071, 5072}) {
        for (int n : {0, 10, 20}) out.push_back({g, n});
    }
    for (int g : {5030, 5031, 5032}) {
        for (int n = 0; n <= 50; n += 10) out.push_back({g, n});
    }
    for (int g : {5060, 5061, 5062}) {
        for (int n : {0, 10}) out.push_back({g, n});
    }
    out.push_back({9000, 0});
    out.push_back({9000, 1});
    return out;
}
const int kRequiredActions[] = {0,    10,   11,   12,   20,   21,   40,   41,   42,   43,   47,   100,
                                105,  120,  121,  122,  130,  131,  132,  140,  141,  142,  150,  151,
                                152,  5000, 5001, 5002, 5005, 5006, 5007, 5010, 5011, 5012, 5015, 5016,
                                5017, 5020, 5021, 5022, 5025, 5026, 5027, 5030, 5040, 5050, 5070, 5080,
                                5090, 5100, 5160, 5170, 5110, 5120, 5200, 5210, 5300};
// The states the engine enters for a fighter on its own.
const int kEngineStates[] = {0,    10,   11,   12,   20,   40,   45,   50,   51,   52,   100,  105,
                             120,  130,  131,  132,  140,  150,  151,  152,  153,  154,  155,  170,
                             175,  180,  190,  5000, 5001, 5010, 5011, 5020, 5030, 5050, 5070, 5080,
                             5081, 5100, 5101, 5110, 5120, 5150, 5200, 5210, 5900};

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartupArgs args;
        args.noJoy = 1;
        args.globalSeed = 7;
        GameInit(args, &menuMode_);
        ASSERT_NE(Game, nullptr);
    }
    void TearDown() override {
        for (CharData* cd : loaded_) CharFree(cd);
        if (stageLoaded_) GameUnloadMatch();
        if (Game) GameDeinit(menuMode_);
        LogReset();
    }

    CharData* Load(const Fighter& f) {
        CharData* cd = CharLoad(f.def, f.folder);
        if (cd) loaded_.push_back(cd);
        return cd;
    }

    static std::vector<std::string> ConsoleLines() {
        std::vector<std::string> lines;
        TextRingForEachShown(Game->console, [&](const char* line) { lines.push_back(line); });
        return lines;
    }

    ContentInstall install_;
    int32_t menuMode_ = 0;
    std::vector<CharData*> loaded_;
    bool stageLoaded_ = false;

    int LoadStage() {
        Fight()->stagePath = "stages/bridge.def";
        stageLoaded_ = true;
        return StageLoad();
    }
};

TEST_F(ContentTest, EveryFileLoadsAndNothingComplains) {
    // The start-up read the configuration, the system fonts, the motif with
    // its backgrounds and the fight screen with the common effects.
    const Motif* motif = MotifGet();
    ASSERT_NE(motif, nullptr);
    for (const BgSet* bg : motif->backgrounds) EXPECT_NE(bg, nullptr);
    EXPECT_NE(motif->sounds, nullptr) << "the motif's sounds load when the mixer is open";
    EXPECT_FLOAT_EQ(motif->scale, 1.0f);

    ASSERT_EQ(SelectAllocCharTable(), 1);
    ASSERT_EQ(SelectOpen(motif->selectFile.c_str()), 1) << ErrorMessage.c_str();
    ASSERT_EQ(SelectLoad(), 1) << ErrorMessage.c_str();
    const SelectVars* select = Select();
    ASSERT_NE(select, nullptr);
    ASSERT_GE(select->cells.size(), 3u);
    EXPECT_EQ(select->cells[2].character, -2) << "a random-select cell";
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(kFighters[k].name);
        EXPECT_GE(select->cells[size_t(k)].character, 0);
        EXPECT_EQ(select->cells[size_t(k)].displayName, kFighters[k].name);
        EXPECT_NE(select->cells[size_t(k)].portraitSprites, nullptr);
    }
    ASSERT_FALSE(select->stages.empty());
    EXPECT_EQ(select->stages[0].path, "stages/bridge.def");

    ASSERT_EQ(LoadStage(), 1) << ErrorMessage.c_str();
    ASSERT_NE(Fight()->stageBg, nullptr);

    for (const Fighter& f : kFighters) {
        SCOPED_TRACE(f.name);
        ASSERT_NE(Load(f), nullptr) << ErrorMessage.c_str();
    }

    const std::string log = ReadFile("zemra.log");
    EXPECT_NE(log.find("Character kestrel.def loaded OK"), std::string::npos) << log;
    EXPECT_NE(log.find("Character gorran.def loaded OK"), std::string::npos);
    EXPECT_EQ(ComplainingLines(log), std::vector<std::string>{}) << log;
    EXPECT_EQ(ConsoleLines(), std::vector<std::string>{});
    EXPECT_EQ(std::string(ErrorMessage.c_str()), "");
}

TEST_F(ContentTest, TheStageHasAParallaxFloorAnAnimatedElementAndItsMusic) {
    ASSERT_EQ(LoadStage(), 1) << ErrorMessage.c_str();
    const BgSet* bg = Fight()->stageBg;
    ASSERT_NE(bg, nullptr);
    int parallax = 0, anim = 0;
    for (int32_t i = 0;; ++i) {
        const BgElem* e = BgGetElem(const_cast<BgSet*>(bg), i);
        if (!e) break;
        if (e->type == 1) ++parallax;
        if (e->type == 3) ++anim;
    }
    EXPECT_EQ(parallax, 1);
    EXPECT_GE(anim, 2);
    EXPECT_EQ(bg->controllers.size(), 2u) << "the sky lanterns' controllers";
    EXPECT_EQ(Fight()->stage.music.kind, 2) << "a module, loaded and playing";
    EXPECT_EQ(std::string(ErrorMessage.c_str()), "");
}

TEST_F(ContentTest, EveryFontLoadsAndPrints) {
    const Motif* motif = MotifGet();
    ASSERT_NE(motif, nullptr);
    for (int n : {1, 2, 3, 4}) {
        SCOPED_TRACE(n);
        ASSERT_NE(motif->fonts[n], nullptr);
        EXPECT_GT(FontTextWidth("Zemra 09", motif->fonts[n]), 20);
    }
    EXPECT_EQ(motif->fonts[4]->kind, 1) << "TrueType";
    EXPECT_EQ(motif->fonts[1]->kind, 0) << "bitmap";
    const FightData* fd = FightDataGet();
    ASSERT_NE(fd, nullptr);
    for (int n : {1, 2, 3}) {
        SCOPED_TRACE(n);
        ASSERT_NE(fd->screen.fonts[n], nullptr);
        EXPECT_GT(FontTextWidth("Round 1", fd->screen.fonts[n]), 10);
    }
    // The menu font is a FNT v1 file whose glyphs keep their widths.
    EXPECT_GT(FontCharWidth(motif->fonts[1], 'M'), FontCharWidth(motif->fonts[1], 'I'));
}

// The options screen lays its pages out in cells of the options font's
// declared width: each row's label and its widest value must fit the column
// with a blank between them (26 cells on the first page, 32 on the team
// page, 20 in each column of the input page).
TEST_F(ContentTest, TheOptionsScreensWidestRowsFitTheirColumns) {
    const Font* font = Game->optionsFont;
    ASSERT_NE(font, nullptr);
    const int32_t cell = font->sizeW + font->spacingX;
    const int32_t blank = FontTextWidth(" ", font);
    struct Row {
        const char* label;
        const char* value;
        int32_t cells;
    } rows[] = {
        {"Difficulty", "Medium 5", 26},
        {"Game Speed", "Slow 9", 26},
        {"Return to Main Menu", "(Esc)", 26},
        {"Team Mode Config", "(F2)", 26},
        {"Single VS Simul Advantage", "300%", 32},
        {"If player KOed", "AI keeps fighting", 32},
        {"Return to Options", "(Esc)", 32},
        {"Return to Options", "(Esc)", 20},
        {"Joystick", "Sidewinder", 20},
        {"Joystick Config", "(F2)", 20},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.label) + " " + r.value);
        EXPECT_LE(FontTextWidth(r.label, font) + blank + FontTextWidth(r.value, font), r.cells * cell);
    }
}

TEST_F(ContentTest, EachFighterHasWhatTheEngineAsksForAndItsMoves) {
    for (const Fighter& f : kFighters) {
        SCOPED_TRACE(f.name);
        CharData* cd = Load(f);
        ASSERT_NE(cd, nullptr) << ErrorMessage.c_str();
        EXPECT_EQ(std::string(cd->name), f.name);
        for (const auto& [group, number] : RequiredSprites()) {
            EXPECT_GE(PoolFind(cd->sprites->sprites, group, number), 0) << group << "," << number;
        }
        for (int action : kRequiredActions) EXPECT_GE(PoolFind(cd->anims->actions, 0, action), 0) << action;
        for (int state : kEngineStates) EXPECT_NE(StateFindDef(cd->states, state), nullptr) << state;
        for (int state : {-1, -2, 200, 230, 400, 600, 1000, 1100, 3000}) {
            EXPECT_NE(StateFindDef(cd->states, state), nullptr) << state;
        }
        for (int n = 2; n <= 6; ++n) EXPECT_GE(PoolFind(cd->sprites->palettes, 1, n), 0) << "palette " << n;
        ASSERT_NE(cd->sounds, nullptr);
        EXPECT_GE(PoolFind(cd->sounds->pool, 11, 0), 0) << "the knock-out sound";
        // Motions, dashes, buttons, held directions and the recovery, each its own label.
        EXPECT_GE(cd->commands.labelCount, 17);
        EXPECT_EQ(cd->quoteCount, 3);
    }
}

// Writing the content again gives the committed bytes: the programs are
// deterministic and content/ is what they make.
TEST(ContentFiles, TheProgramsWriteExactlyTheCommittedFiles) {
    TempDir dir;
    ASSERT_TRUE(SystemWrite("data", ""));
    ASSERT_TRUE(FontsWrite("font", ""));
    ASSERT_TRUE(FighterWrite(KestrelDesign(), "chars/kestrel", ""));
    ASSERT_TRUE(FighterWrite(GorranDesign(), "chars/gorran", ""));
    ASSERT_TRUE(StageWrite("stages", ""));
    ASSERT_TRUE(MusicWrite("sound"));
    namespace fs = std::filesystem;
    size_t compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(ContentDir())) {
        if (!entry.is_regular_file()) continue;
        const std::string relative = fs::relative(entry.path(), ContentDir()).string();
        // What a run writes beside the content (the log) and the options a
        // player saves into the configuration are not made by the programs.
        if (relative.find('/') == std::string::npos || relative == "data/zemra.cfg") continue;
        SCOPED_TRACE(relative);
        ASSERT_TRUE(FileExists(relative)) << "committed but no longer made";
        EXPECT_TRUE(ReadFile(relative) == ReadFile(entry.path().string()))
            << "differs from what the programs make";
        ++compared;
    }
    size_t made = 0;
    for (const auto& entry : fs::recursive_directory_iterator(".")) made += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(made, compared + 1) << "made but not committed (zemra.cfg aside)";
}

}  // namespace
