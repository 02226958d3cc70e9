#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Tasks/Task.h"
#include "KivBase/Tasks/TaskContext.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/LoaderExtras.h"
#include "KivRasterizer/Meshes/MeshBinding.h"
#include "KivRasterizer/Meshes/MeshLoad.h"
#include "KivRasterizer/Meshes/MeshManager.h"
#include "KivRasterizer/ResourceBuffer.h"
#include "Testing/DispatchScope.h"
#include "Testing/MeshRecordWriter.h"
#include "Testing/RenderHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Kiv::Rasterizer;
using Kiv::Base::Task;
using Kiv::Base::TaskCallable;
using Kiv::Base::TaskHandle;

namespace {

constexpr int kKinds = 4;

std::string kindMaterial(int kind) { return "/Materials/Kind" + std::to_string(kind); }

// Four sub-meshes alternating between a material every mesh shares and one
// of its kind.
std::string kindRecord(int kind)
{
    Kiv::Testing::MeshRecordSource source = Kiv::Testing::fixtureMesh(64);
    source.mNames = {"/Materials/Shared", kindMaterial(kind)};
    source.mSubMeshes.resize(4, source.mSubMeshes[0]);
    for (size_t index = 0; index < source.mSubMeshes.size(); ++index)
        source.mSubMeshes[index].mMaterial = uint16_t(index % 2);
    return Kiv::Testing::meshRecord(source);
}

void handRecord(Task* task)
{
    const auto* bytes = reinterpret_cast<const std::string*>(task->callable().mUser0);
    Kiv::Base::getTaskContext()->setOutput(new ResourceBuffer(bytes->data(), bytes->size()), kResourceBufferId);
}

// Keeps the material list's loads open; the test ends them.
class HeldShaderLoader : public ShaderLoaderExtras {
public:
    bool request(const char*, ShaderRecord* record) override
    {
        mRecords.push_back(record);
        return true;
    }
    void finishAll(ResourceList& list)
    {
        for (ShaderRecord* record : mRecords)
            list.finishLoad(record, list.generation());
        mRecords.clear();
    }
    std::vector<ShaderRecord*> mRecords;
};

// The "meshData" side: every load reads its record on a worker and runs the
// chain from there. Queued, the upload and finish come back to the frame
// thread's queues; waiting, the requester blocks until the chain's end.
class WorkerMeshLoader : public MeshLoaderExtras {
public:
    WorkerMeshLoader(MeshManager& store, Kiv::Base::DispatchQueue& workers, bool wait)
        : mStore(store), mWorkers(workers), mbWait(wait)
    {
    }

    bool load(const char* name, Mesh* mesh) override
    {
        TaskHandle read(Task::allocate());
        read.setCallable(TaskCallable{reinterpret_cast<uintptr_t>(&mRecords.at(name)), 0, handRecord});
        read.setQueue(&mWorkers);
        Task* readTask = read.build();
        const LoadTasks tasks =
            buildMeshLoadChain(MeshManager::hashName(name), mesh, &mStore, mbWait, readTask, nullptr, name);
        if (!tasks.mpLast)
            return false;
        TaskHandle waiter(Task::allocate());
        waiter.makeWaitable(true);
        waiter.dependOn(tasks.mpLast);
        Task* waitTask = waiter.build();
        Task::submit(readTask);
        if (mbWait)
            return Task::wait(waitTask);
        mWaiters.push_back(waitTask);
        return true;
    }

