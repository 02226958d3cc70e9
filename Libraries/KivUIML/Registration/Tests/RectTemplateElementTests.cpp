// The rect element (a rect node driven by its tint and alpha) and the
// template element (a tree that shows nothing where it is written and is
// placed into a view's root node when a view instantiates it).
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivComposite/Nodes/RectNode.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLBinaryDataLoader.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/BoxLayoutElement.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/RectElement.h"
#include "KivUIML/Elements/TemplateElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/LogCapture.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace RectTemplateElementTest {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

// Fixture that turns markup text into live nodes. The document holds the element tree that was
// read, the view holds the nodes and items made from it, and tests compare the two. The view is
// emptied with instantiate(nullptr) before its document is replaced or destroyed, so it never
// outlives the elements it was instantiated from. Any new helper that swaps mDocument has to keep
// that order.
class MarkupPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        registerUIMLCoreTypes();
    }
    void TearDown() override
    {
        // Teardown runs from the dependent to the depended on: first the view's nodes, then the
        // elements behind them, then the harness that was set up before either.
        mView.instantiate(nullptr);
        mDocument.reset();
        mpHarness.reset();
    }

    // Reads the page and instantiates it; answers the view's content node.
    C::LayoutNode* show(const std::string& xml)
    {
        // Lets a test call show repeatedly: the previous page's nodes go while their document is
        // still there.
        mView.instantiate(nullptr);
        mDocument = std::make_unique<UIMLDocument>();
        UIMLTextDataLoader reader;
        mDocument->mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        // Text that can't be read leaves the view empty and gives null, which callers assert on
        // before they look up any name.
        if (!mDocument->mpRoot)
            return nullptr;
        mView.instantiate(mDocument.get());
        return mView.getView();
    }

    // Null when the name is unknown to the view and also when it belongs to a node of another
    // class, since the cast fails in both cases.
    C::RectNode* rect(const char* name) const { return dynamic_cast<C::RectNode*>(mView.findInstanceNode(name)); }

    // Runs the setter of the accessor name on the named element's item.
    bool set(const char* name, const char* accessor, const char* text)
    {
        // Needs a page shown first, because mDocument is dereferenced here. The item comes from
        // the view and the element from the document, as a setter is invoked on the element but
        // works on the item's node.
        C::LayoutItem* item = mView.findItemByPath(name);
        auto* element = dynamic_cast<RectElement*>(findElement(mDocument->mpRoot, name));
        // False here means the name wasn't found, yet the setter's own refusal is false too. A
        // test expecting false should therefore also show that the same name accepts a good value.
        if (!item || !element)
            return false;
        // Setters are looked up by the hash of their accessor name. Key and value are passed by
        // address, so both stay in locals for the length of the call.
        const uint32_t key = hashFnv1a(accessor);
        const Kiv::Base::String value(text);
        return element->invokeSetter(&mView, item, &key, &value, nullptr);
    }

    // Depth-first search of the elements as written, a parent before its children, returning the
    // first match. Names are compared by hash alone. Elements that aren't layout items can't match
    // but are still searched through, so this also reaches names inside a template that the view
    // doesn't know.
    static BaseElement* findElement(BaseElement* element, const char* name)
    {
        if (!element)
            return nullptr;
        if (auto* item = dynamic_cast<LayoutItemElement*>(element))
            if (item->mName.mHash == hashFnv1a(name))
                return element;
        for (BaseElement* child : element->children())
            if (BaseElement* found = findElement(child, name))
                return found;
        return nullptr;
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::unique_ptr<UIMLDocument> mDocument;
    ViewController mView;
};

struct RectCase {
    const char* mpAttributes;
    int mAlpha; // -1: the node's own alpha
    // Packed with alpha in the top byte and red in the lowest, so the markup's #FF000080 is
    // expected as 0x800000ff.
    uint32_t mColor;
};

