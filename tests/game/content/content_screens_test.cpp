// The default content as a player sees it: the round's announcements stand
// inside the screen, centred where they are placed, and come in turn (the
// fight announcement no later than the fighters' control); the infinite
// timer is not read as a number; the training menu hides nothing of the
// fight screen; the continue question stands clear of the fighter; the
// options screen's question stays inside its box; and every key of the
// default configuration can be set again on the key configuration screen.
// Each picture is drawn into a scene of its own, filled with a colour no
// content uses, so that what a drawing touched is known exactly.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "character/char/precache.h"
#include "character/player/player.h"
#include "character/player/player_draw.h"
#include "game/fight/fight_vars.h"
#include "game/fight/fightscreen.h"
#include "game/fight/match.h"
#include "game/fight/stage.h"
#include "game/main/startup.h"
#include "game/menus/menu_page.h"
#include "game/menus/options_menu.h"
#include "game/screens/motif.h"
#include "game/screens/screen_frame.h"
#include "game/screens/select_file.h"
#include "game/screens/training_menu.h"
#include "game/screens/vs_screen.h"
#include "graphics/anim/anim_inst.h"
#include "graphics/effect/explod.h"
#include "graphics/effect/motif_elem.h"
#include "graphics/render/render_target.h"
#include "graphics/sprite/sprite_set.h"
#include "services/core/error.h"
#include "services/core/gamevars.h"
#include "services/core/text_format.h"
#include "services/input/input_devices.h"
#include "services/input/keymap.h"
#include "tests/support/blit_scene.h"
#include "tests/support/content_install.h"
#include "tests/support/input_events.h"
#include "tests/support/log_lines.h"

namespace {

constexpr uint16_t kUntouched = 0xF81F;  // a magenta nothing in the content is drawn in

struct Box {
    int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;

    bool Empty() const { return right < left; }
    void Add(int32_t x, int32_t y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    void Add(const Box& b) {
        if (b.Empty()) return;
        Add(b.left, b.top);
        Add(b.right, b.bottom);
    }
    bool Meets(const Box& b) const {
        return !Empty() && !b.Empty() && left <= b.right && b.left <= right && top <= b.bottom &&
               b.top <= bottom;
    }
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.left << ", " << b.top << ") - (" << b.right << ", " << b.bottom << ")";
}

// What a scene's drawing touched, moved by (dx, dy).
Box Covered(const BlitScene& scene, int32_t dx = 0, int32_t dy = 0) {
    const SceneBox c = scene.Covered();
    Box b;
    if (!c.Empty()) {
        b.Add(c.left + dx, c.top + dy);
        b.Add(c.right + dx, c.bottom + dy);
    }
    return b;
}

int32_t ScreenW() {
    return Game->settings.width;
}
int32_t ScreenH() {
    return Game->settings.height;
}

// What a fight-screen element covers when shown at (x, y), in screen
// pixels, with its text replaced when one is given. It is drawn into a scene
// three screens wide and high with the screen in the middle, so that what
// would fall outside the screen is seen too.
Box ElementCover(const MotifElem& element, const std::string& text, int32_t x, int32_t y) {
    const int32_t w = ScreenW(), h = ScreenH();
    MotifElem shown = element;
    if (!text.empty()) shown.text = text;
    ExplodPoolClear(Fight()->screenExplods);
    BlitScene scene(3 * w, 3 * h, kUntouched);
    MotifElemShowFight(-1, &shown, x + w, y + h);
    ExplodPoolClear(Fight()->screenExplods);
    return Covered(scene, -w, -h);
}

std::string Formatted(const MotifElem& e, std::initializer_list<TextFormatArg> args) {
    return TextFormat(e.text, args, kMotifElemTextMax);
}

// The two default fighters' display names.
const char* const kNames[] = {"Kestrel", "Gorran"};

class ContentScreensTest : public ::testing::Test {
protected:
    void SetUp() override { Start(StartupArgs{}); }
    void TearDown() override {
        if (matchSetUp_) GameUnloadMatch();
        if (Game) GameDeinit(menuMode_);
        LogReset();
    }

    void Start(StartupArgs args) {
        args.noSound = args.noJoy = 1;
        args.globalSeed = 4711;
        GameInit(args, &menuMode_);
        ASSERT_NE(Game, nullptr);
        ASSERT_FLOAT_EQ(MotifScale(), 1.0f) << "the scenes below place elements in screen pixels";
    }

