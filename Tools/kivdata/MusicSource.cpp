/*
 * Reads a text description of music and renders its parts to WAV data. Reader takes the text line
 * by line and gathers one pending part at a time, holding its notes and hits back because their
 * places depend on a tempo, meter and length that may come further down. The next "part" line, or
 * finish() at the end, closes the part and turns its bars into start times counted in beats.
 * compileMusic then renders the finished parts.
 */
#include "Tools/kivdata/MusicSource.h"

#include "Tools/kivdata/MusicSynth.h"
#include "Tools/kivdata/SourceLines.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace Kiv::Tools {

namespace {

// Bounds both the bar numbers and the step, so the bar counter in finishPart cannot overflow.
constexpr uint32_t kMaxBar = 999;

struct NamedVoice {
    const char* mpName;
    MusicVoice mVoice;
};
// Notes and drums have separate tables, so "kick" on a note line is an unknown voice, and "pad" on
// a drum line an unknown drum.
constexpr NamedVoice kNoteVoices[] = {{"pad", MusicVoice::Pad},
                                      {"bass", MusicVoice::Bass},
                                      {"lead", MusicVoice::Lead},
                                      {"pluck", MusicVoice::Pluck},
                                      {"bell", MusicVoice::Bell}};
constexpr NamedVoice kDrumVoices[] = {{"kick", MusicVoice::Kick},
                                      {"snare", MusicVoice::Snare},
                                      {"hat", MusicVoice::Hat},
                                      {"crash", MusicVoice::Crash}};

// The array's length is deduced, which lets tables of different lengths share the search. `out` is
// left alone when the name is not found.
template <size_t N>
bool findVoice(const NamedVoice (&voices)[N], const std::string& name, MusicVoice& out)
{
    for (const NamedVoice& voice : voices)
        if (name == voice.mpName) {
            out = voice.mVoice;
            return true;
        }
    return false;
}

// A whole number of the text, or false.
bool wholeNumber(const std::string& word, uint32_t& out)
{
    // Six digits give at most 999999, which fits 32 bits. The digit test also refuses signs and
    // spaces, which strtoul would accept.
    if (word.empty() || word.size() > 6 || word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    out = uint32_t(std::strtoul(word.c_str(), nullptr, 10));
    return true;
}

// The whole word must be a number within low and high, both included: "1.5x" fails at the 'x', and
// "inf" and "nan" fail the finite test. `out` may be changed even when the result is false.
bool number(const std::string& word, double low, double high, double& out)
{
    if (word.empty())
        return false;
    char* end = nullptr;
    out = std::strtod(word.c_str(), &end);
    return *end == '\0' && std::isfinite(out) && out >= low && out <= high;
}

// Bars "*", "3", "1-8" or "1-7/2".
struct BarSpec {
    // Leaves the last bar open until finishPart knows the part's length; the other fields then
    // keep their defaults, with a step of 1.
    bool mbEvery = false;
    uint32_t mFirst = 1;
    uint32_t mLast = 1;
    uint32_t mStep = 1;
};

// "1-7/2" is split at the slash into step 2 and range "1-7", then at the dash into 1 and 7: bars
// 1, 3, 5 and 7. A lone "3" is first and last at once.
bool readBars(const std::string& word, BarSpec& bars)
{
    if (word == "*") {
        bars.mbEvery = true;
        return true;
    }
    std::string range = word;
    const size_t slash = range.find('/');
    if (slash != std::string::npos) {
        // A step of 0 would keep finishPart's loop on the same bar.
        if (!wholeNumber(range.substr(slash + 1), bars.mStep) || bars.mStep < 1)
            return false;
        range = range.substr(0, slash);
    }
    const size_t dash = range.find('-');
    if (dash == std::string::npos) {
        if (!wholeNumber(range, bars.mFirst) || slash != std::string::npos)
            return false;
        bars.mLast = bars.mFirst;
    } else if (!wholeNumber(range.substr(0, dash), bars.mFirst) || !wholeNumber(range.substr(dash + 1), bars.mLast)) {
        return false;
    }
    // Bars count from 1, and a range running backwards such as "8-1" is refused.
    return bars.mFirst >= 1 && bars.mLast >= bars.mFirst && bars.mLast <= kMaxBar && bars.mStep <= kMaxBar;
}

// For messages: "%g" drops trailing zeros, so 60.0 reads "60" and 61.5 reads "61.5".
std::string numberText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// No separators are let through, because compileMusic joins the name to the source's folder.
bool plainFileName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.size() > 128)
        return false;
    // The cast is needed since isalnum is undefined for negative char values.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
            return false;
    return true;
}

