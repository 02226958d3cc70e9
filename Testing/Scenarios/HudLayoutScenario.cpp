// The in-game HUD node built on the UI bench at the design size 2048 x 1024
// with safe-area insets of 40 (left and right) and 30 (top and bottom), for
// touch and for pad control, with the corner portraits off and on, hosted
// and laid out: every item of its layout tree depth first with the item's
// alignment, its margins (stack items), the node's size and position on
// the screen and its visible and active bits, then the containers' bits
// and the control mode.
#include "Client/Flows/InGame/InGameHUDVC.h"
#include "KivComposite/Layout/Layout.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Layout/SafeArea.h"
#include "KivComposite/Nodes/ClipNode.h"
#include "Testing/PromptFixtures.h"
#include "Testing/Scenarios/HudTextures.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiStyleFixtures.h"
#include "Testing/UiHarness.h"

#include <map>
#include <string>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;
using Kiv::Solvane::InGameHUDVC;

using Names = std::map<const C::Node*, std::string>;

// Maps node addresses to the names printed in the trace. The addresses belong to one HUD, so the
// table must be built again for each one. Pointers are converted to the Node base before they
// become keys, which matches the lookup in traceNode.
Names hudNames(InGameHUDVC& hud)
{
    Names names;
    names[&hud.getDeathFade()] = "death fade";
    names[hud.getRadar()] = "radar";
    names[hud.getMoveJoystick()->getNode()] = "move joystick";
    names[hud.getAimJoystick()->getNode()] = "aim joystick";
    names[hud.getTouchContainer()] = "touch container";
    names[hud.getPadContainer()] = "pad container";
    names[hud.getAbilityTray()] = "ability tray";
    names[&hud.getMenuButton()] = "menu button";
    names[&hud.getMenuGlyph()] = "menu glyph";
    names[hud.getCoinBar(0)] = "coin bar 1";
    names[hud.getCoinBar(1)] = "coin bar 2";
    // Portraits and shortcut buttons are numbered from 0 in the trace, while the coin bars and
    // boss bars above and below are numbered from 1.
    for (uint32_t slot = 0; slot < InGameHUDVC::kPortraits; ++slot) {
        names[hud.getTouchPortrait(slot)] = "touch portrait " + std::to_string(slot);
        names[hud.getPadPortrait(slot)] = "pad portrait " + std::to_string(slot);
    }
    names[hud.getRewardCeremony()] = "reward ceremony";
    names[hud.getReminder()] = "reminder";
    names[hud.getFlexHexPopup()] = "flex-hex popup";
    names[hud.getBossBar(0)] = "boss bar 1";
    names[hud.getBossBar(1)] = "boss bar 2";
    for (uint32_t index = 0; index < InGameHUDVC::kShortcutButtons; ++index)
        names[&hud.getShortcutButton(index)] = "shortcut button " + std::to_string(index);
    names[&hud.getPortalTooltip()] = "portal tooltip";
    names[hud.getTouchRing()] = "touch ring";
    names[hud.getCaptionLabel()] = "caption label";
    names[hud.getWaitingForPlayersView()] = "waiting for players";
    names[hud.getWaitingForHostView()] = "waiting for host";
    names[hud.getAnnouncement()] = "announcement";
    names[hud.getVignetteFlash()] = "vignette flash";
    names[hud.getPinBanner()] = "PIN banner";
    names[hud.getBossBarClip()] = "boss-bar clip";
    names[&hud.getBossBarColumn()] = "boss-bar column";
    return names;
}

// The first matching type wins, and a layout that is neither a box nor a stack is called just
// "layout". The results are string literals, so callers may keep the pointer.
const char* kindOf(const C::Layout& layout)
{
    if (const auto* box = dynamic_cast<const C::LayoutBox*>(&layout))
        return box->isHorizontal() ? "horizontal box" : "vertical box";
    if (dynamic_cast<const C::LayoutStacked*>(&layout))
        return "stack";
    return "layout";
}

// Declared ahead because the two functions call each other: a layout traces its nodes, and a node
// traces its own layout.
void traceLayout(ScenarioTrace& trace, const C::Layout& layout, const Names& names, uint32_t depth);

// Writes one node and then goes down into it where its inside is of interest. Each depth adds two
// spaces of indent.
void traceNode(ScenarioTrace& trace, C::LayoutNode& node, const Names& names, uint32_t depth)
{
    const std::string indent(depth * 2, ' ');
    Kiv::Math::Vector2 topLeft, bottomRight;
    node.getPixelRect(topLeft, bottomRight);
    // A node missing from the table is still traced, under the name "node", and its layout is
    // followed as well.
    const auto found = names.find(&node);
    const std::string name = found != names.end() ? found->second : "node";
    trace.line("%s%s at %.1f %.1f size %.1f %.1f%s%s", indent.c_str(), name.c_str(), topLeft.x, topLeft.y,
               bottomRight.x - topLeft.x, bottomRight.y - topLeft.y, node.isVisible() ? " visible" : "",
               node.isActive() ? " active" : "");
    // A clip's child is reached through getContent(), so this branch replaces the layout walk
    // below and returns even when there is no content. The content goes two depths down because
    // the "clip content" heading takes the depth between.
    if (auto* clip = dynamic_cast<C::ClipNode*>(&node)) {
        if (C::LayoutNode* content = clip->getContent()) {
            trace.line("%s  clip content", indent.c_str());
            traceNode(trace, *content, names, depth + 2);
        }
        return;
    }
    // Containers and unnamed nodes show their own layouts; the widgets'
    // insides are theirs.
    const bool container = found == names.end() || name == "touch container" || name == "pad container" ||
                           name == "boss-bar column";
    // The test above compares the printed names, so renaming one of those three containers in
    // hudNames would silently drop its contents from the trace.
    if (node.mpLayout && container)
        traceLayout(trace, *node.mpLayout, names, depth + 1);
}

