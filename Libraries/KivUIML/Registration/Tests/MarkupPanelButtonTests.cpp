// The markup panel button: its styles by exact theme id, its state blocks
// and the texts they push into the content view.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/HashedString.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivUI/Theme.h"
#include "KivComposite/Layout/LayoutStacked.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/MarkupPanelButton.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace PanelButtonTest {

using namespace Kiv::UI;
using Kiv::Base::String;
namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;

// A named item of the content view whose text member records what it gets.
struct Face : public LayoutItemElement {
    using R::RTTIObject::getTypeInfo;
    const R::ITypeInfo* getTypeInfo() const override;
    Kiv::Base::HashedString mKeyName;
    String mText;
};

void declareFace(R::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::HashedString>(elementMemberOffset(&Face::mKeyName), "mName");
    d->addProperty<String>(elementMemberOffset(&Face::mText), "mText");
}

ElementDescriptor<Face, LayoutItemElement, ElementFactoryKind::Registered, &declareFace> sFaceType("PanelButtonTest::Face");
const R::ITypeInfo* Face::getTypeInfo() const { return &sFaceType; }

std::vector<std::pair<std::string, std::string>> gPushed;

bool setText(BaseElement* element, C::LayoutItem*, const R::ITypeInfo* type, const void* value, uint32_t key)
{
    String text;
    if (!assignPropertyValue(type, value, R::typeOf<String>(), &text, key))
        return false;
    auto* face = static_cast<Face*>(element);
    face->mText = text;
    gPushed.emplace_back(face->mKeyName.mHash == Kiv::Base::hashFnv1a("Caption") ? "Caption" : "Icon", text);
    return true;
}

class MarkupPanelButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerUIMLCoreTypes();
        registerMemberAccessor(&sFaceType, "mText", &setText);
        gPushed.clear();
        createThemeRegistry();
        mpTheme = registerTheme(7);
        ASSERT_NE(mpTheme, nullptr);
    }
    void TearDown() override
    {
        MarkupPanelButton::styles().clear();
        destroyThemeRegistry();
    }

    MarkupPanelButtonStyle& addStyle(const char* name)
    {
        StyleRecord* record = MarkupPanelButton::styles().registerStyle(mpTheme, name, StyleBuilder{}, nullptr);
        EXPECT_NE(record, nullptr);
        return MarkupPanelButton::Styles::of(record)->mData;
    }

    Theme* mpTheme = nullptr;
};

// Two faces bound to the names "Caption" and "Icon".
struct ContentView {
    ContentView() : mCaptionItem(&mCaptionNode, 0, 0), mIconItem(&mIconNode, 0, 0)
    {
        mDocument.mName = "content";
        mView.instantiate(&mDocument);
        place(mCaption, mCaptionItem, "Caption");
        place(mIcon, mIconItem, "Icon");
    }
    void place(Face& face, C::LayoutNodeItem& item, const char* name)
    {
        face.mKeyName.mHash = Kiv::Base::hashFnv1a(name);
        face.registerBinding(Kiv::Base::hashFnv1a("mText"), Kiv::Base::hashFnv1a(name), 0);
        mView.registerItem(&item, &face);
    }
    UIMLDocument mDocument;
    ViewController mView;
    Face mCaption;
    Face mIcon;
    C::LayoutNode mCaptionNode;
    C::LayoutNode mIconNode;
    C::LayoutNodeItem mCaptionItem;
    C::LayoutNodeItem mIconItem;
};

TEST_F(MarkupPanelButtonTest, AStateChangePushesTheStatesTextsInNameOrder)
{
    MarkupPanelButtonStyle& style = addStyle("panelbutton");
    style.mBlocks[kStateUp].mValues = {{"Icon", "up.png"}, {"Caption", "Play"}};
    style.mBlocks[kStateDisabled].mValues = {{"Caption", "Locked"}};
    ContentView content;
    MarkupPanelButton button;
    button.setContentView(&content.mView);
    button.applyStyle();
    ASSERT_NE(button.currentStateBlock(), nullptr);
    const std::vector<std::pair<std::string, std::string>> up = {{"Caption", "Play"}, {"Icon", "up.png"}};
    EXPECT_EQ(gPushed, up);
    gPushed.clear();
    button.setEnabled(false);
    EXPECT_EQ(gPushed, (std::vector<std::pair<std::string, std::string>>{{"Caption", "Locked"}}));
    EXPECT_EQ(content.mIcon.mText, "up.png");
    button.setContentView(nullptr);
}

TEST_F(MarkupPanelButtonTest, WithoutAStyleNothingIsPushedAndTheStateStillRefreshes)
{
    ContentView content;
    MarkupPanelButton button;
    button.setContentView(&content.mView);
    button.applyStyle(); // no "panelbutton" style in theme 7
    EXPECT_EQ(button.currentStateBlock(), nullptr);
    EXPECT_TRUE(gPushed.empty());
    // A view without a document takes nothing.
    addStyle("panelbutton").mBlocks[kStateUp].mValues = {{"Caption", "Play"}};
    ViewController bare;
    button.setContentView(&bare);
    button.applyStyle();
    EXPECT_NE(button.currentStateBlock(), nullptr);
    EXPECT_TRUE(gPushed.empty());
    button.setContentView(nullptr);
}

