/*
 * Tests how the animation manager shares, keeps alive, moves and frees clip records, and how the
 * data store fills them. The first fixture uses a loader that records requests and can bind data
 * at once, which isolates reference counts, the heap and the record pools. The second sends
 * requests through a real store but holds them back until drain, so a clip can be seen both before
 * and after its data arrives. Both work on the one global manager, which SetUp creates and
 * TearDown destroys.
 */
#include "KivBase/DataMgr/Loaders.h"
#include "KivBase/DataMgr/Scheduler.h"
#include "KivBase/DataMgr/Stores/AnimStore.h"
#include "KivBase/DataMgr/Tests/DataMgrFixture.h"
#include "KivRasterizer/Animation/AnimationManager.h"
#include "Testing/AnimClipWriter.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace Kiv::Rasterizer;

namespace {

// Records every request; asked to, gives each clip `mDataSize` bytes of
// data at once, as the "animData" store would.
class RecordingLoader : public AnimClipLoader {
public:
    // Allocates through the manager and binds inside the request, so with a nonzero mDataSize the
    // clip already has its data when acquireClip returns. A failed allocation is reported as a
    // failed request.
    bool request(const char* url, AnimClipResource* resource) override
    {
        mRequests.emplace_back(url);
        if (mDataSize) {
            AnimationManager* manager = AnimationManager::getInstance();
            void* data = manager->allocate(mDataSize, resource);
            if (!data)
                return false;
            // The fill byte is the number of the request, 1 for the first clip and 2 for the
            // second, so a test can tell whose bytes lie at an address after a move.
            std::memset(data, static_cast<int>(mRequests.size()), mDataSize);
            AnimClipResource::bind(resource, data, mDataSize, 9, 1.0f);
        }
        return true;
    }

    std::vector<std::string> mRequests;
    uint32_t mDataSize = 0;
};

class AnimationManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        mpManager = AnimationManager::create();
        mpManager->setLoader(&mLoader);
    }
    // Runs before the fixture's members are destroyed, so the manager never outlives the loader it
    // points to.
    void TearDown() override { AnimationManager::destroy(); }

    AnimationManager* mpManager = nullptr;
    RecordingLoader mLoader;
};

// An ASSERT that fails inside mRun returns from that function alone, so the loop still goes on to
// the remaining cases.
struct ManagerCase {
    const char* mName;
    std::function<void(AnimationManager&, RecordingLoader&)> mRun;
};

