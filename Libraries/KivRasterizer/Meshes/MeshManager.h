#pragma once
// The mesh manager: one shared, reference-counted entry per mesh name,
// loaded once through the data manager's "meshData" loader. Components hold
// bindings; observers hear when a mesh becomes usable or goes away. Its
// pools serve entries, mesh data and sub-meshes, and the materials of the
// sub-meshes are handles of the material list. Frame thread only, except
// the pools (locked) and finishLoad, which the loading chain calls at its
// end: on the update queue the frame thread drains, or, for a requester
// that waits for the load, while that requester waits.
#include "KivRasterizer/BlockPool.h"
#include "KivRasterizer/Frame/SpinLock.h"
#include "KivRasterizer/Meshes/MeshBinding.h"
#include "KivRasterizer/Meshes/MeshEntry.h"

#include <cstdint>
#include <map>

namespace Kiv::Rasterizer {

class MeshLoaderExtras;
class ResourceList;

// Decode workers take mesh data and sub-meshes while the frame thread gives
// entries back: every slot is taken and given under the lock.
struct MeshPools {
    ResourceList* mpMaterials = nullptr;
    SpinLock mLock;
    BlockPool<MeshEntry, 256> mEntries;
    BlockPool<MeshData, 256> mData;
    BlockPool<SubMesh, 512> mSubMeshes;
};

class MeshManager {
public:
    static constexpr uint32_t kNameHashSeed = 0x12345678;

    // The process's manager; usable as a loader holder before create.
    static MeshManager* getInstance();

    // Pools with one block each and the material list.
    void create(ResourceList* materials);
    // Frees every entry's mesh data, every pool block and the map; entries
    // are not told.
    void destroy();
    bool isCreated() const { return mbCreated; }

    // The renderer's side of the data manager's "meshData" loader.
    MeshLoaderExtras* getLoader() const { return mpLoader; }
    // The "meshData" store sets itself when it registers.
    void setLoader(MeshLoaderExtras* loader) { mpLoader = loader; }
    void detachLoader() { mpLoader = nullptr; }

    // Binds the named mesh (a binding holding another mesh releases it
    // first). Without a loader nothing happens. A known mesh's observer is
    // told its state at once; a new mesh is loaded and its observer told 1
    // when loading ends.
    void acquire(MeshBinding& binding, const char* name, MeshObserver* observer);
    // Drops the binding's reference and empties its entry and pose (not its
    // overrides). The last reference frees the entry unless releases are
    // held. An empty binding is left alone.
    void release(MeshBinding& binding);
    void holdReleases() { ++mHolds; }
    // The last resume frees every entry left without references.
    void resumeReleases();

    // The end of a load: marks the entry loaded, tells its observers 1 and
    // drops the load's reference (the entry stays, even unreferenced).
    void finishLoad(MeshEntry& entry);

    // Releases the sub-meshes' materials to the material list and gives
    // mesh data and its sub-meshes back to the pools (locked). Any thread
    // while no material is resolved; the frame thread once they are. A null
    // pointer is left alone.
    void releaseData(MeshData* data);

    static uint32_t hashName(const char* name);
    // Null when no entry has the name.
    MeshEntry* find(const char* name) const;
    uint32_t entryCount() const { return static_cast<uint32_t>(mEntries.size()); }
    uint32_t holdCount() const { return mHolds; }
    MeshPools& pools() { return mPools; }

private:
    void destroyEntry(MeshEntry* entry);

    std::map<uint32_t, MeshEntry*> mEntries;
    MeshPools mPools;
    MeshLoaderExtras* mpLoader = nullptr;
    ResourceList* mpMaterials = nullptr;
    uint32_t mHolds = 0;
    bool mbCreated = false;
};

void acquireMesh(MeshBinding& binding, const char* name, MeshObserver* observer);
void releaseMesh(MeshBinding& binding);

} // namespace Kiv::Rasterizer
