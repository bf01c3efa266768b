// Sound synthesis for content: tones, noise, pitch sweeps, envelopes, simple
// filters and vowel-like voices, mixed into 16-bit mono samples. Everything is
// deterministic: noise comes from a seeded generator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kSynthRate = 22050;

// A sound being built, as float samples from -1 to 1.
struct Wave {
    std::vector<float> s;
};

Wave WaveSilence(float seconds);

enum class Osc { kSine, kSquare, kSaw, kTriangle, kNoise };

// A tone whose pitch glides from f0 to f1 (Hz) over its length, with an
// attack and an exponential decay (the level falls to about 1/e every
// `decay` seconds; 0 keeps it level).
struct ToneSpec {
    Osc osc = Osc::kSine;
    float seconds = 0.2f;
    float f0 = 440, f1 = 440;
    float level = 0.5f;
    float attack = 0.005f;
    float decay = 0;
    uint32_t seed = 1;  // noise only
};
Wave SynthTone(const ToneSpec& spec);

// A vowel sung on a pulse train: pitch from f0 to f1, two formants (Hz).
struct VoiceSpec {
    float seconds = 0.25f;
    float f0 = 220, f1 = 180;
    float formant1 = 700, formant2 = 1200;
    float level = 0.5f;
    float attack = 0.01f;
    float release = 0.08f;
    float breath = 0.15f;  // noise mixed into the source
    uint32_t seed = 7;
};
Wave SynthVoice(const VoiceSpec& spec);

// Ready-made sounds.
// A short shout: a vowel from pitch f0 to f1 with formants f1, f2.
Wave SynthShout(float seconds, float pitchFrom, float pitchTo, float formant1, float formant2, uint32_t seed);
// A rising, sparkling chord (a power charging).
Wave SynthShimmer(float seconds, float from, float to);
// A low thump (a landing, a body on the floor).
Wave SynthThud(float seconds, float pitch);
// A blow: a noise crack over a thump; strength 0 light to 2 heavy.
Wave SynthBlow(int strength, uint32_t seed);
// Filtered noise: a swing through the air, between the two cutoffs (Hz).
Wave SynthWhoosh(float seconds, float lowPass, float highPass, uint32_t seed);
// A guarded blow: a hard, bright click.
Wave SynthBlock(uint32_t seed);

// Adds b into a starting at `at` seconds (a grows as needed).
void WaveMix(Wave* a, const Wave& b, float at = 0);
// One-pole low-pass at cutoff Hz, or high-pass.
void WaveLowPass(Wave* w, float cutoff);
void WaveHighPass(Wave* w, float cutoff);
// A short echo: delay seconds, feedback 0..1.
void WaveEcho(Wave* w, float delay, float feedback, int repeats);
// Fades the last `seconds` to silence.
void WaveFadeOut(Wave* w, float seconds);
// Scales so the loudest sample reaches `peak`.
void WaveNormalise(Wave* w, float peak = 0.9f);
// 16-bit samples, clipped.
std::vector<int16_t> WaveSamples(const Wave& w);

// A sound of an SND archive.
struct SoundArt {
    int group = 0;
    int number = 0;
    Wave wave;
};
// The SND archive of the sounds, each a 16-bit mono WAV at kSynthRate.
std::string SoundArchiveOf(const std::vector<SoundArt>& sounds);
