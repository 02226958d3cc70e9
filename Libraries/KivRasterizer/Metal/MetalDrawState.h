#pragma once
// The part of the back end's draw state that programs and vertex layouts
// write: the two shader functions, the constant-vector count, the vertex
// bindings of the twelve attribute slots and the dirty marks they set.
// Frame-thread only.
#include <cstdint>
#include <memory>

namespace Kiv::Platform {
class MTLFunction;
}

namespace Kiv::Rasterizer {

struct Texture;
struct VertexLayout;

constexpr uint32_t kVertexSlotCount = 12;
constexpr uint32_t kConstantVectorCount = 128;
constexpr uint32_t kTextureSlotCount = 16;

struct VertexBinding {
    const VertexLayout* mpLayout = nullptr;
    uint32_t mBuffer = 0;     // the layout's buffer holding the attribute
    int32_t mBufferSlot = -1; // vertex-buffer slot, -1 unassigned
};

struct DrawState {
    std::shared_ptr<Kiv::Platform::MTLFunction> mpVertexFunction;
    std::shared_ptr<Kiv::Platform::MTLFunction> mpFragmentFunction;
    uint32_t mConstantCount = 0;
    bool mbPipelineDirty = true;
    VertexBinding mBindings[kVertexSlotCount];
    bool mbBindingsChanged = true;
    // The constant vectors and textures the next draw uploads.
    float mConstants[kConstantVectorCount][4] = {};
    Texture* mpTextures[kTextureSlotCount] = {};
};

DrawState& getDrawState();

} // namespace Kiv::Rasterizer
