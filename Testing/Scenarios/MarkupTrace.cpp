/*
 * Writes built node trees, layout contents and named items to a ScenarioTrace as indented lines of
 * text. Two functions walk a node tree by first child and next sibling: one reports each node's
 * layout, the other its focus neighbours, and the latter does not go below a control. A third
 * follows a layout's own items and calls itself for nested layouts, so it gives layout order
 * rather than child order. The caller passes the starting depth, each level adds two spaces, and
 * no state is kept between calls.
 */
#include "Testing/Scenarios/MarkupTrace.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/Layout.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutGrid.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutSpacer.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivUI/Controls/CheckBox.h"
#include "KivUI/Controls/Control.h"
#include "KivUIML/Elements/ViewController.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstdio>
#include <string>

namespace Kiv::Testing {

namespace C = Kiv::Composite;

namespace {

// Specific classes are tested before LayoutNode, because a dynamic_cast to a base also succeeds
// for classes derived from it. A new kind that derives from LayoutNode has to go above that test.
const char* nodeKind(const C::Node& node)
{
    if (dynamic_cast<const Kiv::UI::ControllerView*>(&node))
        return "View";
    if (dynamic_cast<const Kiv::UI::CheckBox*>(&node))
        return "CheckBox";
    if (dynamic_cast<const C::LayoutNode*>(&node))
        return "LayoutNode";
    return "Node";
}

// Accepts null and answers "none", which callers use for nodes without a layout; a layout of some
// further class is "other".
const char* layoutKind(const C::Layout* layout)
{
    if (!layout)
        return "none";
    if (dynamic_cast<const C::LayoutBox*>(layout))
        return "box";
    if (dynamic_cast<const C::LayoutGrid*>(layout))
        return "grid";
    if (dynamic_cast<const C::LayoutStacked*>(layout))
        return "stack";
    return "other";
}

} // namespace

// Writes the node, then its children in sibling order. A node that is no LayoutNode, or has no
// layout, ends its line with "layout none items 0".
void traceNodeTree(ScenarioTrace& trace, const C::Node& node, uint32_t depth)
{
    const std::string indent(depth * 2, ' ');
    const auto* layoutNode = dynamic_cast<const C::LayoutNode*>(&node);
    const Kiv::Math::Vector2 size = node.getSize();
    const C::Layout* layout = layoutNode ? layoutNode->mpLayout : nullptr;
    trace.line("%s%s at %.1f %.1f size %.1f %.1f flags %08x name %04x layout %s items %u", indent.c_str(),
               nodeKind(node), node.mPosition.x, node.mPosition.y, size.x, size.y, unsigned(node.mFlags),
               unsigned(node.getNameHash()), layoutKind(layout), layout ? layout->getItemCount() : 0u);
    for (const C::Node* child = node.mpFirstChild; child; child = child->mpNextSibling)
        traceNodeTree(trace, *child, depth + 1);
}

// Stops at controls: their direct children are counted as "parts" but not traced, so the output
// does not depend on how a control is built inside.
void traceItemTree(ScenarioTrace& trace, const C::Node& node, uint32_t depth)
{
    const std::string indent(depth * 2, ' ');
    const auto* layoutNode = dynamic_cast<const C::LayoutNode*>(&node);
    const bool control = dynamic_cast<const Kiv::UI::Control*>(&node) != nullptr;
    const char* kind = nodeKind(node);
    // Replaces only the general word, so a check box keeps "CheckBox". The comparison is made on
    // the text, not on the pointers.
    if (control && std::string(kind) == "LayoutNode")
        kind = "Control";
    // Each slot has room for four hex digits and the terminator. A direction without a neighbour
    // prints "----", which keeps the columns aligned.
    char neighbours[4][8];
    for (int direction = 0; direction < 4; ++direction) {
        const C::Node* neighbour = node.mpFocusNeighbours[direction];
        if (neighbour)
            std::snprintf(neighbours[direction], sizeof(neighbours[direction]), "%04x",
                          unsigned(neighbour->getNameHash()));
        else
            std::snprintf(neighbours[direction], sizeof(neighbours[direction]), "----");
    }
    const Kiv::Math::Vector2 size = node.getSize();
    uint32_t parts = 0;
    for (const C::Node* child = node.mpFirstChild; child; child = child->mpNextSibling)
        ++parts;
    // The text built for the parts is a temporary, which lives until this whole call has finished,
    // so its c_str() stays valid while the line is written.
    trace.line("%s%s at %.1f %.1f size %.1f %.1f flags %08x layout %04x tag %04x focus %s %s %s %s%s", indent.c_str(),
               kind, node.mPosition.x, node.mPosition.y, size.x, size.y, unsigned(node.mFlags),
               unsigned(layoutNode ? layoutNode->getLayoutFlags() : 0u), unsigned(node.getNameHash()), neighbours[0],
               neighbours[1], neighbours[2], neighbours[3],
               control ? (" parts " + std::to_string(parts)).c_str() : "");
    if (control)
        return;
    for (const C::Node* child = node.mpFirstChild; child; child = child->mpNextSibling)
        traceItemTree(trace, *child, depth + 1);
}

// Writes one header line for the layout and then its items in index order.
void traceLayoutItems(ScenarioTrace& trace, const C::Layout& layout, uint32_t depth)
{
    const std::string indent(depth * 2, ' ');
    const C::LayoutSize hint = layout.sizeHint();
    const auto* grid = dynamic_cast<const C::LayoutGrid*>(&layout);
    // Stays empty for layouts that are not grids.
    const std::string cells =
        grid ? " rows " + std::to_string(grid->getRowCount()) + " columns " + std::to_string(grid->getColumnCount())
             : std::string();
    trace.line("%slayout %s hint %u %u padding %u %u %u %u spacing %d%s items %u", indent.c_str(), layoutKind(&layout),
               unsigned(hint.mWidth), unsigned(hint.mHeight), unsigned(layout.mPadding[0]),
               unsigned(layout.mPadding[1]), unsigned(layout.mPadding[2]), unsigned(layout.mPadding[3]),
               int(layout.mSpacing), cells.c_str(), layout.getItemCount());
    for (uint32_t i = 0; i < layout.getItemCount(); ++i) {
        C::LayoutItem* item = layout.getItemAt(i);
        std::string cell;
        // Item and record share the index. A record at row 1, column 0 that spans one row and two
        // columns gives " cell 1 0 spans 1 2".
        if (const C::GridItemRecord* record = grid ? grid->getRecord(i) : nullptr)
            cell = " cell " + std::to_string(record->mRow) + " " + std::to_string(record->mColumn) + " spans " +
                   std::to_string(record->mRowSpan) + " " + std::to_string(record->mColumnSpan);
        // An empty place still gets its line, with its cell if there is one, so that the positions
        // of the items after it remain clear.
        if (!item) {
            trace.line("%s  empty%s", indent.c_str(), cell.c_str());
        } else if (const C::Layout* nested = item->asLayout()) {
            // The header of a nested layout has no place for the cell, so the cell is written on a
            // line of its own just before it.
            if (!cell.empty())
                trace.line("%s %s", indent.c_str(), cell.c_str());
            traceLayoutItems(trace, *nested, depth + 1);
        } else if (const C::Node* node = item->getNode()) {
            const Kiv::Math::Vector2 size = node->getSize();
            trace.line("%s  %s name %04x at %.1f %.1f size %.1f %.1f flags %08x%s", indent.c_str(), nodeKind(*node),
                       unsigned(node->getNameHash()), node->mPosition.x, node->mPosition.y, size.x, size.y,
                       unsigned(node->mFlags), cell.c_str());
        } else if (const auto* spacer = dynamic_cast<const C::LayoutSpacer*>(item)) {
            trace.line("%s  spacer %u %u stretch %u%s", indent.c_str(), unsigned(spacer->mWidth),
                       unsigned(spacer->mHeight), spacer->getStretch(), cell.c_str());
        } else {
            // Catches items that are neither layout, node nor spacer.
            trace.line("%s  item%s%s", indent.c_str(), item->isEmpty() ? " empty" : "", cell.c_str());
        }
    }
}

// The array must end with a null pointer, as that alone stops the loop. Lookup is by the name's
// hash, so the printed name comes from the list and not from the view.
void traceNamedItems(ScenarioTrace& trace, const Kiv::UI::ViewController& view, const char* const* names)
{
    for (const char* const* name = names; *name; ++name)
        trace.line("named %s %s", *name, view.findNamedItem(Kiv::Base::hashFnv1a(*name)) ? "recorded" : "absent");
}

} // namespace Kiv::Testing
