/*
 * Splits a list of opaque sources between the G-buffer and the forward pass. partitionOpaques
 * walks the input once and lets drawsInGBuffer choose the output array for each source, so the two
 * counts always add up to the input count. A null source is not dropped: it goes to the forward
 * array.
 */
#include "KivGameplay/Client/Rendering/OpaquePartition.h"

#include "KivRasterizer/Frame/FrameListener.h"
#include "KivRasterizer/Frame/GeometryEngine.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/Meshes/MeshBinding.h"
#include "KivRasterizer/Meshes/MeshEntry.h"

namespace Kiv::Gameplay {

namespace R = Kiv::Rasterizer;

bool drawsInGBuffer(const R::GeometryItem* source, uint8_t gBufferPass)
{
    if (!source || !source->mpEngine)
        return false;
    const R::MeshBinding* binding = source->mpEngine->meshBinding(source);
    if (!binding || !binding->mpEntry || !binding->mpEntry->mpData)
        return false;
    for (const R::SubMesh* sub = binding->mpEntry->mpData->mpFirstSubMesh; sub; sub = sub->mpNext) {
        // One sub-mesh without a program rejects the whole source, so a mesh is never split
        // between the two passes.
        if (!R::programAt(sub->mpMaterial, gBufferPass))
            return false;
    }
    return true;
}

OpaquePartition partitionOpaques(R::GeometryItem* const* sources, uint32_t count, uint8_t gBufferPass,
                                 R::GeometryItem** deferred, R::GeometryItem** forward)
{
    OpaquePartition result;
    for (uint32_t i = 0; i < count; ++i) {
        if (drawsInGBuffer(sources[i], gBufferPass))
            deferred[result.mDeferredCount++] = sources[i];
        else
            forward[result.mForwardCount++] = sources[i];
    }
    return result;
}

} // namespace Kiv::Gameplay
