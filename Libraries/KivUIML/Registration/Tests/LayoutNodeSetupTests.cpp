// Layout-node elements entering the scene: the creators that build their
// scene objects under parents that accept or refuse them, and the setup
// that applies the element's members to the new node.
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Nodes/ActionNode.h"
#include "KivComposite/Nodes/HitTrapNode.h"
#include "KivUI/Controls/CheckBox.h"
#include "KivUI/Controls/Dropdown.h"
#include "KivUI/Controls/ImageButton.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUI/Controls/Control.h"
#include "KivUIML/Core/MarkupEvents.h"
#include "KivUIML/Core/UIMLEvents.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ActionElements.h"
#include "KivUIML/Elements/ActionNodeElement.h"
#include "KivUIML/Elements/CheckBoxElement.h"
#include "KivUIML/Elements/DropdownElement.h"
#include "KivUIML/Elements/HitTrapElement.h"
#include "KivUIML/Elements/ImageButtonElement.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/StateElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/ActionPoolTest.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

// A parent element that places children with the base placement, or
// refuses them; it counts how often it was asked.
struct TestParent : public LayoutNodeElement {
    using R::RTTIObject::getTypeInfo;
    // Defined below the descriptor, because it returns that object's address.
    const R::ITypeInfo* getTypeInfo() const override;
    // The count goes up before the decision, so refused requests are counted as well. When it
    // accepts, the base class does the real placement.
    C::LayoutItem* addChildItem(ViewController* view, C::LayoutItem* parentItem, C::LayoutNode* node,
                                BaseElement* child) override
    {
        ++mAsked;
        return mbRefuse ? nullptr : LayoutNodeElement::addChildItem(view, parentItem, node, child);
    }

    bool mbRefuse = false;
    // Sums up over a whole test, since the fixture uses one parent for every creation.
    int mAsked = 0;
};
// The name given here is the one the log lines print for the parent, so the expected texts further
// down depend on it.
ElementDescriptor<TestParent, LayoutNodeElement> sTestParentType("LayoutNodeSetupTests::TestParent");
const R::ITypeInfo* TestParent::getTypeInfo() const { return &sTestParentType; }

// An element class without a creator entry: its own creation counts.
struct OwnCreation : public LayoutNodeElement {
    using R::RTTIObject::getTypeInfo;
    const R::ITypeInfo* getTypeInfo() const override;
    // Gives the parent item back instead of making anything. The test can recognise that pointer,
    // and no node appears under the parent.
    C::LayoutItem* createOwnLayoutItem(ViewController*, BaseElement*, C::LayoutItem* parentItem) override
    {
        ++mOwnCalls;
        return parentItem;
    }
    int mOwnCalls = 0;
};
ElementDescriptor<OwnCreation, LayoutNodeElement> sOwnCreationType("LayoutNodeSetupTests::OwnCreation");
const R::ITypeInfo* OwnCreation::getTypeInfo() const { return &sOwnCreationType; }

// An action element that records what it was asked to build for; it
// builds nothing.
struct Recorder : public ActionElement {
    using R::RTTIObject::getTypeInfo;
    const R::ITypeInfo* getTypeInfo() const override;
    // Returning null means that no action starts, so mBuilt counts requests and not running
    // actions. The other fields describe the latest request. Whether the node had a parent is
    // noted at once, because that can be different by the time a test looks.
    C::Action* createAction(ViewController*, BaseElement* owner, C::Node* node, C::Event*) override
    {
        ++mBuilt;
        mpNode = node;
        mpOwner = owner;
        mbNodeHadParent = mpNode && mpNode->hasParent();
        return nullptr;
    }
    int mBuilt = 0;
    C::Node* mpNode = nullptr;
    BaseElement* mpOwner = nullptr;
    bool mbNodeHadParent = false;
};
ElementDescriptor<Recorder, ActionElement> sRecorderType("LayoutNodeSetupTests::Recorder");
const R::ITypeInfo* Recorder::getTypeInfo() const { return &sRecorderType; }

