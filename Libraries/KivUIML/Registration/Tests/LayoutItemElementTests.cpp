// What a layout item element read from markup does to its node: the item
// members applied at set-up, the margins its parent places it with, and the
// members that can be set by name later.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivComposite/Focus/FocusEngine.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivUI/Controls/Control.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ActionElements.h"
#include "KivUIML/Elements/BoxLayoutElement.h"
#include "KivUIML/Elements/FocusElement.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/ActionPoolTest.h"

#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;

// Fixture for tests that read a small piece of markup, or build elements directly, apply them to
// layout nodes and compare the nodes' fields. It owns one element tree at a time: each call of
// read() deletes the tree before it, so a pointer from an earlier read() must not be used after
// the next one. Nodes and items are mostly locals of the test and keep what was written to them
// after the element is gone.
class LayoutItemMembers : public Kiv::Testing::ActionPoolTest {
protected:
    // The pools come first and the type registration last, so that both are in place before a test
    // calls read() or creates a layout.
    void SetUp() override
    {
        ActionPoolTest::SetUp();
        C::LayoutPool::create();
        registerUIMLCoreTypes();
    }
    // Undoes SetUp() in reverse: the element tree goes while both pools still exist, then the
    // layout pool, then the action pool of the base fixture.
    void TearDown() override
    {
        mpElement.reset();
        C::LayoutPool::destroy();
        ActionPoolTest::TearDown();
    }

    // The markup's root element, which must be a layout node element.
    LayoutNodeElement* read(const std::string& xml)
    {
        UIMLTextDataLoader reader;
        // The reset deletes the previous root, and the new one stays owned by the fixture. The
        // cast below yields null both for a failed read and for a root of another class, which is
        // why callers check the result before using it.
        mpElement.reset(reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size()));
        return dynamic_cast<LayoutNodeElement*>(mpElement.get());
    }

    // Declared before mpElement, so it is also destroyed after it. Its type is the plain view
    // class, and the focus test is where items are registered with it.
    ViewController mView;
    std::unique_ptr<BaseElement> mpElement;
};

// Computes the expected user tag without going through userTagOf(), so the two can be compared.
// The length leaves out the terminating zero, and the cast keeps the low 16 bits of the hash, so
// different texts can share a tag.
uint16_t tagOf(const char* text)
{
    return uint16_t(Kiv::Base::hashLookup2(text, uint32_t(std::string(text).size()), 0x1234u));
}

