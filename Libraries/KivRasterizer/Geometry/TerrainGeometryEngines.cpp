/*
 * Turns terrain items into draw records and owns the one instance of each terrain engine. Both
 * buildDraw methods ask the item's source for its TerrainInstance, and the record keeps just that
 * pointer. The instance, and what it points to, must therefore stay valid until execute has run,
 * and changes made in between show up in the draw.
 */
#include "KivRasterizer/Geometry/TerrainGeometryEngines.h"

#include "KivBase/Log/Log.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Geometry/EngineDispatch.h"

#include <memory>

namespace Kiv::Rasterizer {

namespace {

constexpr uint32_t kAllAttributes = 0xffff;

std::unique_ptr<TerrainBasicGeometryEngine> gBasicEngine;
std::unique_ptr<TerrainClipmapsGeometryEngine> gClipmapsEngine;

} // namespace

void TerrainBasicDrawRecord::execute()
{
    // Not checked for null here: buildDraw makes no record for an instance without a basic mesh.
    const TerrainMesh* mesh = mpInstance->mpBasicMesh;
    Backend::setMatrix(0, mpInstance->mWorld);
    Backend::drawIndexed(mesh->mPrimitive, &mesh->mIndexBuffer, &mesh->mVertexBuffer, mesh->mFirstIndex,
                         mesh->mIndexCount, kAllAttributes, 0);
}

const char* TerrainBasicGeometryEngine::getName() const { return kTerrainBasicEngineName; }

void TerrainBasicGeometryEngine::buildDraw(RenderFrame* frame, RenderPass* pass, RenderTask* task, void* item,
                                           DrawList* drawList)
{
    const TerrainInstance* instance = TerrainSource::fromItem(item)->getTerrainInstance(frame, pass, task, drawList);
    if (!instance || !instance->mpBasicMesh)
        return;
    // The pass may not draw the material; the record is made all the same
    // and then runs without a state change.
    DrawItem* passState =
        pass ? pass->createDrawItem(*arenas(), instance->mpBasicMesh->mpMaterial, 0, 0) : nullptr;
    allocateDrawRecord<TerrainBasicDrawRecord>(*arenas(), passState, *drawList, instance);
}

void TerrainBasicGeometryEngine::flushPending() { dispatchRecorded(*this); }

const char* TerrainClipmapsGeometryEngine::getName() const { return kTerrainClipmapsEngineName; }

void TerrainClipmapsGeometryEngine::buildDraw(RenderFrame* frame, RenderPass* pass, RenderTask* task, void* item,
                                              DrawList* drawList)
{
    const TerrainInstance* instance = TerrainSource::fromItem(item)->getTerrainInstance(frame, pass, task, drawList);
    if (!instance)
        return;
    // The pass goes to the source and no further, so a null pass still yields a record here.
    allocateDrawRecord<ClipmapDrawRecord>(*arenas(), nullptr, *drawList, instance);
}

void TerrainClipmapsGeometryEngine::flushPending() { dispatchRecorded(*this); }

void createTerrainEngines(FrameArenas* arenas)
{
    // The two engines are created and destroyed together, so testing one stands for both. On a
    // repeated call the arenas argument is ignored. No lock guards the pointers, so creation and
    // shutdown must not overlap with their use.
    if (gBasicEngine)
        return;
    gBasicEngine = std::make_unique<TerrainBasicGeometryEngine>(arenas);
    gClipmapsEngine = std::make_unique<TerrainClipmapsGeometryEngine>(arenas);
    KIV_LOG(Kiv::Base::kLogDebug, "Terrain: %s and %s created", gBasicEngine->getName(), gClipmapsEngine->getName());
}

void destroyTerrainEngines()
{
    // Logs just when there is something to destroy; a repeated call is silent, and resetting an
    // empty pointer does nothing.
    if (gBasicEngine)
        KIV_LOG(Kiv::Base::kLogDebug, "Terrain: both terrain engines destroyed");
    gBasicEngine.reset();
    gClipmapsEngine.reset();
}

TerrainBasicGeometryEngine* getTerrainBasicEngine() { return gBasicEngine.get(); }
TerrainClipmapsGeometryEngine* getTerrainClipmapsEngine() { return gClipmapsEngine.get(); }

} // namespace Kiv::Rasterizer