    std::map<std::string, std::string> mRecords;
    std::vector<Task*> mWaiters;

private:
    MeshManager& mStore;
    Kiv::Base::DispatchQueue& mWorkers;
    bool mbWait;
};

class CountingObserver : public MeshObserver {
public:
    void onMeshState(uint32_t state) override { mStates.push_back(state); }
    std::vector<uint32_t> mStates;
};

std::string meshName(int index) { return "Meshes/m" + std::to_string(index) + ".mesh"; }

// Checks, as the frame's partition does, that published mesh data has every
// sub-mesh's material; answers whether the data is there.
bool checkPublished(MeshEntry& entry)
{
    const MeshData* data = std::atomic_ref<MeshData*>(entry.mpData).load(std::memory_order_acquire);
    if (!data)
        return false;
    for (const SubMesh* subMesh = data->mpFirstSubMesh; subMesh; subMesh = subMesh->mpNext)
        EXPECT_NE(subMesh->mpMaterial, nullptr);
    return true;
}

// The frame thread's own traffic in the shared structures: pool slots
// taken and given back, and shader requests, handles and releases.
void frameTraffic(int round, MeshManager& store, ResourceList& list, HeldShaderLoader& shaders,
                  const std::string& other)
{
    MeshDecodeContext context;
    ASSERT_TRUE(decodeMeshData(reinterpret_cast<const uint8_t*>(other.data()), uint32_t(other.size()), store,
                               context, nullptr));
    store.releaseData(context.mpData);
    const std::string path = "build://Materials/Frame" + std::to_string(round % 5);
    list.request(path.c_str());
    list.release(list.find(path.c_str()));
    shaders.finishAll(list);
}

void expectMaterials(const MeshEntry& entry, int kind, ResourceList& list)
{
    ASSERT_NE(entry.mpData, nullptr);
    const std::string paths[2] = {meshMaterialPath("/Materials/Shared"), meshMaterialPath(kindMaterial(kind).c_str())};
    int index = 0;
    for (const SubMesh* subMesh = entry.mpData->mpFirstSubMesh; subMesh; subMesh = subMesh->mpNext, ++index) {
        ASSERT_NE(subMesh->mpMaterial, nullptr);
        EXPECT_EQ(subMesh->mpMaterial->mpRecord, list.findRecord(paths[index % 2].c_str())) << index;
    }
    EXPECT_EQ(index, 4);
}

class MeshLoadConcurrency : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mBackend.ok());
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1024 * 1024));
        mList.create(nullptr);
        mList.setLoader(&mShaders);
        mStore.create(&mList);
        for (int kind = 0; kind < kKinds; ++kind)
            mKindRecords[kind] = kindRecord(kind);
    }
    void TearDown() override
    {
        mStore.detachLoader();
        mStore.destroy();
        mShaders.finishAll(mList);
        EXPECT_EQ(mList.handlesInUse(), 0u);
        EXPECT_EQ(mList.recordsInUse(), 0u);
        mList.destroy();
        EXPECT_EQ(Kiv::Base::TaskSystem::pooledTasksInUse(), 0u);
        Kiv::Base::TaskSystem::destroy();
    }

    Kiv::Testing::RenderHarness mBackend;
    ResourceList mList;
    HeldShaderLoader mShaders;
    MeshManager mStore;
    std::string mKindRecords[kKinds];
    const std::string mOther = Kiv::Testing::meshRecord(Kiv::Testing::fixtureMesh(3));
};

