#include "KivGameplay/Common/Session/NavMeshLookup.h"

#include "KivBase/Components/ComponentType.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/World/NavigationManager.h"

#include <algorithm>
#include <vector>

namespace Kiv::Gameplay {

namespace {

// Calls visit on each live CNavMesh in slot order until it answers true;
// answers that mesh or null.
template <class Visit>
CNavMesh* firstMesh(Visit visit)
{
    const ComponentType* type = getComponentType(CNavMesh::sTypeIndex);
    if (!type || !type->hasPool())
        return nullptr;
    // The used part of the slot list is not kept sorted between frames.
    std::vector<uint16_t> slots(type->mpSlotList + type->firstUsedPosition(), type->mpSlotList + type->capacity());
    std::sort(slots.begin(), slots.end());
    for (uint16_t slot : slots) {
        Component* component = type->instanceAt(slot);
        if (component->isPendingDestroy())
            continue;
        auto* mesh = static_cast<CNavMesh*>(component);
        if (visit(mesh))
            return mesh;
    }
    return nullptr;
}

} // namespace

CNavMesh* findNavMeshById(uint32_t id)
{
    return firstMesh([id](CNavMesh* mesh) { return mesh->getNameHash() == id; });
}

int32_t findNavMeshContaining(const Kiv::Math::Vector3& point)
{
    NavigationManager* navigation = NavigationManager::current();
    if (!navigation)
        return -1;
    CNavMesh* found = firstMesh([&](CNavMesh* mesh) {
        if (mesh->getSlot() < 0)
            return false;
        uint32_t polygon = 0;
        Kiv::Math::Vector3 nearest;
        return navigation->findNearest(mesh->getSlot(), point, &polygon, &nearest, nullptr);
    });
    return found ? found->getSlot() : -1;
}

} // namespace Kiv::Gameplay
