// The scroll area and scroll view: content sizing by policy, the indicators'
// length and fades on the fake clock, the derived layout-flag words, stick
// scrolling from a virtual pad, and the view's gestures, coasting, rubber
// band, wheel and bad input.
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Root/RootServices.h"
#include "KivGameEntry/Input/GamepadManager.h"
#include "KivGameEntry/Input/GamepadQueries.h"
#include "KivUI/Controls/List.h"
#include "KivUI/Controls/ScrollView.h"
#include "Platform/GameController/ControllerList.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
using Kiv::Math::Vector2;

// Counts the animated scrolls asked for, then scrolls.
class CountingView : public ScrollView {
public:
    // Records the call and then forwards it, so the view still scrolls as usual. mLastPoint holds
    // the point as it was asked for, before the base class has done anything with it.
    void scrollTo(C::Easing easing, Vector2 point, float duration) override
    {
        ++mScrolls;
        mLastPoint = point;
        ScrollView::scrollTo(easing, point, duration);
    }
    uint32_t mScrolls = 0;
    Vector2 mLastPoint{0.0f, 0.0f};
};

// Fixture for the tests below. gtest builds a new object for each test, so the block starts
// without a parent every time, and it outlives any view declared inside a test body.
class ScrollTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // If this fails, gtest skips the test body but still runs TearDown, where resetting the
        // empty harness pointer does nothing.
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse. Left to its destructor, the harness would go only after
        // TearDown has already destroyed the task system.
        mpHarness.reset();
        Kiv::Base::TaskSystem::destroy();
    }

    // Gives the view a content layout holding one block of the size.
    void fill(ScrollView& view, uint32_t width, uint32_t height)
    {
        C::LayoutBox* box = C::LayoutBox::createVertical();
        // A fatal assertion returns from fill() alone. The calling test carries on, with a view
        // that has no content layout.
        ASSERT_NE(box, nullptr);
        mBlock.setFixedSize({width, height});
        mBlock.setLayoutFlags(0x1800);
        box->addNode(&mBlock);
        view.setContentLayout(box);
        // Parents the block by hand only if the layout calls above have left it without a parent.
        // A test that fills several views in turn must therefore detach the block between them.
        if (!mBlock.mpParent)
            view.mContentLayoutNode.addChild(&mBlock, true);
    }

    // Valid only between SetUp and TearDown, because it dereferences the pointer they fill and
    // clear.
    Kiv::Testing::UiHarness& harness() { return *mpHarness; }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    C::LayoutNode mBlock;
};

// The viewport is 200 x 100 in every case, and the block is either smaller or larger than it. A
// size that differs from the viewport's can only come from the block: 300 x 400 gives content of
// 300 x 400, while 50 x 40 still gives 200 x 100.
TEST_F(ScrollTest, PoliciesSizeTheContentAndSetTheAxes)
{
    struct Case {
        uint8_t mH, mV;
        uint32_t mW, mHeight;
        float mContentW, mContentH;
        bool mScrollH, mScrollV;
    };
    const Case cases[] = {
        // Small content takes the viewport's size; nothing scrolls.
        {ScrollPolicy::SCROLL_AS_NEEDED, ScrollPolicy::SCROLL_AS_NEEDED, 50, 40, 200, 100, false, false},
        // Always on scrolls short content.
        {ScrollPolicy::SCROLL_ALWAYS_OFF, ScrollPolicy::SCROLL_ALWAYS_ON, 50, 40, 200, 100, false, true},
        // Always off keeps the viewport's height whatever the layout asks.
        {ScrollPolicy::SCROLL_AS_NEEDED, ScrollPolicy::SCROLL_ALWAYS_OFF, 50, 400, 200, 100, false, false},
        // As needed follows large content on both axes.
        {ScrollPolicy::SCROLL_AS_NEEDED, ScrollPolicy::SCROLL_AS_NEEDED, 300, 400, 300, 400, true, true},
    };
    for (const Case& c : cases) {
        ScrollView view;
        fill(view, c.mW, c.mHeight);
        view.setScrollPolicies(c.mH, c.mV);
        view.setSize(200, 100);
        // The view is not attached to the harness here, so no frame lays it out and the arranging
        // is asked for directly.
        view.arrangeChildren();
        // The policies are uint8_t, which a stream would print as characters, hence the casts to
        // int.
        SCOPED_TRACE(testing::Message() << "policies " << int(c.mH) << "/" << int(c.mV) << " block " << c.mW << "x"
                                        << c.mHeight);
        EXPECT_FLOAT_EQ(view.contentSize().x, c.mContentW);
        EXPECT_FLOAT_EQ(view.contentSize().y, c.mContentH);
        EXPECT_EQ(view.scrollsHorizontally(), c.mScrollH);
        EXPECT_EQ(view.scrollsVertically(), c.mScrollV);
        // The view dies at the end of this pass while the block lives on in the fixture. Detaching
        // it also lets the next fill() parent it again.
        mBlock.removeFromParent(false);
    }
}

