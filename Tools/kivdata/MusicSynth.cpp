/*
 * Renders the events of one part into samples, and packs samples into a WAV file. renderMusicPart
 * keeps one buffer of doubles for the whole part; addTone and addDrum add to it and never
 * overwrite, so overlapping events sum and may pass 1. Gain, fade and softClip then work on the
 * finished sum, in that order, which brings it back within -1 to 1. pcmWav is a separate step and
 * must be given the rate the samples were rendered at.
 */
#include "Tools/kivdata/MusicSynth.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Tools {

namespace {

constexpr double kPi = 3.14159265358979323846;

// 2^(k/12) for k = 0 .. 11.
constexpr double kSemitones[12] = {1.0,
                                   1.0594630943592953,
                                   1.122462048309373,
                                   1.189207115002721,
                                   1.2599210498948732,
                                   1.3348398541700344,
                                   1.4142135623730951,
                                   1.4983070768766815,
                                   1.5874010519681994,
                                   1.681792830507429,
                                   1.7817974362806785,
                                   1.8877486253633868};

// How a tonal voice sounds: partials (frequency ratio and level), its rise,
// then either a fall to a held level or a ring away, and its release after
// the note's end. Times in seconds.
struct Partial {
    double mRatio;
    double mLevel;
};

struct ToneVoice {
    Partial mPartials[3];
    double mLevel;
    double mAttack;
    double mFall;    // time constant towards mSustain; 0: none
    double mSustain; // the level it falls to (0: rings away)
    double mRelease;
};

const ToneVoice& toneVoice(MusicVoice voice)
{
    // The numbers after the partials are level, attack, fall, sustain and release. The pad's
    // partials at 1.0 and 1.004 lie 1.76 Hz apart at A4, which makes a slow beat.
    static const ToneVoice kPad{{{1.0, 0.55}, {1.004, 0.45}, {2.0, 0.15}}, 0.16, 0.12, 0.0, 1.0, 0.35};
    static const ToneVoice kBass{{{1.0, 0.8}, {2.0, 0.25}, {3.0, 0.1}}, 0.34, 0.008, 0.15, 0.65, 0.06};
    static const ToneVoice kLead{{{1.0, 0.75}, {3.0, 0.25}, {5.0, 0.15}}, 0.15, 0.015, 0.12, 0.8, 0.12};
    static const ToneVoice kPluck{{{1.0, 0.7}, {2.0, 0.35}, {3.0, 0.15}}, 0.24, 0.003, 0.22, 0.0, 0.06};
    // 2.76 and 5.4 are not whole multiples of the note, hence the metallic ring.
    static const ToneVoice kBell{{{1.0, 0.7}, {2.76, 0.25}, {5.4, 0.12}}, 0.17, 0.002, 0.9, 0.0, 0.15};
    switch (voice) {
    case MusicVoice::Bass:
        return kBass;
    case MusicVoice::Lead:
        return kLead;
    case MusicVoice::Pluck:
        return kPluck;
    case MusicVoice::Bell:
        return kBell;
    default:
        return kPad;
    }
}

// A fixed noise sequence, -1 to 1.
struct Noise {
    uint32_t mState;
    double next()
    {
        mState = mState * 1664525u + 1013904223u;
        return double(mState >> 8) / double(1u << 23) - 1.0;
    }
};

void addTone(std::vector<double>& mix, const MusicEvent& event, size_t start, double secondsPerBeat, uint32_t rate)
{
    const ToneVoice& voice = toneVoice(event.mVoice);
    const double held = event.mBeats * secondsPerBeat;
    const size_t heldSamples = size_t(std::llround(held * rate));
    const size_t releaseSamples = size_t(std::llround(voice.mRelease * rate));
    // What would sound past the part's end is cut here, which also keeps the writes inside the
    // mix.
    const size_t end = std::min(mix.size(), start + heldSamples + releaseSamples);
    const double attackSamples = std::max(1.0, voice.mAttack * rate);
    // The factor of one sample in an exponential fall: after mFall seconds the part above the held
    // level is down to 1/e. The bass is then at 0.65 + 0.35 * 0.37, about 0.78.
    const double fallStep = voice.mFall > 0.0 ? musicDecay(1.0 / (voice.mFall * rate)) : 1.0;
    // Partials from here up are left out, since above half the rate they would fold back as false
    // tones. At 8000 Hz the limit is 3600, so a lead C7 (2093 Hz) keeps only its first partial.
    const double nyquist = 0.45 * rate;
    for (int pitch : event.mPitches) {
        const double frequency = musicFrequency(pitch);
        double fall = 1.0; // the part of the level above the held level still to fall
        double level = 0.0;
        for (size_t at = start; at < end; ++at) {
            const size_t t = at - start;
            // The level is worked out only while the note is held and then keeps its last value,
            // so a note let go during its rise fades from the level it had reached, without a
            // jump.
            if (t < heldSamples || releaseSamples == 0) {
                level = voice.mSustain + (1.0 - voice.mSustain) * fall;
                if (double(t) < attackSamples)
                    level *= double(t) / attackSamples;
                fall *= fallStep;
            }
            double gain = level;
            if (t >= heldSamples)
                gain *= 1.0 - double(t - heldSamples) / double(releaseSamples);
            double wave = 0.0;
            for (const Partial& partial : voice.mPartials) {
                const double f = frequency * partial.mRatio;
                if (f < nyquist)
                    wave += partial.mLevel * musicSine(f * double(t) / rate);
            }
            mix[at] += voice.mLevel * gain * wave;
        }
    }
}

void addDrum(std::vector<double>& mix, const MusicEvent& event, size_t start, uint32_t rate, uint32_t seed)
{
    Noise noise{seed};
    // The kick's values; the other kinds replace them. The hit is cut after "seconds", while
    // "decay" is the time constant of its envelope.
    double seconds = 0.3;
    double decay = 0.16;
    double level = 0.75;
    switch (event.mVoice) {
    case MusicVoice::Snare:
        seconds = 0.25, decay = 0.07, level = 0.45;
        break;
    case MusicVoice::Hat:
        seconds = 0.08, decay = 0.018, level = 0.22;
        break;
    case MusicVoice::Crash:
        seconds = 1.6, decay = 0.45, level = 0.25;
        break;
    default:
        break;
    }
    const size_t end = std::min(mix.size(), start + size_t(std::llround(seconds * rate)));
    const double step = musicDecay(1.0 / (decay * rate));
    const double sweepStep = musicDecay(1.0 / (0.035 * rate));
    double envelope = 1.0;
    double sweep = 1.0;
    double phase = 0.0;
    double last = 0.0;
    for (size_t at = start; at < end; ++at) {
        const double t = double(at - start) / rate;
        double value = 0.0;
        if (event.mVoice == MusicVoice::Kick) {
            value = musicSine(phase);
            // The phase is summed sample by sample because the frequency slides from 155 Hz
            // towards 45; frequency times elapsed time would give a wrong pitch during the slide.
            phase += (45.0 + 110.0 * sweep) / rate;
            sweep *= sweepStep;
        } else {
            const double white = noise.next();
            if (event.mVoice == MusicVoice::Snare) {
                value = 0.6 * white + 0.5 * musicSine(185.0 * t) * sweep;
                sweep *= sweepStep;
            } else {
                value = 0.5 * (white - last); // a thin, bright hiss
            }
            last = white;
        }
        mix[at] += level * envelope * value;
        envelope *= step;
    }
}

// Rounds off peaks smoothly: unchanged near 0, 1 from 1.5 on.
double softClip(double x)
{
    // At 1.5 the cubic gives 1.5 - 0.5 = 1 with a slope of 0, so it meets the clamped range
    // without a corner.
    const double c = std::clamp(x, -1.5, 1.5);
    return c - (4.0 / 27.0) * c * c * c;
}

void putU16(std::string& out, uint32_t value)
{
    out.push_back(char(value & 0xFF));
    out.push_back(char((value >> 8) & 0xFF));
}

void putU32(std::string& out, uint32_t value)
{
    putU16(out, value & 0xFFFF);
    putU16(out, value >> 16);
}

} // namespace

