// Toggle buttons and toggle groups: the eight visual states, taps through
// the root's pointer routing (flip, turn-on-only, outside, not user
// toggleable), the toggle sound, and the group's current member, its events
// and its listeners on the members.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUI/Controls/CheckBox.h"
#include "KivUI/Controls/ListenerBinding.h"
#include "KivUI/Controls/RadioButton.h"
#include "KivUI/Controls/SelectItemEvent.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/Controls/ToggleGroup.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUI/Theme.h"
#include "Testing/RecordingAudioEngine.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
using Kiv::Composite::Event;
using Lines = std::vector<std::string>;

class ToggleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        createThemeRegistry();
        mpTheme = registerTheme(Kiv::Base::hashFnv1a("toggle-test"));
        ASSERT_NE(mpTheme, nullptr);
    }
    void TearDown() override
    {
        mpHarness.reset();
        ToggleButton::styles().clear();
        CheckBox::styles().clear();
        RadioButton::styles().clear();
        destroyThemeRegistry();
        Kiv::Base::TaskSystem::destroy();
    }

    template <class Control = ToggleButton>
    PushButtonStyleStates& addStyle(const char* name)
    {
        StyleRecord* record = Control::styles().registerStyle(mpTheme, name, StyleBuilder{}, nullptr);
        EXPECT_NE(record, nullptr);
        return Control::Styles::of(record)->mData;
    }

    Kiv::Testing::UiHarness& harness() { return *mpHarness; }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    Theme* mpTheme = nullptr;
};

// A toggle at (20, 20), 50 x 50, under a parent that records the
// select-item events that pass up to it.
struct TapTree {
    TapTree(Kiv::Testing::UiHarness& harness, ToggleButton& toggle) : mpToggle(&toggle)
    {
        harness.add(mParent);
        mParent.addChild(&toggle, true);
        toggle.setPosition({20, 20});
        toggle.setSize(50, 50);
        harness.record(mParent, "parent", {EVENT_SELECT_ITEM, EVENT_COMMAND_CLICK});
        harness.step();
    }
    ~TapTree()
    {
        mpToggle->removeFromParent(false);
        mParent.removeFromParent(false);
    }
    void tap(Kiv::Testing::UiHarness& harness, float releaseX = 40.0f)
    {
        harness.press(40, 40);
        harness.step();
        harness.release(releaseX, 40);
        harness.step();
    }
    Kiv::Composite::LayoutNode mParent;
    ToggleButton* mpToggle;
};

// The recorded lines without their frame numbers.
Lines withoutFrames(const Lines& lines)
{
    Lines out;
    for (const std::string& line : lines)
        out.push_back(line.substr(line.find(' ', 6) + 1));
    return out;
}

TEST_F(ToggleTest, VisualStateFollowsToggledEnabledAndFocused)
{
    struct Case {
        bool mToggled, mEnabled, mFocused;
        uint8_t mState;
    };
    const Case cases[] = {
        {false, true, false, kStateUp},         {false, true, true, kStateFocused},
        {false, false, false, kStateDisabled},  {false, false, true, kStateDisabled},
        {true, true, false, kStateSelectedUp},  {true, true, true, kStateSelectedFocused},
        {true, false, false, kStateSelectedDisabled}, {true, false, true, kStateSelectedFocused},
    };
    ToggleButton toggle;
    harness().add(toggle);
    EXPECT_EQ(toggle.getState(), kStateUp);
    EXPECT_EQ(toggle.defaultStyleId(), 0x081a31b1u);
    for (const Case& c : cases) {
        harness().focus(c.mFocused ? &toggle : nullptr);
        toggle.setEnabled(c.mEnabled);
        toggle.setToggled(c.mToggled, false);
        toggle.refreshVisualState(0);
        EXPECT_EQ(toggle.getState(), c.mState)
            << "toggled " << c.mToggled << " enabled " << c.mEnabled << " focused " << c.mFocused;
    }
    harness().focus(nullptr);
    toggle.removeFromParent(false);
}

