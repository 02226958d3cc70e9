/*
 * Moves the root's hover node between two nodes and compares the exact sequence of events they
 * receive. Both nodes write to one shared log, so the order across nodes is checked as well as the
 * content. The hover node lives on the root, so the calls have to run between initialize and
 * shutdown.
 */
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/RootServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kiv::Composite;

namespace {

// "name event hovering" lines, in arrival order.
struct HoverLog {
    std::vector<std::string> mLines;
    bool mbClearOnLeave = false;
};

struct NamedNode : Node {
    NamedNode(const char* name, HoverLog* log) : mpName(name), mpLog(log)
    {
        addListener(Kiv::UI::EVENT_HOVER, EventHandler::member<&NamedNode::onEvent>(this));
        addListener(Kiv::UI::EVENT_HOVER_CHANGED, EventHandler::member<&NamedNode::onEvent>(this));
    }
    void onEvent(Event& event, uint64_t)
    {
        const auto& hover = static_cast<HoverEvent&>(event);
        mpLog->mLines.push_back(std::string(mpName) + (event.mId == Kiv::UI::EVENT_HOVER ? " hover " : " changed ") +
                                std::to_string(hover.mHovering) + " kind " + std::to_string(event.mValue));
        // The hover node is read at this moment because the new node is already in place when the
        // old one hears that it is leaving, so it is the new one that gets cleared.
        if (mpLog->mbClearOnLeave && event.mId == Kiv::UI::EVENT_HOVER_CHANGED && !hover.mHovering)
            clearHoverNode(getHoverNode(), event.mValue);
    }
    const char* mpName;
    HoverLog* mpLog;
};

} // namespace

TEST(HoverNode, MovesWithChangeEventsInOrder)
{
    registerUIEvents();
    initialize(nullptr); // the hover node lives on the root
    HoverLog log;
    NamedNode a("A", &log), b("B", &log);
    setHoverNode(&a, kPointerFocusClick);
    setHoverNode(&a, kPointerFocusClick); // already: nothing
    // B gets its hover event first, then A hears that it is left, then B that it is entered.
    setHoverNode(&b, kPointerMouse, 5.0f, 6.0f);
    EXPECT_TRUE(isHoverNode(&b));
    clearHoverNode(&a, kPointerMouse); // not the hover node: nothing
    clearHoverNode(&b, kPointerMouse);
    EXPECT_EQ(getHoverNode(), nullptr);
    EXPECT_EQ(log.mLines, (std::vector<std::string>{"A changed 1 kind 4", "B hover 1 kind 1", "A changed 0 kind 1",
                                                    "B changed 1 kind 1", "B changed 0 kind 1"}));

    // A listener that clears the hover node as the old one leaves: the new
    // one hears nothing.
    log.mLines.clear();
    setHoverNode(&a, kPointerFocusClick);
    log.mbClearOnLeave = true;
    setHoverNode(&b, kPointerFocusClick);
    EXPECT_EQ(getHoverNode(), nullptr);
    EXPECT_EQ(log.mLines, (std::vector<std::string>{"A changed 1 kind 4", "A changed 0 kind 4", "B changed 0 kind 4"}));
    // A node torn down is forgotten without an event.
    log.mbClearOnLeave = false;
    setHoverNode(&a, kPointerFocusClick);
    // Drops the line that A's enter just wrote, so an empty log at the end shows that detach sent
    // nothing.
    log.mLines.clear();
    a.detach(false, false);
    EXPECT_EQ(getHoverNode(), nullptr);
    EXPECT_TRUE(log.mLines.empty());
    shutdown();
}
