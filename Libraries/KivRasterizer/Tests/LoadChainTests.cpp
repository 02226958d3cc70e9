#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Tasks/Task.h"
#include "KivBase/Tasks/TaskContext.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivRasterizer/RenderResources.h"
#include "KivRasterizer/ResourceBuffer.h"
#include "KivRasterizer/ResourceLoaders.h"
#include "Testing/LogCapture.h"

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
struct Chain {
    std::vector<std::string> mEvents;
    RenderResource* mpResource = nullptr;
    uint64_t mRecordSize = 0;
    bool mbReadFails = false;
    bool mbDecodeOutputs = true;
    unsigned char mRecord[64] = {};
};

std::string stateName(const RenderResource* resource)
{
    static const char* const kNames[] = {"empty", "read", "ready", "failed"};
    return kNames[resource->mState.load()];
}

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
        Kiv::Base::getTaskContext()->setOutput(new ResourceBuffer(chain->mRecord, chain->mRecordSize),
                                               kResourceBufferId);
}

void releaseStep(Task* task)
{
    Chain* chain = chainOf(task);
    chain->mEvents.push_back("release " + stateName(chain->mpResource));
}

void waitStep(Task* task)
{
    Chain* chain = chainOf(task);
    chain->mEvents.push_back("waiter " + stateName(chain->mpResource));
}

Task* makeTask(Chain* chain, Kiv::Base::TaskFunction function)
{
    TaskHandle handle(Task::allocate());
    handle.setCallable(TaskCallable{reinterpret_cast<uintptr_t>(chain), 0, function});
    return handle.build();
}

// Textures have a chain of their own (TextureManagerTests).
enum class Kind { Mesh, Shader };

LoadTasks load(Kind kind, RenderResource* resource, bool runInline, Task* input, Task* release)
{
    switch (kind) {
    case Kind::Mesh:
        return loadMesh(0x1234, static_cast<Mesh*>(resource), nullptr, runInline, input, release);
    case Kind::Shader:
        return loadShader(0x1234, static_cast<Shader*>(resource), nullptr, runInline, input, release);
    }
    return LoadTasks{nullptr, nullptr};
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
    Task* run(Kind kind, Chain& chain, bool runInline = true)
    {
        Task* read = makeTask(&chain, readStep);
        Task* decode = makeTask(&chain, decodeStep);
        Task* release = makeTask(&chain, releaseStep);
        TaskHandle(decode).dependOn(read);
        TaskHandle(release).dependOn(decode);
        LoadTasks tasks = load(kind, chain.mpResource, runInline, decode, release);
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
const KindCase kKinds[] = {{"mesh", Kind::Mesh}, {"shader", Kind::Shader}};

RenderResource* makeResource(Kind kind)
{
    switch (kind) {
    case Kind::Mesh:
        return new Mesh();
    case Kind::Shader:
        return new Shader();
    }
    return nullptr;
}

TEST_F(LoadChainTest, ChainOrder)
{
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<RenderResource> resource(makeResource(c.kind));
        Chain chain;
        chain.mpResource = resource.get();
        chain.mRecordSize = sizeof(chain.mRecord);
        Task* waiter = run(c.kind, chain);
        EXPECT_TRUE(Task::wait(waiter));
        // The release waits for the renderer's read (without that wait it
        // would run straight after decode and see an empty resource); the
        // waiter sees the resource ready.
        ASSERT_EQ(chain.mEvents.size(), 4u);
        EXPECT_EQ(chain.mEvents[0], "read");
        EXPECT_EQ(chain.mEvents[1], "decode");
        EXPECT_NE(std::find(chain.mEvents.begin(), chain.mEvents.end(), "waiter ready"), chain.mEvents.end());
        EXPECT_EQ(std::count(chain.mEvents.begin(), chain.mEvents.end(), "release empty"), 0);
        EXPECT_EQ(resource->mNameHash, 0x1234u);
        EXPECT_EQ(resource->mSourceBytes, sizeof(chain.mRecord));
        EXPECT_EQ(resource->mState.load(), kResourceReady);
    }
}

TEST_F(LoadChainTest, CancelledInput)
{
    for (const KindCase& c : kKinds) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<RenderResource> resource(makeResource(c.kind));
        Chain chain;
        chain.mpResource = resource.get();
        chain.mbReadFails = true;
        Task* waiter = run(c.kind, chain);
        // Cancelled tasks complete without running, so the waiter still wakes.
        EXPECT_TRUE(Task::wait(waiter));
        EXPECT_EQ(chain.mEvents, (std::vector<std::string>{"read"}));
        EXPECT_EQ(resource->mState.load(), kResourceEmpty);
        EXPECT_EQ(resource->mSourceBytes, 0u);
    }
}

TEST_F(LoadChainTest, MissingRecordFailsTheResource)
{
    std::unique_ptr<RenderResource> resource(makeResource(Kind::Mesh));
    Chain chain;
    chain.mpResource = resource.get();
    chain.mbDecodeOutputs = false;
    Kiv::Testing::LogCapture log;
    Task* waiter = run(Kind::Mesh, chain);
    EXPECT_TRUE(Task::wait(waiter));
    ASSERT_EQ(chain.mEvents.size(), 4u);
    EXPECT_NE(std::find(chain.mEvents.begin(), chain.mEvents.end(), "waiter failed"), chain.mEvents.end());
    EXPECT_NE(std::find(chain.mEvents.begin(), chain.mEvents.end(), "release failed"), chain.mEvents.end());
    EXPECT_EQ(resource->mState.load(), kResourceFailed);
    EXPECT_TRUE(log.contains("no input record"));
}

TEST_F(LoadChainTest, MissingTargetOrInputIsRefused)
{
    Kiv::Testing::LogCapture log;
    Mesh mesh;
    Chain chain;
    Task* decode = makeTask(&chain, decodeStep);
    LoadTasks noTarget = loadMesh(1, nullptr, nullptr, true, decode, nullptr);
    LoadTasks noInput = loadMesh(1, &mesh, nullptr, true, nullptr, nullptr);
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
        Mesh mesh;
        Chain chain;
        chain.mpResource = &mesh;
        chain.mRecordSize = 8;
        Task* waiter = run(Kind::Mesh, chain, false);
        // Decoded, but the renderer's tasks wait on the render queue.
        EXPECT_EQ(chain.mEvents, (std::vector<std::string>{"read", "decode"}));
        EXPECT_EQ(mesh.mState.load(), kResourceEmpty);
        EXPECT_GT(renderQueue.pendingCount(), 0);
        // Waiting drains this thread's queues, the render queue among them.
        EXPECT_TRUE(Task::wait(waiter));
        EXPECT_EQ(mesh.mState.load(), kResourceReady);
        EXPECT_EQ(chain.mEvents.size(), 4u);
    }
    renderQueue.destroy();
    Kiv::Base::shutdownDispatch();
}

} // namespace
