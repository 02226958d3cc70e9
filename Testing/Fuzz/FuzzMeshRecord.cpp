// Mesh records: the bytes go through the mesh decoder with its bounds; a
// record it accepts gets its materials from a shader list (each sub-mesh a
// handle on the name its index gives) and is uploaded into GPU buffers
// through the back end, and every index in the index buffer must name a
// vertex and every sub-mesh stay inside the indices. Releasing the mesh
// data must give every handle and material back.
#include "FuzzSupport.h"

#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "KivRasterizer/LoaderExtras.h"
#include "KivRasterizer/Meshes/MeshLoad.h"
#include "KivRasterizer/Meshes/MeshManager.h"
#include "Platform/Metal/MTLBuffer.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using namespace Kiv::Rasterizer;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    Kiv::Rasterizer::bindBackend(Kiv::Rasterizer::kBackendMetal);
    return 0;
}

namespace {

ResourceList sMaterials;
ShaderLoaderExtras sNoLoads; // requests queue nothing: records stay empty
MeshManager sStore;

// Every handle and material must go back with the mesh data.
void releaseAll(MeshDecodeContext& context)
{
    sStore.releaseData(context.mpData);
    if (sMaterials.handlesInUse() != 0 || sMaterials.recordsInUse() != 0)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > UINT32_MAX)
        return 0;
    if (!sStore.isCreated()) {
        sMaterials.create(nullptr);
        sMaterials.setLoader(&sNoLoads);
        sStore.create(&sMaterials);
    }
    // A buffer of exactly the record's size, so a read past it shows.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[size ? size : 1]);
    std::memcpy(bytes.get(), data, size);
    MeshDecodeContext context;
    if (!decodeMeshData(bytes.get(), static_cast<uint32_t>(size), sStore, context, nullptr))
        return 0;
    resolveMeshMaterials(context, &sMaterials);
    uint32_t subMeshIndex = 0;
    for (const SubMesh* subMesh = context.mpData->mpFirstSubMesh; subMesh; subMesh = subMesh->mpNext) {
        const std::string path = meshMaterialPath(context.mpNames[context.mMaterialIndices[subMeshIndex++]]);
        if (!subMesh->mpMaterial || subMesh->mpMaterial->mpRecord->mNameHash != ResourceList::pathHash(path.c_str()))
            std::abort();
    }
    if (!uploadMeshBuffers(context)) {
        releaseAll(context);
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
    releaseAll(context);
    return 0;
}
