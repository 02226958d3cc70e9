/*
 * Combines, blends and inverts bone transforms, and attaches clip bytes to a resource. bind runs
 * the bytes of a known encoding through animClipLayoutFits and gives the resource its three
 * sampling functions only when that succeeds, because those functions take the layout as given.
 * The public transform functions build their result in a local and copy it out last, so the output
 * may be one of the inputs.
 */
#include "KivRasterizer/Animation/AnimClip.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Log/Log.h"
#include "KivRasterizer/Animation/AnimationManager.h"

#include <bit>
#include <cmath>

namespace Kiv::Rasterizer {

namespace {

constexpr float kEpsilon = 1.1920929e-7f;
constexpr uint32_t kHeaderBytes = 12;
constexpr uint32_t kFullKeyBytes = 48;
constexpr uint32_t kHalfKeyBytes = 20;
// Below this limit a track index fits the uint16_t that AnimSampleTracksFunction takes.
constexpr uint32_t kMaxTracks = 65536;

// The product a * b in xyzw order: as a rotation it applies b first, then a, so swapping the
// arguments changes the result.
void hamilton(float* out, const float* a, const float* b)
{
    const float x = a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1];
    const float y = a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0];
    const float z = a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3];
    const float w = a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2];
    out[0] = x;
    out[1] = y;
    out[2] = z;
    out[3] = w;
}

// v rotated by the (unit) quaternion q.
void rotate(float* out, const float* q, const float* v)
{
    // Computes t = 2 (q x v), then v + w t + q x t, in place of two full quaternion products. A
    // quarter turn about z, q = (0, 0, 0.7071, 0.7071), takes (1, 0, 0) to t = (0, 1.4142, 0) and
    // so to (0, 1, 0).
    const float tx = 2.0f * (q[1] * v[2] - q[2] * v[1]);
    const float ty = 2.0f * (q[2] * v[0] - q[0] * v[2]);
    const float tz = 2.0f * (q[0] * v[1] - q[1] * v[0]);
    out[0] = v[0] + q[3] * tx + (q[1] * tz - q[2] * ty);
    out[1] = v[1] + q[3] * ty + (q[2] * tx - q[0] * tz);
    out[2] = v[2] + q[3] * tz + (q[0] * ty - q[1] * tx);
}

} // namespace

AnimTransform AnimTransform::identity() { return {{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 0.0f}}; }

void AnimTransform::compose(AnimTransform* out, const AnimTransform& parent, const AnimTransform& local)
{
    AnimTransform result;
    hamilton(result.mRotation, parent.mRotation, local.mRotation);
    // The parent scales, then rotates, then moves the local translation. With parent scale 2, no
    // rotation and translation (1, 0, 0), a local (3, 0, 0) ends at (7, 0, 0).
    const float scaled[3] = {parent.mScale[0] * local.mTranslation[0], parent.mScale[1] * local.mTranslation[1],
                             parent.mScale[2] * local.mTranslation[2]};
    rotate(result.mTranslation, parent.mRotation, scaled);
    for (int i = 0; i < 3; ++i) {
        result.mTranslation[i] += parent.mTranslation[i];
        result.mScale[i] = parent.mScale[i] * local.mScale[i];
    }
    result.mTranslation[3] = 0.0f;
    result.mScale[3] = 0.0f;
    *out = result;
}

void AnimTransform::interpolate(AnimTransform* out, const AnimTransform& a, const AnimTransform& b, float f)
{
    const float dot = a.mRotation[0] * b.mRotation[0] + a.mRotation[1] * b.mRotation[1] +
                      a.mRotation[2] * b.mRotation[2] + a.mRotation[3] * b.mRotation[3];
    // q and -q are the same rotation, so b is negated when the dot product is negative. Halfway
    // between w = 1 and w = -1 this gives 0.5 + 0.5 = 1; without the sign the sum would cancel to
    // 0.
    const float s = dot >= 0.0f ? f : -f;
    AnimTransform result;
    float lengthSquared = 0.0f;
    for (int i = 0; i < 4; ++i) {
        result.mRotation[i] = a.mRotation[i] * (1.0f - f) + b.mRotation[i] * s;
        lengthSquared += result.mRotation[i] * result.mRotation[i];
    }
    const float length = std::sqrt(lengthSquared);
    if (length > kEpsilon) {
        const float scale = 1.0f / length;
        for (float& component : result.mRotation)
            component *= scale;
    } else {
        // A sum too short to normalise becomes the identity rotation instead of being divided by
        // almost zero.
        result.mRotation[0] = result.mRotation[1] = result.mRotation[2] = 0.0f;
        result.mRotation[3] = 1.0f;
    }
    for (int i = 0; i < 3; ++i) {
        result.mTranslation[i] = a.mTranslation[i] * (1.0f - f) + b.mTranslation[i] * f;
        result.mScale[i] = a.mScale[i] * (1.0f - f) + b.mScale[i] * f;
    }
    result.mTranslation[3] = 0.0f;
    result.mScale[3] = 0.0f;
    *out = result;
}

