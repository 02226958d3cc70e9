/*
 * Loads meshes and shaders by putting the renderer's tasks between the decode and release steps of
 * a resource chain. start builds the whole graph and submits its first task, load has nothing left
 * to do, and finish waits. The two stores differ only in their name and in the renderer call that
 * createTasks makes.
 */
#include "KivBase/DataMgr/Stores/ResourceStores.h"

#include "KivBase/DataMgr/Job.h"
#include "KivBase/DataMgr/ResourceChain.h"
#include "KivBase/DataMgr/StoreNames.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/Task.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/Meshes/MeshLoad.h"
#include "KivRasterizer/ResourceLoaders.h"

namespace Kiv::DataMgr {

using Kiv::Base::Task;
using Kiv::Base::TaskHandle;

// The waiter has no callable; it exists so that a thread can block until `last` is done.
Task* makeJobWaiter(Task* last, uint32_t tag)
{
    TaskHandle handle(Task::allocate());
    handle.setTag(tag);
    handle.makeWaitable(true);
    handle.dependOn(last);
    Task* waiter = handle.build();
    if (!last)
        Task::submit(waiter); // nothing to wait for: it runs empty now
    return waiter;
}

void waitForJobTask(Job& job)
{
    auto* task = reinterpret_cast<Task*>(job.mSlots[1]);
    // Cleared before the wait, so a second call finds no task and returns at once.
    job.mSlots[1] = 0;
    if (task)
        Task::wait(task);
}

void ChainedStore::start(Job& job)
{
    const ResourceChain chain = buildResourceChain(job.url(), true, true);
    if (!chain.mpRead)
        return;
    const RendererTasks tasks = createTasks(job, Kiv::Base::hashFnv1a(job.url()), chain.mpDecode, chain.mpRelease);
    Task* waiter = makeJobWaiter(tasks.mpLast, 0);
    job.mSlots[1] = reinterpret_cast<uintptr_t>(waiter);
    // Submitted last: the read may run right here and set off its successors, so the renderer's
    // tasks and the waiter must already be linked in.
    Task::submit(chain.mpRead);
}

int64_t ChainedStore::load(Job&) { return 0; }

// The scheduler calls this straight after load on the owner thread, so a request made there
// returns only when the renderer's last task has run.
void ChainedStore::finish(Job& job) { waitForJobTask(job); }

const char* MeshStore::name() const { return kMeshStoreName; }

ChainedStore::RendererTasks MeshStore::createTasks(Job& job, uint32_t nameHash, Task* decode, Task* release)
{
    // The store's finish waits for the chain, so every step runs on the
    // workers.
    const Kiv::Rasterizer::LoadTasks tasks = Kiv::Rasterizer::buildMeshLoadChain(
        nameHash, reinterpret_cast<Kiv::Rasterizer::Mesh*>(job.target()), mpManager, true, decode, release,
        job.url());
    return RendererTasks{tasks.mpFirst, tasks.mpLast};
}

const char* ShaderStore::name() const { return kShaderStoreName; }

// The renderer gets the URL itself here, so the name hash goes unused.
ChainedStore::RendererTasks ShaderStore::createTasks(Job& job, uint32_t nameHash, Task* decode, Task* release)
{
    (void)nameHash;
    // "build" runs on the render queue, which the frame thread drains.
    const Kiv::Rasterizer::LoadTasks tasks = Kiv::Rasterizer::loadShader(
        job.url(), reinterpret_cast<Kiv::Rasterizer::ShaderRecord*>(job.target()), mpManager, false, decode, release);
    return RendererTasks{tasks.mpFirst, tasks.mpLast};
}

} // namespace Kiv::DataMgr
