/*
 * Callers fill a descriptor through Metal-style setters and build a state object from it. The
 * state copies the descriptor and exposes it only as const, so later edits to the descriptor do
 * not reach it. With the defaults the depth test passes, no depth is written and stencil values
 * are kept.
 */
#pragma once
// Depth and stencil settings: the descriptors and the immutable state made
// from them (applied to the encoder as dynamic state).
#include "Platform/Metal/MetalTypes.h"

namespace Kiv::Platform {

struct MTLStencilDescriptor {
    MTLCompareFunction stencilCompareFunction = kMTLCompareFunctionAlways;
    MTLStencilOperation stencilFailureOperation = kMTLStencilOperationKeep;
    MTLStencilOperation depthFailureOperation = kMTLStencilOperationKeep;
    MTLStencilOperation depthStencilPassOperation = kMTLStencilOperationKeep;
    // 0xff covers all the bits of an 8-bit stencil value, so by default nothing is masked out.
    uint32_t readMask = 0xff;
    uint32_t writeMask = 0xff;

    void setStencilCompareFunction(MTLCompareFunction function) { stencilCompareFunction = function; }
    void setStencilFailureOperation(MTLStencilOperation operation) { stencilFailureOperation = operation; }
    void setDepthFailureOperation(MTLStencilOperation operation) { depthFailureOperation = operation; }
    void setDepthStencilPassOperation(MTLStencilOperation operation) { depthStencilPassOperation = operation; }
    void setReadMask(uint32_t mask) { readMask = mask; }
    void setWriteMask(uint32_t mask) { writeMask = mask; }
};

struct MTLDepthStencilDescriptor {
    MTLCompareFunction depthCompareFunction = kMTLCompareFunctionAlways;
    bool depthWriteEnabled = false;
    // These flags record that a face's stencil was supplied. The setters below change the flag and
    // the settings together; assigning frontFaceStencil or backFaceStencil directly leaves the
    // flag false.
    bool bFrontStencil = false;
    bool bBackStencil = false;
    MTLStencilDescriptor frontFaceStencil;
    MTLStencilDescriptor backFaceStencil;

    void setDepthCompareFunction(MTLCompareFunction function) { depthCompareFunction = function; }
    void setDepthWriteEnabled(bool enabled) { depthWriteEnabled = enabled; }
    void setFrontFaceStencil(const MTLStencilDescriptor& stencil)
    {
        frontFaceStencil = stencil;
        bFrontStencil = true;
    }
    void setBackFaceStencil(const MTLStencilDescriptor& stencil)
    {
        backFaceStencil = stencil;
        bBackStencil = true;
    }
};

class MTLDepthStencilState {
public:
    explicit MTLDepthStencilState(const MTLDepthStencilDescriptor& descriptor) : mDescriptor(descriptor) {}
    const MTLDepthStencilDescriptor& descriptor() const { return mDescriptor; }

private:
    MTLDepthStencilDescriptor mDescriptor;
};

} // namespace Kiv::Platform
