// The samplers of the four clip encodings. They read the clip's bytes as
// they stand: AnimClipResource::bind hands them out only for data whose
// layout fits its length.
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Math/HalfFloat.h"
#include "KivRasterizer/Animation/AnimClip.h"

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace Kiv::Rasterizer {

namespace {

using Kiv::Base::readF32;
using Kiv::Base::readU16;
using Kiv::Base::readU32;

constexpr uint32_t kFullKeyBytes = 48;
constexpr uint32_t kHalfKeyBytes = 20;
constexpr uint16_t kComponentBits = 0x3FF;

AnimTransform readFullKey(const uint8_t* at)
{
    AnimTransform key;
    std::memcpy(&key, at, sizeof key);
    return key;
}

// Where component c (rotation xyzw, translation xyz, scale xyz) lives.
constexpr size_t kComponentOffset[10] = {
    offsetof(AnimTransform, mRotation),        offsetof(AnimTransform, mRotation) + 4,
    offsetof(AnimTransform, mRotation) + 8,    offsetof(AnimTransform, mRotation) + 12,
    offsetof(AnimTransform, mTranslation),     offsetof(AnimTransform, mTranslation) + 4,
    offsetof(AnimTransform, mTranslation) + 8, offsetof(AnimTransform, mScale),
    offsetof(AnimTransform, mScale) + 4,       offsetof(AnimTransform, mScale) + 8,
};

void setComponent(AnimTransform& transform, uint32_t c, float value)
{
    std::memcpy(reinterpret_cast<uint8_t*>(&transform) + kComponentOffset[c], &value, sizeof value);
}

// Where a time falls on the uniform key grid.
struct GridPosition {
    uint32_t mKey;
    uint32_t mNext;
    float mFraction;
};

GridPosition gridPosition(float rate, uint32_t keyCount, bool loop, float time)
{
    const float scaled = rate * time;
    const float g = std::floor(scaled);
    GridPosition at{};
    if (loop) {
        // A negative (or not finite) grid index counts as 0.
        at.mKey = g >= 0.0f && std::isfinite(g)
                      ? static_cast<uint32_t>(std::fmod(static_cast<double>(g), static_cast<double>(keyCount)))
                      : 0;
    } else if (g >= static_cast<float>(keyCount - 1)) {
        at.mKey = keyCount - 1;
    } else {
        at.mKey = g > 0.0f ? static_cast<uint32_t>(g) : 0;
    }
    at.mFraction = !loop && at.mKey + 1 == keyCount ? 0.0f : scaled - g;
    at.mNext = (at.mKey + 1) % keyCount;
    return at;
}

// The root's target across the wrap from the last key back to key 0.
AnimTransform wrapped(const AnimTransform& last, const AnimTransform& first)
{
    AnimTransform target;
    AnimTransform::compose(&target, last, first);
    return target;
}

// A track on the key grid: key k, or k blended towards the next key. For
// the root, the step from the last key back to key 0 continues the motion.
template <class KeyAt>
void sampleOnGrid(const GridPosition& at, bool root, KeyAt keyAt, AnimTransform* out)
{
    const AnimTransform a = keyAt(at.mKey);
    if (!(at.mFraction > 0.0f)) {
        *out = a;
        return;
    }
    AnimTransform b = keyAt(at.mNext);
    if (root && at.mNext < at.mKey)
        b = wrapped(a, b);
    AnimTransform::interpolate(out, a, b, at.mFraction);
}

// Replaces the components of the mask's set bits with the halves, in bit
// order; answers how many halves it read.
uint32_t applyMaskedHalves(AnimTransform& key, const uint8_t* halves, uint16_t mask)
{
    uint32_t read = 0;
    for (uint32_t bits = mask & kComponentBits; bits; bits &= bits - 1)
        setComponent(key, std::countr_zero(bits), Kiv::Base::halfToFloat(readU16(halves + 2 * read++)));
    return read;
}

struct Header {
    float mRate;
    uint32_t mKeys;
    uint32_t mTracks;
};

Header header(const uint8_t* data) { return {readF32(data), readU32(data + 4), readU32(data + 8)}; }

// ---- Encodings 0 and 1: frames of fixed-size keys ------------------------

template <uint32_t KeyBytes>
AnimTransform frameKey(const uint8_t* at)
{
    if constexpr (KeyBytes == kFullKeyBytes) {
        return readFullKey(at);
    } else {
        AnimTransform key;
        animDecodeHalfKey(at, &key);
        return key;
    }
}

template <uint32_t KeyBytes>
void sampleFrameTrack(const uint8_t* data, const Header& h, const GridPosition& at, uint32_t track,
                      AnimTransform* out)
{
    const uint8_t* frames = data + 12;
    sampleOnGrid(
        at, false,
        [&](uint32_t key) { return frameKey<KeyBytes>(frames + KeyBytes * (uint64_t(key) * h.mTracks + track)); },
        out);
}

template <uint32_t KeyBytes>
void sampleFramesAll(const uint8_t* data, bool loop, AnimTransform* out, float time)
{
    const Header h = header(data);
    const GridPosition at = gridPosition(h.mRate, h.mKeys, loop, time);
    for (uint32_t i = 0; i < h.mTracks; ++i)
        sampleFrameTrack<KeyBytes>(data, h, at, i, &out[i]);
}

template <uint32_t KeyBytes>
void sampleFramesTracks(const uint8_t* data, bool loop, const uint16_t* tracks, uint32_t count, AnimTransform* out,
                        float time)
{
    const Header h = header(data);
    const GridPosition at = gridPosition(h.mRate, h.mKeys, loop, time);
    for (uint32_t i = 0; i < count; ++i) {
        if (tracks[i] < h.mTracks)
            sampleFrameTrack<KeyBytes>(data, h, at, tracks[i], &out[i]);
        else
            out[i] = AnimTransform::identity();
    }
}

template <uint32_t KeyBytes>
void sampleFramesRoot(const uint8_t* data, bool loop, AnimTransform* out, float time)
{
    const Header h = header(data);
    const GridPosition at = gridPosition(h.mRate, h.mKeys, loop, time);
    const uint8_t* root = data + 12 + uint64_t(KeyBytes) * h.mKeys * h.mTracks;
    sampleOnGrid(at, true, [&](uint32_t key) { return frameKey<KeyBytes>(root + uint64_t(KeyBytes) * key); }, out);
}

// ---- Encoding 2: timed keys per track -----------------------------------

struct TimedTrack {
    uint32_t mKeyCount;
    const uint8_t* mpGrid;  // u32 [N]
    const uint8_t* mpTimes; // f32 [count]
    const uint8_t* mpKeys;  // 20-byte keys [count]
};

struct TimedLayout {
    Header mHeader;
    const uint8_t* mpCounts;
    const uint8_t* mpGrid;
    const uint8_t* mpTimes;
    const uint8_t* mpKeys;
    const uint8_t* mpRoot;
};

TimedLayout timedLayout(const uint8_t* data)
{
    TimedLayout layout;
    layout.mHeader = header(data);
    const uint64_t n = layout.mHeader.mKeys;
    const uint64_t t = layout.mHeader.mTracks;
    const uint64_t total = readU32(data + 12);
    layout.mpCounts = data + 16;
    layout.mpGrid = layout.mpCounts + 4 * t;
    layout.mpTimes = layout.mpGrid + 4 * n * t;
    layout.mpKeys = layout.mpTimes + 4 * total;
    layout.mpRoot = layout.mpKeys + kHalfKeyBytes * total;
    return layout;
}

// Track i of a layout, given the number of keys of the tracks before it.
TimedTrack timedTrack(const TimedLayout& layout, uint32_t track, uint64_t keysBefore)
{
    return {readU32(layout.mpCounts + 4 * uint64_t(track)), layout.mpGrid + 4 * uint64_t(layout.mHeader.mKeys) * track,
            layout.mpTimes + 4 * keysBefore, layout.mpKeys + kHalfKeyBytes * keysBefore};
}

uint64_t keysBefore(const TimedLayout& layout, uint32_t track)
{
    uint64_t keys = 0;
    for (uint32_t i = 0; i < track; ++i)
        keys += readU32(layout.mpCounts + 4 * uint64_t(i));
    return keys;
}

void sampleTimedTrack(const TimedTrack& track, const Header& h, uint32_t gridKey, bool loop, bool root, float time,
                      AnimTransform* out)
{
    const uint32_t k = readU32(track.mpGrid + 4 * uint64_t(gridKey));
    AnimTransform a;
    animDecodeHalfKey(track.mpKeys + kHalfKeyBytes * uint64_t(k), &a);
    const bool last = k + 1 == track.mKeyCount;
    if (last && !loop) {
        *out = a;
        return;
    }
    const float t0 = readF32(track.mpTimes + 4 * uint64_t(k));
    const float end = last ? static_cast<float>(h.mKeys) / h.mRate : readF32(track.mpTimes + 4 * uint64_t(k + 1));
    float f = (time - t0) / (end - t0);
    if (!(f > 0.0f))
        f = 0.0f;
    else if (f > 1.0f)
        f = 1.0f;
    if (f == 0.0f) {
        *out = a;
        return;
    }
    const uint32_t next = (k + 1) % track.mKeyCount;
    AnimTransform b;
    animDecodeHalfKey(track.mpKeys + kHalfKeyBytes * uint64_t(next), &b);
    if (root && next < k)
        b = wrapped(a, b);
    AnimTransform::interpolate(out, a, b, f);
}

void sampleTimedAll(const uint8_t* data, bool loop, AnimTransform* out, float time)
{
    const TimedLayout layout = timedLayout(data);
    const Header& h = layout.mHeader;
    const uint32_t gridKey = gridPosition(h.mRate, h.mKeys, loop, time).mKey;
    uint64_t before = 0;
    for (uint32_t i = 0; i < h.mTracks; ++i) {
        const TimedTrack track = timedTrack(layout, i, before);
        sampleTimedTrack(track, h, gridKey, loop, false, time, &out[i]);
        before += track.mKeyCount;
    }
}

void sampleTimedTracks(const uint8_t* data, bool loop, const uint16_t* tracks, uint32_t count, AnimTransform* out,
                       float time)
{
    const TimedLayout layout = timedLayout(data);
    const Header& h = layout.mHeader;
    const uint32_t gridKey = gridPosition(h.mRate, h.mKeys, loop, time).mKey;
    for (uint32_t i = 0; i < count; ++i) {
        if (tracks[i] >= h.mTracks) {
            out[i] = AnimTransform::identity();
            continue;
        }
        const TimedTrack track = timedTrack(layout, tracks[i], keysBefore(layout, tracks[i]));
        sampleTimedTrack(track, h, gridKey, loop, false, time, &out[i]);
    }
}

// ---- Encoding 3: masked halves over a reference pose --------------------

struct MaskedLayout {
    Header mHeader;
    uint32_t mFrameHalves;
    uint32_t mRootHalves;
    const uint8_t* mpMasks;
    const uint8_t* mpOffsets;
    const uint8_t* mpReference;
    const uint8_t* mpFrames;
    const uint8_t* mpRootReference;
    const uint8_t* mpRootFrames;
};

MaskedLayout maskedLayout(const uint8_t* data)
{
    MaskedLayout layout;
    layout.mHeader = header(data);
    const uint64_t t = layout.mHeader.mTracks;
    layout.mFrameHalves = readU32(data + 12);
    layout.mRootHalves = readU32(data + 16);
    layout.mpMasks = data + 20;
    layout.mpOffsets = layout.mpMasks + 2 * (t + 1);
    layout.mpReference = layout.mpOffsets + 2 * t;
    layout.mpFrames = layout.mpReference + kFullKeyBytes * t;
    layout.mpRootReference = layout.mpFrames + 2 * uint64_t(layout.mFrameHalves) * (layout.mHeader.mKeys - 1);
    layout.mpRootFrames = layout.mpRootReference + kFullKeyBytes;
    return layout;
}

// Key `key` of track i whose halves start `offset` halves into each frame.
AnimTransform maskedKey(const MaskedLayout& layout, uint32_t track, uint32_t key, uint32_t offset)
{
    AnimTransform decoded = readFullKey(layout.mpReference + kFullKeyBytes * uint64_t(track));
    if (key == 0)
        return decoded;
    const uint8_t* frame = layout.mpFrames + 2 * uint64_t(layout.mFrameHalves) * (key - 1);
    applyMaskedHalves(decoded, frame + 2 * uint64_t(offset), readU16(layout.mpMasks + 2 * uint64_t(track)));
    return decoded;
}

void sampleMaskedTrack(const MaskedLayout& layout, const GridPosition& at, uint32_t track, uint32_t offset,
                       AnimTransform* out)
{
    sampleOnGrid(at, false, [&](uint32_t key) { return maskedKey(layout, track, key, offset); }, out);
}

void sampleMaskedAll(const uint8_t* data, bool loop, AnimTransform* out, float time)
{
    const MaskedLayout layout = maskedLayout(data);
    const GridPosition at = gridPosition(layout.mHeader.mRate, layout.mHeader.mKeys, loop, time);
    uint32_t offset = 0;
    for (uint32_t i = 0; i < layout.mHeader.mTracks; ++i) {
        sampleMaskedTrack(layout, at, i, offset, &out[i]);
        offset += std::popcount(static_cast<uint32_t>(readU16(layout.mpMasks + 2 * uint64_t(i)) & kComponentBits));
    }
}

void sampleMaskedTracks(const uint8_t* data, bool loop, const uint16_t* tracks, uint32_t count, AnimTransform* out,
                        float time)
{
    const MaskedLayout layout = maskedLayout(data);
    const GridPosition at = gridPosition(layout.mHeader.mRate, layout.mHeader.mKeys, loop, time);
    for (uint32_t i = 0; i < count; ++i) {
        if (tracks[i] >= layout.mHeader.mTracks) {
            out[i] = AnimTransform::identity();
            continue;
        }
        sampleMaskedTrack(layout, at, tracks[i], readU16(layout.mpOffsets + 2 * uint64_t(tracks[i])), &out[i]);
    }
}

AnimTransform maskedRootKey(const MaskedLayout& layout, uint32_t key)
{
    AnimTransform decoded = readFullKey(layout.mpRootReference);
    if (key == 0)
        return decoded;
    const uint8_t* frame = layout.mpRootFrames + 2 * uint64_t(layout.mRootHalves) * (key - 1);
    applyMaskedHalves(decoded, frame, readU16(layout.mpMasks + 2 * uint64_t(layout.mHeader.mTracks)));
    return decoded;
}

// ---- Root delta, shared ---------------------------------------------------

template <void (*Root)(const uint8_t*, bool, AnimTransform*, float)>
void sampleRootDelta(const uint8_t* data, bool loop, AnimTransform* out, float time0, float time1)
{
    AnimTransform a;
    AnimTransform b;
    Root(data, loop, &a, time0);
    Root(data, loop, &b, time1);
    if (b.mTranslation[2] < a.mTranslation[2]) {
        // The clip wrapped between the two times.
        for (int i = 0; i < 3; ++i)
            b.mTranslation[i] += a.mTranslation[i];
    }
    AnimTransform inverseA;
    AnimTransform::inverse(&inverseA, a);
    AnimTransform::compose(out, b, inverseA);
}

} // namespace

void animDecodeHalfKey(const uint8_t* key, AnimTransform* out)
{
    AnimTransform decoded;
    for (uint32_t c = 0; c < 10; ++c)
        setComponent(decoded, c, Kiv::Base::halfToFloat(readU16(key + 2 * c)));
    decoded.mTranslation[3] = 0.0f;
    decoded.mScale[3] = 0.0f;
    *out = decoded;
}

uint32_t animDecodeMaskedKey(const uint8_t* halves, uint16_t mask, const AnimTransform& reference, AnimTransform* out)
{
    AnimTransform decoded = reference;
    const uint32_t read = applyMaskedHalves(decoded, halves, mask);
    *out = decoded;
    return read;
}

void animSampleRootFull(const uint8_t* data, bool loop, AnimTransform* out, float time)
{
    sampleFramesRoot<kFullKeyBytes>(data, loop, out, time);
}

void animSampleRootHalf(const uint8_t* data, bool loop, AnimTransform* out, float time)
{
    sampleFramesRoot<kHalfKeyBytes>(data, loop, out, time);
}

void animSampleRootTimed(const uint8_t* data, bool loop, AnimTransform* out, float time)
{
    const TimedLayout layout = timedLayout(data);
    const Header& h = layout.mHeader;
    const uint32_t rootKeys = readU32(layout.mpRoot);
    const uint8_t* grid = layout.mpRoot + 4;
    const uint8_t* times = grid + 4 * uint64_t(h.mKeys);
    const TimedTrack root{rootKeys, grid, times, times + 4 * uint64_t(rootKeys)};
    sampleTimedTrack(root, h, gridPosition(h.mRate, h.mKeys, loop, time).mKey, loop, true, time, out);
}

void animSampleRootMasked(const uint8_t* data, bool loop, AnimTransform* out, float time)
{
    const MaskedLayout layout = maskedLayout(data);
    const GridPosition at = gridPosition(layout.mHeader.mRate, layout.mHeader.mKeys, loop, time);
    sampleOnGrid(at, true, [&](uint32_t key) { return maskedRootKey(layout, key); }, out);
}

AnimSampleAllFunction animSampleAllOf(uint8_t encoding)
{
    static constexpr AnimSampleAllFunction kAll[] = {sampleFramesAll<kFullKeyBytes>, sampleFramesAll<kHalfKeyBytes>,
                                                     sampleTimedAll, sampleMaskedAll};
    return encoding < 4 ? kAll[encoding] : nullptr;
}

AnimSampleTracksFunction animSampleTracksOf(uint8_t encoding)
{
    static constexpr AnimSampleTracksFunction kTracks[] = {sampleFramesTracks<kFullKeyBytes>,
                                                           sampleFramesTracks<kHalfKeyBytes>, sampleTimedTracks,
                                                           sampleMaskedTracks};
    return encoding < 4 ? kTracks[encoding] : nullptr;
}

AnimSampleRootDeltaFunction animSampleRootDeltaOf(uint8_t encoding)
{
    static constexpr AnimSampleRootDeltaFunction kDeltas[] = {
        sampleRootDelta<animSampleRootFull>, sampleRootDelta<animSampleRootHalf>,
        sampleRootDelta<animSampleRootTimed>, sampleRootDelta<animSampleRootMasked>};
    return encoding < 4 ? kDeltas[encoding] : nullptr;
}

} // namespace Kiv::Rasterizer
