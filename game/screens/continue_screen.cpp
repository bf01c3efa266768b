// The continue screen: the losing arcade player and a partner stand in state
// 5500 over the dimmed fight scene while "Continue?" waits for Yes or No.
#include <cstring>

#include "character/player/player.h"
#include "character/player/player_draw.h"
#include "character/player/player_query.h"
#include "character/player/player_tick.h"
#include "game/fight/camera.h"
#include "game/fight/fight_vars.h"
#include "game/fight/round.h"
#include "game/fight/stage.h"
#include "game/screens/motif.h"
#include "game/screens/screen_frame.h"
#include "game/screens/vs_screen.h"
#include "graphics/anim/anim_inst.h"
#include "graphics/anim/game_anim.h"
#include "graphics/effect/motif_elem.h"
#include "graphics/effect/pal_list.h"
#include "graphics/effect/shadow.h"
#include "graphics/render/render_target.h"
#include "graphics/scene/bg.h"
#include "graphics/sprite/palette.h"
#include "graphics/text/font.h"
#include "services/config/timer.h"
#include "services/core/gamevars.h"
#include "services/core/util.h"
#include "services/input/input.h"
#include "services/input/input_devices.h"

namespace {

// Asks the losing arcade player whether to continue, over a scene in which only that player and a
// partner are still ticked. ContinueScreenRun resets the round, poses the two and then loops: read
// the answer, tick the fighters, set the fade, draw. After the answer the loop goes on for a short
// fade-out. At the end the variables carried over between rounds are cleared for both teams, and
// Yes asks the match to go back to character selection.
constexpr int32_t kContinueState = 5500;
constexpr float kPartnerDistance = 40.0f;  // for a screen 320 wide
constexpr int32_t kFadeTicks = 8;
constexpr int32_t kFadeStep = 32;
constexpr int32_t kFull = 255;
constexpr int32_t kHalf = 128;

void Pose(Player* p, float x) {
    p->posX = x;
    PlayerChangeState(kContinueState, p);
}

// Here side is a player slot, 1 or 2, and the partner is two slots further on. A lone player
// stands at the camera's centre; with an active partner the two move apart by the same distance
// and face each other.
void SetUpPlayers(int32_t side) {
    Player* p = PlayerAtSlot(side);
    Player* partner = PlayerAtSlot(side + 2);
    const float x = Fight()->camera.x;
    if (p) Pose(p, x);
    if (p && partner && partner->active) {
        // Multiplying by facing puts the partner in front of the player. On a 320-wide screen with
        // the camera at 0 and facing 1, the player stands at -40 and the partner at 40.
        const float d = GameScaleWidth(kPartnerDistance) * float(p->facing);
        Pose(partner, x + d);
        partner->facing = -p->facing;
        p->posX = x - d;
    }
}

void TickPlayers(int32_t side, int32_t tick) {
    PalFxResetAll();
    // The opposing side is left out, so it stays as RoundReset put it.
    for (int32_t slot : {side, side + 2}) {
        Player* p = PlayerAtSlot(slot);
        if (!p || !p->active) continue;
        PlayerTick(p);
        if (p->anim) AnimInstUpdate(p->anim);
    }
    GameAnimUpdateAll(Fight()->gameAnims);
    // The fight scene shows at half brightness behind the question.
    if (tick < 1 || !Game->palList) return;
    // Runs after the fighters and animations have been ticked. The very first tick isn't dimmed,
    // but its fade level is 0.
    for (int32_t i = 0; i < Game->palList->count; ++i) {
        PalListEntry& e = Game->palList->entries[size_t(i)];
        if (e.palette && e.mask[0] != 0) PalScaleMul(e.palette, kHalf, kHalf, kHalf);
    }
}

// A built-in text with its black shadow one pixel lower right.
void ShadowedText(const char* text, Font* font, float x, float y, int32_t alignment, int32_t level) {
    FontPrint(text, font, x + 1.0f, y + 1.0f, 1.0f, 1.0f, alignment, 0, 0, 0, 0);
    FontPrint(text, font, x, y, 1.0f, 1.0f, alignment, 0, level, level, level);
}

// The continuing player and its partner as they stand, when shown.
Player* Shown(int32_t slot) {
    Player* p = PlayerAtSlot(slot);
    return p && p->active && p->visible ? p : nullptr;
}

// Draws from back to front, so the order of the calls decides what covers what. Shadows get a loop
// of their own before the fighters; in a shared loop the second fighter's shadow would fall over
// the first.
void DrawScene(int32_t side) {
    FightVars& f = *Fight();
    const Stage& st = f.stage;
    // The camera position is negated to give the drawing offset; doing it in 64 bits keeps the
    // smallest 32-bit value from overflowing.
    const int32_t ox = Int64ToIntSat(-int64_t(RoundToInt(f.camera.x))),
                  oy = Int64ToIntSat(-int64_t(RoundToInt(f.camera.y)));
    StageDrawCutBars();
    const ShadowSettings shadow{st.shadowIntensity, st.shadowColour, st.shadowYScale, st.shadowFadeRange[0],
                                st.shadowFadeRange[1]};
    for (int32_t slot : {side, side + 2}) {
        Player* p = Shown(slot);
        if (p && !p->specialFlags[kFlagNoShadow]) PlayerDrawShadow(p, shadow, st.reflectionIntensity);
    }
    GameAnimDrawAllZoom(f.gameAnims, ox, oy, kGameAnimUnder, 1.0f);
    for (int32_t slot : {side, side + 2}) {
        if (Player* p = Shown(slot)) PlayerDraw(p, 1.0f);
    }
    ScreenDrawSpriteLayer();
    if (f.stageBg) BgDrawLayer(f.stageBg, 1);
    GameAnimDrawAllZoom(f.gameAnims, ox, oy, kGameAnimOver, 1.0f);
}

// Draws the question and both answers, with the chosen one bright or in its active form. Built-in
// text stands in where the motif defines no element.
void DrawChoice(const MotifContinueScreen& c, bool yes) {
    const float s = MotifScale();
    const float x = float(c.pos.x) * s, y = float(c.pos.y) * s;
    Font* font = Game->smallFont;
    if (font && c.continueText.kind == kMotifElemNone)
        ShadowedText("Continue?", font, x, y, kFontAlignCentre, kFull);
    // The motif's yes element decides for both words, so a motif that defines only no still gets
    // the built-in pair.
    if (font && c.yes.kind == kMotifElemNone) {
        ShadowedText("Yes", font, x - 10.0f * s, y + 20.0f * s, kFontAlignRight, yes ? kFull : kHalf);
        ShadowedText("No", font, x + 10.0f * s, y + 20.0f * s, kFontAlignLeft, yes ? kHalf : kFull);
    }
    MotifElemShowFight(0, &c.continueText, c.pos.x, c.pos.y);
    MotifElemShowFight(0, yes ? &c.yesActive : &c.yes, c.pos.x, c.pos.y);
    MotifElemShowFight(0, yes ? &c.no : &c.noActive, c.pos.x, c.pos.y);
}

}  // namespace

