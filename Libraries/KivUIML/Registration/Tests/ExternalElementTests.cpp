/*
 * Exercises ExternalElement, which embeds one page in another, against small pages compiled into a
 * temporary directory and mounted as "pages". Some tests build elements by hand under a host node,
 * others load a whole page through a ViewController. A change of an embedded view posts an updater
 * for the outer view, and C::runPostedTasks then carries out the outer view's part. The later
 * tests record hooks and events as words in a global trace and compare the joined text, so they
 * must clear the trace and reset the global view pointers around each view's life.
 */
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Layout/LayoutSpacer.h"
#include "KivUI/Controls/CheckBox.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLEvents.h"
#include "KivUIML/Elements/AttributeElement.h"
#include "KivUIML/Elements/AttributeReference.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivUIML/Elements/ExternalElement.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/LayoutPoolTest.h"
#include "Testing/LogCapture.h"
#include "Testing/TempDir.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

// A named element of an embedded page that takes a text through its
// setter of "mText".
class Face : public LayoutNodeElement {
public:
    using R::RTTIObject::getTypeInfo;
    // Defined further down, because it returns sFaceType, whose descriptor needs the complete
    // class first.
    const R::ITypeInfo* getTypeInfo() const override;
    C::LayoutItem* createLayoutItem(ViewController*, BaseElement*, C::LayoutItem* parentItem) override
    {
        // The parent item must exist and have a node. The new node is flagged as owned by its
        // parent and added there, so this element does not delete it, while the item around it
        // stays with the element.
        auto* node = new C::LayoutNode();
        node->setFlag(C::kNodeOwnedByParent, true);
        parentItem->getNode()->addChild(node, true);
        mpItem = std::make_unique<C::LayoutNodeItem>(node, 0, 0);
        return mpItem.get();
    }

    Kiv::Base::HashedString mKeyName;
    std::string mText;
    // Owns the item that createLayoutItem returns; that pointer is good until the element dies or
    // creates another item.
    std::unique_ptr<C::LayoutNodeItem> mpItem;
};

void declareFace(R::TypeDescriptor* d)
{
    // The attribute is registered as "mName" although the member is mKeyName; lookups by attribute
    // use the registered name.
    d->addProperty<Kiv::Base::HashedString>(elementMemberOffset(&Face::mKeyName), "mName");
}
ElementDescriptor<Face, LayoutNodeElement, ElementFactoryKind::Registered, &declareFace> sFaceType("ExternalTests::Face");
const R::ITypeInfo* Face::getTypeInfo() const { return &sFaceType; }

// Converts into a local first, so a value that has no text form answers false and leaves mText as
// it was. The cast is unchecked: this setter may be registered only for Face, as the attribute
// test does with sFaceType.
bool setFaceText(BaseElement* element, C::LayoutItem*, const R::ITypeInfo* type, const void* value, uint32_t key)
{
    Kiv::Base::String text;
    if (!assignPropertyValue(type, value, R::typeOf<Kiv::Base::String>(), &text, key))
        return false;
    static_cast<Face*>(element)->mText = text;
    return true;
}

class ExternalElements : public Kiv::Testing::LayoutPoolTest {
protected:
    void SetUp() override
    {
        // The order matters: the file system must exist before the mount, and the pages, the task
        // list and the document manager must be in place before a test loads a view.
        LayoutPoolTest::SetUp();
        registerUIMLCoreTypes();
        Kiv::VFS::createFileSystem(false);
        ASSERT_TRUE(Kiv::VFS::mount("pages", mDir.path().c_str(), false));
        put("pages://Card.xaml", "<ContentPage/>");
        put("pages://Other.xaml", "<ContentPage/>");
        // Four children in a vertical box. APageBuildsIntoNodesAndLayouts checks them by index, so
        // adding or moving one here changes the indices there.
        put("pages://Screen.xaml", "<ContentPage><BoxLayout Padding=\"4,8,12,16\" Direction=\"VERTICAL\">"
                                   "<Spacing Value=\"6\"/><CheckBox/><External Source=\"pages://Card\"/>"
                                   "<Stretch/></BoxLayout></ContentPage>");
        // Embeds itself without end; what stops it is the nesting cap, not the markup.
        put("pages://Self.xaml", "<ContentPage><BoxLayout><External Source=\"pages://Self\"/></BoxLayout></ContentPage>");
        C::createPostedTaskList();
        UIMLDocumentManager::create();
        mpHostItem = C::LayoutNodeItem::create(&mHost, 0, 0);
        ASSERT_NE(mpHostItem, nullptr);
    }
    void TearDown() override
    {
        // Roughly the reverse of SetUp. The host item and the layout go before the nodes they
        // refer to, and the nodes go while the document manager and the task list still exist.
        C::LayoutPool::release(mpHostItem);
        mHost.setLayout(nullptr);
        // Ends only because deleteNode unlinks the node from mHost, which moves mpFirstChild on to
        // the next child.
        while (mHost.mpFirstChild)
            C::deleteNode(mHost.mpFirstChild);
        UIMLDocumentManager::destroy();
        C::destroyPostedTaskList();
        Kiv::VFS::destroyFileSystem();
        LayoutPoolTest::TearDown();
    }

