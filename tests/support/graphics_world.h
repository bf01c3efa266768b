// Fakes behind the graphics import record, for tests of what graphics asks
// of the game and the character engine: players by unique id, the camera,
// the stage's shadows and the screen elements' pool and sources. Installs
// them (and a fresh GameVars) for its lifetime, then puts back what was there.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "character/player/player.h"
#include "graphics/effect/shadow.h"
#include "graphics/imports.h"

struct GameVars;

class GraphicsWorld {
public:
    struct FakePlayer {
        Player record;
        float screenX = 0.0f;
        float screenY = 0.0f;
        int32_t hitPause = 0;
    };

    GraphicsWorld();
    ~GraphicsWorld();
    GraphicsWorld(const GraphicsWorld&) = delete;
    GraphicsWorld& operator=(const GraphicsWorld&) = delete;

    // A player that findPlayerById finds until it is removed.
    FakePlayer* AddPlayer(int32_t id, float screenX = 0.0f, float screenY = 0.0f);
    void RemovePlayer(int32_t id);
    FakePlayer* FindPlayer(int32_t id);

    GameVars* game = nullptr;
    float originX = 0.0f;
    float originY = 0.0f;
    float cameraX = 0.0f;
    float cameraY = 0.0f;
    bool hasStage = true;
    ShadowSettings shadow{};
    int32_t reflection = 0;
    struct ExplodPool* screenPool = nullptr;
    float motifScale = 1.0f;
    ScreenElemSource fight{};
    ScreenElemSource motif{};
    int32_t motifReloads = 0;

private:
    std::vector<std::unique_ptr<FakePlayer>> players_;
    GraphicsImports saved_;
    GameVars* savedGame_ = nullptr;
};
