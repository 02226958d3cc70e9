/*
 * Turns a motion into the bytes of an animation clip in one of four encodings, then wraps clips
 * into a payload and a resource record. Encoding 0 copies full transforms, 1 stores them as half
 * floats, 2 drops repeated keys per track and adds times and lookup tables, and 3 stores a full
 * first key followed by the components that change. Keys lie key by key with the tracks side by
 * side, and the root motion is a separate list written after the tracks' data of the same kind.
 */
#include "Testing/AnimClipWriter.h"

#include "KivBase/Math/HalfFloat.h"
#include "Testing/BlobWriter.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace Kiv::Testing {

namespace {

void putF32(std::string& out, float value) { appendU32(out, std::bit_cast<uint32_t>(value)); }

// Copies the struct's memory as it is, so the output follows its member order and the host's byte
// order.
void putTransform(std::string& out, const AnimTransform& transform)
{
    out.append(reinterpret_cast<const char*>(&transform), sizeof transform);
}

// Component c of a transform in mask order: rotation xyzw, translation
// xyz, scale xyz.
float componentOf(const AnimTransform& transform, uint32_t c)
{
    if (c < 4)
        return transform.mRotation[c];
    if (c < 7)
        return transform.mTranslation[c - 4];
    return transform.mScale[c - 7];
}

void putHalfKey(std::string& out, const AnimTransform& transform)
{
    for (uint32_t c = 0; c < 10; ++c)
        appendU16(out, nearestHalf(componentOf(transform, c)));
}

// Compares bits, not values, so 0.0 and -0.0 count as different keys.
bool sameKey(const AnimTransform& a, const AnimTransform& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The keys of one track that encoding 2 keeps: all but those inside a run
// of equal keys.
std::vector<uint32_t> keptKeys(const std::vector<AnimTransform>& keys)
{
    std::vector<uint32_t> kept;
    for (uint32_t k = 0; k < keys.size(); ++k) {
        // The first and last key of a run both stay, so the value still holds flat between them.
        // Keys A A A B keep 0, 2 and 3.
        const bool inside = k > 0 && k + 1 < keys.size() && sameKey(keys[k - 1], keys[k]) &&
                            sameKey(keys[k], keys[k + 1]);
        if (!inside)
            kept.push_back(k);
    }
    return kept;
}

// Picks every mTrackCount-th transform, starting at the track's own index.
std::vector<AnimTransform> trackKeys(const AnimMotion& motion, uint32_t track)
{
    std::vector<AnimTransform> keys;
    for (uint32_t k = 0; k < motion.mKeyCount; ++k)
        keys.push_back(motion.mKeys[k * motion.mTrackCount + track]);
    return keys;
}

// Grid-to-key table (the last kept key at or before each grid key), times
// and keys of one track.
struct TimedTrack {
    std::vector<uint32_t> mGrid;
    std::string mTimes;
    std::string mKeys;
    uint32_t mCount = 0;
};

TimedTrack timedTrack(const std::vector<AnimTransform>& keys, float rate)
{
    TimedTrack track;
    const std::vector<uint32_t> kept = keptKeys(keys);
    track.mCount = static_cast<uint32_t>(kept.size());
    uint32_t index = 0;
    for (uint32_t g = 0; g < keys.size(); ++g) {
        // Table values index the track's kept keys, not the original ones. With kept keys 0, 2, 3
        // on a grid of four, the table is 0, 0, 1, 2.
        while (index + 1 < kept.size() && kept[index + 1] <= g)
            ++index;
        track.mGrid.push_back(index);
    }
    for (uint32_t k : kept) {
        // Time is the original key number over the rate, so dropped keys leave gaps: key 2 at rate
        // 30 lies at about 0.067 s.
        putF32(track.mTimes, static_cast<float>(k) / rate);
        putHalfKey(track.mKeys, keys[k]);
    }
    return track;
}

// Sets bit c when component c differs from the first key in any later key. The test uses the full
// floats, before rounding to halves; a track where only translation y moves gives 1 << 5 = 0x20.
uint16_t changedMask(const std::vector<AnimTransform>& keys)
{
    uint16_t mask = 0;
    for (const AnimTransform& key : keys) {
        for (uint32_t c = 0; c < 10; ++c) {
            if (componentOf(key, c) != componentOf(keys[0], c))
                mask |= static_cast<uint16_t>(1u << c);
        }
    }
    return mask;
}

void putMaskedHalves(std::string& out, const AnimTransform& key, uint16_t mask)
{
    for (uint32_t c = 0; c < 10; ++c) {
        if (mask & (1u << c))
            appendU16(out, nearestHalf(componentOf(key, c)));
    }
}

} // namespace

// Rounds to the nearest half by comparing the truncated value with its neighbour. For 1.0008 the
// candidates are 1.0 and 1.0009765625; the second is nearer, so 0x3C01 wins over 0x3C00. A tie
// keeps the truncated value, and so does a neighbour that would be infinite.
uint16_t nearestHalf(float value)
{
    const uint16_t truncated = Kiv::Base::halfFromFloat(value);
    const float below = Kiv::Base::halfToFloat(truncated);
    if (!std::isfinite(below) || below == value)
        return truncated;
    // Truncation goes toward zero; the next half away from zero may be nearer.
    const uint16_t away = static_cast<uint16_t>(truncated + 1);
    const float above = Kiv::Base::halfToFloat(away);
    return std::isfinite(above) && std::fabs(above - value) < std::fabs(value - below) ? away : truncated;
}

std::string animClipData(const AnimMotion& motion, uint8_t encoding)
{
    const uint32_t n = motion.mKeyCount;
    const uint32_t t = motion.mTrackCount;
    std::string out;
    putF32(out, motion.mRate);
    appendU32(out, n);
    appendU32(out, t);
    switch (encoding) {
    case 0:
        for (const AnimTransform& key : motion.mKeys)
            putTransform(out, key);
        for (const AnimTransform& key : motion.mRoot)
            putTransform(out, key);
        break;
    case 1:
        for (const AnimTransform& key : motion.mKeys)
            putHalfKey(out, key);
        for (const AnimTransform& key : motion.mRoot)
            putHalfKey(out, key);
        break;
    case 2: {
        std::vector<TimedTrack> tracks;
        uint32_t total = 0;
        for (uint32_t i = 0; i < t; ++i) {
            tracks.push_back(timedTrack(trackKeys(motion, i), motion.mRate));
            total += tracks.back().mCount;
        }
        // The counts come before the tables, times and keys, which are each joined across tracks
        // without separators, so a track's part is found by summing the counts before it.
        appendU32(out, total);
        for (const TimedTrack& track : tracks)
            appendU32(out, track.mCount);
        for (const TimedTrack& track : tracks) {
            for (uint32_t g : track.mGrid)
                appendU32(out, g);
        }
        for (const TimedTrack& track : tracks)
            out += track.mTimes;
        for (const TimedTrack& track : tracks)
            out += track.mKeys;
        const TimedTrack root = timedTrack(motion.mRoot, motion.mRate);
        appendU32(out, root.mCount);
        for (uint32_t g : root.mGrid)
            appendU32(out, g);
        out += root.mTimes;
        out += root.mKeys;
        break;
    }
    case 3: {
        std::vector<uint16_t> masks;
        uint32_t halves = 0;
        std::vector<uint16_t> offsets;
        for (uint32_t i = 0; i < t; ++i) {
            masks.push_back(changedMask(trackKeys(motion, i)));
            // The offset is the number of halves that earlier tracks use within one key: masks
            // with 3, 0 and 2 bits give offsets 0, 3, 3 and a total of 5. It is stored in 16 bits,
            // so the sum before the last track must not exceed 65535.
            offsets.push_back(static_cast<uint16_t>(halves));
            halves += std::popcount(masks.back());
        }
        const uint16_t rootMask = changedMask(motion.mRoot);
        appendU32(out, halves);
        appendU32(out, static_cast<uint32_t>(std::popcount(rootMask)));
        for (uint16_t mask : masks)
            appendU16(out, mask);
        appendU16(out, rootMask);
        for (uint16_t offset : offsets)
            appendU16(out, offset);
        // This encoding needs at least one key, because key 0 of the tracks and of the root is
        // read without a check.
        for (uint32_t i = 0; i < t; ++i)
            putTransform(out, motion.mKeys[i]);
        // Starts at 1 because key 0 is already stored in full. Each later key takes the same
        // number of halves, so key k starts (k - 1) * halves into this block.
        for (uint32_t k = 1; k < n; ++k) {
            for (uint32_t i = 0; i < t; ++i)
                putMaskedHalves(out, motion.mKeys[k * t + i], masks[i]);
        }
        putTransform(out, motion.mRoot[0]);
        for (uint32_t k = 1; k < n; ++k)
            putMaskedHalves(out, motion.mRoot[k], rootMask);
        break;
    }
    // An unknown encoding yields just the rate and the two counts.
    default:
        break;
    }
    return out;
}

std::string animDataPayload(const std::vector<AnimClipRecord>& records)
{
    std::string out;
    appendU32(out, static_cast<uint32_t>(records.size()));
    for (const AnimClipRecord& record : records) {
        putF32(out, record.mDuration);
        out.push_back(static_cast<char>(record.mEncoding));
        // Three zero bytes fill the encoding byte up to four, ahead of the data size. The data
        // itself is not padded, so the next record follows it directly.
        out.append(3, '\0');
        appendU32(out, static_cast<uint32_t>(record.mData.size()));
        out += record.mData;
    }
    return out;
}

std::string animDataItem(const AnimClipRecord& record, const RecordOptions& options)
{
    return resourceRecord(animDataPayload({record}), options);
}

} // namespace Kiv::Testing