    void put(const std::string& url, const std::string& xml)
    {
        std::string bytes, error;
        ASSERT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
        ASSERT_TRUE(Kiv::Testing::FontDocumentWriter::putHashed(mDir.path(), url, bytes));
    }

    // Being a member, the directory outlives TearDown and so is still there while the file system
    // mounted on it is destroyed.
    Kiv::Testing::TempDir mDir;
    // A layout-node parent and the node it placed.
    LayoutNodeElement mParent;
    // Held by value, so it is never deleted as a node; TearDown has to empty it before the fixture
    // goes away.
    C::LayoutNode mHost;
    C::LayoutNodeItem* mpHostItem = nullptr;
};

TEST_F(ExternalElements, TheEmbeddedViewShowsTheSourceAndIsReachedThroughItsItem)
{
    ExternalElement element;
    element.mSource = "pages://Card";
    // A null outer view is accepted: the embedded view is built all the same, with no view to tell
    // about later changes.
    C::LayoutItem* item = element.createLayoutItem(nullptr, &mParent, mpHostItem);
    ASSERT_NE(item, nullptr);
    // The way back from item to view. The item's node is the embedded view's own node, placed
    // directly under mHost, so an item around another node finds nothing.
    ViewController* embedded = element.getEmbeddedView(item);
    ASSERT_NE(embedded, nullptr);
    EXPECT_EQ(item->getNode(), embedded->getView());
    EXPECT_EQ(embedded->getView()->mpParent, &mHost);
    EXPECT_EQ(embedded->layoutPath(), "pages://Card");
    EXPECT_NE(embedded->document(), nullptr);
    EXPECT_EQ(element.getEmbeddedView(mpHostItem), nullptr) << "an item of another node embeds nothing";
}

// Set by name at run time, the source loads its document; a value that does
// not convert to a text answers false and leaves the view alone.
TEST_F(ExternalElements, SettingTheSourceLoadsThatDocument)
{
    ExternalElement element;
    element.mSource = "pages://Card";
    C::LayoutItem* item = element.createLayoutItem(nullptr, &mParent, mpHostItem);
    ASSERT_NE(item, nullptr);
    ViewController* embedded = element.getEmbeddedView(item);
    ASSERT_NE(embedded, nullptr);

    const uint32_t key = Kiv::Base::hashFnv1a("SetSource");
    const Kiv::Base::String other("pages://Other");
    // The setter is named by the hash of its method, "SetSource", and the value comes as a String.
    // The lookup further down reaches the same source by the member name, "mSource".
    element.invokeSetter(nullptr, item, &key, &other, nullptr);
    EXPECT_EQ(embedded->layoutPath(), "pages://Other");
    EXPECT_NE(embedded->document(), nullptr);

    MemberSetter setter = findMemberSetter(element.getTypeInfo(), Kiv::Base::hashFnv1a("mSource"));
    ASSERT_NE(setter, nullptr);
    // The int becomes the text "7" and is taken as a path, although no such page was stored;
    // conversion to text is what decides acceptance, not whether a document is found.
    const int number = 7;
    EXPECT_TRUE(setter(&element, item, R::typeOf<int>(), &number, 0)) << "a number converts to a text";
    EXPECT_EQ(embedded->layoutPath(), "7");
    const float vector[4] = {1, 2, 3, 4};
    // Looked up by name in the registry. A vector has no conversion to a text, so the setter
    // answers false and the path keeps the "7" from the step before.
    const R::ITypeInfo* vectorType = R::findDescriptorByName("Kiv::Math::Vector4");
    ASSERT_NE(vectorType, nullptr);
    EXPECT_FALSE(setter(&element, item, vectorType, vector, 0));
    EXPECT_EQ(embedded->layoutPath(), "7");
}