// A view whose resources are one action element under one name.
class ResourceView : public ViewController {
public:
    // The members' initializers have run by now, so the style exists. The state is stored in lower
    // case, while the check box's own name for it is in capitals, so a match shows that case does
    // not matter.
    ResourceView()
    {
        mpSelectedUp = new StateElement;
        mpSelectedUp->mName = "selected_up";
        mpStyle->addChild(mpSelectedUp);
        // The style is meant for one class, compared by the hash of its name. A test further down
        // changes this to see the style refused.
        mpStyle->mTargetType.mHash = Kiv::Base::hashFnv1a("CheckBox");
    }
    // Knows two names, the style and the action, and returns null for others. What it returns
    // stays owned by the view, so anyone who wants to keep it needs a copy.
    BaseElement* findResource(uint32_t nameHash) const override
    {
        if (nameHash == Kiv::Base::hashFnv1a("ButtonStyle"))
            return mpStyle.get();
        return nameHash == Kiv::Base::hashFnv1a("Move") ? mpMove.get() : nullptr;
    }
    std::unique_ptr<MoveToElement> mpMove = std::make_unique<MoveToElement>();
    // A style with one state, "SELECTED_UP" in any case.
    std::unique_ptr<StyleElement> mpStyle = std::make_unique<StyleElement>();
    // Points into the style's children so that tests can compare addresses. The style is its
    // owner.
    StateElement* mpSelectedUp = nullptr;
};

// Fixture with one parent node under which elements create their scene objects. create() goes
// through the element's regular entry point, and mParent stands for the parent element, so a test
// can have the placement refused or count the requests.
class LayoutNodeSetup : public Kiv::Testing::ActionPoolTest {
protected:
    // The pools and the registered events and types come before the parent node and its item,
    // since those and everything placed below them rely on this set-up. The item is made last
    // because it refers to the node.
    void SetUp() override
    {
        ActionPoolTest::SetUp();
        C::LayoutPool::create();
        C::registerUIEvents();
        registerUIMLCoreTypes();
        mpView = std::make_unique<ResourceView>();
        mpParentNode = std::make_unique<C::LayoutNode>();
        mpParentItem = std::make_unique<C::LayoutNodeItem>(mpParentNode.get(), 0, 0);
    }
    // The order matters: the item goes before the node it refers to, and the node takes the
    // children it owns along. After that no layout object may be left, and the count has to be
    // read before the pool is destroyed.
    void TearDown() override
    {
        mpParentItem.reset();
        mpParentNode.reset();
        mpView.reset();
        EXPECT_EQ(C::LayoutPool::getCount(), 0u) << "layout objects were not released";
        C::LayoutPool::destroy();
        ActionPoolTest::TearDown();
    }

    C::LayoutItem* create(LayoutNodeElement& element) { return element.createLayoutItem(mpView.get(), &mParent, mpParentItem.get()); }
    // Gives the first child, or null when there is none. It does not check for further children; a
    // test that cares looks at the sibling itself.
    C::Node* onlyChild() const { return mpParentNode->mpFirstChild; }

    TestParent mParent;
    // This and the two members below are pointers so that TearDown() can destroy them before the
    // pools. As plain members they would live until after it.
    std::unique_ptr<ResourceView> mpView;
    std::unique_ptr<C::LayoutNode> mpParentNode;
    std::unique_ptr<C::LayoutNodeItem> mpParentItem;
};

// Log texts may begin with other words, so just the end is compared. The size test has to come
// first: the sizes are unsigned, and a text shorter than the tail would make the difference wrap
// around.
bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(LayoutNodeSetup, ACheckBoxIsOneOwnedCheckBoxSetUpAfterItsParentTookIt)
{
    CheckBoxElement element;
    // Placed on the element as an inline action, which the element then owns and frees.
    auto* recorder = new Recorder;
    element.mCreated.mpAction = recorder;
    C::LayoutItem* item = create(element);
    ASSERT_NE(item, nullptr);
    // The box is reached through the returned item and again as the parent's first child, which
    // shows that both are the same object.
    auto* box = dynamic_cast<CheckBox*>(item->getNode());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(onlyChild(), box);
    EXPECT_EQ(box->mpNextSibling, nullptr);
    EXPECT_TRUE(static_cast<C::Node*>(box)->hasFlag(C::kNodeOwnedByParent));
    EXPECT_EQ(mParent.mAsked, 1);
    // The creation action is part of the setup: it saw the node placed.
    EXPECT_EQ(recorder->mBuilt, 1);
    EXPECT_EQ(recorder->mpNode, box);
    EXPECT_EQ(recorder->mpOwner, &element);
    EXPECT_TRUE(recorder->mbNodeHadParent);
}

