#pragma once
// One navigation mesh of the level: the navigation manager's slot that
// holds it (-1 for none) and the FNV-1a hash of its name. The slot is
// released when the component goes.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"

#include <cstdint>

namespace Kiv::Gameplay {

class NavPath;

// The design record of a level's navigation mesh.
struct NavMeshRecord {
    const char* mpName; // FNV-1a: the mesh's name hash; may be null
    const char* mpPath; // the mesh file, a virtual file system URL
};

class CNavMesh : public Component, public WeakTarget {
public:
    static uint32_t sTypeIndex;

    ~CNavMesh() override;

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // Reads the record's file and loads it into a free slot of the
    // navigation manager. A missing file or a mesh that does not load leaves
    // slot -1 and name hash 0. Answers whether the mesh loaded.
    bool load(const NavMeshRecord& record);
    // Binds the path's query to the mesh; false without one.
    bool bindQuery(NavPath& path) const;

    int32_t getSlot() const { return mSlot; }
    uint32_t getNameHash() const { return mNameHash; }

    // The first live mesh whose name hash is the given one, or null.
    static CNavMesh* findByName(uint32_t nameHash);

    uint32_t mNameHash = 0;
    int32_t mSlot = -1;
};

} // namespace Kiv::Gameplay
