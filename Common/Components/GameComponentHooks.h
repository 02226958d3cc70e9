#pragma once
// How the game's component classes live in their pools: the create hook
// builds an instance on its zero-filled pool slot with the class's initial
// values; the destroy hook runs the destructor in place (never the deleting
// one: the slot belongs to the pool) and does nothing for an empty slot.
// Also the buff-event relays and the move-speed aggregation of the game's
// attribute schema.
#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/ScriptTrigger.h"
#include "KivGameplay/Common/World/AttributeAggregator.h"

#include <new>
#include <type_traits>

namespace Kiv::Solvane {

template <class T>
Kiv::Gameplay::Component* createGameComponent(void* memory)
{
    return new (memory) T();
}

template <class T>
void destroyGameComponent(Kiv::Gameplay::Component* component)
{
    if (component)
        static_cast<T*>(component)->~T();
}

// Registers the class with the game's hooks and its pool capacity; answers
// its type index (also written into the class's slot).
template <class T>
uint32_t registerGameComponent(Kiv::Gameplay::ComponentRegistry& registry, const char* className, uint32_t capacity)
{
    static_assert(std::is_base_of_v<Kiv::Gameplay::Component, T>);
    static_assert(alignof(T) <= 16);
    Kiv::Gameplay::ComponentClassInfo info{sizeof(T), &createGameComponent<T>, &destroyGameComponent<T>,
                                           std::is_base_of_v<Kiv::Gameplay::NetComponent, T>, &T::sTypeIndex};
    return registry.registerType(className, capacity, info);
}

// The move-speed rule: the bonus fraction b (second modifier) gives
// diminishing returns along a piecewise linear curve (slope 1 to 0.3, 0.4 to
// 1, 0.25 to 2, 0.1 beyond); value = (1 + curve(b)) x (base + first
// modifier). Uses the four modifier slots of the engine's formula.
class MoveSpeedAggregator final : public Kiv::Gameplay::AttributeAggregator {
public:
    static constexpr uint32_t kModifierCount = 4;

    ~MoveSpeedAggregator() override;
    uint32_t modifierCount() const override { return kModifierCount; }
    void initValue(Kiv::Gameplay::AttributeSet& set, Kiv::Gameplay::AttributeValue& value, float* modifiers) override;
    void recompute(Kiv::Gameplay::AttributeSet& set, Kiv::Gameplay::AttributeValue& value,
                   const float* modifiers) override;

    static float curve(float bonus);
    static float combine(float base, float add, float bonus);
};

// A buff trigger that runs its script when an event of the buff's local
// event table arrives, with the buff's bearer as the acting actor.
class EventRelayTrigger : public Kiv::Gameplay::ScriptTrigger {
public:
    explicit EventRelayTrigger(uint32_t eventHash)
        : mEventHash(eventHash)
    {
    }
    void bind(Kiv::Gameplay::Component* owner) override;

    uint32_t mEventHash;

private:
    static void relay(Kiv::Gameplay::LocalEventHandler* handler, Kiv::Gameplay::Component* owner,
                      uint32_t* eventHash, void* argument);
};

namespace TriggerRelays {

constexpr uint32_t kOnPurchased = Kiv::Base::hashFnv1a("onPurchased");
// Published when a hero's saved progression has been restored.
constexpr uint32_t kOnProgressionRestored = 0x54e85f74;

inline EventRelayTrigger onPurchased() { return EventRelayTrigger(kOnPurchased); }
inline EventRelayTrigger onProgressionRestored() { return EventRelayTrigger(kOnProgressionRestored); }
// The same relay for any other event of the table.
inline EventRelayTrigger onEvent(uint32_t eventHash) { return EventRelayTrigger(eventHash); }

} // namespace TriggerRelays

} // namespace Kiv::Solvane
