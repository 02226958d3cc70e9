#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Tasks/Task.h"
#include "KivBase/Tasks/TaskContext.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivRasterizer/Meshes/MeshEntry.h"
#include "KivRasterizer/Meshes/MeshLoad.h"
#include "KivRasterizer/Meshes/MeshManager.h"
#include "KivRasterizer/ResourceBuffer.h"
#include "KivRasterizer/ResourceLoaders.h"
#include "Testing/LogCapture.h"
#include "Testing/MeshRecordWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace Kiv::Rasterizer;
using Kiv::Base::Task;
using Kiv::Base::TaskCallable;
using Kiv::Base::TaskHandle;

namespace {

// A loading chain as the data manager builds it: read -> decode -> release,
// each without a queue, plus the store's waiter on the renderer's last task.
// A mesh loads through its three steps from a real mesh record; textures
// and shaders have chains of their own (TextureManagerTests,
// ShaderResourcesTests).
enum class Kind { Mesh };

// What a chain loads: a mesh entry.
struct Target {
    explicit Target(Kind kind) : mKind(kind), mpMesh(std::make_unique<MeshEntry>()) {}
    ~Target() { MeshManager::getInstance()->releaseData(mpMesh->mpData); }
    // A loaded mesh reads as "ready".
    std::string stateName() const { return mpMesh->mState.load() == kMeshLoaded ? "ready" : "empty"; }
    uint64_t sourceBytes() const { return mpMesh->mSourceBytes; }

    Kind mKind;
    std::unique_ptr<MeshEntry> mpMesh;
};

struct Chain {
    std::vector<std::string> mEvents;
    Target* mpTarget = nullptr;
    uint64_t mRecordSize = 0;
    bool mbReadFails = false;
    bool mbDecodeOutputs = true;
    std::string mRecord = std::string(64, '\0');

    // A record the target's kind accepts.
    void setRecordFor(const Target& target)
    {
        mpTarget = const_cast<Target*>(&target);
        if (target.mKind == Kind::Mesh)
            mRecord = Kiv::Testing::meshRecord(Kiv::Testing::fixtureMesh(3));
        mRecordSize = mRecord.size();
    }
};

Chain* chainOf(Task* task) { return reinterpret_cast<Chain*>(task->callable().mUser0); }

void readStep(Task* task)
{
    Chain* chain = chainOf(task);
    chain->mEvents.push_back("read");
    if (chain->mbReadFails)
        Task::cancelSuccessors(task);
}

void decodeStep(Task* task)
{
    Chain* chain = chainOf(task);
    chain->mEvents.push_back("decode");
    if (chain->mbDecodeOutputs)
        Kiv::Base::getTaskContext()->setOutput(new ResourceBuffer(chain->mRecord.data(), chain->mRecordSize),
                                               kResourceBufferId);
}

void releaseStep(Task* task)
{
    Chain* chain = chainOf(task);
    chain->mEvents.push_back("release " + chain->mpTarget->stateName());
}

void waitStep(Task* task)
{
    Chain* chain = chainOf(task);
    chain->mEvents.push_back("waiter " + chain->mpTarget->stateName());
}

Task* makeTask(Chain* chain, Kiv::Base::TaskFunction function)
{
    TaskHandle handle(Task::allocate());
    handle.setCallable(TaskCallable{reinterpret_cast<uintptr_t>(chain), 0, function});
    return handle.build();
}

LoadTasks load(Target& target, bool runInline, Task* input, Task* release)
{
    return buildMeshLoadChain(0x1234, target.mpMesh.get(), nullptr, runInline, input, release);
}

class LoadChainTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Kiv::Base::TaskSystem::create(102400)); }
    void TearDown() override
    {
        EXPECT_EQ(Kiv::Base::TaskSystem::pooledTasksInUse(), 0u);
        Kiv::Base::TaskSystem::destroy();
    }

    // Builds read -> decode -> release, asks the renderer for its tasks and
    // hangs a waiter on the last one; answers the waiter after submitting
    // the read task.
    Task* run(Chain& chain, bool runInline = true)
    {
        Task* read = makeTask(&chain, readStep);
        Task* decode = makeTask(&chain, decodeStep);
        Task* release = makeTask(&chain, releaseStep);
        TaskHandle(decode).dependOn(read);
        TaskHandle(release).dependOn(decode);
        LoadTasks tasks = load(*chain.mpTarget, runInline, decode, release);
        EXPECT_NE(tasks.mpFirst, nullptr);
        EXPECT_NE(tasks.mpLast, nullptr);
        TaskHandle waiter(Task::allocate());
        waiter.setCallable(TaskCallable{reinterpret_cast<uintptr_t>(&chain), 0, waitStep});
        waiter.makeWaitable(true);
        waiter.dependOn(tasks.mpLast);
        Task* waitTask = waiter.build();
        Task::submit(read);
        return waitTask;
    }
};

