#pragma once
// Trace lines of a built markup view: its node tree depth first, each node
// with its kind, frame rectangle (position and size), flags and name hash,
// the kind and item count of its layout, and the named items of a view.
#include <cstdint>

namespace Kiv::Composite {
class Layout;
class Node;
}

namespace Kiv::UI {
class ViewController;
}

namespace Kiv::Testing {

class ScenarioTrace;

void traceNodeTree(ScenarioTrace& trace, const Kiv::Composite::Node& node, uint32_t depth = 0);
// The same tree as layout items see it: each node's frame rectangle, flags,
// layout word, user tag and its four focus neighbours (up, down, left,
// right) by their user tags, "----" for none. A control's own parts are its
// class's and are counted, not listed.
void traceItemTree(ScenarioTrace& trace, const Kiv::Composite::Node& node, uint32_t depth = 0);
// A layout's items depth first as the layout holds them: spacers with
// their size, nodes by kind, name hash, frame rectangle and flags, nested
// layouts by kind, size hint, padding and item count (a grid with its rows
// and columns and each item's cell and spans).
void traceLayoutItems(ScenarioTrace& trace, const Kiv::Composite::Layout& layout, uint32_t depth = 0);
// Whether the view records an item under each of the names (null-ended).
void traceNamedItems(ScenarioTrace& trace, const Kiv::UI::ViewController& view, const char* const* names);

} // namespace Kiv::Testing