void AnimTransform::inverse(AnimTransform* out, const AnimTransform& in)
{
    AnimTransform result;
    const float* q = in.mRotation;
    const float lengthSquared = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    if (lengthSquared > kEpsilon) {
        // Conjugate over squared length, which is the inverse even when q is not exactly of unit
        // length.
        result.mRotation[0] = -q[0] / lengthSquared;
        result.mRotation[1] = -q[1] / lengthSquared;
        result.mRotation[2] = -q[2] / lengthSquared;
        result.mRotation[3] = q[3] / lengthSquared;
    } else {
        // With a zero quaternion rotate returns its input unchanged, so the translation is then
        // simply negated.
        result.mRotation[0] = result.mRotation[1] = result.mRotation[2] = result.mRotation[3] = 0.0f;
    }
    rotate(result.mTranslation, result.mRotation, in.mTranslation);
    for (int i = 0; i < 3; ++i) {
        result.mTranslation[i] = -result.mTranslation[i];
        result.mScale[i] = 1.0f / in.mScale[i];
    }
    result.mTranslation[3] = 0.0f;
    result.mScale[3] = 0.0f;
    *out = result;
}

bool animClipLayoutFits(const uint8_t* data, uint32_t length, uint8_t encoding, const char** reason)
{
    auto fail = [reason](const char* why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (!data || length < kHeaderBytes)
        return fail("no room for its header");
    const float rate = Kiv::Base::readF32(data);
    const uint64_t n = Kiv::Base::readU32(data + 4);
    const uint64_t t = Kiv::Base::readU32(data + 8);
    if (n < 1)
        return fail("no keys");
    if (!(std::isfinite(rate) && rate > 0.0f))
        return fail("a key rate that is not finite and positive");
    if (t >= kMaxTracks)
        return fail("too many tracks");
    switch (encoding) {
    case kAnimFullFrames:
    case kAnimHalfFrames: {
        // The root track counts as one more track, hence t + 1: 2 keys and 3 tracks need 12 + 48 *
        // 2 * 4 = 396 bytes in full frames, or 172 in halves. The operands are 64-bit and t is
        // below 65536, so this product cannot wrap.
        const uint64_t key = encoding == kAnimFullFrames ? kFullKeyBytes : kHalfKeyBytes;
        if (kHeaderBytes + key * n * (t + 1) > length)
            return fail("frames past its end");
        return true;
    }
    case kAnimTimedKeys: {
        const uint64_t tables = kHeaderBytes + 4 + 4 * t + 4 * n * t;
        if (tables > length)
            return fail("key tables past its end");
        const uint64_t total = Kiv::Base::readU32(data + kHeaderBytes);
        const uint8_t* counts = data + 16;
        const uint8_t* grid = counts + 4 * t;
        uint64_t sum = 0;
        for (uint64_t i = 0; i < t; ++i) {
            const uint32_t count = Kiv::Base::readU32(counts + 4 * i);
            sum += count;
            for (uint64_t g = 0; g < n; ++g) {
                // Grid entries number the keys within their own track, so the limit is that
                // track's count, not the total. A track with no keys fails here, since n is at
                // least 1.
                if (Kiv::Base::readU32(grid + 4 * (i * n + g)) >= count)
                    return fail("a grid entry past its track's keys");
            }
        }
        if (sum != total)
            return fail("a key total that is not the sum of the key counts");
        // Each key takes a 4-byte time and 20 bytes of halves. With 2 grid steps, 3 tracks and 5
        // keys the tables end at 52 and the root starts at 52 + 120 = 172.
        const uint64_t rootAt = tables + (4 + kHalfKeyBytes) * total;
        if (rootAt + 4 > length)
            return fail("keys past its end");
        const uint64_t rootKeys = Kiv::Base::readU32(data + rootAt);
        if (rootAt + 4 + 4 * n + (4 + kHalfKeyBytes) * rootKeys > length)
            return fail("a root track past its end");
        const uint8_t* rootGrid = data + rootAt + 4;
        for (uint64_t g = 0; g < n; ++g) {
            if (Kiv::Base::readU32(rootGrid + 4 * g) >= rootKeys)
                return fail("a root grid entry past the root keys");
        }
        return true;
    }
    case kAnimMaskedKeys: {
        const uint64_t fixed = kHeaderBytes + 8 + 2 * (t + 1) + 2 * t + kFullKeyBytes * t;
        if (fixed > length)
            return fail("reference pose past its end");
        const uint64_t halves = Kiv::Base::readU32(data + 12);
        const uint64_t rootHalves = Kiv::Base::readU32(data + 16);
        const uint8_t* masks = data + 20;
        const uint8_t* offsets = masks + 2 * (t + 1);
        uint64_t streamed = 0;
        for (uint64_t i = 0; i < t; ++i) {
            // Only the ten low mask bits name components; a track whose mask is 0x00F streams its
            // rotation alone and takes 4 halves in a key frame.
            const uint32_t bits = std::popcount(static_cast<uint32_t>(Kiv::Base::readU16(masks + 2 * i) & 0x3FF));
            streamed += bits;
            if (Kiv::Base::readU16(offsets + 2 * i) + bits > halves)
                return fail("a track's halves outside its key frame");
        }
        if (streamed > halves)
            return fail("more masked halves than a key frame holds");
        // Mask entry t, just after the bone masks, belongs to the root.
        if (uint64_t(std::popcount(static_cast<uint32_t>(Kiv::Base::readU16(masks + 2 * t) & 0x3FF))) != rootHalves)
            return fail("root halves that do not match the root mask");
        if (fixed + 2 * halves * (n - 1) + kFullKeyBytes + 2 * rootHalves * (n - 1) > length)
            return fail("key frames past its end");
        return true;
    }
    default:
        return fail("an unknown encoding");
    }
}

void AnimClipResource::bind(AnimClipResource* resource, void* data, uint32_t length, uint8_t encoding,
                            float duration)
{
    if (!resource)
        return;
    // Kept aside because mpData is overwritten now and the old block is freed only at the end.
    uint8_t* previous = resource->mpData;
    auto* bytes = static_cast<uint8_t*>(data);
    resource->mpData = bytes;
    resource->mDataLength = length;
    // Cleared before the layout check, so a resource bound again cannot keep the old encoding's
    // samplers on the new bytes; the first two branches below rely on it.
    resource->mpSampleAll = nullptr;
    resource->mpSampleTracks = nullptr;
    resource->mpSampleRootDelta = nullptr;
    const char* reason = nullptr;
    if (encoding > kAnimMaskedKeys) {
        resource->mDuration = duration;
    } else if (!animClipLayoutFits(bytes, length, encoding, &reason)) {
        resource->mDuration = -1.0f;
        resource->mTrackCount = 0;
        KIV_LOG(Kiv::Base::kLogWarning, "Animation: clip %08x of %u bytes in encoding %u has %s; it is not sampled",
                resource->mNameHash, length, encoding, reason);
    } else {
        resource->mDuration = duration;
        resource->mTrackCount = Kiv::Base::readU32(bytes + 8);
        resource->mpSampleAll = animSampleAllOf(encoding);
        resource->mpSampleTracks = animSampleTracksOf(encoding);
        resource->mpSampleRootDelta = animSampleRootDeltaOf(encoding);
    }
    // Last: freeing may move the new data, and the heap tells the resource.
    if (previous && previous != bytes) {
        // Binding the same block again does not get here, as the resource still uses it.
        if (AnimationManager* manager = AnimationManager::getInstance())
            manager->freeData(previous);
    }
}

} // namespace Kiv::Rasterizer