TEST_F(MarkupPage, ARectTakesItsLayoutWordTintAndAlphaOnlyWhenGiven)
{
    // The defaults are read from a new node instead of being written as numbers, so the rows with
    // -1 follow the node class if its default changes. Alpha shares the flag word, hence it is
    // masked out of the flags.
    const uint8_t ownAlpha = C::RectNode().getAlpha();
    const uint32_t ownFlags = C::RectNode().mFlags & ~C::kNodeAlphaMask;
    // Alpha is scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so 127, 0.999 gives 254.745
    // and so 254, 0.25 gives 63. Values outside 0 to 1 are held to the ends, and nan ends at 0.
    // The tint's own alpha goes into the colour and leaves the node's alpha alone.
    const RectCase cases[] = {
        {"", -1, 0xffffffffu},
        {"Alpha=\"0.5\"", 127, 0xffffffffu},
        {"Alpha=\"1.0\"", 255, 0xffffffffu},
        {"Alpha=\"0.999\"", 254, 0xffffffffu},
        {"Alpha=\"2.0\"", 255, 0xffffffffu},
        {"Alpha=\"-1\"", 0, 0xffffffffu},
        {"Alpha=\"nan\"", 0, 0xffffffffu},
        {"Alpha=\"0\"", 0, 0xffffffffu},
        {"Tint=\"#FF000080\"", -1, 0x800000ffu},
        {"Tint=\"#00FF00\" Alpha=\"0.25\"", 63, 0xff00ff00u},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.mpAttributes);
        ASSERT_NE(show(std::string("<LayoutNode><Rect Name=\"R\" ") + c.mpAttributes + "/></LayoutNode>"), nullptr);
        C::RectNode* node = rect("R");
        ASSERT_NE(node, nullptr);
        // The layout word is the same for all rows, whichever attributes are written.
        EXPECT_EQ(node->getLayoutFlags(), 0x1877);
        EXPECT_EQ(node->mColor, c.mColor);
        EXPECT_EQ(int(node->getAlpha()), c.mAlpha < 0 ? int(ownAlpha) : c.mAlpha);
        // Only the alpha byte and the dirty and layout marks may differ
        // from a new node.
        const uint32_t mask = ~(C::kNodeAlphaMask | C::kNodeWorldDirty | C::kNodeLayoutRequested);
        // Besides the masked bits, the one difference expected from a new node is the
        // owned-by-parent flag, which is added to the expected side.
        EXPECT_EQ(node->mFlags & mask, (ownFlags | C::kNodeOwnedByParent) & mask);
    }
}

TEST_F(MarkupPage, RectSettersChangeTheNodeOnlyWhenTheValueConvertsAndDiffers)
{
    ASSERT_NE(show("<LayoutNode><Rect Name=\"R\" Alpha=\"0.5\" Tint=\"#102030\"/></LayoutNode>"), nullptr);
    C::RectNode* node = rect("R");
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->getAlpha(), 127);

    // The same alpha byte leaves the node clean; another marks it dirty.
    node->setFlag(C::kNodeWorldDirty, false);
    // The setter answers true although nothing changed: 0.5 converts to 127, which the node
    // already has. The result tells whether the text converted, and the dirty flag tells whether
    // the node was touched.
    EXPECT_TRUE(set("R", "SetAlpha", "0.5"));
    EXPECT_FALSE(node->hasFlag(C::kNodeWorldDirty));
    EXPECT_TRUE(set("R", "SetAlpha", "0.25"));
    EXPECT_EQ(node->getAlpha(), 63);
    EXPECT_TRUE(node->hasFlag(C::kNodeWorldDirty));
    EXPECT_TRUE(set("R", "SetAlpha", "7"));
    EXPECT_EQ(node->getAlpha(), 255) << "held to the byte";

    // A rejected tint keeps the colour: the setter's opaque-black start is
    // never applied.
    const uint32_t before = node->mColor;
    EXPECT_FALSE(set("R", "SetTint", "not a colour"));
    EXPECT_EQ(node->mColor, before);
    EXPECT_TRUE(set("R", "SetTint", "#00FF0080"));
    EXPECT_EQ(node->mColor, 0x8000ff00u);

    // The element keeps what it was loaded with.
    auto* element = dynamic_cast<RectElement*>(findElement(mDocument->mpRoot, "R"));
    ASSERT_NE(element, nullptr);
    // Neither the page's #102030 nor the #00FF0080 set above is found in this field; the setter
    // changed the node and left the element alone.
    EXPECT_EQ(element->mTint.mValue.mValue, 0xffffffffu) << "the held value; the markup text is its source";
}

TEST_F(MarkupPage, ATemplateAmongPageElementsShowsNothingAndNamesNothing)
{
    C::LayoutNode* content =
        show("<LayoutNode><Template><Label Name=\"Inner\" Text=\"hidden\"/><Rect Name=\"InnerRect\"/></Template>"
             "<Rect Name=\"Shown\"/></LayoutNode>");
    ASSERT_NE(content, nullptr);
    ASSERT_EQ(content->getChildCount(), 1u);
    // Being the first and sole child, the rect has no placeholder node beside it for the template.
    EXPECT_EQ(content->mpFirstChild, rect("Shown"));
    EXPECT_EQ(mView.findItemByPath("Inner"), nullptr);
    EXPECT_EQ(mView.findItemByPath("InnerRect"), nullptr);
    EXPECT_EQ(mView.findInstanceNode("Inner"), nullptr);
}

