// The panel button element in a page: its face from the style's template,
// the extra attributes pushed into it, its own members, its children in the
// button's content layout, and a parent that refuses it.
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/AttributeReference.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/MarkupPanelButton.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include "KivUIML/Registration/Tests/MarkupTestElements.h"
#include "Testing/LogCapture.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
using Kiv::Base::String;
namespace C = Kiv::Composite;

// "face" shows a caption bound to "Title" and a subtitle bound to "Sub",
// and a nested button "Badge" whose own face binds "Text".
const char* const kPage =
    "<ContentPage><ContentPage.Resources>"
    "<Style Key=\"badge\" TargetType=\"PanelButton\"><Style.Template>"
    "<Label Name=\"Count\" Text=\"{Binding Path=Text}\"/>"
    "</Style.Template></Style>"
    "<Style Key=\"face\" TargetType=\"PanelButton\">"
    "<Setter Property=\"Badge/Text\" Value=\"3\"/>"
    "<State Name=\"DOWN\"><Setter Property=\"Badge/Text\" Value=\"4\"/></State>"
    "<Style.Template><BoxLayout>"
    "<Label Name=\"Caption\" Text=\"{Binding Path=Title}\"/>"
    "<Label Name=\"Subtitle\" Text=\"{Binding Path=Sub}\"/>"
    "<PanelButton Name=\"Badge\" Style=\"badge\"/>"
    "</BoxLayout></Style.Template></Style>"
    "</ContentPage.Resources><BoxLayout>"
    "<PanelButton Name=\"Plain\" Title=\"Ignored\"/>"
    "<PanelButton Name=\"Play\" Style=\"face\" Title=\"Start\" Sub=\"Now\"/>"
    "<PanelButton Name=\"Off\" Style=\"face\" Enabled=\"false\" ContentAnchor=\"0,1\"/>"
    "<PanelButton Name=\"Holder\"><Label Name=\"Child\" Alignment=\"ALIGN_LEFT\" Margins=\"1,2,3,4\""
    " MarginTop=\"6\"/></PanelButton>"
    "</BoxLayout></ContentPage>";

// Builds the page twice on purpose: the first pass makes the styles reachable as resources so they
// can be registered with the theme, and the second builds the buttons that use them. The tests
// then look at the second set of instances.
class PanelButtonElementTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerUIMLCoreTypes();
        // The registry has to exist before a theme can be registered in it.
        createThemeRegistry();
        mpTheme = registerTheme(3);
        ASSERT_NE(mpTheme, nullptr);
        mpManager = UIMLDocumentManager::create();
        UIMLTextDataLoader reader;
        const std::string text = kPage;
        mDocument.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        ASSERT_NE(mDocument.mpRoot, nullptr);
        // The page's styles enter the theme as a theme document's would,
        // before the buttons apply them.
        mView.instantiate(&mDocument);
        // findResource needs an instantiated document, which is why the view is set up before this
        // loop. A failing ASSERT in SetUp also keeps the test body from running.
        for (const char* key : {"badge", "face"}) {
            auto* style = dynamic_cast<StyleElement*>(mView.findResource(Kiv::Base::hashFnv1a(key)));
            ASSERT_NE(style, nullptr) << key;
            ASSERT_TRUE(PanelButtonElement::registerStyle(mpTheme, style));
        }
        // The buttons of the first pass were built before their styles were registered. Dropping
        // them and instantiating again creates buttons that can find "face" and "badge".
        mView.instantiate(nullptr);
        mView.instantiate(&mDocument);
    }
    void TearDown() override
    {
        // Takes the instances down while the document, the manager and the theme they were built
        // from still exist.
        mView.instantiate(nullptr);
        UIMLDocumentManager::destroy();
        // The style table is static and would otherwise carry this test's styles into the next
        // one.
        MarkupPanelButton::styles().clear();
        destroyThemeRegistry();
    }

    // Returns null both when no node has that name and when the node is not a panel button.
    MarkupPanelButton* button(const char* name)
    {
        return dynamic_cast<MarkupPanelButton*>(mView.findInstanceNode(name));
    }
    static std::string text(ViewController* view, const char* name)
    {
        auto* label = view ? dynamic_cast<Label*>(view->findInstanceNode(name)) : nullptr;
        if (!label)
            return "<none>";
        return label->getText().str().c_str();
    }

    Kiv::Testing::UiHarness mHarness{256, 128};
    Theme* mpTheme = nullptr;
    UIMLDocumentManager* mpManager = nullptr;
    UIMLDocument mDocument;
    // Declared after the document it shows, so it is destroyed before it.
    ViewController mView;
};

