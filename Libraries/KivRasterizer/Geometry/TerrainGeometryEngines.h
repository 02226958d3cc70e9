#pragma once
// The two terrain engines. The basic engine draws a terrain instance as one
// indexed mesh with its material; the clipmap engine draws it as nested
// levels around a moving origin (ClipmapDraw.cpp). Neither defers: every
// terrain item becomes exactly one draw record while the task is collected.
#include "KivRasterizer/Frame/DrawList.h"
#include "KivRasterizer/Frame/GeometryEngine.h"
#include "KivRasterizer/Metal/MetalBuffers.h"

#include <cstdint>

namespace Kiv::Rasterizer {

class ShaderHandle;
struct ClipmapGeometry;
struct FrameArenas;
struct Texture;

// Basic terrain geometry: one indexed range of one mesh and its material.
struct TerrainMesh {
    VertexLayout mVertexBuffer = {};
    IndexBuffer mIndexBuffer = {};
    uint32_t mPrimitive = 0;
    uint32_t mFirstIndex = 0;
    uint32_t mIndexCount = 0;
    ShaderHandle* mpMaterial = nullptr;
};

// Where one clipmap level sits, in cells of the finest level.
struct ClipmapOrigin {
    int32_t mX = 0;
    int32_t mY = 0;
};

// What a terrain item hands the engines; it belongs to the object behind
// the item. The world matrix is row by row with the translation in the
// fourth row. The clipmap fields are read only by the clipmap engine: one
// origin and one texture of each set per level.
struct TerrainInstance {
    float mWorld[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const TerrainMesh* mpBasicMesh = nullptr;
    const ClipmapGeometry* mpClipmap = nullptr;
    // World size of one cell of the finest level.
    float mGridSpacing = 1.0f;
    uint32_t mFinestLevel = 0;
    const ClipmapOrigin* mpLevelOrigins = nullptr;
    Texture* mpLevelTextures[2] = {nullptr, nullptr};
    // 0 draws with set 0, anything else with set 1.
    uint32_t mTextureSet = 0;
};

// A terrain item as the render tasks carry it: the item head, then the
// object that answers its terrain instance.
class TerrainSource : public GeometryItem {
public:
    TerrainSource() = default;
    TerrainSource(const TerrainSource&) = delete;
    TerrainSource& operator=(const TerrainSource&) = delete;
    virtual ~TerrainSource() = default;

    // Given the arguments the item was collected with; null: nothing drawn.
    virtual const TerrainInstance* getTerrainInstance(RenderFrame* frame, RenderPass* pass, RenderTask* task,
                                                      DrawList* drawList) = 0;

    static TerrainSource* fromItem(void* item) { return static_cast<TerrainSource*>(static_cast<GeometryItem*>(item)); }
};

class TerrainBasicDrawRecord : public DrawRecord {
public:
    explicit TerrainBasicDrawRecord(const TerrainInstance* instance) : mpInstance(instance) {}
    // World matrix, then the mesh's indexed range with every attribute.
    void execute() override;

    const TerrainInstance* mpInstance;
};

// Never has a pass state: it chooses its program itself.
class ClipmapDrawRecord : public DrawRecord {
public:
    explicit ClipmapDrawRecord(const TerrainInstance* instance) : mpInstance(instance) {}
    // Every level from the finest outwards (ClipmapDraw.cpp).
    void execute() override;

    const TerrainInstance* mpInstance;
};

class TerrainBasicGeometryEngine : public GeometryEngine {
public:
    using GeometryEngine::GeometryEngine;
    const char* getName() const override;
    // One record with the pass's state for the mesh's material (layer and
    // group 0), also when the pass does not draw it; none without an
    // instance or mesh.
    void buildDraw(RenderFrame* frame, RenderPass* pass, RenderTask* task, void* item, DrawList* drawList) override;
    void flushPending() override;
};

class TerrainClipmapsGeometryEngine : public GeometryEngine {
public:
    using GeometryEngine::GeometryEngine;
    const char* getName() const override;
    // One record with no pass state and key 0; the pass is not asked. None
    // without an instance.
    void buildDraw(RenderFrame* frame, RenderPass* pass, RenderTask* task, void* item, DrawList* drawList) override;
    void flushPending() override;
};

// Render start-up: the basic engine, then the clipmap engine, both on the
// frame arenas. A second call keeps the first pair.
void createTerrainEngines(FrameArenas* arenas);
// Render shutdown: the basic engine, then the clipmap engine; both null.
void destroyTerrainEngines();
// Each null outside createTerrainEngines .. destroyTerrainEngines.
TerrainBasicGeometryEngine* getTerrainBasicEngine();
TerrainClipmapsGeometryEngine* getTerrainClipmapsEngine();

} // namespace Kiv::Rasterizer