// Pages of the entry, hint, bar and shape tags with values out of range or
// of the wrong kind; the fuzzers start from these too.
const char* const kBadPages[] = {
    "<LayoutNode><TextField MaximumCharacters=\"-5\" Icon=\"::\" TextColor=\"#zz\" Editable=\"maybe\" "
    "Secure=\"1\" Error=\"\" Text=\"\xe2\x82\xac\" PlaceholderText=\"{Binding Path=Missing}\"/></LayoutNode>",
    "<LayoutNode><Tooltip Style=\"\"/><Tooltip Style=\"{StaticResource nothing}\" Width=\"-1\"/></LayoutNode>",
    "<LayoutNode><ProgressBar Progress=\"inf\" Gain=\"-nan\" Orientation=\"SIDEWAYS\" Label=\"\"/>"
    "<ProgressBar Orientation=\"7\" Progress=\"1e40\"/></LayoutNode>",
    "<LayoutNode><PlaqueBar Style=\"none\"/><Rect Tint=\"#FFFFFFFFFF\" Alpha=\"1e30\"/>"
    "<Rect Alpha=\"-1e30\" Tint=\"red\"/></LayoutNode>",
    "<LayoutNode><Template><Template><Rect/></Template><BoxLayout/><Label/></Template><Template/></LayoutNode>",
};

// Checks no resulting values, only that both loaders give a tree and that the view can be built
// and stepped from it.
TEST_F(MarkupPage, BadValuesOnReadAndCompiledPagesAreContained)
{
    for (const char* page : kBadPages) {
        SCOPED_TRACE(page);
        std::string bytes, error;
        // The compiler has to accept these pages too, since the second pass of the inner loop
        // reads its bytes.
        ASSERT_TRUE(Kiv::Testing::compileUiml(page, bytes, error)) << error;
        for (bool compiled : {false, true}) {
            mView.instantiate(nullptr);
            mDocument = std::make_unique<UIMLDocument>();
            UIMLTextDataLoader text;
            UIMLBinaryDataLoader binary;
            const std::string xml = page;
            mDocument->mpRoot = compiled ? binary.read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())
                                         : text.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
            ASSERT_NE(mDocument->mpRoot, nullptr) << compiled;
            mView.instantiate(mDocument.get());
            ASSERT_NE(mView.getView(), nullptr);
            // Hosting puts the content in the harness so that two steps run over the bad values.
            // It is unhosted again before the next pass empties the view.
            mpHarness->host(*mView.getView());
            mpHarness->step(2);
            mpHarness->unhost(*mView.getView());
        }
    }
}

// The plaque bar's scene object belongs to the game, which registers it at
// start-up; the markup library alone makes nothing for the tag.
TEST_F(MarkupPage, APlaqueBarWithoutTheGamesRegistrationMakesNothing)
{
    // The capture must exist before show, because the line is logged while the page is
    // instantiated.
    Kiv::Testing::LogCapture log;
    C::LayoutNode* content = show("<LayoutNode><PlaqueBar Name=\"P\"/><Rect Name=\"R\"/></LayoutNode>");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(mView.findInstanceNode("P"), nullptr);
    // The failed tag doesn't stop its sibling from being made.
    EXPECT_EQ(content->getChildCount(), 1u);
    EXPECT_NE(rect("R"), nullptr);
    EXPECT_TRUE(log.contains("Failed to creator LayoutItem object for Kiv::UI::PlaqueBarElement"));
}

// Here the template is the root of the document, not an element within a page, so its children do
// appear and are named.
class TemplateRoot : public MarkupPage {
protected:
    // Reads the template and instantiates it as the root of the view.
    C::LayoutNode* showTemplate(const std::string& xml)
    {
        mView.instantiate(nullptr);
        mDocument = std::make_unique<UIMLDocument>();
        UIMLTextDataLoader reader;
        mDocument->mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        // Covers a failed read as well as another root tag, since casting null gives null.
        if (!dynamic_cast<TemplateElement*>(mDocument->mpRoot))
            return nullptr;
        mView.instantiateDefinition(mDocument.get(), mDocument->mpRoot);
        return mView.getView();
    }
};

TEST_F(TemplateRoot, ASingleLayoutChildGivesItsLayoutToTheRootNode)
{
    C::LayoutNode* root =
        showTemplate("<Template><BoxLayout Direction=\"TOP_TO_BOTTOM\"><Rect Name=\"A\"/><Rect Name=\"B\"/>"
                     "</BoxLayout></Template>");
    ASSERT_NE(root, nullptr);
    auto* box = dynamic_cast<C::LayoutBox*>(root->mpLayout);
    ASSERT_NE(box, nullptr) << "the root carries the box itself";
    ASSERT_NE(rect("A"), nullptr);
    // With the box moved onto the root, the rects hang directly below it with no node in between.
    EXPECT_EQ(rect("A")->mpParent, root);
    EXPECT_EQ(rect("B")->mpParent, root);
    EXPECT_NE(mView.findItemByPath("A"), nullptr) << "a template's elements are named in the view it is the root of";
}

