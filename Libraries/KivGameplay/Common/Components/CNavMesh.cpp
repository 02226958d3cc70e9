/*
 * Loads a mesh file into a slot of the navigation manager and holds that slot until the next load
 * or destruction. The slot number is the link to the mesh data: paths bind to it, and findByName
 * passes over components without one.
 */
#include "KivGameplay/Common/Components/CNavMesh.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/LiveInstances.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Memory/Memory.h"
#include "KivGameplay/Common/World/NavPath.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivVFS/FileSystem.h"

namespace Kiv::Gameplay {

uint32_t CNavMesh::sTypeIndex = kNoTypeIndex;

CNavMesh::~CNavMesh()
{
    if (mSlot != -1) {
        if (NavigationManager* manager = NavigationManager::current())
            manager->removeNavMesh(mSlot);
    }
    mNameHash = 0;
}

bool CNavMesh::load(const NavMeshRecord& record)
{
    // The old slot is released before the new file is read, so a failed reload leaves no mesh
    // instead of the former one.
    if (mSlot != -1) {
        if (NavigationManager* manager = NavigationManager::current())
            manager->removeNavMesh(mSlot);
    }
    mSlot = -1;
    mNameHash = 0;
    NavigationManager* manager = NavigationManager::current();
    if (!manager || !record.mpPath || !*record.mpPath)
        return false;
    void* data = nullptr;
    const uint64_t size = Kiv::VFS::loadFile(record.mpPath, data, false);
    // addNavMesh takes a 32-bit size; 0x100000010 bytes would be cut to 0x10.
    if (size == 0 || size > 0xffffffffull) {
        if (data)
            Kiv::Base::memFreeArray(data);
        Kiv::Base::logMessage(Kiv::Base::kLogError, __FILE__, __LINE__, "Navigation mesh \"%s\" could not be read",
                              record.mpPath);
        return false;
    }
    const int32_t slot = manager->addNavMesh(NavigationManager::kAnySlot, data, static_cast<uint32_t>(size));
    // Freed whether or not the mesh was added, so nothing may refer to this buffer afterwards.
    Kiv::Base::memFreeArray(data);
    if (slot == -1)
        return false;
    mSlot = slot;
    // Set only once the slot is held, so a failed load cannot be found by name.
    mNameHash = record.mpName ? Kiv::Base::hashFnv1a(record.mpName) : 0;
    return true;
}

bool CNavMesh::bindQuery(NavPath& path) const { return mSlot != -1 && path.bindToSlot(uint32_t(mSlot)); }

CNavMesh* CNavMesh::findByName(uint32_t nameHash)
{
    // The slot test matters for hash 0, which every unloaded mesh carries.
    return findLiveInstance<CNavMesh>(
        [nameHash](const CNavMesh& mesh) { return mesh.mNameHash == nameHash && mesh.mSlot != -1; });
}

} // namespace Kiv::Gameplay
