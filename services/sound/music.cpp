/*
 * Turns a music name into a piece in a BgmSlot, whose kind then decides how it is played, paused,
 * set in volume and freed. BgmChange runs the usual path: it keeps a looping piece that already
 * plays, else sets the volumes and calls BgmLoad, which empties the slot first, then BgmPlay.
 * Streams already sound once BgmLoad returns, so BgmPlay only marks them as playing. SndMusic is
 * shared by the slots: it owns the one stream and holds the layer switches and mixer volumes that
 * the slot functions test.
 */
#include "services/sound/music.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/path.h"
#include "services/core/error_state.h"
#include "services/core/gamevars.h"
#include "services/core/text_ring.h"
#include "services/core/util.h"
#include "services/sound/sound.h"
#include "services/sound/sound_mixer.h"
#include "services/text/parser.h"

SndMusicLayers SndMusic;

namespace {

// True also means that Game is not null, so code behind this test reads Game->settings without a
// check of its own.
bool SoundOn() {
    return Game && Game->settings.sound;
}
// noMusic blocks changing and loading only; playing, pausing and resuming ask SoundOn.
bool MusicAllowed() {
    return SoundOn() && !Game->noMusic;
}

// Stored names and the name compared in BgmChange are cut alike; otherwise an overlong name would
// never match its own stored copy and the piece would restart.
std::string Truncated(const char* name) {
    std::string s(name);
    if (s.size() > kBgmNameMax) s.resize(kBgmNameMax);
    return s;
}

// Music names come from content, written on Windows: resolve them the same way
// as every other content file before the mixer opens them.
Mix_Music* LoadMusicFile(const char* name) {
    std::string found;
    if (!PathResolveContent(name, &found)) return nullptr;
    return SndMixer.loadMusic(found.c_str());
}

// With no stream held this leaves the music channel alone, so MIDI or a module playing there is
// not halted.
void FreeStream() {
    if (!SndMusic.stream) return;
    SndMixer.haltMusic();
    SndMixer.freeMusic(SndMusic.stream);
    SndMusic.stream = nullptr;
}

// Scales 0..255 to mixer units, so 255 gives 128 and 127 gives 63. A master volume of -1 has not
// been set yet and is skipped.
void ApplyMidiVolume() {
    if (SndMusic.midi && SndSys.musicVolume >= 0)
        SndMixer.volumeMusic(SndSys.musicVolume * MIX_MAX_VOLUME / 255);
}

int32_t* PauseFlag(BgmSlot* slot, bool byGame) {
    return byGame ? &slot->pausedByGame : &slot->pausedByFocus;
}

// Pauses or resumes what the slot plays on the music channel; a stream is
// silenced while paused and gets its volume back when it resumes.
void PauseMixerMusic(const BgmSlot* slot, bool pause) {
    switch (slot->kind) {
        case kBgmMidi:
            if (!SndSys.initialised) return;
            break;
        case kBgmModule:
            if (!SndMusic.moduleOn) return;
            break;
        case kBgmStream:
            if (!SndMusic.streamOn) return;
            // The silence goes straight to the mixer, so streamVolume keeps its value and
            // BgmFadeStep can count down from it. Resuming works the volume out again from the
            // settings, because the fade may have lowered the stored one.
            if (pause) {
                SndMixer.volumeMusic(0);
            } else {
                SndStreamSetVolume(Int64ToIntSat(int64_t(slot->volumeOffset) + Game->settings.mp3Volume));
            }
            SndMusic.streamPaused = pause ? 1 : 0;
            break;
        default:
            return;
    }
    if (pause) {
        SndMixer.pauseMusic();
    } else {
        SndMixer.resumeMusic();
    }
}

// Only the first reason to pause is recorded. If the game pauses and then the focus is lost,
// pausedByFocus stays 0, BgmResumeFocus does nothing, and the music waits for BgmResumeGame.
void Pause(BgmSlot* slot, bool byGame) {
    if (!SoundOn() || slot->pausedByGame || slot->pausedByFocus) return;
    PauseMixerMusic(slot, true);
    *PauseFlag(slot, byGame) = 1;
}

void Resume(BgmSlot* slot, bool byGame) {
    if (!SoundOn() || !*PauseFlag(slot, byGame) || *PauseFlag(slot, !byGame)) return;
    PauseMixerMusic(slot, false);
    *PauseFlag(slot, byGame) = 0;
}

}  // namespace

