// A started game for tests of the menu-like screens: the keyboard and the
// input engine with the built-in keys, the graphics layer and a 640 x 480
// frame buffer, the timer (unthrottled), the fight's record with its sprite
// layer, the test motif with its fight screen (and so the screen explod
// pool), the select file's records and an empty character table, in a fresh
// working folder. Characters, select cells and stages are added by the test.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "tests/support/input_events.h"
#include "tests/support/keyed_text.h"

struct SpriteSet;

class ScreenTest : public InputEngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the motif to data/ and loads it (the test fails when it does not).
    void LoadMotif(const KeyedText& text);
    // A character of the table on the grid's cell (row * columns + column):
    // its display name, palettes 1 to 12 (palMask), and portrait sprites
    // 9000,0 (10 x 10) and 9000,1 (20 x 20) of the motif's palette indexes
    // given, either left out for an index of 0. Its table index.
    int32_t AddCharacter(int32_t cell, const std::string& name, int portraitIndex, int faceIndex,
                         int32_t palMask = 0xFFF);
    void AddRandomCell(int32_t cell);
    void AddStage(const std::string& path, const std::string& name);
    // Key presses and releases, queued for the event pump.
    static void Taps(std::initializer_list<SDL_Keycode> keys);
    uint16_t Pixel(int32_t x, int32_t y) const;

    SpriteSet* frame_ = nullptr;
};

// Portrait sprites 9000,0 (10 x 10, index portraitIndex) and 9000,1 (20 x
// 20, index faceIndex) with the motif's palette; an index of 0 leaves that
// sprite out. Null when both are 0.
SpriteSet* PortraitSprites(int portraitIndex, int faceIndex);