TEST_F(LayoutNodeSetup, EachCreatorMakesItsOwnSceneObjectClass)
{
    // Pairs an element with a test for the class of the node it should make. The tests capture
    // nothing, so plain function pointers can hold them.
    struct Row {
        std::unique_ptr<LayoutNodeElement> element;
        bool (*isExpected)(C::Node*);
    };
    Row rows[] = {
        {std::make_unique<ActionNodeElement>(), [](C::Node* n) { return dynamic_cast<C::ActionNode*>(n) != nullptr; }},
        {std::make_unique<CheckBoxElement>(), [](C::Node* n) { return dynamic_cast<CheckBox*>(n) != nullptr; }},
        {std::make_unique<DropdownElement>(), [](C::Node* n) { return dynamic_cast<Dropdown*>(n) != nullptr; }},
        {std::make_unique<HitTrapElement>(), [](C::Node* n) { return dynamic_cast<C::HitTrapNode*>(n) != nullptr; }},
        {std::make_unique<ImageButtonElement>(), [](C::Node* n) { return dynamic_cast<ImageButton*>(n) != nullptr; }},
        // The plain class makes a plain layout node without a creator entry.
        {std::make_unique<LayoutNodeElement>(), [](C::Node* n) { return typeid(*n) == typeid(C::LayoutNode); }},
    };
    for (Row& row : rows) {
        // Read before the creation, so that a failed check can name the element class.
        const char* name = row.element->getTypeInfo()->getName();
        C::LayoutItem* item = create(*row.element);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_TRUE(row.isExpected(item->getNode())) << name;
        EXPECT_TRUE(item->getNode()->hasFlag(C::kNodeOwnedByParent)) << name;
    }
    // Every node went under the parent's one stack layout, and the parent
    // destroys them (ASan and the pool count see the rest).
    EXPECT_EQ(mpParentNode->getChildCount(), 6u);
}

TEST_F(LayoutNodeSetup, TheBasePlacementUsesAStackLayoutWithTheChildsAlignmentAndMargins)
{
    // Values are put into the members directly, with no markup read. The sides are in the order
    // left, top, right, bottom.
    LayoutNodeElement first;
    first.mAlignment.mValue = C::ALIGN_TOP_LEFT;
    first.mMargins.mValue = {1.0f, 2.0f, 3.0f, 4.0f};
    // A single side set in markup replaces that side of the four.
    first.mMarginRight.parse("7");
    LayoutNodeElement second;
    ASSERT_NE(create(first), nullptr);
    auto* stack = dynamic_cast<C::LayoutStacked*>(mpParentNode->mpLayout);
    ASSERT_NE(stack, nullptr);
    // The second child joins the same layout.
    ASSERT_NE(create(second), nullptr);
    // Compares the pointer, so a layout replaced by a new one would be noticed even if it held
    // both items.
    EXPECT_EQ(mpParentNode->mpLayout, stack);
    ASSERT_EQ(stack->getItemCount(), 2u);
    const C::StackedItemRecord* record = stack->getRecord(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->mpItem->getAlignment(), uint32_t(C::ALIGN_TOP_LEFT));
    EXPECT_EQ(record->mLeft, 1);
    EXPECT_EQ(record->mTop, 2);
    EXPECT_EQ(record->mRight, 7);
    EXPECT_EQ(record->mBottom, 4);
    // The second element was given no alignment, so this is the default.
    EXPECT_EQ(stack->getRecord(1)->mpItem->getAlignment(), uint32_t(C::ALIGN_CENTER));
}

TEST_F(LayoutNodeSetup, ARefusedActionNodeLogsBothLinesAndLeavesNoNode)
{
    mParent.mbRefuse = true;
    ActionNodeElement element;
    // Refusal shows in two ways, a null result and log lines, and both are checked. The capture
    // has to exist before the creation starts.
    Kiv::Testing::LogCapture log;
    EXPECT_EQ(create(element), nullptr);
    EXPECT_EQ(mParent.mAsked, 1);
    EXPECT_EQ(onlyChild(), nullptr);
    const auto messages = log.messages();
    // Two levels report: first the helper that could not add the node, then the creation that
    // called it. The order of the messages follows from that.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].level, Kiv::Base::kLogError);
    // File and line are compared as literal values and not taken from the place of the log call,
    // so a change to what is logged there has to be repeated here.
    EXPECT_EQ(messages[0].file, "Libraries/KivUIML/Elements/LayoutNodeElement_inl");
    EXPECT_EQ(messages[0].line, 36);
    EXPECT_TRUE(endsWith(messages[0].text,
                         "Failed to add Kiv::UI::ActionNodeElement to parent LayoutNodeSetupTests::TestParent"))
        << messages[0].text;
    EXPECT_EQ(messages[1].level, Kiv::Base::kLogError);
    EXPECT_EQ(messages[1].file, "Libraries/KivUIML/Elements/LayoutNodeElement");
    EXPECT_EQ(messages[1].line, 112);
    // Expected word for word as it is logged.
    EXPECT_TRUE(endsWith(messages[1].text, "Failed to creator LayoutItem object for Kiv::UI::ActionNodeElement"))
        << messages[1].text;
}