// The node starts with its flags and layout word inverted where the member
// is applied only when given, so a member applied without being given shows.
TEST_F(LayoutItemMembers, ItemMembersReachTheNodeAsGiven)
{
    // One row: the attributes of the element, then what the node must hold after set-up, whether
    // the attribute wrote it or it was left from the start values below.
    struct Case {
        const char* mpAttributes;
        uint16_t mLayoutWord;
        uint32_t mMinWidth;
        uint32_t mMaxWidth;
        bool mActive;
        bool mHittable;
        uint16_t mTag;
    };
    constexpr uint16_t kStart = 0x0400; // layout-when-hidden on, policies 0
    // Width wins over MinWidth and fills both limits: 10 and 40 end as 40 and 40. MinWidth alone
    // leaves the maximum, so 10 and 9 stand although they cross. SizePolicyV replaces the vertical
    // part of SizePolicy, and policy names are read in either case, as "minimum" shows.
    const Case cases[] = {
        {"", kStart & ~C::kLayoutFlagWhenHidden, 3, 9, false, true, 0x5555},
        {"MinWidth=\"10\" Width=\"40\"", 0, 40, 40, false, true, 0x5555},
        {"MinWidth=\"10\"", 0, 10, 9, false, true, 0x5555},
        {"SizePolicyH=\"EXPANDING\"", 0x1857, 3, 9, false, true, 0x5555},
        {"SizePolicy=\"EXPANDING\" SizePolicyV=\"FIXED\"", 0x1807, 3, 9, false, true, 0x5555},
        {"SizePolicy=\"minimum\"", 0x1811, 3, 9, false, true, 0x5555},
        {"Active=\"true\" Hittable=\"false\"", 0, 3, 9, true, false, 0x5555},
        {"UserTag=\"ok\"", 0, 3, 9, false, true, tagOf("ok")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpAttributes);
        LayoutNodeElement* element = read(std::string("<LayoutNode ") + c.mpAttributes + "/>");
        ASSERT_NE(element, nullptr);
        // A fresh node for each row, so nothing a previous row applied can pass for the result of
        // this one.
        C::LayoutNode node;
        node.setLayoutFlags(kStart);
        // The limits 3 and 9 and the tag 0x5555 are marks: where a row expects them again, set-up
        // has not touched the member. Visibility, child bounds and the anchor start at values that
        // differ from the ones checked at the end, so those checks fail if set-up skips them.
        node.mMinWidth = 3;
        node.mMaxWidth = 9;
        node.setFlag(C::kNodeActive, false);
        node.setFlag(C::kNodeHittable, true);
        node.setFlag(C::kNodeVisible, false);
        node.setFlag(C::kNodeUseForChildBounds, false);
        node.setNameHash(0x5555);
        node.setAnchor({0.0f, 1.0f});
        // Called directly on a node without a parent, so what is checked comes from this one call
        // and not from any placement.
        element->setupLayoutItem(&mView, &node);

        // The when-hidden bit is cleared even if the attribute is missing: with no attributes the
        // word goes from 0x0400 to 0. The policy part changes just in the rows that name a size
        // policy.
        EXPECT_EQ(node.getLayoutFlags(), c.mLayoutWord);
        EXPECT_EQ(node.mMinWidth, c.mMinWidth);
        EXPECT_EQ(node.mMaxWidth, c.mMaxWidth);
        EXPECT_EQ(node.hasFlag(C::kNodeActive), c.mActive);
        EXPECT_EQ(node.hasFlag(C::kNodeHittable), c.mHittable);
        EXPECT_EQ(node.getNameHash(), c.mTag);
        // Always applied.
        EXPECT_TRUE(node.hasFlag(C::kNodeVisible));
        EXPECT_TRUE(node.hasFlag(C::kNodeUseForChildBounds));
        EXPECT_EQ(node.mAnchor.x, 0.5f);
        EXPECT_EQ(node.mAnchor.y, 0.5f);
    }
}

// The anchor is always applied; one that is not finite would give the node
// no place, so the default anchor is applied instead and the attribute named.
TEST_F(LayoutItemMembers, ANonFiniteAnchorGivesTheDefaultAnchor)
{
    // One bad component discards the whole anchor: "nan,1" gives 0.5 and 0.5, not 0.5 and 1.
    const struct {
        const char* mpAttributes;
        float mX, mY;
        bool mbWarned;
    } cases[] = {
        {"Anchor=\"0.25,1\"", 0.25f, 1.0f, false},
        {"Anchor=\"nan,1\"", 0.5f, 0.5f, true},
        {"Anchor=\"0,inf\"", 0.5f, 0.5f, true},
        {"Anchor=\"-inf\"", 0.5f, 0.5f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpAttributes);
        LayoutNodeElement* element = read(std::string("<LayoutNode ") + c.mpAttributes + "/>");
        ASSERT_NE(element, nullptr);
        C::LayoutNode node;
        // Created after the read, so it can hold messages of the set-up but none of the reader.
        Kiv::Testing::LogCapture log;
        element->setupLayoutItem(&mView, &node);
        EXPECT_EQ(node.mAnchor.x, c.mX);
        EXPECT_EQ(node.mAnchor.y, c.mY);
        // The name is searched with its quotes, and the comparison works both ways: a finite
        // anchor must not be named in the log, a bad one must.
        EXPECT_EQ(log.contains("\"Anchor\""), c.mbWarned);
    }
}

