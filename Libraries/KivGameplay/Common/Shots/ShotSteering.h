#pragma once
// The update steps the steered shot models (linear and guided) share: the
// seed of the wobble draws, the heading wobble's turn and the change of
// speed under acceleration. Single precision, in the models' own order.
#include "KivBase/Math/Vector.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CShot;
struct ShotWobble;
struct ShotWobbleEventDraws;

// The seed the wobble draws start from: the shot's while either wobble is
// on, else 0 (no draw is made then).
uint32_t shotWobbleSeed(const CShot* shot, const ShotWobble& headingWobble, const ShotWobble& turnWobble);

// Runs the heading wobble's event when it is due at world time now; when it
// ran, heading is turned about the vertical by the change of the wobble
// angle and set on the shot.
void turnByHeadingWobble(CShot* shot, ShotWobble& wobble, uint32_t seed, const ShotWobbleEventDraws& draws, float now,
                         Kiv::Math::Vector3* heading);

// The speed after dt seconds of acceleration, kept between the minimum and
// the maximum; the speed as it is without acceleration.
float acceleratedShotSpeed(float speed, float acceleration, float minimumSpeed, float maximumSpeed, float dt);

} // namespace Kiv::Gameplay
