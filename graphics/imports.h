// Calls from graphics up into the character engine and the game. Filled at
// start-up by the higher subsystems, by tests with fakes; null entries mean
// "not available".
#pragma once

#include <cstdint>

struct ExplodPool;
struct Player;
struct ShadowSettings;
struct SpriteLayer;
struct SpriteSet;
struct ActionSet;
struct Font;

// What the screen elements of the fight screen or the motif are drawn from.
struct ScreenElemSource {
    SpriteSet* sprites;
    ActionSet* actions;
    Font* const* fonts;  // 10 entries, null where no font loaded
};

struct GraphicsImports {
    // Character engine: the live player with a unique id, or null. Explods
    // find their owner and the player they follow by id every tick.
    Player* (*findPlayerById)(int32_t id) = nullptr;
    void (*playerScreenPos)(const Player* player, float* x, float* y) = nullptr;
    int32_t (*playerInHitPause)(const Player* player) = nullptr;

    // Game: the camera origin screen positions are measured from, and the
    // camera position that screen-bound explods follow.
    float (*cameraOriginX)() = nullptr;
    float (*cameraOriginY)() = nullptr;
    void (*cameraPos)(float* x, float* y) = nullptr;
    // Game: the stage's shadow settings and reflection intensity: 1, or 0
    // when there is no stage. The floor itself is Game->groundLine.
    int32_t (*stageShadow)(ShadowSettings* shadow, int32_t* reflectionIntensity) = nullptr;

    // Game: the screen explod pool of the fight data, the motif scale, and
    // what the fight screen's and the motif's elements are drawn from (the
    // motif's after MotifReload has brought back its dropped sprites).
    ExplodPool* (*screenExplodPool)() = nullptr;
    float (*motifScale)() = nullptr;
    void (*motifReload)() = nullptr;
    void (*fightElemSource)(ScreenElemSource* source) = nullptr;
    void (*motifElemSource)(ScreenElemSource* source) = nullptr;

    // Palette registry, rebuilt when the players change: the sprite set (the
    // player's own copy) and owner mask (5 words) of the player in a slot,
    // 1 to the slot count, with 1, or 0 when the slot holds no player; and
    // the sets of the fixed owners, null where missing: the stage background,
    // the fight screen, the common fight effects, the face sets of waiting
    // teammates (0 to 7) and the fight screen's fonts (0 to 9).
    int32_t (*playerPalSet)(int32_t slot, SpriteSet** set, uint32_t* mask) = nullptr;
    SpriteSet* (*stageBgSprites)() = nullptr;
    SpriteSet* (*fightScreenSprites)() = nullptr;
    SpriteSet* (*fightFxSprites)() = nullptr;
    SpriteSet* (*teammateFaceSprites)(int32_t index) = nullptr;
    Font* (*fightScreenFont)(int32_t index) = nullptr;

    // Game: the screens' sprite priority layer, and whether a demo runs (a
    // storyboard then ends on any key or pad press, as on Esc).
    SpriteLayer* (*spriteLayer)() = nullptr;
    int32_t (*demoRunning)() = nullptr;
};

extern GraphicsImports GraphicsImport;