// Counts its set-ups; otherwise a plain layout node element.
struct CountingSetup : public LayoutNodeElement {
    // Counts first and then does the normal set-up, so the node ends up as with the plain class.
    void setupLayoutItem(ViewController* view, C::LayoutNode* node) override
    {
        ++mSetups;
        LayoutNodeElement::setupLayoutItem(view, node);
    }
    int mSetups = 0;
};

TEST_F(LayoutNodeSetup, OnlyAPlacedNodeIsSetUpAndItIsOwnedByItsParent)
{
    CountingSetup element;
    mParent.mbRefuse = true;
    {
        Kiv::Testing::LogCapture log;
        // Calls the helper itself and not createLayoutItem(), so there is one message here where
        // the test above sees two.
        EXPECT_EQ(addChildLayoutItem<C::LayoutNode>(mpView.get(), &element, &mParent, mpParentItem.get()), nullptr);
        EXPECT_EQ(log.count(), 1u);
    }
    EXPECT_EQ(mParent.mAsked, 1);
    EXPECT_EQ(element.mSetups, 0) << "a refused node is not set up";
    EXPECT_EQ(onlyChild(), nullptr);

    mParent.mbRefuse = false;
    // The same element and parent serve again after the refusal, so a failed attempt does not
    // stand in the way of a later one.
    C::LayoutItem* item = addChildLayoutItem<C::LayoutNode>(mpView.get(), &element, &mParent, mpParentItem.get());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(element.mSetups, 1);
    // Pins the value of the flag, and the next check then reads it from the node by number.
    EXPECT_EQ(C::kNodeOwnedByParent, 0x20000000u);
    EXPECT_TRUE(item->getNode()->hasFlag(0x20000000u));
}

TEST_F(LayoutNodeSetup, WithoutMemoryTheParentIsNotAsked)
{
    // Replaces the global allocator by one that returns null and puts the old one back in the
    // destructor. The restore therefore happens even when an assertion leaves the test early, and
    // the tests that follow can allocate again.
    struct Failing {
        Failing() : mPrevious(gSceneObjectAllocator) { gSceneObjectAllocator = [](size_t) -> void* { return nullptr; }; }
        ~Failing() { gSceneObjectAllocator = mPrevious; }
        SceneObjectAllocator mPrevious;
    } failing;
    CheckBoxElement element;
    Kiv::Testing::LogCapture log;
    // Lack of memory ends in the same result and the same log text as a refusal. What tells them
    // apart is the count: the parent is not asked, because there is no node to offer.
    EXPECT_EQ(addChildLayoutItem<CheckBox>(mpView.get(), &element, &mParent, mpParentItem.get()), nullptr);
    EXPECT_EQ(mParent.mAsked, 0);
    EXPECT_EQ(onlyChild(), nullptr);
    ASSERT_EQ(log.count(), 1u);
    EXPECT_TRUE(endsWith(log.messages()[0].text,
                         "Failed to add Kiv::UI::CheckBoxElement to parent LayoutNodeSetupTests::TestParent"));
}

TEST_F(LayoutNodeSetup, ATypeWithoutACreatorTakesItsOwnCreation)
{
    OwnCreation element;
    EXPECT_EQ(findLayoutItemCreator(element.getTypeInfo()), nullptr);
    // The result is the parent item that this class hands back, so the call reached its own
    // creation and no other.
    EXPECT_EQ(create(element), mpParentItem.get());
    EXPECT_EQ(element.mOwnCalls, 1);
    EXPECT_EQ(mParent.mAsked, 0);
    // Only the types that register a creator have one.
    EXPECT_NE(findLayoutItemCreator(R::typeOf<CheckBoxElement>()), nullptr);
    EXPECT_NE(findLayoutItemCreator(R::typeOf<ToggleButtonElement>()), nullptr);
    // The plain class has no entry either and still creates a node, as the class test above shows,
    // by way of its own creation.
    EXPECT_EQ(findLayoutItemCreator(R::typeOf<LayoutNodeElement>()), nullptr);
}

