#pragma once
// Kind 8, flags 2: follows a locator of an actor (the translation of the
// actor's CLocatorSet locator with the name hash; the actor's position when
// the hash is 0 or the actor has no locator set), optionally for a limited
// time. Invalid once the actor has died.
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Movement/TargetProvider.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CActor;

class LocatorTargetProvider : public TargetProvider {
public:
    LocatorTargetProvider(CActor* actor, uint32_t locatorHash, float timeLimit);

    // Sets the kind and the actor id, then advances.
    uint32_t getTarget(TargetInfo& target) override;
    uint32_t advance(TargetInfo& target) override;
    uint32_t getFlags() const override { return kProviderFlag1; }
    float getTimeLeft(const Kiv::Math::Vector3&) override { return mLimit.timeLeft(); }
    const Kiv::Math::Vector3* getGoal() override { return &mGoal; }
    // The actor's movement speed; this build's movement controllers report
    // none, so 0.
    float getSpeed(const Kiv::Math::Vector3& current) override;

private:
    WeakHandle mActor;
    uint32_t mLocatorHash;
    TimeLimit mLimit;
    Kiv::Math::Vector3 mGoal = Kiv::Math::Vector3::kZero;
};

} // namespace Kiv::Gameplay
