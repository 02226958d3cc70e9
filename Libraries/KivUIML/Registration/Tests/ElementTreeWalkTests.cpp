/*
 * Checks the walk that turns a tree of markup elements into layout items under a view: the order
 * of creation and finishing, null entries and null items, and the moment a name becomes known to
 * the view. A Recording element stands in the tree and adds an entry to the shared log at each
 * callback. The tests either pass a root's children to instantiateElementTree or let a
 * ViewController instantiate a document, then compare the log and the resulting items. The last
 * two tests turn to colours, first pushed through a binding into a member, then read from markup
 * text.
 */
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/HashedString.h"
#include "KivBase/Math/Color.h"
#include "KivBase/Strings/String.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/ColorValueElement.h"
#include "KivUIML/Elements/ElementTreeBuilder.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/ActionPoolTest.h"

#include "KivUIML/Registration/Tests/MarkupTestElements.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

uint32_t hashOf(const char* text) { return Kiv::Base::hashFnv1a(text); }

// Every call the walk made, in order: "+A" creation, "*A" finishing; a
// creation whose parent the view did not know by name yet reads "+A?".
std::vector<std::string> gCalls;

// An element that records the walk's calls, makes a node under its parent's
// item unless told not to, and names itself through a reflected hashed name.
struct Recording : public LayoutNodeElement {
    explicit Recording(std::string label = "", bool makes = true) : mLabel(std::move(label)), mbMakes(makes)
    {
        // The hash comes from the label, so a test can look the element up in the view with hashOf
        // and the same text.
        mKeyName.mHash = hashOf(mLabel.c_str());
    }
    using R::RTTIObject::getTypeInfo;
    // Only declared here: the definition returns the descriptor, and the descriptor takes the
    // offset of a member, so it has to follow the complete struct.
    const R::ITypeInfo* getTypeInfo() const override;

    C::LayoutItem* createLayoutItem(ViewController* view, BaseElement* parent, C::LayoutItem* parentItem) override
    {
        ++mCreations;
        if (mOnCreate)
            mOnCreate();
        // A parent of another class, such as the content page, gives a null cast and counts as
        // known, as does a Recording without a name hash. A named Recording must already be found
        // in the view, otherwise the entry gets its question mark.
        const auto* named = dynamic_cast<const Recording*>(parent);
        const bool parentKnown =
            !named || !named->mKeyName.mHash || (view && view->findNamedItem(named->mKeyName.mHash));
        gCalls.push_back("+" + mLabel + (parentKnown ? "" : "?"));
        // The call is counted and logged before this exit, so an element that makes nothing still
        // shows its "+" entry.
        if (!mbMakes)
            return nullptr;
        auto* node = new C::LayoutNode();
        // No smart pointer holds the node here. It is flagged as owned by its parent and then
        // attached to the parent item's node, while the element keeps just the item that wraps it.
        node->setFlag(C::kNodeOwnedByParent, true);
        if (parentItem && parentItem->getNode())
            parentItem->getNode()->addChild(node, true);
        mpItem = std::make_unique<C::LayoutNodeItem>(node, 0, 0);
        return mpItem.get();
    }
    void completeLayoutItem(ViewController*, C::LayoutItem* item) override
    {
        // Finishing has to hand back the very item this element made; a wrong pairing of element
        // and item fails here under the element's label.
        EXPECT_EQ(item, mpItem.get()) << mLabel;
        ++mFinishings;
        gCalls.push_back("*" + mLabel);
    }
    Recording* add(Recording* child)
    {
        addChild(child);
        return child;
    }

    std::string mLabel;
    bool mbMakes;
    Kiv::Base::HashedString mKeyName;
    Kiv::Base::Color mTint{0xff101010u};
    int mCreations = 0;
    int mFinishings = 0;
    // The element holds the item and the walk receives a raw pointer to it. Tests with a Recording
    // root declare the root before the view, so the view is destroyed while the items still exist.
    std::unique_ptr<C::LayoutNodeItem> mpItem;
    // Run as the element's item is asked for, before it is made.
    std::function<void()> mOnCreate;
};

