// Buttons: the listener bindings' kind test and virtual dispatch, the press
// and release through the root's pointer routing, the bounces over time, the
// size rules of the style and the push button's measure and placement.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Root/RootServices.h"
#include "KivComposite/Tests/TextFixture.h"
#include "KivUI/Controls/Button.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/ListenerBinding.h"
#include "KivUI/Controls/PanelButton.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/TextStyle.h"
#include "KivUI/Theme.h"
#include "Testing/RecordingAudioEngine.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
using Kiv::Composite::Event;
using Kiv::Composite::PointerEvent;
using Kiv::Composite::Testing::wide;
using Lines = std::vector<std::string>;

// Makes a touch record that a test can hand straight to a node, without the root's routing. The
// source identifies the pointer, so a test that wants to end a real press passes the pointer bound
// to the node.
PointerEvent pointerEvent(uint32_t id, const void* source, float x, float y)
{
    return PointerEvent(id, Kiv::Composite::kPointerTouch, false, false, false, source, false, x, y, 0.0f, 0.0f,
                        false, false);
}

// Surrounds each test with a task system, a harness, a held font and one theme. The controls are
// locals of the test bodies, so they are gone before TearDown deletes the style records they point
// to.
class ButtonTest : public Kiv::Composite::Testing::TextTest {
protected:
    void SetUp() override
    {
        // The task system comes up first and goes down last, around everything else the fixture
        // starts.
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        TextTest::SetUp();
        // The harness starts the composite library, whose font manager the
        // fixed font goes into.
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        ASSERT_NE(fixedSet(Kiv::Testing::kUiLabelFont), Kiv::Composite::kNoFontSet);
        // Held here, so the set outlives the captions that use it.
        mFontHold.setFont(Kiv::Testing::kUiLabelFont, 0xffffffffu);
        mFont = mFontHold.mFont;
        ASSERT_NE(mFont, Kiv::Composite::kNoFontSet);
        createThemeRegistry();
        // Applying a style looks in the table of the current theme. The tests add their styles
        // under this theme and make no further call to select it.
        mpTheme = registerTheme(Kiv::Base::hashFnv1a("button-test"));
        ASSERT_NE(mpTheme, nullptr);
    }
    void TearDown() override
    {
        // Released while the harness still stands, because the font manager that holds the set
        // belongs to the library the harness started.
        mFontHold.releaseFont();
        mpHarness.reset();
        // The registries are statics and outlive the fixture, so without this a test would see the
        // styles of the one before. Their records also point at the theme, so they go before the
        // theme registry.
        Button::styles().clear();
        PanelButton::styles().clear();
        PushButton::styles().clear();
        Label::styles().clear();
        Image::styles().clear();
        destroyThemeRegistry();
        TextTest::TearDown();
        Kiv::Base::TaskSystem::destroy();
    }

    // Registers a style with an empty builder and returns its data for the test to fill in.
    // Building such a record changes nothing, so a control sees exactly what the test wrote. The
    // reference stays valid while other styles are added, since records are held by pointer, but
    // registering the same name again would reset the data.
    template <class Registry>
    auto& addStyle(Registry& registry, const char* name)
    {
        StyleRecord* record = registry.registerStyle(mpTheme, name, StyleBuilder{}, nullptr);
        EXPECT_NE(record, nullptr);
        return Registry::of(record)->mData;
    }

    Kiv::Testing::UiHarness& harness() { return *mpHarness; }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    Theme* mpTheme = nullptr;
    TextStyle mFontHold;
    uint8_t mFont = Kiv::Composite::kNoFontSet;
};

// Counts the operations that the base class's constructor bound.
class CountingButton : public PanelButton {
public:
    void onRelease(Event& event) override
    {
        ++mReleases;
        PanelButton::onRelease(event);
    }
    void onHoverChanged(Event& event) override
    {
        ++mHovers;
        PanelButton::onHoverChanged(event);
    }
    int mReleases = 0;
    int mHovers = 0;
};

// Logs what a bound operation receives, in two shapes. The first returns nothing and logs the
// event's value; the second logs the entry's user value and returns false, which leaves the event
// unhandled.
struct Sink {
    void hear(Event& event) { mHeard.push_back(event.mValue); }
    bool answer(Event&, uint64_t userValue)
    {
        mHeard.push_back(int32_t(userValue));
        return false;
    }
    std::vector<int32_t> mHeard;
};

