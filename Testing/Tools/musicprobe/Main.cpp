// musicprobe [--fading SECONDS] MIX.wav DATA INTRO LOOP TAIL: finds where a music track's
// intro starts in a float stereo 48 kHz mix the headless host wrote, and
// checks that the mix follows the track's decoded parts from there: the
// intro, then at once the loop with the intro's tail ringing over its start.
// DATA is the built data folder; INTRO, LOOP and TAIL are the parts'
// "build://" URLs. The loop is found first, at least an intro's length into
// the mix, with at least a second of it in the mix; the intro must then have
// played right before it: every 0.1 s window of the left channel in which
// the parts hold music, from the intro's start to the mix's end, must
// correlate with them by at least 0.9 (the music's volume may ramp and
// quieter sounds may mix in). With --fading, the windows of the intro's
// first SECONDS, under which the music the track replaced fades out, are
// printed but not held to that. Prints the intro's and the loop's start in
// seconds and the windows checked. Exit 0 when all holds, 1 when not, 2 on bad arguments or
// an unreadable file.
//
// musicprobe --sound MIX.wav DATA SOUND FROM TO: where in the mix between FROM
// and TO seconds a sound (a "build://" URL, decoded as the mixer decodes it)
// starts: where its first 0.1 s fits best, whatever else plays under it. Prints
// "sound at S s (fit F)"; exit 0 when the best fit reaches 0.5, 1 when not,
// 2 as above.
#include "Platform/FMOD/SoundDecoder.h"
#include "KivVFS/UrlText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr size_t kRate = 48000;
constexpr size_t kWindow = kRate / 10;

bool readFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

uint32_t u32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// The left channel of a float32 stereo 48 kHz WAV.
bool readMix(const std::string& path, std::vector<float>& left)
{
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes) || bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) ||
        std::memcmp(bytes.data() + 8, "WAVE", 4)) {
        std::fprintf(stderr, "musicprobe: %s is no WAV file\n", path.c_str());
        return false;
    }
    bool formatOk = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = u32(bytes.data() + at + 4);
        const size_t body = at + 8;
        if (size > bytes.size() - body)
            break;
        if (!std::memcmp(bytes.data() + at, "fmt ", 4) && size >= 16) {
            const uint16_t format = uint16_t(bytes[body] | bytes[body + 1] << 8);
            const uint16_t channels = uint16_t(bytes[body + 2] | bytes[body + 3] << 8);
            formatOk = format == 3 && channels == 2 && u32(bytes.data() + body + 4) == kRate;
        } else if (!std::memcmp(bytes.data() + at, "data", 4)) {
            if (!formatOk)
                break;
            const size_t frames = size / 8;
            left.resize(frames);
            for (size_t f = 0; f < frames; ++f)
                std::memcpy(&left[f], bytes.data() + body + f * 8, 4);
            return true;
        }
        at = body + size + (size & 1);
    }
    std::fprintf(stderr, "musicprobe: %s holds no float stereo 48 kHz data\n", path.c_str());
    return false;
}

// A part's left channel, decoded as the mixer decodes it.
bool readPart(const std::string& data, const char* url, std::vector<float>& left)
{
    Kiv::Base::String hashed;
    std::vector<uint8_t> bytes;
    const std::string prefix = "build://";
    if (!Kiv::VFS::hashedPath(url, hashed) || hashed.compare(0, prefix.size(), prefix) ||
        !readFile(data + "/" + hashed.substr(prefix.size()), bytes)) {
        std::fprintf(stderr, "musicprobe: no built file for %s\n", url);
        return false;
    }
    std::vector<float> stereo;
    if (!Kiv::Platform::FMOD::decodeAll(
            Kiv::Platform::FMOD::memorySource(std::make_shared<std::vector<uint8_t>>(std::move(bytes))), stereo)) {
        std::fprintf(stderr, "musicprobe: %s does not decode\n", url);
        return false;
    }
    left.resize(stereo.size() / 2);
    for (size_t f = 0; f < left.size(); ++f)
        left[f] = stereo[f * 2];
    return true;
}

// The normalised correlation of a[0, n) and b[0, n); 0 when either is
// silent.
double correlation(const float* a, const float* b, size_t n)
{
    double ab = 0.0, aa = 0.0, bb = 0.0;
    for (size_t i = 0; i < n; ++i) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    return aa > 0.0 && bb > 0.0 ? ab / std::sqrt(aa * bb) : 0.0;
}

// Where in mix[from, to) the pattern's first n frames fit best: a coarse
// pass, then every frame around its best.
size_t bestOffset(const std::vector<float>& mix, const std::vector<float>& pattern, size_t n, size_t from, size_t to,
                  double& best)
{
    best = -2.0;
    size_t at = from;
    auto probe = [&](size_t offset) {
        if (offset + n > mix.size())
            return;
        const double c = correlation(mix.data() + offset, pattern.data(), n);
        if (c > best) {
            best = c;
            at = offset;
        }
    };
    for (size_t offset = from; offset < to; offset += 16)
        probe(offset);
    const size_t coarse = at;
    for (size_t offset = coarse > from + 16 ? coarse - 16 : from; offset < coarse + 16 && offset < to; ++offset)
        probe(offset);
    return at;
}

