// The default content's music, composed by rule: a chord progression per
// tune, drums by style, a bass on the roots, arpeggios on the chord tones and
// a melody drawn from the scale with a seeded walk, written as modules with
// synthesised instruments.
#include "tools/authoring/music/music.h"

#include <algorithm>
#include <cmath>

#include "tools/authoring/file_out.h"
#include "tools/authoring/module_write.h"
#include "tools/authoring/synth.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// A sample played at C-2 runs at about 8287 samples a second; a 32-sample
// cycle then sounds a C.
constexpr float kRate = 8287.0f;
constexpr float kCycle = 32;

// Starts at 1 because sample 0 in a cell means none. The order must match the order in which
// Instruments adds its samples.
enum Instrument { kKick = 1, kSnare, kHat, kBass, kLead, kPad, kBell };

// Pads to an even length with a zero, since modules count samples in words. Clamping comes before
// scaling, so loud sums cannot overflow a byte: 0.5 becomes 60, and 1.3 becomes 120.
std::vector<int8_t> ToBytes(const std::vector<float>& v) {
    std::vector<int8_t> out(v.size() + (v.size() & 1), 0);
    for (size_t i = 0; i < v.size(); ++i) out[i] = int8_t(std::lround(std::clamp(v[i], -1.0f, 1.0f) * 120));
    return out;
}

// A linear congruential step modulo 2^32. The low 8 bits are dropped because they repeat after
// short periods, which would show in the small remainders taken by the callers.
uint32_t NextRandom(uint32_t* state) {
    *state = *state * 1664525u + 1013904223u;
    return *state >> 8;
}

// loopLength stays 0, so the sample plays once.
ModSample OneShot(const char* name, std::vector<float> data, int volume) {
    ModSample s;
    s.name = name;
    s.data = ToBytes(data);
    s.volume = volume;
    return s;
}

// The whole sample is the loop, so the data must be exactly one cycle that joins its own start,
// and of even length, or the pad byte would sound in each turn.
ModSample Looped(const char* name, std::vector<float> cycle, int volume) {
    ModSample s;
    s.name = name;
    s.data = ToBytes(cycle);
    s.volume = volume;
    s.loopStart = 0;
    s.loopLength = int(s.data.size());
    return s;
}

// The noise seed is fixed, so each call returns the same samples. Snare and hat draw from one
// sequence, so a change to the snare's length also changes the hat.
std::vector<ModSample> Instruments() {
    std::vector<ModSample> out;
    uint32_t noise = 12345;
    // Maps 16 random bits to -1 up to just below 1.
    auto rnd = [&noise] { return float(NextRandom(&noise) & 0xFFFF) / 32768.0f - 1.0f; };
    std::vector<float> kick, snare, hat, bell;
    double phase = 0;
    for (int i = 0; i < 1600; ++i) {
        float t = float(i) / kRate;
        // The pitch falls from 185 Hz towards 45 Hz. Adding up the phase step by step keeps the
        // wave continuous while the frequency changes.
        phase += (45 + 140 * std::exp(-t * 28)) / kRate;
        kick.push_back(float(std::sin(2 * kPi * phase)) * std::exp(-t * 9));
    }
    for (int i = 0; i < 1400; ++i) {
        float t = float(i) / kRate;
        snare.push_back((rnd() * 0.7f + 0.4f * std::sin(2 * kPi * 185 * t)) * std::exp(-t * 18));
    }
    float last = 0;
    for (int i = 0; i < 500; ++i) {
        float t = float(i) / kRate, n = rnd();
        // The difference between neighbouring noise values removes the low frequencies and leaves
        // a hiss.
        hat.push_back((n - last) * 0.6f * std::exp(-t * 60));
        last = n;
    }
    for (int i = 0; i < 5000; ++i) {
        float t = float(i) / kRate, f = kRate / kCycle;
        // Partials at 2.01 and 3.98 times the base are slightly out of tune, which gives the
        // metallic ring. The base is one cycle in 32 samples, so the bell is in tune with the
        // looped instruments.
        bell.push_back((std::sin(2 * kPi * f * t) + 0.4f * std::sin(2 * kPi * f * 2.01f * t) +
                        0.2f * std::sin(2 * kPi * f * 3.98f * t)) *
                       0.6f * std::exp(-t * 3.5f));
    }
    std::vector<float> bass, lead, pad;
    for (int i = 0; i < int(kCycle); ++i) {
        float u = float(i) / kCycle;
        // A sawtooth mixed with a square wave; u stops short of 1, so the end of the cycle is not
        // a repeat of its start.
        bass.push_back(0.6f * (2 * u - 1) + 0.4f * (u < 0.5f ? 0.8f : -0.8f));
        lead.push_back(0.7f * (4 * std::abs(u - 0.5f) - 1) + 0.3f * std::sin(2 * kPi * u * 3));
        pad.push_back(0.5f * std::sin(2 * kPi * u) + 0.3f * std::sin(4 * kPi * u) + 0.15f * (2 * u - 1));
    }
    out.push_back(OneShot("kick", kick, 64));
    out.push_back(OneShot("snare", snare, 48));
    out.push_back(OneShot("hat", hat, 30));
    out.push_back(Looped("bass", bass, 46));
    out.push_back(Looped("lead", lead, 40));
    out.push_back(Looped("pad", pad, 30));
    out.push_back(OneShot("bell", bell, 44));
    return out;
}