// A parent that refuses the embedded view: its line naming the parent's
// type, then the creation line; the view is gone (leak-checked).
TEST_F(ExternalElements, ARefusedViewIsDeletedWithTwoLines)
{
    Kiv::Testing::LogCapture log;
    // A plain BaseElement does not take a child view, which is what makes the creation fail.
    BaseElement refusing;
    ExternalElement element;
    element.mSource = "pages://Card";
    EXPECT_EQ(element.createLayoutItem(nullptr, &refusing, nullptr), nullptr);
    const auto messages = log.messages();
    ASSERT_EQ(messages.size(), 2u);
    // Compared word for word, including the class name and grammar of the logged text, so
    // rewording either message means changing it here too.
    EXPECT_EQ(messages[0].text, "[UIML] ERROR Failed to add ExternalViewElement to parent Kiv::UI::BaseElement");
    EXPECT_EQ(messages[0].file, "Libraries/KivUIML/Elements/ExternalElement");
    // The source position is part of the expectation: moving that log call within ExternalElement
    // changes this number.
    EXPECT_EQ(messages[0].line, 48);
    EXPECT_EQ(messages[1].text, "[UIML] ERROR Failed to creator LayoutItem object for Kiv::UI::ExternalElement");
    // The manager tracks views by document path; a refused view that was not deleted would still
    // be counted here.
    EXPECT_EQ(UIMLDocumentManager::get()->viewsOf("pages://Card").size(), 0u);
}

// A child lies over the embedded page, in the stack layout of the embedded
// view's host node: a side given alone replaces only its own margin.
TEST_F(ExternalElements, AChildLiesOverTheEmbeddedPageByItsAlignmentAndMargins)
{
    ExternalElement element;
    element.mSource = "pages://Card";
    C::LayoutItem* item = element.createLayoutItem(nullptr, &mParent, mpHostItem);
    ASSERT_NE(item, nullptr);
    ViewController* embedded = element.getEmbeddedView(item);
    ASSERT_NE(embedded, nullptr);

    // The four margins are left, top, right and bottom. The separate left margin of 10 replaces
    // the 4, which gives 10, 5, 6, 7 in the record below.
    LayoutNodeElement child;
    ASSERT_TRUE(child.mMargins.parse("4,5,6,7"));
    ASSERT_TRUE(child.mMarginLeft.parse("10"));
    child.mAlignment.mValue = C::ALIGN_BOTTOM_RIGHT;
    // The external element acts as the parent here, and its item leads to the embedded view whose
    // host node receives the child.
    C::LayoutItem* childItem = child.createLayoutItem(nullptr, &element, item);
    ASSERT_NE(childItem, nullptr);
    C::LayoutNode* host = embedded->existingHostNode();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->getLayoutFlags(), 0x1877);
    EXPECT_FALSE(host->hasFlag(C::kNodeOwnedByParent)) << "the embedded view frees its host node";
    auto* stack = dynamic_cast<C::LayoutStacked*>(host->mpLayout);
    ASSERT_NE(stack, nullptr);
    const C::StackedItemRecord* record = stack->getRecord(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->mpItem, childItem);
    EXPECT_EQ(record->mLeft, 10);
    EXPECT_EQ(record->mTop, 5);
    EXPECT_EQ(record->mRight, 6);
    EXPECT_EQ(record->mBottom, 7);
    EXPECT_EQ(record->mFill, 1);
    // The alignment does not go through the record's anchor flag, which stays 0; it is read from
    // the child item in the next check.
    EXPECT_EQ(record->mUseAlignmentAnchor, 0);
    EXPECT_EQ(childItem->getAlignment(), uint32_t(C::ALIGN_BOTTOM_RIGHT));

    // A child layout goes over it in a node of its own.
    LayoutNodeElement layoutChild;
    C::LayoutStacked* layout = C::LayoutStacked::create();
    ASSERT_NE(layout, nullptr);
    // A layout is not a node, so the element makes a node to carry it and stacks that node as
    // record 1, after the child added before.
    EXPECT_TRUE(element.attachLayout(nullptr, item, layout, &layoutChild));
    ASSERT_NE(stack->getRecord(1), nullptr);
    C::LayoutNode* holder = stack->getRecord(1)->mpItem->getNode();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->mpLayout, layout);
}

