/*
 * Keeps HUD visibility as a 64-bit mask fed by the game event bus. The static handler gets the
 * object back from the subscribed pointer and hands over to setVisible; queries read the mask, and
 * the one for the interact button also looks up the hero's buff at that moment.
 */
#include "Client/Flows/InGameHUDMC.h"

#include "Common/Actions/NarrativeActions.h"
#include "Common/Behaviors/GameBlocks.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"

namespace Kiv::Solvane {

namespace G = Kiv::Gameplay;

namespace {

G::CActor* heroWithInteractButton()
{
    G::CActor* hero = G::ActorHelpers::getLocalPlayerActor(0);
    if (!hero || G::getBuffStacks(hero, Kiv::Base::hashFnv1a(InGameHUDMC::kInteractButtonBuff)) <= 0)
        return nullptr;
    return hero;
}

// Keeps the shifts by element within 0 to 63; shifting a 64-bit value by 64 or more is undefined.
bool inTable(int32_t element) { return element >= 0 && element < InGameHUDMC::kElementCount; }

} // namespace

InGameHUDMC::InGameHUDMC()
{
    Kiv::Base::gGameEventBus.subscribe(this, kEventHudElementVisibility, &onVisibility);
}

InGameHUDMC::~InGameHUDMC() { Kiv::Base::gGameEventBus.unsubscribeAll(this); }

void InGameHUDMC::onVisibility(void* self, int32_t element, bool visible)
{
    static_cast<InGameHUDMC*>(self)->setVisible(element, visible);
}

void InGameHUDMC::setVisible(int32_t element, bool visible)
{
    if (!inTable(element))
        return;
    const uint64_t before = mVisible;
    // The run's end screens: 41 shows or hides every element, 34 opens the
    // demo end screen.
    const uint64_t bits = element == kAllElements ? ~uint64_t(0) : uint64_t(1) << element;
    // Stays set once element 34 itself is shown: hiding it does not clear the flag, and showing
    // all through 41 does not set it.
    if (element == kDemoEndElement && visible)
        mbDemoEndOpened = true;
    mVisible = visible ? (mVisible | bits) : (mVisible & ~bits);
    // Repeating a state the mask already has, such as hiding a hidden element, does not count.
    if (mVisible != before)
        ++mMaskChanges;
}

bool InGameHUDMC::isVisible(int32_t element) const
{
    if (!inTable(element) || !(mVisible & (uint64_t(1) << element)))
        return false;
    return element != kInteractElement || heroWithInteractButton() != nullptr;
}

bool InGameHUDMC::useInteractButton()
{
    G::CActor* hero = heroWithInteractButton();
    if (!hero)
        return false;
    setVisible(kInteractElement, false);
    ActionStartNearestDialog(ActorRef(hero)).execute(false);
    return true;
}

} // namespace Kiv::Solvane