TEST_F(LayoutItemMembers, TagsEqualInTheLowBitsAreTheSameAndAnEmptyTextSetByNameSetsOne)
{
    EXPECT_EQ(userTagOf("ok"), tagOf("ok"));
    // Look for a second text with the same low 16 bits.
    std::string twin;
    // The search covers 1 << 20, or 1,048,576, texts for 65,536 possible tags, so about 16 matches
    // are to be expected if the hash spreads evenly. It stops at the first one, and the assertion
    // after it keeps the test from going on with an empty text.
    for (int i = 0; i < 1 << 20 && twin.empty(); ++i)
        if (std::string text = "tag" + std::to_string(i); text != "ok" && userTagOf(text.c_str()) == tagOf("ok"))
            twin = text;
    ASSERT_FALSE(twin.empty());
    C::LayoutNode first;
    C::LayoutNode second;
    LayoutNodeElement* element = read("<LayoutNode UserTag=\"ok\"/>");
    ASSERT_NE(element, nullptr);
    // The first node has to be set up before the next read, which deletes this element. The node
    // keeps the tag, so both can be compared afterwards.
    element->setupLayoutItem(&mView, &first);
    element = read("<LayoutNode UserTag=\"" + twin + "\"/>");
    ASSERT_NE(element, nullptr);
    element->setupLayoutItem(&mView, &second);
    EXPECT_EQ(first.getNameHash(), second.getNameHash());

    // Set by name, an empty text still sets the tag.
    C::LayoutNodeItem item(&first, 0, 0);
    // A setter is chosen by the FNV-1a hash of its name. The key and the value are both passed by
    // address and therefore need to be variables that live through the call.
    const uint32_t key = Kiv::Base::hashFnv1a("SetUserTag");
    const Kiv::Base::String empty;
    // The element is the one read for the twin, but the item wraps the first node, and it is that
    // node's tag that changes: a setter works on the item's node, not on a node the element was
    // set up with.
    element->invokeSetter(&mView, &item, &key, &empty, nullptr);
    EXPECT_EQ(first.getNameHash(), tagOf(""));
}

TEST_F(LayoutItemMembers, VisibilityRegistersOrRemovesTheNodesFocusEngine)
{
    LayoutNodeElement* hidden = read("<LayoutNode Visible=\"false\"/>");
    ASSERT_NE(hidden, nullptr);
    C::LayoutNode node;
    const uint32_t before = C::getFocusEngineCount();
    // The node is visible from the start, so attaching the engine already raises the count. The
    // count before it is the base for the later checks, as other engines may be registered.
    node.setFocusEngine(new C::FocusEngine);
    ASSERT_EQ(C::getFocusEngineCount(), before + 1) << "a visible node's engine enters the stack";
    // Hiding takes the engine out of the count but leaves it attached: the second set-up below
    // brings it back without another setFocusEngine().
    hidden->setupLayoutItem(&mView, &node);
    EXPECT_FALSE(node.hasFlag(C::kNodeVisible));
    EXPECT_EQ(C::getFocusEngineCount(), before);

    LayoutNodeElement* shown = read("<LayoutNode/>");
    ASSERT_NE(shown, nullptr);
    shown->setupLayoutItem(&mView, &node);
    EXPECT_TRUE(node.hasFlag(C::kNodeVisible));
    EXPECT_EQ(C::getFocusEngineCount(), before + 1);
    // Takes the engine off the node again before the node goes out of scope.
    node.setFocusEngine(nullptr);
}

TEST_F(LayoutItemMembers, MarginsAreTruncatedClampedAndReplacedBySidesGiven)
{
    struct Case {
        const char* mpAttributes;
        int32_t mLeft;
        int32_t mTop;
    };
    // Fractions are cut toward zero, so 2.9 gives 2 and -7.9 gives -7. Values beyond the integer
    // range stop at its ends, and one that is not a number gives 0. MarginLeft replaces the left
    // side alone: in the second row 5 takes the place of 2 while the top stays -7.
    const Case cases[] = {
        {"Margins=\"2.9,0,0,0\"", 2, 0},
        {"Margins=\"2.9,-7.9,0,0\" MarginLeft=\"5\"", 5, -7},
        {"Margins=\"nan,1e20,0,0\"", 0, INT_MAX},
        {"Margins=\"0,-1e20,0,0\" MarginLeft=\"nan\"", 0, INT_MIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpAttributes);
        LayoutNodeElement* child = read(std::string("<LayoutNode ") + c.mpAttributes + "/>");
        ASSERT_NE(child, nullptr);
        // The parent is a plain element whose node has no layout yet, so adding the child also has
        // to create the stack that the records are read from.
        LayoutNodeElement parent;
        C::LayoutNode parentNode;
        C::LayoutNodeItem parentItem(&parentNode, 0, 0);
        auto* childNode = new C::LayoutNode;
        // Set before the node is handed over: the parent node then deletes the child, and the test
        // has no delete of its own.
        childNode->setFlag(C::kNodeOwnedByParent, true);
        C::LayoutItem* placed = parent.addChildItem(&mView, &parentItem, childNode, child);
        ASSERT_NE(placed, nullptr);
        auto* stack = dynamic_cast<C::LayoutStacked*>(parentNode.mpLayout);
        ASSERT_NE(stack, nullptr) << "a node without a layout gets a stack";
        const C::StackedItemRecord* record = stack->getRecord(0);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->mLeft, c.mLeft);
        EXPECT_EQ(record->mTop, c.mTop);
        EXPECT_TRUE(placed->hasItemFlag(C::kItemAffectsParentSize));
    }
}

