/*
 * Drives the mesh manager through acquire and release, with a loader that leaves each load pending
 * until finishAll is called, so a test can look at an entry both before and after its load
 * completes. Bindings that acquire the same name share one entry, and the tests read its reference
 * count, state and observers directly. Most tests follow the same path: acquire, finish the loads,
 * check, then release until the entry can no longer be found. The fixture gives every test a newly
 * created manager with the loader already set, and destroys the manager afterwards.
 */
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/FrontEnd/ShaderParams.h"
#include "KivRasterizer/Meshes/MeshManager.h"
#include "Testing/LogCapture.h"
#include "Testing/OnDemandMeshLoader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Kiv::Rasterizer;
using Kiv::Testing::OnDemandMeshLoader;

namespace {

// Keeps each state in the order it arrived, so a comparison with the whole vector also catches a
// repeated or surplus notification.
class RecordingObserver : public MeshObserver {
public:
    void onMeshState(uint32_t state) override { mStates.push_back(state); }
    std::vector<uint32_t> mStates;
};

// The manager is given the loader's address, and mLoader is destroyed before mManager because it
// is declared later. TearDown therefore destroys the manager while the loader still exists.
class MeshManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mManager.create(nullptr);
        mManager.setLoader(&mLoader);
    }
    void TearDown() override { mManager.destroy(); }

    MeshManager mManager;
    OnDemandMeshLoader mLoader;
};

TEST_F(MeshManagerTest, SharedEntriesCountTheirReferences)
{
    MeshBinding first;
    MeshBinding second;
    mManager.acquire(first, "build://Meshes/crate.mesh", nullptr);
    mManager.acquire(second, "build://Meshes/crate.mesh", nullptr);
    // The second acquire joins the load already pending, so two acquires make one load.
    ASSERT_EQ(mLoader.mLoads.size(), 1u);
    mLoader.finishAll(mManager);
    ASSERT_TRUE(first.hasMesh());
    EXPECT_EQ(first.mpEntry, second.mpEntry);
    EXPECT_EQ(first.mpEntry->mReferences, 2);
    EXPECT_EQ(first.mpEntry->mHash, MeshManager::hashName("build://Meshes/crate.mesh"));
    // Releasing a binding empties it, so the entry is remembered here. The pointer is used only
    // while the second binding still holds a reference; after the last release the check goes by
    // name.
    MeshEntry* entry = first.mpEntry;
    mManager.release(first);
    EXPECT_FALSE(first.hasMesh());
    EXPECT_EQ(entry->mReferences, 1);
    EXPECT_EQ(entry->mState.load(), kMeshLoaded);
    EXPECT_EQ(mManager.find("build://Meshes/crate.mesh"), entry);
    mManager.release(second);
    EXPECT_EQ(mManager.find("build://Meshes/crate.mesh"), nullptr);
}

TEST_F(MeshManagerTest, ObserversHearTheStateOnceEach)
{
    RecordingObserver early;
    RecordingObserver late;
    MeshBinding a;
    MeshBinding b;
    mManager.acquire(a, "m", &early);
    EXPECT_TRUE(early.mStates.empty()); // loading: told at completion
    // Added during loading: told 0 at once, then 1 at completion.
    RecordingObserver during;
    MeshBinding c;
    mManager.acquire(c, "m", &during);
    EXPECT_EQ(during.mStates, std::vector<uint32_t>{0});
    mLoader.finishAll(mManager);
    EXPECT_EQ(early.mStates, std::vector<uint32_t>{1});
    EXPECT_EQ(during.mStates, (std::vector<uint32_t>{0, 1}));
    mManager.acquire(b, "m", &late);
    EXPECT_EQ(late.mStates, std::vector<uint32_t>{1});
    // Observers belong to the shared entry, not to the binding that brought them. That is why
    // late, which came in through b, can be removed through a.
    EXPECT_EQ(a.mpEntry->mObserverCount, 3u);

    // A removed observer hears nothing more; removing it again is harmless.
    a.removeObserver(&late);
    a.removeObserver(&late);
    RecordingObserver stranger;
    a.removeObserver(&stranger);
    // Three less one: the repeated removal and the observer that was never added leave the count
    // alone.
    EXPECT_EQ(a.mpEntry->mObserverCount, 2u);
    mManager.release(a);
    mManager.release(b);
    mManager.release(c);
    // The last release tells the remaining observers the mesh is gone.
    EXPECT_EQ(early.mStates, (std::vector<uint32_t>{1, 0}));
    // No 0 follows the 1, because late was removed before the last release.
    EXPECT_EQ(late.mStates, std::vector<uint32_t>{1});
}