// A note or hit line as written, placed once its part's length is known.
struct PendingEvent {
    // Kept because a misplaced event is found when the part closes, by which time the reader is at
    // a later line.
    std::string mWhere;
    BarSpec mBars;
    double mBeat = 1.0;
    MusicEvent mEvent;
};

// The part being read.
struct PendingPart {
    std::string mWhere;       // of its "part" line
    std::string mLengthWhere; // of its "length" line; empty until given
    // In mUnit as written; finishPart converts it to beats.
    double mLength = 0.0;
    std::string mUnit;
    std::vector<PendingEvent> mEvents;
    MusicPartSource mPart;
};

// Reads the rest of the line into `words`; false with `error` when there
// are more than `most`.
bool restOfLine(SourceLine& line, std::vector<std::string>& words, size_t most, std::string& error)
{
    for (std::string word; line.words >> word;) {
        // Tested before adding, so exactly `most` words pass and the message names the first one
        // too many.
        if (words.size() == most) {
            error = line.where + "unexpected \"" + word + "\"";
            return false;
        }
        words.push_back(word);
    }
    return true;
}

// Carries the state between lines: the defaults, the part being read and the file names taken.
// Call line() for the lines in order and then finish() once, or the last part never reaches the
// source. The source and the error text are references and must outlive the reader.
class Reader {
public:
    Reader(MusicSource& source, std::string& error) : mSource(source), mError(error) {}

    bool line(SourceLine& line)
    {
        const std::string& key = line.keyword;
        if (key == "rate" || key == "bits")
            return format(line);
        if (key == "tempo" || key == "meter")
            return timing(line);
        if (key == "part")
            return part(line);
        if (key == "length" || key == "gain" || key == "fade" || key == "note" || key == "drum") {
            // "tempo" and "meter" are handled above this test because they are also allowed ahead
            // of the first part.
            if (!mbInPart)
                return fail(line.where + "\"" + key + "\" belongs in a part");
            if (key == "length")
                return length(line);
            if (key == "gain" || key == "fade")
                return level(line);
            return event(line);
        }
        return fail(line.where + "unknown line \"" + key + "\"");
    }

    bool finish(const std::string& name)
    {
        // No further "part" line comes to close the last part, so it is closed here.
        if (mbInPart && !finishPart())
            return false;
        if (mSource.mParts.empty())
            return fail(name + ": no parts");
        return true;
    }

private:
    bool fail(const std::string& text)
    {
        mError = text;
        return false;
    }

    bool format(SourceLine& line)
    {
        const bool rate = line.keyword == "rate";
        // One rate and one sample size serve the whole source, and finishPart already uses the
        // rate to count samples.
        if (mbInPart || !mSource.mParts.empty())
            return fail(line.where + "\"" + line.keyword + "\" comes before the first part");
        std::vector<std::string> words;
        if (!restOfLine(line, words, 1, mError))
            return false;
        uint32_t value = 0;
        if (words.empty() || !wholeNumber(words[0], value) ||
            (rate ? value < kMinMusicRate || value > kMaxMusicRate : value != 8 && value != 16))
            return fail(line.where + (rate ? "the rate is a whole number from 8000 to 48000"
                                           : "the bits are 8 or 16"));
        // Zero marks a value not yet given; the range check above lets no zero through.
        if (rate ? mSource.mRate != 0 : mSource.mBits != 0)
            return fail(line.where + "\"" + line.keyword + "\" is given twice");
        if (rate)
            mSource.mRate = value;
        else
            mSource.mBits = uint16_t(value);
        return true;
    }