// The --sound form: argv holds MIX DATA SOUND FROM TO.
int findSound(char** argv)
{
    char* end = nullptr;
    const double from = std::strtod(argv[3], &end);
    const bool fromOk = !*end;
    const double to = std::strtod(argv[4], &end);
    if (!fromOk || *end || !(from >= 0.0 && to > from && to < 3600.0)) {
        std::fprintf(stderr, "musicprobe: --sound takes FROM < TO in seconds, not \"%s\" \"%s\"\n", argv[3], argv[4]);
        return 2;
    }
    std::vector<float> mix, sound;
    if (!readMix(argv[0], mix) || !readPart(argv[1], argv[2], sound))
        return 2;
    // The sound's first tenth of a second, where it rings loudest over
    // whatever plays under it.
    const size_t length = std::min(sound.size(), kWindow);
    const size_t first = size_t(from * kRate);
    const size_t last = std::min(size_t(to * kRate), mix.size());
    if (length == 0 || first >= last || first + length > mix.size()) {
        std::fprintf(stderr, "musicprobe: the mix holds no 0.1 s after %.3f s\n", from);
        return 2;
    }
    double fit = 0.0;
    const size_t at = bestOffset(mix, sound, length, first, last, fit);
    std::printf("sound at %.3f s (fit %.3f)\n", double(at) / kRate, fit);
    return fit >= 0.5 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 7 && !std::strcmp(argv[1], "--sound"))
        return findSound(argv + 2);
    double fading = 0.0;
    if (argc == 8 && !std::strcmp(argv[1], "--fading")) {
        char* end = nullptr;
        fading = std::strtod(argv[2], &end);
        if (*end || !(fading >= 0.0 && fading < 10.0)) {
            std::fprintf(stderr, "musicprobe: --fading takes seconds, not \"%s\"\n", argv[2]);
            return 2;
        }
        argv += 2;
        argc -= 2;
    }
    if (argc != 6) {
        std::fprintf(stderr, "usage: musicprobe [--fading SECONDS] MIX.wav DATA INTRO LOOP TAIL\n"
                             "       musicprobe --sound MIX.wav DATA SOUND FROM TO\n");
        return 2;
    }
    std::vector<float> mix, intro, loop, tail;
    if (!readMix(argv[1], mix) || !readPart(argv[2], argv[3], intro) || !readPart(argv[2], argv[4], loop) ||
        !readPart(argv[2], argv[5], tail))
        return 2;
    if (intro.size() < kRate || loop.size() < kRate || mix.size() < 2 * kRate) {
        std::fprintf(stderr, "musicprobe: the mix or a part is shorter than a second\n");
        return 2;
    }
    // What the parts play: the intro, then the loop with the intro's tail
    // over its start.
    std::vector<float> expected(intro);
    expected.resize(intro.size() + loop.size(), 0.0f);
    for (size_t i = 0; i < loop.size(); ++i)
        expected[intro.size() + i] = loop[i] + (i < tail.size() ? tail[i] : 0.0f);
    const std::vector<float> loopStart(expected.begin() + long(intro.size()), expected.end());
    // The loop's start is unmistakable (the intro's first chords may lie
    // under the music the track replaced); the intro ends there.
    double loopFit = 0.0;
    const size_t loopAt = bestOffset(mix, loopStart, kRate, intro.size(), mix.size() - kRate, loopFit);
    const size_t start = loopAt - intro.size();
    std::printf("intro at %.3f s, loop at %.3f s (fit %.3f)\n", double(start) / kRate, double(loopAt) / kRate,
                loopFit);
    bool ok = loopFit >= 0.9;
    // Every window in which the parts hold music, up to the mix's end.
    size_t checked = 0, failed = 0;
    for (size_t w = 0; start + w + kWindow <= mix.size() && w + kWindow <= expected.size(); w += kWindow) {
        double energy = 0.0;
        for (size_t i = 0; i < kWindow; ++i)
            energy += double(expected[w + i]) * expected[w + i];
        if (energy / kWindow < 1e-6)
            continue;
        ++checked;
        const double c = correlation(mix.data() + start + w, expected.data() + w, kWindow);
        const bool underFade = double(w) < fading * kRate;
        if (c < 0.9) {
            failed += underFade ? 0 : 1;
            std::printf("window at %.1f s of the track: correlation %.3f%s\n", double(w) / kRate, c,
                        underFade ? " (the replaced music fades)" : "");
        }
    }
    std::printf("%zu windows checked, %zu below 0.9\n", checked, failed);
    return ok && failed == 0 && checked > 0 ? 0 : 1;
}
