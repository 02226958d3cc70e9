#pragma once
// Steps the world whole frames of 0.1 s, each ending with the actions it
// queued carried out, as the game's frame does.
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"

namespace Kiv::Solvane::Testing {

inline void runFrames(int frames)
{
    for (int frame = 0; frame < frames; ++frame) {
        Kiv::Gameplay::beginWorldFrame(100, 100, Kiv::Gameplay::getFrameNumber() + 1, 0.1f, 0.1f);
        Kiv::Gameplay::updateWorld();
        Kiv::Gameplay::lateUpdateWorld();
        Kiv::Gameplay::ActionQueue::flush();
    }
}

} // namespace Kiv::Solvane::Testing
