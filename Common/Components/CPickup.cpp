#include "Common/Components/CPickup.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

using namespace Kiv::Gameplay;

uint32_t CPickup::sTypeIndex = kNoTypeIndex;

void CPickup::initialise(const char* name, CActor* actor, float value)
{
    mNameHash = Kiv::Base::hashFnv1a(name);
    mActor = actor ? WeakHandle(actor) : WeakHandle();
    mValue = value;
    CLevelLogic* logic = findChild<CLevelLogic>(this);
    if (!logic && actor)
        logic = findChild<CLevelLogic>(actor);
    if (!logic)
        return;
    // The level event's handles: the collecting actor, the pickup's own
    // actor and the collector's team (empty when it has none).
    LevelEventArgs args;
    args.mActorA = mActor;
    if (CActor* owner = componentAs<CActor>(parent()))
        args.mActorB = WeakHandle(owner);
    if (CTeam* team = actor ? CTeam::findByTeam(actor->getTeam() & 0xff) : nullptr)
        args.mActorC = WeakHandle(team);
    logic->fire(kOnPickup, &args);
}

} // namespace Kiv::Solvane
