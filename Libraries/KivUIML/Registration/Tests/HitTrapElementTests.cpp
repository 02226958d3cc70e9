// The hit trap element: its node traps touches and every mouse button after
// the element's own input actions were bound, so what lies below it gets
// no pointer input where it is covered.
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Nodes/HitTrapNode.h"
#include "KivUI/Controls/Button.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUIML/Elements/ActionElements.h"
#include "KivUIML/Elements/HitTrapElement.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivComposite/Root/Root.h"
#include "Testing/UiHarness.h"

#include "KivUIML/Registration/Tests/MarkupTestElements.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace HitTrapTest {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

using Counter = Kiv::UI::Testing::CountingAction;

// Checks that a node set up by HitTrapElement listens for touches and mouse buttons after the
// element's own actions, and that it keeps clicks and touches from a button beneath it. The first
// test reads the listener list of a bare node. The other two drive a button through the harness
// and count the command clicks recorded on its parent, first bare and then under a trap. The
// harness lives between the creation and destruction of the task system and is let go only in
// TearDown, so each test takes its nodes out of the tree before it ends.
class HitTrap : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        registerUIMLCoreTypes();
    }
    void TearDown() override
    {
        mpHarness.reset();
        Kiv::Base::TaskSystem::destroy();
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    // Never instantiated here: it is only the view handed to setupLayoutItem and to the creator.
    // As a fixture member it outlives the nodes the tests make.
    ViewController mView;
};

TEST_F(HitTrap, TheElementsOwnActionsComeFirstThenTouchAndEveryMouseButtonIsTrapped)
{
    HitTrapElement element;
    auto* triggered = new Counter;
    element.mMouseTriggered.mpAction = triggered;
    C::HitTrapNode node;
    element.setupLayoutItem(&mView, &node);

    std::vector<uint32_t> trapped;
    bool ownFirst = false;
    // Walks the listeners in list order, so index 0 shows whether the element's own left-click
    // action was bound before the trap's listeners.
    for (uint32_t i = 0; i < node.getListeners().count(); ++i) {
        const uint32_t id = node.getListeners()[i].mEventId;
        if (i == 0)
            ownFirst = id == EVENT_MOUSE_LEFT_TRIGGERED;
        trapped.push_back(id);
    }
    EXPECT_TRUE(ownFirst) << "the element's actions are bound before the trap";
    const uint32_t all[] = {
        EVENT_TOUCH_TRIGGERED,       EVENT_TOUCH_DOWN,           EVENT_TOUCH_RELEASED,
        EVENT_MOUSE_LEFT_TRIGGERED,  EVENT_MOUSE_LEFT_DOWN,      EVENT_MOUSE_LEFT_RELEASED,
        EVENT_MOUSE_RIGHT_TRIGGERED, EVENT_MOUSE_RIGHT_DOWN,     EVENT_MOUSE_RIGHT_RELEASED,
        EVENT_MOUSE_MIDDLE_TRIGGERED, EVENT_MOUSE_MIDDLE_DOWN,   EVENT_MOUSE_MIDDLE_RELEASED,
    };
    // The tail below starts 12 entries before the end, so a shorter list must stop the test before
    // that iterator is formed. With the element's action bound as well, the left trigger stands in
    // the list twice: once at the front and once among the last 12.
    ASSERT_GE(trapped.size(), std::size(all));
    const std::vector<uint32_t> tail(trapped.end() - std::ptrdiff_t(std::size(all)), trapped.end());
    EXPECT_EQ(tail, std::vector<uint32_t>(std::begin(all), std::end(all)));

    // The trap's own left-click action still runs.
    C::Event click(EVENT_MOUSE_LEFT_TRIGGERED);
    // Sent straight to the node, so no hit test is involved. The trap listens for the same event
    // further down the list, and the element's action must still be built exactly once.
    node.sendEvent(click, false);
    EXPECT_EQ(triggered->mBuilt, 1);
}

