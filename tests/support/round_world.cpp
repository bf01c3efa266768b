/*
 * Sets up and tears down a complete fight for tests. Construction fills the stage, team and round
 * records, puts two players into the script world and makes a frame buffer the render target; the
 * destructor undoes this. The script world is the first member, so it is built before Init runs
 * and destroyed after the destructor body, and the global Game is valid throughout. Key presses go
 * through the fight's event ring, not straight into a player's input buffer.
 */
#include "tests/support/round_world.h"

#include "character/player/player.h"
#include "game/game_imports.h"
#include "graphics/render/frame_buffer.h"
#include "graphics/render/render_target.h"
#include "graphics/sprite/palette.h"
#include "graphics/sprite/sprite_set.h"
#include "services/input/input.h"

namespace {

// Built on the first call and then kept, so later worlds reuse the same file list.
const ScriptChar& TestFighter() {
    static const ScriptChar fighter;
    return fighter;
}

}  // namespace

RoundWorld::RoundWorld(bool testFighters) {
    if (testFighters) {
        Init(&TestFighter());
    } else {
        Init(nullptr);
    }
}

RoundWorld::RoundWorld(const ScriptChar& fighters) {
    Init(&fighters);
}

void RoundWorld::Init(const ScriptChar* fighters) {
    // These are the tables the script world has just installed. They are kept before the game's
    // own imports replace them, and go back in the destructor before the script world is torn
    // down.
    scriptImports_ = CharacterImport;
    savedGraphics_ = GraphicsImport;
    FightVarsCreate();
    GameInstallImports();
    GraphicsImport.motifReload = nullptr;
    FightVars& f = Fight();
    Stage& st = f.stage;
    CoordSpaceMake(&st.coord, 320, 240);
    CoordMapMake(&st.coordMap, st.coord, Game->settings.gameCoord);
    st.boundLeft = -150;
    st.boundRight = 150;
    st.boundHigh = -25;
    st.tension = 50;
    st.verticalFollow = 0.2f;
    st.cutLow = 38;
    const int32_t startX[4] = {-70, 70, -95, 95};
    const int32_t facing[4] = {1, -1, 1, -1};
    for (int i = 0; i < 4; ++i) {
        st.startX[i] = startX[i];
        st.facing[i] = facing[i];
    }
    for (int t = 0; t < 2; ++t) {
        Team& team = f.teams[t];
        team.lineupCount = 1;
        team.teamSize = 1;
        team.roundsToWin = f.roundConfig.matchWins;
        team.maxDrawGames = f.roundConfig.matchMaxDrawGames;
        team.lifeRatio = 1.0f;
        Lineup& l = team.lineups[0];
        l.memberCount = 1;
        l.members[0] = LineupMember{t + 1, t, 0, t, 0};
        f.currentLineups[t] = l;
    }
    f.round.roundNo = 1;
    f.round.matchNo = 1;
    f.screenMode = kScreenFight;
    // Characters 0 and 1 are the script world's built-in ones. A given character is loaded once
    // and its index used twice, so both players share one CharData.
    int32_t chars[2] = {0, 1};
    if (fighters) chars[0] = chars[1] = script_.Load(*fighters);
    for (int32_t s = 1; s <= 2; ++s) {
        Player* p = script_.Add(s, chars[s - 1], s == 1 ? -140.0f : 140.0f);
        if (!p) continue;
        // Each player gets codes of its own: button 1 is 121 for player 1 and 141 for player 2.
        // Map slot 0 is not filled.
        for (int32_t b = 1; b < kKeyMapSlots; ++b) keys_[s - 1][b] = KeyOf(s, b);
        p->keyMap = &keys_[s - 1];
        // Players the match set-up makes read the same keys.
        Game->settings.internalMap[s - 1] = keys_[s - 1];
    }
    PalFxScreenCreate();
    frame_ = GfxCreateScreenBuffer(640, 480);
    Game->frameBuffer = frame_;
    GfxSetRenderTarget(frame_);
}

// The render target and Game->frameBuffer let go of the frame before it is freed.
RoundWorld::~RoundWorld() {
    GfxSetRenderTarget(nullptr);
    Game->frameBuffer = nullptr;
    SprSetFree(frame_);
    PalFxScreenFree();
    FightVarsFree();
    CharacterImport = scriptImports_;
    GraphicsImport = savedGraphics_;
}

void RoundWorld::KnockOut(Player* p) {
    p->life = 0;
    p->alive = 0;
    p->ctrl = 0;
    p->moveType = kMoveTypeHit;
    p->stateNo = 5030;
}

void RoundWorld::LieDown(Player* p) {
    p->stateNo = 5150;
    p->stateTime = 1;
    p->stateType = kStateTypeLying;
}

// The state is tested after each update, so a state that already holds still costs one call and
// returns 1, not 0.
int32_t RoundWorld::UpdateUntilState(int32_t state, int32_t limit) {
    for (int32_t n = 1; n <= limit; ++n) {
        RoundStateUpdate();
        if (Round().state == state) return n;
    }
    return -1;
}

void RoundWorld::Press(int32_t slot, int32_t button) {
    EventRingPush(&Fight().events, KeyOf(slot, button));
}

void RoundWorld::Release(int32_t slot, int32_t button) {
    EventRingPush(&Fight().events, KeyOf(slot, button) | kMergedReleaseBit);
}

int32_t RoundWorld::ScreenMul() {
    return ScreenPalFx ? ScreenPalFx->current.mulR : -1;
}