TEST_F(PanelButtonElementTests, TheFaceTakesTheExtraAttributesAndTheStatesValues)
{
    struct Row {
        const char* mButton;
        bool mbFace;
        const char* mCaption;
        const char* mSubtitle;
    };
    const Row rows[] = {
        {"Plain", false, "<none>", "<none>"},
        {"Play", true, "Start", "Now"},
        {"Off", true, "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mButton);
        MarkupPanelButton* found = button(row.mButton);
        ASSERT_NE(found, nullptr);
        ViewController* face = found->contentView();
        ASSERT_EQ(face != nullptr, row.mbFace);
        EXPECT_EQ(text(face, "Caption"), row.mCaption);
        EXPECT_EQ(text(face, "Subtitle"), row.mSubtitle);
        if (!face)
            continue;
        EXPECT_EQ(face->layoutPath(), "*From Def*");
        EXPECT_EQ(face->getView()->mOwnerItem.mpItem->getAlignment(), uint32_t(C::ALIGN_CENTER));
        // The state's "Badge/Text" reaches the nested face's binding.
        auto* badge = dynamic_cast<MarkupPanelButton*>(face->findInstanceNode("Badge"));
        ASSERT_NE(badge, nullptr);
        // The setter for "Badge/Text" goes in two steps: "Badge" names the nested button in the
        // face, and "Text" is pushed on into that button's own face, where the label Count is
        // bound to it. The normal value is 3.
        EXPECT_EQ(text(badge->contentView(), "Count"), "3");
    }
    // The attributes are kept on the element, whether pushed or not.
    const auto* boxLayout = mDocument.mpRoot->children().back();
    // The last child of the root is the page's BoxLayout, and its children follow the markup
    // order: 0 is Plain, 1 is Play.
    auto* plain = dynamic_cast<LayoutItemElement*>(boxLayout->children()[0]);
    ASSERT_NE(plain, nullptr);
    // Plain has no face that could take Title, yet the attribute is still there to be found.
    EXPECT_NE(dynamic_cast<AttributeReference*>(plain->findAttribute(Kiv::Base::hashFnv1a("Title"))), nullptr);
}

TEST_F(PanelButtonElementTests, AStateChangePushesItsValuesIntoTheFace)
{
    MarkupPanelButton* play = button("Play");
    ASSERT_NE(play, nullptr);
    ASSERT_NE(play->contentView(), nullptr);
    // Fetched once and read after both state changes, so the test depends on the face being
    // updated in place and not rebuilt.
    auto* badge = dynamic_cast<MarkupPanelButton*>(play->contentView()->findInstanceNode("Badge"));
    ASSERT_NE(badge, nullptr);
    play->mButtonFlags |= Button::kFlagPressed;
    // Setting the flag by hand does not update anything by itself; this call works out the state
    // from the flags. Pressed gives the down state, whose setter replaces the 3 with 4.
    play->refreshVisualState(0);
    EXPECT_EQ(play->getState(), kStateDown);
    EXPECT_EQ(text(badge->contentView(), "Count"), "4") << "the DOWN state's value";
    // The complement is an int, so it is cast back to the width of the flags. Just the pressed bit
    // is cleared, and the style's basic value 3 must return.
    play->mButtonFlags &= uint8_t(~Button::kFlagPressed);
    play->refreshVisualState(0);
    EXPECT_EQ(text(badge->contentView(), "Count"), "3");
}

TEST_F(PanelButtonElementTests, EnabledAnchorHittableAndTheClickAreApplied)
{
    struct Row {
        const char* mButton;
        bool mbEnabled;
        Kiv::Math::Vector2 mAnchor;
    };
    // Off sets ContentAnchor to "0,1" and Enabled to false in the markup. The other two set
    // neither, so their rows hold the defaults: enabled and anchored at the centre.
    const Row rows[] = {
        {"Play", true, {0.5f, 0.5f}},
        {"Off", false, {0.0f, 1.0f}},
        {"Plain", true, {0.5f, 0.5f}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mButton);
        MarkupPanelButton* found = button(row.mButton);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->isEnabled(), row.mbEnabled);
        // Expected for Off as well: being disabled does not take away the hittable flag.
        EXPECT_TRUE(static_cast<C::Node*>(found)->hasFlag(C::kNodeHittable));
        ASSERT_NE(found->content(), nullptr);
        // Exact comparison works here because 0, 0.5 and 1 have exact binary forms.
        EXPECT_EQ(found->content()->mAnchor.x, row.mAnchor.x);
        EXPECT_EQ(found->content()->mAnchor.y, row.mAnchor.y);
    }
    // A disabled button does not bounce.
    MarkupPanelButton* off = button("Off");
    pressBounce(*off);
    // Steps the harness so that a bounce, had one been started, would have a chance to change the
    // scale.
    mHarness.step(5);
    EXPECT_EQ(off->content()->mScale.x, 1.0f);
}