    // A quick match of the two fighters, set up as the match begins, with
    // the players in their places.
    void SetUpMatch() {
        GameDeinit(menuMode_);
        LogReset();
        StartupArgs args;
        args.playerNames[0] = "kestrel";
        args.playerNames[1] = "gorran";
        args.ai[0] = args.ai[1] = 1;
        Start(args);
        ASSERT_EQ(SelectAllocCharTable(), 1);
        GameQuickVsSetup(&args);
        FightVars* f = Fight();
        f->stagePath = "stages/bridge.def";
        f->fightScreenDisplay = 1;
        matchSetUp_ = true;
        ASSERT_EQ(StageLoad(), 1) << ErrorMessage.c_str();
        ASSERT_EQ(FightLoadTeammateFaces(), 1);
        PrecacheWait();
        GameSetupMatch();
        ASSERT_NE(Player1(), nullptr);
    }
    static Player* Player1() { return Game->players.size() > 1 ? Game->players[1] : nullptr; }

    ContentInstall install_;
    int32_t menuMode_ = 0;
    bool matchSetUp_ = false;
};

TEST_F(ContentScreensTest, EveryAnnouncementOfTheRoundStandsInsideTheScreen) {
    RoundConfig& r = Fight()->roundConfig;
    struct Shown {
        std::string what;
        const MotifElem* element;
        std::string text;
    };
    std::vector<Shown> shown;
    for (int32_t n : {1, 9}) {
        shown.push_back({"round " + std::to_string(n), &r.roundDefault,
                         Formatted(r.roundDefault, {TextFormatIntArg(n)})});
        if (r.rounds[n - 1].kind != kMotifElemNone) shown.push_back({"round element", &r.rounds[n - 1], ""});
    }
    shown.push_back({"fight", &r.fight, ""});
    shown.push_back({"KO", &r.ko, ""});
    shown.push_back({"DKO", &r.dko, ""});
    shown.push_back({"TO", &r.to, ""});
    for (int32_t k = 0; k < 2; ++k) {
        const char* first = kNames[k];
        const char* partner = kNames[1 - k];
        shown.push_back({"win", &r.win, Formatted(r.win, {TextFormatStringArg(first)})});
        shown.push_back(
            {"win2", &r.win2, Formatted(r.win2, {TextFormatStringArg(first), TextFormatStringArg(partner)})});
    }
    shown.push_back({"draw", &r.draw, Formatted(r.draw, {TextFormatStringArg(kNames[1])})});

    const int32_t w = ScreenW(), h = ScreenH();
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.what + " \"" + s.text + "\"");
        ASSERT_NE(s.element->kind, kMotifElemNone);
        const Box b = ElementCover(*s.element, s.text, r.posX, r.posY);
        ASSERT_FALSE(b.Empty()) << "nothing drawn";
        EXPECT_GE(b.left, 0) << b;
        EXPECT_GE(b.top, 0) << b;
        EXPECT_LT(b.right, w) << b;
        EXPECT_LT(b.bottom, h) << b;
    }
    // Both names of a simul team: the template has a place for each.
    const std::string both =
        Formatted(r.win2, {TextFormatStringArg(kNames[0]), TextFormatStringArg(kNames[1])});
    EXPECT_NE(both.find(kNames[0]), std::string::npos) << both;
    EXPECT_NE(both.find(kNames[1]), std::string::npos) << both;

    // The big words stand in the middle of where they are placed.
    for (const auto& [what, element] : std::map<std::string, const MotifElem*>{
             {"fight", &r.fight}, {"KO", &r.ko}, {"DKO", &r.dko}, {"TO", &r.to}}) {
        SCOPED_TRACE(what);
        ASSERT_EQ(element->kind, kMotifElemSprite);
        const Box b = ElementCover(*element, "", r.posX, r.posY);
        const int32_t x = r.posX + element->offsetX, y = r.posY + element->offsetY;
        EXPECT_LE(std::abs(b.left + b.right - 2 * x), 4) << b << " about " << x;
        EXPECT_LE(std::abs(b.top + b.bottom - 2 * y), 4) << b << " about " << y;
    }
}

// Ticks of the intro and of the fight are counted alike: the fight state
// begins as the intro counter reaches intro.time. Each word has gone before
// the next comes, and "Fight!" comes no later than the fighters' control.
TEST_F(ContentScreensTest, TheRoundsWordsComeInTurnAndTheFightAnnouncementNoLaterThanControl) {
    const RoundConfig& r = Fight()->roundConfig;
    const int64_t fightShown = int64_t(r.fightTime) + 1;  // state tick of the fight state
    EXPECT_LE(fightShown, r.ctrlTime);
    EXPECT_LE(r.fightSndTime, r.ctrlTime);
    EXPECT_LE(int64_t(r.roundTime) + 2 + r.roundDefault.displayTime, int64_t(r.introTime) + fightShown);
    // The win text comes at the earliest over.waittime + win.time + 1 ticks
    // after the round is over.
    for (const MotifElem* e : {&r.ko, &r.dko, &r.to}) {
        EXPECT_LE(int64_t(r.koTime) + 1 + e->displayTime, int64_t(r.overWaitTime) + r.winTime + 1);
    }
}

