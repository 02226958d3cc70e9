// The texture load chain: "decode" after the file read, "create" on the
// render queue and "finish" on the update queue (all three on the finishing
// thread for a synchronous load).
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Dispatch/Dispatch.h"
#include "KivBase/Dispatch/DispatchQueue.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"
#include "KivBase/Tasks/Task.h"
#include "KivBase/Tasks/TaskContext.h"
#include "KivBase/Tasks/TaskPayload.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "KivRasterizer/ResourceBuffer.h"
#include "KivRasterizer/ResourceLoaders.h"
#include "KivRasterizer/Textures/PixelFormats.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>

namespace Kiv::Rasterizer {

namespace {

using Kiv::Base::Task;
using Kiv::Base::TaskHandle;

// Passed to makeStep as the second value of each task's callable, so the three steps of one load
// carry different ids.
constexpr uint32_t kDecodeTaskId = 0x8cc8426f;
constexpr uint32_t kCreateTaskId = 0x589a4f97;
constexpr uint32_t kFinishTaskId = 0x94ef0e1d;
constexpr uint64_t kSmallDeviceBytes = 0x10000000;
constexpr uint64_t kLargeDeviceBytes = 0x20000000;
constexpr float kLodMaximum = 1000.0f;

// Copied with memcpy because the file data may hold a field at an address that is not aligned for
// a 32-bit read.
uint32_t readU32(const uint8_t* bytes)
{
    uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// One load's own objects, held by each of its tasks; the last task to go
// drops the load's reference on the record when finish did not.
class LoadJob : public Kiv::Base::TaskPayload {
public:
    // After a finished load mpConverted is null and the reference is already dropped, so nothing
    // is released twice. When the chain could not be built or finish never ran, this is where both
    // are given back.
    ~LoadJob() override
    {
        Kiv::Base::memFreeArray(mpConverted);
        if (!mbReferenceDropped)
            mpRecord->mRefCount.fetch_sub(1, std::memory_order_acq_rel);
    }

    TextureRecord* mpRecord = nullptr;
    uint32_t mNameHash = 0;
    // Starts as failed and is cleared only at the end of decodeTexture, so any early return there
    // makes create and finish leave the texture alone.
    bool mbFailed = true;
    bool mbReferenceDropped = false;
    uint32_t mLevelCount = 0;
    uint32_t mFirstLevel = 0;
    uint32_t mFormat = 0;
    uint32_t mWidth = 0;
    uint32_t mHeight = 0;
    // The data pointers refer to the file's bytes, until convertWebpLevels redirects them into
    // mpConverted.
    TextureLevel mLevels[kMaxTextureLevels] = {};
    uint8_t* mpConverted = nullptr;
};

// The pointer makeStep stored in the callable; the task's payload keeps the job alive while the
// step runs.
LoadJob* jobOf(Task* task) { return reinterpret_cast<LoadJob*>(task->callable().mUser0); }

// Number of top levels to leave out when the record names none. Up to 256 MiB of memory gives 2;
// above 512 MiB on a high-resolution screen the global setting counts, with negatives as 0;
// everything else gives 1, for example 384 MiB, or 1 GiB without high resolution.
uint32_t automaticMipSkip()
{
    const Kiv::Base::DeviceInfo& device = Kiv::Base::gDeviceInfo;
    if (device.getRamBytes() <= kSmallDeviceBytes)
        return 2;
    if (device.getRamBytes() > kLargeDeviceBytes && device.isHighResolution())
        return uint32_t(std::max(getSkipHighMipmaps(), 0));
    return 1;
}

// Formats stored as WebP and the format they are converted to.
int32_t convertedFormat(uint32_t format)
{
    switch (format) {
    case 17:
        return getBackendKind() == kBackendMetal ? 1 : 0;
    case 18:
        return 1;
    case 19:
        return 0;
    case 20:
        return 16;
    // Not a WebP format: decodeTexture skips the conversion and the levels go to the back end as
    // stored.
    default:
        return -1;
    }
}

// The conversion of one load: the first level and the levels after it as
// two slices of work. Each slice is posted to the default queue and run by
// whoever claims it first, the posting thread included: a decode never
// waits for work no thread has started, so workers blocked elsewhere (on a
// frame not yet submitted) cannot hold it up.
struct ConversionSlice {
    // Level indices from mFirst up to but not including mEnd.
    uint32_t mFirst = 0;
    uint32_t mEnd = 0;
    // Set by an atomic exchange; the thread that finds it false runs the slice, so a slice runs
    // once even though it is offered to both the queue and the posting thread.
    std::atomic<bool> mbClaimed{false};
    bool mbDone = false;
    bool mbOk = true;
};

// Shared ownership lets a posted slice start after convertWebpLevels has returned. Such a late
// slice finds its claim taken and touches only the batch, never the job, which may be gone by
// then.
struct ConversionBatch {
    LoadJob* mpJob = nullptr;
    uint32_t mTarget = 0;
    uint8_t* mpPlaces[kMaxTextureLevels] = {};
    ConversionSlice mSlices[2];
    std::mutex mMutex;
    std::condition_variable mDone;
};

// Heap-allocated per posting: runPostedSlice deletes it, or the posting thread does when the queue
// refuses it.
struct PostedSlice {
    std::shared_ptr<ConversionBatch> mpBatch;
    uint32_t mIndex;
};

// Call only after claiming the slice. A level that fails does not stop the others; it only makes
// the whole slice report failure.
void runSlice(ConversionBatch& batch, ConversionSlice& slice)
{
    bool ok = true;
    for (uint32_t i = slice.mFirst; i < slice.mEnd; ++i) {
        const TextureLevel& level = batch.mpJob->mLevels[i];
        uint8_t* place = batch.mpPlaces[i];
        if (!decodeWebpLevel(level.mpData, level.mByteSize, batch.mTarget, level.mWidth, level.mHeight, &place,
                             nullptr, nullptr))
            ok = false;
    }
    // The result is set under the mutex so that a waiter cannot test mbDone just before it changes
    // and then sleep through the notification.
    std::lock_guard<std::mutex> lock(batch.mMutex);
    slice.mbOk = ok;
    slice.mbDone = true;
    batch.mDone.notify_all();
}

void runPostedSlice(void* argument)
{
    auto* posted = static_cast<PostedSlice*>(argument);
    ConversionSlice& slice = posted->mpBatch->mSlices[posted->mIndex];
    if (!slice.mbClaimed.exchange(true))
        runSlice(*posted->mpBatch, slice);
    delete posted;
}

// Decodes the levels in use into one block owned by the job. Levels and format are changed only
// after every slice succeeded, so a failure leaves them as read from the file.
bool convertWebpLevels(LoadJob* job, uint32_t target)
{
    uint64_t total = 0;
    uint64_t sizes[kMaxTextureLevels] = {};
    for (uint32_t i = job->mFirstLevel; i < job->mLevelCount; ++i) {
        sizes[i] = levelByteSize(target, job->mLevels[i].mWidth, job->mLevels[i].mHeight);
        total += sizes[i];
    }
    // Each level's size is later stored in 32 bits, so a larger total is refused, as is an empty
    // one.
    if (total == 0 || total > UINT32_MAX)
        return false;
    job->mpConverted = static_cast<uint8_t*>(Kiv::Base::memAllocArray(size_t(total)));
    if (!job->mpConverted)
        return false;
    auto batch = std::make_shared<ConversionBatch>();
    batch->mpJob = job;
    batch->mTarget = target;
    uint8_t* cursor = job->mpConverted;
    // Levels lie back to back in the block: sizes of 256 and 64 bytes put the first at offset 0
    // and the second at 256.
    for (uint32_t i = job->mFirstLevel; i < job->mLevelCount; ++i) {
        batch->mpPlaces[i] = cursor;
        cursor += sizes[i];
    }
    // The first slice holds only the largest level in use, the second all smaller ones. With first
    // level 1 and five levels the slices are 1 to 1 and 2 to 4.
    batch->mSlices[0].mFirst = job->mFirstLevel;
    batch->mSlices[0].mEnd = job->mFirstLevel + 1;
    batch->mSlices[1].mFirst = job->mFirstLevel + 1;
    batch->mSlices[1].mEnd = job->mLevelCount;
    // With a single level the second slice is empty, so it is neither posted nor waited for.
    const uint32_t sliceCount = job->mLevelCount - job->mFirstLevel >= 2 ? 2 : 1;
    Kiv::Base::DispatchQueue* queue = Kiv::Base::getDefaultQueue();
    for (uint32_t i = 0; queue && queue->isCreated() && i < sliceCount; ++i) {
        auto* posted = new PostedSlice{batch, i};
        // A refused slice is still unclaimed, so the loop below runs it on this thread; the same
        // happens when there is no queue at all.
        if (!queue->async(&runPostedSlice, posted))
            delete posted;
    }
    for (uint32_t i = 0; i < sliceCount; ++i) {
        if (!batch->mSlices[i].mbClaimed.exchange(true))
            runSlice(*batch, batch->mSlices[i]);
    }
    bool ok = true;
    {
        // Only slices claimed by another thread are really waited for. Both must be done before
        // returning even if one failed, because a running slice still reads the job and writes
        // into its block.
        std::unique_lock<std::mutex> lock(batch->mMutex);
        for (uint32_t i = 0; i < sliceCount; ++i) {
            batch->mDone.wait(lock, [&] { return batch->mSlices[i].mbDone; });
            ok = ok && batch->mSlices[i].mbOk;
        }
    }
    if (!ok)
        return false;
    for (uint32_t i = job->mFirstLevel; i < job->mLevelCount; ++i) {
        job->mLevels[i].mpData = batch->mpPlaces[i];
        job->mLevels[i].mByteSize = uint32_t(sizes[i]);
    }
    job->mFormat = target;
    return true;
}

// Runs after the file read and takes its buffer as task input. It fills the job and the record's
// regions, but makes no back-end call.
void decodeTexture(Task* task)
{
    LoadJob* job = jobOf(task);
    Kiv::Base::TaskContext* context = Kiv::Base::getTaskContext();
    auto* buffer = context ? static_cast<ResourceBuffer*>(context->getInput(kResourceBufferId)) : nullptr;
    if (!buffer) {
        Kiv::Base::setErrorText("Inconsistency");
        KIV_LOG(Kiv::Base::kLogError, "Rasterizer: no file data for texture %08x", job->mNameHash);
        return;
    }
    const auto* data = static_cast<const uint8_t*>(buffer->mpAddress);
    const size_t length = size_t(buffer->mSize);
    const uint32_t levelCount = readTextureHeader(data, length, job->mLevels);
    if (levelCount == 0) {
        KIV_LOG(Kiv::Base::kLogWarning, "Rasterizer: texture %08x has no readable levels", job->mNameHash);
        return;
    }
    job->mLevelCount = levelCount;
    job->mFormat = readU32(data + kTextureHeaderFormat);
    job->mWidth = readU32(data + kTextureHeaderWidth);
    job->mHeight = readU32(data + kTextureHeaderHeight);
    const uint32_t regionCount = readU32(data + kTextureHeaderRegionCount);
    TextureRecord* record = job->mpRecord;
    const uint32_t skip = record->mMipSkip != kAutomaticMipSkip ? uint32_t(std::max<int32_t>(record->mMipSkip, 0))
                                                                : automaticMipSkip();
    // At least the smallest level is kept: a skip of 2 leaves levels 2 and 3 of four, while a
    // texture with one level gives min(2, 0) = 0.
    job->mFirstLevel = std::min(skip, levelCount - 1);
    const int32_t target = convertedFormat(job->mFormat);
    if (target >= 0 && !convertWebpLevels(job, uint32_t(target))) {
        KIV_LOG(Kiv::Base::kLogWarning, "Rasterizer: the WebP levels of texture %08x do not decode", job->mNameHash);
        return;
    }
    // readTextureHeader checked that the region records lie inside the data.
    for (uint32_t i = 0; i < regionCount; ++i) {
        // Regions go in before finishTexture publishes the ready state, so a thread that sees that
        // state with acquire order also sees them complete.
        TextureRegion region;
        std::memcpy(&region, data + kTextureHeaderSize + i * kTextureRegionSize, sizeof region);
        ResourceManager::insertRegion(record, region);
    }
    job->mbFailed = false;
}

void createTexture(Task* task)
{
    LoadJob* job = jobOf(task);
    if (job->mbFailed || !gBackendTable.mpTextureCreateFromLevels)
        return;
    Texture& texture = job->mpRecord->mTexture;
    texture.setFlags(0);
    // Only the kept levels are passed, while width and height remain those of the file header.
    texture.createFromLevels(job->mLevels + job->mFirstLevel, int32_t(job->mLevelCount - job->mFirstLevel),
                             job->mFormat, job->mWidth, job->mHeight, 0);
    texture.setLodRange(0.0f, kLodMaximum);
}

// After a failure the state is left as it was, so TextureHandle::bind keeps ignoring the texture.
// The converted block can go because the create step, its only reader, has run.
void finishTexture(Task* task)
{
    LoadJob* job = jobOf(task);
    if (!job->mbFailed)
        job->mpRecord->mState.store(kTextureReady, std::memory_order_release);
    Kiv::Base::memFreeArray(job->mpConverted);
    job->mpConverted = nullptr;
    job->mpRecord->mRefCount.fetch_sub(1, std::memory_order_acq_rel);
    // Tells the job's destructor that the count was already taken back.
    job->mbReferenceDropped = true;
}

// Builds one task that starts after the given one, with the job both as its argument and as its
// payload. Null when no task can be allocated, which ends the chain in loadTexture.
Task* makeStep(LoadJob* job, Kiv::Base::TaskFunction function, uint32_t id, Kiv::Base::DispatchQueue* queue,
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

// Sets up decode, create and finish in a row and returns the first and the last. If a step cannot
// be made, the tasks built so far are returned instead, with null for the missing ones.
LoadTasks loadTexture(uint32_t nameHash, TextureRecord* texture, ResourceManager*, bool runInline, Task* readTask,
                      Task* releaseTask)
{
    if (!texture || !readTask) {
        KIV_LOG(Kiv::Base::kLogError, "Rasterizer: texture %08x has no %s", nameHash,
                texture ? "input task" : "target");
        return LoadTasks{nullptr, nullptr};
    }
    auto* job = new LoadJob();
    job->mpRecord = texture;
    job->mNameHash = nameHash;
    job->addRef(); // held while the tasks are set up
    // The load's own count keeps ResourceManager::release from freeing the record while the steps
    // still write to it. It must be added before anything can destroy the job, since the
    // destructor subtracts it.
    texture->mRefCount.fetch_add(1, std::memory_order_acq_rel);
    Kiv::Base::DispatchQueue* renderQueue = runInline ? nullptr : Kiv::Base::getRenderQueue();
    Kiv::Base::DispatchQueue* updateQueue = runInline ? nullptr : Kiv::Base::getUpdateQueue();
    Task* decode = makeStep(job, &decodeTexture, kDecodeTaskId, nullptr, readTask);
    Task* create = decode ? makeStep(job, &createTexture, kCreateTaskId, renderQueue, decode) : nullptr;
    Task* finish = create ? makeStep(job, &finishTexture, kFinishTaskId, updateQueue, create) : nullptr;
    if (!finish) {
        KIV_LOG(Kiv::Base::kLogError, "Rasterizer: no task for texture %08x", nameHash);
        // If not even the first task was made, this was the last reference, and the job's
        // destructor takes the record's count back.
        job->release();
        return LoadTasks{decode, create};
    }
    // The file's bytes stay alive until the texture is made from them.
    if (releaseTask)
        TaskHandle(releaseTask).dependOn(create);
    job->release();
    return LoadTasks{decode, finish};
}

} // namespace Kiv::Rasterizer
