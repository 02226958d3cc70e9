// The client's preload sets: adding, loading under a budget, removing.
#include "KivGameplay/Client/PreloadSets.h"
#include "KivParticles/ParticleSystem.h"
#include "KivRasterizer/Animation/AnimSkeleton.h"
#include "Testing/FakeEffectCatalogue.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

// A definition built from name lists; the entries stay where they are.
class Definition {
public:
    // Fills the four lists and then points mDefinition at them. The definition refers to this
    // object's own storage, so a Definition must stay alive for as long as its get() result is
    // read.
    Definition(uint32_t meshes, uint32_t effects, uint32_t clips, uint32_t skeletons, const std::string& prefix)
    {
        fill(mMeshes, meshes, prefix + "mesh");
        fill(mEffects, effects, prefix + "fx");
        fill(mClips, clips, prefix + "clip");
        fill(mSkeletons, skeletons, prefix + "skel");
        // Taken after the last fill, because a vector that grows moves its elements and would
        // leave data() dangling.
        mDefinition = {nullptr, mEffects.data(), mMeshes.data(), mClips.data(), mSkeletons.data()};
    }
    const PreloadDefinition& get() const { return mDefinition; }

private:
    // Appends count entries and a closing null. A count of 2 with the stem "twice/skel" gives
    // "twice/skel0", "twice/skel1" and nullptr; a count of 0 gives the null alone.
    void fill(std::vector<const PreloadEntry*>& list, uint32_t count, const std::string& stem)
    {
        for (uint32_t i = 0; i < count; ++i) {
            // Adding at the end of a deque leaves the existing elements in place, so the c_str()
            // and entry pointers handed out earlier stay valid. A vector would break both.
            mNames.push_back(stem + std::to_string(i));
            mEntries.push_back(PreloadEntry{mNames.back().c_str()});
            list.push_back(&mEntries.back());
        }
        // The definition carries no counts, so the null marks the end of each list.
        list.push_back(nullptr);
    }
    std::deque<std::string> mNames;
    std::deque<PreloadEntry> mEntries;
    std::vector<const PreloadEntry*> mMeshes, mEffects, mClips, mSkeletons;
    PreloadDefinition mDefinition{};
};

class PreloadSetsTest : public ::testing::Test {
protected:
    void SetUp() override { Kiv::Particles::ParticleSystem::init(nullptr, nullptr, true); }
    void TearDown() override
    {
        // The sets are static and would carry over into the next test. They are cleared while the
        // particle system still exists, because they also hold effects.
        PreloadSets::clear();
        Kiv::Particles::ParticleSystem::shutdown();
    }
};

TEST_F(PreloadSetsTest, ASetAddedTwiceIsKeptOnceAndLoadsNothingMore)
{
    const Definition definition(0, 0, 0, 2, "twice/");
    // The skeleton cache is shared by the process, so the test compares with the count at the
    // start and not with zero.
    const size_t before = Kiv::Rasterizer::AnimSkeletonCache::count();
    // With false the entries are loaded inside the call: both skeletons are counted right after
    // it.
    PreloadSets::add("Level_A", definition.get(), false);
    EXPECT_EQ(Kiv::Rasterizer::AnimSkeletonCache::count(), before + 2);
    PreloadSets::add("Level_A", definition.get(), false);
    EXPECT_EQ(PreloadSets::count(), 1u);
    EXPECT_EQ(Kiv::Rasterizer::AnimSkeletonCache::count(), before + 2);
    // This overload is given just a name and has to find the definition itself.
    PreloadSets::add("Level_Unknown", false); // no definition: nothing
    EXPECT_EQ(PreloadSets::count(), 1u);
    // A single remove undoes both adds, because the second one took no further references.
    PreloadSets::remove("Level_A");
    EXPECT_EQ(Kiv::Rasterizer::AnimSkeletonCache::count(), before) << "the references are let go";
}

TEST_F(PreloadSetsTest, ADeferredSetLoadsOneEntryPerCallAtBudgetZeroSkeletonsFirst)
{
    // 100 meshes, 100 clips and 100 skeletons make 300 entries, more than kPendingCapacity, so the
    // pending list has to grow.
    const Definition definition(100, 0, 100, 100, "deferred/");
    // A result of true means that no work is left, which is also the answer when there was none.
    EXPECT_TRUE(PreloadSets::process(0.0)) << "nothing pending";
    PreloadSets::add("Level_Big", definition.get(), true);
    // The pointer is kept through the loop below, which adds and removes no sets.
    const PreloadSet* set = PreloadSets::find("Level_Big");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->mPending.count(), 300u);
    EXPECT_GT(set->mPending.capacity(), PreloadSet::kPendingCapacity);
    // A deferred add only queues: nothing is loaded before the first process call.
    EXPECT_EQ(set->mSkeletons.count(), 0u);

    uint32_t calls = 0;
    // Even a budget of zero loads one entry per call, so the loading always moves on. The 300th
    // call loads the last entry and returns true, so the body runs 299 times.
    while (!PreloadSets::process(0.0)) {
        ++calls;
        EXPECT_EQ(PreloadSets::pendingCount(), 300u - calls);
        if (calls <= 100) {
            EXPECT_EQ(set->mSkeletons.count(), calls) << "skeletons first";
            EXPECT_EQ(set->mClips.count(), 0u);
        }
        // Ends the test if process never reports completion, where the loop would otherwise run
        // forever.
        ASSERT_LT(calls, 300u);
    }
    EXPECT_EQ(calls, 299u) << "the last call finds nothing left";
    EXPECT_EQ(set->mMeshes.count(), 100u);
    EXPECT_EQ(set->mClips.count(), 100u);
    // Entry 99 is taken first and lands at index 0, so the last place holds entry 0.
    EXPECT_EQ(set->mSkeletons[99].mName, "deferred/skel0") << "each list from its end";
    EXPECT_TRUE(PreloadSets::process(0.1));
}

TEST_F(PreloadSetsTest, RemovingTheSecondOfThreeMovesTheThirdIntoItsPlace)
{
    // The sets are empty because this test is about their names and order.
    const Definition definition(0, 0, 0, 0, "");
    for (const char* name : {"One", "Two", "Three"})
        PreloadSets::add(name, definition.get(), true);
    PreloadSets::remove("Two");
    // Removing a name that was never added changes nothing.
    PreloadSets::remove("Nowhere");
    const Kiv::Base::Array<std::string> names = PreloadSets::listNames();
    ASSERT_EQ(names.count(), 2u);
    EXPECT_EQ(names[0], "One");
    EXPECT_EQ(names[1], "Three");
}

TEST_F(PreloadSetsTest, ClearDropsEveryRegisteredEffect)
{
    // This effect is registered directly and is not named by the set, whose one effect is
    // "clear/fx0". Finding it gone at the end shows that clear() reaches beyond the sets' own
    // entries.
    ASSERT_TRUE(Kiv::Testing::registerFakeEffect("build://Effects/Test/Kept.pfx", {"Radius"}));
    const Definition definition(0, 1, 0, 0, "clear/");
    PreloadSets::add("Level_B", definition.get(), false);
    ASSERT_EQ(PreloadSets::find("Level_B")->mEffects.count(), 1u) << "kept even when it did not load";
    PreloadSets::clear();
    EXPECT_EQ(PreloadSets::count(), 0u);
    EXPECT_EQ(Kiv::Particles::ParticleSystem::getInstance()->findEffectData("build://Effects/Test/Kept.pfx"),
              nullptr);
}

} // namespace
