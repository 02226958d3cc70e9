/*
 * Holds the arithmetic of one steering step: choosing the seed for wobble draws, turning the
 * heading when its wobble fires, and changing the speed within limits.
 */
#include "KivGameplay/Common/Shots/ShotSteering.h"

#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Shots/ShotVectors.h"
#include "KivGameplay/Common/Shots/ShotWobble.h"

#include <algorithm>

namespace Kiv::Gameplay {

using Kiv::Math::Vector3;

uint32_t shotWobbleSeed(const CShot* shot, const ShotWobble& headingWobble, const ShotWobble& turnWobble)
{
    const bool wobbling = headingWobble.mCounter >= 0 || turnWobble.mCounter >= 0;
    return wobbling ? shot->getSeed() : 0;
}

void turnByHeadingWobble(CShot* shot, ShotWobble& wobble, uint32_t seed, const ShotWobbleEventDraws& draws, float now,
                         Vector3* heading)
{
    float previous = 0.0f;
    // The wobble value is an angle, not a turn, so just its change is applied: going from 10 to -5
    // degrees turns the heading by -15.
    if (!wobble.fire(seed, draws, now, &previous))
        return;
    *heading = normaliseOr(ShotVectors::rotateAboutVertical(*heading, wobble.mValue - previous), Vector3::kUnitX);
    shot->setHeading(*heading);
}

float acceleratedShotSpeed(float speed, float acceleration, float minimumSpeed, float maximumSpeed, float dt)
{
    // Without acceleration the limits are not applied either, so a speed outside them stays as it
    // is.
    if (acceleration == 0.0f)
        return speed;
    // The maximum is applied last and wins should the limits cross.
    return std::min(std::max(minimumSpeed, speed + acceleration * dt), maximumSpeed);
}

} // namespace Kiv::Gameplay