// For a key "bgm" the loop flag is read from "bgm.loop". The result tells only whether a name was
// found.
int BgmReadParam(TextParser* parser, BgmParam* parameter, const char* key) {
    parameter->name.clear();
    parameter->loop = 1;
    TPGetString(parser, key, &parameter->name);  // at most 511 characters
    TPGetInt(parser, std::string(key) + ".loop", &parameter->loop);
    return parameter->name.empty() ? 0 : 1;
}

int BgmChange(BgmSlot* slot, const char* name, int32_t loop) {
    if (!slot || !MusicAllowed()) return 1;
    if (!name || !*name) {
        BgmStop(slot);
        return 1;
    }
    // Both the running piece and the request must loop for the piece to carry on; otherwise the
    // same name starts again from the beginning.
    if (slot->playing && slot->loop && loop && StrEqualI(slot->name, Truncated(name))) return 1;
    SndSetVolumes(Game->settings.options.midiVolume, -1);
    // BgmStop keeps volumeOffset and BgmLoad adds it to the volume, so the last piece's offset
    // must be cleared before loading.
    slot->volumeOffset = 0;
    if (!BgmLoad(name, slot, loop)) {
        ErrorMessage.Printf("Error loading BGM: %s", name);
        return 0;
    }
    BgmPlay(slot);
    return 1;
}

int BgmChangeGlobal(const char* name, int32_t loop) {
    return Game ? BgmChange(&Game->bgm, name, loop) : 1;
}

void BgmStopGlobal() {
    if (Game) BgmStop(&Game->bgm);
}

// Once music is allowed, the old piece is gone whatever follows. Only an unsupported kind of name
// gives 0; a file that does not load, or a kind switched off in the settings, gives 1 and leaves
// the slot's kind at none.
int BgmLoad(const char* name, BgmSlot* slot, int32_t loop) {
    if (!slot || !MusicAllowed()) return 1;
    BgmStop(slot);
    slot->kind = kBgmNone;
    slot->loop = loop;
    if (!name || !*name) return 1;
    const Settings& cfg = Game->settings;
    switch (FileKindFromExt(name)) {
        case kFileMp3:
        case kFileOgg:
            if (cfg.playMp3) {
                // Set before the start, so that the stream does not begin at the level the
                // previous music left in the mixer.
                SndStreamSetVolume(Int64ToIntSat(int64_t(slot->volumeOffset) + cfg.mp3Volume));
                if (SndStreamPlay(name, loop)) {
                    slot->kind = kBgmStream;
                    slot->name = Truncated(name);
                }
            }
            return 1;
        case kFileMid:
            if (cfg.playMidi) {
                if (Mix_Music* music = LoadMusicFile(name)) {
                    slot->midi = music;
                    slot->kind = kBgmMidi;
                    slot->name = Truncated(name);
                }
            }
            return 1;
        case kFileMod:
            if (cfg.playMod) {
                if (SndSys.initialised) {
                    // Must come before the two calls below, since SndModLoad and SndModSetVolume
                    // do nothing while moduleOn is 0. The volume of 64 holds until the configured
                    // one replaces it.
                    SndMusic.moduleOn = 1;
                    SndMusic.moduleVolume = 64;
                    SndMixer.volumeMusic(64);
                    if (SndModule* module = SndModLoad(name)) {
                        slot->module = module;
                        slot->kind = kBgmModule;
                        SndModSetVolume(Int64ToIntSat(int64_t(slot->volumeOffset) + cfg.modVolume));
                        slot->name = Truncated(name);
                    }
                } else if (Game->console) {
                    TextRingAppend(Game->console, "Warning: could not allocate mod voices\n");
                }
            }
            return 1;
        case kFileCdTrack:
            if (cfg.playCda) {
                // atoi takes the leading digits, so "3.da" is track 3; a name without any gives
                // track 0.
                int track = atoi(name);
                if (track >= 0) {
                    slot->cdTrack = track;
                    slot->kind = kBgmCdTrack;
                }
            }
            return 1;
        default:
            ErrorMessage.Printf("Music file not supported: %s", name);
            return 0;
    }
}

