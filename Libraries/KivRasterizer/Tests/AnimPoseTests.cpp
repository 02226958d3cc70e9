/*
 * Checks how the instances of a clip list combine into one pose per skeleton. Normal instances
 * blend by weight, additives are then laid over the result, and bone overrides or a whole override
 * pose replace what was sampled. The tests append instances at fixed times, sample the list and
 * compare with poses taken straight from the clips or composed by hand. The last test samples many
 * lists from several threads and wants the same bytes as from one.
 */
#include "KivRasterizer/Animation/AnimHeap.h"
#include "KivRasterizer/Animation/AnimPose.h"
#include "Testing/AnimGraphFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

using namespace Kiv::Rasterizer;
using Kiv::Testing::AnimGraphFixture;

namespace {

// Also serves as the first bone index out of range.
constexpr uint16_t kBones = 8;
constexpr float kTwoPi = 6.2831853f;

// Compares components, so q and -q count as different although they are the same rotation. A
// tolerance of 0 asks for equal values.
void expectNear(const AnimTransform& actual, const AnimTransform& expected, float tolerance, const char* what)
{
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(actual.mRotation[i], expected.mRotation[i], tolerance) << what << " rotation " << i;
        EXPECT_NEAR(actual.mTranslation[i], expected.mTranslation[i], tolerance) << what << " translation " << i;
        EXPECT_NEAR(actual.mScale[i], expected.mScale[i], tolerance) << what << " scale " << i;
    }
}

// Stricter than comparing floats, since 0 and -0 differ here. The sizes are compared first so that
// memcmp stays within both vectors.
bool sameBytes(const std::vector<AnimTransform>& a, const std::vector<AnimTransform>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(AnimTransform)) == 0;
}

// The tests hand their instances to mList and do not release them. TearDown clears the list before
// the members are destroyed, while the fixture behind the instances still exists.
class AnimPoseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mFixture.addClip("base", 1.0f, 0.0f);
        // The same rotations with the opposite sign (the half angle moved by pi).
        mFixture.addClip("flipped", 1.0f, kTwoPi);
        mFixture.addClip("layer", 1.0f, 0.7f);
        AnimClipList::init(&mList);
        mList.mpSkeleton = mFixture.skeleton();
    }
    void TearDown() override { AnimClipList::clear(&mList); }

    // Blend mode 0 is normal and 1 additive. The default time matches the 0.3 used with clipPose,
    // and nothing advances it, so both sample the same moment.
    AnimClipInstance* add(const char* clip, float weight, uint32_t blendMode = 0, float time = 0.3f)
    {
        AnimClipInstance* instance = mFixture.instance(clip);
        instance->mWeight = weight;
        instance->mBlendMode = blendMode;
        instance->mTime = time;
        AnimClipList::append(&mList, instance);
        return instance;
    }
    std::vector<AnimTransform> pose()
    {
        std::vector<AnimTransform> out(kBones);
        AnimClipList::samplePose(&mList, out.data());
        return out;
    }

    AnimGraphFixture mFixture{kBones};
    AnimClipList mList{};
};

TEST_F(AnimPoseTest, NormalInstancesBlendByWeight)
{
    // One instance of weight 1 is its sample, bit for bit.
    add("base", 1.0f);
    const std::vector<AnimTransform> base = mFixture.clipPose("base", 0.3f);
    EXPECT_TRUE(sameBytes(pose(), base));

    // q and -q at weights 1 and 3 give q again, normalised.
    AnimClipList::clear(&mList);
    add("base", 1.0f);
    add("flipped", 3.0f);
    // A plain sum would be q - 3q = -2q and normalise to -q. Getting q back means that the signs
    // were aligned to the first instance before adding.
    const std::vector<AnimTransform> blended = pose();
    for (uint16_t b = 0; b < kBones; ++b)
        expectNear(blended[b], base[b], 1e-5f, "opposite signs");

    // An instance whose clip is not bound is skipped, its weight too.
    AnimClipList::clear(&mList);
    add("base", 1.0f);
    // No clip of this name was added to the fixture, so the instance stays unbound. Were its
    // weight counted, base would have a share of 1 in 6 and no longer match.
    add("still loading", 5.0f);
    EXPECT_TRUE(sameBytes(pose(), base));
}

