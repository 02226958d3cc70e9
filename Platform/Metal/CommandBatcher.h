#pragma once
// What the device does with committed command buffers. Buffers encoded one
// after another record into one shared Vulkan command buffer, and committed
// work goes to the queue in one submission when a buffer that presents or
// has completed handlers commits, when someone waits (a wait on a buffer,
// the device's waitIdle, any other submission to the queue) or after
// kMaxHeldBuffers: the CPU rasterizer pays for every Vulkan command buffer
// it runs, and a frame's passes each have a Metal command buffer of their
// own. Completion stays in commit order, each buffer once.
//
// While a buffer encodes into the shared recording, the buffers committed
// into it earlier cannot be submitted: a wait for them returns once that
// buffer has committed (a thread must not wait for them while it encodes).
// A buffer that starts encoding while another one does records on its own;
// it runs after the other one.
#include <vulkan/vulkan.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace Kiv::Platform {

class CompletionThread;
class MTLCommandBuffer;
class VulkanContext;

class CommandBatcher {
public:
    static constexpr size_t kMaxHeldBuffers = 16;

    CommandBatcher(VulkanContext* context, CompletionThread* completion);
    ~CommandBatcher();
    CommandBatcher(const CommandBatcher&) = delete;
    CommandBatcher& operator=(const CommandBatcher&) = delete;

    // The shared recording for the buffer to encode into, begun when there
    // is none; VK_NULL_HANDLE while another buffer encodes into it.
    VkCommandBuffer joinSharedRecording(MTLCommandBuffer* buffer);
    // The buffer is committed: its own recording (VK_NULL_HANDLE when it
    // shares or recorded nothing) is ended already. tellsSomeone: it
    // presents or has completed handlers, so everything goes now.
    void committed(std::shared_ptr<MTLCommandBuffer> buffer, VkCommandBuffer ownRecording, bool tellsSomeone);
    // A buffer that joined the shared recording goes uncommitted (its
    // encoder ended): its passes stay in the recording and run with it.
    void abandoned(MTLCommandBuffer* buffer);
    // Submits everything that can go.
    void flush();

private:
    struct Recording {
        VkCommandPool mPool = VK_NULL_HANDLE; // null: the buffer's own pool
        VkCommandBuffer mCommands = VK_NULL_HANDLE;
        bool mbRuns = true; // false: its recording failed, it only goes back to its pool
    };

    void closeSharedLocked();
    void submitReadyLocked();

    VulkanContext* mpContext;
    CompletionThread* mpCompletion;
    // Held across submissions, so that batches reach the queue in order.
    std::mutex mMutex;
    std::vector<std::shared_ptr<MTLCommandBuffer>> mReadyBuffers;
    std::vector<Recording> mReadyRecordings;
    Recording mShared;
    MTLCommandBuffer* mpSharedOwner = nullptr;
    bool mbSharedFailed = false;
    std::vector<std::shared_ptr<MTLCommandBuffer>> mSharedBuffers;
    // Committed while the shared recording's owner encodes: they go after it.
    std::vector<std::shared_ptr<MTLCommandBuffer>> mAfterBuffers;
    std::vector<Recording> mAfterRecordings;
    // A flush found work it could not submit yet.
    bool mbFlushWanted = false;
};

} // namespace Kiv::Platform
