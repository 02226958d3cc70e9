#pragma once
// One drawn mesh: the binding to the mesh manager's entry (the geometry
// instance), its world transform and its entry in the world's scene
// registry (the volume handle pool), through which the renderer's passes
// find it by frustum and scene flags. It has no per-frame work: every change
// goes to the scene registry at once. The registry's user pointer is the
// address of the render word (the mesh source's item head), which the
// geometry engine reads together with the engine pointer that follows it.
#include "KivBase/Components/BoundsRegistry.h"
#include "KivBase/Components/Component.h"
#include "KivRasterizer/Meshes/MeshBinding.h"
#include "KivRasterizer/Meshes/MeshSource.h"

#include <cstdint>

namespace Kiv::Rasterizer {
class ShaderParamBlock;
}

namespace Kiv::Gameplay {

class ComponentRegistry;

// Scene flags of drawable entries (16 bits used).
constexpr uint32_t kSceneMainPass = 1;
constexpr uint32_t kSceneReadsDepth = 2;
constexpr uint32_t kSceneCastsShadows = 4;
constexpr uint32_t kSceneStatic = 8;
constexpr uint32_t kSceneSkinned = 16;
constexpr uint32_t kSceneReflective = 32;
constexpr uint32_t kSceneWithAmbientOcclusion = 256;
constexpr uint32_t kSceneWithoutAmbientOcclusion = 512;

class CMesh : public Component, public Kiv::Rasterizer::MeshSource, public Kiv::Rasterizer::MeshObserver {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 2048;
    static constexpr uint32_t kInitialRenderWord = 7u << Kiv::Rasterizer::GeometryItem::kLayerShift; // layer 7
    static constexpr uint32_t kInitialSceneFlags = kSceneMainPass | kSceneWithAmbientOcclusion;
    static constexpr uint16_t kNoEntry = 0xffff;

    // Registers the type (no handlers); answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);

    // Layer 7, the static engine, identity transform, shown; the scene
    // entry with the box (-1, -1, -1) to (1, 1, 1) and the initial flags.
    CMesh();
    // Removes the scene entry, stops listening to the mesh and releases it.
    ~CMesh();
    CMesh(const CMesh&) = delete;
    CMesh& operator=(const CMesh&) = delete;

    // Binds the named mesh; the box follows when it has loaded.
    void setMesh(const char* name);
    // Stores the matrix (16 floats, row vectors, translation in 12..14)
    // unless it equals the stored one; with a mesh, the bounds follow.
    void setTransform(const float* matrix);
    // The loaded mesh's local box moved by the transform, sent to the scene
    // entry; nothing while the mesh is not loaded.
    void updateBounds();
    // State 1 (loaded) updates the bounds.
    void onMeshState(uint32_t state) override;

    void setSkinned(bool skinned);
    void setStatic(bool isStatic);
    void setCastsShadows(bool casts);
    void setReflective(bool reflective);
    void setDepthReading(bool reads);
    void setExcludedFromSsao(bool excluded);
    void setSceneFlags(uint32_t flags);
    uint32_t sceneFlags() const { return mSceneFlags; }

    // Whether a material of the loaded mesh binds the depth buffer.
    bool usesDepthBuffer() const;
    // Draws every sub-mesh with the block as overrides (the caller keeps
    // the block); nothing without a mesh. Overrides given while the mesh
    // loads are made again for its sub-meshes once it has loaded.
    void setParameters(Kiv::Rasterizer::ShaderParamBlock* block);

    // Flags 0 to the entry (no pass selects it) and the hidden byte set;
    // show sends the stored flags again. A flag setter on a hidden mesh
    // stores its bits only.
    void hide();
    void show();
    bool isHidden() const { return mbHidden != 0; }

    Kiv::Rasterizer::MeshBinding* getGeometryInstance() { return &mGeometry; }
    Kiv::Rasterizer::MeshBinding* getMeshBinding() override { return &mGeometry; }
    const float* getWorldTransform() override { return mTransform; }
    uint16_t sceneEntry() const { return mEntry; }
    // The box last sent to the scene entry and how many were sent.
    const BoundsBox& bounds() const { return mBounds; }
    uint32_t boundsUpdateCount() const { return mBoundsUpdates; }

private:
    void changeFlags(uint32_t clear, uint32_t set);
    void sendFlags(uint32_t flags);

    Kiv::Rasterizer::MeshBinding mGeometry;
    float mTransform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    uint16_t mEntry = kNoEntry;
    uint32_t mSceneFlags = kInitialSceneFlags;
    uint8_t mbHidden = 0;
    BoundsBox mBounds{{-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}};
    uint32_t mBoundsUpdates = 0;
};

} // namespace Kiv::Gameplay