// The input from which Compose builds one song; the same values give the same file.
struct Tune {
    const char* title;
    int speed;  // ticks per row
    // Sent through the same effect as the speed. Players take values below 32 as ticks per row, so
    // this must be 32 to 255 and the speed below 32.
    int bpm;
    int key;  // semitone of the tonic
    bool minor;
    // Must not be empty, as Pattern takes an index modulo its size. Compose counts whole groups of
    // four, so bars beyond the last full group are not played once there are four or more.
    std::vector<int> chords;  // scale degree (0 ..) of each bar
    int drums;                // 0 calm, 1 driving, 2 march, 3 none
    uint32_t seed;
    bool bells;  // the melody on bells instead of the lead
};

int ScaleNote(const Tune& t, int degree) {
    static const int major[7] = {0, 2, 4, 5, 7, 9, 11};
    static const int minor[7] = {0, 2, 3, 5, 7, 8, 10};
    const int* scale = t.minor ? minor : major;
    // Rounds down for negative degrees too, where plain division would round towards zero. Degree
    // -1 gives octave -1 and index 6, the seventh step below the tonic; degree 7 gives octave 1
    // and index 0.
    int octave = degree >= 0 ? degree / 7 : -((6 - degree) / 7);
    int index = degree - octave * 7;
    return t.key + scale[index] + 12 * octave;
}

// Moves by whole octaves into the range of the period table, so the note keeps its name: 40
// becomes 28 and -3 becomes 9.
int Clamp(int note) {
    while (note < 0) note += 12;
    while (note > 35) note -= 12;
    return note;
}

// Replaces the whole cell, effect included, so the last call for a row and channel wins.
void Set(ModPattern* p, int row, int channel, int note, int sample, int effect = 0, int param = 0) {
    ModCell& c = p->rows[row][channel];
    c.note = note;
    c.sample = sample;
    c.effect = effect;
    c.param = param;
}

// Fills channel 0 with a figure that repeats every 16 rows, one bar. Effect 0xC sets the volume of
// a hit, and hats are played an octave up, at twice the sample rate.
void Drums(ModPattern* p, int style) {
    for (int row = 0; row < 64; ++row) {
        int beat = row % 16;
        switch (style) {
            case 0:
                if (beat == 0)
                    Set(p, row, 0, ModNote(0, 2), kKick);
                else if (beat == 8)
                    Set(p, row, 0, ModNote(0, 2), kSnare, 0xC, 32);
                else if (beat % 4 == 2)
                    Set(p, row, 0, ModNote(0, 3), kHat);
                break;
            case 1:
                // Tested before the even rows below, so row 10 gets a kick and not a hat.
                if (beat == 0 || beat == 8 || beat == 10)
                    Set(p, row, 0, ModNote(0, 2), kKick);
                else if (beat == 4 || beat == 12)
                    Set(p, row, 0, ModNote(0, 2), kSnare);
                else if (beat % 2 == 0)
                    Set(p, row, 0, ModNote(0, 3), kHat);
                else if (beat == 15)
                    Set(p, row, 0, ModNote(0, 3), kHat, 0xC, 20);
                break;
            case 2:
                if (beat % 4 == 0)
                    Set(p, row, 0, ModNote(0, 2), beat == 4 || beat == 12 ? kSnare : kKick);
                else if (beat == 14 || beat == 15)
                    Set(p, row, 0, ModNote(0, 2), kSnare, 0xC, 24);
                break;
            default:
                break;
        }
    }
}

