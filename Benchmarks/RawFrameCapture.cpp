/*
 * Records the Vulkan commands of one rendered frame as plain data, replays them from that data and
 * times the replay against the renderer. Link-time wrappers around the vkCmd* calls look up one
 * global capture pointer; while it is set they append to that frame's arrays, and they then
 * forward to the real command. After the capture closes, ring buffers are swapped for copies the
 * frame owns, and a trial replay must reproduce the renderer's image exactly. The order is
 * capture, close, substitute, run: a replay goes through the same wrappers, so it must not start
 * while a capture is open.
 */
#include "Benchmarks/RawFrameCapture.h"

#include "Benchmarks/FrameTiming.h"
#include "Benchmarks/RawVulkanPass.h"
#include "KivRasterizer/Metal/DrawDataRing.h"
#include "KivRasterizer/Metal/RasterizerMetal.h"
#include "Platform/Metal/MTLBuffer.h"
#include "Platform/Metal/MetalDevice.h"
#include "Platform/Metal/VulkanContext.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <initializer_list>

// The commands as the loader exports them; the link routes the program's
// calls of these to the wrappers below.
extern "C" {
// The names follow the linker's --wrap convention: a call to vkCmdDraw lands in __wrap_vkCmdDraw,
// and __real_vkCmdDraw reaches the loader's function. A newly wrapped command needs a declaration
// here, a wrapper below and its entry in the link options.
void __real_vkCmdBeginRenderPass(VkCommandBuffer, const VkRenderPassBeginInfo*, VkSubpassContents);
void __real_vkCmdEndRenderPass(VkCommandBuffer);
void __real_vkCmdBindPipeline(VkCommandBuffer, VkPipelineBindPoint, VkPipeline);
void __real_vkCmdBindVertexBuffers(VkCommandBuffer, uint32_t, uint32_t, const VkBuffer*, const VkDeviceSize*);
void __real_vkCmdBindIndexBuffer(VkCommandBuffer, VkBuffer, VkDeviceSize, VkIndexType);
void __real_vkCmdDraw(VkCommandBuffer, uint32_t, uint32_t, uint32_t, uint32_t);
void __real_vkCmdDrawIndexed(VkCommandBuffer, uint32_t, uint32_t, uint32_t, int32_t, uint32_t);
void __real_vkCmdSetViewport(VkCommandBuffer, uint32_t, uint32_t, const VkViewport*);
void __real_vkCmdSetScissor(VkCommandBuffer, uint32_t, uint32_t, const VkRect2D*);
void __real_vkCmdSetCullMode(VkCommandBuffer, VkCullModeFlags);
void __real_vkCmdSetFrontFace(VkCommandBuffer, VkFrontFace);
void __real_vkCmdSetDepthBias(VkCommandBuffer, float, float, float);
void __real_vkCmdSetPrimitiveTopology(VkCommandBuffer, VkPrimitiveTopology);
void __real_vkCmdSetStencilReference(VkCommandBuffer, VkStencilFaceFlags, uint32_t);
void __real_vkCmdSetStencilCompareMask(VkCommandBuffer, VkStencilFaceFlags, uint32_t);
void __real_vkCmdSetStencilWriteMask(VkCommandBuffer, VkStencilFaceFlags, uint32_t);
void __real_vkCmdSetDepthTestEnable(VkCommandBuffer, VkBool32);
void __real_vkCmdSetDepthWriteEnable(VkCommandBuffer, VkBool32);
void __real_vkCmdSetDepthCompareOp(VkCommandBuffer, VkCompareOp);
void __real_vkCmdSetStencilTestEnable(VkCommandBuffer, VkBool32);
void __real_vkCmdSetStencilOp(VkCommandBuffer, VkStencilFaceFlags, VkStencilOp, VkStencilOp, VkStencilOp, VkCompareOp);
void __real_vkCmdPipelineBarrier(VkCommandBuffer, VkPipelineStageFlags, VkPipelineStageFlags, VkDependencyFlags,
                                 uint32_t, const VkMemoryBarrier*, uint32_t, const VkBufferMemoryBarrier*, uint32_t,
                                 const VkImageMemoryBarrier*);
void __real_vkCmdCopyBufferToImage(VkCommandBuffer, VkBuffer, VkImage, VkImageLayout, uint32_t,
                                   const VkBufferImageCopy*);
void __real_vkCmdCopyImageToBuffer(VkCommandBuffer, VkImage, VkImageLayout, VkBuffer, uint32_t,
                                   const VkBufferImageCopy*);
// Wrapped as well because extension commands are fetched by name at run time, where wrapping a
// link symbol cannot catch the calls.
PFN_vkVoidFunction __real_vkGetDeviceProcAddr(VkDevice, const char*);
}