double musicSine(double cycles)
{
    // The angle is folded into a quarter turn, where the short series is accurate: 0.7 cycles
    // becomes sign -1 and r 0.2.
    double r = cycles - std::floor(cycles); // 0 .. 1
    double sign = 1.0;
    if (r >= 0.5) {
        sign = -1.0;
        r -= 0.5;
    }
    if (r > 0.25)
        r = 0.5 - r;
    const double x = 2.0 * kPi * r; // 0 .. pi/2
    const double x2 = x * x;
    // Taylor to x^13.
    double sum = 1.0;
    for (int k = 13; k >= 3; k -= 2)
        sum = 1.0 - x2 / double(k * (k - 1)) * sum;
    return sign * x * sum;
}

double musicDecay(double x)
{
    if (!(x > 0.0))
        return 1.0;
    // The series is taken of a small y, then ten squarings raise the result to the power 1024
    // (2^10), which undoes the division.
    const double y = x / 1024.0;
    double e = 1.0;
    for (int k = 6; k >= 1; --k)
        e = 1.0 - y / double(k) * e;
    for (int i = 0; i < 10; ++i)
        e *= e;
    return e;
}

double musicFrequency(int pitch)
{
    const int fromA = pitch - 69;
    // Rounds down for negative numbers too, so the table index stays within 0 to 11. C4 (60) has
    // fromA -9, octave -1 and index 3: 440 * 1.1892 / 2 = 261.6 Hz.
    const int octave = fromA >= 0 ? fromA / 12 : -((11 - fromA) / 12);
    return std::ldexp(440.0 * kSemitones[fromA - 12 * octave], octave);
}