void declareRecording(R::TypeDescriptor* d)
{
    // Publishes the field mKeyName under the property name "mName"; the two names differ, and code
    // that goes through reflection sees the second.
    d->addProperty<Kiv::Base::HashedString>(elementMemberOffset(&Recording::mKeyName), "mName");
}

ElementDescriptor<Recording, LayoutNodeElement, ElementFactoryKind::Registered, &declareRecording>
    sRecordingType("ElementTreeWalkTests::Recording");
// All Recordings share this one descriptor, which is also the type SetUp registers the tint
// accessor for, so the cast in setTint matches the element it receives.
const R::ITypeInfo* Recording::getTypeInfo() const { return &sRecordingType; }

// The tint member's setter: a value that does not convert leaves the tint.
bool gTintAnswer = true;
bool setTint(BaseElement* element, C::LayoutItem*, const R::ITypeInfo* type, const void* value, uint32_t key)
{
    // The conversion goes into a local first, so a refused text cannot leave mTint half written.
    // The answer is also kept in a global, where the test reads it after the push has returned.
    Kiv::Base::Color tint;
    gTintAnswer = assignPropertyValue(type, value, R::typeOf<Kiv::Base::Color>(), &tint, key);
    if (gTintAnswer)
        static_cast<Recording*>(element)->mTint = tint;
    return gTintAnswer;
}

class ElementTreeWalk : public Kiv::Testing::ActionPoolTest {
protected:
    // The log is a global that outlives each test, so it is emptied here; a test that loops over
    // several cases clears it again for each one.
    void SetUp() override
    {
        ActionPoolTest::SetUp();
        registerUIMLCoreTypes();
        registerMemberAccessor(&sRecordingType, "mTint", &setTint);
        gCalls.clear();
    }
};