// Blocks until the question is answered; returns 1 for Yes and 0 for No, or 0 at once if the
// motif, fight or game data is missing.
int32_t ContinueScreenRun() {
    const Motif* m = MotifGet();
    FightVars* f = Fight();
    if (!m || !f || !Game) return 0;
    const int32_t side = f->arcadeSide == 2 ? 2 : 1;
    // The input reports players from 0, while side counts from 1.
    const int32_t player = side - 1;
    if (Game->frameBuffer) GfxSetRenderTarget(Game->frameBuffer);
    TimerSetTickRate(60);
    TimerResetTicks();
    // Drops key and button presses left over from the fight, which could otherwise answer the
    // question on the first tick.
    KbdQueueClear();
    PadQueueClear();
    InputCaptureClear();
    InputResyncKeyStates();
    // The reset comes before SetUpPlayers, so the continue poses and positions are applied on top
    // of it.
    RoundReset();
    if (f->stageBg) BgTick(f->stageBg);
    SetUpPlayers(side);

    bool yes = true;
    int32_t confirmedAt = -1;
    for (int32_t tick = 0;; ++tick) {
        const ScreenInput in = ScreenReadInput();
        ScreenClearSpriteLayer();
        // The first confirmation is final; later input is ignored while the screen fades out.
        if (confirmedAt < 0) {
            // Leaving the screen counts as a confirmed No.
            if (in.leave) {
                yes = false;
                confirmedAt = tick;
            } else if (in.bits && in.player == player) {
                // Right is tested last, so it wins if both directions are down. A direction
                // pressed together with confirm still counts, as confirm is tested after them.
                if (in.bits & kButtonLeft) yes = true;
                if (in.bits & kButtonRight) yes = false;
                if (in.bits & kButtonsConfirm) confirmedAt = tick;
            }
        }
        ScreenMusicStep();
        // A pause stops the fighters, but input, fade and drawing go on, so the question can still
        // be answered.
        if (!Game->paused) TickPlayers(side, tick);
        const int32_t n = confirmedAt < 0 ? -1 : tick - confirmedAt;
        PalFxScreenReset();
        // The fade-in goes 0, 32, 64 up to 224 and then stays at 256. After the answer it runs
        // from 256 down to 32 over eight ticks, n from 0 to 7.
        ScreenSetFade(n >= 0 ? (kFadeTicks - n) * kFadeStep : (tick < kFadeTicks ? tick * kFadeStep : 256));
        if (!Game->skipDraw) {
            PalFxScreenStampStep();
            DrawScene(side);
            DrawChoice(m->continueScreen, yes);
        }
        ScreenScreenshotKey(in.key);
        ScreenEndFrame();
        // Tested after the frame is shown, so the darkest step at n 7 is still seen.
        if (n >= kFadeTicks - 1) break;
    }
    TimerResetTicks();
    // Done for both teams whichever answer was given. Only vars and fvars go back to zero; the
    // rest of each store is kept.
    for (Team& team : f->teams) {
        for (auto& lineup : team.stores) {
            for (MemberStore& store : lineup) {
                std::memset(store.vars, 0, sizeof store.vars);
                std::memset(store.fvars, 0, sizeof store.fvars);
            }
        }
    }
    PalFxScreenReset();
    if (yes) f->match.backToSelect = 1;
    return yes ? 1 : 0;
}