TEST_F(ToggleTest, TapsFlipAndAnnounceWithoutAClick)
{
    ToggleButton toggle;
    TapTree tree(harness(), toggle);
    tree.tap(harness());
    EXPECT_TRUE(toggle.isToggled());
    tree.tap(harness());
    EXPECT_FALSE(toggle.isToggled());
    EXPECT_EQ(withoutFrames(harness().lines()),
              (Lines{"parent UI::EVENT_SELECT_ITEM value=0 data=1 handled=1",
                     "parent UI::EVENT_SELECT_ITEM value=0 data=0 handled=1"}));
    EXPECT_FALSE(toggle.isPressed());

    // setToggled announces even an unchanged value.
    harness().clearLines();
    toggle.setToggled(false, false);
    EXPECT_EQ(harness().lines().size(), 1u);
}

TEST_F(ToggleTest, TurnOnOnlyTapOnAnOnToggleStaysOnAndStillAnnounces)
{
    ToggleButton toggle;
    toggle.setTurnOnOnly(true);
    TapTree tree(harness(), toggle);
    tree.tap(harness());
    tree.tap(harness());
    EXPECT_TRUE(toggle.isToggled());
    EXPECT_EQ(withoutFrames(harness().lines()),
              (Lines{"parent UI::EVENT_SELECT_ITEM value=0 data=1 handled=1",
                     "parent UI::EVENT_SELECT_ITEM value=0 data=1 handled=1"}));
}

TEST_F(ToggleTest, AReleaseOutsideChangesNothingAndFreesThePointer)
{
    ToggleButton toggle;
    TapTree tree(harness(), toggle);
    harness().hover(40, 40);
    harness().step();
    harness().press(40, 40);
    harness().step();
    EXPECT_EQ(toggle.getState(), kStateDown);
    EXPECT_NE(Kiv::Composite::getPointerOfNode(&toggle), nullptr);
    harness().release(200, 40);
    harness().step();
    EXPECT_FALSE(toggle.isToggled());
    EXPECT_TRUE(harness().lines().empty());
    EXPECT_EQ(Kiv::Composite::getPointerOfNode(&toggle), nullptr);
    EXPECT_NE(toggle.getState(), kStateDown);
}

TEST_F(ToggleTest, NotUserToggleableIgnoresTheTapButLetsThePointerGo)
{
    ToggleButton toggle;
    toggle.setUserToggleable(false);
    TapTree tree(harness(), toggle);
    // Another node that must still hear the mouse afterwards.
    Kiv::Composite::LayoutNode other;
    other.setFlag(Kiv::Composite::kNodeHittable, true);
    other.setPosition({150, 20});
    other.setSize(50, 50);
    harness().add(other);
    harness().record(other, "other", {Kiv::UI::EVENT_MOUSE_LEFT_TRIGGERED});
    harness().step();

    tree.tap(harness());
    EXPECT_FALSE(toggle.isToggled());
    EXPECT_EQ(Kiv::Composite::getPointerOfNode(&toggle), nullptr) << "the pointer is free again";
    EXPECT_NE(toggle.getState(), kStateDown);
    harness().press(170, 40);
    harness().step();
    harness().release(170, 40);
    harness().step();
    EXPECT_EQ(withoutFrames(harness().lines()), (Lines{"other UI::EVENT_MOUSE_LEFT_TRIGGERED value=1 data=0 handled=1"}))
        << "no select-item event, and the other node hears its press";
    other.removeFromParent(false);
}

int gPressed = 0;
int gReleased = 0;
void countPress(Button&) { ++gPressed; }
void countRelease(Button&) { ++gReleased; }

TEST_F(ToggleTest, AChangePlaysTheTriggerSoundNeverTheUpSound)
{
    Kiv::Testing::RecordingAudioEngine audio;
    PushButtonStyleStates& style = addStyle("togglebutton");
    for (PushButtonStyle& state : style.mStates) {
        state.mSoundOnUp = "up";
        state.mSoundOnTrigger = "toggle";
        state.mpPressed = &countPress;
        state.mpReleased = &countRelease;
    }
    gPressed = gReleased = 0;
    ToggleButton toggle;
    toggle.setTurnOnOnly(true);
    TapTree tree(harness(), toggle);
    ASSERT_NE(toggle.currentPushStyle(), nullptr);
    tree.tap(harness()); // off -> on
    tree.tap(harness()); // stays on: no sound
    tree.tap(harness(), 200.0f); // outside: no change
    EXPECT_EQ(audio.mRequests, (Lines{"sound toggle looping=0 streamed=0"}));
    EXPECT_EQ(gPressed, 3);
    EXPECT_EQ(gReleased, 3);
    EXPECT_EQ(harness().lines().size(), 2u);
}

