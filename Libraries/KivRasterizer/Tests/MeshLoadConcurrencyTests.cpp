#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Tasks/Task.h"
#include "KivBase/Tasks/TaskContext.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivRasterizer/Meshes/MeshLoad.h"
#include "KivRasterizer/Meshes/MeshManager.h"
#include "KivRasterizer/ResourceBuffer.h"
#include "Testing/DispatchScope.h"
#include "Testing/MeshRecordWriter.h"
#include "Testing/OnDemandMeshLoader.h"
#include "Testing/RenderHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Kiv::Rasterizer;
using Kiv::Base::Task;
using Kiv::Base::TaskCallable;
using Kiv::Base::TaskHandle;

namespace {

void handRecord(Task* task)
{
    const auto* bytes = reinterpret_cast<const std::string*>(task->callable().mUser0);
    Kiv::Base::getTaskContext()->setOutput(new ResourceBuffer(bytes->data(), bytes->size()), kResourceBufferId);
}

// Decode workers take mesh data and sub-meshes from the pools while the
// frame thread creates and destroys other entries in the same pools; the
// uploads make their GPU buffers on the workers meanwhile.
TEST(MeshLoadConcurrency, WorkersDecodeWhileTheFrameThreadAcquiresAndReleases)
{
    Kiv::Testing::RenderHarness backend;
    ASSERT_TRUE(backend.ok());
    ASSERT_TRUE(Kiv::Base::TaskSystem::create(1024 * 1024));
    {
        Kiv::Testing::DispatchScope dispatch(8);
        ASSERT_TRUE(dispatch.mbStarted);
        Kiv::Base::DispatchQueue workers;
        ASSERT_TRUE(workers.create(Kiv::Base::kQueueConcurrent, Kiv::Base::kDefaultQueueName));
        ASSERT_TRUE(workers.attachToPool());
        MeshManager store;
        store.create(nullptr);
        Kiv::Testing::OnDemandMeshLoader loader;
        store.setLoader(&loader);

        Kiv::Testing::MeshRecordSource source = Kiv::Testing::fixtureMesh(64);
        source.mSubMeshes.resize(4, source.mSubMeshes[0]);
        const std::string record = Kiv::Testing::meshRecord(source);
        constexpr int kMeshes = 64;
        std::vector<std::unique_ptr<MeshEntry>> entries;
        std::vector<Task*> waiters;
        for (int index = 0; index < kMeshes; ++index) {
            MeshEntry& entry = *entries.emplace_back(std::make_unique<MeshEntry>());
            entry.mReferences = 1;
            TaskHandle load(Task::allocate());
            load.setCallable(TaskCallable{reinterpret_cast<uintptr_t>(&record), 0, handRecord});
            load.setQueue(&workers);
            Task* loadTask = load.build();
            const LoadTasks tasks = buildMeshLoadChain(uint32_t(index), &entry, &store, true, loadTask, nullptr);
            TaskHandle waiter(Task::allocate());
            waiter.makeWaitable(true);
            waiter.dependOn(tasks.mpLast);
            waiters.push_back(waiter.build());
            Task::submit(loadTask);
        }

        // Meanwhile: other meshes come and go, each with decoded data.
        const std::string other = Kiv::Testing::meshRecord(Kiv::Testing::fixtureMesh(3));
        for (int round = 0; round < 200; ++round) {
            MeshBinding binding;
            const std::string name = "Meshes/other" + std::to_string(round % 7) + ".mesh";
            store.acquire(binding, name.c_str(), nullptr);
            ASSERT_NE(binding.mpEntry, nullptr);
            MeshDecodeContext context;
            ASSERT_TRUE(decodeMeshData(reinterpret_cast<const uint8_t*>(other.data()),
                                       static_cast<uint32_t>(other.size()), store, context, nullptr));
            binding.mpEntry->mpData = context.mpData;
            loader.finishAll(store);
            store.release(binding);
        }

        for (Task* waiter : waiters)
            EXPECT_TRUE(Task::wait(waiter));
        for (const auto& entry : entries) {
            EXPECT_EQ(entry->mState.load(), kMeshLoaded);
            EXPECT_EQ(entry->mReferences, 0);
            ASSERT_NE(entry->mpData, nullptr);
            int subMeshes = 0;
            for (const SubMesh* subMesh = entry->mpData->mpFirstSubMesh; subMesh; subMesh = subMesh->mpNext)
                ++subMeshes;
            EXPECT_EQ(subMeshes, 4);
            EXPECT_EQ(entry->mpData->mVertexLayout.getVertexCount(), 64u);
            EXPECT_NE(entry->mpData->mIndexBuffer.mpBuffer, nullptr);
            store.releaseData(entry->mpData);
        }
        EXPECT_EQ(store.entryCount(), 0u);
        store.detachLoader();
        store.destroy();
        workers.destroy();
    }
    EXPECT_EQ(Kiv::Base::TaskSystem::pooledTasksInUse(), 0u);
    Kiv::Base::TaskSystem::destroy();
}

} // namespace