    bool timing(SourceLine& line)
    {
        const bool tempo = line.keyword == "tempo";
        std::vector<std::string> words;
        if (!restOfLine(line, words, 1, mError))
            return false;
        double value = 0.0;
        if (tempo) {
            if (words.empty() || !number(words[0], 20.0, 400.0, value))
                return fail(line.where + "the tempo is 20 to 400 beats a minute");
        } else {
            uint32_t meter = 0;
            if (words.empty() || !wholeNumber(words[0], meter) || meter < 1 || meter > 16)
                return fail(line.where + "the meter is 1 to 16 beats a bar");
            value = meter;
        }
        // Above the first part the value becomes the default that part() copies; inside a part it
        // changes that part alone. With "tempo 120" on top and "tempo 90" in the first part, the
        // second part still plays at 120. The value is read when the part closes, so it governs
        // the notes above it too, and a repeated line replaces the earlier one.
        MusicPartSource& into = mbInPart ? mPending.mPart : mDefaults;
        if (tempo)
            into.mTempo = value;
        else
            into.mMeter = uint32_t(value);
        return true;
    }

    bool part(SourceLine& line)
    {
        // The previous part must be closed before mPending is overwritten below.
        if (mbInPart && !finishPart())
            return false;
        if (mSource.mRate == 0 || mSource.mBits == 0)
            return fail(line.where + "a part needs \"rate\" and \"bits\" above it");
        std::vector<std::string> words;
        if (!restOfLine(line, words, 1, mError))
            return false;
        if (words.empty() || !plainFileName(words[0]))
            return fail(line.where + "a part needs a plain file name");
        // insert reports false for a name already in the set; two such parts would share one
        // output name.
        if (!mFiles.insert(words[0]).second)
            return fail(line.where + "part \"" + words[0] + "\" is made twice");
        mPending = PendingPart{};
        mPending.mWhere = line.where;
        mPending.mPart.mFile = words[0];
        mPending.mPart.mTempo = mDefaults.mTempo;
        mPending.mPart.mMeter = mDefaults.mMeter;
        mbInPart = true;
        return true;
    }

    bool length(SourceLine& line)
    {
        if (!mPending.mLengthWhere.empty())
            return fail(line.where + "\"length\" is given twice");
        std::vector<std::string> words;
        if (!restOfLine(line, words, 2, mError))
            return false;
        // number() accepts its lower bound, so zero needs a test of its own. The limit of 1e6 is
        // just a coarse one, as the 60 seconds can be checked only once the tempo is settled.
        if (words.size() != 2 || !number(words[0], 0.0, 1e6, mPending.mLength) || !(mPending.mLength > 0.0) ||
            (words[1] != "bars" && words[1] != "beats" && words[1] != "seconds"))
            return fail(line.where + "a length is a number above 0 and bars, beats or seconds");
        mPending.mUnit = words[1];
        mPending.mLengthWhere = line.where;
        return true;
    }

    bool level(SourceLine& line)
    {
        const bool gain = line.keyword == "gain";
        std::vector<std::string> words;
        if (!restOfLine(line, words, 1, mError))
            return false;
        double value = 0.0;
        if (words.empty() || !number(words[0], 0.0, gain ? 4.0 : kMaxMusicPartSeconds, value))
            return fail(line.where + (gain ? "the gain is 0 to 4" : "the fade is 0 to 60 seconds"));
        (gain ? mPending.mPart.mGain : mPending.mPart.mFade) = value;
        return true;
    }