TEST_F(AnimPoseTest, AdditivesApplyOnTheParentSideByWeight)
{
    const std::vector<AnimTransform> base = mFixture.clipPose("base", 0.3f);
    const std::vector<AnimTransform> layer = mFixture.clipPose("layer", 0.3f);
    const AnimTransform identity = AnimTransform::identity();
    const struct {
        float mWeight;
        float mApplied; // 0 none, 1 full, else the share of the way from identity
    } cases[] = {{0.005f, 0.0f}, {0.995f, 1.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}};
    // Weights close to 0 or 1 snap to nothing or to the full layer, so 0.995 must give the same
    // pose as 1. A weight of 0.5 takes the layer halfway from identity before it is composed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mWeight);
        AnimClipList::clear(&mList);
        add("base", 1.0f);
        add("layer", c.mWeight, 1);
        const std::vector<AnimTransform> out = pose();
        for (uint16_t b = 0; b < kBones; ++b) {
            AnimTransform expected = base[b];
            if (c.mApplied > 0.0f) {
                AnimTransform partial = layer[b];
                if (c.mApplied < 1.0f)
                    AnimTransform::interpolate(&partial, identity, layer[b], c.mApplied);
                // The additive is the first operand, the parent side, and the base pose the
                // second. The two orders differ in general, so they must not be swapped.
                AnimTransform::compose(&expected, partial, base[b]);
            }
            expectNear(out[b], expected, 1e-5f, "additive");
        }
    }
}

TEST_F(AnimPoseTest, OverridesAndTheBasePose)
{
    // No instance: identities.
    for (const AnimTransform& bone : pose())
        expectNear(bone, AnimTransform::identity(), 0.0f, "empty list");

    // Bone overrides: the later one of a bone wins, a bone past the count is ignored.
    add("base", 1.0f);
    // Taken before the overrides are set, as the reference for the bones they leave alone.
    const std::vector<AnimTransform> base = pose();
    AnimTransform forced[3] = {AnimTransform::identity(), AnimTransform::identity(), AnimTransform::identity()};
    forced[0].mTranslation[0] = 1.0f;
    forced[1].mTranslation[0] = 2.0f;
    forced[2].mTranslation[0] = 3.0f;
    // Both of the first two entries name bone 2, so forced[1] replaces forced[0]. The third names
    // bone 8, one past the last, and must have no effect.
    const uint16_t bones[3] = {2, 2, kBones};
    AnimClipList::setBoneOverrides(&mList, forced, bones, 3);
    std::vector<AnimTransform> out = pose();
    for (uint16_t b = 0; b < kBones; ++b)
        expectNear(out[b], b == 2 ? forced[1] : base[b], 0.0f, "bone override");

    // An override pose wins over instances and bone overrides.
    std::vector<AnimTransform> fixed(kBones, AnimTransform::identity());
    for (uint16_t b = 0; b < kBones; ++b)
        fixed[b].mScale[0] = 2.0f + b;
    // The list reads this pose through the pointer, so the vector has to live for as long as poses
    // are sampled with it.
    mList.mpOverridePose = fixed.data();
    EXPECT_TRUE(sameBytes(pose(), fixed));
}

