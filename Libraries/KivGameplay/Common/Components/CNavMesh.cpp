#include "KivGameplay/Common/Components/CNavMesh.h"

#include "KivBase/Components/ComponentTable.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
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
    const ComponentType* type = getComponentType(sTypeIndex);
    if (!type || !type->hasPool())
        return nullptr;
    for (uint32_t position = type->firstUsedPosition(); position < type->capacity(); ++position) {
        Component* component = type->instanceAt(type->mpSlotList[position]);
        if (component->isPendingDestroy())
            continue;
        auto* mesh = static_cast<CNavMesh*>(component);
        if (mesh->mNameHash == nameHash && mesh->mSlot != -1)
            return mesh;
    }
    return nullptr;
}

} // namespace Kiv::Gameplay
