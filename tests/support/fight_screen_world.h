// A loaded fight screen over a 320 x 240 frame, in a fresh game of the fight
// (FightWorld) with the fight screen's functions in the import records; root
// players made as bare records, whose bars, faces and names it shows. Runs
// in the current directory: the screen's files go to "fight/".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "character/player/player.h"
#include "game/fight/fightscreen.h"
#include "tests/support/blit_scene.h"
#include "tests/support/fight_screen_files.h"
#include "tests/support/fight_world.h"
#include "tests/support/sprite_builder.h"

class FightScreenWorld {
public:
    static constexpr int32_t kWidth = 320;
    static constexpr int32_t kHeight = 240;
    static constexpr uint16_t kFill = 0x0841;

    explicit FightScreenWorld(const KeyedText& text = FightScreenText());
    ~FightScreenWorld();
    FightScreenWorld(const FightScreenWorld&) = delete;
    FightScreenWorld& operator=(const FightScreenWorld&) = delete;

    bool loaded() const { return loaded_; }
    FightData& Data() { return *FightDataGet(); }
    FightScreen& Screen() { return FightDataGet()->screen; }
    FightVars& Fight() { return world_.Fight(); }
    GameVars& Vars() { return world_.Vars(); }
    BlitScene& scene() { return scene_; }

    // A root player in slot 1 to 4 (side 1 for odd slots), alive with full
    // life and its own power; named "P<slot>" with that display name.
    Player* AddPlayer(int32_t slot, int32_t lifeMax = 1000, int32_t powerMax = 3000);
    // The glyphs drawn in the frame rectangle, read left to right along the
    // first row that holds any.
    std::string TextIn(int32_t left, int32_t top, int32_t right, int32_t bottom) const;
    // How many pixels of the row, from left to right inclusive, have the colour.
    int32_t CountInRow(int32_t y, int32_t left, int32_t right, uint16_t colour) const;

    float motifScale = 1.0f;

private:
    FightWorld world_;
    DecodePoolScope decode_;
    BlitScene scene_{kWidth, kHeight, kFill};
    bool loaded_ = false;
    std::vector<std::unique_ptr<Player>> players_;
    std::vector<std::unique_ptr<CharData>> chars_;
};
