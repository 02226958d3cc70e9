// Mesh records: the bytes go through the mesh decoder with its bounds; a
// record it accepts is uploaded into GPU buffers through the back end, and
// every index in the index buffer must name a vertex and every sub-mesh
// stay inside the indices.
#include "FuzzSupport.h"

#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Meshes/MeshLoad.h"
#include "KivRasterizer/Meshes/MeshManager.h"
#include "Platform/Metal/MTLBuffer.h"

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace Kiv::Rasterizer;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    Kiv::Rasterizer::bindBackend(Kiv::Rasterizer::kBackendMetal);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > UINT32_MAX)
        return 0;
    static MeshManager sStore;
    // A buffer of exactly the record's size, so a read past it shows.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size ? size : 1]);
    std::memcpy(bytes.get(), data, size);
    MeshDecodeContext context;
    if (!decodeMeshData(bytes.get(), static_cast<uint32_t>(size), sStore, context, nullptr))
        return 0;
    if (!uploadMeshBuffers(context)) {
        sStore.releaseData(context.mpData);
        return 0;
    }
    MeshData& mesh = *context.mpData;
    const IndexBuffer& indices = mesh.mIndexBuffer;
    const size_t indexSize = indices.mKind == kIndex32 ? 4 : 2;
    const size_t indexCount = indices.mpBuffer ? indices.mpBuffer->length() / indexSize : 0;
    const auto* indexBytes = static_cast<const uint8_t*>(indices.mpBuffer ? indices.mpBuffer->contents() : nullptr);
    for (size_t index = 0; index < indexCount; ++index) {
        uint32_t value = 0;
        std::memcpy(&value, indexBytes + index * indexSize, indexSize);
        if (value >= mesh.mVertexLayout.getVertexCount())
            std::abort();
    }
    for (const SubMesh* subMesh = mesh.mpFirstSubMesh; subMesh; subMesh = subMesh->mpNext) {
        if (uint64_t(subMesh->mFirstIndex) + subMesh->mIndexCount > indexCount)
            std::abort();
    }
    sStore.releaseData(context.mpData);
    return 0;
}