TEST_F(MeshManagerTest, HeldReleasesFreeOnlyAfterTheLastResume)
{
    MeshBinding kept;
    MeshBinding dropped;
    mManager.acquire(kept, "kept", nullptr);
    mManager.acquire(dropped, "dropped", nullptr);
    mLoader.finishAll(mManager);
    // Holds nest, so two of them need two resumes before anything is freed.
    mManager.holdReleases();
    mManager.holdReleases();
    mManager.release(dropped);
    mManager.release(kept);
    // Acquired again during the hold: found loaded.
    mManager.acquire(kept, "kept", nullptr);
    EXPECT_EQ(kept.mpEntry->mState.load(), kMeshLoaded);
    // Still the two loads from the start: reacquiring the held entry did not ask for a third.
    EXPECT_EQ(mLoader.mLoads.size(), 2u);
    mManager.resumeReleases();
    // One hold is left after the first resume, so the unreferenced entry can still be found.
    EXPECT_NE(mManager.find("dropped"), nullptr);
    mManager.resumeReleases();
    EXPECT_EQ(mManager.find("dropped"), nullptr);
    // The new reference taken during the hold spares this entry when the last resume frees the
    // other.
    EXPECT_NE(mManager.find("kept"), nullptr);
    // An unmatched resume does nothing.
    mManager.resumeReleases();
    EXPECT_EQ(mManager.holdCount(), 0u);
    mManager.release(kept);
}

TEST_F(MeshManagerTest, TheTwoHundredFiftySeventhEntryOpensASecondBlock)
{
    // Each binding is allocated on its own, so its address stays the same while the vector grows.
    std::vector<std::unique_ptr<MeshBinding>> bindings;
    for (int i = 0; i < 257; ++i) {
        bindings.push_back(std::make_unique<MeshBinding>());
        mManager.acquire(*bindings.back(), ("mesh" + std::to_string(i)).c_str(), nullptr);
    }
    mLoader.finishAll(mManager);
    // The names all differ, so there are 257 entries: 256 fill the first block and the last one
    // opens the second, leaving only that block with room.
    EXPECT_EQ(mManager.pools().mEntries.blockCount(), 2u);
    EXPECT_EQ(mManager.pools().mEntries.freeBlockCount(), 1u);
    // Giving back one slot of the full block makes both blocks count as free. The loop below
    // releases this binding again, which does nothing as it is already empty.
    mManager.release(*bindings[3]);
    EXPECT_EQ(mManager.pools().mEntries.freeBlockCount(), 2u);
    for (auto& binding : bindings)
        mManager.release(*binding);
}

TEST_F(MeshManagerTest, BoundsOnlyOnceLoaded)
{
    MeshBinding binding;
    mManager.acquire(binding, "m", nullptr);
    // The data is attached by hand while the load is pending, which shows that getBounds depends
    // on the loaded state and not just on a non-null data pointer.
    MeshData* data = mManager.pools().mData.create();
    binding.mpEntry->mpData = data;
    EXPECT_EQ(binding.getBounds(), nullptr);
    mLoader.finishAll(mManager);
    ASSERT_EQ(binding.getBounds(), data->mBounds);
    // Nothing has written bounds into the new data, so it still holds its empty box, with a
    // minimum at index 0 and a maximum at index 5.
    EXPECT_FLOAT_EQ(binding.getBounds()[0], MeshData::kEmptyMin);
    EXPECT_FLOAT_EQ(binding.getBounds()[5], MeshData::kEmptyMax);
    mManager.release(binding);
    EXPECT_EQ(binding.getBounds(), nullptr);
}

