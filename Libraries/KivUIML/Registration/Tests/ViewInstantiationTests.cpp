/*
 * Builds small element trees by hand, hands them to a ViewController and checks what it builds,
 * keeps and drops. The placing elements log the builder's calls and the delivered values in three
 * global lists, which the fixture empties before each of its tests, so an expectation reads them
 * after instantiate or setValue. Later tests send events and play actions and animations, by
 * record, by binding or by resource name, and read text resources. Where a test creates the
 * document manager, the layout pool or the posted task list, its view lives in an inner block, so
 * that the view is gone before the matching destroy call.
 */
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/HashedString.h"
#include "KivComposite/Actions/Action.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Focus/DirectionalFocusEngine.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/AttributeAssignment.h"
#include "KivUIML/Core/MarkupEvents.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/ActionElements.h"
#include "KivUIML/Elements/AttributeElement.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/PlayAnimation.h"
#include "KivUIML/Elements/StringValueElement.h"
#include "KivUIML/Elements/WStringValueElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/ActionPoolTest.h"

#include "KivUIML/Registration/Tests/MarkupTestElements.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
using Kiv::Base::String;
namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

// Elements, bindings and the view's lookups are keyed by 32-bit hashes, so a test must hash a name
// the same way on both sides.
uint32_t hashOf(const char* text) { return Kiv::Base::hashFnv1a(text); }

// What the builder asked of the placing elements, in order.
struct BuildStep {
    std::string element;
    std::string parent;
    // Held for comparing only; the element that made the item owns it.
    C::LayoutItem* parentItem;
};
// Gets an entry for each createLayoutItem call, even when the element then refuses to make an
// item.
std::vector<BuildStep> gMade;
// Gets an entry only when the builder completes an item, so a refusing element is missing here
// although it stands in gMade.
std::vector<std::string> gCompleted;
// Labels of the elements whose setter accepted a pushed value, in delivery order.
std::vector<std::string> gDelivered;

// An element that places a node under its parent's item (unless told not
// to) and names itself through a reflected hashed name.
struct Placing : public LayoutNodeElement {
    explicit Placing(const char* label = "", bool places = true) : mLabel(label), mbPlaces(places)
    {
        // The label must not be null, since its first character is read here. An element without a
        // label keeps hash 0.
        mKeyName.mHash = *label ? hashOf(label) : 0;
    }
    using R::RTTIObject::getTypeInfo;
    // Defined further down, because it returns a descriptor that can only be declared once Placing
    // is complete.
    const R::ITypeInfo* getTypeInfo() const override;

    // Logs the call, then makes a node, hangs it under the parent item's node and returns an item
    // for it. Returning null tells the builder that the element has no item, and its children are
    // then not built.
    C::LayoutItem* createLayoutItem(ViewController*, BaseElement* parent, C::LayoutItem* parentItem) override
    {
        // The parent can be an element of another kind, such as the page itself; the cast then
        // gives null and the log says "root".
        const auto* parentPlacing = dynamic_cast<const Placing*>(parent);
        // Logged before the refusal below, so that a test can tell an element that was asked and
        // declined from one that was never asked.
        gMade.push_back({mLabel, parentPlacing ? parentPlacing->mLabel : std::string("root"), parentItem});
        if (!mbPlaces)
            return nullptr;
        auto* node = new C::LayoutNode();
        // Set before the node is attached: the element holds only the item and leaves the node to
        // its parent.
        node->setFlag(C::kNodeOwnedByParent, true);
        if (parentItem && parentItem->getNode())
            parentItem->getNode()->addChild(node, true);
        // A second instantiation of the same document appends a second item, so back() is the
        // newest one. Holding the items through unique_ptr keeps the returned raw pointer valid
        // when the vector grows.
        mItems.push_back(std::make_unique<C::LayoutNodeItem>(node, 0, 0));
        return mItems.back().get();
    }
    void completeLayoutItem(ViewController*, C::LayoutItem* item) override
    {
        // Relies on createLayoutItem having returned an item for this element first; back() on an
        // empty vector would be undefined.
        EXPECT_EQ(item, mItems.back().get()) << mLabel;
        gCompleted.push_back(mLabel);
    }
    // Null until the element has been built, and for one that places nothing.
    C::LayoutItem* item() const { return mItems.empty() ? nullptr : mItems.back().get(); }
    Placing* add(Placing* child)
    {
        addChild(child);
        return child;
    }
    // Ties mCount to a path by their hashes. After bind("Count"), a value pushed to the view as
    // "Count" arrives in setCount for this element.
    void bind(const char* path)
    {
        registerBinding(hashOf("mCount"), hashOf(path), 0);
    }