TEST_F(HitTrap, AButtonUnderATrapIsNotClickedWhereItIsCovered)
{
    C::LayoutNode parent;
    Button button;
    mpHarness->add(parent);
    parent.addChild(&button, true);
    button.setPosition({20, 20});
    button.setSize(50, 50);
    // The recorder sits on the parent, so a line appears only when a command click of the button
    // gets that far.
    mpHarness->record(parent, "parent", {EVENT_COMMAND_CLICK});
    mpHarness->step();

    // Without a trap the click reaches the button.
    mpHarness->press(40, 40);
    mpHarness->step();
    mpHarness->release(40, 40);
    mpHarness->step();
    const size_t clicks = mpHarness->lines().size();
    // This is the baseline: had the bare button given no click at this point, the empty line lists
    // under the trap would prove nothing.
    ASSERT_EQ(clicks, 1u) << "the bench does not click the bare button";
    mpHarness->clearLines();

    HitTrapElement element;
    C::HitTrapNode trap;
    element.setupLayoutItem(&mView, &trap);
    parent.addChild(&trap, true);
    // Same position and size as the button, so the trap covers it completely and (40, 40) falls on
    // both.
    trap.setPosition({20, 20});
    trap.setSize(50, 50);
    mpHarness->step();
    ASSERT_EQ(mpHarness->root().hitTest({40, 40}, true), &trap) << "the trap is not on top";
    // Lines are not cleared between the passes, so a click let through by one mouse button also
    // fails the passes after it.
    for (uint32_t mouseButton : {0u, 1u, 2u}) {
        mpHarness->press(40, 40, mouseButton);
        mpHarness->step();
        mpHarness->release(40, 40, mouseButton);
        mpHarness->step();
        EXPECT_TRUE(mpHarness->lines().empty()) << "button " << mouseButton;
    }
    // Once the trap is gone the button is clicked again.
    trap.removeFromParent(false);
    mpHarness->step();
    mpHarness->press(40, 40);
    mpHarness->step();
    mpHarness->release(40, 40);
    mpHarness->step();
    // The list was still empty after the trapped presses, so the one line can only come from this
    // click.
    EXPECT_EQ(mpHarness->lines().size(), 1u);

    // Both nodes are locals while the harness lives on until TearDown, so they must leave its tree
    // before they go out of scope.
    button.removeFromParent(false);
    parent.removeFromParent(false);
}

// A trap made in a page is clear (white with alpha 0) and hittable, and a
// finger on it never reaches the button beneath.
TEST_F(HitTrap, APageTrapDrawsNothingAndTakesTouches)
{
    C::LayoutNode parent;
    Button button;
    mpHarness->add(parent);
    parent.addChild(&button, true);
    button.setPosition({20, 20});
    button.setSize(50, 50);
    mpHarness->record(parent, "parent", {EVENT_COMMAND_CLICK});
    mpHarness->step();
    // Both touch calls pass the same address, so they speak of one finger, and each gets a harness
    // step of its own before the next call.
    auto tapFinger = [&] {
        int finger = 0;
        mpHarness->touch(&finger, 0, 40, 40);
        mpHarness->step();
        mpHarness->touch(&finger, 3, 40, 40);
        mpHarness->step();
    };
    tapFinger();
    ASSERT_EQ(mpHarness->lines().size(), 1u) << "a bare button takes the touch";
    mpHarness->clearLines();

    HitTrapElement element;
    C::LayoutNode host;
    C::LayoutNodeItem hostItem(&host, 0, 0);
    LayoutNodeElement hostElement;
    // Unlike the tests above, which pass in a node of their own, this one looks the creator up by
    // the element's type and lets it make the node under a host item.
    const LayoutItemCreator creator = findLayoutItemCreator(R::typeOf<HitTrapElement>());
    ASSERT_NE(creator, nullptr);
    C::LayoutItem* item = creator(&mView, &element, &hostElement, &hostItem);
    ASSERT_NE(item, nullptr);
    auto* trap = dynamic_cast<C::HitTrapNode*>(item->getNode());
    ASSERT_NE(trap, nullptr);
    EXPECT_EQ(*trap->getColor(), 0x00ffffffu) << "nothing is drawn";
    EXPECT_TRUE(static_cast<C::Node*>(trap)->hasFlag(C::kNodeHittable));
    host.setLayout(nullptr);
    // The trap is moved from the host to the parent holding the button, so that the second tap
    // meets it in the harness's tree.
    trap->removeFromParent(false);
    parent.addChild(trap, true);
    trap->setPosition({20, 20});
    trap->setSize(50, 50);
    mpHarness->step();
    tapFinger();
    EXPECT_TRUE(mpHarness->lines().empty());

    trap->removeFromParent(false);
    // The creator made this node, so the test deletes it once it is detached. The button and
    // parent are locals and are only detached.
    C::deleteNode(trap);
    button.removeFromParent(false);
    parent.removeFromParent(false);
}

} // namespace HitTrapTest