// Two embedded views that change before the next update leave the outer
// view one pending relayout; it runs once and clears itself.
TEST_F(ExternalElements, TwoChangingEmbeddedViewsScheduleOneUpdater)
{
    // Passed as the first argument to both elements, which makes it the view that hears about
    // their changes. Creating the two embedded views alone schedules nothing.
    ViewController outer;
    ExternalElement first, second;
    first.mSource = "pages://Card";
    second.mSource = "pages://Other";
    C::LayoutItem* firstItem = first.createLayoutItem(&outer, &mParent, mpHostItem);
    C::LayoutItem* secondItem = second.createLayoutItem(&outer, &mParent, mpHostItem);
    ASSERT_TRUE(firstItem && secondItem);
    EXPECT_EQ(outer.updater(), nullptr);

    first.getEmbeddedView(firstItem)->reload();
    C::Updater* pending = outer.updater();
    ASSERT_NE(pending, nullptr);
    // The pointer is compared, not just tested for null, so replacing the updater with a new one
    // would fail even with a single task in the list.
    second.getEmbeddedView(secondItem)->reload();
    EXPECT_EQ(outer.updater(), pending) << "the second change reuses the pending updater";
    EXPECT_EQ(C::getPostedTaskCount(), 1u);
    C::runPostedTasks();
    EXPECT_EQ(outer.updater(), nullptr);
    EXPECT_EQ(C::getPostedTaskCount(), 0u);
}

// A document that embeds itself stops nesting at the cap with one line; the
// page still builds and everything it made goes away cleanly.
TEST_F(ExternalElements, ADocumentThatEmbedsItselfStopsAtTheCap)
{
    Kiv::Testing::LogCapture log;
    {
        // The inner block destroys the whole nest before the posted tasks run, so work that the
        // nested views posted must not depend on them any more.
        ViewController view;
        view.setLayout("pages://Self");
        ASSERT_NE(view.document(), nullptr);
        // Each level loads the same page and tries to embed it again, yet the line appears once,
        // from the level that reaches the cap.
        EXPECT_EQ(log.countExact(Kiv::Base::kLogError, "[UIML] ERROR External layout nested too deep: pages://Self"),
                  1u);
        EXPECT_NE(view.getView()->mpLayout, nullptr) << "the page still has its box layout";
    }
    C::runPostedTasks();
}

// An attached attribute reaches the embedded page's item through the
// page's attribute of that name and the item's setter of its method; an
// attribute the page does not declare is dropped.
TEST_F(ExternalElements, AnAttributeReachesTheEmbeddedPagesSetter)
{
    // Must come before the push: the method name "SetText" is resolved to the setter registered
    // for the member "mText".
    registerMemberAccessor(&sFaceType, "mText", &setFaceText);
    auto* page = new ContentPageElement();
    auto* face = new Face();
    // Names are matched by hash, so setting mHash alone is enough for an element built without
    // markup.
    face->mKeyName.mHash = Kiv::Base::hashFnv1a("Title");
    page->addChild(face);
    auto* caption = new AttributeElement();
    // Links the three names: a value for "Caption" goes to the item "Title" through "SetText".
    // "Welcome" pushed under "Caption" thus ends in the face's mText.
    caption->mName.mHash = Kiv::Base::hashFnv1a("Caption");
    caption->mItem.mHash = Kiv::Base::hashFnv1a("Title");
    caption->mMethod.mHash = Kiv::Base::hashFnv1a("SetText");
    page->addChild(caption);
    // Declared before the view, so it is destroyed after it; the view's items refer to elements of
    // this document.
    UIMLDocument document;
    document.mpRoot = page;
    ViewController target;
    target.instantiate(&document);
    ASSERT_EQ(target.attributeCount(), 1u);

    ExternalElement element;
    auto* value = new AttributeReference();
    ASSERT_TRUE(value->mValue.parse("Welcome"));
    // Attributes are attached by name hash without a check against the page. "Subtitle" is
    // accepted here and finds no match later, when it is pushed.
    element.addAttribute(Kiv::Base::hashFnv1a("Caption"), value);
    auto* unknown = new AttributeReference();
    ASSERT_TRUE(unknown->mValue.parse("Lost"));
    element.addAttribute(Kiv::Base::hashFnv1a("Subtitle"), unknown);
    element.pushAttributes(nullptr, &target);
    EXPECT_EQ(face->mText, "Welcome");

    // Pushes a single text straight to the view, without an attached reference, and the same rule
    // for undeclared names applies.
    ExternalElement::pushAttribute(&target, Kiv::Base::hashFnv1a("Subtitle"), "Lost");
    EXPECT_EQ(face->mText, "Welcome") << "an undeclared attribute is dropped";
    // Takes the view off the document while the page's elements still exist.
    target.instantiate(nullptr);
}