TEST_F(ScrollTest, IndicatorLengthFollowsTheVisibleShare)
{
    ScrollView view;
    fill(view, 100, 900);
    view.setScrollPolicies(ScrollPolicy::SCROLL_ALWAYS_OFF, ScrollPolicy::SCROLL_AS_NEEDED);
    harness().add(view);
    view.setSize(200, 300);
    view.arrangeChildren();
    // 300 x 300 / 900 - 10, all of it middle without cap pictures.
    EXPECT_FLOAT_EQ(view.mVerticalIndicator.mMiddle.mHeight, 90.0f);
    // The view is a local and the harness outlives it, so it is taken out of the tree before it
    // goes out of scope.
    view.removeFromParent(false);
}

// Steps are 1/60 s, so 9 steps are 0.15 s. Reaching 0.4 of 255 = 102 in that time corresponds to a
// linear fade-in of 0.375 s.
TEST_F(ScrollTest, IndicatorHoldsThenFadesAndShowingAgainRestartsTheFadeIn)
{
    VerticalScrollIndicator bar;
    harness().add(bar);
    EXPECT_EQ(bar.getAlpha(), 0);
    bar.fade(true, 0.5f);
    harness().step(9); // 0.15 s
    EXPECT_EQ(bar.getAlpha(), 102) << "0.4 of full";
    // Showing a bar whose fade-in is still running leaves it without actions, so its alpha stays
    // near 102 and does not climb on to 255. The hold below therefore starts from that partial
    // value.
    bar.fade(true, 0.5f);
    EXPECT_FALSE(bar.hasActions()) << "shown already";
    bar.fade(false, 0.5f);
    EXPECT_EQ(bar.getAlpha(), 101);
    // 29 steps are 0.483 s, just short of the 0.5 s delay, so the fade-out must not have begun.
    harness().step(29); // under 0.5 s
    EXPECT_EQ(bar.getAlpha(), 101) << "held through the delay";
    // One step completes the delay and 23 more are 0.383 s of 0.75 s. About 0.49 of 101 is left,
    // roughly 49, and the bounds of 40 and 60 allow for rounding.
    harness().step(1 + 23); // the delay, then 0.38 s of the 0.75 s fade
    EXPECT_GT(bar.getAlpha(), 40);
    EXPECT_LT(bar.getAlpha(), 60);
    bar.fade(true, 0.5f);
    // The state changes with the call itself, while the alpha is still part of the way down.
    EXPECT_EQ(bar.mFadeState, ScrollIndicator::kShown);
    const uint8_t before = bar.getAlpha();
    harness().step(4);
    EXPECT_GT(bar.getAlpha(), before) << "fading in again";
    harness().step(5);
    // Nine steps after the second showing the alpha is 102, the same as nine steps after the first
    // one.
    EXPECT_EQ(bar.getAlpha(), 102);
    bar.fade(false, 0.5f);
    // 30 steps cover the delay, and 46 steps are 0.767 s, just over the 0.75 s fade.
    harness().step(30 + 46);
    EXPECT_EQ(bar.getAlpha(), 0);
    // Hidden and transparent: hiding again changes nothing.
    bar.fade(false, 0.5f);
    EXPECT_EQ(bar.getAlpha(), 0);
    EXPECT_FALSE(bar.hasActions());
    bar.removeFromParent(false);
}