TEST_F(MeshManagerTest, ReleasedWhileLoadingStaysForTheNextAcquire)
{
    MeshBinding binding;
    mManager.acquire(binding, "m", nullptr);
    MeshEntry* entry = binding.mpEntry;
    mManager.release(binding);
    EXPECT_EQ(mManager.find("m"), entry); // the load holds it
    mLoader.finishAll(mManager);
    // Finishing the load drops its hold but does not free the entry, even at zero references. The
    // next acquire can then use the mesh without a second load.
    EXPECT_EQ(entry->mReferences, 0);
    EXPECT_EQ(mManager.find("m"), entry);
    RecordingObserver observer;
    mManager.acquire(binding, "m", &observer);
    EXPECT_EQ(binding.mpEntry, entry);
    EXPECT_EQ(observer.mStates, std::vector<uint32_t>{1});
    EXPECT_EQ(mLoader.mLoads.size(), 1u);
    // Removed first, so the final release does not notify it.
    binding.removeObserver(&observer);
    mManager.release(binding);
}

TEST_F(MeshManagerTest, EmptyAndRepeatedReleasesAreHarmless)
{
    MeshBinding binding;
    mManager.release(binding);
    mManager.acquire(binding, "m", nullptr);
    MeshBinding other;
    mManager.acquire(other, "m", nullptr);
    mLoader.finishAll(mManager);
    mManager.release(binding);
    mManager.release(binding); // the binding is empty now
    // Two references less one: the second release of the emptied binding must not take the
    // reference that other holds.
    EXPECT_EQ(other.mpEntry->mReferences, 1);
    mManager.release(other);
    EXPECT_EQ(mManager.entryCount(), 0u);

    // Without a loader nothing is bound; a refused load leaves the entry
    // with only the binding's reference.
    mManager.detachLoader();
    mManager.acquire(binding, "m", nullptr);
    EXPECT_FALSE(binding.hasMesh());
    mManager.setLoader(&mLoader);
    mLoader.mbRefuse = true;
    Kiv::Testing::LogCapture log;
    mManager.acquire(binding, "n", nullptr);
    ASSERT_TRUE(binding.hasMesh());
    // A pending load would keep its own hold on the entry; a refused one leaves none behind, so
    // the single release below is enough to free it.
    EXPECT_EQ(binding.mpEntry->mReferences, 1);
    EXPECT_EQ(binding.mpEntry->mState.load(), kMeshNotLoaded);
    mManager.release(binding);
    EXPECT_EQ(mManager.entryCount(), 0u);
}

TEST_F(MeshManagerTest, OverridesCoverEverySubMeshAndChainedEntry)
{
    MeshBinding binding;
    MeshBinding chained;
    mManager.acquire(binding, "m", nullptr);
    mManager.acquire(chained, "c", nullptr);
    ShaderRecord definition;
    ShaderHandle material;
    material.mpRecord = &definition;
    // Each entry gets a list of two submeshes, built back to front, with a material on the first
    // only.
    for (MeshBinding* owner : {&binding, &chained}) {
        MeshData* data = mManager.pools().mData.create();
        SubMesh* second = mManager.pools().mSubMeshes.create();
        SubMesh* first = mManager.pools().mSubMeshes.create();
        first->mpNext = second;
        first->mpMaterial = &material;
        data->mpFirstSubMesh = first;
        owner->mpEntry->mpData = data;
    }
    // Linked by plain assignment, without an acquire, so the test has to undo it before the
    // releases.
    binding.mpEntry->mpChained[1] = chained.mpEntry;
    ShaderParamBlock block;
    binding.setParameterOverrides(&block);
    ASSERT_NE(binding.mpOverrides, nullptr);
    // Two entries with two submeshes each make four instances, including those for submeshes that
    // were given no material.
    ASSERT_EQ(binding.mpOverrides->mInstances.size(), 4u);
    EXPECT_EQ(binding.mpOverrides->mSubMeshes[0], binding.mpEntry->mpData->mpFirstSubMesh);
    EXPECT_EQ(binding.mpOverrides->mInstances[0]->mHandle.mpRecord, &definition);
    // The instance points at the caller's block itself, so the block has to outlive the overrides.
    EXPECT_EQ(binding.mpOverrides->mInstances[3]->mHandle.mpOverrides, &block);
    binding.freeOverrides();
    EXPECT_EQ(binding.mpOverrides, nullptr);
    // Freeing again with no overrides left is allowed.
    binding.freeOverrides();
    binding.mpEntry->mpChained[1] = nullptr;
    mLoader.finishAll(mManager);
    mManager.release(binding);
    mManager.release(chained);
    EXPECT_EQ(mManager.entryCount(), 0u);
}

} // namespace
