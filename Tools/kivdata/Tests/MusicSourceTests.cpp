// Music sources: what the reader takes and refuses, the WAV files the
// synthesiser writes (read back by the sound layer's own header reader),
// the same bytes on every build, and the parts landing at their URLs.
#include "KivSound/SoundLayer.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/TempDir.h"
#include "Tools/kivdata/ContentBuild.h"
#include "Tools/kivdata/Manifest.h"
#include "Tools/kivdata/MusicSource.h"
#include "Tools/kivdata/MusicSynth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace Kiv::Tools;

namespace {

// Reads four bytes as a little-endian number, the byte order in which WAV headers store their
// sizes and rates. The caller must see to it that at + 3 still lies inside the string, because
// nothing here checks the size.
uint32_t u32At(const std::string& bytes, size_t at)
{
    // Each char passes through uint8_t before it is widened. Where char is signed, a byte such as
    // 0x80 would otherwise become 0xFFFFFF80, and its set upper bits would overwrite the bytes
    // joined above it.
    return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
           uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

// FNV-1a over every byte.
uint32_t bytesHash(const std::string& bytes)
{
    // The product wraps modulo 2^32, which is defined for unsigned numbers, and the cast to
    // uint8_t gives the same value whether char is signed or not. That lets the golden test
    // compare against fixed numbers on any platform.
    uint32_t hash = 2166136261u;
    for (char c : bytes)
        hash = (hash ^ uint8_t(c)) * 16777619u;
    return hash;
}

// The 16-bit partner of u32At, with the same demand on the caller: at + 1 must lie inside the
// string. The result is unsigned, so the sample test casts it to int16_t to get negative samples
// back.
uint16_t u16At(const std::string& bytes, size_t at)
{
    return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
}

// Shared by the reader test, the golden-bytes test and the packing test. Changing a note, a length
// or a gain here therefore means new expected events and new hashes as well. It also exercises
// indented lines, a comment after a value, and a part that overrides the tempo and meter given at
// the top.
const char* const kSource = "# two parts\n"
                            "rate 8000\n"
                            "bits 8\n"
                            "tempo 120\n"
                            "meter 4\n"
                            "part loop.ogg\n"
                            "  length 2 bars       # 4 s\n"
                            "  note * 1 4 pad C3 E3 G3\n"
                            "  note 1-2 2.5 0.5 lead A4\n"
                            "  drum 1-2/2 3 snare\n"
                            "part loop-tail.ogg\n"
                            "  tempo 60\n"
                            "  meter 3\n"
                            "  length 1.5 seconds\n"
                            "  gain 0.5\n"
                            "  fade 1.5\n"
                            "  note * 1 3 bell Eb4\n";

TEST(MusicSource, AGoodSourceGivesItsPartsWithTheirLengthsAndPlacedNotes)
{
    MusicSource source;
    std::string error;
    ASSERT_TRUE(readMusicSource(kSource, "m", source, error)) << error;
    EXPECT_EQ(source.mRate, 8000u);
    EXPECT_EQ(source.mBits, 8);
    ASSERT_EQ(source.mParts.size(), 2u);

    const MusicPartSource& loop = source.mParts[0];
    EXPECT_EQ(loop.mFile, "loop.ogg");
    EXPECT_EQ(loop.mTempo, 120.0);
    EXPECT_EQ(loop.mMeter, 4u);
    // Two bars of 4 are 8 beats; at tempo 120 a beat is 60 / 120 = 0.5 s, so the part lasts 4 s,
    // and 4 * 8000 = 32000 samples.
    EXPECT_EQ(loop.mSamples, 32000u); // 8 beats at 0.5 s
    EXPECT_EQ(loop.mGain, 1.0);
    EXPECT_EQ(loop.mFade, 0.0);
    // "*" is every bar, 1-2 both, 1-2/2 the first; beats count from 1.
    struct Placed {
        MusicVoice voice;
        // Counted in beats from 0 at the part's beginning, while the source counts bars and beats
        // from 1. Bar 2 beat 2.5 in a meter of 4 is thus 1 * 4 + 1.5 = 5.5.
        double start;
        // A drum hit has no length of its own and no pitch, so it is expected with 0 beats and an
        // empty pitch list.
        double beats;
        std::vector<int> pitches;
    };
    // The expected order is that of the source lines, and within a line that of its bars; it is
    // not sorted by time. The snare at beat 2.0 therefore comes after the lead at 5.5.
    const std::vector<Placed> placed = {{MusicVoice::Pad, 0.0, 4.0, {48, 52, 55}},
                                        {MusicVoice::Pad, 4.0, 4.0, {48, 52, 55}},
                                        {MusicVoice::Lead, 1.5, 0.5, {69}},
                                        {MusicVoice::Lead, 5.5, 0.5, {69}},
                                        {MusicVoice::Snare, 2.0, 0.0, {}}};
    // A fatal check, because the loop below indexes mEvents by the size of the expected list and
    // would read past the end if events were missing.
    ASSERT_EQ(loop.mEvents.size(), placed.size());
    for (size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(loop.mEvents[i].mVoice, placed[i].voice);
        EXPECT_EQ(loop.mEvents[i].mStart, placed[i].start);
        EXPECT_EQ(loop.mEvents[i].mBeats, placed[i].beats);
        EXPECT_EQ(loop.mEvents[i].mPitches, placed[i].pitches);
    }

    // The part's own tempo and meter; "*" covers the bar the part begins.
    const MusicPartSource& tail = source.mParts[1];
    EXPECT_EQ(tail.mTempo, 60.0);
    EXPECT_EQ(tail.mMeter, 3u);
    // 1.5 s at rate 8000, with the length given in seconds rather than bars, so the tempo plays no
    // part in it.
    EXPECT_EQ(tail.mSamples, 12000u);
    EXPECT_EQ(tail.mGain, 0.5);
    EXPECT_EQ(tail.mFade, 1.5);
    // At tempo 60 the part is 1.5 beats long, half a bar of 3, and still gets one event from "*".
    // The note asks for 3 beats and so runs past the part's end; what has to lie inside the part
    // is its start.
    ASSERT_EQ(tail.mEvents.size(), 1u);
    // A flat lowers the letter's pitch by one: E4 is 64, so Eb4 is 63.
    EXPECT_EQ(tail.mEvents[0].mPitches, std::vector<int>{63});
}

TEST(MusicSource, LengthsInEachUnit)
{
    struct Case {
        const char* length;
        uint32_t samples;
    };
    // At 150 beats a minute in 3: a beat is 0.4 s, a bar 1.2 s.
    const Case cases[] = {{"4 bars", 38400}, {"2.5 beats", 8000}, {"0.25 seconds", 2000}, {"50 bars", 480000}};
    // 4 bars are 12 beats or 4.8 s, which gives 38400 samples; 2.5 beats are 1 s; 50 bars are
    // exactly 60 s, the longest part the reader takes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        MusicSource source;
        std::string error;
        // The length is the last line and has no newline after it, so this also holds the reader
        // to taking a final line that simply ends.
        ASSERT_TRUE(readMusicSource(std::string("rate 8000\nbits 16\ntempo 150\nmeter 3\npart a\nlength ") + c.length,
                                    "m", source, error))
            << error;
        EXPECT_EQ(source.mParts[0].mSamples, c.samples);
    }
}

TEST(MusicSource, PitchNames)
{
    // Octaves change at C, and a C of octave n is 12 * (n + 1), so C1 is 24 and C7 is 96. The
    // range is tested after the flat is applied: Cb4 is 59, the same as B3, but Cb1 would be 23
    // and Db7 would be 97, and both are refused with -1.
    struct Case {
        const char* name;
        int pitch;
    };
    // No "#": it would start a comment; sharps are written as flats.
    const Case cases[] = {{"C1", 24},  {"A4", 69},  {"Db4", 61}, {"Gb3", 54}, {"B3", 59}, {"Cb4", 59},
                          {"C7", 96},  {"Db1", 25}, {"B0", -1},  {"Cb1", -1}, {"Db7", -1}, {"H4", -1},
                          {"c4", -1},  {"C", -1},   {"C44", -1}, {"Cb", -1},  {"C#4", -1}, {"Cx4", -1},
                          {"", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(musicPitch(c.name), c.pitch) << c.name;
}

TEST(MusicSource, BadSourcesAreRefusedWithTheirPlace)
{
    const std::string head = "rate 8000\nbits 8\ntempo 120\nmeter 4\n"; // lines 1-4
    // The error is compared whole, from the source name "m" and the line number to the last word.
    // Rewording a message in the reader means changing it here too.
    struct Bad {
        std::string source;
        const char* error;
    };
    // A fault that shows up late is still reported at the line that caused it: a part without a
    // length is named by its "part" line, and a note past the end by its own line. Limits are
    // tried just outside their range where possible, such as 31 bars, which are 124 beats of 0.5 s
    // or 62 s, and a ninth pitch after the eight a note may hold.
    const Bad cases[] = {
        {"", "m: no parts"},
        {head, "m: no parts"},
        {"rate 8000\nbits 8\ntune 3\n", "m:3: unknown line \"tune\""},
        {"rate 7999\n", "m:1: the rate is a whole number from 8000 to 48000"},
        {"rate 48001\n", "m:1: the rate is a whole number from 8000 to 48000"},
        {"rate 11025.5\n", "m:1: the rate is a whole number from 8000 to 48000"},
        {"rate\n", "m:1: the rate is a whole number from 8000 to 48000"},
        {"rate 8000 8000\n", "m:1: unexpected \"8000\""},
        {"rate 8000\nrate 11025\n", "m:2: \"rate\" is given twice"},
        {"bits 24\n", "m:1: the bits are 8 or 16"},
        {"bits 8\nbits 16\n", "m:2: \"bits\" is given twice"},
        {"rate 8000\npart a.ogg\n", "m:2: a part needs \"rate\" and \"bits\" above it"},
        {head + "part a.ogg\nlength 1 bars\nrate 8000\n", "m:7: \"rate\" comes before the first part"},
        {head + "part a.ogg\nlength 1 bars\npart b.ogg\nlength 1 bars\nbits 8\n",
         "m:9: \"bits\" comes before the first part"},
        {head + "length 1 bars\n", "m:5: \"length\" belongs in a part"},
        {head + "note 1 1 1 pad C4\n", "m:5: \"note\" belongs in a part"},
        {head + "drum 1 1 kick\n", "m:5: \"drum\" belongs in a part"},
        {head + "gain 1\n", "m:5: \"gain\" belongs in a part"},
        {"rate 8000\nbits 8\ntempo 19\n", "m:3: the tempo is 20 to 400 beats a minute"},
        {"rate 8000\nbits 8\ntempo fast\n", "m:3: the tempo is 20 to 400 beats a minute"},
        {"rate 8000\nbits 8\nmeter 0\n", "m:3: the meter is 1 to 16 beats a bar"},
        {"rate 8000\nbits 8\nmeter 17\n", "m:3: the meter is 1 to 16 beats a bar"},
        {head + "part\n", "m:5: a part needs a plain file name"},
        {head + "part ../a.ogg\n", "m:5: a part needs a plain file name"},
        {head + "part a b\n", "m:5: unexpected \"b\""},
        {head + "part a.ogg\nlength 1 bars\npart a.ogg\n", "m:7: part \"a.ogg\" is made twice"},
        {head + "part a.ogg\n", "m:5: part \"a.ogg\" has no length"},
        {head + "part a.ogg\npart b.ogg\nlength 1 bars\n", "m:5: part \"a.ogg\" has no length"},
        {"rate 8000\nbits 8\nmeter 4\npart a.ogg\nlength 1 bars\n", "m:4: part \"a.ogg\" has no tempo"},
        {"rate 8000\nbits 8\ntempo 90\npart a.ogg\nlength 1 bars\n", "m:4: part \"a.ogg\" has no meter"},
        {head + "part a.ogg\nlength 1\n", "m:6: a length is a number above 0 and bars, beats or seconds"},
        {head + "part a.ogg\nlength 0 bars\n", "m:6: a length is a number above 0 and bars, beats or seconds"},
        {head + "part a.ogg\nlength 2 minutes\n", "m:6: a length is a number above 0 and bars, beats or seconds"},
        {head + "part a.ogg\nlength 1 bars\nlength 2 bars\n", "m:7: \"length\" is given twice"},
        {head + "part a.ogg\nlength 31 bars\n", "m:6: part \"a.ogg\" lasts 62 seconds; a part lasts a "
                                                "sample to 60 seconds"},
        {head + "part a.ogg\nlength 0.00001 seconds\n", "m:6: part \"a.ogg\" lasts 1e-05 seconds; a part "
                                                        "lasts a sample to 60 seconds"},
        {head + "part a.ogg\nlength 1 bars\ngain 5\n", "m:7: the gain is 0 to 4"},
        {head + "part a.ogg\nlength 1 bars\nfade -1\n", "m:7: the fade is 0 to 60 seconds"},
        {head + "part a.ogg\nlength 1 bars\nnote 1 1 1 pad\n",
         "m:7: a note needs bars, a beat, beats, a voice and a pitch"},
        {head + "part a.ogg\nlength 1 bars\ndrum 1 1\n", "m:7: a drum hit needs bars, a beat and a kind"},
        {head + "part a.ogg\nlength 1 bars\ndrum 1 1 kick snare\n", "m:7: unexpected \"snare\""},
        {head + "part a.ogg\nlength 1 bars\nnote 1 1 1 pad C1 C2 C3 C4 C5 C6 C7 D1 D2\n", "m:7: unexpected \"D2\""},
        {head + "part a.ogg\nlength 1 bars\nnote 0 1 1 pad C4\n",
         "m:7: \"0\" is not bars (\"*\", \"3\", \"1-8\" or \"1-7/2\")"},
        {head + "part a.ogg\nlength 1 bars\nnote 3-2 1 1 pad C4\n",
         "m:7: \"3-2\" is not bars (\"*\", \"3\", \"1-8\" or \"1-7/2\")"},
        {head + "part a.ogg\nlength 1 bars\nnote 1-2/0 1 1 pad C4\n",
         "m:7: \"1-2/0\" is not bars (\"*\", \"3\", \"1-8\" or \"1-7/2\")"},
        {head + "part a.ogg\nlength 1 bars\nnote 2/2 1 1 pad C4\n",
         "m:7: \"2/2\" is not bars (\"*\", \"3\", \"1-8\" or \"1-7/2\")"},
        {head + "part a.ogg\nlength 1 bars\nnote 1-x 1 1 pad C4\n",
         "m:7: \"1-x\" is not bars (\"*\", \"3\", \"1-8\" or \"1-7/2\")"},
        {head + "part a.ogg\nlength 1 bars\nnote 1 0.5 1 pad C4\n", "m:7: \"0.5\" is not a beat from 1"},
        {head + "part a.ogg\nlength 1 bars\nnote 1 5 1 pad C4\n", "m:7: beat 5 lies past the bar's 4 beats"},
        {head + "part a.ogg\nlength 1 bars\nnote 1 1 0 pad C4\n",
         "m:7: \"0\" is not a count of beats from 0.05 to 64"},
        {head + "part a.ogg\nlength 1 bars\nnote 1 1 65 pad C4\n",
         "m:7: \"65\" is not a count of beats from 0.05 to 64"},
        {head + "part a.ogg\nlength 1 bars\nnote 1 1 1 kick C4\n", "m:7: unknown voice \"kick\""},
        {head + "part a.ogg\nlength 1 bars\ndrum 1 1 pad\n", "m:7: unknown drum \"pad\""},
        {head + "part a.ogg\nlength 1 bars\nnote 1 1 1 pad C8\n", "m:7: \"C8\" is not a pitch from C1 to C7"},
        // Placing waits for the part's end, where its length is known.
        {head + "part a.ogg\nnote 2 1 1 pad C4\nlength 1 bars\n", "m:6: bar 2 beat 1 lies past the end of part \"a.ogg\""},
        {head + "part a.ogg\nlength 2 beats\nnote 1 3 1 pad C4\n", "m:7: bar 1 beat 3 lies past the end of part \"a.ogg\""},
        {head + "part a.ogg\nlength 2 bars\nnote 1-3 1 1 pad C4\n", "m:7: bar 3 beat 1 lies past the end of part \"a.ogg\""},
    };
    // The cases go through compileMusic rather than the reader alone, so the message has to come
    // through the outer call unchanged. The file list and the error are new for each case, and no
    // text from an earlier one can make a later one pass.
    for (const Bad& bad : cases) {
        SCOPED_TRACE(bad.source);
        std::vector<MusicFile> files;
        std::string error;
        EXPECT_FALSE(compileMusic(bad.source, "m", files, error));
        EXPECT_EQ(error, bad.error);
    }
    // 100 bars of 4 at 400 beats a minute is 60 s; 41 notes in each bar
    // are one too many.
    std::string many = head + "part a.ogg\ntempo 400\nlength 100 bars\n";
    for (int i = 0; i < 41; ++i)
        many += "note * 1 1 pad C4\n";
    std::vector<MusicFile> files;
    std::string error;
    EXPECT_FALSE(compileMusic(many, "m", files, error));
    EXPECT_EQ(error, "m:48: part \"a.ogg\" has more than 4096 notes and hits");
}

// The header a reader needs, the data the part's length asks for, and the
// sound layer's reader finding that length.
TEST(MusicWav, HeaderFieldsAndLengthForEachSampleSize)
{
    struct Case {
        uint32_t rate;
        uint16_t bits;
        size_t samples;
    };
    // The sizes are chosen for their edges: 8001 one-byte samples make an odd data size, 5513 and
    // 1 two-byte samples are even by nature, and 0 samples must still give a whole header.
    const Case cases[] = {{8000, 8, 8000}, {8000, 8, 8001}, {11025, 16, 5513}, {48000, 16, 1}, {8000, 8, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rate) + " " + std::to_string(c.bits) + " " + std::to_string(c.samples));
        const std::string wav = pcmWav(c.rate, c.bits, std::vector<float>(c.samples, 0.0f));
        const uint32_t bytes = uint32_t(c.samples) * (c.bits / 8);
        // RIFF chunks begin on even offsets, so odd data is followed by one pad byte. The data
        // chunk's own size leaves the pad out while the RIFF size counts it: 8001 samples give a
        // file of 8046 bytes, a RIFF size of 8038 and a data size of 8001.
        const uint32_t padded = bytes + (bytes & 1);
        // Fatal, because the fields below are read at fixed offsets up to byte 43.
        ASSERT_EQ(wav.size(), 44u + padded);
        EXPECT_EQ(wav.substr(0, 4), "RIFF");
        EXPECT_EQ(u32At(wav, 4), wav.size() - 8);
        EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(u32At(wav, 16), 16u);
        EXPECT_EQ(u16At(wav, 20), 1u); // PCM
        EXPECT_EQ(u16At(wav, 22), 1u); // mono
        EXPECT_EQ(u32At(wav, 24), c.rate);
        EXPECT_EQ(u32At(wav, 28), c.rate * (c.bits / 8));
        EXPECT_EQ(u16At(wav, 32), c.bits / 8);
        EXPECT_EQ(u16At(wav, 34), c.bits);
        EXPECT_EQ(wav.substr(36, 4), "data");
        EXPECT_EQ(u32At(wav, 40), bytes);
        // Starts at a value no file can have, so a reader that returns true without setting it is
        // caught, even in the case of 0 samples where 0 seconds is expected.
        float seconds = -1.0f;
        ASSERT_TRUE(Kiv::Sound::readWavLength(reinterpret_cast<const uint8_t*>(wav.data()), wav.size(), seconds));
        EXPECT_FLOAT_EQ(seconds, float(double(c.samples) / c.rate));
    }
}

TEST(MusicWav, SampleValuesAreClampedAndCentred)
{
    const std::vector<float> values = {0.0f, 1.0f, -1.0f, 2.0f, -3.0f, 0.5f};
    const std::string wide = pcmWav(8000, 16, values);
    // The scale is 32767 on both sides, so -1 becomes -32767 and -32768 does not occur here. 0.5
    // gives 16383.5, which rounds up to 16384, and 2 and -3 are held to the ends instead of
    // wrapping round.
    const int16_t expected16[] = {0, 32767, -32767, 32767, -32767, 16384};
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(int16_t(u16At(wide, 44 + 2 * i)), expected16[i]) << i;
    const std::string narrow = pcmWav(8000, 8, values);
    // 8-bit WAV samples are unsigned with silence at 128. With a scale of 127, full level gives
    // 255 and 1, and 0.5 gives 128 + 63.5, rounded to 192.
    const uint8_t expected8[] = {128, 255, 1, 255, 1, 192};
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(uint8_t(narrow[44 + i]), expected8[i]) << i;
}

TEST(MusicSynth, SineDecayAndFrequenciesHoldTheirValues)
{
    // The argument is in whole turns, not radians, and the sweep goes over negative values and
    // over more than one turn, so the wrapping into a single turn is tested too.
    for (double cycles = -2.0; cycles <= 2.0; cycles += 0.0137)
        EXPECT_NEAR(musicSine(cycles), std::sin(2.0 * M_PI * cycles), 1e-6) << cycles;
    // The ratio is tested, not the difference. At x = 40 the true value is about 4e-18, and an
    // absolute tolerance of 1e-6 would accept a plain 0 there.
    for (double x = 0.0; x <= 40.0; x += 0.37)
        EXPECT_NEAR(musicDecay(x) / std::exp(-x), 1.0, 1e-6) << x;
    // Pitches whole octaves from A4 must be exact, with no rounding error: 33 lies three octaves
    // below 69, and 440 / 8 is 55. The other pitches have irrational frequencies and are compared
    // within a tolerance.
    EXPECT_EQ(musicFrequency(69), 440.0);
    EXPECT_EQ(musicFrequency(81), 880.0);
    EXPECT_EQ(musicFrequency(33), 55.0);
    EXPECT_NEAR(musicFrequency(60), 261.6256, 1e-4);
    EXPECT_NEAR(musicFrequency(24), 32.7032, 1e-4);
    EXPECT_NEAR(musicFrequency(96), 2093.0045, 1e-4);
}

// The largest absolute sample in the half-open range from "from" to "to", cut off at the end of
// the list. A range that holds no samples gives 0, the same as silence, so a check for silence
// means something once the list is known to be long enough.
double peak(const std::vector<float>& samples, size_t from, size_t to)
{
    double most = 0.0;
    for (size_t i = from; i < to && i < samples.size(); ++i)
        most = std::max(most, double(std::fabs(samples[i])));
    return most;
}

TEST(MusicSynth, NotesSoundWhereTheyAreAndFadesEndInSilence)
{
    MusicSource source;
    std::string error;
    ASSERT_TRUE(readMusicSource("rate 8000\nbits 16\ntempo 60\nmeter 4\n"
                                "part a\nlength 4 beats\nnote 1 3 1 pluck A4\n"
                                "part b\nlength 1 bars\nnote 1 1 4 pad C3 G3 C4 E4 G4 C5 E5 G5\nnote 1 1 4 bass C2\n"
                                "drum * 1 kick\ndrum * 1 crash\ngain 4\nfade 2\n"
                                "part c\nlength 1 bars\ndrum 1 2 hat\ndrum 1 3 snare\n",
                                "m", source, error))
        << error;
    // At tempo 60 and rate 8000 a beat is 8000 samples. The note on beat 3 begins at sample 16000
    // and its one beat ends at 24000.
    const std::vector<float> pluck = renderMusicPart(source.mParts[0], 8000);
    ASSERT_EQ(pluck.size(), 32000u);
    EXPECT_EQ(peak(pluck, 0, 16000), 0.0) << "silent before beat 3";
    EXPECT_GT(peak(pluck, 16000, 17000), 0.1);
    // After the beat the note has 480 samples, 0.06 s, to die away. From there on the samples must
    // be exactly 0, not just quiet.
    EXPECT_EQ(peak(pluck, 24000 + 480 + 1, 32000), 0.0) << "released after its beat";

    // Loud and dense: within -1 .. 1, and the fade reaches 0 at the end.
    const std::vector<float> loud = renderMusicPart(source.mParts[1], 8000);
    EXPECT_LE(peak(loud, 0, loud.size()), 1.0);
    // The lower bound goes with the upper one above: a limiter that merely turned the whole mix
    // down would keep within 1 but fail here.
    EXPECT_GT(peak(loud, 0, 8000), 0.9);
    EXPECT_EQ(loud.back(), 0.0f);
    EXPECT_LT(peak(loud, 31980, 32000), 0.01);
    // The part is 32000 samples long and its 2 s fade covers the last 16000. The first window ends
    // just where the fade begins and the second lies near its end.
    EXPECT_GT(peak(loud, 15000, 16000), peak(loud, 30000, 31000)) << "the fade lowers the level";

    const std::vector<float> drums = renderMusicPart(source.mParts[2], 8000);
    EXPECT_EQ(peak(drums, 0, 8000), 0.0);
    EXPECT_GT(peak(drums, 8000, 8400), 0.05);
    // The hat on beat 2 starts at sample 8000 and must be over 640 samples, or 0.08 s, later. The
    // silence lasts until the snare on beat 3 at sample 16000.
    EXPECT_EQ(peak(drums, 8000 + 640, 16000), 0.0) << "a hat is short";
    EXPECT_GT(peak(drums, 16000, 17000), 0.2);
}

// Same bytes from the same source every time, and the bytes this source
// has always made: a change here changes the shipped music.
TEST(MusicSynth, TheSameSourceMakesTheSameBytes)
{
    // Two runs in one process show up state that one call leaves for the next; the fixed hashes
    // further down cover what a comparison between the two runs cannot see.
    std::vector<MusicFile> first;
    std::vector<MusicFile> second;
    std::string error;
    ASSERT_TRUE(compileMusic(kSource, "Music/Test/test.music", first, error)) << error;
    ASSERT_TRUE(compileMusic(kSource, "Music/Test/test.music", second, error)) << error;
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    // A part's path is the folder of its source joined with the name on its "part" line.
    EXPECT_EQ(first[0].mPath, "Music/Test/loop.ogg");
    EXPECT_EQ(first[1].mPath, "Music/Test/loop-tail.ogg");
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].mBytes, second[i].mBytes);
        // The search starts behind the 44 header bytes, and 0x80 is the 8-bit value for silence. A
        // result of npos would mean that the part holds nothing else.
        EXPECT_NE(first[i].mBytes.find_first_not_of('\x80', 44), std::string::npos) << "not silent";
    }
    // One byte a sample at 8 bits, and both lengths are even, so no pad byte is added.
    EXPECT_EQ(first[0].mBytes.size(), 44u + 32000u);
    EXPECT_EQ(first[1].mBytes.size(), 44u + 12000u);
    // The hash covers the header as well as the samples, so a change to the synthesiser, the
    // rounding, the WAV writer or kSource shows up here.
    EXPECT_EQ(bytesHash(first[0].mBytes), 3285010249u) << "loop.ogg";
    EXPECT_EQ(bytesHash(first[1].mBytes), 1341120800u) << "loop-tail.ogg";
}

