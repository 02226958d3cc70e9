/*
 * Plain data with setters: a shared base carries the texture and its two actions, and the three
 * derived types add the clear value for their kind of attachment.
 */
#pragma once
// What a render pass draws into: up to six colour textures, a depth and a
// stencil texture, each with its load and store actions and clear value.
#include "Platform/Metal/MetalTypes.h"

#include <array>
#include <memory>

namespace Kiv::Platform {

class MTLTexture;

struct MTLRenderPassAttachmentDescriptor {
    std::shared_ptr<MTLTexture> texture;
    MTLLoadAction loadAction = kMTLLoadActionDontCare;
    MTLStoreAction storeAction = kMTLStoreActionDontCare;

    void setTexture(std::shared_ptr<MTLTexture> value) { texture = std::move(value); }
    void setLoadAction(MTLLoadAction value) { loadAction = value; }
    void setStoreAction(MTLStoreAction value) { storeAction = value; }
};

struct MTLRenderPassColorAttachmentDescriptor : MTLRenderPassAttachmentDescriptor {
    // The constructor replaces the base default, so a colour result is kept unless told otherwise,
    // while depth and stencil contents stay at don't-care.
    MTLRenderPassColorAttachmentDescriptor() { storeAction = kMTLStoreActionStore; }
    MTLClearColor clearColor{0.0, 0.0, 0.0, 1.0};
    void setClearColor(const MTLClearColor& value) { clearColor = value; }
};

struct MTLRenderPassDepthAttachmentDescriptor : MTLRenderPassAttachmentDescriptor {
    // 1.0 is the far end of the usual 0 to 1 depth range.
    double clearDepth = 1.0;
    void setClearDepth(double value) { clearDepth = value; }
};

struct MTLRenderPassStencilAttachmentDescriptor : MTLRenderPassAttachmentDescriptor {
    uint32_t clearStencil = 0;
    void setClearStencil(uint32_t value) { clearStencil = value; }
};

struct MTLRenderPassDescriptor {
    static MTLRenderPassDescriptor renderPassDescriptor() { return {}; }

    // The eight entries, indices 0 to 7, start with a null texture, opaque black as clear value
    // and the store action set by the constructor.
    std::array<MTLRenderPassColorAttachmentDescriptor, 8> colorAttachments{};
    MTLRenderPassDepthAttachmentDescriptor depthAttachment;
    MTLRenderPassStencilAttachmentDescriptor stencilAttachment;
};

} // namespace Kiv::Platform
