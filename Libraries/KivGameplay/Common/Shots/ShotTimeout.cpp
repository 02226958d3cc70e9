#include "KivGameplay/Common/Shots/ShotTimeout.h"

#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Session/NavMeshLookup.h"
#include "KivGameplay/Common/World/NavigationManager.h"

namespace Kiv::Gameplay {

namespace {

// Whether a polygon of the timeout mesh lies near the point. Without the
// mesh (slot -1) or a navigation manager the answer is no, and the manager
// is not asked.
bool isOverTimeoutMesh(const Kiv::Math::Vector3& point)
{
    const CNavMesh* mesh = findNavMeshById(kShotTimeoutMeshId);
    const int32_t slot = mesh ? mesh->getSlot() : -1;
    if (slot < 0)
        return false;
    NavigationManager* navigation = NavigationManager::current();
    if (!navigation)
        return false;
    uint32_t polygon = 0;
    return navigation->findNearest(slot, point, &polygon, nullptr, &NavigationManager::kDefaultHalfExtents);
}

} // namespace

void ShotTimeout::set(float seconds, float now)
{
    mTimeout = seconds;
    mbEnabled = 1;
    mLastOverMesh = now;
}

bool ShotTimeout::checkMesh(const CShot* shot, float now)
{
    Kiv::Math::Vector3 ground = shot->getPosition();
    ground.y = 0.0f;
    if (isOverTimeoutMesh(ground))
        mLastOverMesh = now;
    return mTimeout + mLastOverMesh < now;
}

} // namespace Kiv::Gameplay
