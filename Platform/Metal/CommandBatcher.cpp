#include "Platform/Metal/CommandBatcher.h"

#include "KivBase/Log/Log.h"
#include "Platform/Metal/CompletionThread.h"
#include "Platform/Metal/MTLCommandBuffer.h"
#include "Platform/Metal/VulkanContext.h"

namespace Kiv::Platform {

CommandBatcher::CommandBatcher(VulkanContext* context, CompletionThread* completion)
    : mpContext(context), mpCompletion(completion)
{
}

CommandBatcher::~CommandBatcher()
{
    flush();
    std::lock_guard<std::mutex> lock(mMutex);
    // A recording whose owner never finished: nothing of it runs.
    if (mShared.mPool != VK_NULL_HANDLE)
        mpContext->returnCommandPool(mShared.mPool, mShared.mCommands);
}

VkCommandBuffer CommandBatcher::joinSharedRecording(MTLCommandBuffer* buffer)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mpSharedOwner || !mAfterBuffers.empty())
        return VK_NULL_HANDLE;
    if (mShared.mCommands == VK_NULL_HANDLE) {
        mShared.mPool = mpContext->takeCommandPool(mShared.mCommands);
        if (mShared.mPool == VK_NULL_HANDLE) {
            mShared = {};
            return VK_NULL_HANDLE;
        }
        VkCommandBufferBeginInfo begin{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
        begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        vkBeginCommandBuffer(mShared.mCommands, &begin);
        mbSharedFailed = false;
    }
    mpSharedOwner = buffer;
    return mShared.mCommands;
}

void CommandBatcher::committed(std::shared_ptr<MTLCommandBuffer> buffer, VkCommandBuffer ownRecording,
                               bool tellsSomeone)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (buffer.get() == mpSharedOwner) {
        mpSharedOwner = nullptr;
        mSharedBuffers.push_back(std::move(buffer));
        if (!mAfterBuffers.empty())
            closeSharedLocked();
    } else if (mpSharedOwner) {
        mAfterBuffers.push_back(std::move(buffer));
        if (ownRecording != VK_NULL_HANDLE)
            mAfterRecordings.push_back({VK_NULL_HANDLE, ownRecording});
    } else {
        closeSharedLocked();
        mReadyBuffers.push_back(std::move(buffer));
        if (ownRecording != VK_NULL_HANDLE)
            mReadyRecordings.push_back({VK_NULL_HANDLE, ownRecording});
    }
    const size_t held = mReadyBuffers.size() + mSharedBuffers.size() + mAfterBuffers.size();
    if (tellsSomeone || mbFlushWanted || held >= kMaxHeldBuffers) {
        closeSharedLocked();
        submitReadyLocked();
    }
}

void CommandBatcher::abandoned(MTLCommandBuffer* buffer)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (buffer != mpSharedOwner)
        return;
    mpSharedOwner = nullptr;
    KIV_LOG(Kiv::Base::kLogError, "Metal: a command buffer that encoded passes was dropped uncommitted; its passes "
                                  "run with the buffers around it");
    if (!mAfterBuffers.empty() || mbFlushWanted) {
        closeSharedLocked();
        submitReadyLocked();
    }
}

void CommandBatcher::flush()
{
    std::lock_guard<std::mutex> lock(mMutex);
    closeSharedLocked();
    submitReadyLocked();
}

void CommandBatcher::closeSharedLocked()
{
    // The owner is still encoding: the recording cannot end yet.
    if (mpSharedOwner || mShared.mCommands == VK_NULL_HANDLE) {
        if (mShared.mCommands == VK_NULL_HANDLE && !mSharedBuffers.empty()) {
            mReadyBuffers.insert(mReadyBuffers.end(), mSharedBuffers.begin(), mSharedBuffers.end());
            mSharedBuffers.clear();
        }
        return;
    }
    if (vkEndCommandBuffer(mShared.mCommands) != VK_SUCCESS) {
        mbSharedFailed = true;
        KIV_LOG(Kiv::Base::kLogError, "Metal: %zu command buffers could not be recorded", mSharedBuffers.size());
    }
    if (mbSharedFailed) {
        // Their buffers complete as failed; the commands never run.
        for (const std::shared_ptr<MTLCommandBuffer>& buffer : mSharedBuffers)
            buffer->markRecordingFailed();
        mReadyRecordings.push_back({mShared.mPool, mShared.mCommands, false});
    } else {
        mReadyRecordings.push_back(mShared);
    }
    mReadyBuffers.insert(mReadyBuffers.end(), mSharedBuffers.begin(), mSharedBuffers.end());
    mSharedBuffers.clear();
    mShared = {};
    // What waited behind the recording follows it.
    mReadyBuffers.insert(mReadyBuffers.end(), mAfterBuffers.begin(), mAfterBuffers.end());
    mReadyRecordings.insert(mReadyRecordings.end(), mAfterRecordings.begin(), mAfterRecordings.end());
    mAfterBuffers.clear();
    mAfterRecordings.clear();
}

void CommandBatcher::submitReadyLocked()
{
    mbFlushWanted = mpSharedOwner && (!mSharedBuffers.empty() || !mAfterBuffers.empty());
    if (mReadyBuffers.empty() && mReadyRecordings.empty())
        return;
    std::vector<VkCommandBuffer> commands;
    for (const Recording& recording : mReadyRecordings) {
        if (recording.mbRuns && recording.mCommands != VK_NULL_HANDLE)
            commands.push_back(recording.mCommands);
    }
    VkDevice device = mpContext->device();
    VkFence fence = VK_NULL_HANDLE;
    VkFenceCreateInfo fenceInfo{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
    bool ok = vkCreateFence(device, &fenceInfo, nullptr, &fence) == VK_SUCCESS;
    ok = ok && mpContext->submitBatch(commands.data(), uint32_t(commands.size()), fence) == VK_SUCCESS;
    if (!ok)
        KIV_LOG(Kiv::Base::kLogError, "Metal: %zu command buffers could not be submitted", mReadyBuffers.size());
    std::vector<std::shared_ptr<MTLCommandBuffer>> buffers;
    buffers.swap(mReadyBuffers);
    // They complete from here without anyone's help.
    for (const std::shared_ptr<MTLCommandBuffer>& buffer : buffers)
        buffer->markSubmitted();
    std::vector<Recording> recordings;
    recordings.swap(mReadyRecordings);
    VulkanContext* context = mpContext;
    mpCompletion->post([context, buffers = std::move(buffers), recordings = std::move(recordings), fence, ok] {
        VkDevice device = context->device();
        bool failed = !ok;
        if (ok)
            failed = vkWaitForFences(device, 1, &fence, VK_TRUE, UINT64_MAX) != VK_SUCCESS;
        if (fence != VK_NULL_HANDLE)
            vkDestroyFence(device, fence, nullptr);
        for (const Recording& recording : recordings) {
            if (recording.mPool != VK_NULL_HANDLE)
                context->returnCommandPool(recording.mPool, recording.mCommands);
        }
        for (const std::shared_ptr<MTLCommandBuffer>& buffer : buffers)
            buffer->complete(failed || buffer->recordingFailed());
    });
}

} // namespace Kiv::Platform