// MIDI and modules are started with -1, an endless loop, whatever slot->loop says; a stream got
// its loop setting in SndStreamPlay.
void BgmPlay(BgmSlot* slot) {
    if (!slot || !SoundOn()) return;
    if (slot->kind == kBgmMidi && SndSys.initialised && slot->midi) {
        SndMixer.playMusic(slot->midi, -1);
        // Recorded first, because ApplyMidiVolume does nothing while no MIDI piece is noted.
        SndMusic.midi = slot->midi;
        ApplyMidiVolume();
    } else if (slot->kind == kBgmModule && SndMusic.moduleOn && slot->module) {
        SndMusic.midi = nullptr;
        SndMixer.playMusic(slot->module->music, -1);
        SndMixer.volumeMusic(SndMusic.moduleVolume);
    }
    // A CD track is never marked as playing, so BgmChange does not take it for a running piece and
    // records it anew.
    if (slot->kind != kBgmCdTrack) slot->playing = 1;
}

// What the slot holds is freed even while sound is off: sound can be switched
// off during a run, and the handles would be lost (and MIDI go on playing).
void BgmStop(BgmSlot* slot) {
    if (!slot) return;
    switch (slot->kind) {
        case kBgmMidi:
            if (slot->midi) {
                if (SndMusic.midi == slot->midi) SndMusic.midi = nullptr;
                SndMixer.freeMusic(slot->midi);
            }
            break;
        case kBgmModule:
            if (slot->module) {
                SndMixer.haltMusic();
                SndMixer.freeMusic(slot->module->music);
                delete slot->module;
                SndMusic.moduleOn = 0;
            }
            break;
        case kBgmStream:
            // The slot has no handle for a stream; this frees the shared one in SndMusic.
            SndStreamStop();
            break;
        default:
            break;
    }
    // The reset drops the freed handles, so a second stop frees nothing. The offset survives
    // because BgmLoad calls this and then still needs it.
    int32_t volumeOffset = slot->volumeOffset;
    *slot = BgmSlot();
    slot->volumeOffset = volumeOffset;
}

void BgmPauseGame(BgmSlot* slot) {
    if (slot) Pause(slot, true);
}
void BgmPauseFocus(BgmSlot* slot) {
    if (slot) Pause(slot, false);
}
void BgmResumeGame(BgmSlot* slot) {
    if (slot) Resume(slot, true);
}
void BgmResumeFocus(BgmSlot* slot) {
    if (slot) Resume(slot, false);
}

// Modules and streams answer in mixer units, while BgmSetVolume takes 0..255 for them: setting 255
// reads back as 128. MIDI gives the setting as stored.
int32_t BgmGetVolume(const BgmSlot* slot) {
    if (!slot) return 0;
    switch (slot->kind) {
        case kBgmMidi:
            return Game ? Game->settings.midiVolume : 0;
        case kBgmModule:
            return SndMusic.moduleOn ? SndMusic.moduleVolume : 0;
        case kBgmStream:
            return SndMusic.streamOn ? SndMusic.streamVolume : 0;
        default:
            return 0;
    }
}

