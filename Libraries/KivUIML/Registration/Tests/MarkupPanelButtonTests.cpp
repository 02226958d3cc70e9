// The markup panel button: its styles by exact theme id, its state blocks
// and the texts they push into the content view.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/HashedString.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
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

} // namespace PanelButtonTest
