/*
 * Checks how a control announces state changes, finds its style record and ties a focus engine to
 * node visibility. The state tests attach a control to a parent and record the events reaching
 * each, so that order, payload and spread can be compared with the control's own fields. The style
 * tests share one static style registry, filled in SetUp and cleared in TearDown, and look at when
 * mpStyle gets resolved. The last test compares the global focus engine count before and after
 * hiding and showing a node.
 */
#include "KivUI/Controls/Control.h"

#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUI/Theme.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Kiv::UI;
using Kiv::Composite::Event;
using Kiv::Composite::EventHandler;
using Kiv::Testing::TestControl;

// What one event looked like at the moment of delivery. mStateInControl is read from the control
// itself, which shows whether the listener ran before or after the state was stored.
struct Seen {
    uint32_t mId;
    uint32_t mData;
    uint32_t mStyleId;
    uint32_t mState;
    uint8_t mStateInControl;
    bool mActivatedType;
};

// The handlers keep this object's address as a plain integer, so a recorder must stay at one
// address and outlive the last event sent to the nodes it listens to.
struct Recorder {
    TestControl* mpControl = nullptr;
    std::vector<Seen> mSeen;
    std::vector<Event*> mClones;

    ~Recorder()
    {
        for (Event* clone : mClones)
            delete clone;
    }

    static void onEvent(uint64_t stored, Event& event, uint64_t)
    {
        Recorder& self = *reinterpret_cast<Recorder*>(uintptr_t(stored));
        // The cast is unchecked; it holds because listenTo() registers this function for the two
        // style state events only.
        const auto& state = static_cast<const StyleStateEvent&>(event);
        // 0xff marks a recorder with no control set, as with mAbove; the states compared here stay
        // within 0 to 7.
        self.mSeen.push_back({event.mId, uint32_t(uintptr_t(event.getData())), state.mStyleId, state.mState,
                              self.mpControl ? self.mpControl->getState() : uint8_t(0xff),
                              event.isType(EVENT_STYLE_STATE_ACTIVATED)});
        // The clone belongs to the recorder, which deletes it in its destructor, so it can be
        // inspected after setState() has returned.
        self.mClones.push_back(event.clone());
    }

    void listenTo(Kiv::Composite::Node& node)
    {
        const EventHandler handler = EventHandler::function(&onEvent, uint64_t(uintptr_t(this)));
        node.addListener(EVENT_STYLE_STATE_DEACTIVATED, handler);
        node.addListener(EVENT_STYLE_STATE_ACTIVATED, handler);
    }
};

class ControlStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mControl.mStyleId = 0x1234u;
        mControl.mState = 0x08; // a bit above the state that the control keeps
        mParent.addChild(&mControl, true);
        // Both layout flags start out clear, so a request seen later comes from the call under
        // test and not from attaching the child.
        mParent.clearLayoutRequest();
        mControl.clearLayoutRequest();
        mOwn.mpControl = &mControl;
        mOwn.listenTo(mControl);
        mAbove.listenTo(mParent);
    }
    void TearDown() override { mControl.removeFromParent(false); }

    Kiv::Composite::LayoutNode mParent;
    TestControl mControl;
    Recorder mOwn;
    Recorder mAbove;
};

TEST_F(ControlStateTest, AnEqualStateSendsNothingAndDoesNotRelayout)
{
    const uint32_t refreshes = mControl.mRefreshes;
    // The state kept in 0x08 is 0, so this asks for the current state again; the differing second
    // argument does not make it a change.
    mControl.setState(0, 1);
    EXPECT_TRUE(mOwn.mSeen.empty());
    EXPECT_FALSE(mControl.isLayoutRequested());
    EXPECT_FALSE(mParent.isLayoutRequested());
    EXPECT_EQ(mControl.mRefreshes, refreshes);
}

TEST_F(ControlStateTest, AChangeSendsDeactivatedThenActivatedToTheControlOnly)
{
    const uint32_t refreshes = mControl.mRefreshes;
    // The state goes from 0 to 7. The 5 travels only with the activated event; the deactivated one
    // carries 0.
    mControl.setState(kStateSelectedFocused, 5);
    ASSERT_EQ(mOwn.mSeen.size(), 2u);
    const Seen& first = mOwn.mSeen[0];
    EXPECT_EQ(first.mId, EVENT_STYLE_STATE_DEACTIVATED);
    EXPECT_EQ(first.mData, 0u);
    EXPECT_EQ(first.mStyleId, 0x1234u);
    EXPECT_EQ(first.mState, 0u);
    EXPECT_EQ(first.mStateInControl, 0u); // the listener still sees the old state
    const Seen& second = mOwn.mSeen[1];
    EXPECT_EQ(second.mId, EVENT_STYLE_STATE_ACTIVATED);
    EXPECT_EQ(second.mData, 5u);
    EXPECT_EQ(second.mStyleId, 0x1234u);
    EXPECT_EQ(second.mState, 7u);
    EXPECT_EQ(second.mStateInControl, 7u);
    // The deactivated event also answers to the activated type: isType() does not simply compare
    // mId.
    EXPECT_TRUE(first.mActivatedType);
    EXPECT_TRUE(second.mActivatedType);
    // Clones keep every field and the class's type test.
    const auto* clone = static_cast<const StyleStateEvent*>(mOwn.mClones[1]);
    EXPECT_EQ(clone->mState, 7u);
    EXPECT_EQ(clone->mStyleId, 0x1234u);
    EXPECT_TRUE(clone->isType(EVENT_STYLE_STATE_ACTIVATED));
    EXPECT_FALSE(clone->isType(EVENT_STYLE_STATE_DEACTIVATED));

    // The events stop at the control, while the layout request does travel up to the parent.
    EXPECT_TRUE(mAbove.mSeen.empty());
    EXPECT_EQ(mControl.mRefreshes, refreshes + 1);
    // 0x08 combined with state 7 gives 0x0f.
    EXPECT_EQ(mControl.mState, 0x0f); // the other bits are kept
    EXPECT_TRUE(mControl.isLayoutRequested());
    EXPECT_TRUE(mParent.isLayoutRequested());
}

