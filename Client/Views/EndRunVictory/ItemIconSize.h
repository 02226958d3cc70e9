#pragma once
// The icon size of an item view (the end-of-run item and the run details'
// items): the width and height published as "IconWidth" and "IconHeight"
// while the view's layout is shown.
#include <cstdint>
#include <utility>

namespace Kiv::UI {
class ViewController;
}

namespace Kiv::Solvane {

using IconSize = std::pair<uint32_t, uint32_t>;

// Stores the size and publishes it.
void setIconSize(Kiv::UI::ViewController& view, IconSize& stored, IconSize size);

} // namespace Kiv::Solvane