    std::string mLabel;
    bool mbPlaces;
    // The name the view files the element's item under. The view reads it through the descriptor,
    // where it is published as "mName".
    Kiv::Base::HashedString mKeyName;
    int mCount = 0;
    // Owned by the element, so the items last as long as the document's tree and not just as long
    // as one instance in a view.
    std::vector<std::unique_ptr<C::LayoutNodeItem>> mItems;
};

// The published name differs from the field's name. The view finds the name by reflection, so
// without this property findNamedItem would have nothing to go by for these elements.
void declarePlacing(R::TypeDescriptor* d) { d->addProperty<Kiv::Base::HashedString>(elementMemberOffset(&Placing::mKeyName), "mName"); }

ElementDescriptor<Placing, LayoutNodeElement, ElementFactoryKind::Registered, &declarePlacing>
    sPlacingType("ViewInstantiationTests::Placing");
// The same record that SetUp registers the mCount setter for, which is how a delivered value finds
// setCount.
const R::ITypeInfo* Placing::getTypeInfo() const { return &sPlacingType; }

// Setter for mCount. Pushing 5 as "Count" with A and C bound calls it twice: each element's mCount
// becomes 5 and gDelivered reads A, C. A value that does not convert to int returns false and
// changes neither the element nor the log.
bool setCount(BaseElement* element, C::LayoutItem*, const R::ITypeInfo* type, const void* value, uint32_t key)
{
    int count = 0;
    if (!assignPropertyValue(type, value, R::typeOf<int>(), &count, key))
        return false;
    // Unchecked cast: it holds because the setter is registered for Placing's own type record.
    auto* placing = static_cast<Placing*>(element);
    placing->mCount = count;
    gDelivered.push_back(placing->mLabel);
    return true;
}

// Sets the name's hash and nothing else, which is enough for the view's lookup by hash.
AttributeElement* attribute(const char* name)
{
    auto* element = new AttributeElement();
    element->mName.mHash = hashOf(name);
    return element;
}

using Document = Kiv::UI::Testing::OwnedDocument;

class ViewInstantiation : public Kiv::Testing::ActionPoolTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, so that its setup is done before anything here uses
        // actions.
        ActionPoolTest::SetUp();
        // SetUp runs before each test, so the registrations are repeated within one process and
        // have to bear that.
        registerUIMLCoreTypes();
        registerMemberAccessor(&sPlacingType, "mCount", &setCount);
        // The lists are globals and outlive a test; entries left from an earlier one would shift
        // every index and count.
        gMade.clear();
        gCompleted.clear();
        gDelivered.clear();
    }

    // Passes the address of its own parameter, which is gone after the call, so a setter has to
    // copy the value, as setCount does.
    void push(ViewController& view, const char* name, int value) { view.setValue(name, &value, R::typeOf<int>()); }
};