// Sends events straight to nodes, with no tree, press or frame step, so the results depend on the
// bindings alone. The same release id is sent once as a plain record and once as a pointer record,
// and the count moves from 0 to 1 only for the second.
TEST_F(ButtonTest, BindingsTestTheEventKindAndReachTheOverride)
{
    CountingButton button;
    // A release record that is not a pointer event stops at the kind test
    // and is not handled.
    Event plain(EVENT_TOUCH_RELEASED);
    button.sendEvent(plain, false);
    EXPECT_EQ(button.mReleases, 0);
    EXPECT_FALSE(plain.isHandled());
    int source = 0;
    PointerEvent touch = pointerEvent(EVENT_TOUCH_RELEASED, &source, 1, 1);
    button.sendEvent(touch, false);
    EXPECT_EQ(button.mReleases, 1);
    EXPECT_TRUE(touch.isHandled());
    // Bound by Button's constructor, answered by the subclass.
    Kiv::Composite::HoverEvent hover(EVENT_HOVER_CHANGED, 1, true, 0, 0);
    button.sendEvent(hover, false);
    EXPECT_EQ(button.mHovers, 1);

    // "Composite::EVENT" lets every record of the id through; a kind lets
    // only its own.
    Kiv::Composite::LayoutNode node;
    Sink any, commands;
    constexpr uint32_t kId = 0x1234u;
    // Both bindings share the node and the id and differ only in the kind, so any difference
    // between the two logs comes from the kind test.
    bindListener<&Kiv::Composite::EVENT, &Sink::hear>(node, kId, &any);
    bindListener<&Kiv::UI::EVENT_COMMAND, &Sink::hear>(node, kId, &commands);
    Event first(kId);
    first.mValue = 1;
    PointerEvent second = pointerEvent(kId, &source, 0, 0);
    second.mValue = 2;
    Kiv::Composite::ValueEvent third(kId, 3);
    Kiv::Composite::FocusEvent fourth(kId, nullptr, nullptr);
    fourth.mValue = 4;
    // Has a neighbouring id, to show that the binding open to every kind still tests the id. It
    // must appear in neither log.
    Event other(kId + 1);
    for (Event* event : std::initializer_list<Event*>{&first, &second, &third, &fourth, &other})
        node.sendEvent(*event, false);
    // Four of the five records carry the id and hold the values 1 to 4. The open binding hears all
    // four in sending order, while the command binding hears just the ValueEvent with 3.
    EXPECT_EQ(any.mHeard, (std::vector<int32_t>{1, 2, 3, 4}));
    ASSERT_EQ(node.getListeners().count(), 2u);
    EXPECT_EQ(node.getListeners()[0].mKind, 0u) << "entries of the member form";
    EXPECT_EQ(node.getListeners()[0].mUserValue, 0u);
    EXPECT_EQ(commands.mHeard, (std::vector<int32_t>{3}));

    // An operation that answers decides whether the event was handled; a
    // plain binding passes the entry's user value on.
    Kiv::Composite::LayoutNode holder;
    Sink answering;
    bindPlainListener<&Sink::answer>(holder, kId, &answering);
    Event asked(kId);
    holder.sendEvent(asked, false);
    EXPECT_FALSE(asked.isHandled());
    // The binding was made without a user value, so the entry passes 0. The log holding one 0 also
    // proves that the operation ran, which the unhandled event alone would not.
    EXPECT_EQ(answering.mHeard, (std::vector<int32_t>{0}));
}

// A button under a parent under a grandparent that records clicks; the
// button at (20, 20), 50 x 50.
struct ClickTree {
    explicit ClickTree(Kiv::Testing::UiHarness& harness, Button& button) : mpButton(&button)
    {
        harness.add(mGrandparent);
        mGrandparent.addChild(&mParent, true);
        mParent.addChild(&button, true);
        button.setPosition({20, 20});
        button.setSize(50, 50);
        // Listening two levels above the button means that a line appears only when the click
        // event travels up through the parent.
        harness.record(mGrandparent, "grandparent", {EVENT_COMMAND_CLICK});
    }
    ~ClickTree()
    {
        // The tests declare the button before the tree, so it outlives these nodes. It is unlinked
        // first, then the parents from the inside out, so that no node stays attached to one that
        // is being destroyed.
        mpButton->removeFromParent(false);
        mParent.removeFromParent(false);
        mGrandparent.removeFromParent(false);
    }
    Kiv::Composite::LayoutNode mGrandparent;
    Kiv::Composite::LayoutNode mParent;
    Button* mpButton;
};