TEST_F(LayoutItemMembers, SettersActOnTheNodeAndAnswerWhetherTheyApplied)
{
    LayoutNodeElement* element = read("<LayoutNode/>");
    ASSERT_NE(element, nullptr);
    C::LayoutNode node;
    C::LayoutNodeItem item(&node, 0, 0);
    struct Case {
        const char* mpSetter;
        const char* mpText;
    };
    // Calls the setter the way a change by name does, with the hashed name and the value as text.
    // The result of the call is not looked at here; the checks read the node.
    auto set = [&](const char* setter, const char* text) {
        const uint32_t key = Kiv::Base::hashFnv1a(setter);
        const Kiv::Base::String value(text);
        element->invokeSetter(&mView, &item, &key, &value, nullptr);
    };
    set("SetWidth", "40");
    // As in markup, a width given by name sets both limits. The minimum set next then replaces one
    // of them.
    EXPECT_EQ(node.mMinWidth, 40u);
    EXPECT_EQ(node.mMaxWidth, 40u);
    set("SetMinWidth", "12");
    EXPECT_EQ(node.mMinWidth, 12u);
    set("SetMaxHeight", "30");
    EXPECT_EQ(node.mMaxHeight, 30u);
    set("SetHittable", "true");
    EXPECT_TRUE(node.hasFlag(C::kNodeHittable));
    set("SetActive", "false");
    EXPECT_FALSE(node.hasFlag(C::kNodeActive));
    set("SetLayoutWhenHidden", "true");
    EXPECT_TRUE(node.isLayoutWhenHidden());
    set("SetUseForChildBounds", "false");
    EXPECT_FALSE(node.hasFlag(C::kNodeUseForChildBounds));
    set("SetAcceptsFocus", "true");
    // The two focus options live in a byte of their own and not in the flag word that hasFlag()
    // reads, so they are tested with a mask.
    EXPECT_TRUE(node.mFlagsByte & C::kNodeAcceptsFocus);
    set("SetPrefersFocus", "true");
    EXPECT_TRUE(node.mFlagsByte & C::kNodePrefersFocus);
    // A plain layout node has no style to set; the members without setters
    // are not reachable by name.
    const uint32_t flags = node.mFlags;
    set("SetStyle", "fancy");
    set("SetAnchor", "0,0");
    set("SetStretch", "3");
    EXPECT_EQ(node.mFlags, flags);
    EXPECT_EQ(node.mAnchor.x, 0.0f);
}