TEST_F(AnimationManagerTest, SharesKeepsAndFreesClips)
{
    const ManagerCase cases[] = {
        {"one name acquired twice is one record with two references and one load",
         [](AnimationManager& m, RecordingLoader& loader) {
             AnimClipResource* first = m.acquireClip("Anims/run.anim");
             AnimClipResource* second = m.acquireClip("Anims/run.anim");
             ASSERT_NE(first, nullptr);
             EXPECT_EQ(first, second);
             EXPECT_EQ(first->mRefCount, 2u);
             EXPECT_EQ(first->mNameHash, AnimationManager::hashClipName("Anims/run.anim"));
             // The duration stays at -1 until data is bound, and this loader binds none while
             // mDataSize is 0.
             EXPECT_EQ(first->mDuration, -1.0f);
             EXPECT_EQ(loader.mRequests, std::vector<std::string>{"Anims/run.anim"});
             EXPECT_EQ(m.liveResources(), 1u);
             m.releaseClip(first);
             // One of the two references is left, so the record must still be found.
             EXPECT_EQ(m.findClip(first->mNameHash), first);
             m.releaseClip(second);
             // The last release has freed the record, so the hash is computed from the name again
             // and not read through the pointer.
             EXPECT_EQ(m.findClip(AnimationManager::hashClipName("Anims/run.anim")), nullptr);
             EXPECT_EQ(m.liveResources(), 0u);
         }},
        {"a clip released in a keep-alive scope stays and comes back without a load; the outermost end frees it",
         [](AnimationManager& m, RecordingLoader& loader) {
             m.beginKeepAlive();
             // Scopes nest by depth: two begins need two ends, and just the one that brings the
             // depth to 0 frees clips without references.
             m.beginKeepAlive();
             AnimClipResource* clip = m.acquireClip("Anims/idle.anim");
             m.releaseClip(clip);
             EXPECT_EQ(m.findClip(clip->mNameHash), clip);
             EXPECT_EQ(clip->mRefCount, 0u);
             // The kept record is handed out again with its old pointer, and the request count
             // stays at 1 because nothing has to be loaded.
             EXPECT_EQ(m.acquireClip("Anims/idle.anim"), clip);
             EXPECT_EQ(loader.mRequests.size(), 1u);
             m.releaseClip(clip);
             m.endKeepAlive();
             EXPECT_EQ(m.findClip(clip->mNameHash), clip); // an inner end sweeps nothing
             m.endKeepAlive();
             EXPECT_EQ(m.findClip(AnimationManager::hashClipName("Anims/idle.anim")), nullptr);
             EXPECT_EQ(m.liveResources(), 0u);
             m.endKeepAlive(); // unbalanced: nothing happens
             EXPECT_EQ(m.keepAliveDepth(), 0u);
         }},
        {"freeing A moves B's data into A's place and B's pointer follows",
         [](AnimationManager& m, RecordingLoader& loader) {
             loader.mDataSize = 4000;
             AnimClipResource* a = m.acquireClip("A");
             AnimClipResource* b = m.acquireClip("B");
             ASSERT_NE(a->mpData, nullptr);
             // Saved before the release, since the record behind `a` is gone afterwards.
             uint8_t* aData = a->mpData;
             const uint8_t bFill = b->mpData[0];
             m.releaseClip(a);
             // The heap closes the gap at once, so a data pointer copied out of a record goes
             // stale when another clip is released. Read mpData from the record again after any
             // release.
             EXPECT_EQ(b->mpData, aData);
             EXPECT_EQ(b->mpData[0], bFill);
             // Checking the last of the 4000 bytes as well as the first shows that the block moved
             // as a whole.
             EXPECT_EQ(b->mpData[3999], bFill);
             EXPECT_EQ(m.heap().usage().mUsedBlocks, 1u);
             m.releaseClip(b);
             EXPECT_EQ(m.heap().usage().mUsedBlocks, 0u);
         }},
        {"without a loader nothing is acquired or counted",
         [](AnimationManager& m, RecordingLoader& loader) {
             m.clearLoader();
             EXPECT_EQ(m.acquireClip("Anims/run.anim"), nullptr);
             EXPECT_EQ(m.liveResources(), 0u);
             EXPECT_TRUE(loader.mRequests.empty());
         }},
        {"a release beyond the references is refused with a Warning",
         [](AnimationManager& m, RecordingLoader&) {
             // The scope keeps the record in place at zero references, so the second release has a
             // live record to refuse; outside a scope the first release would already have freed
             // it.
             m.beginKeepAlive();
             AnimClipResource* clip = m.acquireClip("Anims/run.anim");
             m.releaseClip(clip);
             Kiv::Testing::LogCapture log;
             m.releaseClip(clip);
             EXPECT_EQ(log.count(), 1u);
             EXPECT_EQ(clip->mRefCount, 0u);
             // A null clip is accepted and changes nothing that the checks below see.
             m.releaseClip(nullptr);
             m.endKeepAlive();
             EXPECT_EQ(m.liveResources(), 0u);
         }},
    };
    for (const ManagerCase& c : cases) {
        SCOPED_TRACE(c.mName);
        // Each case gets a fresh manager, which replaces the one from SetUp or from the previous
        // case. The loader is shared, so its request list and data size are set back by hand.
        AnimationManager::destroy();
        mpManager = AnimationManager::create();
        mLoader.mRequests.clear();
        mLoader.mDataSize = 0;
        mpManager->setLoader(&mLoader);
        c.mRun(*mpManager, mLoader);
    }
}

