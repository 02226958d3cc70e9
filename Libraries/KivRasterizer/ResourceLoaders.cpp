#include "KivRasterizer/ResourceLoaders.h"

#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Tasks/Task.h"
#include "KivBase/Tasks/TaskContext.h"
#include "KivRasterizer/Meshes/MeshManager.h"
#include "KivRasterizer/ResourceBuffer.h"

namespace Kiv::Rasterizer {

namespace {

using Kiv::Base::Task;
using Kiv::Base::TaskHandle;

// Keeps the size of the mesh record; the entry stays not loaded until the
// chain's end.
void readMeshRecord(Task* task)
{
    auto* mesh = reinterpret_cast<MeshEntry*>(task->callable().mUser0);
    Kiv::Base::TaskContext* context = Kiv::Base::getTaskContext();
    auto* buffer = context ? static_cast<ResourceBuffer*>(context->getInput(kResourceBufferId)) : nullptr;
    if (!buffer) {
        KIV_LOG(Kiv::Base::kLogError, "Rasterizer: no input record for mesh %08x", mesh->mHash);
        mesh->mSourceBytes = 0;
        mesh->mbRecordMissing = true;
        return;
    }
    mesh->mSourceBytes = buffer->mSize;
    mesh->mbRecordMissing = false;
}

// A read mesh is loaded; either way the load's reference is dropped.
void finishMesh(Task* task)
{
    auto* mesh = reinterpret_cast<MeshEntry*>(task->callable().mUser0);
    auto* manager = reinterpret_cast<MeshManager*>(task->callable().mUser1);
    if (mesh->mbRecordMissing) {
        if (mesh->mReferences > 0)
            --mesh->mReferences;
        return;
    }
    manager->finishLoad(*mesh);
}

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
    Task* last = first ? Task::allocate() : nullptr;
    if (!last) {
        // A task that never got a function runs empty and goes back.
        if (first)
            Task::submit(first);
        KIV_LOG(Kiv::Base::kLogError, "Rasterizer: no task for %s %08x", kind, nameHash);
        return LoadTasks{nullptr, nullptr};
    }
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

LoadTasks loadMesh(uint32_t nameHash, Mesh* mesh, MeshManager* manager, bool runInline, Task* decodeTask,
                   Task* releaseTask)
{
    if (mesh) {
        mesh->mSourceBytes = 0;
        mesh->mbRecordMissing = false;
    }
    if (!manager)
        manager = MeshManager::getInstance();
    return buildLoadTasks("mesh", nameHash, mesh, runInline, decodeTask, releaseTask,
                          LoadSteps{readMeshRecord, finishMesh, reinterpret_cast<uintptr_t>(manager)});
}

} // namespace Kiv::Rasterizer