TEST_F(ButtonTest, DisablingDuringAPressEndsItAtTheNextReleaseWithoutAClick)
{
    Kiv::Testing::RecordingAudioEngine audio;
    // The name hashes to PanelButton's default style id, so the button takes this style without a
    // setStyleName call.
    auto& style = addStyle(PanelButton::styles(), "panelbutton");
    for (ButtonStyle& state : style.mStates) {
        state.mSoundOnUp = "up.wav";
        state.mSoundOnTrigger = "click.wav";
    }
    PanelButton button;
    ClickTree tree(harness(), button);
    harness().step();
    // Without a style the later check for no sound would pass for the wrong reason.
    ASSERT_NE(button.currentButtonStyle(), nullptr);

    // The button covers 20 to 70 on both axes, so this point lies inside it and the press binds
    // the pointer to it.
    harness().press(40, 40);
    harness().step();
    ASSERT_TRUE(button.isPressed());
    EXPECT_EQ(button.getState(), kStateDown);
    button.setEnabled(false);
    EXPECT_EQ(button.getState(), kStateDisabled);
    // The release of the bound pointer, sent as the root would.
    const void* pointer = Kiv::Composite::getPointerOfNode(&button);
    ASSERT_NE(pointer, nullptr);
    PointerEvent release = pointerEvent(EVENT_MOUSE_LEFT_RELEASED, pointer, 40, 40);
    button.sendEvent(release, true);
    EXPECT_FALSE(button.isPressed());
    EXPECT_EQ(Kiv::Composite::getPointerOfNode(&button), nullptr) << "the pointer is free again";
    // The harness's own mouse is still down after the record sent by hand. Letting it go here
    // frees it for the second press, and the checks that follow prove that this release adds no
    // click either.
    harness().release(40, 40);
    harness().step();
    EXPECT_TRUE(harness().lines().empty()) << "no click";
    EXPECT_TRUE(audio.mRequests.empty()) << "no sound";

    // Enabled again it is not stuck down (the mouse over it shows it
    // focused), and a new press works.
    button.setEnabled(true);
    EXPECT_EQ(button.getState(), kStateFocused);
    harness().press(30, 30);
    harness().step();
    harness().release(30, 30);
    harness().step();
    EXPECT_EQ(harness().lines().size(), 1u);
    // One pair of sounds, the trigger before the up sound, belongs to the second press. The
    // interrupted press would have added entries in front of it.
    EXPECT_EQ(audio.mRequests, (Lines{"sound click.wav looping=0 streamed=0", "sound up.wav looping=0 streamed=0"}));
}

// A press that began on another node and ends over the button clicks
// nothing.
TEST_F(ButtonTest, AReleaseWithoutAPressOnTheButtonClicksNothing)
{
    PanelButton button;
    ClickTree tree(harness(), button);
    Kiv::Composite::LayoutNode other;
    // Lets the plain node take the press. Otherwise the press would land on nothing, and the case
    // of a press that belongs to another node would not be covered.
    other.setFlag(Kiv::Composite::kNodeHittable, true);
    other.setPosition({120, 20});
    other.setSize(50, 50);
    harness().add(other);
    harness().step();
    // The press at x 140 falls on the other node, which covers 120 to 170, and the release at x 40
    // falls on the button, which covers 20 to 70.
    harness().press(140, 40);
    harness().step();
    harness().release(40, 40);
    harness().step();
    EXPECT_TRUE(harness().lines().empty());
    EXPECT_FALSE(button.isPressed());
    // This node hangs directly in the harness and not in the tree, so the tree's destructor does
    // not detach it.
    other.removeFromParent(false);
}

TEST_F(ButtonTest, BouncesShrinkOnPressAndSpringBackPastOne)
{
    PanelButton button;
    harness().add(button);
    // The scale is read from the content node, which is what the bounces animate, not from the
    // button itself.
    Kiv::Composite::LayoutNode* content = button.content();
    ASSERT_NE(content, nullptr);
    pressBounce(button);
    // The second argument is a frame rate: one frame at 40 lasts 1/40 = 0.025 s, and one at 8
    // lasts 0.125 s. A single long frame lets the test look at one chosen moment of the animation.
    harness().step(1, 40.0f); // 0.025 s
    EXPECT_NEAR(content->mScale.x, 0.85f, 1e-4f);
    EXPECT_NEAR(content->mScale.y, 0.85f, 1e-4f);
    releaseBounce(button);
    harness().step(1, 8.0f); // 0.125 s: overshooting
    // Halfway through the release the scale must lie above 1. A plain ease from 0.85 back to 1
    // would fail here, although it would pass the final check.
    EXPECT_GT(content->mScale.x, 1.0f);
    harness().step(1, 8.0f); // 0.25 s
    EXPECT_NEAR(content->mScale.x, 1.0f, 1e-5f);
    EXPECT_NEAR(content->mScale.y, 1.0f, 1e-5f);

    // A disabled button does not bounce.
    button.setEnabled(false);
    pressBounce(button);
    harness().step(1, 40.0f);
    // The release has already settled at 1, so a bounce that started in spite of the disabling
    // would show as a value near 0.85.
    EXPECT_NEAR(content->mScale.x, 1.0f, 1e-5f);
    button.removeFromParent(false);
}

