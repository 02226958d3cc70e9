// The media elements in a view: the view node's own pass from markup and
// from a bound value, and the waiting symbol's start from markup, its
// start and stop from a bound value, and its markup style.
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Node/ViewNode.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Controls/WaitingSymbol.h"
#include "KivUI/Theme.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Elements/ViewNodeElement.h"
#include "KivUIML/Elements/WaitingSymbolElement.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivUIML/Registration/Tests/MarkupTestElements.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
using Document = Kiv::UI::Testing::OwnedDocument;
using Kiv::Base::hashFnv1a;

// Puts media elements into a real view and checks the scene objects they make. The first fixture
// wraps one element in a plain layout root, gives that document to a ViewController and hands back
// the root item's first child as the expected class. From there a test reads the object directly,
// or pushes a bool by name through the view and sees whether the bound member follows. The second
// fixture needs no view: it registers markup styles in a theme and reads them back from a symbol
// that applied them. Both fixtures take down shared or dependent objects in a fixed order.
class MediaElements : public ::testing::Test {
protected:
    void SetUp() override
    {
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        registerUIMLCoreTypes();
    }
    void TearDown() override
    {
        // Instantiating null drops the current content. It comes first, while the document behind
        // the view and the harness still exist.
        mView.instantiate(nullptr);
        mpDocument.reset();
        mpHarness.reset();
    }
    // The scene object the element made as the only child of a plain root.
    template <class Node>
    Node* instantiate(BaseElement* element)
    {
        // The elements are plain heap pointers; the document built from the root frees the whole
        // subtree.
        auto* root = new LayoutNodeElement();
        root->addChild(element);
        // This assignment frees the document of an earlier call, so tests that call in a loop
        // empty the view at the end of each round.
        mpDocument = std::make_unique<Document>(root);
        mView.instantiate(&mpDocument->mDocument);
        C::LayoutNode* content = mView.getView();
        // Null comes back when there is no content, no child, or a child of another class, and
        // callers assert on it before use.
        return content && content->mpFirstChild ? dynamic_cast<Node*>(content->mpFirstChild) : nullptr;
    }
    // The value travels as a bare address plus its type info, so the two must agree on bool.
    void push(const char* name, bool on) { mView.setValue(name, &on, R::typeOf<bool>()); }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::unique_ptr<Document> mpDocument;
    // Declared last and therefore destroyed first, ahead of the document and the harness, which is
    // the same order TearDown uses.
    ViewController mView;
};

TEST_F(MediaElements, ViewNodeClipSwitchesItsOwnPass)
{
    // A null mClip leaves the member unparsed, which keeps "not given" apart from an explicit
    // "false" although both end without an own pass.
    struct Row {
        const char* mName;
        const char* mClip; // null: not in markup
        bool mbOwnPass;
    } rows[] = {
        {"without mClip the subtree joins the parent's batch", nullptr, false},
        {"mClip true", "true", true},
        {"mClip false", "false", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        auto* element = new ViewNodeElement();
        if (row.mClip)
            element->mClip.parse(row.mClip);
        C::ViewNode* node = instantiate<C::ViewNode>(element);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->hasOwnPass(), row.mbOwnPass);
        mView.instantiate(nullptr);
    }
}

TEST_F(MediaElements, ViewNodeClipFollowsABoundValue)
{
    auto* element = new ViewNodeElement();
    // Ties the member mClip to the value name "Clip", the name push() uses below. The binding has
    // to be on the element before the view instantiates it.
    element->registerBinding(hashFnv1a("mClip"), hashFnv1a("Clip"), 0);
    C::ViewNode* node = instantiate<C::ViewNode>(element);
    ASSERT_NE(node, nullptr);
    EXPECT_FALSE(node->hasOwnPass());
    // The node starts without an own pass, so each value here is a real change; the final true
    // shows that the pass can come back after being switched off.
    for (bool on : {true, false, true}) {
        push("Clip", on);
        EXPECT_EQ(node->hasOwnPass(), on);
    }
}

