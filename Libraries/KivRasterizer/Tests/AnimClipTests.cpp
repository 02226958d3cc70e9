/*
 * Tests the transform arithmetic, the decoders of the four clip encodings and the checks made when
 * clip data is bound. A motion is written to bytes by animClipData, bound through BoundClip and
 * then sampled through the function pointers that the bind installed. Encoding 0, the full frames,
 * is checked against worked values and then serves as the reference for encodings 1 to 3. The last
 * test damages valid clips in single places and expects the bind to leave them without operations.
 */
#include "KivRasterizer/Animation/AnimClip.h"
#include "Testing/AnimClipWriter.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Kiv::Rasterizer;
using Kiv::Testing::AnimMotion;

namespace {

// Makes a key turned by angle radians about y. Rotations are quaternions in x, y, z, w order,
// hence the half angle: a quarter turn puts about 0.7071 in both y and w. The scale stays that of
// the identity.
AnimTransform keyWith(float x, float y, float z, float angle)
{
    AnimTransform key = AnimTransform::identity();
    key.mRotation[1] = std::sin(angle / 2);
    key.mRotation[3] = std::cos(angle / 2);
    key.mTranslation[0] = x;
    key.mTranslation[1] = y;
    key.mTranslation[2] = z;
    return key;
}

// Clip data in a buffer of exactly its size, so a read past it shows.
class BoundClip {
public:
    // The allocation has no slack, so a memory checker can catch a decoder that reads one byte too
    // far.
    BoundClip(const std::string& data, uint8_t encoding, float duration = 1.0f)
        : mBytes(new uint8_t[data.size()]), mSize(data.size())
    {
        std::memcpy(mBytes.get(), data.data(), data.size());
        // Starts from the unbound state, a duration of -1 and no operations, which a refused bind
        // must still show afterwards.
        mResource = AnimClipResource{0x1234abcd, -1.0f, 0, 0, nullptr, 0, nullptr, nullptr, nullptr};
        AnimClipResource::bind(&mResource, mBytes.get(), static_cast<uint32_t>(mSize), encoding, duration);
    }

    // Samples the whole pose and returns one track. It needs a clip that bound, as mpSampleAll is
    // null otherwise, and a track below the clip's track count.
    AnimTransform sample(bool loop, float time, uint32_t track = 0) const
    {
        // The sampler writes one transform per track, so the pose is sized from the bound count.
        std::vector<AnimTransform> pose(mResource.mTrackCount);
        mResource.mpSampleAll(mResource.mpData, loop, pose.data(), time);
        return pose[track];
    }

    // Points into mBytes after the bind, so the two must live together; the unique_ptr keeps the
    // pair from being copied.
    AnimClipResource mResource;
    std::unique_ptr<uint8_t[]> mBytes;
    size_t mSize;
};

// Compares all four lanes of each part, including the unused fourth lane of translation and scale.
// A tolerance of 0 asks for equal values.
void expectNear(const AnimTransform& actual, const AnimTransform& expected, float tolerance)
{
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual.mRotation[i], expected.mRotation[i], tolerance) << "rotation " << i;
        EXPECT_NEAR(actual.mTranslation[i], expected.mTranslation[i], tolerance) << "translation " << i;
        EXPECT_NEAR(actual.mScale[i], expected.mScale[i], tolerance) << "scale " << i;
    }
}

// Four keys of one track: x of 0, 1, 2, 4 with turning rotations, and a
// root that moves +1 in z per key, starting at 1.
AnimMotion fourKeys()
{
    // At 10 keys a second, key k sits at k / 10 seconds. The last key is at 0.3, and a looping
    // clip blends from it back to key 0 until 0.4.
    AnimMotion motion;
    motion.mRate = 10.0f;
    motion.mKeyCount = 4;
    motion.mTrackCount = 1;
    // The last step is twice as long as the others, so a blend between the wrong pair of keys
    // gives a different x.
    const float xs[] = {0.0f, 1.0f, 2.0f, 4.0f};
    for (uint32_t k = 0; k < 4; ++k) {
        motion.mKeys.push_back(keyWith(xs[k], 0.5f, 0.0f, 0.25f * static_cast<float>(k)));
        motion.mRoot.push_back(keyWith(0.0f, 0.0f, static_cast<float>(k + 1), 0.0f));
    }
    return motion;
}