namespace Kiv::Benchmarks {

namespace {

// The frame that is capturing now, or null. It is the one switch the wrappers test, so at most one
// capture sees commands at a time.
std::atomic<RawFrame*> gCapture{nullptr};
// The driver's push-descriptor function, stored when the program looks it up through the wrapped
// vkGetDeviceProcAddr. It stays null until then, and both pushRecorded() and record() call through
// it.
PFN_vkCmdPushDescriptorSetKHR gRealPush = nullptr;

// The acquire load pairs with the release store in beginCapture(), so a thread that sees the frame
// also sees its emptied arrays.
RawFrame* capture() { return gCapture.load(std::memory_order_acquire); }

RawCommand command(RawCommandKind kind)
{
    RawCommand out;
    out.mKind = kind;
    return out;
}

// Handles are kept as 64-bit integers so that one field can hold a pipeline, a buffer or a render
// pass. This relies on Vulkan handles being pointers, as they are on 64-bit targets; fromBits() is
// the exact inverse.
uint64_t handleBits(const void* handle) { return uint64_t(reinterpret_cast<uintptr_t>(handle)); }
template <typename Handle> Handle fromBits(uint64_t bits) { return reinterpret_cast<Handle>(uintptr_t(bits)); }

// Compares the payload only; the kind is left out because record() looks up the earlier command by
// kind. Floats are compared by their bits, so 0.0 and -0.0 count as different, which costs at most
// one redundant set. The array range is not compared, since state commands do not use it.
bool sameState(const RawCommand& a, const RawCommand& b)
{
    return a.mHandle == b.mHandle && a.mOffset == b.mOffset && std::memcmp(a.mWords, b.mWords, sizeof a.mWords) == 0 &&
           std::memcmp(a.mFloats, b.mFloats, sizeof a.mFloats) == 0;
}

// These kinds carry a stencil face mask in mWords[0], so front and back can hold different values
// and record() has to track them apart.
bool isFaceState(RawCommandKind kind)
{
    return kind == RawCommandKind::StencilReference || kind == RawCommandKind::StencilCompareMask ||
           kind == RawCommandKind::StencilWriteMask || kind == RawCommandKind::StencilOp;
}

// Depends on the enum's order: everything from Viewport to StencilOp is dynamic state that may be
// skipped when unchanged. A kind inserted between them is filtered too, so draws, binds and
// barriers must stay outside that range.
bool isState(RawCommandKind kind) { return kind >= RawCommandKind::Viewport && kind <= RawCommandKind::StencilOp; }

// Handed out by the wrapped vkGetDeviceProcAddr in place of the driver's function, so its
// parameters must match PFN_vkCmdPushDescriptorSetKHR exactly.
void pushRecorded(VkCommandBuffer commands, VkPipelineBindPoint point, VkPipelineLayout layout, uint32_t set,
                  uint32_t count, const VkWriteDescriptorSet* writes)
{
    if (RawFrame* frame = capture())
        frame->addPush(commands, layout, set, count, writes);
    gRealPush(commands, point, layout, set, count, writes);
}

} // namespace

// Closes the capture if this frame still holds it, for example when the drawing callback threw, so
// that the wrappers are not left with a dangling pointer. The fence is destroyed on the device
// saved by run(), so that device must outlive this object.
RawFrame::~RawFrame()
{
    RawFrame* self = this;
    // The exchange succeeds only when the pointer is this frame; a capture opened by another
    // RawFrame is left alone.
    gCapture.compare_exchange_strong(self, nullptr);
    if (mFence != VK_NULL_HANDLE)
        vkDestroyFence(mDevice, mFence, nullptr);
}

// The fence is kept for reuse, as it belongs to the device and not to the captured frame. Dropping
// the substitutes releases this frame's hold on their buffers.
void RawFrame::beginCapture()
{
    mCommands.clear();
    mClears.clear();
    mBarriers.clear();
    mWrites.clear();
    mBufferInfos.clear();
    mImageInfos.clear();
    mSubstitutes.clear();
    mCaptured = VK_NULL_HANDLE;
    mWhy.clear();
    // Published last: from this store on, wrappers may append, so the arrays must already be
    // empty.
    gCapture.store(this, std::memory_order_release);
}

// The capture pointer is withdrawn before anything is judged, so commands recorded afterwards no
// longer reach this frame. A reason given during the capture takes precedence over the checks made
// here.
bool RawFrame::endCapture()
{
    RawFrame* self = this;
    gCapture.compare_exchange_strong(self, nullptr);
    if (mWhy.empty() && passCount() == 0)
        mWhy = "the frame recorded no render pass";
    // record() calls through this pointer without testing it, so a frame is refused while it is
    // null, even one that pushed nothing.
    if (mWhy.empty() && gRealPush == nullptr)
        mWhy = "the descriptor pushes were not seen";
    return mWhy.empty();
}

// The first reason wins, because later ones are often consequences of it. Recording goes on after
// a rejection; only endCapture() turns the reason into a failure.
void RawFrame::reject(const char* why)
{
    if (mWhy.empty())
        mWhy = why;
}

// The first command fixes which command buffer the frame belongs to. The replay is one linear
// list, and commands from two buffers would be interleaved in call order instead of submission
// order, hence the rejection.
void RawFrame::add(const RawCommand& command, VkCommandBuffer commands)
{
    if (mCaptured == VK_NULL_HANDLE)
        mCaptured = commands;
    else if (mCaptured != commands)
        reject("the frame records into more than one command buffer");
    mCommands.push_back(command);
}

// Everything behind the begin-info pointers is copied, since Vulkan lets the caller free it once
// the call returns. The render pass and framebuffer themselves are only referenced and must stay
// alive for as long as the frame is replayed.
void RawFrame::addBeginPass(VkCommandBuffer commands, const VkRenderPassBeginInfo& begin)
{
    RawCommand out = command(RawCommandKind::BeginRenderPass);
    out.mHandle = handleBits(begin.renderPass);
    // The framebuffer borrows the offset field, as a pass start has two handles and no offset;
    // record() reads it back from there.
    out.mOffset = handleBits(begin.framebuffer);
    out.mWords[0] = uint32_t(begin.renderArea.offset.x);
    out.mWords[1] = uint32_t(begin.renderArea.offset.y);
    out.mWords[2] = begin.renderArea.extent.width;
    out.mWords[3] = begin.renderArea.extent.height;
    // Taken before the insert, so it points at this pass's first clear value. With two clears in
    // the first pass and one in the second, the ranges are (0, 2) and (2, 1).
    out.mFirst = uint32_t(mClears.size());
    out.mCount = begin.clearValueCount;
    mClears.insert(mClears.end(), begin.pClearValues, begin.pClearValues + begin.clearValueCount);
    // The extension chain is not copied, so a replay without it could begin a different pass.
    if (begin.pNext)
        reject("a render pass begins with extensions");
    add(out, commands);
}

// Global memory barriers are kept with their stage masks. For buffer and image barriers the caller
// reports only that there were some, and that alone makes the frame unfit for replay.
void RawFrame::addBarrier(VkCommandBuffer commands, VkPipelineStageFlags source, VkPipelineStageFlags destination,
                          VkDependencyFlags dependency, uint32_t count, const VkMemoryBarrier* barriers, bool other)
{
    if (other)
        reject("the frame has buffer or image barriers (an upload or a new texture)");
    RawCommand out = command(RawCommandKind::MemoryBarrier);
    out.mWords[0] = source;
    out.mWords[1] = destination;
    out.mWords[2] = dependency;
    out.mFirst = uint32_t(mBarriers.size());
    out.mCount = count;
    mBarriers.insert(mBarriers.end(), barriers, barriers + count);
    add(out, commands);
}

// Flattens the pushed writes into the frame's arrays: one PushedWrite per descriptor, whose mInfo
// is an index into the buffer or the image infos. Indices are used because the caller's pointers
// end with the call and the vectors may move as they grow.
void RawFrame::addPush(VkCommandBuffer commands, VkPipelineLayout layout, uint32_t set, uint32_t count,
                       const VkWriteDescriptorSet* writes)
{
    RawCommand out = command(RawCommandKind::PushDescriptors);
    out.mHandle = handleBits(layout);
    out.mWords[0] = set;
    out.mFirst = uint32_t(mWrites.size());
    out.mCount = count;
    for (uint32_t i = 0; i < count; ++i) {
        const VkWriteDescriptorSet& write = writes[i];
        // Only the first info of each write is kept, so arrays of descriptors, writes into the
        // middle of an array and extended writes cannot be reproduced.
        if (write.descriptorCount != 1 || write.dstArrayElement != 0 || write.pNext)
            reject("a pushed write is not one plain descriptor");
        if (write.pBufferInfo) {
            mWrites.push_back({write.dstBinding, write.descriptorType, uint32_t(mBufferInfos.size())});
            mBufferInfos.push_back(write.pBufferInfo[0]);
        } else if (write.pImageInfo) {
            mWrites.push_back({write.dstBinding, write.descriptorType, uint32_t(mImageInfos.size())});
            mImageInfos.push_back(write.pImageInfo[0]);
        } else {
            // Neither a buffer nor an image info, as with a texel buffer view. No entry is added
            // although mCount counts this write, so a rejected frame must not be replayed: its
            // ranges would no longer line up.
            reject("a pushed write of another kind");
        }
    }
    add(out, commands);
}

// Looks at descriptors as well as vertex and index binds, the same places that substituteBuffer()
// rewrites; the two must be extended together.
bool RawFrame::uses(VkBuffer buffer) const
{
    for (const VkDescriptorBufferInfo& info : mBufferInfos) {
        if (info.buffer == buffer)
            return true;
    }
    for (const RawCommand& c : mCommands) {
        if ((c.mKind == RawCommandKind::BindVertexBuffer || c.mKind == RawCommandKind::BindIndexBuffer) &&
            fromBits<VkBuffer>(c.mHandle) == buffer)
            return true;
    }
    return false;
}

// Rewrites the captured data once, so replays need no lookup. Offsets stay as they were, which is
// why the new buffer takes the full length even when fewer bytes are used. On failure no binding
// has been changed.
bool RawFrame::substituteBuffer(Kiv::Platform::MTLDevice* device, VkBuffer buffer, const void* contents,
                                size_t usedBytes, size_t length)
{
    Substitute substitute;
    substitute.mFrom = buffer;
    substitute.mpTo = device->newBufferWithLength(length);
    if (!substitute.mpTo || usedBytes > length)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(contents);
    // A private copy: the renderer may overwrite contents in its next frame, while each replay
    // needs the bytes of the captured one.
    substitute.mBytes.assign(bytes, bytes + usedBytes);
    const VkBuffer to = substitute.mpTo->vkBuffer();
    for (VkDescriptorBufferInfo& info : mBufferInfos) {
        if (info.buffer == buffer)
            info.buffer = to;
    }
    for (RawCommand& c : mCommands) {
        if ((c.mKind == RawCommandKind::BindVertexBuffer || c.mKind == RawCommandKind::BindIndexBuffer) &&
            fromBits<VkBuffer>(c.mHandle) == buffer)
            c.mHandle = handleBits(to);
    }
    mSubstitutes.push_back(std::move(substitute));
    return true;
}

uint32_t RawFrame::passCount() const
{
    uint32_t count = 0;
    for (const RawCommand& c : mCommands)
        count += c.mKind == RawCommandKind::BeginRenderPass ? 1u : 0u;
    return count;
}

// Counts draw commands, not instances: one indexed draw of 100 instances adds 1.
uint32_t RawFrame::drawCount() const
{
    uint32_t count = 0;
    for (const RawCommand& c : mCommands)
        count += c.mKind == RawCommandKind::Draw || c.mKind == RawCommandKind::DrawIndexed ? 1u : 0u;
    return count;
}

// Walks the commands in order and issues each one again, leaving out dynamic state and pipeline
// binds that repeat what the open pass already has. The vkCmd* calls here go through the wrappers
// too, so an open capture on this frame would append to the vector being walked.
void RawFrame::record(VkCommandBuffer commands) const
{
    // The last value of each dynamic state in the open pass, per stencil
    // face (0 front, 1 back; other states use 0).
    constexpr size_t kKinds = size_t(RawCommandKind::PushDescriptors) + 1;
    RawCommand last[kKinds][2];
    // Guards the table above: an entry of last counts only once its flag is set.
    bool known[kKinds][2] = {};
    VkPipeline bound = VK_NULL_HANDLE;
    constexpr uint32_t kMaxWrites = 48;
    VkWriteDescriptorSet writes[kMaxWrites];
    for (const RawCommand& c : mCommands) {
        const size_t kind = size_t(c.mKind);
        if (isState(c.mKind)) {
            // States without faces are treated as front only, so they live in slot 0 and their
            // mWords[0] is not mistaken for a mask.
            const uint32_t faces = isFaceState(c.mKind) ? c.mWords[0] : uint32_t(VK_STENCIL_FACE_FRONT_BIT);
            const bool front = faces & VK_STENCIL_FACE_FRONT_BIT, back = faces & VK_STENCIL_FACE_BACK_BIT;
            // A command is redundant only if each face it touches already holds it. The mask is
            // part of the comparison: reference 5 for both faces (mask 3) followed by 5 for the
            // front (mask 1) is issued again, which is redundant but changes nothing.
            const bool same = (!front || (known[kind][0] && sameState(last[kind][0], c))) &&
                              (!back || (known[kind][1] && sameState(last[kind][1], c)));
            // Skips the switch as well, so a repeated state costs no Vulkan call.
            if (same)
                continue;
            if (front) {
                last[kind][0] = c;
                known[kind][0] = true;
            }
            if (back) {
                last[kind][1] = c;
                known[kind][1] = true;
            }
        }
        switch (c.mKind) {
        case RawCommandKind::BeginRenderPass: {
            // Each pass starts with nothing known, so it sets its own state in full and does not
            // lean on what an earlier pass left.
            std::memset(known, 0, sizeof known);
            bound = VK_NULL_HANDLE;
            VkRenderPassBeginInfo begin{};
            begin.sType = VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO;
            begin.renderPass = fromBits<VkRenderPass>(c.mHandle);
            begin.framebuffer = fromBits<VkFramebuffer>(c.mOffset);
            // The signed offsets come back from their unsigned words unchanged: -8 is stored as
            // 4294967288 and casts back to -8.
            begin.renderArea = {{int32_t(c.mWords[0]), int32_t(c.mWords[1])}, {c.mWords[2], c.mWords[3]}};
            begin.clearValueCount = c.mCount;
            begin.pClearValues = c.mCount ? &mClears[c.mFirst] : nullptr;
            vkCmdBeginRenderPass(commands, &begin, VK_SUBPASS_CONTENTS_INLINE);
            break;
        }
        case RawCommandKind::EndRenderPass:
            vkCmdEndRenderPass(commands);
            break;
        case RawCommandKind::BindPipeline:
            // Pipelines are filtered apart from the state table, by comparing with the last handle
            // bound in this pass.
            if (fromBits<VkPipeline>(c.mHandle) != bound) {
                bound = fromBits<VkPipeline>(c.mHandle);
                vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, bound);
            }
            break;
        // Vertex and index binds are issued each time, without a check for repeats.
        case RawCommandKind::BindVertexBuffer: {
            const VkBuffer buffer = fromBits<VkBuffer>(c.mHandle);
            const VkDeviceSize offset = c.mOffset;
            vkCmdBindVertexBuffers(commands, c.mWords[0], 1, &buffer, &offset);
            break;
        }
        case RawCommandKind::BindIndexBuffer:
            vkCmdBindIndexBuffer(commands, fromBits<VkBuffer>(c.mHandle), c.mOffset, VkIndexType(c.mWords[0]));
            break;
        case RawCommandKind::Draw:
            vkCmdDraw(commands, c.mWords[0], c.mWords[1], c.mWords[2], c.mWords[3]);
            break;
        case RawCommandKind::DrawIndexed:
            vkCmdDrawIndexed(commands, c.mWords[0], c.mWords[1], c.mWords[2], int32_t(c.mWords[3]), c.mWords[4]);
            break;
        case RawCommandKind::Viewport: {
            const VkViewport viewport{c.mFloats[0], c.mFloats[1], c.mFloats[2],
                                      c.mFloats[3], c.mFloats[4], c.mFloats[5]};
            vkCmdSetViewport(commands, 0, 1, &viewport);
            break;
        }
        case RawCommandKind::Scissor: {
            const VkRect2D scissor{{int32_t(c.mWords[0]), int32_t(c.mWords[1])}, {c.mWords[2], c.mWords[3]}};
            vkCmdSetScissor(commands, 0, 1, &scissor);
            break;
        }
        case RawCommandKind::CullMode:
            vkCmdSetCullMode(commands, c.mWords[0]);
            break;
        case RawCommandKind::FrontFace:
            vkCmdSetFrontFace(commands, VkFrontFace(c.mWords[0]));
            break;
        case RawCommandKind::DepthBias:
            vkCmdSetDepthBias(commands, c.mFloats[0], c.mFloats[1], c.mFloats[2]);
            break;
        case RawCommandKind::Topology:
            vkCmdSetPrimitiveTopology(commands, VkPrimitiveTopology(c.mWords[0]));
            break;
        case RawCommandKind::StencilReference:
            vkCmdSetStencilReference(commands, c.mWords[0], c.mWords[1]);
            break;
        case RawCommandKind::StencilCompareMask:
            vkCmdSetStencilCompareMask(commands, c.mWords[0], c.mWords[1]);
            break;
        case RawCommandKind::StencilWriteMask:
            vkCmdSetStencilWriteMask(commands, c.mWords[0], c.mWords[1]);
            break;
        case RawCommandKind::DepthTestEnable:
            vkCmdSetDepthTestEnable(commands, c.mWords[0]);
            break;
        case RawCommandKind::DepthWriteEnable:
            vkCmdSetDepthWriteEnable(commands, c.mWords[0]);
            break;
        case RawCommandKind::DepthCompareOp:
            vkCmdSetDepthCompareOp(commands, VkCompareOp(c.mWords[0]));
            break;
        case RawCommandKind::StencilTestEnable:
            vkCmdSetStencilTestEnable(commands, c.mWords[0]);
            break;
        case RawCommandKind::StencilOp:
            vkCmdSetStencilOp(commands, c.mWords[0], VkStencilOp(c.mWords[1]), VkStencilOp(c.mWords[2]),
                              VkStencilOp(c.mWords[3]), VkCompareOp(c.mWords[4]));
            break;
        case RawCommandKind::MemoryBarrier:
            vkCmdPipelineBarrier(commands, c.mWords[0], c.mWords[1], c.mWords[2], c.mCount,
                                 c.mCount ? &mBarriers[c.mFirst] : nullptr, 0, nullptr, 0, nullptr);
            break;
        case RawCommandKind::PushDescriptors: {
            const uint32_t count = c.mCount < kMaxWrites ? c.mCount : kMaxWrites;
            for (uint32_t i = 0; i < count; ++i) {
                // The mFirst and mCount of the command select its slice of mWrites; mInfo then
                // selects the info inside the buffer or image array.
                const PushedWrite& pushed = mWrites[c.mFirst + i];
                VkWriteDescriptorSet& write = writes[i];
                // The array is reused by each push, so the entry is reset first to drop fields
                // left by an earlier one. dstSet stays null, as pushed descriptors have no set
                // object; the set number is passed to the call.
                write = VkWriteDescriptorSet{};
                write.sType = VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET;
                write.dstBinding = pushed.mBinding;
                write.descriptorCount = 1;
                write.descriptorType = pushed.mType;
                // Here the type decides which array mInfo refers to, while addPush() decided by
                // which info pointer was set. The two choices have to agree, or the index would be
                // used on the wrong array.
                const bool buffer = pushed.mType == VK_DESCRIPTOR_TYPE_STORAGE_BUFFER ||
                                    pushed.mType == VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
                write.pBufferInfo = buffer ? &mBufferInfos[pushed.mInfo] : nullptr;
                write.pImageInfo = buffer ? nullptr : &mImageInfos[pushed.mInfo];
            }
            // The pointers in writes lead into this frame's vectors, which do not change during a
            // replay, so they hold for the length of the call.
            gRealPush(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, fromBits<VkPipelineLayout>(c.mHandle), c.mWords[0],
                      count, writes);
            break;
        }
        }
    }
}