// Records every select-item event a node hears, with its fields.
struct SelectSink {
    void hear(Event& event)
    {
        const auto& select = static_cast<const SelectItemEvent&>(event);
        mHeard.push_back({select.data(), select.isUserInitiated(), select.mpSender, select.mIndex});
    }
    struct Heard {
        uint32_t mData;
        bool mUser;
        Kiv::Composite::Node* mpSender;
        int32_t mIndex;
        bool operator==(const Heard&) const = default;
    };
    std::vector<Heard> mHeard;
};

TEST_F(ToggleTest, GroupMembershipKeepsOneCurrentMember)
{
    ToggleGroup group;
    ToggleButton a, b, c;
    a.setToggled(true, false);
    b.setToggled(true, false);
    group.add(&a, 0);
    EXPECT_EQ(group.current(), &a) << "a toggled newcomer of an empty group becomes current";
    group.add(&b, 1);
    EXPECT_FALSE(b.isToggled()) << "a toggled newcomer of a group with a current member is turned off";
    EXPECT_TRUE(a.isToggled());
    EXPECT_EQ(group.current(), &a);
    group.add(&c, 2);
    EXPECT_EQ(group.current(), &a);
    EXPECT_EQ(a.getGroup(), &group);

    // Turning off a member that is not current leaves the group as it is.
    c.setToggled(false, false);
    EXPECT_FALSE(c.isToggled());
    EXPECT_TRUE(a.isToggled());
    EXPECT_EQ(group.current(), &a);

    // Turning on another member chooses it.
    c.setToggled(true, true);
    EXPECT_FALSE(a.isToggled());
    EXPECT_EQ(group.current(), &c);

    // Turning off the current member keeps it current.
    c.setToggled(false, false);
    EXPECT_EQ(group.current(), &c);

    // select: a member; the current one again; outside the list.
    group.select(1, true);
    EXPECT_TRUE(b.isToggled());
    EXPECT_EQ(group.current(), &b);
    group.select(1, true);
    EXPECT_TRUE(b.isToggled());
    for (int32_t index : {-1, 3, 1000}) {
        group.select(1, false);
        group.select(index, false);
        EXPECT_EQ(group.current(), nullptr) << index;
        EXPECT_TRUE(b.isToggled()) << "nobody is turned off, index " << index;
    }

    // A member's group that does not list it forgets its current member.
    ToggleButton stray;
    group.select(1, false);
    stray.setGroup(&group);
    stray.setToggled(true, false);
    EXPECT_EQ(group.current(), nullptr);
    stray.setGroup(nullptr);
    group.clear();
}

TEST_F(ToggleTest, GroupEventsNameTheCurrentMemberAndTheIndexGiven)
{
    ToggleGroup group;
    ToggleButton a, b;
    group.add(&a, 10);
    group.add(&b, 11);
    SelectSink sink;
    bindListener<&EVENT_SELECT, &SelectSink::hear>(group, EVENT_SELECT_ITEM, &sink);

    b.setToggled(true, true);
    a.setToggled(true, false);
    using H = SelectSink::Heard;
    // a's choice turns b off first (b still current), then a announces.
    EXPECT_EQ(sink.mHeard, (std::vector<H>{{1, true, &b, 11}, {0, false, &b, 11}, {1, false, &a, 10}}));

    // The event's copy keeps every field.
    SelectItemEvent event(EVENT_SELECT_ITEM, 1, true, &a, 7);
    std::unique_ptr<Event> copy(event.clone());
    ASSERT_TRUE(copy->isType(EVENT_SELECT));
    EXPECT_FALSE(copy->isType(Kiv::Composite::ValueEvent::sClassId));
    const auto& same = static_cast<const SelectItemEvent&>(*copy);
    EXPECT_EQ((H{same.data(), same.isUserInitiated(), same.mpSender, same.mIndex}), (H{1, true, &a, 7}));
    EXPECT_EQ(copy->mId, EVENT_SELECT_ITEM);
    group.clear();
}