TEST_F(ElementTreeWalk, ElementsAreMadeParentFirstInDocumentOrderAndFinishedAfterTheWholeTree)
{
    struct Case {
        const char* mpWhat;
        // Fills the root and answers the root children the walk is given.
        std::function<std::vector<BaseElement*>(Recording& root)> mBuild;
        std::vector<std::string> mCalls;
    };
    const Case cases[] = {
        {"A with A1 and A2, then B",
         [](Recording& root) {
             // Creation runs depth first and finishing is a second pass in the same order. For
             // this tree all four "+" entries come before the first "*", and "*A" comes before
             // "*A1", so a parent is finished ahead of its children.
             Recording* a = root.add(new Recording("A"));
             a->add(new Recording("A1"));
             a->add(new Recording("A2"));
             root.add(new Recording("B"));
             return root.children();
         },
         {"+A", "+A1", "+A2", "+B", "*A", "*A1", "*A2", "*B"}},
        {"grandchildren before the next sibling",
         [](Recording& root) {
             Recording* a = root.add(new Recording("A"));
             a->add(new Recording("A1"))->add(new Recording("A11"));
             a->add(new Recording("A2"));
             return root.children();
         },
         {"+A", "+A1", "+A11", "+A2", "*A", "*A1", "*A11", "*A2"}},
        {"A makes no item: its subtree is never asked",
         [](Recording& root) {
             // A logs "+A" and answers null, so the log goes straight on to "+B": A1 and A2 are
             // not visited, and A has no item to be finished with.
             Recording* a = root.add(new Recording("A", false));
             a->add(new Recording("A1"));
             a->add(new Recording("A2"));
             root.add(new Recording("B"));
             return root.children();
         },
         {"+A", "+B", "*B"}},
        {"a null entry is skipped",
         [](Recording& root) {
             root.add(new Recording("A"));
             root.add(new Recording("B"));
             return std::vector<BaseElement*>{nullptr, root.children()[0], nullptr, root.children()[1]};
         },
         {"+A", "+B", "*A", "*B"}},
        {"nothing below the root", [](Recording&) { return std::vector<BaseElement*>{}; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        gCalls.clear();
        Recording root;
        const std::vector<BaseElement*> children = c.mBuild(root);
        ViewController view;
        // The root is passed as the parent and is not made itself, so the log holds entries for
        // its descendants alone.
        instantiateElementTree(&view, view.rootItem(), &root, children);
        EXPECT_EQ(gCalls, c.mCalls);
    }
}

TEST_F(ElementTreeWalk, AnElementThatMakesNoItemIsNeitherRegisteredNorFinished)
{
    Recording root;
    Recording* a = root.add(new Recording("A", false));
    a->add(new Recording("A1"));
    Recording* b = root.add(new Recording("B"));
    ViewController view;
    instantiateElementTree(&view, view.rootItem(), &root, root.children());
    EXPECT_EQ(view.findNamedItem(hashOf("A")), nullptr);
    EXPECT_EQ(view.findNamedItem(hashOf("A1")), nullptr);
    EXPECT_EQ(a->mFinishings, 0);
    ASSERT_NE(view.findNamedItem(hashOf("B")), nullptr);
    EXPECT_EQ(view.findNamedItem(hashOf("B"))->mpItem, b->mpItem.get());
    // B was made under the view's root item, so its node hangs directly below the view's own node.
    EXPECT_EQ(b->mpItem->getNode()->mpParent, view.getView());
}

TEST_F(ElementTreeWalk, WideAndDeepTreesAreBuiltWholeWithEveryElementMadeOnce)
{
    struct Case {
        const char* mpWhat;
        int mWidth; // children of the root
        int mDepth; // a chain below the first child
    };
    // The first case gives 5000 elements and 10000 log entries. The second gives w0 and then d0 to
    // d299, so 301 elements and 602 entries.
    const Case cases[] = {{"5,000 children", 5000, 0}, {"a chain 300 deep", 1, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        gCalls.clear();
        Recording root;
        std::vector<Recording*> all;
        for (int i = 0; i < c.mWidth; ++i)
            all.push_back(root.add(new Recording("w" + std::to_string(i))));
        Recording* tip = all.front();
        for (int i = 0; i < c.mDepth; ++i)
            all.push_back(tip = tip->add(new Recording("d" + std::to_string(i))));
        ViewController view;
        instantiateElementTree(&view, view.rootItem(), &root, root.children());
        // An assertion rather than an expectation, because the loop below indexes the log up to
        // twice the element count.
        ASSERT_EQ(gCalls.size(), 2 * all.size());
        for (size_t i = 0; i < all.size(); ++i) {
            EXPECT_EQ(all[i]->mCreations, 1) << all[i]->mLabel;
            EXPECT_EQ(all[i]->mFinishings, 1) << all[i]->mLabel;
            // Document order is the order they were added in both shapes.
            EXPECT_EQ(gCalls[i], "+" + all[i]->mLabel);
            EXPECT_EQ(gCalls[all.size() + i], "*" + all[i]->mLabel);
        }
        EXPECT_NE(view.findItemByPath(all.back()->mLabel.c_str()), nullptr);
        if (c.mDepth) {
            // The last entry is the tip and the one before it is its parent: with 301 elements
            // that is index 299, the element d298.
            EXPECT_EQ(tip->mpItem->getNode()->mpParent, all[all.size() - 2]->mpItem->getNode());
        }
    }
}

using Document = Kiv::UI::Testing::OwnedDocument;

TEST_F(ElementTreeWalk, AViewRegistersEachNamedElementBeforeItsChildrenAreMade)
{
    auto* page = new ContentPageElement();
    auto* a = new Recording("A");
    page->addChild(a);
    Recording* a1 = a->add(new Recording("A1"));
    a1->add(new Recording("A11"));
    a->add(new Recording("A2"));
    Document document(page);
    ViewController view;
    view.instantiate(&document.mDocument);

    // No "?": every parent was known by name when its children were made.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"+A", "+A1", "+A11", "+A2", "*A", "*A1", "*A11", "*A2"}));
    // A bare label is enough to find an item at any of these depths; A11 sits two levels below A
    // and is found without naming A or A1.
    EXPECT_EQ(view.findItemByPath("A11"), static_cast<Recording*>(a1->children()[0])->mpItem.get());
    EXPECT_EQ(view.findItemByPath("A2"), static_cast<Recording*>(a->children()[1])->mpItem.get());
}

TEST_F(ElementTreeWalk, ARootListGrownWhileItsItemsAreMadeIsWalkedAsItWasWhenTheWalkBegan)
{
    // The view hands the walk the page's own list; the first item's making
    // adds enough children to the page for that list to move.
    auto* page = new ContentPageElement();
    auto* a = new Recording("A");
    page->addChild(a);
    page->addChild(new Recording("B"));
    // The page starts with two children and gains 64 while A is being made, which gives the 66
    // counted below. None of the "late" ones may show in the log.
    a->mOnCreate = [page] {
        for (int i = 0; i < 64; ++i)
            page->addChild(new Recording("late"));
    };
    Document document(page);
    ViewController view;
    view.instantiate(&document.mDocument);

    EXPECT_EQ(gCalls, (std::vector<std::string>{"+A", "+B", "*A", "*B"}));
    EXPECT_EQ(page->children().size(), 66u);
}

TEST_F(ElementTreeWalk, AColourPushedByNameReachesItsMemberOnlyWhenTheNameIsKnown)
{
    auto* page = new ContentPageElement();
    auto* swatch = new Recording("Swatch");
    // Ties the member, by the hash of its name, to the key "Tint", so the setStringValue calls
    // below end in setTint.
    swatch->registerBinding(hashOf("mTint"), hashOf("Tint"), 0);
    page->addChild(swatch);
    Document document(page);
    ViewController view;
    view.instantiate(&document.mDocument);

    view.setStringValue("Tint", "purple");
    // The flag starts out true, so finding it false shows that the setter ran and refused the
    // text, not that the push went nowhere.
    EXPECT_FALSE(gTintAnswer);
    EXPECT_EQ(swatch->mTint.mValue, 0xff101010u);
    view.setStringValue("Tint", "Magenta");
    EXPECT_TRUE(gTintAnswer);
    EXPECT_EQ(swatch->mTint.mValue, 0xffff00ffu);
    view.setStringValue("Tint", "#00FF00");
    // Red sits in the lowest byte and alpha in the highest, so pure green with full alpha is
    // 0xff00ff00.
    EXPECT_EQ(swatch->mTint.mValue, 0xff00ff00u);
}

TEST_F(ElementTreeWalk, ColourValuesInADocumentAreReadByNameOrNumber)
{
    const std::string xml = "<Application><Color Value=\"Magenta\"/><Color Value=\"clear\"/>"
                            "<Color Value=\"300,0,0\"/><Color Value=\"purple\"/><Color Value=\"#12\"/>"
                            "</Application>";
    UIMLTextDataLoader reader;
    std::unique_ptr<BaseElement> root(reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size()));
    ASSERT_NE(root, nullptr);
    // A text that is no colour reads as white.
    const uint32_t expected[] = {0xffff00ffu, 0x00000000u, 0xff0000ffu, 0xffffffffu, 0xffffffffu};
    ASSERT_EQ(root->children().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto* colour = dynamic_cast<const ColorValueElement*>(root->children()[i]);
        ASSERT_NE(colour, nullptr) << i;
        EXPECT_EQ(colour->mValue.mValue, expected[i]) << i;
    }
}

} // namespace
