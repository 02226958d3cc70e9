#include "Common/Components/CPickup.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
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
    if (logic)
        logic->fire(kOnPickup, this);
}

} // namespace Kiv::Solvane