TEST_F(ToggleTest, ClearRemovesOnlyTheGroupsListener)
{
    ToggleGroup group;
    ToggleButton a, b;
    // A screen's own handler on a member, and a member whose group
    // listener goes to another node than the member.
    SelectSink screen;
    bindListener<&EVENT_SELECT, &SelectSink::hear>(a, EVENT_SELECT_ITEM, &screen);
    Kiv::Composite::LayoutNode carrier;
    b.setUserData(&carrier);
    const uint32_t own = a.getListeners().count();
    group.add(&a, 0);
    group.add(&b, 1);
    EXPECT_EQ(a.getListeners().count(), own + 1);
    EXPECT_EQ(carrier.getListeners().count(), 1u);
    SelectSink groupSink;
    bindListener<&EVENT_SELECT, &SelectSink::hear>(group, EVENT_SELECT_ITEM, &groupSink);

    a.setToggled(true, true);
    EXPECT_EQ(screen.mHeard.size(), 1u);
    EXPECT_EQ(groupSink.mHeard.size(), 1u);

    group.clear();
    EXPECT_EQ(group.current(), nullptr);
    EXPECT_EQ(group.count(), 0u);
    EXPECT_EQ(a.getGroup(), nullptr);
    EXPECT_EQ(b.getGroup(), nullptr);
    a.setToggled(false, true);
    EXPECT_EQ(screen.mHeard.size(), 2u) << "the screen still hears its toggle";
    EXPECT_EQ(groupSink.mHeard.size(), 1u) << "the group does not";
    // b's events go through b; the carrier keeps no entry of the group.
    carrier.compactRemoved();
    EXPECT_EQ(carrier.getListeners().count(), 0u);

    // The group can be filled again; a null member is ignored.
    group.add(nullptr, 0);
    EXPECT_EQ(group.count(), 0u);
    group.add(&a, 0);
    EXPECT_EQ(group.member(0), static_cast<Toggleable*>(&a));
    EXPECT_EQ(group.member(1), nullptr);
    group.clear();
}

// The check box and the radio button answer a setToggled only when the
// value changes; the toggle button always announces.
TEST_F(ToggleTest, CheckBoxAndRadioAnnounceOnlyChanges)
{
    Kiv::Testing::RecordingAudioEngine audio;
    for (PushButtonStyle& state : addStyle<CheckBox>("checkbox").mStates)
        state.mSoundOnTrigger = "check";
    for (PushButtonStyle& state : addStyle<RadioButton>("radiobutton").mStates)
        state.mSoundOnTrigger = "radio";
    struct Case {
        const char* mName;
        std::unique_ptr<ToggleButton> mpToggle;
        uint32_t mStyleId;
        size_t mSameValueEvents;
    };
    Case cases[] = {
        {"toggle", std::make_unique<ToggleButton>(), 0x081a31b1u, 1},
        {"checkbox", std::make_unique<CheckBox>(), 0x06389b18u, 0},
        {"radio", std::make_unique<RadioButton>(), 0x0db52ef0u, 0},
    };
    for (Case& c : cases) {
        ToggleButton& toggle = *c.mpToggle;
        EXPECT_EQ(toggle.defaultStyleId(), c.mStyleId) << c.mName;
        harness().clearLines();
        TapTree tree(harness(), toggle);
        toggle.setToggled(false, false);
        EXPECT_EQ(harness().lines().size(), c.mSameValueEvents) << c.mName;
        harness().clearLines();
        toggle.setToggled(true, false);
        EXPECT_EQ(withoutFrames(harness().lines()), (Lines{"parent UI::EVENT_SELECT_ITEM value=0 data=1 handled=1"}))
            << c.mName;
        harness().clearLines();
        toggle.setToggled(true, false);
        EXPECT_EQ(harness().lines().size(), c.mSameValueEvents) << c.mName;
    }

    // Taps: the check box flips with one event each; a radio that is on
    // stays on, silently.
    CheckBox& box = static_cast<CheckBox&>(*cases[1].mpToggle);
    RadioButton& radio = static_cast<RadioButton&>(*cases[2].mpToggle);
    EXPECT_TRUE(radio.isTurnOnOnly());
    EXPECT_FALSE(box.isTurnOnOnly());
    audio.mRequests.clear();
    {
        TapTree tree(harness(), box);
        ASSERT_NE(box.currentPushStyle(), nullptr) << "the check box's own style class";
        harness().clearLines();
        tree.tap(harness());
        EXPECT_FALSE(box.isToggled());
        EXPECT_EQ(withoutFrames(harness().lines()), (Lines{"parent UI::EVENT_SELECT_ITEM value=0 data=0 handled=1"}));
    }
    {
        TapTree tree(harness(), radio);
        ASSERT_NE(radio.currentPushStyle(), nullptr);
        harness().clearLines();
        tree.tap(harness());
        EXPECT_TRUE(radio.isToggled());
        EXPECT_TRUE(harness().lines().empty());
    }
    EXPECT_EQ(audio.mRequests, (Lines{"sound check looping=0 streamed=0"}));
}