// An attached attribute whose value is a binding is resolved against the
// page that holds the external element before it is pushed. The embedded
// page hides its badge and declares the same resource as "false"; a value
// left unresolved pushes nothing readable, which also hides. Only the outer
// page's "true" shows the badge.
TEST_F(ExternalElements, ABindingAttributeIsResolvedInTheOuterView)
{
    put("pages://Flag.xaml", "<ContentPage><ContentPage.Resources><String Key=\"Shown\" Value=\"false\"/>"
                             "</ContentPage.Resources><Attribute Name=\"Shown\" Item=\"Badge\" Method=\"SetVisible\"/>"
                             "<BoxLayout><LayoutNode Name=\"Badge\" Visible=\"false\"/></BoxLayout></ContentPage>");
    // Nothing provides a value for the path Flag, so the binding falls back to its default, the
    // resource Shown. Looked up in this page it is "true"; looked up in the embedded page it would
    // be "false" and the badge would stay hidden.
    put("pages://Outer.xaml", "<ContentPage><ContentPage.Resources><String Key=\"Shown\" Value=\"true\"/>"
                              "</ContentPage.Resources><BoxLayout><External Name=\"Card\" Source=\"pages://Flag\" "
                              "Shown=\"{Binding Path=Flag, Default={Resource Shown}}\"/></BoxLayout></ContentPage>");
    ViewController view;
    view.setLayout("pages://Outer");
    // The path crosses the page boundary: "Card" names the external element of the outer page,
    // "Badge" an item of the page it embeds.
    C::LayoutItem* badge = view.findItemByPath("Card/Badge");
    ASSERT_NE(badge, nullptr);
    ASSERT_NE(badge->getNode(), nullptr);
    EXPECT_TRUE(badge->getNode()->isVisible());

    // The same value pushed by hand: without a view it stays hidden, with
    // the outer view it shows.
    ViewController embedded;
    embedded.setLayout("pages://Flag");
    C::LayoutItem* own = embedded.findItemByPath("Badge");
    ASSERT_NE(own, nullptr);
    ASSERT_FALSE(own->getNode()->isVisible());
    ExternalElement external;
    auto* value = new AttributeReference();
    ASSERT_TRUE(value->mValue.parse("{Binding Path=Flag, Default={Resource Shown}}"));
    external.addAttribute(Kiv::Base::hashFnv1a("Shown"), value);
    // Pushing does not use the attribute up. The same reference is resolved again on the second
    // push, so the two results differ only by the view it is resolved in.
    external.pushAttributes(nullptr, &embedded);
    EXPECT_FALSE(own->getNode()->isVisible());
    external.pushAttributes(&view, &embedded);
    EXPECT_TRUE(own->getNode()->isVisible());
}

// A whole page builds into the view: the box becomes the view's layout with
// its padding, and holds the spacer, the check box, the embedded view and
// the stretch in markup order.
TEST_F(ExternalElements, APageBuildsIntoNodesAndLayouts)
{
    ViewController view;
    view.setLayout("pages://Screen");
    auto* box = dynamic_cast<C::LayoutBox*>(view.getView()->mpLayout);
    ASSERT_NE(box, nullptr);
    // "VERTICAL" in the markup becomes the direction from top to bottom.
    EXPECT_EQ(box->getDirection(), C::LayoutBox::TOP_TO_BOTTOM);
    // The padding keeps the order of the markup "4,8,12,16", so the first entry is 4 and the last
    // 16.
    EXPECT_EQ(box->mPadding[0], 4u);
    EXPECT_EQ(box->mPadding[3], 16u);
    ASSERT_EQ(box->getItemCount(), 4u);
    auto* spacing = dynamic_cast<C::LayoutSpacer*>(box->getItemAt(0));
    ASSERT_NE(spacing, nullptr);
    // In a vertical box the spacing of 6 becomes the spacer's height.
    EXPECT_EQ(spacing->mHeight, 6u);
    auto* checkBox = dynamic_cast<CheckBox*>(box->getItemAt(1)->getNode());
    ASSERT_NE(checkBox, nullptr);
    // The box arranges items but is no node itself, so the check box is a child of the view's
    // node.
    EXPECT_EQ(checkBox->mpParent, view.getView());
    EXPECT_TRUE(static_cast<C::Node*>(checkBox)->hasFlag(C::kNodeOwnedByParent));
    // The node of an embedded view is a ControllerView, which leads back to the controller that
    // loaded the page.
    auto* embedded = dynamic_cast<ControllerView*>(box->getItemAt(2)->getNode());
    ASSERT_NE(embedded, nullptr);
    ASSERT_NE(embedded->controller(), nullptr);
    EXPECT_EQ(embedded->controller()->layoutPath(), "pages://Card");
    EXPECT_NE(dynamic_cast<C::LayoutSpacer*>(box->getItemAt(3)), nullptr);
}