// The timer shows the letter o while time does not run: its font draws it
// as a figure lying on its side, half as wide again as it is high, wider
// and lower than any digit.
TEST_F(ContentScreensTest, TheInfiniteTimerIsNotReadAsANumber) {
    const FightTimer& timer = FightDataGet()->screen.timer;
    ASSERT_EQ(timer.counter.kind, kMotifElemText);
    const Box infinity = ElementCover(timer.counter, "o", timer.posX, timer.posY);
    ASSERT_FALSE(infinity.Empty());
    const int32_t iw = infinity.right - infinity.left + 1, ih = infinity.bottom - infinity.top + 1;
    EXPECT_GE(iw * 2, ih * 3) << infinity;
    for (char digit = '0'; digit <= '9'; ++digit) {
        SCOPED_TRACE(digit);
        const Box d = ElementCover(timer.counter, std::string(1, digit), timer.posX, timer.posY);
        ASSERT_FALSE(d.Empty());
        const int32_t dw = d.right - d.left + 1, dh = d.bottom - d.top + 1;
        EXPECT_GE(iw * 2, dw * 3) << "as wide as one and a half digits";
        EXPECT_LT(ih, dh);
    }
}

TEST_F(ContentScreensTest, TheTrainingMenuHidesNothingOfTheFightScreen) {
    SetUpMatch();
    Fight()->gameType = kGameTraining;
    Box menu;
    {
        BlitScene scene(ScreenW(), ScreenH(), kUntouched);
        MenuTrainingDraw();
        menu = Covered(scene);
    }
    ASSERT_FALSE(menu.Empty());
    // The timer as training shows it, and as a match shows it.
    for (int32_t timer : {-1, 99 * 60}) {
        SCOPED_TRACE(timer);
        Fight()->round.timer = timer;
        BlitScene scene(ScreenW(), ScreenH(), kUntouched);
        for (int32_t layer = 0; layer <= 2; ++layer) FightDraw(layer);
        const std::vector<uint16_t> p = scene.Pixels();
        Box under;
        for (int32_t y = menu.top; y <= menu.bottom; ++y) {
            for (int32_t x = menu.left; x <= menu.right; ++x) {
                if (p[size_t(y) * size_t(ScreenW()) + size_t(x)] != kUntouched) under.Add(x, y);
            }
        }
        EXPECT_TRUE(under.Empty()) << "the fight screen drawn at " << under << " under the menu at " << menu;
        EXPECT_FALSE(scene.Covered().Empty());
    }
}

TEST_F(ContentScreensTest, TheContinueQuestionStandsClearOfTheFighter) {
    SetUpMatch();
    const MotifContinueScreen& c = MotifGet()->continueScreen;
    ASSERT_NE(c.continueText.kind, kMotifElemNone);
    Game->unthrottled = 1;
    for (int32_t side : {1, 2}) {
        SCOPED_TRACE(kNames[side - 1]);
        Fight()->arcadeSide = side;
        // The window closes at once: No, and the screen fades out.
        QuitRequested = 1;
        EXPECT_EQ(ContinueScreenRun(), 0);
        QuitRequested = 0;
        Player* p = Game->players[size_t(side)];
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->stateNo, 5500);
        ASSERT_NE(p->anim, nullptr);
        // Every picture of the pose it stands in there.
        Box fighter;
        for (int32_t tick = 0; tick < 240; ++tick) {
            BlitScene scene(ScreenW(), ScreenH(), kUntouched);
            ScreenClearSpriteLayer();
            PlayerDraw(p, 1.0f);
            ScreenDrawSpriteLayer();
            fighter.Add(Covered(scene));
            AnimInstUpdate(p->anim);
        }
        ASSERT_FALSE(fighter.Empty());
        for (const MotifElem* e : {&c.continueText, &c.yes, &c.no, &c.yesActive, &c.noActive}) {
            Box text;
            {
                BlitScene scene(ScreenW(), ScreenH(), kUntouched);
                ExplodPoolClear(Fight()->screenExplods);
                MotifElemShowFight(0, e, c.pos.x, c.pos.y);
                ExplodPoolClear(Fight()->screenExplods);
                text = Covered(scene);
            }
            ASSERT_FALSE(text.Empty()) << e->text;
            EXPECT_FALSE(text.Meets(fighter))
                << "\"" << e->text << "\" at " << text << ", the fighter at " << fighter;
        }
    }
}

