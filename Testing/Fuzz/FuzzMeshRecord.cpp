// Mesh records: the bytes go through the mesh decoder with its bounds; a
// record it accepts is uploaded, and every index must name a vertex and
// every sub-mesh stay inside the indices.
#include "FuzzSupport.h"

#include "KivRasterizer/Meshes/MeshLoad.h"
#include "KivRasterizer/Meshes/MeshManager.h"

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace Kiv::Rasterizer;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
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
    uploadMeshBuffers(context);
    const MeshData& mesh = *context.mpData;
    const IndexBufferRecord& indices = mesh.mIndexBuffer;
    for (uint32_t index = 0; index < indices.mCount; ++index) {
        if (indices.indexAt(index) >= mesh.mVertexBuffer.vertexCount())
            std::abort();
    }
    for (const SubMesh* subMesh = mesh.mpFirstSubMesh; subMesh; subMesh = subMesh->mpNext) {
        if (uint64_t(subMesh->mFirstIndex) + subMesh->mIndexCount > indices.mCount)
            std::abort();
    }
    sStore.releaseData(context.mpData);
    return 0;
}