// 64 meshes decode on 8 workers. Meanwhile the frame thread takes and gives
// pool slots, uses the material list, checks what is published and binds
// and releases the very meshes that are loading; the uploads (with the
// material lookups) and the finishes come back to it through the render
// and update queues it drains.
TEST_F(MeshLoadConcurrency, WorkersDecodeWhileTheFrameThreadAcquiresAndReleases)
{
    Kiv::Testing::DispatchScope dispatch(8);
    ASSERT_TRUE(dispatch.mbStarted);
    Kiv::Base::DispatchQueue workers;
    ASSERT_TRUE(workers.create(Kiv::Base::kQueueConcurrent, Kiv::Base::kDefaultQueueName));
    ASSERT_TRUE(workers.attachToPool());
    Kiv::Base::DispatchQueue renderQueue;
    Kiv::Base::DispatchQueue updateQueue;
    ASSERT_TRUE(renderQueue.create(Kiv::Base::kQueueOwnerDrained, Kiv::Base::kRenderQueueName));
    ASSERT_TRUE(updateQueue.create(Kiv::Base::kQueueOwnerDrained, Kiv::Base::kUpdateQueueName));
    WorkerMeshLoader loader(mStore, workers, false);
    mStore.setLoader(&loader);

    constexpr int kMeshes = 64;
    std::vector<MeshBinding> bindings(kMeshes);
    std::vector<CountingObserver> observers(kMeshes);
    for (int index = 0; index < kMeshes; ++index) {
        loader.mRecords[meshName(index)] = mKindRecords[index % kKinds];
        mStore.acquire(bindings[index], meshName(index).c_str(), &observers[index]);
        ASSERT_NE(bindings[index].mpEntry, nullptr);
    }

    int loaded = 0;
    for (int round = 0; loaded < kMeshes && round < 200000; ++round) {
        Kiv::Base::drainThreadQueues();
        frameTraffic(round, mStore, mList, mShaders, mOther);
        MeshBinding again;
        mStore.acquire(again, meshName(round % kMeshes).c_str(), nullptr);
        EXPECT_EQ(again.mpEntry, bindings[round % kMeshes].mpEntry);
        mStore.release(again);
        loaded = 0;
        for (MeshBinding& binding : bindings)
            loaded += checkPublished(*binding.mpEntry) && binding.mpEntry->mState.load() == kMeshLoaded;
        if (round % 64 == 63)
            std::this_thread::yield();
    }
    for (Task* waiter : loader.mWaiters)
        EXPECT_TRUE(Task::wait(waiter));

    for (int index = 0; index < kMeshes; ++index) {
        SCOPED_TRACE(index);
        const MeshEntry& entry = *bindings[index].mpEntry;
        EXPECT_EQ(entry.mState.load(), kMeshLoaded);
        EXPECT_EQ(observers[index].mStates, (std::vector<uint32_t>{kMeshLoaded}));
        EXPECT_EQ(entry.mReferences, 1);
        expectMaterials(entry, index % kKinds, mList);
        EXPECT_EQ(entry.mpData->mVertexLayout.getVertexCount(), 64u);
        EXPECT_NE(entry.mpData->mIndexBuffer.mpBuffer, nullptr);
    }
    // Two sub-meshes of every mesh hold the shared material.
    EXPECT_EQ(mList.findRecord(meshMaterialPath("/Materials/Shared").c_str())->mRefCount, 2 * kMeshes);
    for (MeshBinding& binding : bindings)
        mStore.release(binding);
    EXPECT_EQ(mStore.entryCount(), 0u);
    EXPECT_EQ(mList.handlesInUse(), 0u);
    mStore.detachLoader();
}

// A requester that waits: the chain runs on a worker while the frame thread
// is blocked, so its material lookups and the entry's count and observers
// are touched by one thread at a time; between loads the frame thread uses
// the same list and pools.
TEST_F(MeshLoadConcurrency, AWaitingRequesterLetsTheChainRunOnAWorker)
{
    Kiv::Testing::DispatchScope dispatch(4);
    ASSERT_TRUE(dispatch.mbStarted);
    Kiv::Base::DispatchQueue workers;
    ASSERT_TRUE(workers.create(Kiv::Base::kQueueConcurrent, Kiv::Base::kDefaultQueueName));
    ASSERT_TRUE(workers.attachToPool());
    WorkerMeshLoader loader(mStore, workers, true);
    mStore.setLoader(&loader);

    constexpr int kMeshes = 16;
    std::vector<MeshBinding> bindings(kMeshes);
    std::vector<CountingObserver> observers(kMeshes);
    for (int index = 0; index < kMeshes; ++index) {
        SCOPED_TRACE(index);
        loader.mRecords[meshName(index)] = mKindRecords[index % kKinds];
        mStore.acquire(bindings[index], meshName(index).c_str(), &observers[index]);
        ASSERT_NE(bindings[index].mpEntry, nullptr);
        const MeshEntry& entry = *bindings[index].mpEntry;
        EXPECT_EQ(entry.mState.load(), kMeshLoaded);
        EXPECT_EQ(observers[index].mStates, (std::vector<uint32_t>{kMeshLoaded}));
        EXPECT_EQ(entry.mReferences, 1);
        expectMaterials(entry, index % kKinds, mList);
        frameTraffic(index, mStore, mList, mShaders, mOther);
    }
    for (MeshBinding& binding : bindings)
        mStore.release(binding);
    EXPECT_EQ(mStore.entryCount(), 0u);
    EXPECT_EQ(mList.handlesInUse(), 0u);
    mStore.detachLoader();
}

} // namespace
