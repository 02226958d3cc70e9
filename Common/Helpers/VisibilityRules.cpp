/*
 * Decides whether a viewer may see a target, with tests that a CVisibility can hold, and installs
 * one of them by vision mode. The two conditional rules fall back on CVisibility's default test
 * when a component or the world data they need is absent. The transformed rule hands over to
 * teamOrMask once its conditions hold.
 */
#include "Common/Helpers/VisibilityRules.h"

#include "Common/Components/CTransformation.h"
#include "KivBase/Components/GameplayWorld.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CVisibility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane::VisibilityRules {

using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CVisibility;

namespace {

bool defaultTest(CActor* viewer, CActor* target)
{
    // isActorVisibleTo takes the target first, the reverse of the order used by the rules here.
    return CVisibility::isActorVisibleTo(target, viewer);
}

} // namespace

bool alwaysVisible(CActor*, CActor*)
{
    return true;
}

bool teamOrMask(CActor* viewer, CActor* target)
{
    if (!viewer || !target)
        return false;
    auto* viewerVisibility = Kiv::Gameplay::findChild<CVisibility>(viewer);
    auto* targetVisibility = Kiv::Gameplay::findChild<CVisibility>(target);
    if (!viewerVisibility || !targetVisibility)
        return defaultTest(viewer, target);
    // Only the viewer's setting counts, and being on different teams refuses nothing yet: the
    // group test below still decides.
    if (viewerVisibility->getSeesAllies() && viewer->mTeam == target->mTeam)
        return true;
    return targetVisibility->isVisibleToGroup(viewerVisibility->mGroupIndex);
}

bool teamOrMaskWhileTransformed(CActor* viewer, CActor* target)
{
    if (!target || !Kiv::Gameplay::findChild<CTransformation>(target))
        return defaultTest(viewer, target);
    Kiv::Gameplay::GameplayWorld* world = Kiv::Gameplay::getGameplayWorld();
    // -1 stands for no world, no tables or no row, and must be ruled out before the slot indexes
    // the flag masks.
    const int32_t slot = world && world->hasTables() ? world->worldSlotOf(target) : -1;
    if (slot < 0 || uint32_t(slot) >= world->mSlotCount || !(world->mpFlagMasks[slot] & kTransformedFlag))
        return defaultTest(viewer, target);
    return teamOrMask(viewer, target);
}

void pushForMode(Kiv::Gameplay::CVisibility& visibility, int32_t mode)
{
    switch (mode) {
    case 1:
        visibility.pushForceVisibleTest(&alwaysVisible);
        break;
    case 2:
        visibility.pushVisibilityTest(&teamOrMask);
        break;
    case 3:
        visibility.pushVisibilityTest(&teamOrMaskWhileTransformed);
        break;
    default:
        break;
    }
}

} // namespace Kiv::Solvane::VisibilityRules