// Needs a frame that endCapture() accepted. The data is not altered, so it can be called again and
// again with the same result.
void RawFrame::run(Kiv::Platform::MTLDevice* device)
{
    Kiv::Platform::VulkanContext* context = device->context();
    // Made on the first run and reused after that, so later runs do not pay for creating it. The
    // device is remembered for the destructor.
    if (mFence == VK_NULL_HANDLE) {
        mDevice = context->device();
        mFence = newRawFence(context);
    }
    // The captured bytes are written anew on each run, so the raw frame's time includes the upload
    // of its per-draw data. This happens before submission, and the GPU must have finished the
    // previous run, because the same buffer is used each time.
    for (Substitute& substitute : mSubstitutes)
        std::memcpy(substitute.mpTo->contents(), substitute.mBytes.data(), substitute.mBytes.size());
    const RawPass raw = beginRawCommands(context);
    record(raw.mCommands);
    finishRawCommands(context, raw, mFence);
}

namespace {

// Reads mip level 0 into tightly packed rows. A 4 by 2 texture of 4 bytes per pixel gives 32 bytes
// with 16 per row.
std::vector<uint8_t> readTexture(Kiv::Platform::MTLTexture& texture)
{
    const uint32_t pixel = Kiv::Platform::formatInfo(texture.pixelFormat()).bytesPerPixel;
    std::vector<uint8_t> bytes(size_t(texture.width()) * texture.height() * pixel);
    texture.getBytes(bytes.data(), texture.width() * pixel,
                     Kiv::Platform::MTLRegionMake2D(0, 0, texture.width(), texture.height()), 0);
    return bytes;
}

} // namespace

