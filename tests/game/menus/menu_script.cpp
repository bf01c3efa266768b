/*
 * Plays a queue of key and pad presses into the menu screens, one step per tick. A test fills the
 * queue through Keys, PadTap and Idle and then runs the screen; SetUp has installed Feed as the
 * tick hook, which lets go of the last press before making the next. When the queue is empty, 2000
 * more ticks may pass before a quit is requested.
 */
#include "tests/game/menus/menu_script.h"

#include "game/fight/fight_vars.h"
#include "game/menus/menu_page.h"
#include "game/menus/title_menu.h"
#include "game/screens/motif.h"
#include "services/core/gamevars.h"
#include "services/input/input_devices.h"
#include "tests/support/input_events.h"
#include "tests/support/temp_dir.h"

int32_t MenuScreenTest::ticks_ = 0;
int32_t MenuScreenTest::spare_ = 0;
std::deque<MenuStep> MenuScreenTest::steps_;
std::function<void(int32_t)> MenuScreenTest::onTick_;

namespace {

MenuStep held;

void Feed() {
    if (MenuScreenTest::onTick_) MenuScreenTest::onTick_(MenuScreenTest::ticks_);
    ++MenuScreenTest::ticks_;
    if (held.key) PushKey(held.key, false);
    if (held.padButton >= 0) SetPadButton(held.joystick, held.padButton, false);
    // Emptied so that a release is sent only once, even when no step follows.
    held = MenuStep{};
    auto& steps = MenuScreenTest::steps_;
    if (steps.empty()) {
        // A script that does not end its screen must not hang the test.
        if (--MenuScreenTest::spare_ < 0) QuitRequested = 1;
        return;
    }
    held = steps.front();
    steps.pop_front();
    if (held.key) PushKey(held.key, true);
    if (held.padButton >= 0) SetPadButton(held.joystick, held.padButton, true);
}

}  // namespace

void MenuScreenTest::SetUp() {
    ScreenTest::SetUp();
    ticks_ = 0;
    spare_ = 2000;
    steps_.clear();
    onTick_ = nullptr;
    held = MenuStep{};
    MenuTickHook = Feed;
    MenuInfoRequest = -1;
}

void MenuScreenTest::TearDown() {
    // All three point at a font held by the motif, so they are dropped before the base class tears
    // down.
    game_->smallFont = game_->debugFont = game_->optionsFont = nullptr;
    MenuTickHook = nullptr;
    onTick_ = nullptr;
    MenuInfoRequest = -1;
    ScreenTest::TearDown();
}

void MenuScreenTest::Keys(std::initializer_list<SDL_Keycode> keys) {
    for (SDL_Keycode k : keys) {
        steps_.push_back(MenuStep{k, -1, nullptr});
        steps_.push_back(MenuStep{});
    }
}

void MenuScreenTest::Idle(int32_t ticks) {
    for (int32_t i = 0; i < ticks; ++i) steps_.push_back(MenuStep{});
}

void MenuScreenTest::PadTap(SDL_Joystick* joystick, int32_t button) {
    steps_.push_back(MenuStep{0, button, joystick});
    steps_.push_back(MenuStep{});
}

std::string MenuScreenTest::LogText() {
    return ReadFile("zemra.log");
}

void MenuScreenTest::UseMotifFont() {
    const Motif* m = MotifGet();
    ASSERT_NE(m, nullptr);
    Font* font = nullptr;
    // Keeps the first entry that is not null, skipping empty ones before it.
    for (Font* f : m->fonts) font = font ? font : f;
    ASSERT_NE(font, nullptr);
    game_->smallFont = game_->debugFont = game_->optionsFont = font;
}