TEST_F(LayoutNodeSetup, HitMarginsAreClampedAndPacked)
{
    const float nan = std::nanf("");
    struct Row {
        Kiv::Math::Vector4 margins;
        uint32_t word;
    } rows[] = {
        {{-4.0f, 300.0f, 2.9f, 0.0f}, 0x0002FF00u},
        {{nan, 0.0f, 0.0f, 0.0f}, 0x000000FFu},
        {{1.0f, 2.0f, 3.0f, nan}, 0xFF030201u},
        {{255.0f, 254.99f, -0.5f, 1e30f}, 0xFF00FEFFu},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(hitMarginWord(row.margins), row.word);
        LayoutNodeElement element;
        element.mHitMargins.mValue = row.margins;
        // The second half checks that set-up stores the same bytes on the node, each side taken
        // out of the word with a shift of 8 bits.
        C::LayoutNode node;
        element.setupLayoutItem(mpView.get(), &node);
        for (int side = 0; side < 4; ++side)
            EXPECT_EQ(node.mHitMargins[side], uint8_t(row.word >> (8 * side))) << side;
    }
}

TEST_F(LayoutNodeSetup, TheCreationActionPrefersCreated)
{
    // Each row gives the "created" action inline, by a text that resolves to nothing, or not at
    // all. The "on create" action is present in every row, so it is clear which of the two was
    // chosen.
    struct Row {
        const char* name;
        bool inlineCreated;
        const char* createdText;
        bool expectCreated;
    } rows[] = {
        {"both inline", true, nullptr, true},
        {"created names nothing", false, "{Resource Missing}", false},
        {"created not given", false, nullptr, false},
    };
    for (const Row& row : rows) {
        LayoutNodeElement element;
        auto* created = new Recorder;
        auto* onCreate = new Recorder;
        element.mOnCreate.mpAction = onCreate;
        // An element frees the inline action it holds. When the row does not use this one, no
        // element takes it and the test has to delete it.
        if (row.inlineCreated)
            element.mCreated.mpAction = created;
        else
            delete created;
        if (row.createdText)
            element.mCreated.mProperty.parse(row.createdText);
        C::LayoutNode node;
        element.setupLayoutItem(mpView.get(), &node);
        // The two actions exclude each other: with an inline "created" the other is built 0 times,
        // and in the other rows it is built once.
        EXPECT_EQ(onCreate->mBuilt, row.expectCreated ? 0 : 1) << row.name;
        if (row.inlineCreated) {
            EXPECT_EQ(created->mBuilt, 1) << row.name;
        } else {
            // Nothing named by a text is cached when it finds nothing.
            EXPECT_EQ(element.mCreated.mpAction, nullptr) << row.name;
        }
    }
}

TEST_F(LayoutNodeSetup, AResolvedCreationActionIsCachedAndRunsOnTheNode)
{
    // Held by pointer so that it can be destroyed before the view, which shows whether the cached
    // copy belongs to the element.
    auto element = std::make_unique<LayoutNodeElement>();
    element->mCreated.mProperty.parse("{Resource Move}");
    C::LayoutNode node;
    element->setupLayoutItem(mpView.get(), &node);
    // Set-up looks the text up and stores the result in the member that otherwise holds an inline
    // action.
    auto* cached = dynamic_cast<MoveToElement*>(element->mCreated.mpAction);
    ASSERT_NE(cached, nullptr);
    // The element keeps its own copy, not the view's resource.
    EXPECT_NE(cached, mpView->mpMove.get());
    EXPECT_TRUE(node.hasActions());
    // The move is still running on a local node, so it is ended before that node goes out of
    // scope.
    node.stopAllActions();
    // A second instantiation reuses the cached copy.
    C::LayoutNode again;
    element->setupLayoutItem(mpView.get(), &again);
    EXPECT_EQ(element->mCreated.mpAction, cached);
    again.stopAllActions();
    // The copy goes with the element (LSan), while the view lives on.
    element.reset();
}