// --- The outer view's deferred change, traced ---

// What happened, in order: the outer view's reload hooks, the change events
// with the receiver that heard them, and whether a change was pending then.
std::vector<std::string> gTrace;
// Set only while the traced view is alive. Null is allowed and makes pendingMark leave its mark
// out.
ViewController* gpTracedOuter = nullptr;

// Looks at the updater at the moment of the call, so the mark shows whether a step ran before or
// after the pending change was cleared.
std::string pendingMark() { return gpTracedOuter && gpTracedOuter->updater() ? " pending" : ""; }

class TracingView : public ViewController {
protected:
    void onBeforeReload() override { gTrace.push_back("will-hook" + pendingMark()); }
    void onAfterReload() override
    {
        // The extra word would appear if this hook ran before the new page had its layout. No
        // expected trace contains it, so the layout must be in place by then.
        const bool layout = getView() && getView()->mpLayout;
        gTrace.push_back("did-hook" + pendingMark() + (layout ? "" : " no-layout"));
    }
};

// Bits that can be combined, so one number says which of the two events a node listens to.
enum Listen : uint32_t { kNone = 0, kWill = 1, kChanged = 2 };

// The receiver's name is the stored word.
void traceEvent(uint64_t stored, C::Event& event, uint64_t)
{
    // The stored word is the address of a string, which must outlive the listener; the tests pass
    // literals.
    const char* where = reinterpret_cast<const char*>(uintptr_t(stored));
    // Whatever is not the will-change is written as "changed", so this function should be attached
    // to these two events alone.
    const char* what = event.mId == kEventViewWillChange ? "will" : "changed";
    gTrace.push_back(std::string(what) + "@" + where + pendingMark());
}

// A listener that changes the embedded view again, up to a number of changes.
ViewController* gpChainedView = nullptr;
// Reloads still to be made by changeAgain; each row of the table sets it anew, so a count left by
// one row does not carry over.
int gChainLeft = 0;
void changeAgain(uint64_t, C::Event&, uint64_t)
{
    if (gpChainedView && gChainLeft > 0) {
        // Counted down and traced before the reload, because the reload calls the outer view's
        // first hook at once: the trace reads "change again", then "will-hook".
        --gChainLeft;
        gTrace.push_back("change again");
        gpChainedView->reload();
    }
}

// No lines give an empty text, which is how a row says that an update did nothing.
std::string joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += (out.empty() ? "" : " | ") + line;
    return out;
}

