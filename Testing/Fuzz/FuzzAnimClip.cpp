// Animation clip data: byte 0 is the encoding, byte 1 the loop flag, the
// rest the clip's bytes, bound as the "animData" store binds them. A clip
// that binds gets every operation at several times, all of which must stay
// inside its bytes.
#include "FuzzSupport.h"

#include "KivRasterizer/Animation/AnimClip.h"

#include <cstring>
#include <memory>
#include <vector>

using Kiv::Rasterizer::AnimClipResource;
using Kiv::Rasterizer::AnimTransform;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size - 2 > UINT32_MAX)
        return 0;
    const uint8_t encoding = data[0];
    const bool loop = (data[1] & 1) != 0;
    // A buffer of exactly the clip's size, so a read past it shows.
    const size_t length = size - 2;
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[length ? length : 1]);
    std::memcpy(bytes.get(), data + 2, length);
    AnimClipResource clip{0, -1.0f, 0, 0, nullptr, 0, nullptr, nullptr, nullptr};
    AnimClipResource::bind(&clip, bytes.get(), static_cast<uint32_t>(length), encoding, 1.0f);
    if (!clip.mpSampleAll)
        return 0;
    std::vector<AnimTransform> pose(clip.mTrackCount + 4); // room for the four listed tracks
    const uint16_t last = static_cast<uint16_t>(clip.mTrackCount ? clip.mTrackCount - 1 : 0);
    const uint16_t tracks[] = {0, last, static_cast<uint16_t>(clip.mTrackCount), 1};
    const float times[] = {0.0f, 0.05f, 0.37f, 1.0f, 2.5f, -0.3f, 1e9f, -1e30f};
    for (float time : times) {
        clip.mpSampleAll(clip.mpData, loop, pose.data(), time);
        clip.mpSampleTracks(clip.mpData, loop, tracks, 4, pose.data(), time);
        clip.mpSampleRootDelta(clip.mpData, loop, pose.data(), 0.1f, time);
    }
    return 0;
}
