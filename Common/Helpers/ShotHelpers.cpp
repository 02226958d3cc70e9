/*
 * Reads the ally-damage switch from the level and freezes a few owner attributes into a shot, so
 * later changes to the owner do not alter those copies.
 */
#include "Common/Helpers/ShotHelpers.h"

#include "Common/Helpers/DesignHelpers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

#include <cstring>

namespace Kiv::Solvane::ShotHelpers {

bool allyDamageEnabled()
{
    // The pointer form tells a missing switch from one holding 0, though both answer true.
    const int32_t* value = LevelVariables::findInt(LevelVariables::kMirefangFlagVariable);
    return !value || *value == 0;
}

void snapshotOwnerAttributes(Kiv::Gameplay::CShot* shot)
{
    Kiv::Gameplay::CActor* owner = shot ? shot->getOwner() : nullptr;
    if (!owner)
        return;
    for (uint32_t attribute : kSnapshotAttributes) {
        const float value = Kiv::Gameplay::getAttributeVector(owner, attribute).x;
        // An attribute whose slot cannot be had is skipped and the rest are still copied.
        if (void* slot = shot->mVariables.find(attribute, true))
            std::memcpy(slot, &value, sizeof value);
    }
}

} // namespace Kiv::Solvane::ShotHelpers