// Builds four bars of 16 rows, with drums, bass, arpeggio and melody on channels 0 to 3. The
// random state belongs to the caller and moves on, so the next pattern gets other melodies.
ModPattern Pattern(const Tune& t, size_t firstBar, int variation, uint32_t* rng) {
    ModPattern p;
    Drums(&p, t.drums);
    for (int bar = 0; bar < 4; ++bar) {
        // Wraps around, so a progression of two chords plays twice in a pattern.
        int degree = t.chords[(firstBar + size_t(bar)) % t.chords.size()];
        int base = bar * 16;
        // An octave below the chord. In A minor (key 9) degree 0 gives -3, which Clamp lifts back
        // to 9.
        int root = Clamp(ScaleNote(t, degree) - 12);
        // Bass on the root, with a push before the next bar.
        const int bassRows[5] = {0, 3, 6, 8, 14};
        for (int k : bassRows) Set(&p, base + k, 1, k == 14 ? Clamp(root + 7) : root, kBass);
        // Chord tones in a rising arpeggio.
        const int tones[4] = {0, 2, 4, 7};
        for (int k = 0; k < 8; ++k) {
            // The second half is an octave higher, and notes above 35 fold down: degree 5 in A
            // minor would reach 36 and plays 24.
            int note = Clamp(ScaleNote(t, degree + tones[k % 4]) + (k >= 4 ? 12 : 0));
            Set(&p, base + k * 2, 2, note, kPad, 0xC, 22 + (k % 4 == 0 ? 8 : 0));
        }
        // The melody: a walk over the scale that lands on chord tones.
        int rhythm = int(NextRandom(rng) % 3);
        // Row offsets within the bar; -1 marks an unused slot.
        const int rows[3][6] = {{0, 4, 6, 8, 12, -1}, {0, 3, 6, 10, 12, 14}, {0, 2, 4, 8, -1, -1}};
        int walk = degree + 7 + int(NextRandom(rng) % 3) - 1 + variation;
        for (int k = 0; k < 6; ++k) {
            int at = rows[rhythm][k];
            if (at < 0) continue;
            walk += int(NextRandom(rng) % 5) - 2;
            // Each rhythm begins at row 0, so the walk restarts in each bar at the chord's root an
            // octave up. The random step above is drawn all the same and then replaced.
            if (at == 0) walk = degree + 7 + (variation & 1) * 2;  // a chord tone on the downbeat
            int note = Clamp(ScaleNote(t, walk));
            Set(&p, base + at, 3, note, t.bells ? kBell : kLead, 0xC, 40);
        }
    }
    // Speed and tempo use the same effect and a cell holds one, so they go on two channels. This
    // must follow the loop, which would overwrite them. The pad loses its volume effect here, but
    // its sample volume of 30 equals the accent it had.
    Set(&p, 0, 1, p.rows[0][1].note, kBass, 0xF, t.speed);
    Set(&p, 0, 2, p.rows[0][2].note, kPad, 0xF, t.bpm);
    return p;
}

// Eight chords make two patterns, and the second pass makes two more, played as 0, 1, 2, 3. Both
// passes share one random state, so their melodies differ.
ModSong Compose(const Tune& t) {
    ModSong song;
    song.title = t.title;
    song.samples = Instruments();
    uint32_t rng = t.seed;
    size_t bars = t.chords.size();
    size_t patterns = std::max<size_t>(1, bars / 4);
    for (size_t k = 0; k < patterns; ++k) song.patterns.push_back(Pattern(t, k * 4, 0, &rng));
    // A second pass over the progression with a varied melody.
    for (size_t k = 0; k < patterns; ++k) song.patterns.push_back(Pattern(t, k * 4, 2, &rng));
    for (size_t k = 0; k < song.patterns.size(); ++k) song.order.push_back(int(k));
    return song;
}

const Tune kTunes[] = {
    {"Zemra title", 6, 118, 9, true, {0, 5, 3, 4, 0, 5, 6, 4}, 2, 11, false},
    {"Choose", 5, 128, 2, false, {0, 4, 5, 3, 0, 4, 3, 4}, 1, 22, false},
    {"Face to face", 4, 140, 4, true, {0, 0, 5, 6, 0, 0, 3, 4}, 1, 33, false},
    {"Victory", 6, 110, 7, false, {0, 3, 4, 0, 3, 4, 1, 4}, 0, 44, true},
    {"Lantern bridge", 6, 104, 2, true, {0, 6, 5, 6, 0, 3, 4, 4}, 0, 55, true},
};
// Paired with kTunes by index; a new tune needs a name at the same place here.
const char* const kFiles[] = {"title.mod", "select.mod", "vs.mod", "victory.mod", "bridge.mod"};

}  // namespace

// Stops at the first file that cannot be written and returns false; files written before it stay.
bool MusicWrite(const std::string& folder) {
    bool ok = true;
    for (size_t k = 0; k < sizeof kTunes / sizeof kTunes[0] && ok; ++k) {
        ok = WriteOut(folder + "/" + kFiles[k], ModWrite(Compose(kTunes[k])));
    }
    return ok;
}