// From the base word 0x1855, a horizontal axis that is always on adds 0x02 and a vertical one adds
// 0x20, so both together give 0x1877.
TEST_F(ScrollTest, LayoutFlagsAreDerivedUntilSetExplicitly)
{
    struct Case {
        uint8_t mH, mV;
        uint16_t mWord;
    };
    const Case cases[] = {
        {ScrollPolicy::SCROLL_ALWAYS_OFF, ScrollPolicy::SCROLL_ALWAYS_OFF, 0x1855},
        {ScrollPolicy::SCROLL_ALWAYS_ON, ScrollPolicy::SCROLL_ALWAYS_OFF, 0x1857},
        {ScrollPolicy::SCROLL_ALWAYS_OFF, ScrollPolicy::SCROLL_ALWAYS_ON, 0x1875},
        {ScrollPolicy::SCROLL_ALWAYS_ON, ScrollPolicy::SCROLL_ALWAYS_ON, 0x1877},
    };
    for (const Case& c : cases) {
        ScrollView view;
        view.setScrollPolicies(c.mH, c.mV);
        EXPECT_EQ(view.getLayoutFlags(), c.mWord) << int(c.mH) << "/" << int(c.mV);
        view.setLayoutFlags(0x1800);
        // Derived flags would become 0x1877 with these policies. Changing the policies and
        // invalidating the layout are two chances to overwrite the explicit word, and it must
        // survive both.
        view.setScrollPolicies(ScrollPolicy::SCROLL_ALWAYS_ON, ScrollPolicy::SCROLL_ALWAYS_ON);
        view.invalidateLayout(true);
        EXPECT_EQ(view.getLayoutFlags(), 0x1800) << "explicit for good";
    }
}

