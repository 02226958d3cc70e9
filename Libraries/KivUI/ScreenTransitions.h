#pragma once
// Screen transitions of the built-in theme, run when a navigator swaps one
// screen for another. Actions come from the composite action pool; when a
// slot is missing that action is skipped. Frame thread only.
namespace Kiv::Composite {
class Node;
}

namespace Kiv::UI {

// Seconds each half of the fade takes.
inline constexpr float kScreenFadeSeconds = 0.25f;

// The old screen fades out over kScreenFadeSeconds and then loses its
// active flag; meanwhile the new screen fades in over the same time. A null
// screen is left out.
void fadeScreenTransition(Kiv::Composite::Node* oldScreen, Kiv::Composite::Node* newScreen);

} // namespace Kiv::UI