// Any non-empty answer means the raw frame must not be timed: it may be incomplete or draw
// something else. Textures may already have been zeroed by then, since the clearing comes before
// the last checks.
std::string captureRendererFrame(RawFrame& raw, const std::function<void()>& frame, Kiv::Platform::MTLTexture& output,
                                 const std::vector<Kiv::Platform::MTLTexture*>& cleared)
{
    Kiv::Platform::MTLDevice* device = Kiv::Platform::MTLCreateSystemDefaultDevice();
    Kiv::Rasterizer::DrawDataRing* ring = Kiv::Rasterizer::getDrawDataRing();
    if (!device || !ring)
        return "the back end is not running";
    raw.beginCapture();
    frame();
    // The capture is closed before the read-backs and clears below, which are not part of the
    // frame and could otherwise be recorded or cause a rejection.
    if (!raw.endCapture())
        return raw.why();
    // Only ring buffers the frame really binds are replaced. The byte count is capped at the
    // buffer's length: with 5000 as the highest use and a length of 4096, 4096 bytes are copied,
    // which keeps the read inside the buffer.
    for (uint32_t i = 0; i < ring->count(); ++i) {
        const Kiv::Platform::MTLBuffer* buffer = ring->buffer(i);
        if (buffer && raw.uses(buffer->vkBuffer()) &&
            !raw.substituteBuffer(device, buffer->vkBuffer(), buffer->contents(),
                                  std::min<size_t>(ring->highestBytes(), buffer->length()), buffer->length()))
            return "the raw frame's data buffer cannot be made";
    }
    // Must come before the clearing and the replay, which both overwrite output.
    const std::vector<uint8_t> renderer = readTexture(output);
    // A flat image proves nothing: an all-zero frame would match the cleared output even if the
    // replay drew nothing. The test for empty comes first because the comparison reads element 0.
    if (renderer.empty() || std::all_of(renderer.begin(), renderer.end(),
                                        [&](uint8_t value) { return value == renderer[0]; }))
        return "the renderer's frame is one flat value";
    // Output is added to the caller's list so that it is zeroed too; otherwise the renderer's own
    // pixels would still be there and pass for a correct replay.
    std::vector<Kiv::Platform::MTLTexture*> zeroed = cleared;
    zeroed.push_back(&output);
    for (Kiv::Platform::MTLTexture* texture : zeroed) {
        if (!texture)
            return "a texture to clear is missing";
        const uint32_t pixel = Kiv::Platform::formatInfo(texture->pixelFormat()).bytesPerPixel;
        const std::vector<uint8_t> zeros(size_t(texture->width()) * texture->height() * pixel, 0);
        texture->replaceRegion(Kiv::Platform::MTLRegionMake2D(0, 0, texture->width(), texture->height()), 0,
                               zeros.data(), texture->width() * pixel);
    }
    raw.run(device);
    // An exact comparison without tolerance: one differing byte in one pixel fails the capture.
    if (readTexture(output) != renderer)
        return "the raw frame draws another image";
    return std::string();
}

