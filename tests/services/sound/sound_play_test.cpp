/*
 * Checks how sounds are placed, given a volume and started, with a mixer spy recording the calls
 * that reach the mixer. The fixture starts the sound system and points the global Game at its own
 * settings, so a test changes a field of game and then calls the Snd functions. Results are read
 * in two places: the shared SndSys state and the spy's events, looked up by name. Game may also be
 * null, and then the pan falls back to defaults and a play request does nothing.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>

#include "services/core/gamevars.h"
#include "services/sound/music.h"
#include "services/sound/sound.h"
#include "services/sound/sound_mixer.h"
#include "tests/support/mixer_spy.h"
#include "tests/support/wav_file.h"

namespace {

class SoundPlay : public ::testing::Test {
protected:
    void SetUp() override {
        Game = &game;
        ASSERT_EQ(SndInit(8), 1);
        table = SndTableCreate(2);
        ASSERT_EQ(SndTableAdd(table, 7, 1, MixerChunkOf(WavOfMs(2000))), 1);
    }
    void TearDown() override {
        SndTableFree(table);
        SndDeinit();
        // SndSys outlives the fixture, so the volumes go back to -1 here.
        // MasterVolumesFollowTheOptions counts on it: it expects musicVolume to be still -1 after
        // setting the effects alone.
        SndSys.effectsVolume = SndSys.musicVolume = -1;
        Game = nullptr;
    }

    GameVars game;
    SndTable* table = nullptr;
};

TEST_F(SoundPlay, PanFromScreenPosition) {
    // With a panning width of 160, an x of 80 still gives 0 and 90 gives 4. The same x of 100
    // gives 9 in a 640-wide game but 54 in a 320-wide one. Results stay within -127 and 127 even
    // for INT_MAX and INT_MIN, and a game width of 0 gives 0.
    struct {
        int width, panningWidth, x, pan;
    } cases[] = {
        {640, 160, 0, 0},    {640, 160, 100, 9},       {640, 160, -100, -9},        {640, 160, 80, 0},
        {640, 160, 82, 0},   {640, 160, 90, 4},        {640, 160, 10000, 127},      {640, 160, -10000, -127},
        {320, 160, 100, 54}, {640, 20, 500, 0},        {640, 10, 500, 0},           {640, 21, 200, 127},
        {0, 160, 500, 0},    {640, 160, INT_MAX, 127}, {640, INT_MAX, INT_MAX, 63}, {1, 160, INT_MIN, -127},
    };
    for (const auto& c : cases) {
        game.settings.gameWidth = c.width;
        game.settings.panningWidth = c.panningWidth;
        EXPECT_EQ(SndPanFromX(c.x), c.pan) << c.width << " " << c.panningWidth << " " << c.x;
    }
    Game = nullptr;  // the defaults: a 640-wide game, panning width 160
    EXPECT_EQ(SndPanFromX(100), 9);
}

TEST_F(SoundPlay, PlayerChannelKeys) {
    game.slotCount = 60;
    // The key is the first argument times slotCount, plus the second, plus 1000: 3 and 2 with 60
    // slots give 1182. A first argument of -1 comes back as it is.
    EXPECT_EQ(SndPlayerChannel(0, 1), 1001);
    EXPECT_EQ(SndPlayerChannel(3, 2), 3 * 60 + 2 + 1000);
    EXPECT_EQ(SndPlayerChannel(31, 60), 31 * 60 + 60 + 1000);
    EXPECT_EQ(SndPlayerChannel(-1, 5), -1);
    EXPECT_EQ(SndPlayerChannel(INT_MAX, 5), INT_MAX);  // saturates instead of wrapping
}

TEST_F(SoundPlay, PlayerSoundGetsWavVolumeAndPan) {
    MixerSpy spy;
    SndPlayPlayerSound(table, 7, 1, 100, 0);
    ASSERT_EQ(spy.Of("play").size(), 1u);
    int32_t ch = spy.Of("play")[0].channel;
    EXPECT_EQ(SndSys.channels[0].volume, 175);
    // SDL_mixer volumes end at 128, so 175 becomes 175 * 128 / 255 = 87, rounded down.
    EXPECT_EQ(spy.Of("volume").back().a, 87);
    // The right side gets 127 + pan = 136 and the left side the rest of 255, which is 119.
    EXPECT_EQ(spy.Of("panning").back().a, 255 - 136);  // pan 9
    EXPECT_EQ(spy.Of("panning").back().b, 136);
    EXPECT_EQ(spy.Of("panning").back().channel, ch);

    spy.Clear();
    // Without stereo effects the x of 100 no longer counts: pan 0 gives 128 left and 127 right.
    game.settings.stereoEffects = 0;
    game.settings.wavVolume = 250;
    SndPlayPlayerSound(table, 7, 1, 100, 30);  // 280 is clamped
    EXPECT_EQ(spy.Of("volume").back().a, 128);
    EXPECT_EQ(spy.Of("panning").back().a, 128);
    EXPECT_EQ(spy.Of("panning").back().b, 127);
    EXPECT_EQ(spy.Of("play").size(), 1u);
}

TEST_F(SoundPlay, NothingPlaysWhileSoundIsOffPausedOrWithoutASound) {
    MixerSpy spy;
    game.paused = 1;
    SndPlayIfEnabled(table, 7, 1);
    SndPlayPlayerSound(table, 7, 1, 0, 0);
    game.paused = 0;
    game.settings.sound = 0;
    SndPlayIfEnabled(table, 7, 1);
    SndPlayPlayerSound(table, 7, 1, 0, 0);
    game.settings.sound = 1;
    SndPlayIfEnabled(table, -1, 1);
    SndPlayPlayerSound(table, -1, 1, 0, 0);
    SndPlayIfEnabled(nullptr, 7, 1);
    SndPlayPlayerSound(nullptr, 7, 1, 0, 0);
    SndPlayPlayerSound(table, 8, 8, 0, 0);
    EXPECT_TRUE(spy.Of("play").empty());
    // The same call plays once the conditions are lifted, so the silence above came from them and
    // not from the table.
    SndPlayIfEnabled(table, 7, 1);
    ASSERT_EQ(spy.Of("play").size(), 1u);
    EXPECT_EQ(SndSys.channels[0].ownerKey, -1);
    Game = nullptr;
    SndPlayIfEnabled(table, 7, 1);
    EXPECT_EQ(spy.Of("play").size(), 1u);
}

TEST_F(SoundPlay, MasterVolumesFollowTheOptions) {
    MixerSpy spy;
    SndSetVolumes(-1, 200);  // as the start-up does with masterwavvolume
    EXPECT_EQ(SndSys.effectsVolume, 200);
    EXPECT_EQ(SndSys.musicVolume, -1);
    ASSERT_EQ(spy.Of("master").size(), 1u);
    // The spy's master event carries the volume in its channel field: 200 * 128 / 255 = 100.
    EXPECT_EQ(spy.Of("master")[0].channel, 200 * 128 / 255);

    game.settings.options.wavVolume = 100;
    game.settings.options.midiVolume = 25;
    // Music comes first, then effects. A midiVolume of 25 turns 50 into 25, while a wavVolume of
    // 100 pushes 200 past the limit, so it ends at 255 and the mixer gets 128.
    SndSetVolumes(50, 200);
    EXPECT_EQ(SndSys.effectsVolume, 255);
    EXPECT_EQ(SndSys.musicVolume, 25);
    EXPECT_EQ(spy.Of("master").back().channel, 128);
    EXPECT_TRUE(spy.Of("music.volume").empty());  // no MIDI piece to reach

    SndSetVolumes(-1, -1);
    SndSetVolumes(-7, -7);  // below -1 is clamped to "unchanged"
    EXPECT_EQ(SndSys.effectsVolume, 255);
    EXPECT_EQ(SndSys.musicVolume, 25);
    game.settings.options.wavVolume = 0;
    // INT_MAX must end at 255 as well, so scaling by the option may not overflow.
    SndSetVolumes(INT_MAX, 100);
    EXPECT_EQ(SndSys.effectsVolume, 0);
    EXPECT_EQ(SndSys.musicVolume, 255);

    game.settings.sound = 0;
    SndSetVolumes(10, 10);
    EXPECT_EQ(SndSys.effectsVolume, 0);
    EXPECT_EQ(SndSys.musicVolume, 255);
}

}  // namespace
