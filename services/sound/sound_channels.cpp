/*
 * Plays samples under a caller's key by tying a logical channel in SndSys to a mixer channel for
 * as long as it sounds. SndPlay and SndPrepare share PrepareChannel, which picks both channels and
 * sets a middle volume and centred pan; after SndPrepare the caller can change these before
 * SndChannelStart. Nothing here reports the end of a sound: ended ones are collected when the next
 * is prepared. The channel table exists only between SndInit and SndDeinit, which the initialised
 * flag guards.
 */
#include <cstdio>
#include <new>

#include "services/core/error_state.h"
#include "services/sound/sound.h"
#include "services/sound/sound_mixer.h"

SndSystem SndSys;

namespace {

bool ValidChannel(int32_t channel) {
    return SndSys.initialised && channel >= 0 && channel < int32_t(SndSys.channels.size());
}

// To SDL_mixer, channel -1 means all channels together, so a missing channel must not reach it.
bool MixerChannelPlaying(int32_t mixerChannel) {
    return mixerChannel >= 0 && SndMixer.playing(mixerChannel) != 0;
}

// Channels whose sound has ended give their mixer channel back.
void ReapFinished() {
    // A channel that was prepared but not yet started is silent too and is reaped here, so it must
    // be started before another sound is prepared.
    for (SndChannel& c : SndSys.channels) {
        if (c.mixerChannel >= 0 && !MixerChannelPlaying(c.mixerChannel)) {
            c.mixerChannel = -1;
            c.ownerKey = -1;
            c.chunk = nullptr;
        }
    }
}

int32_t PrepareChannel(int32_t key, SndTable* table, int32_t group, int32_t number) {
    if (!SndSys.initialised || !table || !table->pool) return -1;
    // Goes first, so that no logical channel still claims a mixer channel that is silent and about
    // to be lent to another.
    ReapFinished();
    SndSample* sample = PoolFindPtr(table->pool, group, number);
    if (!sample || !sample->chunk) return -1;
    // A key that already has a channel gets it again, which cuts off its earlier sound. Key -1 is
    // never found and takes a free channel.
    int32_t channel = SndFindChannel(key);
    if (channel < 0) channel = SndFindFreeChannel();
    if (channel < 0) return -1;
    SndChannel& c = SndSys.channels[size_t(channel)];
    if (c.mixerChannel < 0) {
        int32_t mixerChannel = SndFindFreeMixerChannel();
        if (mixerChannel < 0) return -1;
        c.mixerChannel = mixerChannel;
    } else {
        SndMixer.haltChannel(c.mixerChannel);
    }
    c.chunk = sample->chunk;
    c.ownerKey = key;
    // Set for every sound, because a mixer channel keeps the volume of its last user.
    SndChannelSetVolume(127, channel);
    SndChannelSetPan(channel, 0);
    return channel;
}

}  // namespace

// Gives 1 only if this call opened the mixer; while it is already open the result is 0 with no
// error code set.
int SndInit(int32_t wavChannels) {
    if (SndSys.initialised) return 0;
    if (SndMixer.openAudio(44100, AUDIO_S16LSB, 2, 1024) != 0) {
        fprintf(stderr, "Couldn't open audio: %s\n", SDL_GetError());
        BuiltinErrorCode = 2;
        return 0;
    }
    if (wavChannels < 0) wavChannels = 0;
    if (wavChannels > kSndMaxMixerChannels) wavChannels = kSndMaxMixerChannels;
    try {
        SndSys.channels.assign(size_t(kSndChannelCount), SndChannel{});
    } catch (const std::bad_alloc&) {
        SndMixer.closeAudio();
        OutOfMemoryFlag = 1;
        BuiltinErrorCode = 2;
        return 0;
    }
    // The number the mixer reports is kept, not the one asked for, since SndFindFreeMixerChannel
    // searches that range.
    SndSys.mixerChannelCount = SndMixer.allocateChannels(wavChannels);
    SndSys.initialised = 1;
    return 1;
}