TEST_F(AnimationManagerTest, PoolsHandRecordsOutInIndexOrderAndReuseTheOldestFreed)
{
    // Gives both pools one interface, so the same sequence tests each. mPool refers into the
    // manager, which must therefore outlive the table.
    struct Pool {
        const char* mName;
        uint32_t mCapacity;
        std::function<void*(uint32_t)> mTake;
        std::function<void(void*)> mGive;
        std::function<uint32_t()> mFree;
        const AnimRecordPool& mPool;
    };
    AnimationManager& m = *mpManager;
    const Pool pools[] = {
        {"instances", 10240, [&m](uint32_t) -> void* { return m.createInstance(nullptr); },
         [&m](void* record) { m.releaseInstance(static_cast<AnimClipInstance*>(record)); },
         [&m] { return m.freeInstances(); }, m.instancePool()},
        {"resources", 1024,
         [&m](uint32_t i) -> void* { return m.acquireClip(("Anims/clip" + std::to_string(i)).c_str()); },
         [&m](void* record) { m.releaseClip(static_cast<AnimClipResource*>(record)); },
         [&m] { return m.freeResources(); }, m.resourcePool()},
    };
    // Runs on across both pools so that every clip name is new; a repeated name would return the
    // existing record and take none from the pool.
    uint32_t serial = 0;
    for (const Pool& pool : pools) {
        SCOPED_TRACE(pool.mName);
        EXPECT_EQ(pool.mFree(), pool.mCapacity);
        std::vector<void*> taken;
        for (uint32_t i = 0; i < 3; ++i)
            taken.push_back(pool.mTake(serial++));
        for (uint16_t i = 0; i < 3; ++i)
            EXPECT_EQ(pool.mPool.indexOf(taken[i]), i);
        pool.mGive(taken[1]);
        // Record 1 waits behind every record never taken.
        for (uint32_t i = 3; i < pool.mCapacity; ++i) {
            void* record = pool.mTake(serial++);
            // ASSERT stops at the first wrong index instead of reporting thousands of follow-on
            // failures.
            ASSERT_EQ(pool.mPool.indexOf(record), i);
        }
        // The free list is a queue: after 0, 1 and 2 are taken and 1 is given back, it reads 3, 4,
        // up to the last index, then 1.
        EXPECT_EQ(pool.mPool.indexOf(pool.mTake(serial++)), 1u);
        // The pool is empty here, so these two releases alone set the order: 2 goes back first and
        // comes out first.
        pool.mGive(taken[2]);
        pool.mGive(taken[0]);
        EXPECT_EQ(pool.mPool.indexOf(pool.mTake(serial++)), 2u);
        EXPECT_EQ(pool.mPool.indexOf(pool.mTake(serial++)), 0u);
        EXPECT_EQ(pool.mFree(), 0u);
        Kiv::Testing::LogCapture log;
        // An exhausted pool answers null with one warning and leaves the live counts at the
        // capacity.
        EXPECT_EQ(pool.mTake(serial++), nullptr);
        EXPECT_EQ(log.count(), 1u);
    }
    // Nothing was given back at the end of either round, so both pools are still full and TearDown
    // destroys a manager with live records.
    EXPECT_EQ(m.liveInstances(), 10240u);
    EXPECT_EQ(m.liveResources(), 1024u);
}

TEST_F(AnimationManagerTest, InstancesStartWithTheirDefaults)
{
    AnimClipResource* clip = mpManager->acquireClip("Anims/run.anim");
    AnimClipInstance* instance = mpManager->createInstance(clip);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->mpResource, clip);
    EXPECT_EQ(instance->mTime, 0.0f);
    EXPECT_EQ(instance->mBlendMode, 0u);
    EXPECT_EQ(instance->mWeight, 1.0f);
    EXPECT_EQ(instance->mPlayMode, 0u);
    EXPECT_EQ(instance->mSpeed, 1.0f);
    EXPECT_EQ(instance->mStartTrim, 0.0f);
    EXPECT_EQ(instance->mEndTrim, 0.0f);
    EXPECT_EQ(instance->mForwardLoops, 0);
    EXPECT_EQ(instance->mBackwardLoops, 0);
    EXPECT_EQ(instance->mSyncGroup, 0xFF);
    EXPECT_EQ(instance->mSpeedGroup, 0xFF);
    EXPECT_EQ(instance->mbFinished, 0);
    EXPECT_EQ(mpManager->liveInstances(), 1u);
    mpManager->releaseInstance(instance);
    EXPECT_EQ(mpManager->liveInstances(), 0u);
    EXPECT_EQ(mpManager->freeInstances(), 10240u);
}

// ---- Through the "animData" store ------------------------------------------

// Holds the requests back until drain, as the data-loading queue does until
// the frame thread drains it.
class DeferringLoader : public Kiv::DataMgr::AnimLoader {
public:
    using AnimLoader::AnimLoader;

    // Copies the URL, since the caller's string need not last until drain, but keeps the bare
    // resource pointer, so the clip must stay acquired until then. Returning true lets acquireClip
    // succeed while the clip is still unbound.
    bool request(const char* url, AnimClipResource* resource) override
    {
        mPending.emplace_back(url, resource);
        return true;
    }
    void drain()
    {
        // The qualified call reaches the base class directly. A plain virtual call would come back
        // to the override above and append to mPending while this loop walks it.
        for (const auto& [url, resource] : mPending)
            AnimLoader::request(url.c_str(), resource);
        mPending.clear();
    }

    std::vector<std::pair<std::string, AnimClipResource*>> mPending;
};

class AnimStoreTest : public Kiv::DataMgr::Tests::DataMgrTest {
protected:
    void SetUp() override
    {
        DataMgrTest::SetUp();
        mScheduler.addStore(new Kiv::DataMgr::AnimStore());
        AnimationManager::create()->setLoader(&mLoader);
    }
    // Takes down in the reverse order of SetUp: the manager goes first, while the loader and the
    // data manager still exist.
    void TearDown() override
    {
        AnimationManager::destroy();
        DataMgrTest::TearDown();
    }

