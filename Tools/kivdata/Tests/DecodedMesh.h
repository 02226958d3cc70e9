#pragma once
// A mesh record the content tool wrote, decoded by the engine's own decoder
// into a store of its own: its sub-meshes, and the vertex bytes and 16-bit
// indices read back (the record's bytes are not aligned).
#include "KivRasterizer/Meshes/MeshEntry.h"
#include "KivRasterizer/Meshes/MeshLoad.h"
#include "KivRasterizer/Meshes/MeshManager.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct DecodedMesh {
    Kiv::Rasterizer::MeshManager store;
    Kiv::Rasterizer::MeshDecodeContext context;
    bool ok = false;
    const char* reason = nullptr;
    std::vector<Kiv::Rasterizer::SubMesh*> subMeshes;

    explicit DecodedMesh(const std::string& record)
    {
        store.create(nullptr);
        ok = Kiv::Rasterizer::decodeMeshData(reinterpret_cast<const uint8_t*>(record.data()),
                                             uint32_t(record.size()), store, context, &reason);
        if (ok)
            for (Kiv::Rasterizer::SubMesh* s = context.mpData->mpFirstSubMesh; s; s = s->mpNext)
                subMeshes.push_back(s);
    }
    ~DecodedMesh()
    {
        if (ok)
            store.releaseData(context.mpData);
        store.destroy();
    }
    DecodedMesh(const DecodedMesh&) = delete;
    DecodedMesh& operator=(const DecodedMesh&) = delete;

    // The value at a byte offset into the vertex (the first stream).
    template <class T>
    T vertexValue(uint32_t vertex, size_t offset) const
    {
        T value{};
        std::memcpy(&value, context.mStreams[0].mpData + size_t(vertex) * context.mStreams[0].mStride + offset,
                    sizeof value);
        return value;
    }
    uint32_t index(uint32_t at) const
    {
        uint16_t value = 0;
        std::memcpy(&value, context.mpIndexData + size_t(at) * 2, 2);
        return value;
    }
};