TEST(AnimTransform, ComposeInterpolateInverse)
{
    // The turn is the outer transform in the checks below, and its translation of (1, 2, 3) is
    // added last.
    const AnimTransform turn = keyWith(1.0f, 2.0f, 3.0f, 1.5707964f); // a quarter turn about y
    AnimTransform scaled = turn;
    scaled.mScale[0] = 2.0f;
    AnimTransform local = keyWith(1.0f, 0.0f, 0.0f, 0.0f);
    AnimTransform out;
    AnimTransform::compose(&out, scaled, local);
    // x scaled by 2, then turned onto -z.
    EXPECT_NEAR(out.mTranslation[0], 1.0f, 1e-6f);
    // Local x of 1 becomes 2 by the scale, the turn makes it -2 in z, and 3 - 2 = 1.
    EXPECT_NEAR(out.mTranslation[2], 1.0f, 1e-6f);
    EXPECT_EQ(out.mScale[0], 2.0f);
    // The output is also the second operand, so compose must not overwrite parts of it that it
    // still has to read. Without the scale the result is 3 - 1 = 2.
    AnimTransform::compose(&local, turn, local); // in place
    EXPECT_NEAR(local.mTranslation[2], 2.0f, 1e-6f);

    AnimTransform inverse;
    AnimTransform::inverse(&inverse, turn);
    AnimTransform::compose(&out, turn, inverse);
    expectNear(out, AnimTransform::identity(), 1e-6f);

    // Opposite signs of one rotation blend along the shorter way.
    AnimTransform flipped = turn;
    // Negating all four components gives the same rotation. Blending the two halfway without first
    // matching signs would cancel to zero.
    for (float& c : flipped.mRotation)
        c = -c;
    AnimTransform::interpolate(&out, turn, flipped, 0.5f);
    // Either sign of the result is the same rotation, so magnitudes are compared.
    EXPECT_NEAR(std::fabs(out.mRotation[1]), std::fabs(turn.mRotation[1]), 1e-6f);
    EXPECT_EQ(out.mTranslation[3], 0.0f);
}