TEST_F(ButtonTest, StyleSizeLimitsKeepTheNodesAtTheirNeutralValues)
{
    auto& neutral = addStyle(PanelButton::styles(), "neutral");
    auto& sized = addStyle(PanelButton::styles(), "sized");
    for (ButtonStyle& state : sized.mStates) {
        state.mMinWidth = 12;
        state.mMinHeight = 13;
        state.mMaxWidth = 90;
        state.mMaxHeight = 91;
    }
    (void)neutral; // Min 0 x 0 and Max 0xffff x 0xffff
    PanelButton button;
    // The node's own limits differ from those of both styles, so each check shows who wrote the
    // value last. The neutral style must leave 5, 6, 500 and 600 as they are.
    button.setMinSize({5, 6});
    button.setMaxSize({500, 600});
    button.setStyleName("neutral");
    ASSERT_NE(button.currentButtonStyle(), nullptr);
    EXPECT_EQ(button.mMinWidth, 5u);
    EXPECT_EQ(button.mMinHeight, 6u);
    EXPECT_EQ(button.mMaxWidth, 500u);
    EXPECT_EQ(button.mMaxHeight, 600u);
    // None of this style's limits is neutral, so all four replace the node's own, whether they
    // tighten or not: the minimum width goes from 5 to 12 and the maximum from 500 to 90.
    button.setStyleName("sized");
    EXPECT_EQ(button.mMinWidth, 12u);
    EXPECT_EQ(button.mMinHeight, 13u);
    EXPECT_EQ(button.mMaxWidth, 90u);
    EXPECT_EQ(button.mMaxHeight, 91u);
}

// A size fixed on the button after its style was applied (as the markup's
// "Width" and "Height" do) holds in every state: the focus engine's
// highlight, a press or a disabling never hands the width back to the
// style's minimum. Limits nobody set elsewhere still follow each state.
TEST_F(ButtonTest, StateChangesKeepASizeSetAfterTheStyle)
{
    auto& style = addStyle(PushButton::styles(), "minimum");
    for (PushButtonStyle& state : style.mStates) {
        state.mMinWidth = 180;
        state.mMinHeight = 0;
    }
    // Only the pressed state asks for a height. The 0 in the other states is neutral and leaves
    // the node's value alone.
    style.mStates[kStateDown].mMinHeight = 40;
    PushButton button;
    harness().add(button);
    button.setStyleName("minimum");
    ASSERT_EQ(button.getState(), kStateUp);
    ASSERT_EQ(button.mMinWidth, 180u);
    // Sets the minimum and the maximum width to 420 after the style wrote its 180. From here on, a
    // state change that applied the style's width again would show as 180.
    button.setFixedWidth(420);

    struct Case {
        const char* mWhat;
        uint8_t mState;
        uint32_t mMinHeight;
    };
    // The rows run in order on the same button, so each one starts from what the row before left
    // behind. The minimum height is 0 when highlighted, becomes 40 when pressed and stays 40 in
    // the last two rows, whose records hold the neutral 0. Moving the pressed row would change the
    // expected values.
    const Case cases[] = {
        {"highlighted", kStateFocused, 0},
        {"pressed", kStateDown, 40},
        {"disabled", kStateDisabled, 40},
        {"up again", kStateUp, 40},
    };
    for (const Case& c : cases) {
        button.setState(c.mState, 0);
        EXPECT_EQ(button.mMinWidth, 420u) << c.mWhat;
        EXPECT_EQ(button.mMaxWidth, 420u) << c.mWhat;
        // The style alone owns the height limit: the pressed record's
        // minimum arrives and, unset by the others, stays.
        EXPECT_EQ(button.mMinHeight, c.mMinHeight) << c.mWhat;
    }

    // The way the focus engine highlights it.
    button.setState(kStateUp, 0);
    // The button is in the up state here, so the focused state checked next can come only from the
    // hover.
    Kiv::Composite::setHoverNode(&button, Kiv::Composite::kPointerFocusClick);
    EXPECT_EQ(button.getState(), kStateFocused);
    EXPECT_EQ(button.mMinWidth, 420u);
    Kiv::Composite::clearHoverNode(&button, Kiv::Composite::kPointerFocusClick);
    button.removeFromParent(false);
}