std::vector<float> renderMusicPart(const MusicPartSource& part, uint32_t rate)
{
    std::vector<double> mix(part.mSamples, 0.0);
    const double secondsPerBeat = part.mTempo > 0.0 ? 60.0 / part.mTempo : 0.0;
    uint32_t seed = 0x2545F491u;
    for (const MusicEvent& event : part.mEvents) {
        const size_t start = size_t(std::llround(event.mStart * secondsPerBeat * rate));
        // Advanced for every event, even one skipped below, so a hit's noise depends only on its
        // place in the list.
        seed = seed * 747796405u + 2891336453u;
        if (start >= mix.size())
            continue;
        if (event.mPitches.empty())
            addDrum(mix, event, start, rate, seed);
        else
            addTone(mix, event, start, secondsPerBeat, rate);
    }
    const size_t fadeSamples = std::min(mix.size(), size_t(std::llround(part.mFade * rate)));
    std::vector<float> samples(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) {
        double value = mix[i] * part.mGain;
        // Counts this sample too, so the last one becomes exactly 0: a fade of 4 samples gives
        // 3/4, 2/4, 1/4, 0. Without a fade the test below never holds, and nothing is divided by
        // 0.
        const size_t left = mix.size() - i;
        if (left <= fadeSamples)
            value *= double(left - 1) / double(fadeSamples);
        samples[i] = float(softClip(value));
    }
    return samples;
}

std::string pcmWav(uint32_t rate, uint16_t bits, const std::vector<float>& samples)
{
    const uint32_t bytesPerSample = bits == 8 ? 1 : 2;
    const uint32_t dataBytes = uint32_t(samples.size()) * bytesPerSample;
    const uint32_t padding = dataBytes & 1;
    std::string out;
    out.reserve(44 + dataBytes + padding);
    out += "RIFF";
    // The RIFF size leaves out the first 8 bytes but counts the pad byte; the data size does not
    // count it. Three 8-bit samples give data size 3, RIFF size 40 and a file of 48 bytes.
    putU32(out, 36 + dataBytes + padding);
    out += "WAVEfmt ";
    putU32(out, 16);
    putU16(out, 1); // PCM
    putU16(out, 1); // one channel
    putU32(out, rate);
    putU32(out, rate * bytesPerSample);
    putU16(out, bytesPerSample);
    putU16(out, bytesPerSample * 8);
    out += "data";
    putU32(out, dataBytes);
    for (float sample : samples) {
        const double value = std::clamp(double(sample), -1.0, 1.0);
        if (bytesPerSample == 1)
            out.push_back(char(uint8_t(128 + std::lround(value * 127.0))));
        else
            putU16(out, uint16_t(int16_t(std::lround(value * 32767.0))));
    }
    if (padding)
        out.push_back('\0');
    return out;
}

} // namespace Kiv::Tools