TEST(AnimDecoders, KeysAtTimes)
{
    const AnimMotion motion = fourKeys();
    const BoundClip clip(Kiv::Testing::animClipData(motion, 0), 0);
    ASSERT_NE(clip.mResource.mpSampleAll, nullptr);
    // Expected blends come from the original keys, so the cases test which keys and what fraction
    // the sampler picks.
    auto between = [&](uint32_t a, uint32_t b, float f) {
        AnimTransform out;
        AnimTransform::interpolate(&out, motion.mKeys[a], motion.mKeys[b], f);
        return out;
    };
    // Time times the rate gives the key position: 0.25 is 2.5, halfway between keys 2 and 3.
    // Looping, 0.35 is 3.5 and blends key 3 with key 0, and 0.45 is 4.5, which wraps over four
    // keys to 0.5. A negative time is not wrapped from the end: -0.05 gives the blend of keys 0
    // and 1, not of 3 and 0.
    const struct {
        const char* mName;
        bool mLoop;
        float mTime;
        AnimTransform mExpected;
    } cases[] = {
        {"0.25 is halfway from key 2 to key 3", false, 0.25f, between(2, 3, 0.5f)},
        {"0.25 looping is the same", true, 0.25f, between(2, 3, 0.5f)},
        {"0.35 looping is halfway from key 3 to key 0", true, 0.35f, between(3, 0, 0.5f)},
        {"0.35 not looping is key 3", false, 0.35f, motion.mKeys[3]},
        {"past the end not looping is the last key", false, 7.0f, motion.mKeys[3]},
        {"a key time is that key", false, 0.1f, motion.mKeys[1]},
        {"a negative time looping counts from key 0", true, -0.05f, between(0, 1, 0.5f)},
        {"a second pass looping", true, 0.45f, between(0, 1, 0.5f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        expectNear(clip.sample(c.mLoop, c.mTime), c.mExpected, 2e-6f);
    }
    // Plain numbers that do not lean on interpolate: halfway from 2 to 4 is 3, and halfway from 4
    // back to 0 is 2.
    EXPECT_FLOAT_EQ(clip.sample(false, 0.25f).mTranslation[0], 3.0f);
    EXPECT_FLOAT_EQ(clip.sample(true, 0.35f).mTranslation[0], 2.0f);
}

// Root motion accumulates over the loop instead of snapping back to the first key, and the delta
// between two times must include the distance covered across the seam. All four encodings run the
// same checks.
TEST(AnimDecoders, RootMotionAcrossTheLoopAndItsDelta)
{
    const AnimMotion motion = fourKeys();
    for (uint8_t encoding = 0; encoding < 4; ++encoding) {
        SCOPED_TRACE(encoding);
        const BoundClip clip(Kiv::Testing::animClipData(motion, encoding), encoding);
        const uint8_t* data = clip.mResource.mpData;
        // Indexed by encoding, so the order of the functions must follow the encoding numbers.
        const decltype(&animSampleRootFull) roots[] = {animSampleRootFull, animSampleRootHalf, animSampleRootTimed,
                                                       animSampleRootMasked};
        AnimTransform root;
        // After the last key (z 4) comes the last key composed with key 0 (z 4 + 1).
        roots[encoding](data, true, &root, 0.35f);
        // At 0.35 the position is 3.5, halfway between z 4 and the composed z 5.
        EXPECT_NEAR(root.mTranslation[2], 4.5f, 1e-5f);
        // Without looping there is no key after the last one, so the root stays at z 4.
        roots[encoding](data, false, &root, 0.35f);
        EXPECT_NEAR(root.mTranslation[2], 4.0f, 1e-5f);

        const struct {
            float mFrom;
            float mTo;
            float mDeltaZ;
        } deltas[] = {
            {0.1f, 0.25f, 1.5f}, // z 2 to 3.5
            {0.3f, 0.05f, 1.5f}, // z 4 to 1.5: wrapped, so 1.5 + 4 - 4
        };
        for (const auto& d : deltas) {
            SCOPED_TRACE(d.mFrom);
            AnimTransform delta;
            clip.mResource.mpSampleRootDelta(data, true, &delta, d.mFrom, d.mTo);
            EXPECT_NEAR(delta.mTranslation[2], d.mDeltaZ, 1e-5f);
            // The root moves along z alone, so the delta must have no sideways part and an
            // identity rotation.
            EXPECT_NEAR(delta.mTranslation[0], 0.0f, 1e-6f);
            EXPECT_NEAR(delta.mRotation[3], 1.0f, 1e-6f);
        }
    }
}

// Checks the operand order of the delta. The root turns as well as moves here, because for a root
// that never turns both orders would give the same translation.
TEST(AnimDecoders, RootDeltaIsBComposedWithTheInverseOfA)
{
    AnimMotion motion = fourKeys();
    for (uint32_t k = 0; k < 4; ++k)
        motion.mRoot[k] = keyWith(0.5f * static_cast<float>(k), 0.0f, static_cast<float>(k + 1), 0.3f * k);
    const BoundClip clip(Kiv::Testing::animClipData(motion, 0), 0);
    const uint8_t* data = clip.mResource.mpData;
    // The first pair runs forward. The second wraps: from z 4 at 0.3 to z 2.2 at 0.12.
    for (const auto& [from, to] : {std::pair{0.05f, 0.25f}, std::pair{0.3f, 0.12f}}) {
        SCOPED_TRACE(from);
        AnimTransform a;
        AnimTransform b;
        animSampleRootFull(data, true, &a, from);
        animSampleRootFull(data, true, &b, to);
        // A smaller z at the end time is the sign that the clip wrapped. The start translation is
        // then added to the end's, so z 2.2 counts as 6.2 before the inverse of a is applied. The
        // rotation gets no such correction.
        if (b.mTranslation[2] < a.mTranslation[2]) {
            for (int i = 0; i < 3; ++i)
                b.mTranslation[i] += a.mTranslation[i];
        }
        AnimTransform inverse;
        AnimTransform expected;
        AnimTransform::inverse(&inverse, a);
        AnimTransform::compose(&expected, b, inverse);
        AnimTransform delta;
        clip.mResource.mpSampleRootDelta(data, true, &delta, from, to);
        expectNear(delta, expected, 1e-6f);
    }
}

// Covers the edges of the 16-bit format: the smallest subnormal of both signs, both infinities and
// the largest finite value, 65504.
TEST(AnimDecoders, HalvesWidenByTheStandardRules)
{
    const struct {
        uint16_t mHalf;
        float mValue;
    } cases[] = {
        {0x3C00, 1.0f},
        {0xC000, -2.0f},
        {0x0001, std::ldexp(1.0f, -24)},
        {0x8001, -std::ldexp(1.0f, -24)},
        {0x7C00, INFINITY},
        {0xFC00, -INFINITY},
        {0x7BFF, 65504.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mHalf);
        // A half key is ten 16-bit values, low byte first: four for rotation, three for
        // translation and three for scale.
        uint8_t key[20] = {};
        for (int i = 0; i < 10; ++i) {
            key[2 * i] = static_cast<uint8_t>(c.mHalf);
            key[2 * i + 1] = static_cast<uint8_t>(c.mHalf >> 8);
        }
        AnimTransform out;
        animDecodeHalfKey(key, &out);
        // Exact comparison is right because a float holds any half value without rounding. The
        // three checks read the first value, the last of translation and the last of scale.
        EXPECT_EQ(out.mRotation[0], c.mValue);
        EXPECT_EQ(out.mTranslation[2], c.mValue);
        EXPECT_EQ(out.mScale[2], c.mValue);
        // The fourth lanes are not stored in the key, so the decoder has to set them to zero
        // itself.
        EXPECT_EQ(out.mTranslation[3], 0.0f);
        EXPECT_EQ(out.mScale[3], 0.0f);
    }
    // The bytes form 0x7C01: all exponent bits set and a nonzero fraction, which is a NaN and must
    // not decode as infinity.
    const uint8_t nan[20] = {0x01, 0x7C};
    AnimTransform out;
    animDecodeHalfKey(nan, &out);
    EXPECT_TRUE(std::isnan(out.mRotation[0]));
}

// A masked key stores just the components whose mask bit is set and takes the rest from a
// reference pose. Bits 0 to 3 are the rotation, 4 to 6 the translation and 7 to 9 the scale.
TEST(AnimDecoders, MaskedKeysKeepTheReferenceOutsideTheirMask)
{
    const AnimTransform reference = keyWith(1.0f, 2.0f, 3.0f, 0.5f);
    const uint16_t halves[] = {0x4000, 0xC400}; // 2, -4
    uint8_t bytes[4];
    std::memcpy(bytes, halves, sizeof bytes);
    AnimTransform out;
    // Translation y (bit 5) and scale z (bit 9).
    EXPECT_EQ(animDecodeMaskedKey(bytes, (1u << 5) | (1u << 9), reference, &out), 2u);
    // The halves are used in rising bit order, so 2 goes to bit 5 and -4 to bit 9. The return
    // value of 2 is the number of halves used.
    AnimTransform expected = reference;
    expected.mTranslation[1] = 2.0f;
    expected.mScale[2] = -4.0f;
    expectNear(out, expected, 0.0f);

    // A clip whose bones never move stores no halves: every sample is the
    // reference pose.
    AnimMotion still = fourKeys();
    // The track is frozen in all keys while the root keeps its motion from fourKeys.
    for (uint32_t k = 0; k < 4; ++k)
        still.mKeys[k] = reference;
    const std::string data = Kiv::Testing::animClipData(still, 3);
    uint32_t frameHalves;
    // The 32-bit word at byte 12 is the number of halves per key frame. The assertion makes sure
    // the clip really is the empty case before it is sampled.
    std::memcpy(&frameHalves, data.data() + 12, 4);
    ASSERT_EQ(frameHalves, 0u);
    const BoundClip clip(data, 3);
    // The times cover a key, a gap between keys, the loop seam and a point far past the end.
    for (float time : {0.0f, 0.12f, 0.35f, 3.0f}) {
        // Blending the reference with itself only renormalises its rotation.
        expectNear(clip.sample(true, time), reference, 1e-6f);
        expectNear(clip.sample(false, time), reference, 1e-6f);
    }
}

// Three tracks over nine keys: turning, moving and scaling, one track that
// holds still for a while and one component that never changes.
AnimMotion richMotion()
{
    // Nine keys at 15 a second make a loop of 9 / 15 = 0.6 seconds, the duration the later tests
    // use.
    AnimMotion motion;
    motion.mRate = 15.0f;
    motion.mKeyCount = 9;
    motion.mTrackCount = 3;
    for (uint32_t k = 0; k < 9; ++k) {
        const float t = static_cast<float>(k);
        AnimTransform a = keyWith(0.1f * t, -0.05f * t, 0.25f, 0.2f * t);
        a.mScale[0] = 1.0f + 0.03f * t;
        AnimTransform b = keyWith(0.5f, 0.3f, 0.2f * std::sin(t), -0.15f * t);
        // The hold value is 0 for keys 0 to 2, 3 for keys 3 to 5 and k after that, so the third
        // track stands still twice and then moves with the keys.
        const float hold = static_cast<float>(k < 3 ? 0 : k < 6 ? 3 : k);
        AnimTransform c = keyWith(0.07f * hold, 1.0f, 0.0f, 0.1f * hold);
        // Keys are stored key by key with the tracks side by side, so track t of key k is at 3 * k
        // + t.
        motion.mKeys.insert(motion.mKeys.end(), {a, b, c});
        motion.mRoot.push_back(keyWith(0.02f * t, 0.0f, 0.125f * t, 0.05f * t));
    }
    return motion;
}

// Samples encodings 1 to 3 beside the full frames, through the whole-pose, listed-track and
// root-delta operations, looping and not.
TEST(AnimDecoders, EveryEncodingSamplesTheMotionAsFullFramesDo)
{
    const AnimMotion motion = richMotion();
    const BoundClip reference(Kiv::Testing::animClipData(motion, 0), 0);
    // The list is out of track order and skips track 1, so a sampler that assumes a rising or
    // complete list reads the wrong tracks.
    const uint16_t listed[] = {2, 0};
    for (uint8_t encoding = 1; encoding < 4; ++encoding) {
        SCOPED_TRACE(encoding);
        const BoundClip clip(Kiv::Testing::animClipData(motion, encoding), encoding);
        ASSERT_NE(clip.mResource.mpSampleAll, nullptr);
        EXPECT_EQ(clip.mResource.mTrackCount, 3u);
        for (bool loop : {true, false}) {
            for (int step = 0; step < 20; ++step) {
                // Steps are 0.03 seconds and keys about 0.067, so most samples fall between keys.
                // The last one, 0.57, lies past the final key at 0.533 and so reaches the loop
                // seam.
                const float time = 0.6f * static_cast<float>(step) / 20.0f;
                SCOPED_TRACE(time);
                // Half values between 1 and 2 are about 0.001 apart and round by up to half of
                // that, which is why the tolerance is looser than for full frames.
                for (uint32_t track = 0; track < 3; ++track)
                    expectNear(clip.sample(loop, time, track), reference.sample(loop, time, track), 1e-3f);
                AnimTransform expected[2];
                AnimTransform actual[2];
                reference.mResource.mpSampleTracks(reference.mResource.mpData, loop, listed, 2, expected, time);
                clip.mResource.mpSampleTracks(clip.mResource.mpData, loop, listed, 2, actual, time);
                expectNear(actual[0], expected[0], 1e-3f);
                expectNear(actual[1], expected[1], 1e-3f);
                // The delta starts at 0.1, so the first four steps, 0 to 0.09, end before they
                // start and exercise the wrapped path when looping.
                reference.mResource.mpSampleRootDelta(reference.mResource.mpData, loop, expected, 0.1f, time);
                clip.mResource.mpSampleRootDelta(clip.mResource.mpData, loop, actual, 0.1f, time);
                expectNear(actual[0], expected[0], 1e-3f);
            }
        }
    }
}

// ---- Clips whose layout does not fit their bytes ----------------------------

void putU32(std::string& data, size_t at, uint32_t value) { std::memcpy(&data[at], &value, 4); }
// These helpers overwrite bytes in place and do not grow the string, so the offset plus the
// value's size must lie within it.
void putU16(std::string& data, size_t at, uint16_t value) { std::memcpy(&data[at], &value, 2); }
void putF32(std::string& data, size_t at, float value) { std::memcpy(&data[at], &value, 4); }

// Damages one valid clip per case and expects the bind to refuse it with a single log line. A
// refused clip has no sampling operations and a duration of -1, yet still records its data pointer
// and length.
TEST(AnimClipResource, MalformedClipsBindWithoutOperations)
{
    const AnimMotion motion = richMotion(); // N 9, T 3
    std::string clips[4];
    for (uint8_t e = 0; e < 4; ++e)
        clips[e] = Kiv::Testing::animClipData(motion, e);
    // Encoding 2: key total at 12, counts at 16, grid at 28, root after the keys.
    const size_t timedRoot = clips[2].size() - (4 + 4 * 9 + 24 * 9);
    // Encoding 3: halves at 12, root halves at 16, masks at 20, offsets at 28.
    struct Case {
        // One way to damage a clip: mBreak edits a copy of the valid clip written in mEncoding.
        const char* mName;
        uint8_t mEncoding;
        std::function<void(std::string&)> mBreak;
    };
    // The common header is the rate at 0, the key count at 4 and the track count at 8. In encoding
    // 2 three counts from 16 put the grid at 28; entry 5 is set to 9 while a track of nine keys
    // ends at index 8. In encoding 3 the third track's offset, at 28 + 2 * 2, is set to 60, though
    // three tracks of ten components fill at most 30 halves.
    const Case cases[] = {
        {"shorter than a header", 0, [](std::string& d) { d.resize(11); }},
        {"no keys", 0, [](std::string& d) { putU32(d, 4, 0); }},
        {"a key rate of 0", 1, [](std::string& d) { putF32(d, 0, 0.0f); }},
        {"a negative key rate", 2, [](std::string& d) { putF32(d, 0, -15.0f); }},
        {"a key rate that is not a number", 3, [](std::string& d) { putF32(d, 0, NAN); }},
        {"an infinite key rate", 0, [](std::string& d) { putF32(d, 0, INFINITY); }},
        {"65,536 tracks", 0, [](std::string& d) { putU32(d, 8, 65536); }},
        {"full frames one byte short", 0, [](std::string& d) { d.pop_back(); }},
        {"half frames one byte short", 1, [](std::string& d) { d.pop_back(); }},
        {"more keys than frames", 1, [](std::string& d) { putU32(d, 4, 10); }},
        {"timed tables past the end", 2, [](std::string& d) { putU32(d, 4, 4000); }},
        {"a grid entry past its track's keys", 2, [](std::string& d) { putU32(d, 28 + 4 * 5, 9); }},
        {"a key total that is not the sum", 2, [](std::string& d) { putU32(d, 12, 1); }},
        {"timed keys past the end", 2, [](std::string& d) { putU32(d, 12, 4000000); putU32(d, 16, 4000000 - 18); }},
        {"timed root one byte short", 2, [](std::string& d) { d.pop_back(); }},
        {"a root grid entry past the root keys", 2,
         [timedRoot](std::string& d) { putU32(d, timedRoot + 4 + 4 * 8, 9); }},
        {"a root key count past the end", 2, [timedRoot](std::string& d) { putU32(d, timedRoot, 100); }},
        {"a track's halves outside the key frame", 3, [](std::string& d) { putU16(d, 28 + 2 * 2, 60); }},
        {"more masked halves than a frame holds", 3,
         [](std::string& d) {
             // Shrinks the frame by one half while the masks still ask for the old number.
             uint32_t halves;
             std::memcpy(&halves, &d[12], 4);
             putU32(d, 12, halves - 1);
             // With the three offsets at zero the tracks all start at the front of the frame, so
             // what no longer fits is the total of the masks, not where a track lies.
             putU16(d, 28, 0);
             putU16(d, 30, 0);
             putU16(d, 32, 0);
         }},
        {"root halves that do not match the root mask", 3,
         [](std::string& d) {
             // Adds one half to the root count and leaves the root mask as it was, so the two
             // disagree.
             uint32_t halves;
             std::memcpy(&halves, &d[16], 4);
             putU32(d, 16, halves + 1);
         }},
        {"masked frames one byte short", 3, [](std::string& d) { d.pop_back(); }},
        {"a reference pose past the end", 3, [](std::string& d) { putU32(d, 8, 2000); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // A fresh copy, so one case's damage does not reach the next.
        std::string data = clips[c.mEncoding];
        c.mBreak(data);
        // Made before the clip because the bind, and with it the log line, happens in BoundClip's
        // constructor.
        Kiv::Testing::LogCapture log;
        const BoundClip clip(data, c.mEncoding, 0.6f);
        EXPECT_EQ(clip.mResource.mpSampleAll, nullptr);
        EXPECT_EQ(clip.mResource.mpSampleTracks, nullptr);
        EXPECT_EQ(clip.mResource.mpSampleRootDelta, nullptr);
        // The 0.6 passed to the bind is not kept, which lets the advance code treat the clip as
        // unbound.
        EXPECT_EQ(clip.mResource.mDuration, -1.0f);
        EXPECT_EQ(clip.mResource.mpData, clip.mBytes.get());
        EXPECT_EQ(clip.mResource.mDataLength, data.size());
        ASSERT_EQ(log.count(), 1u);
        // The line names the clip by the hash that BoundClip gave the resource.
        EXPECT_TRUE(log.contains("1234abcd"));
    }
    // The unbroken clips bind, and an unknown encoding keeps its duration
    // but gets no operations.
    for (uint8_t e = 0; e < 4; ++e) {
        // The same clips undamaged must bind silently, which shows that the refusals above come
        // from the edits.
        Kiv::Testing::LogCapture log;
        const BoundClip clip(clips[e], e, 0.6f);
        EXPECT_NE(clip.mResource.mpSampleAll, nullptr);
        EXPECT_EQ(clip.mResource.mDuration, 0.6f);
        EXPECT_EQ(log.count(), 0u);
    }
    // Encodings end at 3. Unlike damaged data, an unknown encoding keeps the given duration, so
    // time can still advance on a clip that cannot be sampled; its track count stays 0.
    const BoundClip unknown(clips[0], 4, 0.6f);
    EXPECT_EQ(unknown.mResource.mpSampleAll, nullptr);
    EXPECT_EQ(unknown.mResource.mDuration, 0.6f);
    EXPECT_EQ(unknown.mResource.mTrackCount, 0u);
}

} // namespace