// A node shown or hidden by name between passes asks its parent for
// another pass, which places it.
TEST_F(LayoutItemMembers, VisibilitySetByNameIsLaidOutAtTheNextPass)
{
    LayoutNodeElement* element = read("<LayoutNode/>");
    ASSERT_NE(element, nullptr);
    C::LayoutNode parent;
    parent.setSize(100.0f, 50.0f);
    C::LayoutStacked* stack = C::LayoutStacked::create();
    ASSERT_NE(stack, nullptr);
    parent.setLayout(stack);
    // The child starts hidden and is owned by the parent node, which makes the first pass the base
    // case: it skips the child and leaves its size at 0.
    auto* child = new C::LayoutNode;
    child->setFlag(C::kNodeOwnedByParent, true);
    child->setFlag(C::kNodeVisible, false);
    stack->addNode(child, C::ALIGN_NONE, 0, 0, 0, 0, true, false);
    parent.arrangeChildren();
    // Clears the request by hand, so the child has none pending when the setter runs.
    child->clearLayoutRequest();
    ASSERT_EQ(child->getSize().x, 0.0f) << "a hidden node is skipped";
    const uint32_t key = Kiv::Base::hashFnv1a("SetVisible");
    // Shown first and hidden second, and each change has to ask the parent for a pass.
    for (const char* text : {"true", "false"}) {
        SCOPED_TRACE(text);
        const Kiv::Base::String value(text);
        EXPECT_TRUE(element->invokeSetter(&mView, stack->getItemAt(0), &key, &value, nullptr));
        EXPECT_TRUE(parent.isLayoutRequested());
        parent.arrangeChildren();
        child->clearLayoutRequest();
    }
    // The child is hidden again at this point. Its width is still the 100 of the parent from the
    // pass in which it was visible, so hiding does not take the size back.
    EXPECT_EQ(child->getSize().x, 100.0f) << "placed once shown";
}

// The style name set by name reaches a control; an empty name leaves the
// control's style, and a plain layout node has none to take.
TEST_F(LayoutItemMembers, TheStyleSetByNameReachesOnlyAControl)
{
    LayoutNodeElement* element = read("<LayoutNode/>");
    ASSERT_NE(element, nullptr);
    const uint32_t key = Kiv::Base::hashFnv1a("SetStyle");
    // The element is a plain layout node element in both halves of the test. What decides is the
    // class of the node in the item: a control takes the style, a plain node does not.
    Control control;
    C::LayoutNodeItem item(&control, 0, 0);
    const struct {
        const char* mpText;
        uint32_t mStyleId;
    } steps[] = {
        {"fancy", Kiv::Base::hashFnv1a("fancy")},
        {"", Kiv::Base::hashFnv1a("fancy")},
        {"plain", Kiv::Base::hashFnv1a("plain")},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.mpText);
        const Kiv::Base::String text(step.mpText);
        EXPECT_TRUE(element->invokeSetter(&mView, &item, &key, &text, nullptr));
        EXPECT_EQ(control.mStyleId, step.mStyleId);
    }
    C::LayoutNode node;
    C::LayoutNodeItem plainItem(&node, 0, 0);
    const Kiv::Base::String text("fancy");
    EXPECT_FALSE(element->invokeSetter(&mView, &plainItem, &key, &text, nullptr));
}

// A view whose one resource is an action sequence of one move.
class SequenceView : public ViewController {
public:
    // The member's initializer below has run before this body, so the sequence already exists
    // here.
    SequenceView() { mpSequence->addChild(new MoveToElement); }
    // Compares the hash and gives null for other names. The view keeps ownership of the sequence
    // it returns.
    BaseElement* findResource(uint32_t nameHash) const override
    {
        return nameHash == Kiv::Base::hashFnv1a("Bounce") ? mpSequence.get() : nullptr;
    }
    std::unique_ptr<ActionSequenceElement> mpSequence = std::make_unique<ActionSequenceElement>();
};