    bool event(SourceLine& line)
    {
        const bool note = line.keyword == "note";
        std::vector<std::string> words;
        // A note has four words (bars, beat, beats, voice) ahead of its pitches, so it needs at
        // least five; a drum hit has exactly three.
        if (!restOfLine(line, words, note ? 4 + kMaxMusicChord : 3, mError))
            return false;
        if (words.size() < (note ? 5u : 3u))
            return fail(line.where + (note ? "a note needs bars, a beat, beats, a voice and a pitch"
                                           : "a drum hit needs bars, a beat and a kind"));
        PendingEvent pending;
        pending.mWhere = line.where;
        if (!readBars(words[0], pending.mBars))
            return fail(line.where + "\"" + words[0] + "\" is not bars (\"*\", \"3\", \"1-8\" or \"1-7/2\")");
        // The widest meter is 16, whose beats end before 17. The part's own meter is applied in
        // finishPart.
        if (!number(words[1], 1.0, 17.0, pending.mBeat))
            return fail(line.where + "\"" + words[1] + "\" is not a beat from 1");
        if (note) {
            if (!number(words[2], 0.05, 64.0, pending.mEvent.mBeats))
                return fail(line.where + "\"" + words[2] + "\" is not a count of beats from 0.05 to 64");
            if (!findVoice(kNoteVoices, words[3], pending.mEvent.mVoice))
                return fail(line.where + "unknown voice \"" + words[3] + "\"");
            // The pitches of a chord share one event and so start together.
            for (size_t i = 4; i < words.size(); ++i) {
                const int pitch = musicPitch(words[i]);
                if (pitch < 0)
                    return fail(line.where + "\"" + words[i] + "\" is not a pitch from C1 to C7");
                pending.mEvent.mPitches.push_back(pitch);
            }
        } else if (!findVoice(kDrumVoices, words[2], pending.mEvent.mVoice)) {
            return fail(line.where + "unknown drum \"" + words[2] + "\"");
        }
        mPending.mEvents.push_back(pending);
        return true;
    }

    // The part's length in samples and its events placed bar by bar.
    bool finishPart()
    {
        mbInPart = false;
        MusicPartSource& part = mPending.mPart;
        const std::string named = "part \"" + part.mFile + "\"";
        // Accepted tempos start at 20 and meters at 1, so zero means neither the part nor the
        // defaults gave one. Both are divisors below.
        if (part.mTempo == 0.0)
            return fail(mPending.mWhere + named + " has no tempo");
        if (part.mMeter == 0)
            return fail(mPending.mWhere + named + " has no meter");
        if (mPending.mLengthWhere.empty())
            return fail(mPending.mWhere + named + " has no length");
        const double secondsPerBeat = 60.0 / part.mTempo;
        // Lengths are brought to beats first: 2 bars of 4 at tempo 120 are 8 beats of 0.5 seconds,
        // or 4 seconds, which is 192000 samples at a rate of 48000.
        double beats = mPending.mLength;
        if (mPending.mUnit == "bars")
            beats *= part.mMeter;
        else if (mPending.mUnit == "seconds")
            beats /= secondsPerBeat;
        const double seconds = beats * secondsPerBeat;
        const double samples = std::round(seconds * mSource.mRate);
        // The small allowance keeps a part of exactly 60 seconds from failing through rounding on
        // its way to beats and back. A length that rounds to no sample is refused.
        if (seconds > kMaxMusicPartSeconds + 1e-9 || samples < 1.0)
            return fail(mPending.mLengthWhere + named + " lasts " + numberText(seconds) +
                        " seconds; a part lasts a sample to 60 seconds");
        part.mSamples = uint32_t(samples);
        // The bars the part begins: a bar beginning at its very end is not one.
        const uint32_t bars = uint32_t(std::ceil(beats / part.mMeter - 1e-9));
        for (const PendingEvent& pending : mPending.mEvents) {
            // In a meter of 4, beat 4.5 is still inside the bar and beat 5 is not.
            if (pending.mBeat >= part.mMeter + 1.0)
                return fail(pending.mWhere + "beat " + numberText(pending.mBeat) + " lies past the bar's " +
                            std::to_string(part.mMeter) + " beats");
            const uint32_t first = pending.mBars.mbEvery ? 1 : pending.mBars.mFirst;
            const uint32_t last = pending.mBars.mbEvery ? bars : pending.mBars.mLast;
            for (uint32_t bar = first; bar <= last; bar += pending.mBars.mStep) {
                MusicEvent event = pending.mEvent;
                // Beats from the part's start, counted from 0: bar 3, beat 2.5 in a meter of 4
                // starts at 2 * 4 + 1.5 = 9.5.
                event.mStart = double(bar - 1) * part.mMeter + (pending.mBeat - 1.0);
                // Holds for "*" too: in a part of 10 beats with a meter of 4, beat 3 of the short
                // third bar would start at 10, and the line is refused rather than the hit
                // dropped. Just the start is tested, so a note may be written to last beyond the
                // end.
                if (event.mStart >= beats - 1e-9)
                    return fail(pending.mWhere + "bar " + std::to_string(bar) + " beat " +
                                numberText(pending.mBeat) + " lies past the end of " + named);
                // Tested before adding, so the limit itself is allowed. A line counts once for
                // every bar it fills, and a chord counts as one.
                if (part.mEvents.size() == kMaxMusicEvents)
                    return fail(pending.mWhere + named + " has more than " + std::to_string(kMaxMusicEvents) +
                                " notes and hits");
                part.mEvents.push_back(std::move(event));
            }
        }
        // Leaves mPending.mPart moved from; part() replaces the whole of mPending before it is
        // used again.
        mSource.mParts.push_back(std::move(part));
        return true;
    }

