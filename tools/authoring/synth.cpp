/*
 * Builds sound effects from oscillators, noise and filters, as float samples at one fixed rate.
 * SynthTone and SynthVoice make the raw waves; the Wave functions then filter, mix, echo and fade
 * them in place. The ready-made effects combine these and end with a normalise, since mixing and
 * filtering change the level. Samples may pass 1 on the way and are clamped only in WaveSamples,
 * just before SoundArchiveOf wraps them as WAV entries.
 */
#include "tools/authoring/synth.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "tools/authoring/sound_write.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A small deterministic generator, so a sound comes out the same every time.
struct Noise {
    uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        // Uses the upper 24 bits, since the low bits of such a generator repeat quickly. The
        // result runs from -1 to just below 1.
        return float(state >> 8) / float(1u << 23) - 1.0f;
    }
};

// Rounds to the nearest sample and treats a negative time as none.
size_t Frames(float seconds) {
    return size_t(std::max(0.0f, seconds) * float(kSynthRate) + 0.5f);
}

// A band-pass resonator (two-pole), for formants.
struct Resonator {
    double a1 = 0, a2 = 0, gain = 0, y1 = 0, y2 = 0;
    Resonator(double freq, double bandwidth) {
        // The bandwidth sets the pole radius, which stays below 1 for a positive bandwidth, so the
        // ringing dies away. A narrower band rings longer. The frequency sets the pole angle.
        double r = std::exp(-kTwoPi * bandwidth / kSynthRate);
        a1 = 2 * r * std::cos(kTwoPi * freq / kSynthRate);
        a2 = -r * r;
        gain = 1 - r;
    }
    double Step(double x) {
        double y = gain * x + a1 * y1 + a2 * y2;
        // The older output must be saved before y1 is overwritten. This memory ties a resonator to
        // a single signal.
        y2 = y1;
        y1 = y;
        return y;
    }
};

}  // namespace

Wave WaveSilence(float seconds) {
    Wave w;
    w.s.assign(Frames(seconds), 0.0f);
    return w;
}

Wave SynthTone(const ToneSpec& t) {
    Wave w;
    size_t n = Frames(t.seconds);
    w.s.resize(n);
    Noise noise{t.seed * 2654435761u + 1};
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        // Runs from 0 to exactly 1 at the last sample; the test avoids dividing by zero for a
        // single sample.
        double k = n > 1 ? double(i) / double(n - 1) : 0;
        // Glides by equal ratios, as pitch is heard: from 200 to 800 it passes 400 halfway. Both
        // frequencies must be above zero.
        double freq = t.f0 * std::pow(double(t.f1) / double(t.f0), k);
        // Adding up the phase keeps the wave continuous while the frequency changes. Only the
        // fraction is kept, which the wave shapes below rely on.
        phase += freq / kSynthRate;
        phase -= std::floor(phase);
        double v = 0;
        switch (t.osc) {
            case Osc::kSine:
                v = std::sin(kTwoPi * phase);
                break;
            case Osc::kSquare:
                v = phase < 0.5 ? 0.8 : -0.8;
                break;
            case Osc::kSaw:
                v = 2 * phase - 1;
                break;
            case Osc::kTriangle:
                v = 4 * std::abs(phase - 0.5) - 1;
                break;
            case Osc::kNoise:
                v = noise.Next();
                break;
        }
        double time = double(i) / kSynthRate;
        double env = t.attack > 0 ? std::min(1.0, time / t.attack) : 1.0;
        // After t.decay seconds the level is down to about 37 percent; zero or less turns the
        // decay off.
        if (t.decay > 0) env *= std::exp(-time / t.decay);
        w.s[i] = float(v * env * t.level);
    }
    return w;
}

