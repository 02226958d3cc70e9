#pragma once
// The attached motion: the shot rides on its owner, at one of the owner's
// locators (or at the owner's position), heading the way it moves or, when
// it hardly moves, the way the owner faces. It ends the flight (1) when the
// owner is gone or no longer holds the required buff; it never completes by
// itself.
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"

namespace Kiv::Gameplay {

class CActor;

class AttachedShotMotion : public ShotMotion {
public:
    // Rides on the owner at its locator of that name (kept as given; the
    // caller keeps the text alive); the shot turns the owner's way on the
    // ground.
    void attach(CShot* shot, CActor* owner, const char* locatorName);
    // The buff the owner must hold, by name; none for a missing or empty name.
    void setRequiredBuff(const char* buffName);

    int32_t update(CShot* shot, float dt) override;

    // The owner's locator in the world, or the owner's position when it has
    // no such locator; (0, 0, 0) without a live owner.
    Kiv::Math::Vector3 anchorPosition();

    WeakHandle mOwner;
    const char* mpLocatorName = "";
    uint32_t mRequiredBuff = 0; // FNV-1a of the buff's name; 0: none
};

} // namespace Kiv::Gameplay
