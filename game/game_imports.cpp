#include "game/game_imports.h"

#include "character/imports.h"
#include "game/fight/camera.h"
#include "game/fight/fight_vars.h"
#include "game/fight/stage.h"
#include "graphics/effect/shadow.h"
#include "graphics/imports.h"
#include "services/core/gamevars.h"

namespace {

float CameraZero[2] = {0.0f, 0.0f};

float* CameraPosX() {
    FightVars* f = Fight();
    return f ? &f->camera.x : &CameraZero[0];
}
float* CameraPosY() {
    FightVars* f = Fight();
    return f ? &f->camera.y : &CameraZero[1];
}
float UnshakenOffsetX() {
    FightVars* f = Fight();
    return f ? float(f->camera.drawOffsetX - f->camera.shakeOffsetX) * StageScale() : 0.0f;
}
float UnshakenOffsetY() {
    FightVars* f = Fight();
    return f ? float(f->camera.drawOffsetY - f->camera.shakeOffsetY) * StageScale() : 0.0f;
}
int32_t GroundLine() {
    return Game ? Game->groundLine : 0;
}
int32_t ZStart(int32_t playerNo) {
    FightVars* f = Fight();
    if (!f || playerNo < 1 || playerNo > kStageRootPlayers) return 0;
    return f->stage.startZ[playerNo - 1];
}
int32_t ScreenLeft() {
    FightVars* f = Fight();
    return f ? f->stage.screenLeft : 0;
}
int32_t ScreenRight() {
    FightVars* f = Fight();
    return f ? f->stage.screenRight : 0;
}

void CameraPos(float* x, float* y) {
    *x = *CameraPosX();
    *y = *CameraPosY();
}
int32_t StageShadow(ShadowSettings* shadow, int32_t* reflection) {
    FightVars* f = Fight();
    if (!f) return 0;
    const Stage& st = f->stage;
    shadow->intensity = st.shadowIntensity;
    shadow->colour = st.shadowColour;
    shadow->yScale = st.shadowYScale;
    shadow->fadeNear = st.shadowFadeRange[0];
    shadow->fadeFar = st.shadowFadeRange[1];
    *reflection = st.reflectionIntensity;
    return 1;
}

}  // namespace

void GameInstallImports() {
    CharacterImports& c = CharacterImport;
    c.gameScaleWidth = GameScaleWidth;
    c.cameraOriginX = CameraOriginX;
    c.cameraOriginY = CameraOriginY;
    c.cameraPosX = CameraPosX;
    c.cameraPosY = CameraPosY;
    c.cameraUnshakenOffsetX = UnshakenOffsetX;
    c.cameraUnshakenOffsetY = UnshakenOffsetY;
    c.stageGroundLine = GroundLine;
    c.stageZStart = ZStart;
    c.stageScreenLeft = ScreenLeft;
    c.stageScreenRight = ScreenRight;
    c.stageScale = StageScale;
    c.cameraUpdate = CameraUpdate;
    c.versionFromDateKey = VersionFromDateKey;
    c.versionFromEngineKey = VersionFromEngineKey;

    GraphicsImports& g = GraphicsImport;
    g.cameraOriginX = CameraOriginX;
    g.cameraOriginY = CameraOriginY;
    g.cameraPos = CameraPos;
    g.stageShadow = StageShadow;
}