// Keys given to the options screen one per tick (each released on the next),
// and pictures of the screen taken at chosen ticks.
struct MenuScript {
    std::map<int32_t, SDL_Keycode> keys;
    std::map<int32_t, std::vector<uint16_t>*> shots;
    int32_t tick = 0;
    SDL_Keycode held = 0;
};
MenuScript* Script = nullptr;

void FeedScript() {
    MenuScript& s = *Script;
    // The frame buffer holds the previous tick's frame.
    if (auto shot = s.shots.find(s.tick); shot != s.shots.end()) {
        const Sprite* fb = GfxTargetSprite();
        const auto* px = reinterpret_cast<const uint16_t*>(GfxTargetPixels(fb));
        shot->second->assign(px, px + size_t(fb->width) * size_t(fb->height));
    }
    if (s.held) PushKey(s.held, false);
    s.held = 0;
    if (auto key = s.keys.find(s.tick); key != s.keys.end()) {
        s.held = key->second;
        PushKey(s.held, true);
    }
    // A script that does not end the screen must not hang the test.
    if (s.tick > 2000) QuitRequested = 1;
    ++s.tick;
}

// Opening the question "Reset default values?" and choosing either answer
// changes nothing outside the question's box.
TEST_F(ContentScreensTest, TheOptionsQuestionStaysInsideItsBox) {
    const MenuLayout l = MenuLayoutGet();
    ASSERT_NE(l.font, nullptr);
    ASSERT_NE(l.font, Game->smallFont) << "the options font loads";
    const int32_t w = MenuScreenWidth(), pageHeight = 13 * l.p + l.h;
    const int32_t top = l.h + 40 + pageHeight / 2;
    // The box and the lines framing it, one pixel outside.
    const Box box{w / 4 - 1, top - 1, 3 * w / 4 + 1, top + 3 * l.h + 1};

    // The highlight pulses with a period of 32 ticks: the pictures compared
    // are taken 32 ticks apart. Up twice reaches "Default Values".
    std::vector<uint16_t> before, asked, yes;
    MenuScript script;
    script.keys = {{2, SDLK_UP},     {4, SDLK_UP},       {41, SDLK_RETURN}, {73, SDLK_RIGHT},
                   {105, SDLK_LEFT}, {107, SDLK_ESCAPE}, {109, SDLK_ESCAPE}};
    script.shots = {{40, &before}, {72, &asked}, {104, &yes}};
    Script = &script;
    MenuTickHook = FeedScript;
    Game->unthrottled = 1;
    MenuOptionsRun();
    MenuTickHook = nullptr;
    Script = nullptr;

    ASSERT_EQ(before.size(), size_t(w) * size_t(Target.height));
    for (const auto& [what, shot] :
         std::map<std::string, const std::vector<uint16_t>*>{{"No", &asked}, {"Yes", &yes}}) {
        SCOPED_TRACE(what);
        ASSERT_EQ(shot->size(), before.size());
        Box changed, outside;
        for (int32_t y = 0; y < Target.height; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                const size_t i = size_t(y) * size_t(w) + size_t(x);
                if ((*shot)[i] == before[i]) continue;
                changed.Add(x, y);
                if (x < box.left || x > box.right || y < box.top || y > box.bottom) outside.Add(x, y);
            }
        }
        EXPECT_FALSE(changed.Empty()) << "the question was not shown";
        EXPECT_TRUE(outside.Empty()) << "drawn at " << outside << " outside the box " << box;
    }
}

// The key configuration screen takes Space for "not used", Esc for cancel
// and F1 to F4 for its own rows, so a control bound to one of them could not
// be given that key again; and a key both players have drives player 2 only.
TEST_F(ContentScreensTest, EveryKeyOfTheConfigurationCanBeSetAgainOnTheKeyConfigurationScreen) {
    std::map<int32_t, int32_t> owner;
    for (int32_t player = 0; player < 2; ++player) {
        for (int32_t slot : kKeyMapControlSlots) {
            SCOPED_TRACE("player " + std::to_string(player + 1) + " slot " + std::to_string(slot));
            const int32_t key = Game->settings.keyMap[player][slot];
            EXPECT_NE(key, 32) << "Space";
            EXPECT_NE(key, 27) << "Esc";
            EXPECT_TRUE(key < 282 || key > 285) << "F1 to F4";
            const auto [at, fresh] = owner.emplace(key, player);
            EXPECT_TRUE(fresh) << "key " << key << " also bound for player " << at->second + 1;
        }
    }
    EXPECT_EQ(Game->settings.keyMap[1][11], 'u') << "player 2's Start, as the README says";
}

}  // namespace
