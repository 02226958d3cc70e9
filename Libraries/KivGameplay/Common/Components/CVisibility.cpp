#include "KivGameplay/Common/Components/CVisibility.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Gameplay {

uint32_t CVisibility::sTypeIndex = kNoTypeIndex;

bool CVisibility::isVisibleToGroup(int32_t group) const
{
    if (group < 0 || group >= int32_t(kGroupCount))
        return false;
    return (mVisibleTo[group / 64] >> (group % 64)) & 1u;
}

void CVisibility::setVisibleToGroup(int32_t group, bool visible)
{
    if (group < 0 || group >= int32_t(kGroupCount))
        return;
    const uint64_t bit = uint64_t(1) << (group % 64);
    mVisibleTo[group / 64] = visible ? (mVisibleTo[group / 64] | bit) : (mVisibleTo[group / 64] & ~bit);
}

bool CVisibility::isActorVisibleTo(CActor* actor, CActor* viewer)
{
    const CVisibility* target = findChild<CVisibility>(actor);
    const CVisibility* observer = findChild<CVisibility>(viewer);
    if (!target || !observer)
        return true;
    return target->isVisibleToGroup(observer->mGroupIndex);
}

} // namespace Kiv::Gameplay
