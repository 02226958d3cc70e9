/*
 * Loads textures without a decode step: the raw file goes from the read task to the renderer's
 * tasks, and the release task frees it afterwards. Both chain tasks share one reference-counted
 * record that carries the URL and the file buffer. start sets up the graph and submits it, and
 * finish waits for its end.
 */
#include "KivBase/DataMgr/Stores/TextureStore.h"

#include "KivBase/DataMgr/ChainRecord.h"
#include "KivBase/DataMgr/Job.h"
#include "KivBase/DataMgr/ResourceChain.h"
#include "KivBase/DataMgr/StoreNames.h"
#include "KivBase/DataMgr/Stores/ResourceStores.h"
#include "KivBase/DataMgr/TaskTag.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Tasks/Task.h"
#include "KivRasterizer/ResourceBuffer.h"
#include "KivRasterizer/ResourceLoaders.h"

namespace Kiv::DataMgr {

using Kiv::Base::Task;
using Kiv::Base::TaskCallable;
using Kiv::Base::TaskHandle;

const char* TextureStore::name() const { return kTextureStoreName; }

void TextureStore::start(Job& job)
{
    Task* read = Task::allocate();
    // The second task is tried only after the first, so one null test covers both failures.
    Task* release = read ? Task::allocate() : nullptr;
    if (!release) {
        Task::submit(read);
        KIV_LOG(Kiv::Base::kLogError, "DataMgr: no tasks to load %s", job.url());
        return;
    }
    auto* chain = new ChainRecord(job.url(), false);
    chain->addRef(); // held while the tasks are set up
    TaskHandle readHandle(read);
    // readFile outputs the bytes under this id, which lets the renderer take them as it takes a
    // decoded record.
    readHandle.setCallable(TaskCallable{Kiv::Rasterizer::kResourceBufferId, 0, ChainSteps::readFile});
    readHandle.setTag(TaskTag::ReadTexture);
    readHandle.setPayload(chain);
    TaskHandle releaseHandle(release);
    releaseHandle.setCallable(TaskCallable{0, 0, ChainSteps::releaseFile});
    releaseHandle.setTag(TaskTag::ReleaseTexture);
    releaseHandle.setPayload(chain);
    releaseHandle.dependOn(read);
    // Ends the set-up hold, so the code below must not touch the record directly.
    chain->release();
    readHandle.build();
    releaseHandle.build();

    // The renderer is given both tasks: its own work follows the read, and the release must wait
    // until that work is done with the bytes.
    const Kiv::Rasterizer::LoadTasks tasks =
        Kiv::Rasterizer::loadTexture(Kiv::Base::hashFnv1a(job.url()),
                                     reinterpret_cast<Kiv::Rasterizer::TextureRecord*>(job.target()), mpManager, false, read,
                                     release);
    job.mSlots[1] = reinterpret_cast<uintptr_t>(makeJobWaiter(tasks.mpLast, TaskTag::WaitTexture));
    // Comes after the waiter is linked, since the read may run inside this call.
    Task::submit(read);
}

int64_t TextureStore::load(Job&) { return 0; }

void TextureStore::finish(Job& job) { waitForJobTask(job); }

} // namespace Kiv::DataMgr