// Through the manifest: the parts at their URLs beside the source, in both
// folders; nothing at the source's own path.
TEST(MusicContent, PartsArePackedBesideTheirSource)
{
    Kiv::Testing::TempDir dir;
    std::filesystem::create_directories(dir.path() + "src/Music/Test");
    ASSERT_TRUE(dir.write("src/Music/Test/test.music", kSource));
    ASSERT_TRUE(dir.write("manifest.txt", "music Music/Test/test.music\n"));
    std::string error;
    ASSERT_TRUE(buildContent({dir.file("manifest.txt"), dir.file("src"), dir.file("out/Pack"), dir.file("out/Data")},
                             error))
        << error;
    // The expected parts come from compiling the same text under the path the manifest gives,
    // since that path decides the URLs.
    std::vector<MusicFile> parts;
    ASSERT_TRUE(compileMusic(kSource, "Music/Test/test.music", parts, error)) << error;
    for (const bool pack : {false, true}) {
        SCOPED_TRACE(pack ? "Pack" : "Data");
        // Each round makes its own file system and destroys it at the end, so the "build" mount of
        // the Data folder is gone before the Pack folder takes the same name.
        Kiv::VFS::createFileSystem(false);
        ASSERT_TRUE(Kiv::VFS::mount("build", dir.file(pack ? "out/Pack" : "out/Data").c_str(), pack));
        for (const MusicFile& part : parts) {
            Kiv::Base::String hashed;
            ASSERT_TRUE(Kiv::VFS::hashedPath(("build://" + part.mPath).c_str(), hashed));
            void* bytes = nullptr;
            const uint64_t size = Kiv::VFS::loadFile(("build://" + part.mPath).c_str(), bytes, true);
            // Fatal, because the memcmp below reads this many bytes from both buffers.
            ASSERT_EQ(size, part.mBytes.size()) << part.mPath;
            EXPECT_EQ(std::memcmp(bytes, part.mBytes.data(), size), 0);
            Kiv::VFS::freeBuffer(bytes);
        }
        Kiv::Base::String source;
        // The name must still translate to a hashed path, and it is that translated path which
        // must not exist. A failed translation would otherwise look the same as a missing file.
        ASSERT_TRUE(Kiv::VFS::hashedPath("build://Music/Test/test.music", source));
        EXPECT_FALSE(Kiv::VFS::exists(source.c_str()));
        Kiv::VFS::destroyFileSystem();
    }

    // A bad source fails the build with its place; music takes no options.
    ASSERT_TRUE(dir.write("src/Music/Test/test.music", "rate 8000\nbits 12\n"));
    // The manifest is unchanged and only the source was overwritten. The output goes to new
    // folders, apart from the good build's, and the error carries the manifest's path where the
    // reader tests have "m".
    EXPECT_FALSE(buildContent({dir.file("manifest.txt"), dir.file("src"), dir.file("bad/Pack"), dir.file("bad/Data")},
                              error));
    EXPECT_EQ(error, "Music/Test/test.music:2: the bits are 8 or 16");
    std::vector<ManifestEntry> entries;
    EXPECT_FALSE(parseManifest("music Music/a.music key=2\n", "m", entries, error));
    EXPECT_EQ(error, "m:1: option \"key=2\" does not apply to music");
}

} // namespace