// Sends a pulse train with breath noise through three parallel resonators, the third fixed at 2600
// Hz. Unlike SynthTone, the pitch moves in a straight line from f0 to f1.
Wave SynthVoice(const VoiceSpec& v) {
    Wave w;
    size_t n = Frames(v.seconds);
    w.s.resize(n);
    Noise noise{v.seed * 2246822519u + 3};
    Resonator f1(v.formant1, 90), f2(v.formant2, 120), f3(2600, 200);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        double k = n > 1 ? double(i) / double(n - 1) : 0;
        double freq = v.f0 + (v.f1 - v.f0) * k;
        // A little vibrato keeps the voice from sounding like a horn.
        freq *= 1 + 0.012 * std::sin(kTwoPi * 5.5 * double(i) / kSynthRate);
        phase += freq / kSynthRate;
        double pulse = 0;
        // One single-sample pulse per pitch period. Subtracting 1 rather than clearing keeps the
        // remainder, so the pitch does not drift.
        if (phase >= 1) {
            phase -= 1;
            pulse = 1;
        }
        double source = pulse * 6 + v.breath * noise.Next();
        double y = f1.Step(source) * 1.0 + f2.Step(source) * 0.6 + f3.Step(source) * 0.2;
        double time = double(i) / kSynthRate, left = double(n - i) / kSynthRate;
        // The floor of 0.001 seconds keeps a zero attack or release from dividing by zero.
        double env = std::min(1.0, time / std::max(0.001f, v.attack)) *
                     std::min(1.0, left / std::max(0.001f, v.release));
        w.s[i] = float(y * env * v.level);
    }
    // The pulses are all positive and leave an offset in the sum, which this takes out.
    WaveHighPass(&w, 120);
    return w;
}

// Lengthens a with silence when b ends later, and adds without limiting the sum.
void WaveMix(Wave* a, const Wave& b, float at) {
    size_t start = Frames(at);
    if (a->s.size() < start + b.s.size()) a->s.resize(start + b.s.size(), 0.0f);
    for (size_t i = 0; i < b.s.size(); ++i) a->s[start + i] += b.s[i];
}

void WaveLowPass(Wave* w, float cutoff) {
    double k = 1 - std::exp(-kTwoPi * cutoff / kSynthRate);
    double y = 0;
    for (float& s : w->s) {
        y += k * (s - y);
        s = float(y);
    }
}

// Tracks the low part as WaveLowPass does and keeps what is left after subtracting it.
void WaveHighPass(Wave* w, float cutoff) {
    double k = 1 - std::exp(-kTwoPi * cutoff / kSynthRate);
    double low = 0;
    for (float& s : w->s) {
        low += k * (s - low);
        s = float(s - low);
    }
}

void WaveEcho(Wave* w, float delay, float feedback, int repeats) {
    size_t d = Frames(delay);
    if (!d) return;
    // The echoes are made from this copy, so an echo is not echoed again. With a feedback of 0.35
    // the repeats have gains of 0.35, 0.12 and 0.04, and the wave grows by one delay for each.
    Wave dry = *w;
    float gain = feedback;
    for (int r = 1; r <= repeats; ++r, gain *= feedback) {
        size_t off = d * size_t(r);
        if (w->s.size() < dry.s.size() + off) w->s.resize(dry.s.size() + off, 0.0f);
        for (size_t i = 0; i < dry.s.size(); ++i) w->s[i + off] += dry.s[i] * gain;
    }
}

void WaveFadeOut(Wave* w, float seconds) {
    size_t n = std::min(Frames(seconds), w->s.size());
    // Counts back from the end, so the last sample becomes 0. A fade of four samples multiplies by
    // 0.75, 0.5, 0.25 and 0.
    for (size_t i = 0; i < n; ++i) w->s[w->s.size() - 1 - i] *= float(i) / float(n);
}

void WaveNormalise(Wave* w, float peak) {
    float most = 0;
    for (float s : w->s) most = std::max(most, std::abs(s));
    // A silent wave stays as it is, since there is no peak to divide by.
    if (most <= 0) return;
    for (float& s : w->s) s *= peak / most;
}

std::vector<int16_t> WaveSamples(const Wave& w) {
    std::vector<int16_t> out(w.s.size());
    for (size_t i = 0; i < w.s.size(); ++i) {
        // Without the clamp a louder sample would not fit in 16 bits.
        float v = std::clamp(w.s[i], -1.0f, 1.0f);
        out[i] = int16_t(std::lround(v * 32767.0f));
    }
    return out;
}

Wave SynthShout(float seconds, float pitchFrom, float pitchTo, float formant1, float formant2,
                uint32_t seed) {
    VoiceSpec v;
    v.seconds = seconds;
    v.f0 = pitchFrom;
    v.f1 = pitchTo;
    v.formant1 = formant1;
    v.formant2 = formant2;
    v.attack = 0.015f;
    v.release = seconds * 0.45f;
    v.breath = 0.35f;
    v.seed = seed;
    Wave w = SynthVoice(v);
    WaveNormalise(&w, 0.7f);
    return w;
}