TEST_F(ToggleTest, CheckBoxThatIsCurrentLeavesTheGroupUntouchedWhenSetAgain)
{
    ToggleGroup group;
    CheckBox a, b;
    group.add(&a, 0);
    group.add(&b, 1);
    a.setToggled(true, true);
    ASSERT_EQ(group.current(), &a);
    SelectSink sink;
    bindListener<&EVENT_SELECT, &SelectSink::hear>(group, EVENT_SELECT_ITEM, &sink);
    // Through the toggle interface, as a group or a tab bar calls it.
    static_cast<Toggleable&>(a).setToggled(true, true);
    EXPECT_TRUE(sink.mHeard.empty());
    EXPECT_EQ(group.current(), &a);
    EXPECT_FALSE(b.isToggled());
    // The group's choice of b reaches both through the same override.
    group.select(1, true);
    using H = SelectSink::Heard;
    EXPECT_EQ(sink.mHeard, (std::vector<H>{{0, true, &a, 0}, {1, true, &b, 1}}));
    group.clear();
}

TEST_F(ToggleTest, BadInputFallsBack)
{
    ToggleButton toggle;
    TapTree tree(harness(), toggle);
    // No style at all, a null name, a name no table holds: the taps work.
    EXPECT_EQ(toggle.currentPushStyle(), nullptr);
    toggle.setStyleName(nullptr);
    EXPECT_EQ(toggle.mStyleId, 0u);
    toggle.setStyleName("no-such-style");
    toggle.setIcon(nullptr, nullptr);
    toggle.setIcon("build://UI/None.tex", "no-such-region");
    harness().step();
    tree.tap(harness());
    EXPECT_TRUE(toggle.isToggled());
    // Records of other kinds under the pointer ids reach nothing.
    for (uint32_t id : {EVENT_MOUSE_LEFT_TRIGGERED, EVENT_MOUSE_LEFT_RELEASED, EVENT_FOCUS_KILL}) {
        Event plain(id);
        toggle.sendEvent(plain, false);
    }
    EXPECT_TRUE(toggle.isToggled());

    // A group answers a negative index given at add with -1, and a null
    // member or one that never joined changes nothing.
    ToggleGroup group;
    SelectSink sink;
    bindListener<&EVENT_SELECT, &SelectSink::hear>(group, EVENT_SELECT_ITEM, &sink);
    ToggleButton member;
    group.add(&member, -1);
    member.setToggled(true, false);
    ASSERT_EQ(sink.mHeard.size(), 1u);
    EXPECT_EQ(sink.mHeard[0].mIndex, -1);
    group.forget(nullptr);
    group.forget(&toggle);
    EXPECT_EQ(group.count(), 1u);
    group.clear();
}

// A member that goes first leaves its group; a group that goes first lets
// its members go. Either way nothing is called through a freed pointer
// (ASan).
TEST_F(ToggleTest, MembersAndGroupsMayGoInEitherOrder)
{
    ToggleGroup group;
    auto first = std::make_unique<RadioButton>();
    RadioButton second;
    group.add(first.get(), 0);
    group.add(&second, 1);
    first->setToggled(true, true);
    ASSERT_EQ(group.current(), first.get());
    first.reset();
    EXPECT_EQ(group.count(), 1u);
    EXPECT_EQ(group.current(), nullptr);
    second.setToggled(true, true);
    EXPECT_EQ(group.current(), &second);

    RadioButton third;
    {
        ToggleGroup shortLived;
        shortLived.add(&third, 0);
        EXPECT_EQ(third.getGroup(), &shortLived);
    }
    EXPECT_EQ(third.getGroup(), nullptr);
    third.setToggled(true, true);
    EXPECT_TRUE(third.isToggled());
    group.clear();
}

} // namespace