// Each iteration runs both frames back to back, so drifts in clock speed or load touch both alike.
// The renderer's next frame does not disturb the raw one's ring data, which sits in substituted
// buffers.
void timeAgainstRawFrame(benchmark::State& state, RawFrame& raw, const std::function<double()>& frame)
{
    double renderer = 0.0, whole = 0.0, rawTotal = 0.0;
    for (auto _ : state) {
        const double start = wallSeconds();
        // Two measures of the same frame are kept: the seconds the callback reports for the
        // renderer, and the wall time around the whole call. If start is 1.000, done 1.010 and the
        // raw frame ends at 1.014, whole grows by 0.010 and rawTotal by 0.004.
        renderer += frame();
        const double done = wallSeconds();
        raw.run(Kiv::Platform::MTLCreateSystemDefaultDevice());
        rawTotal += wallSeconds() - done;
        whole += done - start;
    }
    // The three values are sums over all iterations, not averages.
    setFrameAgainstRawCounters(state, renderer, whole, rawTotal);
    // The counts are those of one frame, since running it adds no commands.
    state.counters["passes"] = raw.passCount();
    state.counters["draws"] = raw.drawCount();
}

} // namespace Kiv::Benchmarks

// The routed commands: seen by an open capture, then passed on.
using Kiv::Benchmarks::RawCommand;
using Kiv::Benchmarks::RawCommandKind;
using Kiv::Benchmarks::RawFrame;

