// The shader load chain: "parse" after the file read (on the thread that
// finished it), "build" on the render queue and "done" on the update queue
// (all three on the finishing thread for a synchronous load).
#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Tasks/Task.h"
#include "KivBase/Tasks/TaskContext.h"
#include "KivBase/Tasks/TaskPayload.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "KivRasterizer/ResourceBuffer.h"
#include "KivRasterizer/ResourceLoaders.h"

#include <string>

namespace Kiv::Rasterizer {

namespace {

using Kiv::Base::Task;
using Kiv::Base::TaskHandle;

constexpr uint32_t kParseTaskId = 0x959a5c8d;
constexpr uint32_t kBuildTaskId = 0x091c1db3;
constexpr uint32_t kDoneTaskId = 0x5ff44943;

// One load's own objects, held by each of its tasks.
class ShaderLoadJob : public Kiv::Base::TaskPayload {
public:
    // A chain whose steps were cancelled (a failed read) still ends the load.
    ~ShaderLoadJob() override
    {
        if (!mbFinished)
            mpList->finishLoad(mpRecord, mGeneration);
    }

    ResourceList* mpList = nullptr;
    ShaderRecord* mpRecord = nullptr;
    uint32_t mGeneration = 0;
    std::string mPath;
    ParsedShader mParsed;
    bool mbParsed = false;
    bool mbFinished = false;
};

ShaderLoadJob* jobOf(Task* task) { return reinterpret_cast<ShaderLoadJob*>(task->callable().mUser0); }

void parseShader(Task* task)
{
    ShaderLoadJob* job = jobOf(task);
    Kiv::Base::TaskContext* context = Kiv::Base::getTaskContext();
    auto* buffer = context ? static_cast<ResourceBuffer*>(context->getInput(kResourceBufferId)) : nullptr;
    if (!buffer) {
        Kiv::Base::setErrorText("Inconsistency");
        KIV_LOG(Kiv::Base::kLogError, "Rasterizer: no file data for shader %s", job->mPath.c_str());
        return;
    }
    parseShaderData(static_cast<const uint8_t*>(buffer->mpAddress), size_t(buffer->mSize),
                    shaderSectionId(getBackendKind()), job->mPath.c_str(), job->mParsed);
    job->mbParsed = true;
}

void buildStep(Task* task)
{
    ShaderLoadJob* job = jobOf(task);
    if (!job->mbParsed)
        return;
    // The texture manager is asked here, on the thread that owns it.
    for (const std::string& path : job->mParsed.mTexturePaths)
        ResourceManager::getInstance()->requestTexture(path.c_str(), kAutomaticMipSkip);
    job->mpList->buildIfCurrent(job->mParsed, job->mpRecord, job->mGeneration);
}

void doneStep(Task* task)
{
    ShaderLoadJob* job = jobOf(task);
    job->mpList->finishLoad(job->mpRecord, job->mGeneration);
    job->mbFinished = true;
}

Task* makeStep(ShaderLoadJob* job, Kiv::Base::TaskFunction function, uint32_t id, Kiv::Base::DispatchQueue* queue,
               Task* after)
{
    Task* task = Task::allocate();
    if (!task)
        return nullptr;
    TaskHandle handle(task);
    handle.setCallable(Kiv::Base::TaskCallable{reinterpret_cast<uintptr_t>(job), id, function});
    handle.setQueue(queue);
    handle.setPayload(job);
    handle.dependOn(after);
    return handle.build();
}

} // namespace

LoadTasks loadShader(const char* path, ShaderRecord* record, ResourceList* list, bool runInline, Task* decodeTask,
                     Task* releaseTask)
{
    if (!record || !list || !decodeTask) {
        KIV_LOG(Kiv::Base::kLogError, "Rasterizer: shader %s has no %s", path ? path : "(unnamed)",
                !record ? "target" : !list ? "list" : "input task");
        return LoadTasks{nullptr, nullptr};
    }
    auto* job = new ShaderLoadJob();
    job->mpList = list;
    job->mpRecord = record;
    job->mGeneration = list->generation();
    job->mPath = path ? path : "";
    job->addRef(); // held while the tasks are set up
    Kiv::Base::DispatchQueue* renderQueue = runInline ? nullptr : Kiv::Base::getRenderQueue();
    Kiv::Base::DispatchQueue* updateQueue = runInline ? nullptr : Kiv::Base::getUpdateQueue();
    Task* parse = makeStep(job, &parseShader, kParseTaskId, nullptr, decodeTask);
    Task* build = parse ? makeStep(job, &buildStep, kBuildTaskId, renderQueue, parse) : nullptr;
    Task* done = build ? makeStep(job, &doneStep, kDoneTaskId, updateQueue, build) : nullptr;
    if (!done) {
        KIV_LOG(Kiv::Base::kLogError, "Rasterizer: no task for shader %s", job->mPath.c_str());
        job->release();
        return LoadTasks{parse, build};
    }
    // The file's bytes stay alive until they are parsed.
    if (releaseTask)
        TaskHandle(releaseTask).dependOn(parse);
    job->release();
    return LoadTasks{parse, done};
}

} // namespace Kiv::Rasterizer
