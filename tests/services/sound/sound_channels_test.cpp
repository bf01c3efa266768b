/*
 * Drives the sound channel layer while a spy records the calls that reach the mixer. A sound
 * travels from a table entry, through a logical channel in SndSys, to a mixer channel, and the
 * checks compare what SndSys holds with what the spy saw. The owner key ties the calls together:
 * SndPlay and SndPrepare claim a channel under it, and SndStop and SndIsPlaying find the channel
 * again by it. SndSys, BuiltinErrorCode and SndStereoSign outlive a test, so a test has to close
 * the sound system and put the sign back to 1.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "services/core/error_state.h"
#include "services/sound/sound.h"
#include "services/sound/sound_mixer.h"
#include "tests/support/mixer_spy.h"
#include "tests/support/wav_file.h"

namespace {

// Sounds 1 and 2 last 3000 ms so that they are still playing when a test looks at them. Sound 3
// lasts 20 ms so that a test can wait for its end.
class SoundChannels : public ::testing::Test {
protected:
    void SetUp() override {
        // SndInit returns 0 when the system is already open, so this also fails if an earlier test
        // forgot SndDeinit.
        ASSERT_EQ(SndInit(8), 1);
        table = SndTableCreate(4);
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(SndTableAdd(table, 1, 0, MixerChunkOf(WavOfMs(3000))), 1);  // long
        ASSERT_EQ(SndTableAdd(table, 2, 0, MixerChunkOf(WavOfMs(3000))), 1);  // long
        ASSERT_EQ(SndTableAdd(table, 3, 0, MixerChunkOf(WavOfMs(20))), 1);    // short
    }
    void TearDown() override {
        // Freeing a table also clears its chunks from the channels, so it has to happen while
        // SndDeinit has not yet emptied them.
        SndTableFree(table);
        SndDeinit();
    }
    const SndChannel& Ch(int32_t i) const { return SndSys.channels[size_t(i)]; }

    SndTable* table = nullptr;
};

TEST(SoundInit, OpensTheMixerOnceWithTheFixedFormat) {
    MixerSpy spy;
    BuiltinErrorCode = 7;
    ASSERT_EQ(SndInit(8), 1);
    EXPECT_EQ(BuiltinErrorCode, 7);  // success leaves an earlier code alone
    auto open = spy.Of("open");
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0].channel, 44100);
    EXPECT_EQ(open[0].a, AUDIO_S16LSB);
    EXPECT_EQ(open[0].b, 2 * 100000 + 1024);
    EXPECT_EQ(SndSys.mixerChannelCount, 8);
    // Asking for 8 mixer channels still gives 256 logical ones; the 8 limits how many sounds can
    // be bound to the mixer at once.
    ASSERT_EQ(SndSys.channels.size(), 256u);
    for (const SndChannel& c : SndSys.channels) {
        EXPECT_EQ(c.mixerChannel, -1);
        // A fresh or stopped channel has owner key 0. A keyless play and a reap both leave -1
        // instead.
        EXPECT_EQ(c.ownerKey, 0);
    }
    EXPECT_EQ(SndInit(4), 0);  // already open: nothing changes
    EXPECT_EQ(spy.Of("open").size(), 1u);
    EXPECT_EQ(SndSys.mixerChannelCount, 8);
    SndDeinit();
    EXPECT_EQ(SndSys.initialised, 0);
    EXPECT_TRUE(SndSys.channels.empty());
    ASSERT_EQ(SndInit(2), 1);  // and it opens again after a close
    EXPECT_EQ(SndSys.mixerChannelCount, 2);
    SndDeinit();
}

TEST(SoundInit, MixerChannelCountIsKeptWithinTheLogicalChannels) {
    MixerSpy spy;
    // The requested count is clamped to 0..256: 100000 becomes 256, and -3 becomes 0, which still
    // counts as a successful open.
    ASSERT_EQ(SndInit(100000), 1);
    EXPECT_EQ(SndSys.mixerChannelCount, 256);
    SndDeinit();
    ASSERT_EQ(SndInit(-3), 1);
    EXPECT_EQ(SndSys.mixerChannelCount, 0);
    auto allocate = spy.Of("allocate");
    ASSERT_EQ(allocate.size(), 2u);
    EXPECT_EQ(allocate[0].channel, 256);
    EXPECT_EQ(allocate[1].channel, 0);
    SndDeinit();
}

TEST(SoundInit, WithoutADeviceEveryCallIsHarmless) {
    // The driver is chosen when the audio subsystem starts: stop it so that the
    // missing driver is what the mixer meets, whatever ran before in this process.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    BuiltinErrorCode = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(SndInit(8), 0);
    std::string err = testing::internal::GetCapturedStderr();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the driver's own wording may follow.
    EXPECT_EQ(err.rfind("Couldn't open audio: ", 0), 0u) << err;
    EXPECT_EQ(BuiltinErrorCode, 2);

    SndTable table;  // no sounds at all; the calls must not look
    EXPECT_EQ(SndPlay(5, &table, 1, 0), -1);
    EXPECT_EQ(SndPrepare(-1, &table, 1, 0), -1);
    EXPECT_EQ(SndFindFreeChannel(), -1);
    EXPECT_EQ(SndFindFreeMixerChannel(), -1);
    EXPECT_EQ(SndFindChannel(0), -1);
    EXPECT_EQ(SndIsPlaying(0), 0);
    SndStop(5);
    SndStop(-1);
    SndChannelStart(0);
    SndChannelSetVolume(100, 0);
    SndChannelSetPan(0, 10);
    SndDeinit();
    // The environment outlasts this test, so later ones need a driver that opens; it takes effect
    // when the audio subsystem next starts.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST_F(SoundChannels, NinthSoundIsRefusedWhileEightPlay) {
    for (int i = 0; i < 8; ++i) {
        // Sounds 1 and 2 alternate, and both outlast the loop, so each play needs a mixer channel
        // of its own and takes the lowest free pair: play i lands on logical and mixer channel i.
        int32_t ch = SndPlay(-1, table, 1 + i % 2, 0);
        ASSERT_EQ(ch, i);
        EXPECT_EQ(Ch(ch).mixerChannel, i);
        EXPECT_EQ(Ch(ch).ownerKey, -1);
    }
    // Only the mixer side has run out here, since 248 of the 256 logical channels are still
    // unused.
    EXPECT_EQ(SndFindFreeMixerChannel(), -1);
    EXPECT_EQ(SndPlay(-1, table, 1, 0), -1);
    EXPECT_EQ(SndPlay(1234, table, 1, 0), -1);  // a new key cannot take a playing channel either
    EXPECT_EQ(SndFindChannel(1234), -1);
}

TEST_F(SoundChannels, KeyedPlayRestartsItsOwnChannel) {
    MixerSpy spy;
    int32_t ch = SndPlay(1000, table, 1, 0);
    ASSERT_GE(ch, 0);
    // A second, keyless sound takes another channel, so the test can tell a restart in place from
    // a restart that disturbs its neighbours.
    int32_t other = SndPlay(-1, table, 1, 0);
    ASSERT_NE(other, ch);
    int32_t mixer = Ch(ch).mixerChannel;
    // Drops the calls made by the first two plays, so the counts below belong to the restart
    // alone: one halt and one play on the same mixer channel.
    spy.Clear();
    EXPECT_EQ(SndPlay(1000, table, 2, 0), ch);
    EXPECT_EQ(Ch(ch).mixerChannel, mixer);
    EXPECT_EQ(Ch(ch).chunk, PoolFindPtr(table->pool, 2, 0)->chunk);
    ASSERT_EQ(spy.Of("halt").size(), 1u);
    EXPECT_EQ(spy.Of("halt")[0].channel, mixer);
    ASSERT_EQ(spy.Of("play").size(), 1u);
    EXPECT_EQ(spy.Of("play")[0].channel, mixer);
    EXPECT_EQ(spy.Of("play")[0].a, 0);  // once
    EXPECT_EQ(SndIsPlaying(1000), 1);
    EXPECT_EQ(SndFindChannel(1000), ch);
    EXPECT_EQ(Ch(other).ownerKey, -1);  // the keyless sound was left alone
}

TEST_F(SoundChannels, FinishedChannelsStayClaimedUntilTheNextReap) {
    int32_t shortCh = SndPlay(1000, table, 3, 0);
    int32_t longCh = SndPlay(2000, table, 1, 0);
    ASSERT_EQ(shortCh, 0);
    ASSERT_EQ(longCh, 1);
    // The sound has to have ended in the mixer first. Until then its channel is neither idle nor
    // free to take, and the checks below would depend on timing.
    ASSERT_TRUE(WaitMixerChannelIdle(Ch(shortCh).mixerChannel));
    EXPECT_EQ(SndFindChannel(1000), shortCh);  // still claimed
    EXPECT_EQ(SndIsPlaying(1000), 0);
    EXPECT_EQ(SndIsPlaying(2000), 1);
    EXPECT_EQ(SndFindFreeChannel(), shortCh);  // but free to take

    // The reap comes before the look-up, so even a missing sound triggers it.
    EXPECT_EQ(SndPlay(-1, table, 99, 99), -1);
    // The play itself failed with -1, yet the idle channel was reaped: key, mixer channel and
    // chunk are all cleared. The key becomes -1 here, not the 0 that SndStop leaves.
    EXPECT_EQ(Ch(shortCh).ownerKey, -1);
    EXPECT_EQ(Ch(shortCh).mixerChannel, -1);
    EXPECT_EQ(Ch(shortCh).chunk, nullptr);
    EXPECT_EQ(SndFindChannel(1000), -1);
    EXPECT_EQ(Ch(longCh).ownerKey, 2000);
    EXPECT_EQ(Ch(longCh).mixerChannel, 1);
}

TEST_F(SoundChannels, StopReleasesTheKeyAndStopAllHaltsEveryBoundChannel) {
    MixerSpy spy;
    SndPlay(1000, table, 1, 0);
    SndPlay(2000, table, 1, 0);
    SndPlay(-1, table, 2, 0);
    spy.Clear();
    SndStop(1000);
    ASSERT_EQ(spy.Of("halt").size(), 1u);
    EXPECT_EQ(spy.Of("halt")[0].channel, 0);
    // Stopping gives up the key only; the stop-all below still halts mixer channel 0.
    EXPECT_EQ(Ch(0).ownerKey, 0);
    EXPECT_EQ(SndFindChannel(1000), -1);
    EXPECT_EQ(SndIsPlaying(2000), 1);
    SndStop(4242);  // not owned by anyone: nothing
    EXPECT_EQ(spy.Of("halt").size(), 1u);

    spy.Clear();
    SndStop(-1);
    // Three halts for two playing sounds: channel 0 was stopped earlier but is still bound to its
    // mixer channel, so it is halted once more.
    EXPECT_EQ(spy.Of("halt").size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Ch(i).ownerKey, 0);
    EXPECT_EQ(SndIsPlaying(2000), 0);
    EXPECT_EQ(SndIsPlaying(-1), 0);
    // -1 means "no key" to SndPlay and "all" to SndStop, so it can never be looked up as an owner.
    EXPECT_EQ(SndFindChannel(-1), -1);
}

TEST_F(SoundChannels, PrepareResetsVolumeAndPanWithoutPlaying) {
    MixerSpy spy;
    int32_t ch = SndPrepare(77, table, 1, 0);
    ASSERT_GE(ch, 0);
    EXPECT_TRUE(spy.Of("play").empty());
    // A prepared channel starts at volume 127, which the mixer gets as 127 / 2 = 63, and at centre
    // pan, which it gets as left 128 and right 127.
    EXPECT_EQ(Ch(ch).volume, 127);
    ASSERT_EQ(spy.Of("volume").size(), 1u);
    EXPECT_EQ(spy.Of("volume")[0].a, 63);
    ASSERT_EQ(spy.Of("panning").size(), 1u);
    EXPECT_EQ(spy.Of("panning")[0].a, 128);
    EXPECT_EQ(spy.Of("panning")[0].b, 127);
    EXPECT_EQ(SndFindChannel(77), ch);
    SndChannelStart(ch);
    ASSERT_EQ(spy.Of("play").size(), 1u);
    EXPECT_EQ(spy.Of("play")[0].channel, Ch(ch).mixerChannel);
    EXPECT_EQ(SndIsPlaying(77), 1);

    EXPECT_EQ(SndPrepare(-1, table, 5, 5), -1);
    EXPECT_EQ(SndPrepare(-1, nullptr, 1, 0), -1);
    SndChannelStart(-1);
    // 256 is one past the last logical channel, so both ends of the index range are tried.
    SndChannelStart(256);
}

TEST_F(SoundChannels, VolumeReachesTheMixerAsHalfWithFullAt255) {
    MixerSpy spy;
    int32_t ch = SndPrepare(-1, table, 1, 0);
    // The stored volume is clamped to 0..255 and halved, rounding down, for the mixer: 175 gives
    // 87 and 254 gives 127. 255 is the exception and gives 128, SDL_mixer's maximum, which halving
    // alone would miss.
    struct {
        int in, stored, mixer;
    } cases[] = {{-5, 0, 0},      {0, 0, 0},       {1, 1, 0},       {127, 127, 63},     {175, 175, 87},
                 {254, 254, 127}, {255, 255, 128}, {256, 255, 128}, {INT_MAX, 255, 128}};
    for (const auto& c : cases) {
        spy.Clear();
        SndChannelSetVolume(c.in, ch);
        EXPECT_EQ(Ch(ch).volume, c.stored) << c.in;
        ASSERT_EQ(spy.Of("volume").size(), 1u);
        EXPECT_EQ(spy.Of("volume")[0].a, c.mixer) << c.in;
    }
}

TEST_F(SoundChannels, PanReachesTheMixerAsLeftAndRight) {
    MixerSpy spy;
    int32_t ch = SndPrepare(-1, table, 1, 0);
    // With p as pan times sign, left is 128 - p and right is 127 + p: 126 gives 2 and 253, -10
    // gives 138 and 117. Left and right add up to 255 in every row. At p = 127 the formula would
    // give 1 and 254, but full right is expected as 0 and 255. INT_MIN with sign -1 must come out
    // as full right, although negating it does not fit in an int.
    struct {
        int pan, sign, left, right;
    } cases[] = {{0, 1, 128, 127},  {0, -1, 128, 127},  {127, 1, 0, 255},      {127, -1, 255, 0},
                 {-127, 1, 255, 0}, {126, 1, 2, 253},   {-10, 1, 138, 117},    {10, -1, 138, 117},
                 {5000, 1, 0, 255}, {-5000, 1, 255, 0}, {INT_MIN, -1, 0, 255}, {INT_MAX, 1, 0, 255}};
    for (const auto& c : cases) {
        SndStereoSign = c.sign;
        spy.Clear();
        SndChannelSetPan(ch, c.pan);
        ASSERT_EQ(spy.Of("panning").size(), 1u);
        EXPECT_EQ(spy.Of("panning")[0].a, c.left) << c.pan << " " << c.sign;
        EXPECT_EQ(spy.Of("panning")[0].b, c.right) << c.pan << " " << c.sign;
    }
    // The sign is a global, so leaving it at -1 would mirror the panning in later tests.
    SndStereoSign = 1;
}

TEST_F(SoundChannels, FreeingATableForgetsItsChunksOnChannels) {
    MixerSpy spy;
    SndTable* other = SndTableCreate(1);
    ASSERT_EQ(SndTableAdd(other, 0, 0, MixerChunkOf(WavOfMs(3000))), 1);
    int32_t kept = SndPlay(6, table, 1, 0);
    int32_t prepared = SndPrepare(5, other, 0, 0);  // a prepare reaps every idle channel: prepare last
    ASSERT_GE(prepared, 0);
    ASSERT_NE(prepared, kept);
    // Only channels that hold one of this table's chunks are cleared; the sound from the other
    // table keeps its chunk and goes on playing.
    SndTableFree(other);
    EXPECT_EQ(Ch(prepared).chunk, nullptr);
    EXPECT_NE(Ch(kept).chunk, nullptr);
    spy.Clear();
    SndChannelStart(prepared);  // would play freed memory
    EXPECT_TRUE(spy.Of("play").empty());
    EXPECT_EQ(SndIsPlaying(6), 1);
}

TEST(SoundTable, HoldsItsCapacityAndFreesEveryChunk) {
    ASSERT_EQ(SndInit(8), 1);
    MixerSpy spy;
    SndTable* t = SndTableCreate(2);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->pool->capacity, 2);
    EXPECT_EQ(SndTableAdd(t, 0, 1, MixerChunkOf(WavOfMs(5))), 1);
    EXPECT_EQ(SndTableAdd(t, 0, 2, MixerChunkOf(WavOfMs(5))), 1);
    // A refused add leaves the chunk with the caller, so it is kept in a variable and freed by
    // hand below, after the frees of the table have been counted.
    Mix_Chunk* extra = MixerChunkOf(WavOfMs(5));
    EXPECT_EQ(SndTableAdd(t, 0, 3, extra), 0);  // full
    SndSample* s = PoolFindPtr(t->pool, 0, 2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->used, 1);
    EXPECT_EQ(s->kind, 1);
    EXPECT_EQ(s->reserved, 0);
    spy.Clear();
    SndTableFree(t);
    EXPECT_EQ(spy.Of("free").size(), 2u);
    SndTableFree(nullptr);
    SndMixer.freeChunk(extra);
    // A negative capacity gives no table at all, while 0 gives a real table that refuses an add
    // and still has to be freed.
    EXPECT_EQ(SndTableCreate(-1), nullptr);
    SndTable* empty = SndTableCreate(0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SndTableAdd(empty, 0, 0, nullptr), 0);
    SndTableFree(empty);
    SndDeinit();
}

}  // namespace