TEST_F(LayoutNodeSetup, FocusOptionsChangeOnlyWhenSetInMarkup)
{
    // A null text stands for an attribute that is not in the markup. The two byte values are the
    // node's options before and after set-up.
    struct Row {
        const char* accepts;
        const char* prefers;
        uint8_t before;
        uint8_t after;
    } rows[] = {
        {nullptr, nullptr, C::kNodeAcceptsFocus | C::kNodePrefersFocus, C::kNodeAcceptsFocus | C::kNodePrefersFocus},
        {nullptr, nullptr, 0, 0},
        {"false", nullptr, C::kNodeAcceptsFocus | C::kNodePrefersFocus, C::kNodePrefersFocus},
        {"true", "false", C::kNodePrefersFocus, C::kNodeAcceptsFocus},
        {"FALSE", "TRUE", C::kNodeAcceptsFocus, C::kNodePrefersFocus},
    };
    for (const Row& row : rows) {
        LayoutNodeElement element;
        // Stored values do not count: only markup does.
        element.mAcceptsFocus.mValue = true;
        element.mPrefersFocus.mValue = true;
        // Parsing marks the member as given. Without it the value stored above has no effect, as
        // the second row shows, where 0 stays 0.
        if (row.accepts)
            element.mAcceptsFocus.parse(row.accepts);
        if (row.prefers)
            element.mPrefersFocus.parse(row.prefers);
        C::LayoutNode node;
        // Overwrites whatever the new node started with, so the outcome depends on the row and the
        // set-up alone.
        node.mFlagsByte = row.before;
        element.setupLayoutItem(mpView.get(), &node);
        EXPECT_EQ(node.mFlagsByte & (C::kNodeAcceptsFocus | C::kNodePrefersFocus), row.after)
            << (row.accepts ? row.accepts : "-") << " " << (row.prefers ? row.prefers : "-");
    }
}

TEST_F(LayoutNodeSetup, LeftButtonTouchAndHoverAreBoundButNotMiddleOrRight)
{
    // Four different recorders, one per member, so that an event bound to the wrong action can be
    // told from a missing one.
    LayoutNodeElement element;
    auto* triggered = new Recorder;
    auto* down = new Recorder;
    auto* up = new Recorder;
    auto* hover = new Recorder;
    element.mMouseTriggered.mpAction = triggered;
    element.mMouseDown.mpAction = down;
    element.mMouseUp.mpAction = up;
    element.mHoverChanged.mpAction = hover;
    C::LayoutNode node;
    element.setupLayoutItem(mpView.get(), &node);

    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < node.getListeners().count(); ++i)
        ids.push_back(node.getListeners()[i].mEventId);
    // Compared in order. The first three actions are bound to the mouse event and then the touch
    // event, hover to a single one, and the two style-state listeners come last: 3 * 2 + 1 + 2 =
    // 9.
    const std::vector<uint32_t> expected = {
        EVENT_MOUSE_LEFT_TRIGGERED, EVENT_TOUCH_TRIGGERED, EVENT_MOUSE_LEFT_DOWN, EVENT_TOUCH_DOWN,
        EVENT_MOUSE_LEFT_RELEASED,  EVENT_TOUCH_RELEASED,  EVENT_HOVER_CHANGED,   EVENT_STYLE_STATE_ACTIVATED,
        EVENT_STYLE_STATE_DEACTIVATED,
    };
    EXPECT_EQ(ids, expected);

    struct Row {
        uint32_t id;
        Recorder* runs;
    } rows[] = {
        {EVENT_MOUSE_LEFT_TRIGGERED, triggered}, {EVENT_TOUCH_TRIGGERED, triggered},
        {EVENT_MOUSE_LEFT_DOWN, down},           {EVENT_TOUCH_DOWN, down},
        {EVENT_MOUSE_LEFT_RELEASED, up},         {EVENT_TOUCH_RELEASED, up},
        {EVENT_HOVER_CHANGED, hover},            {EVENT_MOUSE_MIDDLE_DOWN, nullptr},
        {EVENT_MOUSE_RIGHT_DOWN, nullptr},       {EVENT_MOUSE_MIDDLE_RELEASED, nullptr},
        {EVENT_MOUSE_RIGHT_TRIGGERED, nullptr},
    };
    for (const Row& row : rows) {
        // The sum over all four recorders catches an event that runs some other action, or two at
        // once. The recorder's own count then shows that it was the right one.
        const int before = triggered->mBuilt + down->mBuilt + up->mBuilt + hover->mBuilt;
        const int ranBefore = row.runs ? row.runs->mBuilt : 0;
        // An event without a listener must leave the sum unchanged. A bound one builds its action
        // anew each time, so the counts grow from row to row.
        C::Event event(row.id);
        node.sendEvent(event, false);
        const int after = triggered->mBuilt + down->mBuilt + up->mBuilt + hover->mBuilt;
        EXPECT_EQ(after - before, row.runs ? 1 : 0) << row.id;
        if (row.runs) {
            EXPECT_EQ(row.runs->mBuilt, ranBefore + 1) << row.id;
            EXPECT_EQ(row.runs->mpNode, &node);
            EXPECT_EQ(row.runs->mpOwner, &element);
        }
    }
}