    MusicSource& mSource;
    std::string& mError;
    MusicPartSource mDefaults;
    PendingPart mPending;
    bool mbInPart = false;
    std::set<std::string> mFiles;
};

} // namespace

// Gives the MIDI note number, or -1 for anything else: "C4" is (4 + 1) * 12 + 0 = 60 and "Bb3" is
// 4 * 12 + 10 = 58. Flats are the one accidental read.
int musicPitch(const std::string& name)
{
    static const int kSteps[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (name.size() < 2 || name.size() > 3 || name[0] < 'A' || name[0] > 'G')
        return -1;
    int step = kSteps[name[0] - 'A'];
    size_t at = 1;
    if (name[at] == 'b') {
        --step;
        ++at;
    }
    // Exactly one digit must remain. The length is tested first, so "Cb" is refused without
    // reading past its end, and "C10" is refused too.
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '9')
        return -1;
    const int pitch = (name[at] - '0' + 1) * 12 + step;
    // The range is tested after the flat is applied, so "Cb1", at 23, is out.
    return pitch >= 24 && pitch <= 96 ? pitch : -1; // C1 .. C7
}

bool readMusicSource(const std::string& text, const std::string& name, MusicSource& source, std::string& error)
{
    // Starts from a fresh source, since the reader takes a nonzero rate or bits as already given.
    // After a failure the source may hold the parts closed so far.
    source = MusicSource{};
    Reader reader(source, error);
    return forEachSourceLine(text, name, [&](SourceLine& line) { return reader.line(line); }) &&
           reader.finish(name);
}

bool compileMusic(const std::string& text, const std::string& name, std::vector<MusicFile>& files,
                  std::string& error)
{
    MusicSource source;
    if (!readMusicSource(text, name, source, error))
        return false;
    // Cleared after the text has been read in full, so a faulty source leaves the caller's list as
    // it was.
    files.clear();
    for (const MusicPartSource& part : source.mParts)
        files.push_back({folderOf(name) + part.mFile,
                         pcmWav(source.mRate, source.mBits, renderMusicPart(part, source.mRate))});
    return true;
}

} // namespace Kiv::Tools