TEST_F(MarkupPanelButtonTest, StylesAreFoundUnderExactlyTheCurrentThemeId)
{
    // A table of another theme id is never used, even the next one up.
    Theme other(8);
    MarkupPanelButton::styles().registerStyle(&other, "panelbutton", StyleBuilder{}, nullptr);
    MarkupPanelButton button;
    button.applyStyle();
    EXPECT_EQ(button.currentStateBlock(), nullptr);
    EXPECT_FALSE(button.hasStyle("panelbutton"));

    addStyle("panelbutton");
    EXPECT_TRUE(button.hasStyle("panelbutton"));
    EXPECT_FALSE(button.hasStyle("neutral"));
    // An empty name is the key 0, not the hash of an empty text.
    EXPECT_FALSE(button.hasStyle(""));
    MarkupPanelButton::styles().registerStyle(mpTheme, 0u, StyleBuilder{}, 0u);
    EXPECT_TRUE(button.hasStyle(""));
    EXPECT_TRUE(button.hasStyle(nullptr));
    EXPECT_EQ(button.defaultStyleId(), 0xc212aef1u);
}

TEST_F(MarkupPanelButtonTest, StateBlocksPastTheHeldStatesAreNull)
{
    addStyle("panelbutton");
    MarkupPanelButton button;
    button.applyStyle();
    for (uint32_t index = 0; index < ButtonStyleStates::kStateCount; ++index)
        EXPECT_NE(button.stateBlock(index), nullptr) << index;
    EXPECT_EQ(button.stateBlock(ButtonStyleStates::kStateCount), nullptr);
    EXPECT_EQ(button.stateBlock(0xffffffffu), nullptr);
}

TEST_F(MarkupPanelButtonTest, APanelButtonElementMakesAMarkupPanelButtonInTheView)
{
    Kiv::Testing::UiHarness harness(256, 128);
    auto* root = new LayoutNodeElement();
    root->addChild(new PanelButtonElement());
    UIMLDocument document;
    document.mpRoot = root;
    ViewController view;
    view.instantiate(&document);
    C::LayoutNode* content = view.getView();
    ASSERT_NE(content, nullptr);
    ASSERT_NE(content->mpFirstChild, nullptr);
    auto* button = dynamic_cast<MarkupPanelButton*>(content->mpFirstChild);
    ASSERT_NE(button, nullptr) << "the scene object is the markup panel button";
    EXPECT_EQ(button->contentView(), nullptr);
    view.instantiate(nullptr);
    EXPECT_EQ(content->getChildCount(), 0u);
}

// A page whose first button shows the template of its style as its face,
// with a caption bound by name; the second names a resource that is no
// style, the third names none.
const char* const kFacePage =
    "<ContentPage><ContentPage.Resources>"
    "<Style Key=\"face\" TargetType=\"PanelButton\"><Style.Template>"
    "<Label Name=\"Caption\" Text=\"{Binding Path=Caption}\"/>"
    "</Style.Template></Style>"
    "<Int Key=\"count\" Value=\"3\"/>"
    "</ContentPage.Resources><BoxLayout>"
    "<PanelButton Name=\"Play\" Style=\"face\"/>"
    "<PanelButton Style=\"count\"/>"
    "<PanelButton/>"
    "</BoxLayout></ContentPage>";

class PanelButtonFaceTest : public MarkupPanelButtonTest {
protected:
    void SetUp() override
    {
        MarkupPanelButtonTest::SetUp();
        mpManager = UIMLDocumentManager::create();
        UIMLTextDataLoader reader;
        const std::string text = kFacePage;
        mDocument.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        ASSERT_NE(mDocument.mpRoot, nullptr);
    }
    void TearDown() override
    {
        mView.instantiate(nullptr);
        UIMLDocumentManager::destroy();
        MarkupPanelButtonTest::TearDown();
    }

    // The page's buttons in tree order (not those inside faces).
    std::vector<MarkupPanelButton*> buttons()
    {
        std::vector<MarkupPanelButton*> found;
        collect(mView.getView(), found);
        return found;
    }
    static void collect(C::Node* node, std::vector<MarkupPanelButton*>& found)
    {
        for (C::Node* child = node ? node->mpFirstChild : nullptr; child; child = child->mpNextSibling) {
            if (auto* button = dynamic_cast<MarkupPanelButton*>(child))
                found.push_back(button);
            else
                collect(child, found);
        }
    }

    static Label* caption(ViewController& face)
    {
        C::Node* node = face.findInstanceNode("Caption");
        return node ? dynamic_cast<Label*>(node) : nullptr;
    }

    Kiv::Testing::UiHarness mHarness{256, 128};
    UIMLDocumentManager* mpManager = nullptr;
    UIMLDocument mDocument;
    ViewController mView;
};

