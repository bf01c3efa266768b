// The stage: its definition text (camera set-up, start positions, bounds,
// coordinate space, ground line, shadows, music) and its background; the
// per-tick background update and the back layer with its black cut bars; and
// the packing of the version keys that stages and characters share.
#pragma once

#include <cstdint>
#include <string>

#include "services/core/util.h"
#include "services/sound/music.h"

constexpr int kStageTextMax = 48;              // name, display name, author
constexpr int32_t kEngineVersion = 0x1000000;  // 1.0, the program's own
constexpr int32_t kStageRootPlayers = 4;

struct Stage {
    std::string name;
    std::string displayName;
    std::string author;
    CoordSpace coord;
    CoordMap coordMap;  // stage to game; its x scale is the stage scale
    int32_t versionDate;
    int32_t engineVersion;
    int32_t resetBg;
    int32_t cameraStartX;
    int32_t cameraStartY;
    int32_t boundLeft;  // camera bounds, stage units
    int32_t boundRight;
    int32_t boundHigh;
    int32_t boundLow;
    int32_t cutHigh;
    int32_t cutLow;
    int32_t overdrawHigh;
    int32_t overdrawLow;
    float verticalFollow;
    int32_t tension;
    int32_t floorTension;
    int32_t startX[kStageRootPlayers];  // players 1 to 4, stage units
    int32_t startY[kStageRootPlayers];
    int32_t startZ[kStageRootPlayers];
    int32_t facing[kStageRootPlayers];
    int32_t leftBound;
    int32_t rightBound;
    int32_t autoTurn;
    float bgXScale;
    float bgYScale;
    int32_t hires;
    int32_t screenRight;
    int32_t screenLeft;
    int32_t shadowIntensity;
    uint32_t shadowColour;  // in the render target's format
    float shadowYScale;
    int32_t shadowFadeRange[2];
    int32_t reflectionIntensity;
    BgmSlot music;  // its volume offset holds bgvolume
};

// Loads the stage at the fight's stage path, its background and the helper
// slots of the player table. 1, or 0 with the reason in ErrorMessage.
int StageLoad();
int StageLoadBG();
// Once per fight tick: the background's own tick, scale and position, and the
// ground line linked to a background element.
void StageUpdateBG();
// The background's back layer and at most one black bar over rows that the
// vertical fit or the screen shake leaves uncovered.
void StageDrawCutBars();
// The stage scale: game width / stage localcoord width.
float StageScale();

// Version keys packed as major << 24 | tenths << 16 | hundredths << 8; dates
// MM,DD,YYYY pack below 1.0. Null or unreadable text gives 0.
int32_t VersionFromDateKey(const char* text);
int32_t VersionFromEngineKey(const char* text);
int VersionTextIsNumeric(const char* text);
