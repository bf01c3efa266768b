/*
 * Answers the questions graphics asks of the game from plain fields that a test sets. The
 * installed lambdas capture nothing and reach the object through Current, so a test keeps one
 * world alive at a time.
 */
#include "tests/support/graphics_world.h"

#include <algorithm>

#include "services/core/gamevars.h"

namespace {

GraphicsWorld* Current = nullptr;

// The player must have been added and not yet removed, since the callers use the result without a
// null check.
const GraphicsWorld::FakePlayer* Fake(const Player* p) {
    return Current->FindPlayer(p->id);
}

}  // namespace

GraphicsWorld::GraphicsWorld() {
    saved_ = GraphicsImport;
    savedGame_ = Game;
    game = new GameVars();
    Game = game;
    Current = this;
    GraphicsImports& g = GraphicsImport;
    g.findPlayerById = [](int32_t id) -> Player* {
        FakePlayer* p = Current->FindPlayer(id);
        // Points into the FakePlayer itself, so it is valid until RemovePlayer or the end of the
        // world.
        return p ? &p->record : nullptr;
    };
    g.playerScreenPos = [](const Player* p, float* x, float* y) {
        *x = Fake(p)->screenX;
        *y = Fake(p)->screenY;
    };
    g.playerInHitPause = [](const Player* p) -> int32_t { return Fake(p)->hitPause > 0; };
    g.cameraOriginX = [] { return Current->originX; };
    g.cameraOriginY = [] { return Current->originY; };
    g.cameraPos = [](float* x, float* y) {
        *x = Current->cameraX;
        *y = Current->cameraY;
    };
    g.stageShadow = [](ShadowSettings* s, int32_t* r) -> int32_t {
        // Without a stage both outputs are left untouched and the answer is 0.
        if (!Current->hasStage) return 0;
        *s = Current->shadow;
        *r = Current->reflection;
        return 1;
    };
    g.screenExplodPool = [] { return Current->screenPool; };
    g.motifScale = [] { return Current->motifScale; };
    g.motifReload = [] { Current->motifReloads++; };
    g.fightElemSource = [](ScreenElemSource* s) { *s = Current->fight; };
    g.motifElemSource = [](ScreenElemSource* s) { *s = Current->motif; };
}

GraphicsWorld::~GraphicsWorld() {
    GraphicsImport = saved_;
    Game = savedGame_;
    delete game;
    Current = nullptr;
}

GraphicsWorld::FakePlayer* GraphicsWorld::AddPlayer(int32_t id, float screenX, float screenY) {
    auto p = std::make_unique<FakePlayer>();
    p->record.id = id;
    p->screenX = screenX;
    p->screenY = screenY;
    // Each player has its own heap block, so pointers handed out earlier survive when the vector
    // grows.
    players_.push_back(std::move(p));
    return players_.back().get();
}

void GraphicsWorld::RemovePlayer(int32_t id) {
    // Frees every player with this id; pointers to them are dead afterwards.
    std::erase_if(players_, [id](const std::unique_ptr<FakePlayer>& p) { return p->record.id == id; });
}

GraphicsWorld::FakePlayer* GraphicsWorld::FindPlayer(int32_t id) {
    for (auto& p : players_) {
        // If an id was added twice, the one added first is found.
        if (p->record.id == id) return p.get();
    }
    return nullptr;
}
