/*
 * Gives each of the hero's own abilities that has an aim shape an indicator component, bound to
 * hero and ability and then hidden. It walks the ability slots in order, and a slot that gets no
 * indicator is skipped without stopping the rest. A missing hero or ability set ends the work at
 * once with false.
 */
#include "Client/Helpers/SharedHelpers.h"

// Apart from the other shared helpers: only this one needs the client's
// components, so the screens that use the others link without them.
#include "Client/Components/CAimIndicator.h"
#include "Common/Actions/AbilitySlots.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Log/Log.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"

namespace Kiv::Solvane {

bool setUpAbilityIndicators(Kiv::Gameplay::CActor* hero)
{
    auto* set = hero ? Kiv::Gameplay::findChild<Kiv::Gameplay::CAbilitySet>(hero) : nullptr;
    if (!set)
        return false;
    bool dashHidden = false;
    for (uint32_t slot = 0; slot < kAbilitySlotCount; ++slot) {
        Kiv::Gameplay::CAbility* ability = set->findOwnAbility(abilitySlotHash(slot));
        if (!ability || !ability->mpDefinition || ability->mpDefinition->mAimIndicatorShape == kAimIndicatorNone)
            continue;
        auto* indicator =
            static_cast<CAimIndicator*>(Kiv::Gameplay::createComponent(ability, CAimIndicator::sTypeIndex));
        if (!indicator) {
            Kiv::Base::setErrorText("Inconsistency");
            KIV_LOG(Kiv::Base::kLogError, "Inconsistency. No aim indicator for ability slot %u", slot);
            continue;
        }
        indicator->setUp(hero, ability);
        const bool hidden = indicator->setVisible(0);
        // Only the last slot's answer from setVisible is kept, so the result stays false when that
        // slot was skipped, even if other slots got indicators.
        if (slot == kAbilitySlotCount - 1)
            dashHidden = hidden;
    }
    return dashHidden;
}

} // namespace Kiv::Solvane