namespace {

// Builds one command from short lists, in the order record() reads them back; changing the order
// in a wrapper means changing it there too. There is room for five words and six floats, which an
// indexed draw and a viewport fill completely, so a longer list needs larger arrays in RawCommand.
void see(VkCommandBuffer commands, RawCommandKind kind, std::initializer_list<uint32_t> words,
         std::initializer_list<float> floats = {}, uint64_t handle = 0, uint64_t offset = 0)
{
    // Loaded once and kept in a local, so the test and the use see the same frame.
    RawFrame* frame = Kiv::Benchmarks::gCapture.load(std::memory_order_acquire);
    if (!frame)
        return;
    RawCommand out;
    out.mKind = kind;
    out.mHandle = handle;
    out.mOffset = offset;
    size_t i = 0;
    for (uint32_t word : words)
        out.mWords[i++] = word;
    i = 0;
    for (float value : floats)
        out.mFloats[i++] = value;
    frame->add(out, commands);
}

uint64_t bits(const void* handle) { return uint64_t(reinterpret_cast<uintptr_t>(handle)); }

} // namespace

extern "C" {

// The wrappers share this pattern: note the command if a capture is open, then pass the original
// arguments on unchanged, so the renderer's own frame is drawn as usual even when the capture is
// rejected.
void __wrap_vkCmdBeginRenderPass(VkCommandBuffer commands, const VkRenderPassBeginInfo* begin,
                                 VkSubpassContents contents)
{
    if (RawFrame* frame = Kiv::Benchmarks::gCapture.load(std::memory_order_acquire)) {
        // Replay begins passes with inline contents only, and commands inside secondary buffers
        // would break the rule of one command buffer.
        if (contents != VK_SUBPASS_CONTENTS_INLINE)
            frame->reject("a render pass of secondary command buffers");
        frame->addBeginPass(commands, *begin);
    }
    __real_vkCmdBeginRenderPass(commands, begin, contents);
}

void __wrap_vkCmdEndRenderPass(VkCommandBuffer commands)
{
    see(commands, RawCommandKind::EndRenderPass, {});
    __real_vkCmdEndRenderPass(commands);
}

void __wrap_vkCmdBindPipeline(VkCommandBuffer commands, VkPipelineBindPoint point, VkPipeline pipeline)
{
    // The replay binds pipelines to the graphics point, so a compute bind would come back as
    // something else.
    if (point != VK_PIPELINE_BIND_POINT_GRAPHICS) {
        if (RawFrame* frame = Kiv::Benchmarks::gCapture.load(std::memory_order_acquire))
            frame->reject("a pipeline of another bind point");
    }
    see(commands, RawCommandKind::BindPipeline, {}, {}, bits(pipeline));
    __real_vkCmdBindPipeline(commands, point, pipeline);
}

void __wrap_vkCmdBindVertexBuffers(VkCommandBuffer commands, uint32_t first, uint32_t count, const VkBuffer* buffers,
                                   const VkDeviceSize* offsets)
{
    // One call becomes one command per buffer, each with its own binding number: first 2 and count
    // 3 give bindings 2, 3 and 4. That way substituteBuffer() can replace each buffer by itself.
    for (uint32_t i = 0; i < count; ++i)
        see(commands, RawCommandKind::BindVertexBuffer, {first + i}, {}, bits(buffers[i]), offsets[i]);
    __real_vkCmdBindVertexBuffers(commands, first, count, buffers, offsets);
}

void __wrap_vkCmdBindIndexBuffer(VkCommandBuffer commands, VkBuffer buffer, VkDeviceSize offset, VkIndexType type)
{
    see(commands, RawCommandKind::BindIndexBuffer, {uint32_t(type)}, {}, bits(buffer), offset);
    __real_vkCmdBindIndexBuffer(commands, buffer, offset, type);
}

void __wrap_vkCmdDraw(VkCommandBuffer commands, uint32_t vertices, uint32_t instances, uint32_t firstVertex,
                      uint32_t firstInstance)
{
    see(commands, RawCommandKind::Draw, {vertices, instances, firstVertex, firstInstance});
    __real_vkCmdDraw(commands, vertices, instances, firstVertex, firstInstance);
}

void __wrap_vkCmdDrawIndexed(VkCommandBuffer commands, uint32_t indices, uint32_t instances, uint32_t firstIndex,
                             int32_t vertexOffset, uint32_t firstInstance)
{
    // The vertex offset may be negative; it travels as an unsigned word and is cast back in
    // record(), so -4 survives as 4294967292.
    see(commands, RawCommandKind::DrawIndexed, {indices, instances, firstIndex, uint32_t(vertexOffset), firstInstance});
    __real_vkCmdDrawIndexed(commands, indices, instances, firstIndex, vertexOffset, firstInstance);
}

void __wrap_vkCmdSetViewport(VkCommandBuffer commands, uint32_t first, uint32_t count, const VkViewport* viewports)
{
    // The replay sets viewport 0 alone. The first entry is still noted below, but the rejection
    // keeps such a frame from being used.
    if (first != 0 || count != 1) {
        if (RawFrame* frame = Kiv::Benchmarks::gCapture.load(std::memory_order_acquire))
            frame->reject("more than one viewport");
    }
    const VkViewport& v = viewports[0];
    see(commands, RawCommandKind::Viewport, {}, {v.x, v.y, v.width, v.height, v.minDepth, v.maxDepth});
    __real_vkCmdSetViewport(commands, first, count, viewports);
}

void __wrap_vkCmdSetScissor(VkCommandBuffer commands, uint32_t first, uint32_t count, const VkRect2D* scissors)
{
    if (first != 0 || count != 1) {
        if (RawFrame* frame = Kiv::Benchmarks::gCapture.load(std::memory_order_acquire))
            frame->reject("more than one scissor");
    }
    // Offsets are signed in Vulkan and stored as their unsigned bit patterns, as for the render
    // area.
    const VkRect2D& s = scissors[0];
    see(commands, RawCommandKind::Scissor,
        {uint32_t(s.offset.x), uint32_t(s.offset.y), s.extent.width, s.extent.height});
    __real_vkCmdSetScissor(commands, first, count, scissors);
}

void __wrap_vkCmdSetCullMode(VkCommandBuffer commands, VkCullModeFlags mode)
{
    see(commands, RawCommandKind::CullMode, {mode});
    __real_vkCmdSetCullMode(commands, mode);
}

void __wrap_vkCmdSetFrontFace(VkCommandBuffer commands, VkFrontFace face)
{
    see(commands, RawCommandKind::FrontFace, {uint32_t(face)});
    __real_vkCmdSetFrontFace(commands, face);
}

void __wrap_vkCmdSetDepthBias(VkCommandBuffer commands, float constant, float clamp, float slope)
{
    see(commands, RawCommandKind::DepthBias, {}, {constant, clamp, slope});
    __real_vkCmdSetDepthBias(commands, constant, clamp, slope);
}

void __wrap_vkCmdSetPrimitiveTopology(VkCommandBuffer commands, VkPrimitiveTopology topology)
{
    see(commands, RawCommandKind::Topology, {uint32_t(topology)});
    __real_vkCmdSetPrimitiveTopology(commands, topology);
}

void __wrap_vkCmdSetStencilReference(VkCommandBuffer commands, VkStencilFaceFlags faces, uint32_t value)
{
    // The face mask has to be the first word here and in the other stencil wrappers that take
    // faces: record() reads it from mWords[0] to choose the slots it compares and updates.
    see(commands, RawCommandKind::StencilReference, {faces, value});
    __real_vkCmdSetStencilReference(commands, faces, value);
}

void __wrap_vkCmdSetStencilCompareMask(VkCommandBuffer commands, VkStencilFaceFlags faces, uint32_t value)
{
    see(commands, RawCommandKind::StencilCompareMask, {faces, value});
    __real_vkCmdSetStencilCompareMask(commands, faces, value);
}

void __wrap_vkCmdSetStencilWriteMask(VkCommandBuffer commands, VkStencilFaceFlags faces, uint32_t value)
{
    see(commands, RawCommandKind::StencilWriteMask, {faces, value});
    __real_vkCmdSetStencilWriteMask(commands, faces, value);
}

void __wrap_vkCmdSetDepthTestEnable(VkCommandBuffer commands, VkBool32 enable)
{
    see(commands, RawCommandKind::DepthTestEnable, {enable});
    __real_vkCmdSetDepthTestEnable(commands, enable);
}

void __wrap_vkCmdSetDepthWriteEnable(VkCommandBuffer commands, VkBool32 enable)
{
    see(commands, RawCommandKind::DepthWriteEnable, {enable});
    __real_vkCmdSetDepthWriteEnable(commands, enable);
}

void __wrap_vkCmdSetDepthCompareOp(VkCommandBuffer commands, VkCompareOp op)
{
    see(commands, RawCommandKind::DepthCompareOp, {uint32_t(op)});
    __real_vkCmdSetDepthCompareOp(commands, op);
}

void __wrap_vkCmdSetStencilTestEnable(VkCommandBuffer commands, VkBool32 enable)
{
    see(commands, RawCommandKind::StencilTestEnable, {enable});
    __real_vkCmdSetStencilTestEnable(commands, enable);
}

void __wrap_vkCmdSetStencilOp(VkCommandBuffer commands, VkStencilFaceFlags faces, VkStencilOp fail, VkStencilOp pass,
                              VkStencilOp depthFail, VkCompareOp compare)
{
    // Fills all five words, in the parameter order of vkCmdSetStencilOp.
    see(commands, RawCommandKind::StencilOp,
        {faces, uint32_t(fail), uint32_t(pass), uint32_t(depthFail), uint32_t(compare)});
    __real_vkCmdSetStencilOp(commands, faces, fail, pass, depthFail, compare);
}

void __wrap_vkCmdPipelineBarrier(VkCommandBuffer commands, VkPipelineStageFlags source,
                                 VkPipelineStageFlags destination, VkDependencyFlags dependency, uint32_t memoryCount,
                                 const VkMemoryBarrier* memory, uint32_t bufferCount,
                                 const VkBufferMemoryBarrier* buffers, uint32_t imageCount,
                                 const VkImageMemoryBarrier* images)
{
    // Buffer and image barriers are boiled down to one flag, since addBarrier() only needs to know
    // that there were some.
    if (RawFrame* frame = Kiv::Benchmarks::gCapture.load(std::memory_order_acquire))
        frame->addBarrier(commands, source, destination, dependency, memoryCount, memory,
                          bufferCount != 0 || imageCount != 0);
    __real_vkCmdPipelineBarrier(commands, source, destination, dependency, memoryCount, memory, bufferCount, buffers,
                                imageCount, images);
}

// Copies have no RawCommandKind, so the frame is rejected instead of being replayed with a step
// left out. A frame to be captured should therefore have its textures uploaded beforehand.
void __wrap_vkCmdCopyBufferToImage(VkCommandBuffer commands, VkBuffer buffer, VkImage image, VkImageLayout layout,
                                   uint32_t count, const VkBufferImageCopy* regions)
{
    if (RawFrame* frame = Kiv::Benchmarks::gCapture.load(std::memory_order_acquire))
        frame->reject("the frame uploads a texture");
    __real_vkCmdCopyBufferToImage(commands, buffer, image, layout, count, regions);
}

void __wrap_vkCmdCopyImageToBuffer(VkCommandBuffer commands, VkImage image, VkImageLayout layout, VkBuffer buffer,
                                   uint32_t count, const VkBufferImageCopy* regions)
{
    // A drawing callback that reads its result back through this command fails the capture;
    // reading has to wait until the capture is closed.
    if (RawFrame* frame = Kiv::Benchmarks::gCapture.load(std::memory_order_acquire))
        frame->reject("the frame reads a texture back");
    __real_vkCmdCopyImageToBuffer(commands, image, layout, buffer, count, regions);
}

// Swaps in pushRecorded() for one name and answers other lookups unchanged. The program must fetch
// the push function through this call, and keep the returned pointer, for its pushes to be seen.
PFN_vkVoidFunction __wrap_vkGetDeviceProcAddr(VkDevice device, const char* name)
{
    PFN_vkVoidFunction function = __real_vkGetDeviceProcAddr(device, name);
    // A null result is passed on as null, so a caller can still tell that the device lacks the
    // extension.
    if (function && std::strcmp(name, "vkCmdPushDescriptorSetKHR") == 0) {
        // Stored before the replacement is returned, so pushRecorded() has its target by the time
        // anyone can call it. There is one pointer for the whole program: a later lookup, also one
        // for another device, replaces it.
        Kiv::Benchmarks::gRealPush = reinterpret_cast<PFN_vkCmdPushDescriptorSetKHR>(function);
        return reinterpret_cast<PFN_vkVoidFunction>(&Kiv::Benchmarks::pushRecorded);
    }
    return function;
}

} // extern "C"
