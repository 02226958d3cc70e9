/*
 * Builds the two-task chain that takes a renderer resource from a loaded record to ready.
 * loadResource resets the resource and hands readRecord and markReady to buildLoadTasks, which
 * makes the first task wait for the input task, the last task for the first, and the release task
 * for the first as well. The resource's atomic state carries the result from one step to the next:
 * empty, then read, then ready, or failed when the input task left no record. Nothing is submitted
 * here on success; the caller gets both tasks back.
 */
#include "KivRasterizer/ResourceLoaders.h"

#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Tasks/Task.h"
#include "KivBase/Tasks/TaskContext.h"
#include "KivRasterizer/RenderResources.h"
#include "KivRasterizer/ResourceBuffer.h"

namespace Kiv::Rasterizer {

namespace {

using Kiv::Base::Task;
using Kiv::Base::TaskHandle;

// Reads the input record. The null renderer keeps only its size.
void readRecord(Task* task)
{
    // The resource pointer travels as the callable's first user word, so the resource must outlive
    // both tasks.
    auto* resource = reinterpret_cast<RenderResource*>(task->callable().mUser0);
    Kiv::Base::TaskContext* context = Kiv::Base::getTaskContext();
    auto* buffer = context ? static_cast<ResourceBuffer*>(context->getInput(kResourceBufferId)) : nullptr;
    if (!buffer) {
        KIV_LOG(Kiv::Base::kLogError, "Rasterizer: no input record for resource %08x", resource->mNameHash);
        // Failed is a final state for this load: markReady still runs afterwards, but its exchange
        // expects the read state and leaves this one alone.
        resource->mState.store(kResourceFailed, std::memory_order_release);
        return;
    }
    resource->mSourceBytes = buffer->mSize;
    // The size is written before this release store, so a thread that sees the read state with an
    // acquire load also sees mSourceBytes.
    resource->mState.store(kResourceRead, std::memory_order_release);
}

void markReady(Task* task)
{
    auto* resource = reinterpret_cast<RenderResource*>(task->callable().mUser0);
    uint32_t expected = kResourceRead;
    // A plain store would turn a failed resource into a ready one. The exchange succeeds from the
    // read state alone.
    resource->mState.compare_exchange_strong(expected, kResourceReady, std::memory_order_acq_rel);
}

// The functions of the two tasks. Both get the target as first user word; mFinishData becomes the
// second word of the finish step, and the read step gets 0 there.
struct LoadSteps {
    Kiv::Base::TaskFunction mRead;
    Kiv::Base::TaskFunction mFinish;
    uintptr_t mFinishData;
};

LoadTasks buildLoadTasks(const char* kind, uint32_t nameHash, void* target, bool runInline, Task* inputTask,
                         Task* releaseTask, const LoadSteps& steps)
{
    if (!target || !inputTask) {
        KIV_LOG(Kiv::Base::kLogError, "Rasterizer: %s %08x has no %s", kind, nameHash,
                target ? "input task" : "target");
        return LoadTasks{nullptr, nullptr};
    }
    Task* first = Task::allocate();
    // The second task is asked for only when the first was had, so a null last covers both
    // failures below.
    Task* last = first ? Task::allocate() : nullptr;
    if (!last) {
        // A task that never got a function runs empty and goes back.
        if (first)
            Task::submit(first);
        KIV_LOG(Kiv::Base::kLogError, "Rasterizer: no task for %s %08x", kind, nameHash);
        return LoadTasks{nullptr, nullptr};
    }
    // With no queue the steps run inline; both tasks take the same choice.
    Kiv::Base::DispatchQueue* queue = runInline ? nullptr : Kiv::Base::getRenderQueue();
    const auto targetWord = reinterpret_cast<uintptr_t>(target);

    TaskHandle firstHandle(first);
    firstHandle.setCallable(Kiv::Base::TaskCallable{targetWord, 0, steps.mRead});
    firstHandle.setQueue(queue);
    firstHandle.dependOn(inputTask);
    TaskHandle lastHandle(last);
    lastHandle.setCallable(Kiv::Base::TaskCallable{targetWord, steps.mFinishData, steps.mFinish});
    lastHandle.setQueue(queue);
    lastHandle.dependOn(first);
    // The record stays alive until the renderer has read it.
    if (releaseTask)
        TaskHandle(releaseTask).dependOn(first);
    return LoadTasks{firstHandle.build(), lastHandle.build()};
}

} // namespace

// Every other resource starts empty and is read, then ready.
LoadTasks loadResource(const char* kind, uint32_t nameHash, RenderResource* resource, bool runInline, Task* inputTask,
                       Task* releaseTask)
{
    // A null resource is passed on untouched, and buildLoadTasks logs it and returns the null
    // pair.
    if (resource) {
        resource->mNameHash = nameHash;
        resource->mSourceBytes = 0;
        // Relaxed is enough here, as the tasks that touch the state from other threads are not
        // built yet.
        resource->mState.store(kResourceEmpty, std::memory_order_relaxed);
    }
    return buildLoadTasks(kind, nameHash, resource, runInline, inputTask, releaseTask,
                          LoadSteps{readRecord, markReady, 0});
}

LoadTasks loadShader(uint32_t nameHash, Shader* shader, ShaderManager*, bool runInline, Task* decodeTask,
                     Task* releaseTask)
{
    return loadResource("shader", nameHash, shader, runInline, decodeTask, releaseTask);
}

} // namespace Kiv::Rasterizer
