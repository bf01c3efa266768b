// The sound calls of the game: menu and effect sounds, player sounds panned by
// screen position, player channel keys and the master volumes.
#include "services/core/gamevars.h"
#include "services/core/util.h"
#include "services/sound/music.h"
#include "services/sound/sound.h"
#include "services/sound/sound_mixer.h"

namespace {

// Game is tested first because the later conditions read through it.
bool MayPlay(const SndTable* table, int32_t group) {
    return Game && Game->settings.sound && table && !Game->paused && group != -1;
}

// Takes 64 bits so that callers can multiply before narrowing without overflow.
int32_t Clamp(int64_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo : v > hi ? hi : int32_t(v);
}

// The options scale a master volume (50 = 100 %); -1 means unchanged.
int32_t ScaledMaster(int32_t volume, int32_t option) {
    // Without this exit, -1 at option 25 would give -25 / 50 = 0, which SndSetVolumes would take
    // as silence.
    if (volume == -1) return -1;
    // Volume 200 at option 25 gives 100; at option 100 it gives 400, cut to 255.
    return Clamp(int64_t(volume) * option / 50, -1, 255);
}

}  // namespace

void SndPlayIfEnabled(SndTable* table, int32_t group, int32_t number) {
    if (MayPlay(table, group)) SndPlay(-1, table, group, number);
}

void SndPlayPlayerSound(SndTable* table, int32_t group, int32_t number, int32_t x, int32_t volume) {
    if (!MayPlay(table, group)) return;
    int32_t channel = SndPrepare(-1, table, group, number);
    if (channel < 0) return;
    const Settings& cfg = Game->settings;
    // Volume and pan are set between prepare and start, so they are in place before the sound is
    // started.
    SndChannelSetVolume(Int64ToIntSat(int64_t(volume) + cfg.wavVolume), channel);
    SndChannelSetPan(channel, cfg.stereoEffects ? SndPanFromX(x) : 0);
    SndChannelStart(channel);
}

// Here x counts from the screen centre, negative to the left. With gameWidth 640 and panningWidth
// 148, x = 200 scales to 100, loses the dead zone's 40 and gives pan 60.
int32_t SndPanFromX(int32_t x) {
    int64_t width = Game ? Game->settings.gameWidth : kDefaultGameWidth;
    int64_t panningWidth = Game ? Game->settings.panningWidth : kDefaultPanningWidth;
    int64_t b = width > 0 ? int64_t(x) * 320 / width : 0;
    // A dead zone around the centre keeps sounds there unpanned.
    if (b < -40) {
        b += 40;
    } else if (b > 40) {
        b -= 40;
    } else {
        b = 0;
    }
    // A panningWidth of 20 or less gives pan 0, which also keeps the divisor positive.
    int64_t pan = panningWidth > 20 ? b * 128 / (panningWidth - 20) : 0;
    return Clamp(pan, -127, 127);
}

int32_t SndPlayerChannel(int32_t channel, int32_t playerSlot) {
    if (channel == -1) return -1;
    int64_t slots = Game ? Game->slotCount : 0;
    // Keys stay distinct while playerSlot is below slotCount: with 4 slots, channel 2 slot 3 gives
    // 1011 and channel 3 slot 0 gives 1012.
    return Int64ToIntSat(int64_t(channel) * slots + playerSlot + 1000);
}

void SndSetVolumes(int32_t music, int32_t effects) {
    if (!Game || !Game->settings.sound) return;
    const GameOptions& options = Game->settings.options;
    int32_t effectsMaster = ScaledMaster(effects, options.wavVolume);
    int32_t musicMaster = ScaledMaster(music, options.midiVolume);
    // The level is stored even before the mixer is initialised; only the mixer call waits for
    // that.
    if (effectsMaster >= 0) {
        SndSys.effectsVolume = effectsMaster;
        if (SndSys.initialised) SndMixer.masterVolume(effectsMaster * MIX_MAX_VOLUME / 255);
    }
    if (musicMaster >= 0) {
        SndSys.musicVolume = musicMaster;
        if (SndSys.initialised && SndMusic.midi) SndMixer.volumeMusic(musicMaster * MIX_MAX_VOLUME / 255);
    }
}
