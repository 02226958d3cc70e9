/*
 * Turns a mesh source into one draw record for each sub-mesh that passes the optional frustum
 * test, has a material and gets a state from the pass. buildDraw runs while draws are collected;
 * prepare and execute later work from the record alone. The record copies the world matrix but
 * keeps bare pointers to the sub-mesh and mesh data, so those must outlive it.
 */
#include "KivRasterizer/Geometry/StaticMeshGeometryEngine.h"

#include "KivBase/Math/Frustum.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Frame/RenderTask.h"
#include "KivRasterizer/Geometry/EngineDispatch.h"
#include "KivRasterizer/Lighting/LightManager.h"
#include "KivRasterizer/Meshes/MeshBinding.h"
#include "KivRasterizer/Meshes/MeshSource.h"

#include <algorithm>
#include <cstring>

namespace Kiv::Rasterizer {

namespace {

constexpr uint32_t kAllAttributes = 0xffff;

} // namespace

StaticMeshDrawRecord::StaticMeshDrawRecord(const float* world, const SubMesh* subMesh, const MeshData* data)
    : mpSubMesh(subMesh), mpData(data)
{
    std::memcpy(mWorld, world, sizeof(mWorld));
}

// Elements 12 to 14 of the matrix are the translation, so the address of element 12 serves as a
// three-float position.
void StaticMeshDrawRecord::prepare() { bindProbeParams(&mWorld[12], nullptr); }

void StaticMeshDrawRecord::execute()
{
    Backend::setMatrix(0, mWorld);
    Backend::drawIndexed(mpSubMesh->mPrimitive, &mpData->mIndexBuffer, &mpData->mVertexLayout, mpSubMesh->mFirstIndex,
                         mpSubMesh->mIndexCount, kAllAttributes, 0);
}

bool isBoxOutside(const float* bounds, const float* world, const Kiv::Math::Frustum& frustum)
{
    // Starts both corners at the translation, then adds the smaller and larger product of each
    // matrix element. With an element of -2 and bounds 1 to 3 the products are -2 and -6, so lo
    // takes -6 and hi takes -2; without min and max a negative element would swap the corners. The
    // result encloses the rotated box and may be larger than it.
    float lo[3];
    float hi[3];
    for (int j = 0; j < 3; ++j) {
        lo[j] = world[12 + j];
        hi[j] = world[12 + j];
        for (int i = 0; i < 3; ++i) {
            const float element = world[i * 4 + j];
            const float a = element * bounds[i];
            const float b = element * bounds[3 + i];
            lo[j] += std::min(a, b);
            hi[j] += std::max(a, b);
        }
    }
    return Kiv::Math::testPlanesAabb(frustum.mPlanes, Kiv::Math::Frustum::kPlaneCount, {lo[0], lo[1], lo[2]},
                                     {hi[0], hi[1], hi[2]}) == Kiv::Math::kCullOutside;
}

const char* StaticMeshGeometryEngine::getName() const { return kStaticMeshEngineName; }

void StaticMeshGeometryEngine::buildDraw(RenderFrame*, RenderPass* pass, RenderTask* task, void* item,
                                         DrawList* drawList)
{
    MeshSource* source = MeshSource::fromItem(item);
    const MeshBinding* binding = source->getMeshBinding();
    const float* world = source->getWorldTransform();
    const MeshData* data = binding ? binding->loadedData() : nullptr;
    if (!data || !data->mpFirstSubMesh || !pass)
        return;
    // Stays null for single-part meshes, without a task or with culling off, and the loop then
    // tests nothing.
    const Kiv::Math::Frustum* frustum = nullptr;
    if (mbCullSubMeshes && data->mpFirstSubMesh->mpNext && task)
        frustum = task->getFrustum();
    FrameArenas& frameArenas = *arenas();
    for (const SubMesh* subMesh = data->mpFirstSubMesh; subMesh; subMesh = subMesh->mpNext) {
        if (frustum && isBoxOutside(subMesh->mBounds, world, *frustum))
            continue;
        // A sub-mesh the overrides leave out has no material: some passes
        // would still make a state for it, so it is skipped here.
        ShaderHandle* material = binding->materialFor(*subMesh);
        DrawItem* passState =
            material ? pass->createDrawItem(frameArenas, material, source->group(), source->layer()) : nullptr;
        if (!passState)
            continue;
        allocateDrawRecord<StaticMeshDrawRecord>(frameArenas, passState, *drawList, world, subMesh, data);
    }
}

} // namespace Kiv::Rasterizer