Wave SynthShimmer(float seconds, float from, float to) {
    Wave w = WaveSilence(seconds);
    // A major chord with its octave: from 200 Hz the voices start at 200, 250, 300 and 400, each
    // 0.02 seconds after the one before.
    const float ratios[4] = {1.0f, 1.25f, 1.5f, 2.0f};
    for (int k = 0; k < 4; ++k) {
        ToneSpec t;
        t.osc = k % 2 ? Osc::kTriangle : Osc::kSine;
        t.seconds = seconds;
        t.f0 = from * ratios[k];
        t.f1 = to * ratios[k];
        t.level = 0.25f;
        t.attack = seconds * 0.3f;
        WaveMix(&w, SynthTone(t), float(k) * 0.02f);
    }
    WaveEcho(&w, 0.06f, 0.35f, 3);
    // Faded after the echo, so that the echo's tail is what dies away.
    WaveFadeOut(&w, seconds * 0.3f);
    WaveNormalise(&w, 0.6f);
    return w;
}

// A tone falling from 1.6 to 0.6 times the pitch gives the body, and a shorter burst of dulled
// noise gives the impact. The noise seed comes from the pitch, so equal calls sound equal.
Wave SynthThud(float seconds, float pitch) {
    ToneSpec body;
    body.seconds = seconds;
    body.f0 = pitch * 1.6f;
    body.f1 = pitch * 0.6f;
    body.level = 0.9f;
    body.attack = 0.002f;
    body.decay = seconds * 0.35f;
    Wave w = SynthTone(body);
    ToneSpec grit;
    grit.osc = Osc::kNoise;
    grit.seconds = seconds * 0.5f;
    grit.level = 0.3f;
    grit.attack = 0.001f;
    grit.decay = seconds * 0.1f;
    grit.seed = uint32_t(pitch);
    Wave g = SynthTone(grit);
    WaveLowPass(&g, 900);
    WaveMix(&w, g);
    WaveNormalise(&w, 0.8f);
    return w;
}

Wave SynthBlow(int strength, uint32_t seed) {
    float k = float(strength);
    Wave w = SynthThud(0.12f + 0.06f * k, 140 - 25 * k);
    ToneSpec crack;
    crack.osc = Osc::kNoise;
    crack.seconds = 0.08f + 0.05f * k;
    crack.level = 0.7f;
    crack.attack = 0.001f;
    crack.decay = 0.02f + 0.015f * k;
    crack.seed = seed;
    Wave c = SynthTone(crack);
    WaveLowPass(&c, 5000 - 1200 * k);
    WaveMix(&w, c);
    if (strength >= 2) WaveEcho(&w, 0.05f, 0.3f, 2);
    WaveNormalise(&w, 0.85f);
    return w;
}

Wave SynthBlock(uint32_t seed) {
    ToneSpec ping;
    ping.osc = Osc::kSquare;
    ping.seconds = 0.12f;
    ping.f0 = 1800;
    ping.f1 = 1500;
    ping.level = 0.35f;
    ping.attack = 0.001f;
    ping.decay = 0.025f;
    Wave w = SynthTone(ping);
    ToneSpec tick;
    tick.osc = Osc::kNoise;
    tick.seconds = 0.05f;
    tick.level = 0.6f;
    tick.attack = 0.0005f;
    tick.decay = 0.008f;
    tick.seed = seed;
    Wave t = SynthTone(tick);
    // Leaves only the sharp top of the click, clear of the thud mixed in below.
    WaveHighPass(&t, 2000);
    WaveMix(&w, t);
    WaveMix(&w, SynthThud(0.08f, 220));
    WaveNormalise(&w, 0.75f);
    return w;
}

Wave SynthWhoosh(float seconds, float lowPass, float highPass, uint32_t seed) {
    ToneSpec t;
    t.osc = Osc::kNoise;
    t.seconds = seconds;
    t.level = 0.6f;
    t.attack = 0.02f;
    t.decay = seconds * 0.42f;
    t.seed = seed;
    Wave w = SynthTone(t);
    // The two filters together leave a band of noise between highPass and lowPass, so highPass
    // should be the lower of the two.
    WaveLowPass(&w, lowPass);
    WaveHighPass(&w, highPass);
    WaveNormalise(&w, 0.6f);
    return w;
}

std::string SoundArchiveOf(const std::vector<SoundArt>& sounds) {
    std::vector<SndEntry> entries;
    for (const SoundArt& s : sounds) {
        SndEntry e;
        e.group = s.group;
        e.number = s.number;
        e.wav = WavFromSamples(kSynthRate, WaveSamples(s.wave));
        entries.push_back(std::move(e));
    }
    return SndArchive(entries);
}
