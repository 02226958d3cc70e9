#pragma once
// The animation player of an actor on a client, as far as content drives
// it: the play-animation message starts an animation (with a second one, a
// rate and two flag bits) and the hold message stops it from advancing until
// a time has passed.
#include "KivBase/Components/Component.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ComponentRegistry;

class CAnimController : public Component {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kDefaultCapacity = 256;
    // (double scale): the actor's scale changed; nothing to do yet.
    static constexpr uint32_t kMsgScaleChanged = 0x19ce03f2;
    // (uint32_t animation, uint32_t second animation, double rate, uint32_t
    // flags): bit 0 loops.
    static constexpr uint32_t kMsgPlayAnimation = 0x36110615;
    // (double duration, int32_t on): with on, no advance until now +
    // duration; without, it advances again at once.
    static constexpr uint32_t kMsgHoldAnimation = 0x357c0607;

    // Registers the type and its handlers; answers its index.
    static uint32_t registerClass(ComponentRegistry& registry);
    static void onMessage(Component* component, uint32_t hash, ...);
    // Phase 5; nothing yet.
    static void update(Component* component);
    // Binds the controller to its actor's representation; run again when
    // the actor's standard components have been added (counted).
    void attach() { ++mAttachCount; }
    // Whether the animation advances at the world time.
    bool advances(float worldTime) const { return worldTime >= mHoldUntil; }

    uint32_t mAnimation = 0;
    uint32_t mSecondAnimation = 0;
    float mRate = 1.0f;
    uint32_t mFlags = 0;
    uint32_t mPlayCount = 0;
    float mHoldUntil = 0.0f;
    uint32_t mAttachCount = 0;
};

} // namespace Kiv::Gameplay
