#include "KivGameplay/Common/Components/CNavMesh.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/LiveInstances.h"
#include "KivGameplay/Common/World/NavigationManager.h"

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

CNavMesh* CNavMesh::findByName(uint32_t nameHash)
{
    return findLiveInstance<CNavMesh>(
        [nameHash](const CNavMesh& mesh) { return mesh.mNameHash == nameHash && mesh.mSlot != -1; });
}

} // namespace Kiv::Gameplay
