// A clip source as the content tool reads it, over a fixed skeleton beside
// it: refused with a reason that names its place, or made into an
// "animData" item whose one clip record the engine's clip layout check
// takes, with a track for each bone.
#include "FuzzSupport.h"

#include "KivRasterizer/Animation/AnimClip.h"
#include "Tools/kivdata/ClipSource.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr char kSkeleton[] = "bone root - 0 0 0\nbone hips root 0 0.75 0\nbone spine hips 0 0.45 0\n"
                             "bone arm spine 0.4 0 0\nbone leg hips 0.15 0 0\n";
constexpr uint32_t kBones = 5;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 8 * 1024)
        return 0;
    const std::string text = Kiv::Fuzz::asString(data, size);
    const Kiv::Tools::SourceFileReader beside = [](const std::string& path, std::string& out) {
        if (path != "Body.skeleton")
            return false;
        out = kSkeleton;
        return true;
    };
    std::string item;
    std::string error;
    if (!Kiv::Tools::compileClip(text, "fuzz", beside, item, error)) {
        if (error.rfind("fuzz:", 0) != 0)
            std::abort(); // a refusal names its place
        return 0;
    }
    // The payload after the 32-byte record header: one clip record.
    uint32_t count = 0;
    uint32_t length = 0;
    if (item.size() < 48)
        std::abort();
    std::memcpy(&count, item.data() + 32, 4);
    std::memcpy(&length, item.data() + 44, 4);
    if (count != 1 || item.size() != 48 + size_t(length) || item[40] != 0)
        std::abort();
    const auto* clip = reinterpret_cast<const uint8_t*>(item.data() + 48);
    const char* reason = nullptr;
    uint32_t tracks = 0;
    std::memcpy(&tracks, clip + 8, 4);
    if (!Kiv::Rasterizer::animClipLayoutFits(clip, length, 0, &reason) || tracks != kBones)
        std::abort(); // whatever the tool writes, the engine must read
    return 0;
}
