/*
 * Destroys a loadout's attached actors along with it, skipping handles that no longer resolve and
 * actors already pending destroy.
 */
#include "Common/Components/CLoadout.h"

#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

uint32_t CLoadout::sTypeIndex = Kiv::Gameplay::kNoTypeIndex;

CLoadout::~CLoadout()
{
    for (Kiv::Gameplay::WeakHandle& attached : mAttachedActors)
        if (Kiv::Gameplay::Component* actor = attached.resolve(); actor && !actor->isPendingDestroy())
            actor->destroy(0);
}

} // namespace Kiv::Solvane
