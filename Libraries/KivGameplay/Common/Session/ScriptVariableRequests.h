#pragma once
// How the ability, actor and buff requests of ScriptVariables build their
// actions, before they run: the action addressed to the component's actor,
// and whether it goes to the peers. Empty when the component has no actor.
#include "KivGameplay/Common/Actions/ActionModifyAbilityScript.h"
#include "KivGameplay/Common/Actions/ActionModifyActorScript.h"
#include "KivGameplay/Common/Actions/ActionModifyBuffScript.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"

#include <optional>
#include <type_traits>

namespace Kiv::Gameplay::ScriptVariables {

// A registered variable replicates as registered, another as the default.
inline bool shouldReplicate(uint32_t hash, bool defaultReplicate)
{
    const uint16_t replication = replicationOf(hash);
    return (replication & kRegistered) ? (replication & kReplicateBit) != 0 : defaultReplicate;
}

// Hashed strings and vectors of an ability are always set.
template <class T>
constexpr bool kAbilityAlwaysSets = std::is_same_v<T, HashedString> || std::is_same_v<T, Kiv::Math::Vector2> ||
                                    std::is_same_v<T, Kiv::Math::Vector3>;

template <class T>
std::optional<ActionModifyAbilityScript<T>> buildAbilityRequest(Component* ability, uint8_t op, uint32_t hash,
                                                                const T& value, uint64_t tag)
{
    CActor* actor = ability ? findActor(ability->parent()) : nullptr;
    if (!actor)
        return std::nullopt;
    ActionModifyAbilityScript<T> action(actor, getSlotTag(ability), kAbilityAlwaysSets<T> ? kOpSet : op, hash, value);
    action.mSourceActorGuid = tag;
    return action;
}

template <class T>
std::optional<ActionModifyActorScript<T>> buildActorRequest(Component* actor, uint8_t op, uint32_t hash,
                                                            const T& value, uint64_t tag)
{
    CActor* self = actor ? componentAs<CActor>(actor) : nullptr;
    if (!self)
        return std::nullopt;
    ActionModifyActorScript<T> action(self, op, hash, value);
    action.mSourceActorGuid = tag;
    return action;
}

template <class T>
std::optional<ActionModifyBuffScript<T>> buildBuffRequest(Component* buff, uint8_t op, uint32_t hash, const T& value,
                                                          uint64_t tag)
{
    CActor* actor = buff ? findActor(buff->parent()) : nullptr;
    if (!actor)
        return std::nullopt;
    ActionModifyBuffScript<T> action(actor, getWorldId(buff), op, hash, value);
    action.mSourceActorGuid = tag;
    return action;
}

} // namespace Kiv::Gameplay::ScriptVariables