// The push button in a 200 x 100 box with a 20 x 20 icon and the caption
// "abcdef" (60 wide in the fixed font, no caption style).
class PushButtonTest : public ButtonTest {
protected:
    // Gives the button the contents that the expected numbers are built on. The fixed font is 10
    // wide per character, so the six letters measure 60.
    void prepare(PushButton& button, bool withIcon)
    {
        button.mCaption.mTextNode.setFont(mFont);
        button.setText(wide("abcdef"));
        if (withIcon) {
            button.setIcon(Kiv::Testing::kUiAtlas, "icon0", 0xff00ff00u);

            // Pins the icon's measure to 20 x 20, so the sums do not depend on how large the
            // region is in the atlas.
            button.mIcon.setMeasuredSize(20, 20);
        }
        // Comes last because setting the text resizes the button to its contents: "abc" alone
        // makes it 30 wide.
        button.setSize(200, 100);
    }
    // A node's position is that of its anchor, so the corner lies back by the anchor's share of
    // the scaled size. A node at x 100 with anchor 0.5, width 20 and scale 1 starts at 100 - 0.5 *
    // 20 = 90.
    static Kiv::Math::Vector2 topLeft(const Kiv::Composite::LayoutNode& node)
    {
        return {node.mPosition.x - node.mAnchor.x * node.mWidth * node.mScale.x,
                node.mPosition.y - node.mAnchor.y * node.mHeight * node.mScale.y};
    }
};

TEST_F(PushButtonTest, TextShowsAndHidesTheCaptionAndSizesTheButton)
{
    PushButton button;
    // Sets just the font and does not use prepare, whose fixed 200 x 100 would hide the width that
    // the button takes from its caption.
    button.mCaption.mTextNode.setFont(mFont);
    EXPECT_FALSE(button.mCaption.isVisible());
    EXPECT_FALSE(button.mIcon.isVisible());
    button.setText(wide(""));
    EXPECT_FALSE(button.mCaption.isVisible());
    button.setText(wide("abc"));
    EXPECT_TRUE(button.mCaption.isVisible());
    EXPECT_EQ(button.mWidth, 30.0f) << "the caption alone, no style";
    // Clearing a text that was shown must hide the caption again. The empty text further up covers
    // a caption that was never visible.
    button.setText(wide(""));
    EXPECT_FALSE(button.mCaption.isVisible());
}

TEST_F(PushButtonTest, APlaceGivenByAParentLayoutPlacesIconAndCaption)
{
    // A parent layout arranges the button as its item, through the
    // button's own layout.
    PushButton button;
    prepare(button, true);
    // Moves both children to the origin, so the expected places can come only from the arrangement
    // that setGeometry starts.
    button.mIcon.setPosition({0.0f, 0.0f});
    button.mCaption.setPosition({0.0f, 0.0f});
    Kiv::Composite::LayoutNodeItem item(&button, 0, 0);
    item.setGeometry(0.0f, 0.0f, 200.0f, 100.0f);
    // No style: icon 20 + gap 5 + caption 60 = 85, from x = 57.5.
    EXPECT_FLOAT_EQ(topLeft(button.mIcon).x, 57.5f);
    // The caption starts at 57.5 + 20 + 5 = 82.5 and ends at 142.5, which leaves 57.5 on the right
    // as well: the pair is centred in the 200.
    EXPECT_FLOAT_EQ(topLeft(button.mCaption).x, 82.5f);
    EXPECT_EQ(button.mCaption.mWidth, 60.0f);
    EXPECT_EQ(button.mpContent->mWidth, 200.0f) << "the content takes the button's size";
}