TEST_F(LayoutNodeSetup, AStyleStateChangeAsksTheViewToRunTheStatesAction)
{
    struct Seen {
        const void* action;
        const C::Node* node;
        const BaseElement* owner;
    };
    // Static because the handler below captures nothing and can still reach it. It therefore
    // outlives the test and is emptied first.
    static std::vector<Seen> seen;
    seen.clear();
    // Listens on the view and not on the node: the node's state listeners turn a state change into
    // a request to the view. The handler just records which action, node and owner the request
    // names.
    mpView->getView()->addListener(kEventStyleAction, C::EventHandler::function([](uint64_t, C::Event& event, uint64_t) {
        const auto* record = dynamic_cast<const StyleActionEvent*>(&event);
        ASSERT_NE(record, nullptr);
        seen.push_back({record->getData(), record->mpTargetNode, record->mpOwner});
    }));
    const uint32_t buttonStyle = Kiv::Base::hashFnv1a("ButtonStyle");
    // Declared before the node, so the node and the listeners bound to it are gone before the
    // element they refer to.
    CheckBoxElement box;
    C::LayoutNode node;
    box.setupLayoutItem(mpView.get(), &node);
    StateElement* state = mpView->mpSelectedUp;

    struct Row {
        uint32_t id;
        uint32_t data;
        uint32_t style;
        uint32_t state;
        const void* action;
    } rows[] = {
        // The check box names state 4 "SELECTED_UP".
        {EVENT_STYLE_STATE_ACTIVATED, 1, buttonStyle, 4, &state->mActivated},
        // Leaving needs no data flag; entering does.
        {EVENT_STYLE_STATE_DEACTIVATED, 0, buttonStyle, 4, &state->mDeactivated},
        {EVENT_STYLE_STATE_ACTIVATED, 0, buttonStyle, 4, nullptr},
        // A state the style does not have, one past the class's states, and
        // a style key the view does not know.
        {EVENT_STYLE_STATE_ACTIVATED, 1, buttonStyle, 0, nullptr},
        {EVENT_STYLE_STATE_ACTIVATED, 1, buttonStyle, 8, nullptr},
        {EVENT_STYLE_STATE_ACTIVATED, 1, Kiv::Base::hashFnv1a("OtherStyle"), 4, nullptr},
    };
    for (const Row& row : rows) {
        seen.clear();
        StyleStateEvent event(row.id, row.data, row.style, row.state);
        node.sendEvent(event, false);
        // A null action means that no request may arrive, and an empty list is the whole check for
        // such a row.
        if (!row.action) {
            EXPECT_TRUE(seen.empty()) << row.state << " data " << row.data;
            continue;
        }
        ASSERT_EQ(seen.size(), 1u) << row.state;
        // Compares addresses, so the request has to carry the state's own member and not a copy of
        // it.
        EXPECT_EQ(seen[0].action, row.action);
        EXPECT_EQ(seen[0].node, &node);
        EXPECT_EQ(seen[0].owner, &box);
    }

    // A style for another class, and a plain layout node element (which
    // has no state names), send nothing.
    seen.clear();
    // The event below is the one that succeeded in the first row. The target class is the single
    // change, so it alone explains why nothing is sent.
    mpView->mpStyle->mTargetType.mHash = Kiv::Base::hashFnv1a("RadioButton");
    StyleStateEvent other(EVENT_STYLE_STATE_ACTIVATED, 1, buttonStyle, 4);
    node.sendEvent(other, false);
    EXPECT_TRUE(seen.empty());
    // Now the style fits the plain class, so a mismatch cannot be the reason for the silence. The
    // loop tries the numbers 0 to 7, the range that is valid for a check box.
    mpView->mpStyle->mTargetType.mHash = Kiv::Base::hashFnv1a("LayoutNode");
    LayoutNodeElement plain;
    C::LayoutNode plainNode;
    plain.setupLayoutItem(mpView.get(), &plainNode);
    for (uint32_t index = 0; index < 8; ++index) {
        StyleStateEvent event(EVENT_STYLE_STATE_ACTIVATED, 1, buttonStyle, index);
        plainNode.sendEvent(event, false);
    }
    EXPECT_TRUE(seen.empty());
}