TEST(Control, NewControlHasStateUpNoStyleAndStyleEnabled)
{
    TestControl control;
    EXPECT_EQ(control.getState(), kStateUp);
    EXPECT_EQ(control.mpStyle, nullptr);
    EXPECT_EQ(control.mStyleId, 0u);
    EXPECT_EQ(control.mbStyleEnabled, 1);
    // The base's own style operations do nothing.
    Control plain;
    plain.applyStyle();
    EXPECT_FALSE(plain.hasStyle("image"));
    EXPECT_EQ(plain.defaultStyleId(), 0u);
}

// The registry returned by styles() is static and outlives each test, so TearDown has to empty it;
// it does so before the themes its styles were registered with go away.
class ControlStyleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        createThemeRegistry();
        mpTheme = registerTheme(0x100u);
        TestControl::styles().registerStyle(mpTheme, "test", {}, nullptr);
        TestControl::styles().registerStyle(mpTheme, "fallback", {}, nullptr);
        // An id of 0 matches neither registered style, so lookups with it end at this default.
        TestControl::styles().tableForTheme(0x100u)->mDefaultStyleId = Kiv::Base::hashFnv1a("fallback");
    }
    void TearDown() override
    {
        TestControl::styles().clear();
        destroyThemeRegistry();
    }

    Theme* mpTheme = nullptr;
};

TEST_F(ControlStyleTest, NullAndEmptyNamesGiveIdZeroReEnableTheStyleAndFallBack)
{
    // The cast gives both list elements one type; a bare nullptr beside a string literal would not
    // let the loop's list type be deduced.
    for (const char* name : {static_cast<const char*>(nullptr), ""}) {
        TestControl control;
        control.setStyleName("test");
        // Switched off by hand, so the 1 expected below can only come from setStyleName().
        control.mbStyleEnabled = 0;
        control.setStyleName(name);
        EXPECT_EQ(control.mStyleId, 0u);
        EXPECT_EQ(control.mbStyleEnabled, 1);
        ASSERT_NE(control.mpStyle, nullptr);
        EXPECT_EQ(control.mpStyle->mId, Kiv::Base::hashFnv1a("fallback"));
    }
}

TEST_F(ControlStyleTest, AControlNeverAttachedHasNoStyleUntilItAsksForOne)
{
    TestControl control;
    control.mStyleId = Kiv::Base::hashFnv1a("test");
    EXPECT_EQ(control.mpStyle, nullptr);
    // The id already equals mStyleId, yet the call still resolves the record, so an equal id is no
    // reason to return early while mpStyle is null.
    control.setStyleId(Kiv::Base::hashFnv1a("test"));
    ASSERT_NE(control.mpStyle, nullptr);
    EXPECT_EQ(control.mpStyle->mId, Kiv::Base::hashFnv1a("test"));
    EXPECT_TRUE(control.hasStyle("test"));
    EXPECT_FALSE(control.hasStyle("missing"));
}

TEST_F(ControlStyleTest, AttachingAppliesTheStyleAndDestroyingLeavesTheRecord)
{
    StyleRecord* record = nullptr;
    {
        Kiv::Composite::LayoutNode parent;
        TestControl control;
        control.mStyleId = Kiv::Base::hashFnv1a("test");
        const uint32_t refreshes = control.mRefreshes;
        parent.addChild(&control, true);
        record = control.mpStyle;
        ASSERT_NE(record, nullptr);
        // Attaching refreshes once, counted from a baseline taken after construction.
        EXPECT_EQ(control.mRefreshes, refreshes + 1);
        control.removeFromParent(false);
    }
    // The record still belongs to the table (ASan sees a use after free
    // otherwise).
    EXPECT_EQ(TestControl::styles().tableForTheme(0x100u)->find(Kiv::Base::hashFnv1a("test")), record);
    EXPECT_EQ(record->mId, Kiv::Base::hashFnv1a("test"));
}

class CountingEngine : public Kiv::Composite::FocusEngine {};

TEST(Control, SetNodeVisibleRegistersTheFocusEngineExactlyWhileVisible)
{
    Kiv::Composite::Node node;
    auto* engine = new CountingEngine;
    node.setFocusEngine(engine);
    // Taken while the node is visible, so it includes this engine; that is why hiding gives base -
    // 1.
    const uint32_t base = Kiv::Composite::getFocusEngineCount();
    setNodeVisible(&node, false);
    EXPECT_FALSE(node.isVisible());
    EXPECT_EQ(Kiv::Composite::getFocusEngineCount(), base - 1);
    setNodeVisible(&node, true);
    // The repeated call must not register the engine twice, which would give base + 1.
    setNodeVisible(&node, true);
    EXPECT_TRUE(node.isVisible());
    EXPECT_EQ(Kiv::Composite::getFocusEngineCount(), base);
    EXPECT_TRUE(Kiv::Composite::isTopFocusEngine(engine));
    setNodeVisible(nullptr, true); // nothing
}

} // namespace
