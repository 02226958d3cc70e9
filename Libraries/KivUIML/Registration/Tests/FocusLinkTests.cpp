// The focus links of a layout node: the short text form, the "Focus" child
// tag, what the node's neighbours become once the document is built, and
// who frees the links.
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Node/Node.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/FocusElement.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivUIML/Registration/Tests/MarkupTestElements.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace FocusLinkTest {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
using Document = Kiv::UI::Testing::OwnedDocument;

// Tests focus links at two levels: FocusElement parsing its text form on its own, and whole pages
// going from markup to built nodes. In the fixture a page is read into an element tree, cloned,
// and the copy is handed to a document that the view instantiates. Link names are plain strings in
// the elements and turn into node pointers only in that last step. The view builds from a pointer
// into the document, so it must let go of one document before that document is replaced or freed.
TEST(FocusText, FieldsGoLeftUpRightDownInTextOrder)
{
    // Both texts hold a 300 character name, over the limit. In longLast it is the third field, and
    // the row expects "a" and "b" to be dropped too: a text with an overlong name changes nothing.
    const std::string longName(300, 'x');
    const std::string longLast = "a,b," + longName;
    struct Row {
        const char* mText;
        bool mRead;
        const char* mLeft;
        const char* mUp;
        const char* mRight;
        const char* mDown;
    };
    // "kept" marks a direction that keeps what it held before.
    const Row rows[] = {
        {"a,b,c,d", true, "a", "b", "c", "d"},
        {"a,b", true, "a", "b", "kept", "kept"},
        {"a,,c,d", true, "a", "kept", "kept", "kept"},
        {"a,b,c,d,e", true, "a", "b", "c", "d"},
        {" a , b", true, " a ", " b", "kept", "kept"},
        {",a", false, "kept", "kept", "kept", "kept"},
        {"", false, "kept", "kept", "kept", "kept"},
        {longName.c_str(), false, "kept", "kept", "kept", "kept"},
        {longLast.c_str(), false, "kept", "kept", "kept", "kept"},
    };
    // Reading stops at the first empty field: "a,,c,d" sets left to "a", then ignores "c" and "d"
    // and still succeeds. With ",a" the first field is already empty, so nothing is read and the
    // result is false.
    for (const Row& row : rows) {
        // Cut to 12 characters so that the 300 character rows don't flood a failure message.
        SCOPED_TRACE(std::string(row.mText).substr(0, 12));
        FocusElement focus;
        // The filler tells a direction that was left alone from one that was set to an empty
        // string.
        focus.mLeft = focus.mUp = focus.mRight = focus.mDown = "kept";
        EXPECT_EQ(focus.setTextContent(row.mText), row.mRead);
        EXPECT_EQ(focus.mLeft, row.mLeft);
        EXPECT_EQ(focus.mUp, row.mUp);
        EXPECT_EQ(focus.mRight, row.mRight);
        EXPECT_EQ(focus.mDown, row.mDown);
    }
    FocusElement focus;
    const std::string longest(FocusElement::kMaxNameLength, 'y');
    EXPECT_TRUE(focus.setTextContent(longest.c_str())) << "255 characters still fit";
    EXPECT_EQ(focus.mLeft, longest);
    EXPECT_FALSE(focus.setTextContent(nullptr));
}

class FocusLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        registerUIMLCoreTypes();
    }
    // Order matters: the view drops its instance while the document still exists, and the harness
    // goes last. The view itself is a plain member and outlives this call, so it must hold no
    // document by then.
    void TearDown() override
    {
        if (C::Node* view = mView.getView())
            view->removeFromParent(false);
        mView.instantiate(nullptr);
        mpDocument.reset();
        mpHarness.reset();
    }
    // The returned tree belongs to the caller, who either deletes it or passes it to open().
    BaseElement* read(const std::string& xml)
    {
        UIMLTextDataLoader reader;
        return reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    }
    void open(BaseElement* root)
    {
        // Assigning mpDocument below destroys the previous document, so the view has to release it
        // first.
        mView.instantiate(nullptr);
        mpDocument = std::make_unique<Document>(root);
        mView.instantiate(&mpDocument->mDocument);
    }
    C::Node* node(const char* name) { return mView.findInstanceNode(name); }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::unique_ptr<Document> mpDocument;
    ViewController mView;
};

TEST_F(FocusLinks, TextAndChildTagBecomeTheNodesNeighbours)
{
    // The second "Focus" (a child tag after the text) replaces the first;
    // LSan sees the first one if it is left behind.
    BaseElement* root = read("<LayoutNode>"
                             "<LayoutNode Name=\"Left\"/><LayoutNode Name=\"Up\"/><LayoutNode Name=\"Right\"/>"
                             "<LayoutNode Name=\"Text\" Focus=\"Left,Up,Right,Missing\"/>"
                             "<LayoutNode Name=\"Tag\" Focus=\"Up,Up,Up,Up\"><LayoutNode.Focus Down=\"Left\" Up=\"Right\"/></LayoutNode>"
                             "</LayoutNode>");
    ASSERT_NE(root, nullptr);
    // Fixes the count before children 3 ("Text") and 4 ("Tag") are taken by index.
    ASSERT_EQ(root->children().size(), 5u);
    auto* text = dynamic_cast<LayoutNodeElement*>(root->children()[3]);
    auto* tag = dynamic_cast<LayoutNodeElement*>(root->children()[4]);
    ASSERT_TRUE(text && text->mFocus && tag && tag->mFocus);
    // A name that no node carries is still stored; it is looked up only when the page is built.
    EXPECT_EQ(text->mFocus->mDown, "Missing");
    // The text had set left to "Up". The tag names only Down and Up, so an empty left shows that
    // the links were replaced as a whole and not merged.
    EXPECT_EQ(tag->mFocus->mLeft, "") << "the tag replaced the text";

    // A copy has links of its own.
    BaseElement* copy = root->clone();
    ASSERT_NE(copy, nullptr);
    auto* copied = dynamic_cast<LayoutNodeElement*>(copy->children()[3]);
    ASSERT_TRUE(copied && copied->mFocus);
    // If the copy shared this pointer, deleting the original below would leave it dangling.
    EXPECT_NE(copied->mFocus, text->mFocus);
    EXPECT_EQ(copied->mFocus->mRight, "Right");
    // Deleted before the copy is built, so the neighbours below can come only from the copy's own
    // links.
    delete root;

    open(copy);
    C::Node* textNode = node("Text");
    C::Node* tagNode = node("Tag");
    ASSERT_TRUE(textNode && tagNode);
    // Neighbours are kept up, down, left, right.
    EXPECT_EQ(textNode->mpFocusNeighbours[0], node("Up"));
    // Down was "Missing": an unknown name gives a null neighbour and doesn't stop the build.
    EXPECT_EQ(textNode->mpFocusNeighbours[1], nullptr);
    EXPECT_EQ(textNode->mpFocusNeighbours[2], node("Left"));
    EXPECT_EQ(textNode->mpFocusNeighbours[3], node("Right"));
    // The tag's Up="Right" lands in slot 0 and Down="Left" in slot 1; the two directions it
    // doesn't name stay null.
    EXPECT_EQ(tagNode->mpFocusNeighbours[0], node("Right"));
    EXPECT_EQ(tagNode->mpFocusNeighbours[1], node("Left"));
    EXPECT_EQ(tagNode->mpFocusNeighbours[2], nullptr);
    EXPECT_EQ(tagNode->mpFocusNeighbours[3], nullptr);
}

} // namespace FocusLinkTest
