#pragma once
// The overlay that blocks the screen while the game waits for something:
// one layout node for the process, made inactive on first use. This is its
// least form: nothing is drawn on it yet. Whoever places it in a layout
// takes it out again before the overlay goes. Frame thread only.
namespace Kiv::Composite {
class LayoutNode;
}

namespace Kiv::UI {

Kiv::Composite::LayoutNode* getBusyOverlay();
// Deletes the overlay (it leaves its parent); the next get makes a new one.
void destroyBusyOverlay();

} // namespace Kiv::UI
