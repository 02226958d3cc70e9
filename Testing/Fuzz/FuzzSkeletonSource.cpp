// A skeleton source as the content tool reads it: refused with a reason that
// names its place, or made into a skeleton file that the engine's skeleton
// reader takes whole, with the source's bone count.
#include "FuzzSupport.h"

#include "KivRasterizer/Animation/AnimSkeleton.h"
#include "Tools/kivdata/SkeletonSource.h"

#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 16 * 1024)
        return 0;
    const std::string text = Kiv::Fuzz::asString(data, size);
    std::vector<Kiv::Tools::SkeletonSourceBone> bones;
    std::string error;
    if (!Kiv::Tools::readSkeletonSource(text, "fuzz", bones, error)) {
        if (error.rfind("fuzz:", 0) != 0)
            std::abort(); // a refusal names its place
        return 0;
    }
    std::string file;
    if (!Kiv::Tools::compileSkeleton(text, "fuzz", file, error))
        std::abort(); // the same source compiles as it reads
    Kiv::Rasterizer::AnimSkeleton skeleton{0, 0, nullptr, nullptr, nullptr};
    const char* reason = nullptr;
    if (!Kiv::Rasterizer::AnimSkeleton::read(&skeleton, reinterpret_cast<const uint8_t*>(file.data()), file.size(),
                                             &reason) ||
        skeleton.mBoneCount != bones.size())
        std::abort(); // whatever the tool writes, the engine must read
    Kiv::Rasterizer::AnimSkeleton::clear(&skeleton);
    return 0;
}