TEST_F(PanelButtonFaceTest, TheStylesTemplateBecomesTheButtonsFace)
{
    mView.instantiate(&mDocument);
    const std::vector<MarkupPanelButton*> found = buttons();
    ASSERT_EQ(found.size(), 3u);
    MarkupPanelButton& button = *found[0];
    ViewController* face = button.contentView();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->layoutPath(), "*From Def*");
    EXPECT_EQ(face->document(), &mDocument) << "the face resolves within the page";
    EXPECT_TRUE(mpManager->viewsOf("*From Def*").empty()) << "never registered";
    EXPECT_EQ(mpManager->viewsOf("").size(), 0u);

    // Centred in the content layout, stretched to it.
    C::LayoutNode* node = face->getView();
    EXPECT_EQ(node->mpParent, button.content());
    ASSERT_NE(node->mOwnerItem.mpItem, nullptr);
    EXPECT_EQ(node->mOwnerItem.mpItem->getAlignment() & C::kItemAlignmentMask, uint32_t(C::ALIGN_CENTER));
    EXPECT_EQ(node->getLayoutFlags(), 0x1855);
    EXPECT_TRUE(node->hasFlag(C::kNodeOwnedByParent));

    // The template's label is the face's, bound by its own name; the page
    // itself has no "Caption".
    const auto* style = dynamic_cast<const StyleElement*>(mView.findResource(Kiv::Base::hashFnv1a("face")));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(face->rootElement(), style->mTemplate);
    Label* label = caption(*face);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(mView.findInstanceNode("Caption"), nullptr);
    const String text("Start");
    mView.setValue("Play/Caption", &text, R::typeOf<String>());
    EXPECT_TRUE(label->getText() == Kiv::Base::WString("Start")) << "a path through the button reaches its face";

    // A resource that is no style, and no style at all: no face, the style
    // name still set.
    EXPECT_EQ(found[1]->contentView(), nullptr);
    EXPECT_EQ(found[1]->mStyleId, Kiv::Base::hashFnv1a("count"));
    EXPECT_EQ(found[2]->contentView(), nullptr);
}

TEST_F(PanelButtonFaceTest, AStateChangeSetsTheFacesTexts)
{
    MarkupPanelButtonStyle& style = addStyle("face");
    style.mBlocks[kStateUp].mValues = {{"Caption", "Play"}};
    style.mBlocks[kStateDisabled].mValues = {{"Caption", "Locked"}};
    mView.instantiate(&mDocument);
    ASSERT_EQ(buttons().size(), 3u);
    MarkupPanelButton& button = *buttons()[0];
    ASSERT_NE(button.contentView(), nullptr);
    Label* label = caption(*button.contentView());
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->getText() == Kiv::Base::WString("Play")) << "the face is there before the style applies";
    button.setEnabled(false);
    EXPECT_TRUE(label->getText() == Kiv::Base::WString("Locked"));
}

TEST_F(PanelButtonFaceTest, SettingTheContentReplacesTheFace)
{
    mView.instantiate(&mDocument);
    ASSERT_EQ(buttons().size(), 3u);
    MarkupPanelButton& button = *buttons()[0];
    ViewController* first = button.contentView();
    ASSERT_NE(first, nullptr);
    const uint32_t items = button.mpContentLayout->getItemCount();
    const auto* style = dynamic_cast<const StyleElement*>(mView.findResource(Kiv::Base::hashFnv1a("face")));
    ASSERT_NE(style, nullptr);

    PanelButtonElement::setContent(button, &mDocument, style->mTemplate);
    ASSERT_NE(button.contentView(), nullptr);
    EXPECT_NE(caption(*button.contentView()), nullptr);
    EXPECT_EQ(button.mpContentLayout->getItemCount(), items) << "the old face left the layout";
    uint32_t faces = 0;
    for (C::Node* child = button.content()->mpFirstChild; child; child = child->mpNextSibling)
        faces += dynamic_cast<ControllerView*>(child) ? 1u : 0u;
    EXPECT_EQ(faces, 1u);

    PanelButtonElement::setContent(button, &mDocument, nullptr);
    EXPECT_EQ(button.contentView(), nullptr);
    EXPECT_EQ(button.mpContentLayout->getItemCount(), items - 1);
}

// Where a template is written in a page it shows nothing; as a view's root
// it places its children as a layout node would.
TEST_F(PanelButtonFaceTest, ATemplateAsARootPlacesItsChildren)
{
    const std::string text = "<LayoutNode><Template><Label Name=\"Hidden\"/></Template><Label Name=\"Shown\"/>"
                             "</LayoutNode>";
    UIMLTextDataLoader reader;
    UIMLDocument page;
    page.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    ASSERT_NE(page.mpRoot, nullptr);
    ViewController view;
    view.instantiate(&page);
    EXPECT_NE(view.findInstanceNode("Shown"), nullptr);
    EXPECT_EQ(view.findInstanceNode("Hidden"), nullptr);

    ViewController face;
    face.instantiateDefinition(&page, page.mpRoot->children()[0]);
    EXPECT_NE(face.findInstanceNode("Hidden"), nullptr);
    EXPECT_EQ(face.layoutPath(), "*From Def*");
    view.instantiate(nullptr);
    face.instantiate(nullptr);
}

} // namespace PanelButtonTest