// The tree is a page with the children A, Hidden, the attribute Size, and B; C sits under A, and
// Unbuilt under Hidden.
TEST_F(ViewInstantiation, APageRootGivesTitleContextAndFocusAndItsTreeIsBuiltParentFirst)
{
    auto* page = new ContentPageElement();
    page->mTitle.parse("Hello");
    // The page names its focus engine by type; the last expectation checks that the view's node
    // received one.
    page->mFocusEngine.mHash = C::DirectionalFocusEngine::TYPE;
    auto* a = new Placing("A");
    auto* b = new Placing("B");
    auto* hidden = new Placing("Hidden", false);
    page->addChild(a);
    page->addChild(hidden);
    page->addChild(attribute("Size"));
    page->addChild(b);
    Placing* c = a->add(new Placing("C"));
    // If the builder went on below an element without an item, this one would show up as a fifth
    // entry in gMade.
    hidden->add(new Placing("Unbuilt"));
    // A and C share one path while B has no binding, so a push shows both that every bound element
    // is reached and that an unbound one is not.
    a->bind("Count");
    c->bind("Count");
    // Declared before the view and therefore destroyed after it, as the view points into the tree.
    Document document(page);

    ViewController view;
    view.instantiate(&document.mDocument);

    // Parent first in document order; an element that makes no item has no
    // children built, and the attribute makes none.
    const std::vector<std::string> order = {"A", "C", "Hidden", "B"};
    // Fatal on a mismatch, because the loop below would otherwise index past the end of gMade.
    ASSERT_EQ(gMade.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(gMade[i].element, order[i]) << i;
    EXPECT_EQ(gMade[0].parent, "root");
    // A's parent is the page, which is no Placing, so the log says "root"; the item passed along
    // is the view's own root item.
    EXPECT_EQ(gMade[0].parentItem, view.rootItem());
    EXPECT_EQ(view.rootItem()->getNode(), view.getView());
    EXPECT_EQ(gMade[1].parent, "A");
    EXPECT_EQ(gMade[1].parentItem, a->item());
    // A completes before its child C, so completion does not wait for the subtree; if it did, the
    // list would begin with C. Hidden made no item and has nothing to complete.
    EXPECT_EQ(gCompleted, (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(a->item()->getNode()->mpParent, view.getView());
    EXPECT_EQ(c->item()->getNode()->mpParent, a->item()->getNode());

    ASSERT_NE(view.findNamedItem(hashOf("C")), nullptr);
    EXPECT_EQ(view.findNamedItem(hashOf("C"))->mpItem, c->item());
    // Hidden has a name but no item, and only built items enter the table.
    EXPECT_EQ(view.findNamedItem(hashOf("Hidden")), nullptr);
    push(view, "Count", 5);
    EXPECT_EQ(gDelivered, (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(c->mCount, 5);

    EXPECT_EQ(view.attributeCount(), 1u);
    EXPECT_NE(view.findAttribute(hashOf("Size")), nullptr);
    EXPECT_EQ(view.rootElement(), page);
    EXPECT_TRUE(view.title() == Kiv::Base::WString("Hello"));
    ASSERT_NE(view.pageContext(), nullptr);
    EXPECT_EQ(view.pageContext()->mpView, &view);
    EXPECT_EQ(view.pageContext()->nestedViewController(), nullptr);
    EXPECT_NE(view.getView()->getFocusEngine(), nullptr);
}

// The counterpart of the page test: names and attributes work under a plain layout node, while
// context, title and focus engine stay empty.
TEST_F(ViewInstantiation, ANonPageRootBuildsTheTreeAndAttributesButNoPageState)
{
    auto* root = new LayoutNodeElement();
    root->addChild(new Placing("A"));
    root->addChild(attribute("Size"));
    Document document(root);

    ViewController view;
    view.instantiate(&document.mDocument);
    EXPECT_EQ(gMade.size(), 1u);
    EXPECT_NE(view.findNamedItem(hashOf("A")), nullptr);
    EXPECT_NE(view.findAttribute(hashOf("Size")), nullptr);
    EXPECT_EQ(view.pageContext(), nullptr);
    EXPECT_EQ(view.title().length(), 0u);
    EXPECT_EQ(view.getView()->getFocusEngine(), nullptr);
}

// A page kind of its own, with a record of its own under the page's: the
// view treats it as a page.
struct TitledPage : public ContentPageElement {
    using R::RTTIObject::getTypeInfo;
    const R::ITypeInfo* getTypeInfo() const override;
};

// Adds no property, so it gives no declare function. Its record differs from the page's own, so a
// view that recognised pages by comparing records for equality would fail the test below.
ElementDescriptor<TitledPage, ContentPageElement, ElementFactoryKind::Registered>
    sTitledPageType("ViewInstantiationTests::TitledPage");
const R::ITypeInfo* TitledPage::getTypeInfo() const { return &sTitledPageType; }

// An attribute kind of its own: the view keeps it like any attribute.
struct NamedAttribute : public AttributeElement {
    using R::RTTIObject::getTypeInfo;
    const R::ITypeInfo* getTypeInfo() const override;
};

ElementDescriptor<NamedAttribute, AttributeElement, ElementFactoryKind::Registered>
    sNamedAttributeType("ViewInstantiationTests::NamedAttribute");
const R::ITypeInfo* NamedAttribute::getTypeInfo() const { return &sNamedAttributeType; }

// Runs one tree under three kinds of root. The attribute count is 2 in each row, Size and Speed,
// while page context and title follow the row's page flag.
TEST_F(ViewInstantiation, PageStateAndAttributesFollowTheKindOfRootAndChild)
{
    enum class Root { Page, TitledPage, LayoutNode };
    struct Case {
        const char* name;
        Root root;
        bool page;
    };
    const Case cases[] = {
        {"page", Root::Page, true},
        {"page kind of its own", Root::TitledPage, true},
        {"layout node", Root::LayoutNode, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        BaseElement* root = nullptr;
        switch (row.root) {
        case Root::Page:
            root = new ContentPageElement();
            break;
        case Root::TitledPage:
            root = new TitledPage();
            break;
        case Root::LayoutNode:
            root = new LayoutNodeElement();
            break;
        }
        // Matches the first two rows. The layout node has no title to set, so its view must not
        // compare equal to "Hello".
        if (auto* page = dynamic_cast<ContentPageElement*>(root))
            page->mTitle.parse("Hello");
        root->addChild(attribute("Size"));
        auto* own = new NamedAttribute();
        own->mName.mHash = hashOf("Speed");
        root->addChild(own);
        // Only the root's own children are the view's attributes.
        Placing* holder = new Placing("A");
        holder->addChild(attribute("Deep"));
        root->addChild(holder);
        Document document(root);

        ViewController view;
        view.instantiate(&document.mDocument);
        EXPECT_EQ(view.pageContext() != nullptr, row.page);
        EXPECT_EQ(view.title() == Kiv::Base::WString("Hello"), row.page);
        EXPECT_EQ(view.attributeCount(), 2u);
        EXPECT_NE(view.findAttribute(hashOf("Size")), nullptr);
        // Compared by address: the view hands back the document's own element, not a copy of it.
        EXPECT_EQ(view.findAttribute(hashOf("Speed")), own);
        EXPECT_EQ(view.findAttribute(hashOf("Deep")), nullptr);
        EXPECT_NE(view.findNamedItem(hashOf("A")), nullptr);
    }
}

// Both documents outlive the view, so whatever the second instantiation drops is dropped by the
// view's own clearing and not because the elements died.
TEST_F(ViewInstantiation, ASecondInstantiationLeavesOnlyTheSecondDocumentsTables)
{
    auto* first = new ContentPageElement();
    first->addChild(new Placing("A"));
    // The cast is sound because the Placing was the first child added.
    static_cast<Placing*>(first->children()[0])->bind("Count");
    first->addChild(attribute("Size"));
    Document one(first);
    auto* second = new LayoutNodeElement();
    second->addChild(new Placing("B"));
    static_cast<Placing*>(second->children()[0])->bind("Other");
    second->addChild(attribute("Speed"));
    Document two(second);

    ViewController view;
    view.instantiate(&one.mDocument);
    ASSERT_NE(view.pageContext(), nullptr);
    view.instantiate(&two.mDocument);
    EXPECT_EQ(view.findNamedItem(hashOf("A")), nullptr);
    EXPECT_NE(view.findNamedItem(hashOf("B")), nullptr);
    EXPECT_EQ(view.findAttribute(hashOf("Size")), nullptr);
    EXPECT_NE(view.findAttribute(hashOf("Speed")), nullptr);
    EXPECT_EQ(view.pageContext(), nullptr) << "the first page's context goes";
    // Only A was bound to Count, so this push must find no binding. The next one reaches B, which
    // leaves B as the single delivery.
    push(view, "Count", 1);
    push(view, "Other", 2);
    EXPECT_EQ(gDelivered, (std::vector<std::string>{"B"}));

    // A null document is a valid argument: it empties the view without building anything.
    view.instantiate(nullptr);
    EXPECT_EQ(view.rootElement(), nullptr);
    EXPECT_EQ(view.findNamedItem(hashOf("B")), nullptr);
    EXPECT_EQ(view.attributeCount(), 0u);
    push(view, "Other", 3);
    // Still the one delivery from before; pushing 3 found no binding left.
    EXPECT_EQ(gDelivered.size(), 1u);
}

TEST_F(ViewInstantiation, LayoutNodeElementsBecomeTheViewsNodesAndGoWithTheNextInstantiation)
{
    // The pool has to exist before the view builds layouts, and the block ends the view before the
    // pool is destroyed.
    C::LayoutPool::create();
    {
        auto* root = new LayoutNodeElement();
        auto* first = new LayoutNodeElement();
        first->addChild(new LayoutNodeElement());
        root->addChild(first);
        root->addChild(new LayoutNodeElement());
        Document document(root);

        ViewController view;
        view.instantiate(&document.mDocument);
        // The view's own node stays the same across instantiations, so this pointer can be used
        // throughout; only what hangs below it changes.
        C::LayoutNode* content = view.getView();
        ASSERT_EQ(content->getChildCount(), 2u) << "the root's children are placed in the view";
        ASSERT_NE(content->mpLayout, nullptr);
        EXPECT_EQ(content->mpFirstChild->getChildCount(), 1u) << "a child's children in the child's node";

        view.instantiate(&document.mDocument);
        // If the first instance had stayed, the count would be 4.
        EXPECT_EQ(content->getChildCount(), 2u) << "the first instance went";
        view.instantiate(nullptr);
        EXPECT_EQ(content->getChildCount(), 0u);
        EXPECT_EQ(content->mpLayout, nullptr);
        EXPECT_EQ(C::LayoutPool::getCount(), 0u) << "the layouts and their items went back";
        // Leaves an instance in place on purpose of the block's end: the view's destructor then
        // has content to clear while the pool still exists.
        view.instantiate(&document.mDocument);
    }
    C::LayoutPool::destroy();
}

// Counts the updaters deleted.
int gUpdatersGone = 0;
struct CountedUpdater : public C::Updater {
    ~CountedUpdater() override { ++gUpdatersGone; }
    bool step() override { return false; }
};

// Withdrawing has to do three things: delete the updater, clear the view's pointer to it and take
// it off the posted task list. The destructor is checked through the counter and the list.
TEST_F(ViewInstantiation, APendingUpdaterIsWithdrawnOnInstantiationAndOnDestruction)
{
    C::createPostedTaskList();
    gUpdatersGone = 0;
    {
        ViewController view;
        view.setUpdater(C::registerUpdater(new CountedUpdater()));
        ASSERT_EQ(C::getPostedTaskCount(), 1u);
        view.instantiate(nullptr);
        EXPECT_EQ(gUpdatersGone, 1);
        EXPECT_EQ(view.updater(), nullptr);
        EXPECT_EQ(C::getPostedTaskCount(), 0u);
        // Still pending when the block ends, so the destructor must withdraw it, which takes the
        // counter from 1 to 2.
        view.setUpdater(C::registerUpdater(new CountedUpdater()));
    }
    EXPECT_EQ(gUpdatersGone, 2);
    EXPECT_EQ(C::getPostedTaskCount(), 0u);
    C::destroyPostedTaskList();
}

TEST_F(ViewInstantiation, TheHostNodeStaysOverTheContentAndTakesTheViewsSizeInALayoutPass)
{
    auto* root = new LayoutNodeElement();
    root->addChild(new Placing("A"));
    Document document(root);

    ViewController view;
    // Asked for before any document is there; the node is made on the first call, and later calls
    // return the same one.
    C::LayoutNode* host = view.hostNode();
    EXPECT_EQ(view.hostNode(), host) << "made once";
    view.instantiate(&document.mDocument);
    EXPECT_EQ(host->mpParent, view.getView());
    view.instantiate(&document.mDocument);
    EXPECT_EQ(host->mpParent, view.getView()) << "the content goes, the host node stays";

    // Detached by hand so that the passes below show when the view puts it back.
    host->removeFromParent(false);
    view.getView()->setSize(200.0f, 100.0f);
    // With no layout request standing, arrangeChildren must leave the host node detached. After
    // invalidateLayout the same call attaches it again and gives it the view's size of 200 by 100.
    view.getView()->clearLayoutRequest();
    view.getView()->arrangeChildren();
    EXPECT_EQ(host->mpParent, nullptr) << "not a pass of the view's own layout";
    view.getView()->invalidateLayout(true);
    view.getView()->arrangeChildren();
    EXPECT_EQ(host->mpParent, view.getView());
    EXPECT_FLOAT_EQ(host->getSize().x, 200.0f);
    EXPECT_FLOAT_EQ(host->getSize().y, 100.0f);
}

TEST_F(ViewInstantiation, AStyleActionIsResolvedOnceAndRunsOnTheRecordsNode)
{
    ViewController view;
    C::Node node;
    Placing owner("Owner");
    EventAction action;
    action.mProperty.parse("{MoveTo X=10 Y=20 Duration=0.25}");

    // The record carries the action, the node to run it on and the owning element. It is sent to
    // the view's node, yet the action must start on the record's node.
    StyleActionEvent record(&action, &node, &owner);
    view.getView()->sendEvent(record, false);
    ASSERT_NE(action.mpAction, nullptr) << "the resolved element is kept";
    EXPECT_TRUE(node.hasActions());
    EXPECT_FALSE(view.getView()->hasActions());
    EXPECT_EQ(static_cast<ActionElement*>(action.mpAction)->mpOwner, &owner);
    // The second send must reuse this element instead of resolving the markup again, so the
    // pointer may not change.
    const R::RTTIObject* kept = action.mpAction;
    // Stopped first, so that running actions after the next send can only come from that send.
    node.stopAllActions();
    view.getView()->sendEvent(record, false);
    EXPECT_EQ(action.mpAction, kept);
    EXPECT_TRUE(node.hasActions());
    node.stopAllActions();

    // Nothing to resolve, no node, or a plain record of the same id.
    EventAction empty;
    StyleActionEvent emptyRecord(&empty, &node, &owner);
    view.getView()->sendEvent(emptyRecord, false);
    StyleActionEvent noNode(&action, nullptr, &owner);
    view.getView()->sendEvent(noNode, false);
    // Same id and payload, but not a StyleActionEvent; the view must go by the type of the event
    // and not by its id alone.
    C::Event plain(kEventStyleAction, &action);
    view.getView()->sendEvent(plain, false);
    EXPECT_EQ(empty.mpAction, nullptr);
    EXPECT_FALSE(node.hasActions());
}

TEST_F(ViewInstantiation, ABoundEventActionRunsThroughTheViewOnTheEventsTarget)
{
    constexpr uint32_t kClicked = 0x1234u;
    ViewController view;
    C::Node node;
    Placing owner("Owner");
    EventAction action;
    action.mProperty.parse("{MoveBy X=5 Duration=0.5}");
    // Resolves the markup right away, so mpAction is set before any event arrives. A style action,
    // in contrast, is resolved when its first record comes in.
    EventAction::bind(&owner, &node, &view, kClicked, &action);
    ASSERT_NE(action.mpAction, nullptr);
    EXPECT_EQ(static_cast<ActionElement*>(action.mpAction)->mpOwner, &owner);
    EXPECT_FALSE(node.hasActions()) << "nothing runs before the event";

    // An id one higher shows that the binding listens for its own id only.
    C::Event other(kClicked + 1);
    node.sendEvent(other, false);
    EXPECT_FALSE(node.hasActions());
    C::Event clicked(kClicked);
    node.sendEvent(clicked, false);
    EXPECT_TRUE(node.hasActions());
    node.stopAllActions();

    // An action that cannot be resolved binds nothing.
    C::Node quiet;
    EventAction empty;
    EventAction::bind(&owner, &quiet, &view, kClicked, &empty);
    // The event that started the action on the first node does nothing here, since bind left no
    // handler on this one.
    quiet.sendEvent(clicked, false);
    EXPECT_FALSE(quiet.hasActions());
}

// The controller is deleted while its node stays in a parent's tree. Afterwards a style record
// runs nothing, but the action bound to the child still does.
TEST_F(ViewInstantiation, AViewLeftInTheTreeStaysSafeWhenItsControllerGoes)
{
    constexpr uint32_t kClicked = 0x4321u;
    C::LayoutNode parent;
    Placing owner("Owner");
    EventAction action;
    action.mProperty.parse("{MoveBy X=5 Duration=0.5}");
    // On the heap, so that the test can end it while the nodes live on.
    auto* controller = new ViewController();
    C::LayoutNode* view = controller->getView();
    // The parent owns the view's node from here on, which keeps the node alive past the
    // controller.
    view->setFlag(C::kNodeOwnedByParent, true);
    parent.addChild(view, true);
    auto* node = new C::Node();
    node->setFlag(C::kNodeOwnedByParent, true);
    view->addChild(node, true);
    EventAction::bind(&owner, node, controller, kClicked, &action);
    delete controller;

    // Neither the view's handlers nor the node's bound action reach the
    // controller that went (ASan).
    StyleActionEvent record(&action, node, &owner);
    view->sendEvent(record, false);
    EXPECT_FALSE(node->hasActions());
    C::Event clicked(kClicked);
    node->sendEvent(clicked, false);
    // The action was resolved when it was bound, so it needs no controller to run.
    EXPECT_TRUE(node->hasActions());
    node->stopAllActions();
}

// Covers three calls: runNamedAction starts the sequence on a named item's node, playActionOnNamed
// only builds it, and playActionOnNode builds it for a node given directly.
TEST_F(ViewInstantiation, NamedActionsPlayASequenceResourceOnTheNamedElementsNode)
{
    UIMLDocumentManager::create();
    auto* sequence = new ActionSequenceElement();
    auto* move = new MoveToElement();
    move->mX = 10.0f;
    move->mDuration = 1.0f;
    sequence->addChild(move);
    UIMLDocumentManager::get()->setGlobalResource(hashOf("Pop"), sequence);
    UIMLDocumentManager::get()->setGlobalResource(hashOf("Number"), new IntValueElement(4));
    UIMLDocumentManager::get()->setGlobalResource(hashOf("Layout"), new LayoutNodeElement());
    {
        auto* root = new LayoutNodeElement();
        auto* a = new Placing("A");
        root->addChild(a);
        Document document(root);
        ViewController view;
        view.instantiate(&document.mDocument);
        // Registered under the name Spaced as an item that is a layout, so the name is found but
        // leads to no node.
        C::LayoutStacked stack;
        Placing layoutOnly("Spaced");
        view.registerItem(&stack, &layoutOnly);
        C::Node* node = a->item()->getNode();

        // The calls take pointers to hashes, so each hash needs a variable of its own.
        const uint32_t item = hashOf("A"), pop = hashOf("Pop"), number = hashOf("Number");
        const uint32_t missing = hashOf("Missing"), spaced = hashOf("Spaced");
        EXPECT_FALSE(view.runNamedAction(&missing, &pop, false));
        EXPECT_FALSE(view.runNamedAction(&spaced, &pop, false)) << "a layout places no node";
        EXPECT_FALSE(view.runNamedAction(&item, &number, false)) << "not a sequence";
        EXPECT_FALSE(view.runNamedAction(&item, &missing, false));
        EXPECT_FALSE(node->hasActions());

        EXPECT_TRUE(view.runNamedAction(&item, &pop, true));
        EXPECT_TRUE(node->hasActions());
        // The sequence is a shared resource, and its owner is set by each play: a here, and null
        // further down for a node no element placed.
        EXPECT_EQ(sequence->mpOwner, a) << "the element that placed the node";
        node->stopAllActions();

        C::Action* built = view.playActionOnNamed(&item, &pop);
        ASSERT_NE(built, nullptr);
        EXPECT_FALSE(node->hasActions()) << "built, not run";
        // An action that was built but not run belongs to the caller, who has to release it.
        C::Action::release(built);
        EXPECT_EQ(view.playActionOnNamed(&spaced, &pop), nullptr);

        C::Node loose;
        built = view.playActionOnNode(&loose, &pop);
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(sequence->mpOwner, nullptr) << "no element placed that node";
        C::Action::release(built);
        EXPECT_EQ(view.playActionOnNode(&loose, &number), nullptr);
    }
    UIMLDocumentManager::destroy();
}

// An animation resource is appended to the node's chain, after a stop when
// asked; anything that is no animation, or no view, plays nothing.
TEST_F(ViewInstantiation, PlayAnimationAppendsAfterAnOptionalStop)
{
    UIMLDocumentManager::create();
    auto* sequence = new ActionSequenceElement();
    auto* move = new MoveToElement();
    move->mX = 10.0f;
    move->mDuration = 1.0f;
    sequence->addChild(move);
    UIMLDocumentManager::get()->setGlobalResource(hashOf("Pop"), sequence);
    UIMLDocumentManager::get()->setGlobalResource(hashOf("Number"), new IntValueElement(4));
    UIMLDocumentManager::get()->setGlobalResource(hashOf("Layout"), new LayoutNodeElement());
    {
        Document document(new LayoutNodeElement());
        ViewController view;
        view.instantiate(&document.mDocument);
        C::Node* viewNode = view.getView();
        const uint32_t pop = hashOf("Pop"), number = hashOf("Number"), missing = hashOf("Missing");
        // Counts the node's actions by following the chain from mpActions until getNext gives
        // null.
        auto chainLength = [](const C::Node& node) {
            uint32_t length = 0;
            for (C::Action* action = node.mpActions; action; action = action->getNext())
                ++length;
            return length;
        };
        C::Node node;
        EXPECT_TRUE(playAnimation(viewNode, &node, &pop, false));
        EXPECT_TRUE(playAnimation(viewNode, &node, &pop, false));
        EXPECT_EQ(chainLength(node), 2u) << "appended";
        // With the stop flag the two running actions go first, so the chain is 1 long and not 3.
        EXPECT_TRUE(playAnimation(viewNode, &node, &pop, true));
        EXPECT_EQ(chainLength(node), 1u) << "stopped first";
        struct Case {
            const char* mWhat;
            C::Node* mpView;
            C::Node* mpNode;
            const uint32_t* mpHash;
        };
        C::Node notAView;
        const Case failures[] = {
            {"missing resource", viewNode, &node, &missing},  {"no animation", viewNode, &node, &number},
            {"null hash", viewNode, &node, nullptr},          {"null node", viewNode, nullptr, &pop},
            {"null view", nullptr, &node, &pop},              {"not a view", &notAView, &node, &pop},
        };
        for (const Case& c : failures) {
            // Asks for a stop in each row, so a call that stopped before checking its arguments
            // would show as a chain of 0 instead of 1.
            EXPECT_FALSE(playAnimation(c.mpView, c.mpNode, c.mpHash, true)) << c.mWhat;
            EXPECT_EQ(chainLength(node), 1u) << c.mWhat << ": the node's chain is untouched";
        }
        node.stopAllActions();
    }
    UIMLDocumentManager::destroy();
}

// Each text resource is read through both the wide and the narrow getter, so both conversions are
// covered whichever way the text is stored.
TEST_F(ViewInstantiation, GetLabelTextCopiesATextValueAndLeavesTheStringWithoutOne)
{
    UIMLDocumentManager::create();
    auto* wide = new WStringValueElement();
    wide->mValue.assign("Wide text");
    UIMLDocumentManager::get()->setGlobalResource(hashOf("WideText"), wide);
    auto* plain = new StringValueElement();
    plain->mValue = "Plain text";
    UIMLDocumentManager::get()->setGlobalResource(hashOf("PlainText"), plain);
    UIMLDocumentManager::get()->setGlobalResource(hashOf("Number"), new IntValueElement(4));
    UIMLDocumentManager::get()->setGlobalResource(hashOf("Layout"), new LayoutNodeElement());
    {
        Document document(new LayoutNodeElement());
        ViewController view;
        view.instantiate(&document.mDocument);
        C::Node notAView;
        struct Case {
            const char* mWhat;
            C::Node* mpView;
            const char* mpName; // null: no hash
            bool mbFound;
            const char* mText;
        };
        const Case cases[] = {
            {"wide text", view.getView(), "WideText", true, "Wide text"},
            {"plain text", view.getView(), "PlainText", true, "Plain text"},
            {"no text", view.getView(), "Number", false, "kept"},
            {"no value", view.getView(), "Layout", false, "kept"},
            {"missing", view.getView(), "Missing", false, "kept"},
            {"null hash", view.getView(), nullptr, false, "kept"},
            {"null view", nullptr, "WideText", false, "kept"},
            {"not a view", &notAView, "WideText", false, "kept"},
        };
        for (const Case& c : cases) {
            const uint32_t hash = c.mpName ? hashOf(c.mpName) : 0;
            // Starts with a marker text, so a failing call that cleared or overwrote the output
            // would be noticed.
            Kiv::Base::WString wide("kept");
            EXPECT_EQ(ViewController::getLabelWideText(c.mpView, c.mpName ? &hash : nullptr, wide), c.mbFound)
                << c.mWhat;
            EXPECT_EQ(wide.str(), c.mText) << c.mWhat;
            std::string narrow = "kept";
            EXPECT_EQ(ViewController::getLabelText(c.mpView, c.mpName ? &hash : nullptr, narrow), c.mbFound)
                << c.mWhat;
            EXPECT_EQ(narrow, c.mText) << c.mWhat;
        }
    }
    UIMLDocumentManager::destroy();
}

TEST(ImageAssetMode, NamesConvertInAnyCaseAndAnythingElseFails)
{
    // A plain TEST without the fixture, so it registers the types itself.
    registerUIMLCoreTypes();
    struct Case {
        const char* name;
        bool ok;
        ImageAsset::Mode mode;
    };
    // Case is ignored, but the whole name must match: "QUAD_SLICE" is only the beginning of valid
    // names and fails, as do a number, an empty name and null.
    const Case cases[] = {
        {"QUAD", true, ImageAsset::kQuad},
        {"quad_slice9", true, ImageAsset::kSlice9},
        {"Quad_Slice9_StretchSides", true, ImageAsset::kSlice9StretchSides},
        {"QUAD_SLICE17", true, ImageAsset::kSlice17},
        {"QUAD_SLICE", false, ImageAsset::kNone},
        {"3", false, ImageAsset::kNone},
        {"", false, ImageAsset::kNone},
        {nullptr, false, ImageAsset::kNone},
    };
    for (const Case& c : cases) {
        ImageAsset::Mode mode = ImageAsset::kNone;
        // Streaming a null char pointer is undefined, so the null row prints a word instead.
        EXPECT_EQ(parseImageAssetMode(c.name, &mode), c.ok) << (c.name ? c.name : "null");
        EXPECT_EQ(mode, c.mode) << (c.name ? c.name : "null");
    }
}

} // namespace