// The dots' alphas, frame by frame.
std::vector<uint8_t> alphas(const WaitingSymbol& symbol)
{
    std::vector<uint8_t> out;
    for (const Image& dot : symbol.mDots)
        out.push_back(dot.getAlpha());
    return out;
}

TEST_F(MediaElements, WaitingSymbolStartsFromMarkupOrABoundValue)
{
    struct Row {
        const char* mName;
        const char* mStarted;
        bool mbRunning;
    } rows[] = {
        {"started in markup", "true", true},
        {"not started in markup", "false", false},
        {"no mStarted", nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        auto* element = new WaitingSymbolElement();
        if (row.mStarted)
            element->mStarted.parse(row.mStarted);
        WaitingSymbol* symbol = instantiate<WaitingSymbol>(element);
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->isRunning(), row.mbRunning);
        mView.instantiate(nullptr);
    }

    auto* element = new WaitingSymbolElement();
    // The binding is there from the start, but nothing has been pushed to "Busy", so the symbol
    // begins in the stopped state the markup gives.
    element->mStarted.parse("false");
    element->registerBinding(hashFnv1a("mStarted"), hashFnv1a("Busy"), 0);
    WaitingSymbol* symbol = instantiate<WaitingSymbol>(element);
    ASSERT_NE(symbol, nullptr);
    // Taken before a frame has run. The same snapshot serves as the baseline for standing still,
    // for moving, and for being cleared after the stop.
    const std::vector<uint8_t> still = alphas(*symbol);
    // The view's node on the harness's root, so that frames update it.
    mpHarness->add(*mView.getView());
    mpHarness->step(10);
    EXPECT_EQ(alphas(*symbol), still) << "a stopped symbol's dots do not move";
    push("Busy", true);
    EXPECT_TRUE(symbol->isRunning());
    mpHarness->step(10);
    EXPECT_NE(alphas(*symbol), still) << "the wave runs";
    push("Busy", false);
    EXPECT_FALSE(symbol->isRunning());
    EXPECT_EQ(alphas(*symbol), still) << "stopping clears the dots";
    // Undoes the add() above before TearDown drops the view and, later, the harness.
    mView.getView()->removeFromParent(false);
}

class WaitingSymbolStyles : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerUIMLCoreTypes();
        createThemeRegistry();
        mpTheme = registerTheme(5);
        // A fatal failure in SetUp keeps the test body from running, so the test can use the theme
        // without checking it again.
        ASSERT_NE(mpTheme, nullptr);
    }
    void TearDown() override
    {
        // The style tables are reached through the class and outlive the fixture, so they are
        // emptied here or the key "pips" would still be taken in a later test.
        WaitingSymbol::styles().clear();
        destroyThemeRegistry();
    }
    Theme* mpTheme = nullptr;
};

TEST_F(WaitingSymbolStyles, PipImageKeysReachTheDotPictureAndAKeyIsTakenOnce)
{
    // The plain MinWidth of 99 is a decoy: a reader that ignored the PipImage prefix would give 99
    // in place of 12.
    auto pips = Kiv::UI::Testing::makeStyle("pips", {{"PipImageMinWidth", "12"}, {"PipImageMinHeight", "14"},
                                                     {"MinWidth", "99"}});
    ASSERT_TRUE(WaitingSymbolElement::registerStyle(mpTheme, pips.get()));
    // Had the second style replaced the first, the minimum width checked below would be 1.
    auto again = Kiv::UI::Testing::makeStyle("pips", {{"PipImageMinWidth", "1"}});
    EXPECT_FALSE(WaitingSymbolElement::registerStyle(mpTheme, again.get())) << "the first style of a key stays";

    WaitingSymbol symbol;
    symbol.setStyleName("pips");
    symbol.applyStyle();
    const ImageStyleState* record = symbol.currentStateStyle();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->mAsset.mMinWidth, 12u) << "the prefixed key, not the plain one";
    EXPECT_EQ(record->mAsset.mMinHeight, 14u);

    StyleTable* table = WaitingSymbol::styles().findTable(mpTheme->getId());
    ASSERT_NE(table, nullptr);
    WaitingSymbolElement::unregisterStyle(mpTheme, "pips");
    EXPECT_EQ(table->count(), 0u);
}

} // namespace