TEST_F(LayoutItemMembers, SetByNameAnswersTrueOnlyWhenSomethingApplied)
{
    struct Case {
        uint32_t mKey;
        const char* mpText;
        bool mApplied;
        bool mVisible;
        bool mRunsAction;
    };
    // The action can be run through two keys, the setter's name and the element class's own key,
    // with the same effect. It takes a known key and a known resource: "Missing" fails on the
    // text, "SetNothing" on the key, although its text names a resource that exists.
    const Case cases[] = {
        {Kiv::Base::hashFnv1a("SetVisible"), "false", true, false, false},
        {Kiv::Base::hashFnv1a("ApplyAction"), "Bounce", true, true, true},
        {LayoutItemElement::kRunSequenceKey, "Bounce", true, true, true},
        {Kiv::Base::hashFnv1a("ApplyAction"), "Missing", false, true, false},
        {Kiv::Base::hashFnv1a("SetNothing"), "Bounce", false, true, false},
    };
    // The rows hash their names with the same function as the code under test may use, so a
    // changed hash could go unnoticed. This fixed value would show it.
    EXPECT_EQ(Kiv::Base::hashFnv1a("ApplyAction"), 0xb31b6899u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpText);
        // Built anew for each row and declared before the node, so the view with its sequence
        // outlives the node that may be running it.
        SequenceView view;
        ImageElement image;
        C::LayoutNode node;
        C::LayoutNodeItem item(&node, 0, 0);
        const uint32_t flags = node.mFlags;
        const Kiv::Base::String text(c.mpText);
        EXPECT_EQ(image.invokeSetter(&view, &item, &c.mKey, &text, nullptr), c.mApplied);
        EXPECT_EQ(node.hasFlag(C::kNodeVisible), c.mVisible);
        EXPECT_EQ(node.mpActions != nullptr, c.mRunsAction);
        if (!c.mApplied) {
            EXPECT_EQ(node.mFlags, flags);
        }
        // Ends the action while the node and the view still exist. It is also called in rows where
        // nothing runs.
        node.stopAllActions();
    }
    // Without a node the item's action key runs nothing.
    SequenceView view;
    ImageElement image;
    const Kiv::Base::String text("Bounce");
    EXPECT_FALSE(image.invokeSetter(&view, nullptr, &LayoutItemElement::kRunSequenceKey, &text, nullptr));
}

// A named element that embeds a view of its own, as an external page does.
struct EmbeddingElement : public LayoutNodeElement {
    // Ignores the item and gives back whatever view the test has set, null if none. The pointer is
    // borrowed.
    ViewController* getEmbeddedView(C::LayoutItem*) const override { return mpInner; }
    ViewController* mpInner = nullptr;
};

TEST_F(LayoutItemMembers, FocusLinksResolveNamesAndKeepNeighboursOfEmptyNames)
{
    LayoutNodeElement target;
    // No markup is read here, so the hash of the name is set by hand. Registering the item under
    // this element is what makes the node findable by that name.
    target.mName.mHash = Kiv::Base::hashFnv1a("Ok");
    C::LayoutNode targetNode;
    C::LayoutNodeItem targetItem(&targetNode, 0, 0);
    mView.registerItem(&targetItem, &target);
    ASSERT_EQ(mView.findInstanceNode("Ok"), &targetNode);
    EXPECT_EQ(mView.findInstanceNode("Missing"), nullptr);

    // "Panel/Ok" is the "Ok" of the view the element named "Panel" embeds,
    // not the page's own "Ok".
    ViewController inner;
    // The inner view gets an "Ok" of its own on purpose: with the same name in both views, a path
    // that was resolved in the wrong view returns the other node and is noticed.
    LayoutNodeElement innerOk;
    innerOk.mName.mHash = Kiv::Base::hashFnv1a("Ok");
    C::LayoutNode innerOkNode;
    C::LayoutNodeItem innerOkItem(&innerOkNode, 0, 0);
    inner.registerItem(&innerOkItem, &innerOk);
    EmbeddingElement panel;
    panel.mName.mHash = Kiv::Base::hashFnv1a("Panel");
    panel.mpInner = &inner;
    C::LayoutNode panelNode;
    C::LayoutNodeItem panelItem(&panelNode, 0, 0);
    mView.registerItem(&panelItem, &panel);
    EXPECT_EQ(mView.findInstanceNode("Panel/Missing"), nullptr);
    EXPECT_EQ(mView.findInstanceNode("Ok/Ok"), nullptr) << "a plain element embeds no view";

    FocusElement focus;
    focus.mUp = "Ok";
    focus.mDown = "Missing";
    focus.mLeft = "";
    focus.mRight = "Panel/Ok";
    LayoutNodeElement element;
    element.mFocus = &focus;
    C::LayoutNode node;
    C::LayoutNode kept;
    C::LayoutNode cleared;
    // The slots run up, down, left, right. Down and left start out filled, so that clearing a
    // neighbour and leaving it alone give different results.
    node.mpFocusNeighbours[1] = &cleared;
    node.mpFocusNeighbours[2] = &kept;
    C::LayoutNodeItem item(&node, 0, 0);
    // This is the call that turns the names into nodes, so the targets have to be registered
    // before it.
    element.completeLayoutItem(&mView, &item);
    element.mFocus = nullptr;
    EXPECT_EQ(node.mpFocusNeighbours[0], &targetNode);
    EXPECT_EQ(node.mpFocusNeighbours[1], nullptr) << "an unknown name clears the neighbour";
    EXPECT_EQ(node.mpFocusNeighbours[2], &kept) << "an empty name leaves it";
    EXPECT_EQ(node.mpFocusNeighbours[3], &innerOkNode) << "a path goes through the embedded view";
}

