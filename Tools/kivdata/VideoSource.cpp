/*
 * Turns the text of a video source into the bytes of an encoded clip in two stages. The reader
 * goes through the source line by line, checks each value as it comes, and holds the results in
 * optionals and a list, so the keywords may stand in any order. Once the lines are done it checks
 * what needs the whole source, then fills the spec. The compile step hands that spec to the video
 * writer, which works through a scratch file that is gone again when the call returns.
 */
#include "Tools/kivdata/VideoSource.h"

#include "Tools/kivdata/SourceLines.h"

#include "Testing/VideoWriter.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include <unistd.h>

namespace Kiv::Tools {

namespace {

constexpr uint32_t kMaxSide = 1920;
constexpr uint32_t kMaxSeconds = 60;
constexpr uint32_t kMaxRate = 60;

// The rest of the line holds exactly `count` whole numbers in [low, high].
bool readWhole(std::istringstream& words, size_t count, uint32_t low, uint32_t high, std::vector<uint32_t>& out)
{
    // The caller reuses one vector for all lines, so numbers of an earlier line must go first.
    out.clear();
    for (std::string word; words >> word;) {
        // Nine digits at most keeps the value under 2^32 (999999999 fits), so the conversion can
        // neither throw nor be cut short. Signs and decimal points fail the digit test.
        if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const uint32_t value = uint32_t(std::stoul(word));
        if (value < low || value > high)
            return false;
        out.push_back(value);
    }
    // Too few and too many words both fail here. Callers index `numbers` only after a true result,
    // which guarantees the count.
    return out.size() == count;
}

// A scratch file of this process for the muxer, removed when it goes.
class ScratchFile {
public:
    ScratchFile()
    {
        // The process id separates concurrent runs, and the atomic counter separates scratch files
        // within one process, also across threads. Only the path is made here, not the file.
        static std::atomic<uint32_t> sNext{0};
        mPath = (std::filesystem::temp_directory_path() /
                 ("kivdata-video-" + std::to_string(::getpid()) + "-" + std::to_string(sNext++) + ".mp4"))
                    .string();
    }
    ~ScratchFile()
    {
        // The error code overload keeps the destructor from throwing, and a file that was never
        // written is no problem.
        std::error_code ignored;
        std::filesystem::remove(mPath, ignored);
    }
    // A copy would remove the same file a second time, perhaps while the other object still uses
    // it.
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::string& path() const { return mPath; }

private:
    std::string mPath;
};

} // namespace

std::string videoPathOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot counts only after the last slash: "clips/intro.txt" gives "clips/intro.mp4", while
    // "maps.v2/intro" has its dot in the folder and gives "maps.v2/intro.mp4".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? path.substr(0, dot) : path) + ".mp4";
}

bool readVideoSource(const std::string& source, const std::string& name, Kiv::Testing::VideoSpec& spec,
                     std::string& error)
{
    std::optional<std::pair<uint32_t, uint32_t>> size;
    std::optional<uint32_t> length;
    std::optional<uint32_t> rate;
    // Colours given by second, before the length may be known.
    std::vector<std::pair<uint32_t, std::array<uint8_t, 3>>> colours;
    std::vector<uint32_t> numbers;
    const bool read = forEachSourceLine(source, name, [&](SourceLine& line) {
        if (line.keyword == "size") {
            if (size) {
                error = line.where + "size given twice";
                return false;
            }
            if (!readWhole(line.words, 2, 2, kMaxSide, numbers) || numbers[0] % 2 || numbers[1] % 2) {
                error = line.where + "size needs two even whole numbers from 2 to 1920";
                return false;
            }
            size = std::make_pair(numbers[0], numbers[1]);
        } else if (line.keyword == "length") {
            if (length) {
                error = line.where + "length given twice";
                return false;
            }
            if (!readWhole(line.words, 1, 1, kMaxSeconds, numbers)) {
                error = line.where + "length needs a whole number of seconds from 1 to 60";
                return false;
            }
            length = numbers[0];
        } else if (line.keyword == "rate") {
            if (rate) {
                error = line.where + "rate given twice";
                return false;
            }
            if (!readWhole(line.words, 1, 1, kMaxRate, numbers)) {
                error = line.where + "rate needs a whole number of frames a second from 1 to 60";
                return false;
            }
            rate = numbers[0];
        } else if (line.keyword == "colour") {
            // The second is checked only against the general limit of 60, since the length may
            // come on a later line. The exact check follows after the loop.
            if (!readWhole(line.words, 4, 0, 255, numbers) || numbers[0] >= kMaxSeconds) {
                error = line.where + "colour needs a second below 60 and three channels from 0 to 255";
                return false;
            }
            for (const auto& given : colours) {
                if (given.first == numbers[0]) {
                    error = line.where + "second " + std::to_string(numbers[0]) + " given twice";
                    return false;
                }
            }
            colours.push_back({numbers[0], {uint8_t(numbers[1]), uint8_t(numbers[2]), uint8_t(numbers[3])}});
        } else {
            error = line.where + "unknown keyword \"" + line.keyword + "\"";
            return false;
        }
        return true;
    });
    if (!read)
        return false;
    const std::string whole = name + ":0: ";
    if (!size || !length || !rate) {
        error = whole + (!size ? "no size" : !length ? "no length" : "no rate");
        return false;
    }
    // Starts from a fresh spec so nothing of the caller's earlier values stays. The checks below
    // can still fail after this, so the spec is meaningful only when the result is true.
    spec = Kiv::Testing::VideoSpec();
    spec.mWidth = size->first;
    spec.mHeight = size->second;
    spec.mFps = *rate;
    // At most 60 * 60 = 3600 frames; a length of 5 at rate 30 gives 150.
    spec.mFrames = *length * *rate;
    spec.mToneLevel = 0.0f;
    // Black is only a filler: `given` records which seconds were really set, so a source that
    // leaves one out is refused.
    spec.mSecondColours.assign(*length, {0, 0, 0});
    std::vector<bool> given(*length, false);
    for (const auto& [second, colour] : colours) {
        if (second >= *length) {
            error = whole + "second " + std::to_string(second) + " lies past the length";
            return false;
        }
        spec.mSecondColours[second] = colour;
        given[second] = true;
    }
    for (uint32_t second = 0; second < *length; ++second) {
        if (!given[second]) {
            error = whole + "no colour for second " + std::to_string(second);
            return false;
        }
    }
    return true;
}

bool compileVideo(const std::string& source, const std::string& name, std::string& bytes, std::string& error)
{
    bytes.clear();
    Kiv::Testing::VideoSpec spec;
    if (!readVideoSource(source, name, spec, error))
        return false;
    // Made only after the source has been read without error, so a bad source leaves the temporary
    // folder alone.
    ScratchFile scratch;
    bytes = Kiv::Testing::writeTestVideo(spec, scratch.path());
    if (bytes.empty()) {
        error = name + ":0: the clip could not be encoded";
        return false;
    }
    return true;
}

} // namespace Kiv::Tools