TEST_F(PushButtonTest, MeasureAddsTheIconToBothSidesAndTheGapAlongItsAxis)
{
    // The caption's height depends on the font, so it is measured on a button without an icon and
    // used as a term in the expected heights. The width is asserted, because the sums below are
    // written with 60.
    const Kiv::Composite::LayoutSize caption = [&] {
        PushButton probe;
        prepare(probe, false);
        return probe.mCaption.sizeHint();
    }();
    ASSERT_EQ(caption.mWidth, 60u);
    const uint32_t captionH = caption.mHeight;

    // hasIcon without a style: caption + icon + 5 in width.
    {
        PushButton button;
        prepare(button, true);
        const Kiv::Composite::LayoutSize size = button.sizeHint();
        EXPECT_EQ(size.mWidth, 60u + 20u + 5u);
        // The icon's height is added to the caption's even though the two stand side by side. The
        // measure adds the icon on both axes, and only the gap depends on the icon's position.
        EXPECT_EQ(size.mHeight, captionH + 20u);
    }

    struct Case {
        PushButtonStyle::IconPosition mPosition;
        uint32_t mWidth, mHeight;
    };
    // With the gap of 4, left and right give 60 + 20 + 4 = 84 in width and h + 20 in height. Top
    // and bottom give 60 + 20 = 80 in width and h + 20 + 4 in height.
    const Case cases[] = {
        {PushButtonStyle::ICON_LEFT, 84, captionH + 20},
        {PushButtonStyle::ICON_RIGHT, 84, captionH + 20},
        {PushButtonStyle::ICON_TOP, 80, captionH + 24},
        {PushButtonStyle::ICON_BOTTOM, 80, captionH + 24},
    };
    for (const Case& c : cases) {
        // Each position gets a name of its own and so a record of its own; the same name again
        // would reset the record of the previous case.
        const std::string name = "gap" + std::to_string(uint32_t(c.mPosition));
        auto& style = addStyle(PushButton::styles(), name.c_str());
        for (PushButtonStyle& state : style.mStates) {
            state.mIconGap = 4;
            state.mIconPosition = c.mPosition;
        }
        PushButton button;
        // Applied before prepare, so the test's font, icon and size are the last values written to
        // the button.
        button.setStyleName(name.c_str());
        prepare(button, true);
        const Kiv::Composite::LayoutSize size = button.sizeHint();
        EXPECT_EQ(size.mWidth, c.mWidth) << name;
        EXPECT_EQ(size.mHeight, c.mHeight) << name;
    }
}

TEST_F(PushButtonTest, ARecordMeasuresAtLeastTheBackgroundUnlessItUsesTheContentHint)
{
    // A background measured at 150 x 70 around a caption of 60 x h.
    struct Case {
        const char* mStyle;
        bool mbSetHint;
        bool mbExpectContent;
    };
    const Case cases[] = {
        {"fresh", false, false},
        {"hinted", true, true},
    };
    for (const Case& c : cases) {
        auto& style = addStyle(PushButton::styles(), c.mStyle);
        if (c.mbSetHint)
            for (PushButtonStyle& state : style.mStates)
                state.mUseContentHint = true;
        PushButton button;
        EXPECT_TRUE(button.mPushFlags & PushButton::kFlagUseContentHint) << "set until a style says otherwise";
        button.setStyleName(c.mStyle);
        prepare(button, false);
        // Gives the background a size larger than the caption on both axes, so each result shows
        // its source: 150 x 70 comes from the background, 60 x h from the caption.
        button.setMeasuredSize(150, 70);
        const Kiv::Composite::LayoutSize caption = button.mCaption.sizeHint();
        const Kiv::Composite::LayoutSize size = button.sizeHint();
        EXPECT_EQ(size.mWidth, c.mbExpectContent ? caption.mWidth : 150u) << c.mStyle;
        EXPECT_EQ(size.mHeight, c.mbExpectContent ? caption.mHeight : 70u) << c.mStyle;
    }
}

TEST_F(PushButtonTest, PaddingsBeyondTheLargestMeasureSaturate)
{
    auto& style = addStyle(PushButton::styles(), "vast");
    for (PushButtonStyle& state : style.mStates) {
        state.mUseContentHint = true;
        // This is 3 below 2^32, so adding it even once to the caption's width of 60 passes the
        // 32-bit range. A sum that wrapped would give 57, a small size that looks valid, where the
        // test expects the largest value.
        state.mPadding = 0xfffffffdu;
    }
    PushButton button;
    button.setStyleName("vast");
    prepare(button, false);
    const Kiv::Composite::LayoutSize size = button.sizeHint();
    EXPECT_EQ(size.mWidth, 0xffffffffu);
    EXPECT_EQ(size.mHeight, 0xffffffffu);
}

TEST_F(PushButtonTest, ANewRecordCentresTheIconAnchor)
{
    addStyle(PushButton::styles(), "fresh");
    PushButton button;
    // Moves the anchor away from the centre first, so the 0.5 checked below can come only from the
    // style.
    button.mIcon.setAnchor({0.0f, 0.0f});
    button.setStyleName("fresh");
    EXPECT_EQ(button.mIcon.mAnchor.x, 0.5f);
    EXPECT_EQ(button.mIcon.mAnchor.y, 0.5f);
    EXPECT_EQ(button.mIcon.mScale.x, 1.0f);
    EXPECT_EQ(button.mIcon.mScale.y, 1.0f);
}

