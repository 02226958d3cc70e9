/*
 * Fetches one integer actor variable and hands it out as an int or float word, for a given actor
 * or for the second actor of a level-logic run. Each callback ends in read, so a missing context,
 * actor, memory or variable comes out as 0.
 */
#include "Common/Behaviors/PickupValue.h"

#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"

#include <cstring>

namespace Kiv::Solvane::PickupValue {

namespace G = Kiv::Gameplay;

int32_t read(G::CActor* pickup)
{
    G::BehaviorMemory* memory = pickup ? G::findScriptMemory(pickup) : nullptr;
    const void* slot = memory ? memory->find(kScriptVar_PickupValue, false) : nullptr;
    int32_t value = 0;
    // Copying the bytes assumes nothing about the slot's alignment; without a slot the initial 0
    // stands.
    if (slot)
        std::memcpy(&value, slot, sizeof value);
    return value;
}

G::ValueWord intValue(G::CActor* owner) { return G::ValueWord::ofInt(read(owner)); }

G::ValueWord floatValue(G::CActor* owner) { return G::ValueWord::ofFloat(static_cast<float>(read(owner))); }

namespace {
G::CActor* touched(G::LevelLogicRunContext* context)
{
    return context ? G::handleActor(context->mArgs.mActorB) : nullptr;
}
} // namespace

// Two contexts arrive, but the first alone supplies the actor.
G::ValueWord touchedIntValue(G::LevelLogicRunContext* first, G::LevelLogicRunContext*)
{
    return intValue(touched(first));
}

G::ValueWord touchedFloatValue(G::LevelLogicRunContext* first, G::LevelLogicRunContext*)
{
    return floatValue(touched(first));
}

} // namespace Kiv::Solvane::PickupValue