TEST_F(ExternalElements, TheOuterViewsDeferredChangeRunsInItsOrder)
{
    put("pages://Outer.xaml", "<ContentPage><BoxLayout><External Name=\"Card\" Source=\"pages://Card\"/>"
                              "</BoxLayout></ContentPage>");
    // The embedded view's own change makes the first will-hook at once;
    // everything after it runs in the update.
    const std::string single = "will-hook pending | will@page pending | did-hook | changed@page";
    // One row is one scenario. The text pointers refer to literals or into the string above, which
    // must therefore outlive the table.
    const struct {
        const char* mpCase;
        const char* mpPage;
        // Listeners on the view's own node. Those on its event parent, in the next field, hear
        // what bubbles past the page: with kWill here, the parent gets the later change event but
        // not the will-change.
        uint32_t mPageListens;
        uint32_t mAboveListens;
        // Reloads made from within the change event, on top of the first. With 5 there are six
        // changes: five passes run in one update, each ending in another change, and the last is
        // left for the second update.
        int mChainedChanges;
        const char* mpAtChange;
        const char* mpFirstUpdate;
        const char* mpSecondUpdate;
    } rows[] = {
        {"both events heard on the page", "pages://Outer", kWill | kChanged, kNone, 0, "will-hook", single.c_str(), ""},
        {"a page that handles the will-change stops it there; the change still bubbles", "pages://Outer", kWill,
         kWill | kChanged, 0, "will-hook", "will-hook pending | will@page pending | did-hook | changed@above", ""},
        {"unhandled, both bubble past the page", "pages://Outer", kNone, kWill | kChanged, 0, "will-hook",
         "will-hook pending | will@above pending | did-hook | changed@above", ""},
        {"a change made on the change runs in the next pass of the same update", "pages://Outer", kWill | kChanged,
         kNone, 1, "will-hook",
         "will-hook pending | will@page pending | did-hook | changed@page | change again | will-hook | "
         "will-hook pending | will@page pending | did-hook | changed@page",
         ""},
        {"a chain of six runs five passes in one update and the sixth in the next", "pages://Outer",
         kWill | kChanged, kNone, 5, "will-hook",
         "will-hook pending | will@page pending | did-hook | changed@page | change again | will-hook | "
         "will-hook pending | will@page pending | did-hook | changed@page | change again | will-hook | "
         "will-hook pending | will@page pending | did-hook | changed@page | change again | will-hook | "
         "will-hook pending | will@page pending | did-hook | changed@page | change again | will-hook | "
         "will-hook pending | will@page pending | did-hook | changed@page | change again | will-hook",
         "will-hook pending | will@page pending | did-hook | changed@page"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mpCase);
        gTrace.clear();
        TracingView outer;
        gpTracedOuter = &outer;
        // Declared after the view and so destroyed before it, also when a failed ASSERT leaves the
        // test early. Without it the globals would point at a dead view.
        struct Forget {
            ~Forget()
            {
                gpTracedOuter = nullptr;
                gpChainedView = nullptr;
            }
        } forget;
        outer.setLayout(row.mpPage);
        ASSERT_NE(outer.document(), nullptr);
        // Not a parent in the node tree, only the next receiver for events that bubble up from the
        // page.
        C::LayoutNode above;
        outer.getView()->setEventParent(&above);
        const auto listen = [](C::Node& node, uint32_t which, const char* name) {
            const uint64_t stored = uint64_t(reinterpret_cast<uintptr_t>(name));
            if (which & kWill)
                node.addListener(kEventViewWillChange, C::EventHandler::function(&traceEvent, stored));
            if (which & kChanged)
                node.addListener(kEventViewChanged, C::EventHandler::function(&traceEvent, stored));
        };
        // The re-change listener goes first, so it hears the change after
        // the trace does.
        if (row.mChainedChanges > 0)
            outer.getView()->addListener(kEventViewChanged, C::EventHandler::function(&changeAgain));
        listen(*outer.getView(), row.mPageListens, "page");
        listen(above, row.mAboveListens, "above");
        const NamedItem* card = outer.findNamedItem(Kiv::Base::hashFnv1a("Card"));
        ASSERT_NE(card, nullptr);
        ViewController* embedded = card->mpElement->getEmbeddedView(card->mpItem);
        ASSERT_NE(embedded, nullptr);
        gpChainedView = embedded;
        gChainLeft = row.mChainedChanges;

        // The trace has not been cleared since before setLayout, so the single "will-hook"
        // expected next also shows that the first load calls no reload hook. The hook has no mark
        // because the updater is not set yet.
        embedded->reload();
        EXPECT_EQ(joined(gTrace), row.mpAtChange);
        ASSERT_NE(outer.updater(), nullptr);
        gTrace.clear();
        C::runPostedTasks();
        EXPECT_EQ(joined(gTrace), row.mpFirstUpdate);
        gTrace.clear();
        // The second run picks up what the pass limit left over; in the other rows it must find
        // nothing.
        C::runPostedTasks();
        EXPECT_EQ(joined(gTrace), row.mpSecondUpdate);
        EXPECT_EQ(outer.updater(), nullptr);
        EXPECT_EQ(C::getPostedTaskCount(), 0u);
        // The parent node dies before the view, since it was declared later, so the link is cut
        // while both exist.
        outer.getView()->setEventParent(nullptr);
        gpTracedOuter = nullptr;
        gpChainedView = nullptr;
    }
}

