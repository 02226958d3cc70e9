#pragma once
// Kind 9, flags 3: a ballistic jump from a position with a velocity under
// gravity (9.81), landing on the navigation mesh of a slot.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Movement/TargetProvider.h"

#include <cstdint>

namespace Kiv::Gameplay {

class BallisticTargetProvider : public TargetProvider {
public:
    static constexpr float kGravity = 9.81f;

    BallisticTargetProvider(const Kiv::Math::Vector3& position, const Kiv::Math::Vector3& velocity,
                            int32_t navMeshSlot);

    // The position projected onto the mesh (half-extents 0.01; unprojected
    // when that fails), facing along the horizontal velocity, and the
    // predicted landing point.
    uint32_t getTarget(TargetInfo& target) override;
    // One step of flight: finished once the mesh is at or above the new
    // position, invalid when no mesh lies below it.
    uint32_t advance(TargetInfo& target) override;
    uint32_t getFlags() const override { return kProviderFlag0 | kProviderFlag1; }
    float getTimeLeft(const Kiv::Math::Vector3&) override { return 1.0f; }
    const Kiv::Math::Vector3* getGoal() override { return &mLanding; }
    float getSpeed(const Kiv::Math::Vector3&) override { return mHorizontalSpeed; }

private:
    Kiv::Math::Vector3 mPosition;
    Kiv::Math::Vector3 mVelocity;
    int32_t mSlot;
    float mHorizontalSpeed;
    Kiv::Math::Vector3 mLanding = Kiv::Math::Vector3::kZero;
};

} // namespace Kiv::Gameplay