TEST_F(PanelButtonElementTests, TheEnabledSetterDrivesTheButton)
{
    MarkupPanelButton* play = button("Play");
    ASSERT_NE(play, nullptr);
    const String off("false");
    const String on("true");
    const uint32_t key = Kiv::Base::hashFnv1a("SetEnabled");
    // Index 1 is Play. The element has to be the one the button was made from, since the setter
    // receives the element and the live item separately.
    auto* element = dynamic_cast<LayoutItemElement*>(mDocument.mpRoot->children().back()->children()[1]);
    ASSERT_NE(element, nullptr);
    C::LayoutItem* item = play->mOwnerItem.mpItem;
    // The value is passed as text and converted on the way. Play starts enabled, so "false" comes
    // first to make the change visible.
    EXPECT_TRUE(element->invokeSetter(&mView, item, &key, &off, nullptr));
    EXPECT_FALSE(play->isEnabled());
    // The state is expected to follow at once; the test does not call refreshVisualState itself.
    EXPECT_EQ(play->getState(), kStateDisabled);
    EXPECT_TRUE(element->invokeSetter(&mView, item, &key, &on, nullptr));
    EXPECT_TRUE(play->isEnabled());
}

// A style name set later renames the style only: the face stays the one
// the first setup made.
TEST_F(PanelButtonElementTests, ALaterStyleNameKeepsTheFace)
{
    MarkupPanelButton* play = button("Play");
    ASSERT_NE(play, nullptr);
    ViewController* face = play->contentView();
    ASSERT_NE(face, nullptr);
    auto* element = dynamic_cast<LayoutItemElement*>(mDocument.mpRoot->children().back()->children()[1]);
    ASSERT_NE(element, nullptr);
    const uint32_t key = Kiv::Base::hashFnv1a("SetStyle");
    const String badge("badge");
    EXPECT_TRUE(element->invokeSetter(&mView, play->mOwnerItem.mpItem, &key, &badge, nullptr));
    // The id does change, so the call is not simply ignored; the next two checks show that the
    // face is left alone.
    EXPECT_EQ(play->mStyleId, Kiv::Base::hashFnv1a("badge"));
    EXPECT_EQ(play->contentView(), face);
    // The template of "badge" has a label Count and no Caption, so finding "Start" here proves
    // that the face still comes from "face".
    EXPECT_EQ(text(face, "Caption"), "Start");
}

TEST_F(PanelButtonElementTests, AChildGoesIntoTheContentLayoutWithItsPlacement)
{
    MarkupPanelButton* holder = button("Holder");
    ASSERT_NE(holder, nullptr);
    // Holder names no style and so has no face, but its content layout still takes children.
    EXPECT_EQ(holder->contentView(), nullptr);
    C::Node* child = mView.findInstanceNode("Child");
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->mpParent, holder->content()) << "no wrapper node";
    C::LayoutStacked* content = holder->mpContentLayout;
    ASSERT_NE(content, nullptr);
    const C::StackedItemRecord* record = nullptr;
    // getRecord returns null past the last record, which ends the loop. Searching by node avoids
    // relying on the child's position among the records.
    for (uint32_t i = 0; content->getRecord(i); ++i) {
        if (content->getRecord(i)->mpItem->getNode() == child)
            record = content->getRecord(i);
    }
    ASSERT_NE(record, nullptr) << "the child is an item of the content layout";
    EXPECT_EQ(record->mpItem->getAlignment(), uint32_t(C::ALIGN_LEFT));
    EXPECT_EQ(record->mLeft, 1);
    // Margins="1,2,3,4" is read as left, top, right, bottom, and MarginTop="6" then replaces the
    // 2, giving 1, 6, 3, 4.
    EXPECT_EQ(record->mTop, 6);
    EXPECT_EQ(record->mRight, 3);
    EXPECT_EQ(record->mBottom, 4);
    EXPECT_TRUE(record->mFill);
    EXPECT_FALSE(record->mUseAlignmentAnchor);
    // The content node must use the very layout that holds the child's record.
    EXPECT_EQ(holder->content()->mpLayout, content) << "no stacked layout of its own";
}

TEST(PanelButtonElementRefused, ARefusedButtonIsLoggedAndDeleted)
{
    registerUIMLCoreTypes();
    Kiv::Testing::UiHarness harness(256, 128);
    // Has to exist before createLayoutItem runs, or the message would be missed.
    Kiv::Testing::LogCapture log;
    Kiv::UI::Testing::RefusingParent parent;
    // Makes the parent turn the button down, which is the path under test.
    parent.mbRefuse = true;
    C::LayoutNode host;
    C::LayoutNodeItem hostItem(&host, 0, 0);
    ViewController view;
    PanelButtonElement element;
    EXPECT_EQ(element.createLayoutItem(&view, &parent, &hostItem), nullptr);
    // No node may stay attached to the host after the refusal.
    EXPECT_EQ(host.mpFirstChild, nullptr);
    // The message names both sides by their full type names, so renaming either class or its
    // namespace changes the expected text.
    EXPECT_TRUE(log.contains("Failed to add Kiv::UI::PanelButtonElement to parent Kiv::UI::Testing::RefusingParent"));
}

} // namespace