TEST_F(LayoutNodeSetup, MarkupAttributesReachTheNodesSetup)
{
    const std::string xml = "<LayoutNode HitMargins=\"1,2,300,4\" AcceptsFocus=\"false\" PrefersFocus=\"true\">"
                            "<CheckBox MouseDown=\"{MoveTo X=5}\"/></LayoutNode>";
    UIMLTextDataLoader reader;
    std::unique_ptr<BaseElement> root(reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size()));
    auto* node = dynamic_cast<LayoutNodeElement*>(root.get());
    ASSERT_NE(node, nullptr);
    // The check box is a child in the element tree alone so far. Creating the root's node does not
    // create the child's node; that is done separately below.
    ASSERT_EQ(node->children().size(), 1u);
    auto* box = dynamic_cast<CheckBoxElement*>(node->children()[0]);
    ASSERT_NE(box, nullptr);

    // The root's node sits under the test parent; the check box under it.
    C::LayoutItem* item = node->createLayoutItem(mpView.get(), &mParent, mpParentItem.get());
    ASSERT_NE(item, nullptr);
    C::LayoutNode* made = item->getNode();
    // Set to the opposite of the markup, followed by another set-up. The node is made inside the
    // creation call, so this is the first chance to give it known options.
    made->mFlagsByte = C::kNodeAcceptsFocus;
    node->setupLayoutItem(mpView.get(), made);
    EXPECT_EQ(made->mHitMargins[0], 1);
    EXPECT_EQ(made->mHitMargins[1], 2);
    // The 300 in the markup is cut to 255 on its way, as one side is stored in one byte.
    EXPECT_EQ(made->mHitMargins[2], 255);
    EXPECT_EQ(made->mHitMargins[3], 4);
    EXPECT_EQ(made->mFlagsByte & (C::kNodeAcceptsFocus | C::kNodePrefersFocus), C::kNodePrefersFocus);

    // The root element and its new item act as the parent here, not the fixture's, so the box must
    // land under the node just made.
    C::LayoutItem* boxItem = box->createLayoutItem(mpView.get(), node, item);
    ASSERT_NE(boxItem, nullptr);
    auto* control = dynamic_cast<CheckBox*>(boxItem->getNode());
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(static_cast<C::Node*>(control)->mpParent, made);
    // Searches the list, because the box has other listeners besides this one, such as those for
    // the style states.
    bool downBound = false;
    for (uint32_t i = 0; i < control->getListeners().count(); ++i)
        downBound = downBound || control->getListeners()[i].mEventId == EVENT_MOUSE_LEFT_DOWN;
    EXPECT_TRUE(downBound);
}

TEST_F(LayoutNodeSetup, EventActionsWithoutAnActionBindNothing)
{
    LayoutNodeElement element;
    // A text is given here, but the view has no resource of that name. The lookup happens at
    // set-up, so neither the mouse nor the touch event is bound.
    element.mMouseDown.mProperty.parse("{Resource Missing}");
    C::LayoutNode node;
    element.setupLayoutItem(mpView.get(), &node);
    // Only the two style-state listeners.
    ASSERT_EQ(node.getListeners().count(), 2u);
    EXPECT_EQ(node.getListeners()[0].mEventId, EVENT_STYLE_STATE_ACTIVATED);
    EXPECT_EQ(node.getListeners()[1].mEventId, EVENT_STYLE_STATE_DEACTIVATED);
}

TEST_F(LayoutNodeSetup, AnElementNeverInstantiatedFreesItsInlineActionsAndTexts)
{
    // LSan sees anything these leave behind.
    auto element = std::make_unique<CheckBoxElement>();
    // No set-up runs in this test, so the texts are never looked up and the actions never built.
    // The members hold what they were given: two inline actions, two action texts, a margin text
    // and a long tag. Deleting the element has to free them, and the test has no other
    // expectation.
    element->mOnCreate.mpAction = new Recorder;
    element->mCreated.mProperty.parse("{Resource Move}");
    element->mMouseDown.mpAction = new MoveToElement;
    element->mHoverChanged.mProperty.parse("{Resource Move}");
    element->mHitMargins.parse("{Resource Margins}");
    element->mUserTag.parse("a user tag long enough to live on the heap");
    element.reset();
}

} // namespace
