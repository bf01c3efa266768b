/*
 * Checks how a BgmSlot picks, starts, pauses, fades and frees music, using small files written to
 * a temporary directory. BgmChange picks a kind from the name and drives the SndMusic layers;
 * MixerSpy records the resulting mixer calls by name. In those records, channel holds the loop
 * count for music.play and the volume for music.volume. A return of 1 does not mean that music
 * plays, so the tests also look at slot.kind and the recorded calls. Settings are read through the
 * global Game, which the fixture points at its own GameVars.
 */
#include "services/sound/music.h"

#include <gtest/gtest.h>

#include "services/core/error_state.h"
#include "services/core/gamevars.h"
#include "services/core/text_ring.h"
#include "services/sound/sound.h"
#include "tests/support/mixer_spy.h"
#include "tests/support/music_file.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wav_file.h"

namespace {

// TearDown stops both slots before SndDeinit, so their music is released while the mixer is still
// open. SndMusic is global and is reset to its defaults, so volume and pause state do not leak
// into the next test.
class Music : public TempDirTest {
protected:
    void SetUp() override {
        Game = &game;
        ASSERT_EQ(SndInit(8), 1);
        SndStreamEnable(1);
        WriteFile("music/title.mp3", Mp3Frames(200));
        WriteFile("music/other.mp3", Mp3Frames(10));
        WriteFile("music/song.mid", MidiFile());
        WriteFile("music/tune.mod", ModFile());
        WriteFile("music/fx.wav", WavOfMs(10));
        ErrorMessage.Clear();
    }
    void TearDown() override {
        BgmStop(&slot);
        BgmStop(&game.bgm);
        SndStreamEnable(0);
        SndDeinit();
        SndMusic = SndMusicLayers();
        TextRingFree(game.console);
        Game = nullptr;
    }