void SndDeinit() {
    if (!SndSys.initialised) return;
    SndMixer.closeAudio();
    // Swapping with an empty vector releases the memory, which clear() need not do.
    std::vector<SndChannel>().swap(SndSys.channels);
    SndSys.mixerChannelCount = 0;
    SndSys.initialised = 0;
}

int32_t SndPlay(int32_t key, SndTable* table, int32_t group, int32_t number) {
    int32_t channel = PrepareChannel(key, table, group, number);
    if (channel >= 0) SndChannelStart(channel);
    return channel;
}

int32_t SndPrepare(int32_t key, SndTable* table, int32_t group, int32_t number) {
    return PrepareChannel(key, table, group, number);
}

void SndChannelStart(int32_t channel) {
    if (!ValidChannel(channel)) return;
    const SndChannel& c = SndSys.channels[size_t(channel)];
    if (c.mixerChannel >= 0 && c.chunk) SndMixer.playChannel(c.mixerChannel, c.chunk, 0);
}

void SndStop(int32_t key) {
    if (!SndSys.initialised) return;
    if (key == -1) {
        SndStopAll();
        return;
    }
    int32_t channel = SndFindChannel(key);
    if (channel < 0) return;
    SndChannel& c = SndSys.channels[size_t(channel)];
    if (c.mixerChannel >= 0) SndMixer.haltChannel(c.mixerChannel);
    // The mixer channel stays noted here until the next ReapFinished finds it silent.
    c.ownerKey = 0;
}

void SndStopAll() {
    if (!SndSys.initialised) return;
    for (SndChannel& c : SndSys.channels) {
        c.ownerKey = 0;
        if (c.mixerChannel >= 0) SndMixer.haltChannel(c.mixerChannel);
    }
}

int SndIsPlaying(int32_t key) {
    int32_t channel = SndFindChannel(key);
    if (channel < 0) return 0;
    return MixerChannelPlaying(SndSys.channels[size_t(channel)].mixerChannel) ? 1 : 0;
}

// Reaped channels and keyless sounds all carry -1, so looking that key up would hit an arbitrary
// one.
int32_t SndFindChannel(int32_t key) {
    if (!SndSys.initialised || key == -1) return -1;
    for (size_t i = 0; i < SndSys.channels.size(); ++i) {
        if (SndSys.channels[i].ownerKey == key) return int32_t(i);
    }
    return -1;
}

int32_t SndFindFreeChannel() {
    if (!SndSys.initialised) return -1;
    for (size_t i = 0; i < SndSys.channels.size(); ++i) {
        int32_t m = SndSys.channels[i].mixerChannel;
        if (m < 0 || !MixerChannelPlaying(m)) return int32_t(i);
    }
    return -1;
}

int32_t SndFindFreeMixerChannel() {
    if (!SndSys.initialised) return -1;
    for (int32_t i = 0; i < SndSys.mixerChannelCount; ++i) {
        if (!SndMixer.playing(i)) return i;
    }
    return -1;
}

void SndChannelSetVolume(int32_t volume, int32_t channel) {
    if (!ValidChannel(channel)) return;
    if (volume < 0) volume = 0;
    if (volume > 255) volume = 255;
    SndChannel& c = SndSys.channels[size_t(channel)];
    c.volume = volume;
    // 255 is mapped apart because 255 / 2 is 127, one short of the mixer's full 128.
    if (c.mixerChannel >= 0) SndMixer.volume(c.mixerChannel, volume == 255 ? MIX_MAX_VOLUME : volume / 2);
}

void SndChannelSetPan(int32_t channel, int32_t pan) {
    if (!ValidChannel(channel)) return;
    // With a sign of 1, pan 0 gives left 128 and right 127, -127 gives 255 and 0, and 127 reaches
    // 254, which is raised to 255 so that the left side falls fully silent.
    int64_t r = int64_t(pan) * SndStereoSign + 127;
    if (r >= 254) r = 255;
    if (r < 0) r = 0;
    const SndChannel& c = SndSys.channels[size_t(channel)];
    if (c.mixerChannel >= 0) SndMixer.setPanning(c.mixerChannel, uint8_t(255 - r), uint8_t(r));
}
