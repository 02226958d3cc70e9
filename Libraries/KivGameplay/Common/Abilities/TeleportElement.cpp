#include "KivGameplay/Common/Abilities/TeleportElement.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Actions/ActionTeleport.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/NavigationManager.h"

namespace Kiv::Gameplay {

using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

namespace {

// Navigation meshes looked at for the slot under a destination.
constexpr uint32_t kMaxNavMeshes = 64;
// Half-extents of the height lookup on slot 0.
constexpr Vector3 kHeightHalfExtents{100.0f, 100.0f, 100.0f};

// The world position of the locator in the first live level's locator set.
bool findLevelLocator(uint32_t nameHash, Vector3& out)
{
    const CLocatorSet* locators = findChild<CLocatorSet>(CLevel::findLive());
    return locators && locators->getPosition(nameHash, out, false);
}

// The slot of the first live CNavMesh whose mesh has a polygon within the
// default half-extents of the point; -1 when none has.
int32_t findNavMeshSlotAt(const Vector3& point)
{
    NavigationManager* manager = NavigationManager::current();
    if (!manager)
        return -1;
    Component* meshes[kMaxNavMeshes];
    const uint32_t count = enumerateComponents(meshes, kMaxNavMeshes, CNavMesh::sTypeIndex, false);
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t slot = static_cast<CNavMesh*>(meshes[i])->getSlot();
        if (slot != -1 && manager->mesh(slot) && manager->findNearest(slot, point, nullptr, nullptr, nullptr))
            return slot;
    }
    return -1;
}

// The height of the nearest point of navigation mesh slot 0; 0 when there
// is none.
float groundHeightAt(const Vector3& point)
{
    NavigationManager* manager = NavigationManager::current();
    Vector3 nearest = point;
    if (!manager || !manager->mesh(0) || !manager->findNearest(0, point, nullptr, &nearest, &kHeightHalfExtents))
        return 0.0f;
    return nearest.y;
}

} // namespace

void AB_Teleport::update(TimelineContext& context)
{
    ActorSelection selection;
    context.collectTargets(mParams.mTargetSet, selection);
    const uint32_t count = selection.count();
    if (count == 0)
        return;
    CActor* owner = context.getOwnerActor();
    for (uint32_t i = 0; i < count; ++i) {
        WeakHandle handle = selection.handleIndex(i);
        CActor* actor = componentAs<CActor>(handle.resolve());
        if (!actor)
            continue;

        const Vector3 current = actor->getPosition();
        Vector2 destination{current.x, current.z};
        if (mParams.mLocator != 0) {
            Vector3 locator;
            if (findLevelLocator(mParams.mLocator, locator))
                destination = {locator.x, locator.z};
        } else if (mParams.mpPosition) {
            mParams.mpPosition(context, owner, actor, &destination);
        }
        Vector2 direction{1.0f, 0.0f};
        if (mParams.mpDirection)
            mParams.mpDirection(context, owner, actor, &direction);

        const Vector3 ground{destination.x, 0.0f, destination.y};
        const int32_t navMesh = mParams.mbFindNavMesh ? findNavMeshSlotAt(ground) : -1;
        const Vector3 position{destination.x, groundHeightAt(ground), destination.y};
        ActionTeleport action(ActorReference(actor), position, Vector3{direction.x, 0.0f, direction.y}, navMesh,
                              mParams.mTeleportValue);
        action.execute(false);
    }
}

} // namespace Kiv::Gameplay
