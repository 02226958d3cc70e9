#pragma once
// What a component holds of a mesh: the shared entry, the pose the skinned
// engine draws it with and the materials it draws instead of the mesh's own.
#include "KivRasterizer/Materials/MaterialInstance.h"
#include "KivRasterizer/Meshes/MeshEntry.h"

#include <vector>

namespace Kiv::Rasterizer {

struct AnimClipList;
class TextureHandle;

// One material instance per replaced sub-mesh.
struct MaterialOverrides {
    std::vector<MaterialInstance*> mInstances;
    std::vector<const SubMesh*> mSubMeshes;
    // The block every instance draws with.
    ShaderParamBlock* mpBlock = nullptr;
    // A block made for these overrides (the lightmap's); released and freed
    // with them.
    ShaderParamBlock* mpOwnedBlock = nullptr;
};

class MeshBinding {
public:
    MeshBinding() = default;
    ~MeshBinding() { freeOverrides(); }
    MeshBinding(const MeshBinding&) = delete;
    MeshBinding& operator=(const MeshBinding&) = delete;

    // Forgets entry, pose and overrides (nothing is released).
    void clear()
    {
        mpEntry = nullptr;
        mpPose = nullptr;
        mpOverrides = nullptr;
    }
    bool hasMesh() const { return mpEntry != nullptr; }
    void detachPose() { mpPose = nullptr; }
    // Min x, y, z then max x, y, z, or null until the mesh is loaded.
    const float* getBounds() const;
    // The mesh data once the entry is loaded, else null.
    MeshData* loadedData() const;
    // What the sub-mesh draws with: with overrides, the instance made for
    // it (null when it has none); otherwise its own material.
    ShaderHandle* materialFor(const SubMesh& subMesh) const;
    // Unlinks the observer from the entry's list; an observer that is not
    // in it is left alone.
    void removeObserver(MeshObserver* observer);
    // Destroys the override record and its instances (their parameter
    // blocks belong to the caller).
    void freeOverrides();
    // One instance per sub-mesh of the mesh and of its chained entries, all
    // drawing with the block. The old record must have been freed.
    void setParameterOverrides(ShaderParamBlock* parameterBlock);
    // Overrides set while the mesh was loading found no sub-mesh and hold
    // no instance; once it has loaded this makes them for its sub-meshes,
    // with the same block. Nothing when there are none or they hold some.
    void remakeOverrides();
    // Loads the named lightmap (at its hashed path, full resolution) and
    // draws every sub-mesh with it; an empty or null name does nothing.
    void setLightmap(const char* textureName);
    // Replaces the overrides by ones binding "Lightmapping.mMap" to the
    // texture; nothing without an entry.
    void applyLightmapTexture(TextureHandle* texture);

    MeshEntry* mpEntry = nullptr;
    // The pose the skinned engine draws the mesh in; not the binding's.
    AnimClipList* mpPose = nullptr;
    MaterialOverrides* mpOverrides = nullptr;
};

// Links the observer at the head of the entry's list; false, changing
// nothing, when it is already there.
bool linkObserver(MeshEntry& entry, MeshObserver& observer);
// Unlinks it; false when it is not in the entry's list.
bool unlinkObserver(MeshEntry& entry, MeshObserver& observer);

} // namespace Kiv::Rasterizer
