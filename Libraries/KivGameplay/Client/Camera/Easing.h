#pragma once
// Camera animations use the engine's easing table under their own name.
#include "KivBase/Math/Easing.h"

namespace Kiv::Gameplay {

using Easing = Kiv::Math::Easing;

} // namespace Kiv::Gameplay