// Writes a layout's own line, then its items in index order. Item lines share the layout's indent
// and what they hold goes one depth further: for the root at depth 0, an item's node is indented
// by 2 spaces and that node's layout by 4.
void traceLayout(ScenarioTrace& trace, const C::Layout& layout, const Names& names, uint32_t depth)
{
    const std::string indent(depth * 2, ' ');
    const auto* stack = dynamic_cast<const C::LayoutStacked*>(&layout);
    uint32_t padding[4] = {};
    layout.getPadding(&padding[0], &padding[1], &padding[2], &padding[3]);
    trace.line("%s%s padding %u %u %u %u spacing %u items %u", indent.c_str(), kindOf(layout), padding[0],
               padding[1], padding[2], padding[3], layout.getSpacing(), layout.getItemCount());
    for (uint32_t i = 0; i < layout.getItemCount(); ++i) {
        C::LayoutItem* item = layout.getItemAt(i);
        std::string margins;
        if (stack) {
            // Records are looked up by the item's own index, and the pointer is used unchecked, so
            // a stack must have a record for each item. For other layouts the margins text stays
            // empty and the line ends after the alignment.
            const C::StackedItemRecord* record = stack->getRecord(i);
            margins = " margins " + std::to_string(record->mLeft) + " " + std::to_string(record->mTop) + " " +
                      std::to_string(record->mRight) + " " + std::to_string(record->mBottom);
        }
        // An item is tried as a nested layout first, then as a node; one that is neither is a
        // spacer and prints no alignment.
        if (C::Layout* nested = item->asLayout()) {
            trace.line("%s- item %u align %u%s", indent.c_str(), i, unsigned(item->getAlignment()), margins.c_str());
            traceLayout(trace, *nested, names, depth + 1);
        } else if (C::LayoutNode* node = item->getNode()) {
            trace.line("%s- item %u align %u%s", indent.c_str(), i, unsigned(item->getAlignment()), margins.c_str());
            traceNode(trace, *node, names, depth + 1);
        } else {
            trace.line("%s- item %u spacer", indent.c_str(), i);
        }
    }
}

} // namespace

// Builds and traces a new HUD for each of the four cases, made of two input setups with the
// corners off and on, so no state carries over from one HUD to the next.
void runHudLayout(ScenarioTrace& trace)
{
    UiHarness harness(2048, 1024);
    // The HUD's own textures as shipped, and the prompt glyphs' atlases.
    addPromptAtlases(*harness.textures());
    // A texture failure is written to the trace and the run goes on, so the message appears ahead
    // of the first case.
    std::string error;
    if (!addHudTextures(*harness.textures(), error))
        trace.line("%s", error.c_str());
    // The insets are set outside any HUD and stay in force until changed, so they are in place
    // before the first layout is built.
    C::setSafeAreaInsets(40, 30, 40, 30);
    const InGameHUDVC::InputFacts touch{8, false, true, 1, false};
    const InGameHUDVC::InputFacts pad{1, true, false, 5, false};
    // The entries point at the two facts objects above, which must therefore outlive the loop.
    const struct {
        const char* mpName;
        const InGameHUDVC::InputFacts* mpFacts;
        bool mbCorners;
    } cases[] = {{"touch", &touch, false}, {"touch, corners", &touch, true}, {"pad", &pad, false},
                 {"pad, corners", &pad, true}};
    for (const auto& c : cases) {
        trace.line("== %s", c.mpName);
        InGameHUDVC hud;
        hud.buildLayout(c.mbCorners, *c.mpFacts);
        // Everything shown, so that every element takes its place.
        hud.setElementVisible(InGameHUDVC::kAllElements, true, false);
        harness.host(hud);
        // Positions and sizes are read only after the HUD is hosted and a frame has run; before
        // that the trace could not show the laid-out result.
        harness.step();
        const Names names = hudNames(hud);
        trace.line("hud size %.1f %.1f control mode %u", hud.getSize().x, hud.getSize().y,
                   unsigned(hud.getControlMode()));
        if (hud.mpLayout)
            traceLayout(trace, *hud.mpLayout, names, 0);
        // The HUD is destroyed at the end of this pass while the harness lives on, so it has to be
        // taken out first.
        harness.unhost(hud);
    }
    // Puts the insets back to zero so that they do not shift the layouts of a scenario run later
    // in the same process.
    C::setSafeAreaInsets(0, 0, 0, 0);
}

} // namespace Kiv::Testing
