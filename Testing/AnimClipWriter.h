#pragma once
// Writes animation clips for tests, fuzz seeds and benchmarks: clip data in
// any of the four encodings from one motion given as lists of transforms,
// and "animData" items (a resource record whose payload holds clip records).
//
// Halves are rounded to the nearest value. Encoding 2 leaves out the keys
// inside a run of equal keys (which samples the same), and encoding 3 masks
// the components that never leave the first key's value.
#include "KivRasterizer/Animation/AnimClip.h"
#include "Testing/ResourceWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Testing {

using Kiv::Rasterizer::AnimTransform;

struct AnimMotion {
    float mRate = 10.0f;
    uint32_t mKeyCount = 0;
    uint32_t mTrackCount = 0;
    std::vector<AnimTransform> mKeys; // frame-major: key k of track i at k * tracks + i
    std::vector<AnimTransform> mRoot; // one per key
};

// The motion's clip data in the encoding (0 to 3).
std::string animClipData(const AnimMotion& motion, uint8_t encoding);

struct AnimClipRecord {
    float mDuration;
    uint8_t mEncoding;
    std::string mData;
};

// The payload: u32 record count, then each record {f32 duration, byte
// encoding, 3 zero bytes, u32 length, data}.
std::string animDataPayload(const std::vector<AnimClipRecord>& records);
// The whole "animData" item of one record.
std::string animDataItem(const AnimClipRecord& record, const RecordOptions& options = {});

// The nearest half of a value.
uint16_t nearestHalf(float value);

} // namespace Kiv::Testing
