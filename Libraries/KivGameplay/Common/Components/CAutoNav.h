#pragma once
// Moves an actor along a straight timed line from a start to an end point,
// the end optionally following a target actor that stays within 5 units of
// it. When the time is up the component removes itself and tells the actor's
// subtree (MsgAutoNavFinished); a teleport of the actor cancels it
// (MsgAutoNavCancelled) unless flag bit 0 says to ignore teleports. The
// component that creates it fills the fields.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CAutoNav : public Component, public WeakTarget {
public:
    static uint32_t sTypeIndex;
    static constexpr uint32_t kMsgAutoNavFinished = 0x5bc607fb;
    static constexpr uint32_t kMsgAutoNavCancelled = 0x444d06f4;
    static constexpr uint8_t kFlagIgnoreTeleport = 0x1;

    const Component* getObject() const override { return this; }
    Component* getObject() override { return this; }

    // Phase 3.
    static void update(Component* component);
    void step(float delta);
    // MsgTeleport.
    static void onTeleport(Component* component, uint32_t hash, ...);

    Kiv::Math::Vector3 mStart = Kiv::Math::Vector3::kZero;
    Kiv::Math::Vector3 mEnd = Kiv::Math::Vector3::kZero;
    Kiv::Math::Vector3 mFacing = Kiv::Math::Vector3::kUnitX;
    float mDuration = 0.0f;
    float mElapsed = 0.0f;
    WeakHandle mTarget;
    uint8_t mFlags = 0;
};

} // namespace Kiv::Gameplay
