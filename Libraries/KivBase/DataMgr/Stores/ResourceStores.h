#pragma once
// "meshData" and "shaderData": each job reads a resource record through the
// resource chain (at the hashed path of the job's URL, with the release
// task) and has the renderer create the mesh or shader that is its target
// from the decoded bytes. The store keeps a waitable task behind the
// renderer's last task in the job's slot 1, submits the chain's read task in
// start, and waits for the kept task in finish. The mesh tasks run inline,
// so a mesh's whole chain normally runs within start; a shader's "build"
// and "done" run on the render and update queues, which the frame thread
// drains (inline when those queues do not exist).
#include "KivBase/DataMgr/Store.h"

namespace Kiv::Base {
class Task;
}

namespace Kiv::Rasterizer {
class MeshManager;
class ResourceList;
using ShaderManager = ResourceList;
} // namespace Kiv::Rasterizer

namespace Kiv::DataMgr {

// The common part: the chain, the waiter and the wait.
class ChainedStore : public Store {
public:
    void start(Job& job) override;
    int64_t load(Job& job) override;
    void finish(Job& job) override;

protected:
    struct RendererTasks {
        Kiv::Base::Task* mpFirst;
        Kiv::Base::Task* mpLast;
    };
    // Asks the renderer for its tasks after the decode task.
    virtual RendererTasks createTasks(Job& job, uint32_t nameHash, Kiv::Base::Task* decode,
                                      Kiv::Base::Task* release) = 0;
};

class MeshStore : public ChainedStore {
public:
    explicit MeshStore(Kiv::Rasterizer::MeshManager* manager) : mpManager(manager) {}
    const char* name() const override;

protected:
    RendererTasks createTasks(Job& job, uint32_t nameHash, Kiv::Base::Task* decode, Kiv::Base::Task* release) override;

private:
    Kiv::Rasterizer::MeshManager* mpManager;
};

class ShaderStore : public ChainedStore {
public:
    explicit ShaderStore(Kiv::Rasterizer::ShaderManager* manager) : mpManager(manager) {}
    const char* name() const override;

protected:
    RendererTasks createTasks(Job& job, uint32_t nameHash, Kiv::Base::Task* decode, Kiv::Base::Task* release) override;

private:
    Kiv::Rasterizer::ShaderManager* mpManager;
};

// A waitable task (with the tag) that runs after `last`; when there is no
// last task it is submitted at once. Null when no task can be had.
Kiv::Base::Task* makeJobWaiter(Kiv::Base::Task* last, uint32_t tag);
// Waits for the task kept in the job's slot 1, if any, and clears the slot.
void waitForJobTask(Job& job);

} // namespace Kiv::DataMgr
