#pragma once
// What the screen-space layers over the world (glares, plaques) read of the
// game's world view: a weak handle to the component that offers the Camera
// interface. The client world keeps one and points it at the level's play
// camera.
#include "KivBase/Components/WeakHandle.h"

namespace Kiv::Gameplay {

struct GameWorldView {
    WeakHandle mCamera;
};

} // namespace Kiv::Gameplay