TEST_F(ScrollTest, StickScrollsAlongItsDirectionUnlessAtRestOrFlagged)
{
    ASSERT_TRUE(harness().connectPad(1));
    CountingView view;
    fill(view, 100, 2000);
    view.setScrollPolicies(ScrollPolicy::SCROLL_ALWAYS_OFF, ScrollPolicy::SCROLL_AS_NEEDED);
    harness().add(view);
    view.setSize(200, 100);
    harness().step(2);
    // Gives the counter a known zero, so the single call expected later can only come from pushing
    // the stick.
    EXPECT_EQ(view.mScrolls, 0u) << "a stick at rest";

    Kiv::Platform::ControllerRef pad = Kiv::Platform::findVirtualController(1);
    ASSERT_NE(pad, nullptr);
    // Pushed up: 0.45 of the way gives 0.5 between the dead zones.
    pad->setThumbstick(Kiv::Platform::kElementRightThumbstick, 0.0f, 0.45f);
    harness().step();
    // Fatal because the checks below read mLastPoint, which means nothing until a scroll has been
    // asked for.
    ASSERT_EQ(view.mScrolls, 1u);
    const float m = Kiv::Input::getStickMagnitude(1, 0);
    const Kiv::Input::StickDirection d = Kiv::Input::getStickDirection(1, 0);
    EXPECT_NEAR(m, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(view.mLastPoint.x, 0.0f) << "the horizontal axis is off";
    // One frame moves 1000 points per second times the magnitude, against the stick's direction.
    // At magnitude 0.5 that is 1000 / 60 * 0.5 = 8.33 points times the direction's y.
    EXPECT_NEAR(view.mLastPoint.y, -1000.0f * (1.0f / 60.0f) * m * d.mY, 1e-3f);
    harness().step();
    EXPECT_NEAR(view.mContent.mPosition.y, view.mLastPoint.y, 1e-3f) << "moved at once";

    Kiv::Input::getGamepadManager()->getStick(0, 1).mFlagged = 1;
    // The stick stays pushed from here on, so a count that stands still is due to the flag or the
    // setting and not to a stick at rest.
    const uint32_t scrolls = view.mScrolls;
    harness().step(3);
    EXPECT_EQ(view.mScrolls, scrolls) << "a flagged stick";
    // The flag is cleared before stick scrolling is switched off, otherwise the flag alone could
    // explain the last check.
    Kiv::Input::getGamepadManager()->getStick(0, 1).mFlagged = 0;
    view.setJoystickScrolling(false);
    harness().step(3);
    EXPECT_EQ(view.mScrolls, scrolls) << "stick scrolling off";
    view.removeFromParent(false);
}

// A view made before the composite library started.
class EarlyViewTest : public ScrollTest {
protected:
    // As a fixture member it is constructed before SetUp has created the task system and the
    // harness, and destroyed after TearDown has removed both.
    CountingView mEarly;
};

TEST_F(EarlyViewTest, AViewMadeBeforeTheSchedulerStillScrollsByStickOnceAttached)
{
    ASSERT_TRUE(harness().connectPad(1));
    // No policies are set, so this also relies on the default ones letting content 2000 high
    // scroll vertically.
    fill(mEarly, 100, 2000);
    harness().add(mEarly);
    mEarly.setSize(200, 100);
    Kiv::Platform::findVirtualController(1)->setThumbstick(Kiv::Platform::kElementRightThumbstick, 0.0f, 0.45f);
    harness().step(2);
    EXPECT_GT(mEarly.mScrolls, 0u);
    mEarly.removeFromParent(false);
    // Its layout goes back to the pool while the pool exists.
    mEarly.setContentLayout(nullptr);
    // The block belongs to the fixture too, so it is unhooked here while the harness still exists.
    mBlock.removeFromParent(false);
}

TEST_F(ScrollTest, RubberBandReturnsPulledContentAndWithoutItCoastingStopsAtTheEdge)
{
    ScrollView view;
    fill(view, 100, 1000);
    harness().add(view);
    view.setSize(200, 100);
    // One frame lays the view out, so the content has its size, and with it the scroll range,
    // before the test places it by hand.
    harness().step();
    view.mContent.setPosition({0.0f, 30.0f});
    view.updateScrolling(1.0f / 60.0f);
    // Content pulled 30 points below the top gets a velocity of -10 times the overshoot, -300. One
    // frame of 1/60 s then moves it 5 points back, from 30 to 25.
    EXPECT_FLOAT_EQ(view.mVelocity.y, -300.0f);
    EXPECT_NEAR(view.mContent.mPosition.y, 25.0f, 1e-4f);

    view.setRubberBand(false);
    view.mContent.setPosition({0.0f, -20.0f});
    // 3000 points per second is close to 50 points a frame, far more than the 20 left to the top,
    // so without the rubber band the content has to be stopped at the edge.
    view.mVelocity = {0.0f, 3000.0f};
    for (int i = 0; i < 10; ++i)
        view.updateScrolling(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(view.mContent.mPosition.y, 0.0f) << "exactly at the top";
    EXPECT_FALSE(view.isCoasting());
    view.mContent.setPosition({0.0f, -880.0f});
    view.mVelocity = {0.0f, -3000.0f};
    view.updateScrolling(1.0f / 60.0f);
    // The lower limit is the viewport's height less the content's, 100 - 1000 = -900. Only 20
    // points remain from -880, again less than one frame's movement.
    EXPECT_FLOAT_EQ(view.mContent.mPosition.y, -900.0f) << "exactly at the bottom";
    view.removeFromParent(false);
}

TEST_F(ScrollTest, CoastingLosesFrictionAndLongFramesMoveAtMostATenth)
{
    ScrollView view;
    fill(view, 100, 5000);
    harness().add(view);
    view.setSize(200, 100);
    harness().step();
    view.mContent.setPosition({0.0f, -1000.0f});
    view.mVelocity = {0.0f, -1000.0f};
    // Friction keeps 0.05 of the speed per second and uses the whole 0.2 s: -1000 * 0.05^0.2 is
    // about -549. The movement counts 0.1 s at most, so the content goes about 55 points, to
    // -1055, and not 110.
    view.updateScrolling(0.2f);
    const float v = -1000.0f * std::pow(0.05f, 0.2f);
    EXPECT_NEAR(view.mVelocity.y, v, 1e-2f);
    EXPECT_NEAR(view.mContent.mPosition.y, -1000.0f + v * 0.1f, 1e-2f);
    // Slow coasting away from the edges stops.
    view.mVelocity = {0.0f, -9.0f};
    // Friction alone would leave about -8.7 after 0.01 s, so an exact zero shows that a slow coast
    // is cut off.
    view.updateScrolling(0.01f);
    EXPECT_EQ(view.mVelocity.y, 0.0f);
    view.removeFromParent(false);
}

// Only the horizontal axis is on, so a vertical wheel turn moves the content sideways, by 80
// points a notch. With content 1000 wide in a viewport of 200, x ranges from 0 to -800.
TEST_F(ScrollTest, WheelTurnsTheOnlyAxisOnAndStaysInside)
{
    ScrollView view;
    fill(view, 1000, 50);
    view.setScrollPolicies(ScrollPolicy::SCROLL_ALWAYS_ON, ScrollPolicy::SCROLL_ALWAYS_OFF);
    harness().add(view);
    view.setSize(200, 100);
    harness().step();
    std::vector<float> moves;
    view.addListener(EVENT_SCROLL, C::EventHandler::function(
                                       [](uint64_t stored, C::Event& event, uint64_t) {
                                           // A handler carries a plain 64-bit value, so the
                                           // vector's address travels through it as an integer and
                                           // is cast back here.
                                           reinterpret_cast<std::vector<float>*>(uintptr_t(stored))
                                               ->push_back(static_cast<C::ScrollEvent&>(event).mOffsetX);
                                       },
                                       uint64_t(uintptr_t(&moves))));
    const auto wheel = [&](float wx, float wy) {
        C::PointerEvent event(EVENT_MOUSE_WHEEL, C::kPointerMouse, false, false, false, &view, false, 10, 10, wx,
                              wy, false, false);
        // The event goes straight to the view, without the harness's pointer taking part.
        view.sendEvent(event, true);
    };
    wheel(0.0f, -1.0f);
    EXPECT_FLOAT_EQ(view.mContent.mPosition.x, -80.0f);
    EXPECT_EQ(moves, (std::vector<float>{-80.0f}));
    wheel(0.0f, 1.0f);
    wheel(0.0f, 1.0f);
    EXPECT_FLOAT_EQ(view.mContent.mPosition.x, 0.0f) << "never past the start";
    // A turn that is not a number must leave both coordinates where they were. Once in the
    // position, a NaN would spread to every later sum.
    wheel(std::nanf(""), std::nanf(""));
    EXPECT_FLOAT_EQ(view.mContent.mPosition.x, 0.0f);
    EXPECT_FLOAT_EQ(view.mContent.mPosition.y, 0.0f);
    view.removeFromParent(false);
}

TEST_F(ScrollTest, APressStaysTheChildsUntilTheDragPassesTheThreshold)
{
    ScrollView view;
    ListItem item;
    C::LayoutBox* box = C::LayoutBox::createVertical();
    ASSERT_NE(box, nullptr);
    item.setFixedSize({200, 60});
    box->addNode(&item);
    box->addStrut(600, false);
    view.setContentLayout(box);
    harness().add(view);
    view.setSize(200, 100);
    harness().step(2);
    uint32_t clicks = 0, scrolls = 0;
    const auto count = [](uint64_t stored, C::Event&, uint64_t) { ++*reinterpret_cast<uint32_t*>(uintptr_t(stored)); };
    // The unary plus turns the lambda, which captures nothing, into a plain function pointer. Both
    // listeners share it and differ only in the counter's address.
    item.addListener(EVENT_COMMAND_CLICK, C::EventHandler::function(+count, uint64_t(uintptr_t(&clicks))));
    view.addListener(EVENT_SCROLL, C::EventHandler::function(+count, uint64_t(uintptr_t(&scrolls))));

    // Within 15 points: the item is pressed and clicks.
    harness().press(50, 30);
    harness().step();
    EXPECT_TRUE(item.isPressed());
    // From y 30 to 44 is 14 points, one below the threshold.
    harness().hover(50, 44);
    harness().step();
    harness().release(50, 44);
    harness().step(2);
    EXPECT_EQ(clicks, 1u);
    EXPECT_EQ(scrolls, 0u);
    EXPECT_FALSE(item.isPressed());

    // 16 points: the item's press is cancelled and the content follows.
    harness().press(50, 30);
    harness().step();
    harness().hover(50, 14);
    harness().step();
    EXPECT_TRUE(view.isDragging());
    EXPECT_FALSE(item.isPressed());
    // Another 10 points right before the release leave the content with speed, which the coasting
    // check needs.
    harness().hover(50, 4);
    harness().step();
    harness().release(50, 4);
    harness().step();
    EXPECT_EQ(clicks, 1u);
    EXPECT_GT(scrolls, 0u);
    EXPECT_LT(view.mContent.mPosition.y, 0.0f);
    EXPECT_TRUE(view.isCoasting());
    // A press on coasting content only stops it.
    harness().press(50, 30);
    harness().step();
    EXPECT_FALSE(view.isCoasting());
    EXPECT_FALSE(item.isPressed());
    harness().release(50, 30);
    harness().step();
    EXPECT_EQ(clicks, 1u);
    view.removeFromParent(false);
    // The item is a local as well and was added to the view's layout, so it is detached
    // separately.
    item.removeFromParent(false);
}

TEST_F(ScrollTest, ScrollToAnimatesOnTheEnabledAxesAndEndsWithOneEvent)
{
    ScrollView view;
    fill(view, 100, 1000);
    harness().add(view);
    view.setSize(200, 100);
    harness().step();
    uint32_t ended = 0;
    view.addListener(EVENT_SCROLL_ENDED, C::EventHandler::function(
                                             [](uint64_t stored, C::Event&, uint64_t) {
                                                 ++*reinterpret_cast<uint32_t*>(uintptr_t(stored));
                                             },
                                             uint64_t(uintptr_t(&ended))));
    // Starts with a coast, so that the check after scrollTo() shows that the animation cleared it.
    view.mVelocity = {0.0f, -500.0f};
    view.scrollTo(nullptr, {-70.0f, -300.0f}, 0.5f);
    EXPECT_FALSE(view.isCoasting()) << "the animation stops the coast";
    // 15 steps are 0.25 s, half the duration. A null easing runs linearly, so the content stands
    // at half of -300.
    harness().step(15);
    EXPECT_NEAR(view.mContent.mPosition.y, -150.0f, 1.0f) << "half way, linear";
    EXPECT_EQ(view.mContent.mPosition.x, 0.0f) << "the horizontal axis is off";
    // 32 steps in all are 0.533 s, past the end of the 0.5 s animation, so a repeated end event
    // would show up in the count.
    harness().step(17);
    EXPECT_FLOAT_EQ(view.mContent.mPosition.y, -300.0f);
    EXPECT_EQ(ended, 1u);
    // Both start at 1, so the 0 read back for x must have been written by the call.
    int32_t x = 1, y = 1;
    view.contentPosition(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, -300);
    view.removeFromParent(false);
}

TEST_F(ScrollTest, WrappedItemsStayInsideTheViewportAndVisibilityIsMeasured)
{
    List list;
    ListItem top, kept, bottom;
    for (ListItem* item : {&top, &kept, &bottom})
        item->setFixedSize({150, 80});
    list.addItem(&top, false);
    ASSERT_NE(list.addItem(&kept, true), nullptr);
    list.addItem(&bottom, false);
    // A wrapped item sits in a node of its own under the view's wrapper node. Fatal because the
    // end of the test reads that parent.
    ASSERT_EQ(kept.mpParent->mpParent, &list.mScrollView.mWrapperNode);
    harness().add(list);
    list.setSize(200, 100);
    harness().step(2);
    ScrollView& view = list.mScrollView;
    // The second argument is the share that must be visible. Asking 0.9 for a yes and 0.1 for a no
    // makes both answers strict.
    EXPECT_TRUE(view.isChildVisible(&top, 0.9f));
    EXPECT_FALSE(view.isChildVisible(&bottom, 0.1f));
    // The items are 80 high, so 160 points carry the first one wholly above the viewport. The kept
    // item would leave with it if nothing held it.
    view.scrollTo(nullptr, {0.0f, -160.0f}, 0.0f);
    harness().step(3);
    EXPECT_FALSE(view.isChildVisible(&top, 0.1f));
    EXPECT_TRUE(view.isChildVisible(&bottom, 0.9f));
    // The wrapped item scrolled above the viewport is held at its top edge.
    const Kiv::Math::Vector2 viewTop = view.mViewport.getWorldTransform().mTopLeft;
    C::Node* wrapper = kept.mpParent;
    // Half a point of tolerance covers rounding. Only the upper edge is checked.
    EXPECT_GE(wrapper->getWorldTransform().mTopLeft.y, viewTop.y - 0.5f);
    list.removeFromParent(false);
}

TEST_F(ScrollTest, HoveringTheViewHandsTheHoverToTheChildUnderThePointer)
{
    ScrollView view;
    ListItem item;
    C::LayoutBox* box = C::LayoutBox::createVertical();
    ASSERT_NE(box, nullptr);
    item.setFixedSize({200, 60});
    box->addNode(&item);
    box->addStrut(600, false);
    view.setContentLayout(box);
    harness().add(view);
    view.setSize(200, 100);
    harness().step(2);
    harness().hover(50, 30);
    harness().step();
    EXPECT_EQ(C::getHoverNode(), &item);
    // The item covers the top 60 points and the view is 100 high, so y 90 is inside the view but
    // below the item.
    harness().hover(50, 90);
    harness().step();
    EXPECT_EQ(C::getHoverNode(), &view) << "no child there";
    view.removeFromParent(false);
    item.removeFromParent(false);
}

TEST_F(ScrollTest, EmptyAndZeroSizedViewsNeverGoNaN)
{
    ScrollView view;
    harness().add(view);
    view.setSize(0, 0);
    harness().step();
    view.mVelocity = {500.0f, 500.0f};
    // Three updates with different hazards: a normal frame on an empty range, a frame of no
    // length, and a frame time that is not a number.
    view.updateScrolling(1.0f / 60.0f);
    view.updateScrolling(0.0f);
    view.updateScrolling(std::nanf(""));
    // The indicator's length is the viewport's size squared over the content's, which for an empty
    // view is 0 / 0.
    view.updateIndicators(true, true);
    view.scrollTo(nullptr, {std::nanf(""), std::nanf("")}, std::nanf(""));
    harness().step(3);
    EXPECT_TRUE(std::isfinite(view.mContent.mPosition.x));
    EXPECT_TRUE(std::isfinite(view.mContent.mPosition.y));
    EXPECT_TRUE(std::isfinite(view.mVerticalIndicator.mPosition.y));
    EXPECT_EQ(view.overshoot(0), 0.0f);
    EXPECT_EQ(view.overshoot(1), 0.0f);
    EXPECT_FALSE(view.isChildVisible(nullptr, 0.5f));
    // A view does not count as its own child, so the answer is the same as for null.
    EXPECT_FALSE(view.isChildVisible(&view, 0.5f));
    view.removeFromParent(false);
}

} // namespace