    GameVars game;
    BgmSlot slot;
};

// Music goes on without a restart only if the name matches and both the slot's loop flag and the
// requested one are set. The growing music.play count tells a restart from a continuation, as both
// return 1.
TEST_F(Music, SameMusicWithBothLoopsSetGoesOn) {
    MixerSpy spy;
    ASSERT_EQ(BgmChange(&slot, "music/title.mp3", 1), 1);
    EXPECT_EQ(slot.kind, kBgmStream);
    EXPECT_EQ(slot.name, "music/title.mp3");
    EXPECT_EQ(slot.playing, 1);
    ASSERT_EQ(spy.Of("music.play").size(), 1u);
    EXPECT_EQ(spy.Of("music.play")[0].channel, -1);  // repeats forever

    EXPECT_EQ(BgmChange(&slot, "MUSIC/Title.MP3", 1), 1);  // names compare ignoring case
    EXPECT_EQ(spy.Of("music.play").size(), 1u);

    EXPECT_EQ(BgmChange(&slot, "music/title.mp3", 0), 1);  // a loop flag clear: restart
    ASSERT_EQ(spy.Of("music.play").size(), 2u);
    EXPECT_EQ(spy.Of("music.play")[1].channel, 0);  // once
    EXPECT_EQ(slot.loop, 0);
    EXPECT_EQ(BgmChange(&slot, "music/title.mp3", 1), 1);  // the slot's flag was clear: restart
    EXPECT_EQ(spy.Of("music.play").size(), 3u);

    EXPECT_EQ(BgmChange(&slot, "music/other.mp3", 1), 1);
    EXPECT_EQ(slot.name, "music/other.mp3");
    EXPECT_EQ(spy.Of("music.play").size(), 4u);

    // ogg streams the same way (this one cannot be read: the slot stays empty).
    WriteFile("music/other.ogg", "OggS");
    size_t loads = spy.Of("music.load").size();
    EXPECT_EQ(BgmChange(&slot, "music/other.ogg", 1), 1);
    // One more load shows that the ogg was tried as a stream; the return value alone cannot, since
    // a failed load also gives 1.
    EXPECT_EQ(spy.Of("music.load").size(), loads + 1);
    EXPECT_EQ(slot.kind, kBgmNone);

    ASSERT_EQ(BgmChange(&slot, "music/other.mp3", 1), 1);
    EXPECT_EQ(BgmChange(&slot, "", 1), 1);  // an empty name stops
    EXPECT_EQ(slot.kind, kBgmNone);
    EXPECT_EQ(SndMusic.stream, nullptr);
}

// A kind that cannot be music returns 0 and sets ErrorMessage, while a supported kind whose file
// fails to load returns 1 and stays silent. BgmChange replaces BgmLoad's message with its own.
TEST_F(Music, KindsThatCannotBeMusic) {
    EXPECT_EQ(BgmLoad("music/fx.wav", &slot, 1), 0);
    EXPECT_STREQ(ErrorMessage.c_str(), "Music file not supported: music/fx.wav");
    EXPECT_EQ(BgmChange(&slot, "music/fx.wav", 1), 0);
    EXPECT_STREQ(ErrorMessage.c_str(), "Error loading BGM: music/fx.wav");
    EXPECT_EQ(BgmLoad("chars/vex.zip", &slot, 1), 0);
    EXPECT_EQ(slot.kind, kBgmNone);

    // A file that does not load leaves the slot empty without an error.
    ErrorMessage.Clear();
    EXPECT_EQ(BgmChange(&slot, "music/missing.mp3", 1), 1);
    EXPECT_EQ(BgmChange(&slot, "music/missing.mid", 1), 1);
    EXPECT_EQ(slot.kind, kBgmNone);
    EXPECT_TRUE(ErrorMessage.empty());
}

TEST_F(Music, FailedStartLeavesTheSlotFreeToTryAgain) {
    MixerSpy spy;
    spy.failMusicPlay = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(SndStreamPlay("music/title.mp3", 1), 0);
    EXPECT_EQ(BgmChange(&slot, "music/title.mp3", 1), 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("music refused by the test"), std::string::npos);
    EXPECT_EQ(slot.kind, kBgmNone);
    // The name must go too: left in place, it could make the retry look like the same music going
    // on.
    EXPECT_TRUE(slot.name.empty());
    EXPECT_EQ(SndMusic.stream, nullptr);
    // Each refused start has to free what it loaded, so loads and frees balance.
    EXPECT_EQ(spy.Of("music.load").size(), spy.Of("music.free").size());

    spy.failMusicPlay = false;
    EXPECT_EQ(BgmChange(&slot, "music/title.mp3", 1), 1);
    EXPECT_EQ(slot.kind, kBgmStream);
    // Two refused attempts and the one that worked; the spy records refused plays as well.
    EXPECT_EQ(spy.Of("music.play").size(), 3u);
}

// Only the reason that paused the slot may resume it. The other reason's pause sets no flag, so
// its resume finds nothing to undo. The second half runs the same check with the roles swapped.
TEST_F(Music, FirstPauseReasonCounts) {
    MixerSpy spy;
    ASSERT_EQ(BgmChange(&slot, "music/title.mp3", 1), 1);
    spy.Clear();
    BgmPauseFocus(&slot);
    EXPECT_EQ(slot.pausedByFocus, 1);
    EXPECT_EQ(SndMusic.streamPaused, 1);
    ASSERT_EQ(spy.Of("music.pause").size(), 1u);
    EXPECT_EQ(spy.Of("music.volume").back().channel, 0);
    BgmPauseGame(&slot);  // already paused: ignored
    EXPECT_EQ(slot.pausedByGame, 0);
    BgmResumeGame(&slot);
    EXPECT_TRUE(spy.Of("music.resume").empty());
    EXPECT_EQ(slot.pausedByFocus, 1);
    // An offset changed during the pause takes effect on resume: (20 + 175) * 128 / 255 = 97.
    slot.volumeOffset = 20;
    BgmResumeFocus(&slot);
    ASSERT_EQ(spy.Of("music.resume").size(), 1u);
    EXPECT_EQ(slot.pausedByFocus, 0);
    EXPECT_EQ(SndMusic.streamPaused, 0);
    EXPECT_EQ(SndMusic.streamVolume, (20 + 175) * 128 / 255);

    BgmPauseGame(&slot);
    BgmPauseFocus(&slot);
    BgmResumeFocus(&slot);
    EXPECT_EQ(slot.pausedByGame, 1);
    EXPECT_EQ(spy.Of("music.resume").size(), 1u);
    BgmResumeGame(&slot);
    EXPECT_EQ(spy.Of("music.resume").size(), 2u);

    // A slot of any kind keeps its pause flags, even one holding nothing.
    BgmSlot empty;
    BgmPauseGame(&empty);
    EXPECT_EQ(empty.pausedByGame, 1);
}

TEST_F(Music, MidiAndModulesRepeatWhateverTheLoopFlag) {
    MixerSpy spy;
    ASSERT_EQ(BgmChange(&slot, "music/song.mid", 0), 1);
    EXPECT_EQ(slot.kind, kBgmMidi);
    ASSERT_NE(slot.midi, nullptr);
    ASSERT_EQ(spy.Of("music.play").size(), 1u);
    EXPECT_EQ(spy.Of("music.play")[0].channel, -1);
    EXPECT_EQ(BgmGetVolume(&slot), 0);  // [Sound] midivolume
    // For MIDI the value is stored in the settings as given. It does not reach the mixer, whose
    // last volume is 50 * 128 / 255 = 25 and not the 49 that 99 would scale to.
    BgmSetVolume(99, &slot);
    EXPECT_EQ(game.settings.midiVolume, 99);
    // The music master (MidiVolume option 50 gives 50) reaches MIDI music.
    EXPECT_EQ(spy.Of("music.volume").back().channel, 50 * 128 / 255);

    spy.Clear();
    game.settings.modVolume = 255;
    ASSERT_EQ(BgmChange(&slot, "music/tune.mod", 0), 1);
    EXPECT_EQ(spy.Of("music.free").size(), 1u);  // the MIDI piece went first
    EXPECT_EQ(slot.kind, kBgmModule);
    ASSERT_NE(slot.module, nullptr);
    EXPECT_EQ(SndMusic.moduleOn, 1);
    // Module volume is scaled from 0..255 to the mixer's 0..128 and clamped: 255 gives 128, -30
    // gives 0, and 510 would scale to 256 but stops at 128.
    EXPECT_EQ(SndMusic.moduleVolume, 128);
    EXPECT_EQ(BgmGetVolume(&slot), 128);
    ASSERT_EQ(spy.Of("music.play").size(), 1u);
    EXPECT_EQ(spy.Of("music.play")[0].channel, -1);
    EXPECT_EQ(spy.Of("music.volume").back().channel, 128);
    BgmSetVolume(-30, &slot);
    EXPECT_EQ(SndMusic.moduleVolume, 0);
    BgmSetVolume(510, &slot);
    EXPECT_EQ(SndMusic.moduleVolume, 128);

    BgmStop(&slot);
    EXPECT_EQ(SndMusic.moduleOn, 0);
    EXPECT_EQ(slot.module, nullptr);
    EXPECT_EQ(BgmGetVolume(&slot), 0);
}

// Music that is switched off counts as handled: the call returns 1, the slot stays empty and no
// error is set. The empty music.load list shows that no file was opened by the mixer.
TEST_F(Music, SwitchedOffKindsLoadNothing) {
    MixerSpy spy;
    game.settings.playMidi = 0;
    game.settings.playMod = 0;
    game.settings.playMp3 = 0;
    game.settings.playCda = 0;
    for (const char* name : {"music/song.mid", "music/tune.mod", "music/title.mp3", "4.da"}) {
        EXPECT_EQ(BgmChange(&slot, name, 1), 1) << name;
        EXPECT_EQ(slot.kind, kBgmNone) << name;
    }
    // Streams need both the setting and the enabled stream layer; here the setting is back on and
    // the layer alone blocks them.
    game.settings.playMp3 = 1;
    SndStreamEnable(0);
    EXPECT_EQ(BgmChange(&slot, "music/title.mp3", 1), 1);
    EXPECT_EQ(slot.kind, kBgmNone);
    EXPECT_TRUE(spy.Of("music.load").empty());
    EXPECT_TRUE(ErrorMessage.empty());

    game.noMusic = 1;
    SndStreamEnable(1);
    EXPECT_EQ(BgmChange(&slot, "music/fx.wav", 1), 1);  // music is off: not even looked at
    game.noMusic = 0;
    game.settings.sound = 0;
    EXPECT_EQ(BgmChange(&slot, "music/title.mp3", 1), 1);
    // BgmLoad is called directly as well, because it has to honour the sound setting without
    // BgmChange in front of it.
    EXPECT_EQ(BgmLoad("music/title.mp3", &slot, 1), 1);
    EXPECT_TRUE(spy.Of("music.load").empty());
}

// The track number is read from the front of the name. The slot remembers it, but nothing plays
// and playing stays 0. A negative number leaves the slot empty, still with a return of 1.
TEST_F(Music, CdTrackIsOnlyRecorded) {
    MixerSpy spy;
    ASSERT_EQ(BgmChange(&slot, "3.da", 1), 1);
    EXPECT_EQ(slot.kind, kBgmCdTrack);
    EXPECT_EQ(slot.cdTrack, 3);
    EXPECT_EQ(slot.playing, 0);
    EXPECT_TRUE(spy.Of("music.play").empty());
    ASSERT_EQ(BgmLoad("-2.da", &slot, 1), 1);
    EXPECT_EQ(slot.kind, kBgmNone);
}

TEST_F(Music, ModulesNeedTheMixer) {
    // The warning goes to the console ring, so one has to exist before the load; TearDown frees
    // it.
    game.console = TextRingCreate(8);
    SndDeinit();
    ASSERT_EQ(BgmLoad("music/tune.mod", &slot, 1), 1);
    EXPECT_EQ(slot.kind, kBgmNone);
    EXPECT_STREQ(TextRingLine(game.console, 0), "Warning: could not allocate mod voices");
}

// Stopping must not depend on the sound setting, or music started earlier would never be freed.
TEST_F(Music, StopFreesWhatTheSlotHoldsEvenWithSoundSwitchedOff) {
    MixerSpy spy;
    ASSERT_EQ(BgmChange(&slot, "music/song.mid", 1), 1);
    slot.volumeOffset = -40;
    slot.pausedByFocus = 1;
    game.settings.sound = 0;  // a silent fast run switches sound off mid-game
    BgmStop(&slot);
    EXPECT_EQ(spy.Of("music.free").size(), 1u);
    EXPECT_EQ(slot.kind, kBgmNone);
    EXPECT_EQ(slot.midi, nullptr);
    EXPECT_EQ(slot.playing, 0);
    EXPECT_EQ(slot.pausedByFocus, 0);
    EXPECT_TRUE(slot.name.empty());
    // The offset survives the stop, while the pause flags, the name and the kind are reset.
    EXPECT_EQ(slot.volumeOffset, -40);
}

TEST_F(Music, StreamVolumeAndTheFadeOfAPausedStream) {
    // 300 scales to 150 and is clamped to 128. -3 scales to -1, which is negative and so leaves
    // the old value alone.
    SndStreamSetVolume(300);
    EXPECT_EQ(SndMusic.streamVolume, 128);
    SndStreamSetVolume(-3);  // a negative result is ignored
    EXPECT_EQ(SndMusic.streamVolume, 128);
    SndStreamSetVolume(-1);  // -1 * 128 / 255 truncates to 0
    EXPECT_EQ(SndMusic.streamVolume, 0);

    slot.volumeOffset = 0;
    ASSERT_EQ(BgmChange(&slot, "music/title.mp3", 1), 1);
    EXPECT_EQ(BgmGetVolume(&slot), 175 * 128 / 255);
    BgmFadeStep(&slot);  // playing: no fade
    EXPECT_EQ(BgmGetVolume(&slot), 87);
    BgmPauseGame(&slot);
    // Each step takes the stored mixer volume v to v * 10 / 11 - 4, worked out by
    // hand from 87; the mixer hears the same value. Below 0 it stays silent.
    MixerSpy spy;
    // The first step is 87 * 10 / 11 = 79, minus 4 = 75, with integer division throughout. From 4
    // the result is 3 - 4 = -1, which is held at 0.
    const int32_t expected[] = {75, 64, 54, 45, 36, 28, 21, 15, 9, 4, 0, 0};
    for (int32_t want : expected) {
        spy.Clear();
        BgmFadeStep(&slot);
        EXPECT_EQ(BgmGetVolume(&slot), want);
        auto set = spy.Of("music.volume");
        if (want > 0) {
            ASSERT_EQ(set.size(), 1u);
            EXPECT_EQ(set[0].channel, want);
        }
    }
    BgmResumeGame(&slot);
    BgmFadeStep(&slot);  // resumed: the volume comes back and no longer fades
    EXPECT_EQ(BgmGetVolume(&slot), 87);
    BgmSetVolume(255, &slot);
    EXPECT_EQ(BgmGetVolume(&slot), 128);
    // With the stream layer off the volume reads 0, even though the slot still holds its stream.
    SndStreamEnable(0);
    EXPECT_EQ(BgmGetVolume(&slot), 0);
}

TEST_F(Music, GlobalSlotAndContentPaths) {
    // Backslashes and different letter case must still find music/title.mp3.
    ASSERT_EQ(BgmChangeGlobal("Music\\Title.mp3", 1), 1);
    EXPECT_EQ(game.bgm.kind, kBgmStream);
    BgmStopGlobal();
    EXPECT_EQ(game.bgm.kind, kBgmNone);
    // Without a Game the global calls do nothing and the change still reports 1. Game is put back
    // so that TearDown runs with it set.
    Game = nullptr;
    EXPECT_EQ(BgmChangeGlobal("music/title.mp3", 1), 1);
    BgmStopGlobal();
    Game = &game;
}

TEST_F(Music, FatalShutdownSilencesEverything) {
    ASSERT_EQ(BgmChange(&slot, "music/title.mp3", 1), 1);
    // The pointer is saved first because the shutdown clears SndMusic.stream without freeing the
    // music.
    Mix_Music* stream = SndMusic.stream;
    SndFatalShutdown();
    EXPECT_EQ(SndMusic.stream, nullptr);
    EXPECT_EQ(SndMusic.streamOn, 0);
    EXPECT_EQ(SndSys.initialised, 0);
    Mix_FreeMusic(stream);  // the fatal exit never returns; a test must tidy up
    // Emptying the slot keeps TearDown's BgmStop from acting on a stream that has already been
    // freed.
    slot = BgmSlot();
}

}  // namespace
