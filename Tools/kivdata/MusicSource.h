#pragma once
// Music sources: the parts of the game's music written as text, each made
// into a PCM WAV file in the source's folder. The files keep the ".ogg"
// names the music table uses; the sound layer reads a part by its RIFF
// header, not by its name, so the name's extension does not matter.
//
//   # a comment
//   rate <n>          samples a second of every part, 8000 to 48000
//   bits <n>          bits a sample, 8 or 16 (mono)
//   tempo <bpm>       beats a minute, 20 to 400
//   meter <n>         beats a bar, 1 to 16
//   part <file>       a part: the file it makes, beside the source; the
//                     lines up to the next part describe it
//   length <n> bars|beats|seconds
//                     how long the part lasts, at most 60 seconds
//   gain <g>          the part's level, 0 to 4 (1 when left out)
//   fade <seconds>    the part's last seconds fade to silence
//   note <bars> <beat> <beats> <voice> <pitch> [<pitch> ...]
//                     a note, or a chord of up to 8 pitches, held for the
//                     beats (0.05 to 64) in each of the bars
//   drum <bars> <beat> <kind>
//                     a drum hit in each of the bars
//
// "rate" and "bits" come once each, before the first part. "tempo" and
// "meter" before the first part set them for every part; inside a part
// they set them for that part alone (every part needs both). "length"
// comes once in every part. Bars count from 1 and are one bar "3", a
// range "1-8", a range with a step "1-7/2" (1, 3, 5, 7) or "*" (every bar
// the part begins); the beat counts from 1 within the bar, may be
// fractional ("2.5": half a beat after the second) and lies below the
// meter plus one. A note or hit must begin before its part ends; what
// sounds past the end is cut. Pitches are a letter A to G, an optional
// flat "b" and an octave, "C1" to "C7" ("A4" is 440 Hz; sharps are
// written as flats, "Gb4", since "#" starts a comment). Voices: pad
// (soft, slow to rise), bass, lead, pluck and bell (the last two ring
// away); drum kinds: kick, snare, hat and crash. File names are plain
// names of letters, digits, "_", "-" and ".", each made once.
//
// Everything is reckoned in plain arithmetic from the source alone
// (noise from a fixed sequence), so the same source makes the same bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Tools {

constexpr uint32_t kMinMusicRate = 8000;
constexpr uint32_t kMaxMusicRate = 48000;
constexpr double kMaxMusicPartSeconds = 60.0;
constexpr size_t kMaxMusicChord = 8;
constexpr size_t kMaxMusicEvents = 4096; // a part's notes and hits, bars expanded

enum class MusicVoice { Pad, Bass, Lead, Pluck, Bell, Kick, Snare, Hat, Crash };

// One note or hit of a part, its bars expanded.
struct MusicEvent {
    MusicVoice mVoice = MusicVoice::Pad;
    double mStart = 0.0; // beats from the part's start
    double mBeats = 0.0; // held (0 for a hit)
    std::vector<int> mPitches; // MIDI numbers; none for a hit
};

struct MusicPartSource {
    std::string mFile;
    double mTempo = 0.0;
    uint32_t mMeter = 0;
    uint32_t mSamples = 0;
    double mGain = 1.0;
    double mFade = 0.0; // seconds
    std::vector<MusicEvent> mEvents;
};

struct MusicSource {
    uint32_t mRate = 0;
    uint16_t mBits = 0;
    std::vector<MusicPartSource> mParts;
};

// False with "<name>:<line>: <problem>" (or "<name>: <problem>") in `error`.
bool readMusicSource(const std::string& text, const std::string& name, MusicSource& source, std::string& error);

// The MIDI number of a pitch name within C1 to C7; -1 for anything else.
int musicPitch(const std::string& name);

// One built part: its path (the source's folder and the part's file) and
// its WAV bytes.
struct MusicFile {
    std::string mPath;
    std::string mBytes;
};

// Every part of the source, in source order; false as readMusicSource.
bool compileMusic(const std::string& text, const std::string& name, std::vector<MusicFile>& files,
                  std::string& error);

} // namespace Kiv::Tools