struct KindCase {
    const char* name;
    Kind kind;
};
const KindCase kKinds[] = {{"mesh", Kind::Mesh}};

TEST_F(LoadChainTest, ChainOrder)
{
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        Target target(c.kind);
        Chain chain;
        chain.setRecordFor(target);
        Task* waiter = run(chain);
        EXPECT_TRUE(Task::wait(waiter));
        // The release waits for the renderer's read (without that wait it
        // would run straight after decode and see an empty resource); the
        // waiter sees the resource ready.
        ASSERT_EQ(chain.mEvents.size(), 4u);
        EXPECT_EQ(chain.mEvents[0], "read");
        EXPECT_EQ(chain.mEvents[1], "decode");
        EXPECT_NE(std::find(chain.mEvents.begin(), chain.mEvents.end(), "waiter ready"), chain.mEvents.end());
        EXPECT_EQ(std::count(chain.mEvents.begin(), chain.mEvents.end(), "release empty"), 0);
        EXPECT_EQ(target.sourceBytes(), chain.mRecord.size());
        EXPECT_EQ(target.stateName(), "ready");
        // A mesh entry keeps the manager's key.
        EXPECT_EQ(target.mpMesh->mHash, 0u);
    }
}

TEST_F(LoadChainTest, CancelledInput)
{
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        Target target(c.kind);
        Chain chain;
        chain.mpTarget = &target;
        chain.mbReadFails = true;
        Task* waiter = run(chain);
        // Cancelled tasks complete without running, so the waiter still wakes.
        EXPECT_TRUE(Task::wait(waiter));
        EXPECT_EQ(chain.mEvents, (std::vector<std::string>{"read"}));
        EXPECT_EQ(target.stateName(), "empty");
        EXPECT_EQ(target.sourceBytes(), 0u);
    }
}

TEST_F(LoadChainTest, MissingMeshRecordLeavesTheEntryNotLoaded)
{
    // The load's reference goes back even though nothing was loaded.
    Target target(Kind::Mesh);
    target.mpMesh->mReferences = 2;
    Chain chain;
    chain.mpTarget = &target;
    chain.mbDecodeOutputs = false;
    Kiv::Testing::LogCapture log;
    EXPECT_TRUE(Task::wait(run(chain)));
    EXPECT_EQ(target.mpMesh->mState.load(), kMeshNotLoaded);
    EXPECT_TRUE(target.mpMesh->mbRecordMissing);
    EXPECT_EQ(target.mpMesh->mReferences, 1);
    EXPECT_TRUE(log.contains("no input record"));
}

TEST_F(LoadChainTest, MissingTargetOrInputIsRefused)
{
    Kiv::Testing::LogCapture log;
    Mesh mesh;
    Chain chain;
    Task* decode = makeTask(&chain, decodeStep);
    LoadTasks noTarget = buildMeshLoadChain(1, nullptr, nullptr, true, decode, nullptr);
    LoadTasks noInput = buildMeshLoadChain(1, &mesh, nullptr, true, nullptr, nullptr);
    EXPECT_EQ(noTarget.mpFirst, nullptr);
    EXPECT_EQ(noTarget.mpLast, nullptr);
    EXPECT_EQ(noInput.mpFirst, nullptr);
    EXPECT_EQ(log.count(), 2u);
    EXPECT_EQ(log.messages()[0].level, Kiv::Base::kLogError);
    Task::submit(decode);
}

TEST_F(LoadChainTest, QueuedTasksRunOnTheRenderQueue)
{
    ASSERT_TRUE(Kiv::Base::initDispatch(1, 64, nullptr));
    Kiv::Base::DispatchQueue renderQueue;
    ASSERT_TRUE(renderQueue.create(Kiv::Base::kQueueOwnerDrained, Kiv::Base::kRenderQueueName));
    {
        Target target(Kind::Mesh);
        Chain chain;
        chain.setRecordFor(target);
        Task* waiter = run(chain, false);
        // Decoded, but the renderer's tasks wait on the render queue.
        EXPECT_EQ(chain.mEvents, (std::vector<std::string>{"read", "decode"}));
        EXPECT_EQ(target.stateName(), "empty");
        EXPECT_GT(renderQueue.pendingCount(), 0);
        // Waiting drains this thread's queues, the render queue among them.
        EXPECT_TRUE(Task::wait(waiter));
        EXPECT_EQ(target.stateName(), "ready");
        EXPECT_EQ(chain.mEvents.size(), 4u);
    }
    renderQueue.destroy();
    Kiv::Base::shutdownDispatch();
}

} // namespace