// The outer view's values reach the changed embedded view when it changes,
// before the outer view's own events: its listeners see the page as shown.
void traceBadge(uint64_t stored, C::Event& event, uint64_t)
{
    // Here the stored word is the outer view itself, which must outlive its listeners.
    const auto* outer = reinterpret_cast<const ViewController*>(uintptr_t(stored));
    // Looked up at each event instead of being kept, because a reload builds the embedded page
    // anew and an older item pointer may be dead.
    C::LayoutItem* badge = outer->findItemByPath("Card/Badge");
    const bool shown = badge && badge->getNode() && badge->getNode()->isVisible();
    gTrace.push_back(std::string(event.mId == kEventViewWillChange ? "will" : "changed") +
                     (shown ? " badge shown" : " badge hidden"));
}

TEST_F(ExternalElements, TheOuterValuesReachTheChangedViewBeforeTheOuterEvents)
{
    put("pages://Flag.xaml", "<ContentPage><Attribute Name=\"Shown\" Item=\"Badge\" Method=\"SetVisible\"/>"
                             "<BoxLayout><LayoutNode Name=\"Badge\" Visible=\"false\"/></BoxLayout></ContentPage>");
    put("pages://Outer.xaml", "<ContentPage><BoxLayout><External Name=\"Card\" Source=\"pages://Flag\" "
                              "Shown=\"true\"/></BoxLayout></ContentPage>");
    // The trace is shared by the tests, so lines left by an earlier one would spoil the check that
    // nothing was recorded yet.
    gTrace.clear();
    ViewController outer;
    outer.setLayout("pages://Outer");
    C::LayoutItem* before = outer.findItemByPath("Card/Badge");
    ASSERT_NE(before, nullptr);
    // The embedded page declares the badge hidden, so seeing it proves that the outer page's
    // Shown="true" was pushed on loading.
    ASSERT_TRUE(before->getNode()->isVisible());
    const uint64_t stored = uint64_t(reinterpret_cast<uintptr_t>(&outer));
    outer.getView()->addListener(kEventViewWillChange, C::EventHandler::function(&traceBadge, stored));
    outer.getView()->addListener(kEventViewChanged, C::EventHandler::function(&traceBadge, stored));

    const NamedItem* card = outer.findNamedItem(Kiv::Base::hashFnv1a("Card"));
    ASSERT_NE(card, nullptr);
    // The reload brings back the hidden badge from the markup. Finding it visible before the
    // posted tasks run shows that the push belongs to the change itself, while both events wait
    // for the update.
    card->mpElement->getEmbeddedView(card->mpItem)->reload();
    C::LayoutItem* after = outer.findItemByPath("Card/Badge");
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(after->getNode()->isVisible()) << "pushed as the embedded view changed";
    EXPECT_TRUE(gTrace.empty()) << joined(gTrace);
    C::runPostedTasks();
    EXPECT_EQ(joined(gTrace), "will badge shown | changed badge shown");
}

// A page destroyed while its change is pending takes the change with it:
// the update runs nothing of it (the address checks would see a run).
TEST_F(ExternalElements, APageDestroyedWithItsChangePendingRunsNothing)
{
    put("pages://Outer.xaml", "<ContentPage><BoxLayout><External Name=\"Card\" Source=\"pages://Card\"/>"
                              "</BoxLayout></ContentPage>");
    gTrace.clear();
    {
        // Held by a pointer inside the block, so the view is destroyed at the closing brace with
        // its updater still pending.
        auto outer = std::make_unique<TracingView>();
        gpTracedOuter = outer.get();
        outer->setLayout("pages://Outer");
        const NamedItem* card = outer->findNamedItem(Kiv::Base::hashFnv1a("Card"));
        ASSERT_NE(card, nullptr);
        card->mpElement->getEmbeddedView(card->mpItem)->reload();
        ASSERT_NE(outer->updater(), nullptr);
        EXPECT_EQ(C::getPostedTaskCount(), 1u);
        // Cleared before the view dies, so nothing recorded during its destruction can ask it for
        // its updater.
        gpTracedOuter = nullptr;
    }
    // Drops the will-hook recorded by the reload; from here on, a line could come only from the
    // update.
    gTrace.clear();
    C::runPostedTasks();
    EXPECT_TRUE(gTrace.empty()) << joined(gTrace);
    EXPECT_EQ(C::getPostedTaskCount(), 0u);
}

} // namespace
