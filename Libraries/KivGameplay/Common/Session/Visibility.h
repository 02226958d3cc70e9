#pragma once
// Whether one actor can see another. The engine's own rule reads the two
// actors' CVisibility components; the client installs a replacement test
// once at start-up. Frame thread only: the test pointer is an unlocked
// global.
namespace Kiv::Gameplay {

class CActor;

using VisibilityTest = bool (*)(CActor* observer, CActor* target);

// The installed test when there is one, else the engine's rule: visible when
// either actor has no CVisibility child, otherwise when the target's
// visible-to set holds the observer's group. False for a null actor.
bool canSee(CActor* observer, CActor* target);
// Null puts the engine's rule back.
void setVisibilityTest(VisibilityTest test);
VisibilityTest getVisibilityTest();

} // namespace Kiv::Gameplay