void BgmSetVolume(int32_t volume, BgmSlot* slot) {
    if (!slot) return;
    switch (slot->kind) {
        case kBgmMidi:
            // Only the setting changes here; no call goes to the mixer.
            if (Game) Game->settings.midiVolume = volume;
            break;
        case kBgmModule:
            SndModSetVolume(volume);
            break;
        case kBgmStream:
            SndStreamSetVolume(volume);
            break;
        default:
            break;
    }
}

// A paused stream sinks towards silence; playing music keeps its volume. The
// step works on the stored volume, already in mixer units, so it goes to the
// mixer as it is, and ends at 0 rather than below.
void BgmFadeStep(BgmSlot* slot) {
    if (!slot || slot->kind != kBgmStream || !SoundOn() || !SndMusic.streamOn) return;
    if (!slot->pausedByGame && !slot->pausedByFocus) return;
    int32_t v = SndMusic.streamVolume;
    if (v <= 0) return;
    // From 128 the steps run 112, 97 and so on. At 4, 40 / 11 - 4 gives -1, which becomes 0, and
    // the test above then ends the fade.
    SndMusic.streamVolume = std::max(v * 10 / 11 - 4, 0);
    SndMixer.volumeMusic(SndMusic.streamVolume);
}

// The caller owns the holder and the music in it; BgmStop frees the music first and then deletes
// the holder.
SndModule* SndModLoad(const char* name) {
    if (!SndMusic.moduleOn || !name) return nullptr;
    Mix_Music* music = LoadMusicFile(name);
    if (!music) return nullptr;
    auto* module = new (std::nothrow) SndModule();
    if (!module) {
        SndMixer.freeMusic(music);
        return nullptr;
    }
    module->music = music;
    return module;
}

void SndModSetVolume(int32_t volume) {
    if (!SndMusic.moduleOn) return;
    if (volume < 0) volume = 0;
    if (volume > 255) volume = 255;
    SndMusic.moduleVolume = volume * MIX_MAX_VOLUME / 255;
    SndMixer.volumeMusic(SndMusic.moduleVolume);
}

// A piece that fails to start gives 0 (and is let go), so that its slot stays
// empty and a later change to the same name tries again.
int SndStreamPlay(const char* name, int32_t loop) {
    if (!SndMusic.streamOn || !name) return 0;
    // There is room for one stream only, so the old one goes before its handle is overwritten.
    FreeStream();
    SndMusic.streamPaused = 0;
    SndMusic.stream = LoadMusicFile(name);
    if (!SndMusic.stream) return 0;
    SndMusic.midi = nullptr;
    // -1 repeats without end, 0 plays once.
    if (SndMixer.playMusic(SndMusic.stream, loop ? -1 : 0) != 0) {
        fprintf(stderr, "%s\n", SDL_GetError());
        SndMixer.freeMusic(SndMusic.stream);
        SndMusic.stream = nullptr;
        return 0;
    }
    return 1;
}

void SndStreamStop() {
    FreeStream();
    SndMusic.streamPaused = 0;
}

// A volume of -1 still rounds to 0 and silences the stream, but -2 or less comes out negative and
// changes nothing. The result is stored even while the layer is off.
void SndStreamSetVolume(int32_t volume) {
    if (volume > 255) volume = 255;
    auto mixerVolume = int32_t(int64_t(volume) * MIX_MAX_VOLUME / 255);
    if (mixerVolume < 0) return;
    SndMusic.streamVolume = mixerVolume;
    if (SndMusic.streamOn) SndMixer.volumeMusic(mixerVolume);
}

void SndStreamEnable(int32_t on) {
    if (on) {
        SndMusic.streamOn = 1;
        SndMusic.streamPaused = 0;
        return;
    }
    SndStreamStop();
    SndMusic.streamOn = 0;
}

void SndFatalShutdown() {
    // With the handle gone, a later SndStreamStop finds nothing to free and makes no mixer call.
    SndMusic.stream = nullptr;
    SndMusic.streamOn = 0;
    SndDeinit();
}
