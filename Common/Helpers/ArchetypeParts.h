#pragma once
// The steps the game's archetype builders and extensions share: adding a
// component below an actor, finding the actor's definition, and the parts
// several kinds of actor get alike. A component whose pool is full is null;
// the steps marked required record "Inconsistency" as the error text then.
#include "Common/DesignData/DesignRecord.h"
#include "KivBase/Components/ComponentPool.h"

#include <cstdint>

namespace Kiv::RTTI {
struct TypeInfo;
}

namespace Kiv::Gameplay {
class CActor;
class CLevel;
} // namespace Kiv::Gameplay

namespace Kiv::Solvane {

class ActorDefinition;

namespace ArchetypeParts {

// A new child of the class below the parent, or null.
template <class T>
T* add(Kiv::Gameplay::Component* parent)
{
    return static_cast<T*>(Kiv::Gameplay::createComponent(parent, T::sTypeIndex));
}

// Records "Inconsistency" as the error text (no log line).
void reportInconsistency();

// As add, reporting a component that cannot be made.
template <class T>
T* addRequired(Kiv::Gameplay::Component* parent)
{
    T* component = add<T>(parent);
    if (!component)
        reportInconsistency();
    return component;
}

// The first live component of the class in the world, or null.
Kiv::Gameplay::Component* firstOfType(uint32_t typeIndex);
template <class T>
T* firstOfType()
{
    return static_cast<T*>(firstOfType(T::sTypeIndex));
}

// The "Actor" record under the id in definition pool 0; an empty view when
// the pool has none or holds another type there.
ActorDefinition findActorDefinition(uint32_t definitionId);
// The record of the type under the id in definition pool 0, or an empty one.
DesignRecord findRecord(uint32_t definitionId, const Kiv::RTTI::TypeInfo& type);

// A CLocatorSet with the definition's locators.
void addLocators(Kiv::Gameplay::CActor* actor, const ActorDefinition& definition);
// A CAttributeSet over "Solvane::DefaultAttributeSchema" with the
// definition's initial values (required).
void addAttributes(Kiv::Gameplay::CActor* actor, const ActorDefinition& definition);
// A CCombatable linked to the actor's attribute set.
void addCombatable(Kiv::Gameplay::CActor* actor);
// A CPhysicsSimActor of the definition's sizes (required).
void addBody(Kiv::Gameplay::CActor* actor, const ActorDefinition& definition);

// The level record's contents below the level: a CNavMesh per entry of its
// two mesh lists, its locators in the level's CLocatorSet, and one
// CLevelLogicTriggerVolume, CVisibilityVolume and CShotCollisionVolume per
// entry of those lists; the level's variables set to their starting values
// (a variable of an unknown type or without a name is logged and left out).
void addLevelContents(Kiv::Gameplay::CLevel* level, const DesignRecord& record);

} // namespace ArchetypeParts

} // namespace Kiv::Solvane
