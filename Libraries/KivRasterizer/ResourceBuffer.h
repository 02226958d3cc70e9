#pragma once
// The record a loading chain hands to the renderer's loaders: the address and
// size of a decoded resource (meshes, shaders) or of a raw file (textures),
// output by the chain's decode or read task with the id kResourceBufferId.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskPayload.h"

#include <cstdint>

namespace Kiv::Rasterizer {

constexpr uint32_t kResourceBufferId = Kiv::Base::hashFnv1a("buffer");

class ResourceBuffer : public Kiv::Base::TaskPayload {
public:
    ResourceBuffer(const void* address, uint64_t size) : mpAddress(address), mSize(size) {}

    const void* mpAddress;
    uint64_t mSize;
};

} // namespace Kiv::Rasterizer