TEST_F(AnimPoseTest, BoneChainsMatchTheFullPose)
{
    // Two normal instances and an additive, so that the chain sampler has to go through both kinds
    // of blending.
    add("base", 1.0f);
    add("layer", 3.0f);
    add("flipped", 0.5f, 1);
    const std::vector<AnimTransform> full = pose();
    std::vector<AnimTransform> model(kBones);
    AnimSkeleton::toModelSpace(model.data(), full.data(), mFixture.skeleton());

    const struct {
        uint16_t mBone;
        uint32_t mCapacity;
        bool mModelSpace;
        std::vector<uint16_t> mWritten;
    } cases[] = {
        {0, 4, false, {0}},
        {7, 2, false, {7, 3}}, // bone 7 lies below 3, 1 and the root
        {7, 8, false, {7, 3, 1, 0}},
        {7, 2, true, {7, 3}},
        {AnimSkeleton::kNoBone, 4, false, {}},
        {kBones, 4, false, {}},
    };
    // A chain runs from the bone up towards the root and stops when the capacity is used up, and
    // the return value is the number written. In model space with a capacity of 2, bones 7 and 3
    // must still include their ancestors 1 and 0, which are not written. Invalid bones write
    // nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "bone " << c.mBone << " capacity " << c.mCapacity);
        std::vector<AnimTransform> chain(c.mCapacity);
        ASSERT_EQ(AnimClipList::sampleBoneChain(&mList, chain.data(), c.mCapacity, c.mBone, c.mModelSpace),
                  c.mWritten.size());
        for (size_t i = 0; i < c.mWritten.size(); ++i)
            expectNear(chain[i], (c.mModelSpace ? model : full)[c.mWritten[i]], 1e-5f, "chain");
    }
}

TEST(AnimPoseConcurrency, WorkersSampleTheSameBytesAsOneThread)
{
    constexpr uint16_t bones = 24;
    constexpr uint32_t lists = 64;
    constexpr uint32_t workers = 8;
    AnimGraphFixture fixture(bones);
    fixture.addClip("a", 1.0f, 0.0f, 3);
    fixture.addClip("b", 1.5f, 1.0f, 2);
    fixture.addClip("c", 0.5f, 2.0f, 1);
    std::vector<AnimClipList> all(lists);
    for (uint32_t i = 0; i < lists; ++i) {
        AnimClipList::init(&all[i]);
        all[i].mpSkeleton = fixture.skeleton();
        const char* clips[] = {"a", "b", "c"};
        // Lists hold one to three instances, starting with different clips. List 2 gets c, a and
        // b, the third as an additive. Some times pass a clip's end: list 62 samples c, 0.5 s
        // long, at 0.62 s.
        for (uint32_t k = 0; k < 1 + i % 3; ++k) {
            AnimClipInstance* instance = fixture.instance(clips[(i + k) % 3]);
            instance->mTime = 0.01f * static_cast<float>(i + 7 * k);
            instance->mWeight = 0.25f + 0.5f * static_cast<float>(k);
            instance->mBlendMode = k == 2 ? 1 : 0;
            AnimClipList::append(&all[i], instance);
        }
    }
    std::vector<std::vector<AnimTransform>> sequential(lists, std::vector<AnimTransform>(bones));
    for (uint32_t i = 0; i < lists; ++i)
        AnimClipList::samplePose(&all[i], sequential[i].data());

    // Sized in full before the threads start, so no worker resizes a vector that another one uses.
    std::vector<std::vector<AnimTransform>> parallel(lists, std::vector<AnimTransform>(bones));
    std::vector<std::thread> threads;
    for (uint32_t w = 0; w < workers; ++w) {
        threads.emplace_back([&, w] {
            // Worker w takes lists w, w + 8, w + 16 and so on. No two workers share a list or an
            // output; what they share is the fixture's clips and skeleton.
            for (uint32_t i = w; i < lists; i += workers)
                AnimClipList::samplePose(&all[i], parallel[i].data());
        });
    }
    // The results may be read once the threads have been joined.
    for (std::thread& thread : threads)
        thread.join();
    for (uint32_t i = 0; i < lists; ++i)
        EXPECT_TRUE(sameBytes(parallel[i], sequential[i])) << "list " << i;
    // Every sampler closed its run, so clip data may move again.
    EXPECT_FALSE(AnimHeap::samplingInProgress());
    for (AnimClipList& list : all)
        AnimClipList::clear(&list);
}

} // namespace