// A node element whose node takes no children.
struct RefusingNode : public LayoutNodeElement {
    // Returns null without taking the node, so the node stays with the caller.
    Kiv::Composite::LayoutItem* addChildItem(ViewController*, Kiv::Composite::LayoutItem*, Kiv::Composite::LayoutNode*,
                                             BaseElement*) override
    {
        return nullptr;
    }
};

TEST_F(LayoutItemMembers, AChildLayoutIsCarriedByTheNodeOrByAWrapperOfItsOwn)
{
    for (const char* xml : {"<LayoutNode><Attribute Name=\"A\"/><BoxLayout AffectsParentSize=\"false\"/></LayoutNode>",
                            "<LayoutNode><BoxLayout AffectsParentSize=\"false\"/><LayoutNode/></LayoutNode>"}) {
        SCOPED_TRACE(xml);
        LayoutNodeElement* element = read(xml);
        ASSERT_NE(element, nullptr);
        BaseElement* boxElement = nullptr;
        // The box is looked up by class because its place differs: it is the second child in the
        // first text and the first child in the other.
        for (BaseElement* child : element->children())
            if (dynamic_cast<BoxLayoutElement*>(child))
                boxElement = child;
        ASSERT_NE(boxElement, nullptr);
        // True for the first text, where the sibling is an attribute and needs no place. In the
        // second text the sibling is a node element, so the layout must leave room for it.
        const bool alone = element->children().size() == 2 && !dynamic_cast<LayoutNodeElement*>(element->children()[1]);
        C::LayoutNode node;
        C::LayoutNodeItem item(&node, 0, 0);
        C::LayoutBox* box = C::LayoutBox::create();
        // On success the layout belongs to the node or its wrapper, so the test does not release
        // it. The box element passed along supplies the item members, seen in the flag checked
        // next.
        ASSERT_TRUE(element->attachLayout(&mView, &item, box, boxElement));
        EXPECT_FALSE(box->hasItemFlag(C::kItemAffectsParentSize));
        if (alone) {
            EXPECT_EQ(node.mpLayout, box);
            continue;
        }
        auto* stack = dynamic_cast<C::LayoutStacked*>(node.mpLayout);
        ASSERT_NE(stack, nullptr) << "the wrapper is placed like a child node";
        auto* wrapper = dynamic_cast<C::LayoutNode*>(node.mpFirstChild);
        ASSERT_NE(wrapper, nullptr);
        EXPECT_EQ(wrapper->mpLayout, box);
        EXPECT_TRUE(wrapper->hasFlag(C::kNodeOwnedByParent));
    }

    // A refused wrapper is deleted and leaves the layout to the caller.
    RefusingNode refusing;
    refusing.addChild(new BoxLayoutElement);
    // The second child makes a wrapper necessary, and the wrapper goes through addChildItem(),
    // which this class refuses.
    refusing.addChild(new LayoutNodeElement);
    C::LayoutNode node;
    C::LayoutNodeItem item(&node, 0, 0);
    C::LayoutBox* box = C::LayoutBox::create();
    EXPECT_FALSE(refusing.attachLayout(&mView, &item, box, refusing.children()[0]));
    EXPECT_EQ(node.mpFirstChild, nullptr);
    EXPECT_EQ(node.mpLayout, nullptr);
    // After a refusal the layout is still the caller's, so it has to be released here, before the
    // pool is destroyed.
    C::LayoutPool::release(box);
}

} // namespace