TEST_F(TemplateRoot, ALayoutBesideALabelGoesIntoANewOwnedNode)
{
    // The label needs a place as well, so the box can't become the root's own layout as it does
    // for a single child.
    C::LayoutNode* root = showTemplate("<Template><BoxLayout><Rect Name=\"A\"/></BoxLayout>"
                                       "<Label Name=\"Caption\" Text=\"x\"/></Template>");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(dynamic_cast<C::LayoutStacked*>(root->mpLayout), nullptr) << "the children are stacked in the root";
    // The two are the box's wrapper and the label; rect A is counted under the wrapper.
    ASSERT_EQ(root->getChildCount(), 2u);
    auto* wrapper = dynamic_cast<C::LayoutNode*>(root->mpFirstChild);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_NE(dynamic_cast<C::LayoutBox*>(wrapper->mpLayout), nullptr);
    EXPECT_TRUE(wrapper->hasFlag(C::kNodeOwnedByParent));
    EXPECT_EQ(rect("A")->mpParent, wrapper);
    EXPECT_NE(dynamic_cast<Label*>(mView.findInstanceNode("Caption")), nullptr);
}

TEST_F(TemplateRoot, PlacementIntoANodeMakesAStackUnlessTheNodeHasAnotherLayout)
{
    // Built by hand without a reader: child 0 is the layout, child 1 the rect, and the calls below
    // pick their element by these indexes.
    TemplateElement definition;
    definition.addChild(new BoxLayoutElement());
    definition.addChild(new RectElement());
    ViewController view;

    // A node without a layout is given a stack for its first child.
    C::LayoutNode host;
    C::LayoutNodeItem* hostItem = C::LayoutNodeItem::create(&host, 0, 0);
    ASSERT_NE(hostItem, nullptr);
    auto* child = new C::RectNode();
    child->setFlag(C::kNodeOwnedByParent, true);
    C::LayoutItem* placed = definition.addChildItem(&view, hostItem, child, definition.children()[1]);
    ASSERT_NE(placed, nullptr);
    EXPECT_NE(dynamic_cast<C::LayoutStacked*>(host.mpLayout), nullptr);
    EXPECT_EQ(child->mpParent, &host);

    // A node carrying a box refuses the wrapper of a second layout: the
    // wrapper is deleted, the layout stays the caller's.
    C::LayoutNode boxed;
    // The node already has a layout that isn't a stack, which is the case that refuses.
    boxed.setLayout(C::LayoutBox::createHorizontal());
    C::LayoutNodeItem* boxedItem = C::LayoutNodeItem::create(&boxed, 0, 0);
    ASSERT_NE(boxedItem, nullptr);
    C::LayoutBox* layout = C::LayoutBox::createVertical();
    ASSERT_NE(layout, nullptr);
    EXPECT_FALSE(definition.attachLayout(&view, boxedItem, layout, definition.children()[0]));
    // No trace of the wrapper may remain in the node after the refusal.
    EXPECT_EQ(boxed.getChildCount(), 0u);
    C::LayoutPool::release(layout);

    // The host is a local while its child was made with new, so the child is deleted by hand. The
    // loop ends because deleting a child also takes it off the host's list.
    host.setLayout(nullptr);
    while (host.mpFirstChild)
        C::deleteNode(host.mpFirstChild);
    boxed.setLayout(nullptr);
    // Items made by create go back to the pool, after the nodes they refer to have been cleared.
    C::LayoutPool::release(hostItem);
    C::LayoutPool::release(boxedItem);
}

TEST_F(TemplateRoot, ACloneCopiesTheChildrenInOrder)
{
    TemplateElement definition;
    auto* first = new RectElement();
    // Set by hand to show that field values are carried over, not just element types. 0.5 is exact
    // in a float, so the comparison below can be for equality.
    first->mAlpha.mValue = 0.5f;
    definition.addChild(first);
    definition.addChild(new BoxLayoutElement());
    std::unique_ptr<BaseElement> copy(definition.clone());
    ASSERT_NE(dynamic_cast<TemplateElement*>(copy.get()), nullptr);
    ASSERT_EQ(copy->children().size(), 2u);
    auto* rectCopy = dynamic_cast<RectElement*>(copy->children()[0]);
    ASSERT_NE(rectCopy, nullptr);
    // The copy has elements of its own and doesn't share the definition's.
    EXPECT_NE(rectCopy, first);
    EXPECT_EQ(rectCopy->mAlpha.mValue, 0.5f);
    EXPECT_NE(dynamic_cast<BoxLayoutElement*>(copy->children()[1]), nullptr);
}

} // namespace RectTemplateElementTest