TEST_F(PushButtonTest, IconPositionsPlaceIconAndCaption)
{
    struct Case {
        PushButtonStyle::IconPosition mPosition;
        // Top-left corners for a caption of height h: x, then y as
        // (a + b * h) / 2 so the vertical cases can be written by hand.
        float mIconX, mIconA, mIconB;
        float mCaptionX, mCaptionA, mCaptionB;
    };
    // Horizontal: content 4 + 20 + 60 = 84 from x = 58; icon centred at
    // y = 50, caption too. Vertical: content 4 + 20 + h from
    // y = (100 - 24 - h) / 2; icon at x = 90, caption at x = 70.
    const Case cases[] = {
        {PushButtonStyle::ICON_LEFT, 58, 80, 0, 82, 100, -1},
        {PushButtonStyle::ICON_RIGHT, 122, 80, 0, 58, 100, -1},
        {PushButtonStyle::ICON_TOP, 90, 76, -1, 70, 124, -1},
        {PushButtonStyle::ICON_BOTTOM, 90, 84, 1, 70, 76, -1},
    };
    for (const Case& c : cases) {
        const std::string name = "pos" + std::to_string(uint32_t(c.mPosition));
        auto& style = addStyle(PushButton::styles(), name.c_str());
        for (PushButtonStyle& state : style.mStates) {
            state.mIconGap = 4;
            state.mIconPosition = c.mPosition;
        }
        PushButton button;
        button.setStyleName(name.c_str());
        prepare(button, true);
        // Called directly, so the placement is tested without a root, a parent layout or a frame
        // step.
        button.arrangeChildren();
        // The caption's height is read after the arrangement and put into the formulas. With h =
        // 10, the icon on top starts at (76 - 10) / 2 = 33 and the caption at (124 - 10) / 2 = 57,
        // which is 33 + 20 + 4. With the icon below, the caption starts at 33 and the icon at (84
        // + 10) / 2 = 47, which is 33 + 10 + 4.
        const float h = button.mCaption.mHeight;
        EXPECT_EQ(button.mIcon.mWidth, 20.0f);
        EXPECT_EQ(button.mCaption.mWidth, 60.0f);
        const Kiv::Math::Vector2 icon = topLeft(button.mIcon);
        const Kiv::Math::Vector2 caption = topLeft(button.mCaption);
        EXPECT_FLOAT_EQ(icon.x, c.mIconX) << name;
        EXPECT_FLOAT_EQ(icon.y, (c.mIconA + c.mIconB * h) / 2) << name;
        EXPECT_FLOAT_EQ(caption.x, c.mCaptionX) << name;
        EXPECT_FLOAT_EQ(caption.y, (c.mCaptionA + c.mCaptionB * h) / 2) << name;
    }
}

TEST_F(PushButtonTest, IconLimitsOfTheStyleKeepTheNodeAtTheirNeutralValues)
{
    auto& neutral = addStyle(PushButton::styles(), "neutral");
    auto& limits = addStyle(PushButton::styles(), "limits");
    (void)neutral;
    for (PushButtonStyle& state : limits.mStates) {
        state.mIconMinWidth = 7;
        state.mIconMinHeight = 8;
        state.mIconMaxWidth = 40;
        state.mIconMaxHeight = 41;
        state.mHitMarginLeft = 1;
        state.mHitMarginBottom = 4;
    }
    PushButton button;
    // These limits sit on the icon's node, not on the button. They match neither style, so a value
    // that stays proves that the neutral record wrote nothing.
    button.mIcon.setMinSize({3, 4});
    button.mIcon.setMaxSize({70, 71});
    button.setStyleName("neutral");
    EXPECT_EQ(button.mIcon.mMinWidth, 3u);
    EXPECT_EQ(button.mIcon.mMinHeight, 4u);
    EXPECT_EQ(button.mIcon.mMaxWidth, 70u);
    EXPECT_EQ(button.mIcon.mMaxHeight, 71u);
    button.setStyleName("limits");
    EXPECT_EQ(button.mIcon.mMinWidth, 7u);
    EXPECT_EQ(button.mIcon.mMinHeight, 8u);
    EXPECT_EQ(button.mIcon.mMaxWidth, 40u);
    EXPECT_EQ(button.mIcon.mMaxHeight, 41u);
    // Index 0 is the left margin and index 3 the bottom one. The two values differ, so swapped
    // sides would be noticed.
    EXPECT_EQ(button.mHitMargins[0], 1u);
    EXPECT_EQ(button.mHitMargins[3], 4u);
}

