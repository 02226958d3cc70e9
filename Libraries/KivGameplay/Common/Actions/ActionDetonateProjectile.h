#pragma once
// Detonates the shot with a GUID at a position (CShot::detonate). Always
// replicated as "PktDetonateProjectile", which does not carry the final
// flag: receivers detonate with final set.
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Actions/GameplayAction.h"

#include <cstdint>

namespace Kiv::Gameplay {

class ActionDetonateProjectile : public GameplayAction {
public:
    ActionDetonateProjectile(uint64_t shotGuid, const Kiv::Math::Vector3& position, uint8_t detonateFlags, bool final)
        : mShotGuid(shotGuid), mPosition(position), mDetonateFlags(detonateFlags), mbFinal(final ? 1 : 0)
    {
    }

    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
    void apply() override;
    void replicate() override;

    uint64_t mShotGuid;
    Kiv::Math::Vector3 mPosition;
    uint8_t mDetonateFlags;
    uint8_t mbFinal;
};

} // namespace Kiv::Gameplay