    Kiv::DataMgr::Scheduler mScheduler;
    // Declared after the scheduler whose address it takes, so it is built later and destroyed
    // earlier.
    DeferringLoader mLoader{&mScheduler};
};

// Keys are stored key by key with the tracks inside, and x is key + track, so a sampled value
// shows which key and track it came from. Three keys at a rate of 10 match the 0.3 s that the
// tests store with the data.
Kiv::Testing::AnimMotion twoTrackMotion()
{
    Kiv::Testing::AnimMotion motion;
    motion.mRate = 10.0f;
    motion.mKeyCount = 3;
    motion.mTrackCount = 2;
    for (uint32_t k = 0; k < 3; ++k) {
        for (uint32_t i = 0; i < 2; ++i) {
            AnimTransform key = AnimTransform::identity();
            key.mTranslation[0] = static_cast<float>(k + i);
            motion.mKeys.push_back(key);
        }
        AnimTransform root = AnimTransform::identity();
        root.mTranslation[2] = static_cast<float>(k);
        motion.mRoot.push_back(root);
    }
    return motion;
}

TEST_F(AnimStoreTest, AcquiredClipsAreBoundWhenTheirLoadDrains)
{
    // The encoding passed here must match the one stored in the item below, because binding checks
    // the data against it.
    const std::string data = Kiv::Testing::animClipData(twoTrackMotion(), 3);
    addHashed("build://Anims/walk.anim", Kiv::Testing::animDataItem({0.3f, 3, data}, {true, 0}));

    AnimationManager* manager = AnimationManager::getInstance();
    AnimClipResource* clip = manager->acquireClip("build://Anims/walk.anim");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->mDuration, -1.0f);
    EXPECT_EQ(clip->mpSampleAll, nullptr);
    ASSERT_EQ(mLoader.mPending.size(), 1u);

    // Until now the record holds just its unbound defaults; the drain loads and binds it before
    // returning.
    mLoader.drain();
    EXPECT_EQ(clip->mDuration, 0.3f);
    EXPECT_EQ(clip->mTrackCount, 2u);
    EXPECT_EQ(clip->mDataLength, data.size());
    ASSERT_NE(clip->mpData, nullptr);
    EXPECT_EQ(std::memcmp(clip->mpData, data.data(), data.size()), 0);
    ASSERT_NE(clip->mpSampleAll, nullptr);
    EXPECT_NE(clip->mpSampleTracks, nullptr);
    EXPECT_NE(clip->mpSampleRootDelta, nullptr);
    AnimTransform pose[2];
    clip->mpSampleAll(clip->mpData, false, pose, 0.15f);
    // 0.15 s at 10 keys per second lies half way between keys 1 and 2. Track 1 has x = 2 and x = 3
    // there, which gives 2.5.
    EXPECT_FLOAT_EQ(pose[1].mTranslation[0], 2.5f);
    manager->releaseClip(clip);
    EXPECT_EQ(manager->heap().usage().mUsedBlocks, 0u);
}

TEST_F(AnimStoreTest, ALaterRecordReplacesTheEarlierOneAndAFailedOneIsSkipped)
{
    const std::string data = Kiv::Testing::animClipData(twoTrackMotion(), 0);
    // One item carries three records that are applied in order. The last one asks for 21 x 2^20 =
    // 22020096 bytes, more than the heap can give.
    const std::string item = Kiv::Testing::resourceRecord(
        Kiv::Testing::animDataPayload({{1.0f, 1, std::string(600, 'x')}, {0.3f, 0, data},
                                       {9.0f, 2, std::string(21u << 20, 'y')}}),
        {});
    addHashed("build://Anims/twice.anim", item);
    AnimationManager* manager = AnimationManager::getInstance();
    AnimClipResource* clip = manager->acquireClip("build://Anims/twice.anim");
    Kiv::Testing::LogCapture log;
    mLoader.drain();
    // The first record does not fit encoding 1, the third finds no room.
    EXPECT_TRUE(log.contains("AnimationManager alloc of"));
    // The 0.3 of the second record, not the 9.0 of the third, shows that a failed allocation
    // leaves the bound clip as it was.
    EXPECT_EQ(clip->mDuration, 0.3f);
    EXPECT_EQ(clip->mDataLength, data.size());
    EXPECT_EQ(std::memcmp(clip->mpData, data.data(), data.size()), 0);
    EXPECT_NE(clip->mpSampleAll, nullptr);
    EXPECT_EQ(manager->heap().usage().mUsedBlocks, 1u); // the first block went back
    manager->releaseClip(clip);
}

} // namespace
