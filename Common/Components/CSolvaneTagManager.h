#pragma once
// The tags a player holds: one counter per tag, a direct child of the
// player's actor. A tag is held while its counter is above 0. Granting a
// power raises the counters of the tags it grants and lowers those it
// replaces; replacing a power lowers the counters of the tags it granted.
// Counters never go below 0, and tag indices past the counters are ignored.
// Nothing is saved: the counters are rebuilt as powers are granted.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {
class ComponentRegistry;
}

namespace Kiv::Solvane {

class RewardDefinitionView;

class CSolvaneTagManager : public Kiv::Gameplay::Component {
public:
    static uint32_t sTypeIndex;

    static constexpr uint32_t kTagCount = 143;
    // Component messages, each with a "Reward" record as payload: the
    // reward's power was granted, or the reward's power was replaced.
    static constexpr uint32_t kMsgPowerGranted = 0x5bf40809;
    static constexpr uint32_t kMsgPowerReplaced = 0x441806e6;

    static void onMessage(Kiv::Gameplay::Component* component, uint32_t hash, ...);

    // What the two messages do.
    void onPowerGranted(const RewardDefinitionView& reward);
    void onPowerReplaced(const RewardDefinitionView& reward);

    // The player's tag manager among its direct children; null without one.
    static CSolvaneTagManager* findOn(const Kiv::Gameplay::Component* player);
    // The held tags in index order into out[0..kTagCount); how many.
    uint32_t collectHeld(int32_t* out) const;

    // The counter of the tag; 0 past the counters.
    int32_t count(int32_t tag) const;
    bool holds(int32_t tag) const { return count(tag) > 0; }
    // +1 on the tag's counter, -1 down to 0; nothing past the counters.
    void raise(int32_t tag);
    void lower(int32_t tag);

    int32_t mCounters[kTagCount] = {};
};

// Registers the two message handlers on the type being registered.
void registerTagManager(Kiv::Gameplay::ComponentRegistry& registry);

} // namespace Kiv::Solvane