// The same presses on the base button and on a panel button with equal
// styles give the same events, states and sounds.
TEST_F(PushButtonTest, PanelButtonBehavesLikeTheBase)
{
    // Plays the same two presses on a button and returns all it observed as text, so a single
    // comparison covers states, scales, events and sounds. The style is a generic parameter
    // because the two registries hold different data types.
    const auto run = [&](Button& button, auto& style) {
        for (ButtonStyle& state : style.mStates) {
            state.mSoundOnUp = "up";
            state.mSoundOnTrigger = "click";
            state.mpPressed = &pressBounce;
            state.mpReleased = &releaseBounce;
        }
        Kiv::Testing::RecordingAudioEngine audio;
        Lines lines;
        {
            // The inner scope detaches the button when the presses are done, which leaves the same
            // place in the harness free for the second run.
            ClickTree tree(harness(), button);
            // Both runs share the harness; without this the second result would also contain the
            // lines of the first.
            harness().clearLines();
            harness().step();
            for (float x : {40.0f, 200.0f}) { // inside, then outside
                harness().press(40, 40);
                harness().step();
                lines.push_back("state " + std::to_string(button.getState()));
                harness().release(x, 40);
                // Both runs must step the same number of frames, since the scale written next
                // depends on how far the release bounce has come.
                harness().step(20);
                lines.push_back("state " + std::to_string(button.getState()) +
                                " scale " + std::to_string(button.content()->mScale.x));
            }
        }
        // Without the frame numbers, which differ between the runs.
        for (const std::string& line : harness().lines())
            lines.push_back(line.substr(line.find(' ', 6) + 1));
        // The sounds are appended as a group after the events. Their order among themselves is
        // compared, but not their order relative to the events.
        lines.insert(lines.end(), audio.mRequests.begin(), audio.mRequests.end());
        return lines;
    };
    Button base;
    PanelButton panel;
    const Lines baseLines = run(base, addStyle(Button::styles(), "abstractpushbutton"));
    const Lines panelLines = run(panel, addStyle(PanelButton::styles(), "panelbutton"));
    EXPECT_EQ(panel.defaultStyleId(), Kiv::Base::hashFnv1a("panelbutton"));
    EXPECT_EQ(base.defaultStyleId(), 0x72630bb7u);
    EXPECT_EQ(baseLines, panelLines);
    // Equal results alone would also pass if neither button did anything, so the counts are
    // checked too. Both releases play the up sound, while only the one inside the button at x 40
    // triggers the click.
    EXPECT_EQ(std::count(baseLines.begin(), baseLines.end(), "sound up looping=0 streamed=0"), 2);
    EXPECT_EQ(std::count(baseLines.begin(), baseLines.end(), "sound click looping=0 streamed=0"), 1);
}

TEST_F(ButtonTest, BadInputFallsBackToDefaults)
{
    Kiv::Testing::RecordingAudioEngine audio;
    // The name leads to an event path through the theme. That is why the up sound is recorded
    // below as an event, while the trigger's file path, which is no theme resource, is recorded as
    // a sound under its own name.
    mpTheme->setResource("tap", "event:/ui/tap");
    auto& style = addStyle(PushButton::styles(), "broken");
    for (PushButtonStyle& state : style.mStates) {
        state.mAsset.loadQuad(Kiv::Testing::kUiAtlas, "no-such-region");
        state.mIcon.loadQuad("build://UI/None.tex", "icon0");
        state.mSoundOnUp = "tap"; // a theme resource
        state.mSoundOnTrigger = "no/such/sound.wav";
    }
    PushButton button;
    button.setStyleName("broken");
    ClickTree tree(harness(), button);
    harness().step();
    EXPECT_FALSE(button.mIcon.isVisible()) << "an icon without content is hidden";

    // Events without a pointer or focus record reach nothing.
    for (uint32_t id : {EVENT_MOUSE_LEFT_TRIGGERED, EVENT_TOUCH_RELEASED, EVENT_FOCUS_KILL, EVENT_HOVER_CHANGED}) {
        Event plain(id);
        button.sendEvent(plain, false);
    }
    EXPECT_FALSE(button.isPressed());
    harness().press(40, 40);
    harness().step();
    harness().release(40, 40);
    harness().step();
    // Exactly one click: the records without a pointer added none, and the missing region, icon
    // texture and sound file do not stop the real press from working.
    EXPECT_EQ(harness().lines().size(), 1u);
    EXPECT_EQ(audio.mRequests, (Lines{"sound no/such/sound.wav looping=0 streamed=0", "event event:/ui/tap looping=0"}));
}

} // namespace
