// The label element on the built-in theme's label style: what its members
// do to the label control when it is applied, its run-time setters, its
// style states and the label styles it reads from markup.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivComposite/Text/FontManager.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/ImageAsset.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/DocumentThemeRecord.h"
#include "KivUIML/Core/UIMLBinaryDataLoader.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/LabelElement.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/StateElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/LogCapture.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"
#include "Testing/UimlWriter.h"

#include "KivUIML/Registration/Tests/MarkupTestElements.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace LabelElementTest {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
using Kiv::Testing::UiThemeAssets;

using Parent = Kiv::UI::Testing::RefusingParent;

// The default colours of the built-in "label" style.
constexpr uint32_t kEnabledColour = 0xffe4e4e4u;
// Colour words in these tests carry alpha in the top byte, then blue, green and red, while markup
// text starts with red. "#FF000080" (red FF, alpha 80) is therefore expected as 0x800000ff, and
// "0,0,255", which gives no alpha, as the opaque 0xffff0000.
constexpr uint32_t kDisabledColour = 0xff898989u;

// Fonts are compared by id, not by path: the expected path is loaded again and the id it gets is
// matched against the label's. This depends on the font manager answering the same id for a path
// that is already loaded.
uint8_t fontOf(const char* path) { return C::getFontManager()->loadFontSet(path); }

// Shared ground for the label tests: a harness with the built-in theme assets, a 200 by 100 parent
// node, a view and a parent that accepts children unless told otherwise. Tests either build a
// label from an element with create(), apply an element again with setupLayoutItem(), or change a
// single member with push().
class LabelElementTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The task system comes first here and goes last in TearDown, so the harness, assets and
        // nodes all live inside its lifetime. A fatal assertion in SetUp skips the test body, but
        // googletest still calls TearDown.
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        mpAssets = std::make_unique<UiThemeAssets>(*mpHarness);
        ASSERT_TRUE(mpAssets->ok());
        // An id of 0 means that no theme was registered. The theme is then looked up through the
        // current theme id, so the tests work on the theme that labels get by default.
        ASSERT_NE(mpAssets->registerTheme(), 0u);
        mpTheme = findTheme(currentThemeId());
        ASSERT_NE(mpTheme, nullptr);
        // Gives the theme a font resource under a plain name. Tests that use "Title" as a font
        // expect the heading font where names are looked up in the theme, and no font where the
        // text is taken as a path.
        mpTheme->setResource("Title", UiThemeAssets::kHeadingFont);
        registerUIMLCoreTypes();
        mpView = std::make_unique<ViewController>();
        mpParentNode = std::make_unique<C::LayoutNode>();
        mpParentNode->setSize(200, 100);
        mpHarness->add(*mpParentNode);
        // The item wraps the parent node by raw pointer, so it is made after the node and released
        // before it in TearDown.
        mpParentItem = std::make_unique<C::LayoutNodeItem>(mpParentNode.get(), 0, 0);
    }
    void TearDown() override
    {
        mpParentItem.reset();
        // The node is null here in two cases: SetUp stopped before making it, or
        // LabelStyleTests::TearDown has already released it. Otherwise it is detached from the
        // harness before it is destroyed.
        if (mpParentNode)
            mpParentNode->removeFromParent(false);
        mpParentNode.reset();
        mpView.reset();
        mpAssets.reset();
        mpHarness.reset();
        Kiv::Base::TaskSystem::destroy();
    }

    // The label the element makes under the parent node.
    Label* create(LabelElement& element)
    {
        // Goes through the element's full creation path, which also attaches the label to the
        // parent node, and that is when the default style arrives. The result is null both when no
        // item is made and when the item's node is not a Label, so callers assert on it before
        // use. Calling it again adds another label beside the earlier ones.
        C::LayoutItem* item = element.createLayoutItem(mpView.get(), &mParent, mpParentItem.get());
        return item ? dynamic_cast<Label*>(item->getNode()) : nullptr;
    }

    // Runs the member's setter on the label with the text as the value.
    void push(Label& label, const char* member, const char* text)
    {
        // Setters are found by the FNV-1a hash of the C++ member name, such as "mFont", not by the
        // markup attribute name "Font". When none is found the assertion leaves this helper alone;
        // the calling test goes on and mbLastPush keeps its earlier value.
        const MemberSetter setter = findMemberSetter(R::typeOf<LabelElement>(), Kiv::Base::hashFnv1a(member));
        ASSERT_NE(setter, nullptr) << member;
        const Kiv::Base::String value(text);
        // A fresh element with no members set shows that the setter needs nothing from the element
        // that made the label. The target is reached through the label's owner item, so the label
        // has to come from create() and not from the stack.
        LabelElement element;
        mbLastPush = setter(&element, label.mOwnerItem.mpItem, R::typeOf<Kiv::Base::String>(), &value, 0);
    }
    // What the last setter answered: true when the text converted and was applied. It is a member
    // because a function that uses ASSERT_NE must return void.
    bool mbLastPush = false;

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::unique_ptr<UiThemeAssets> mpAssets;
    // Borrowed from the theme lookup and not released by the fixture.
    Theme* mpTheme = nullptr;
    std::unique_ptr<ViewController> mpView;
    // Accepts labels until a test sets mbRefuse, which makes creation fail.
    Parent mParent;
    std::unique_ptr<C::LayoutNode> mpParentNode;
    std::unique_ptr<C::LayoutNodeItem> mpParentItem;
};

Kiv::Base::WString wide(const char* text) { return Kiv::Base::WString(text); }

// The baseline for the other tests: with nothing but a text given, every value checked here comes
// from the style or from the label's defaults. State 0 is the enabled state and 1 the disabled
// one.
TEST_F(LabelElementTests, ALabelWithOnlyATextIsEnabledCentredAndInItsStylesColourAndFont)
{
    LabelElement element;
    element.mText.parse("Hello");
    Label* label = create(element);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->getText() == wide("Hello"));
    EXPECT_EQ(label->mbEnabled, 1);
    EXPECT_EQ(label->getState(), 0);
    EXPECT_EQ(label->mCellAlignment, uint32_t(C::ALIGN_CENTER));
    EXPECT_EQ(label->mScaleMode, Label::kScaleNone);
    EXPECT_EQ(label->mTextNode.getFont(), fontOf(UiThemeAssets::kRegularFont));
    EXPECT_EQ(label->mTextNode.mColor, kEnabledColour);
    EXPECT_NE(label->mpStyle, nullptr) << "the default style is applied when the label is attached";
}

TEST_F(LabelElementTests, AFontWithASchemeIsAPathAndANameIsLookedUpInTheThemeOnlyAtApply)
{
    struct Row {
        const char* font;
        const char* colour;
        const char* expectedFont;
        uint32_t expectedColour;
    };
    // At apply a text colour counts only together with a font that resolves. The third row shows
    // the other half of that rule: a font without a colour gives opaque white, not the style's
    // grey. The last row shows that an unresolved font drops the given colour as well.
    const Row rows[] = {
        {UiThemeAssets::kHeadingFont, "#FF000080", UiThemeAssets::kHeadingFont, 0x800000ffu},
        {"Title", "#00FF00FF", UiThemeAssets::kHeadingFont, 0xff00ff00u},
        {"font_detail", nullptr, UiThemeAssets::kDetailFont, 0xffffffffu},
        // A name the theme does not hold gives the label no font: the
        // style's stays, and so does its colour.
        {"NoSuchFont", "#FF000080", UiThemeAssets::kRegularFont, kEnabledColour},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.font);
        LabelElement element;
        element.mFont.parse(row.font);
        if (row.colour)
            element.mTextColor.parse(row.colour);
        // Each row gets a new label, so a font or colour from an earlier row cannot make a later
        // one pass.
        Label* label = create(element);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->mTextNode.getFont(), fontOf(row.expectedFont));
        EXPECT_EQ(label->mTextNode.mColor, row.expectedColour);
    }

    // Through the setter the same name is a path, which loads no font.
    LabelElement element;
    element.mText.parse("x");
    Label* label = create(element);
    ASSERT_NE(label, nullptr);
    push(*label, "mFont", UiThemeAssets::kHeadingFont);
    EXPECT_EQ(label->mTextNode.getFont(), fontOf(UiThemeAssets::kHeadingFont));
    // The heading font from the push before is replaced by kNoFontSet, so a path that fails to
    // load overwrites the font. At apply it is different: a name the theme lacks leaves the font
    // that was there.
    push(*label, "mFont", "Title");
    EXPECT_EQ(label->mTextNode.getFont(), C::kNoFontSet);
    EXPECT_EQ(label->mTextNode.mColor, kEnabledColour) << "the setter keeps the label's colour";
}

TEST_F(LabelElementTests, WithoutAStyleAFontNameGivesNoPath)
{
    // A label that never entered a tree has no style record.
    Label label;
    // The precondition of the whole test: names are looked up through the label's style, so with a
    // style present "Title" would resolve and the check below would fail.
    ASSERT_EQ(label.mpStyle, nullptr);
    LabelElement element;
    element.mFont.parse("Title");
    element.setupLayoutItem(mpView.get(), &label);
    EXPECT_EQ(label.mTextNode.getFont(), C::kNoFontSet);
    // The same element and label are used again, so the one thing that changes between the two
    // applies is the font text.
    element.mFont.parse(UiThemeAssets::kHeadingFont);
    element.setupLayoutItem(mpView.get(), &label);
    EXPECT_EQ(label.mTextNode.getFont(), fontOf(UiThemeAssets::kHeadingFont)) << "a path needs no style";
}

// Covers how the four fit switches and word wrap combine into one scale mode. The plain fit switch
// picks a direction by itself: height when the label wraps, width when it does not.
TEST_F(LabelElementTests, TheFitMembersChooseTheModeAndTheLastOneWins)
{
    struct Row {
        const char* name;
        const char* fit;
        const char* wrap;
        const char* width;
        const char* height;
        const char* area;
        uint32_t mode;
        uint16_t flags;
    };
    // A null entry leaves the member unset, which is not the same as "false". Against the 0x1844
    // of a label with nothing set, wrapping and the height and area fits add the two lowest bits,
    // giving 0x1847. The width fit adds the lowest bit and clears 0x40, giving 0x1805.
    const Row rows[] = {
        {"fit while wrapping fits the height", "true", "true", nullptr, nullptr, nullptr, Label::kScaleFitHeight, 0x1847},
        {"fit without wrap fits the width", "true", "false", nullptr, nullptr, nullptr, Label::kScaleFitWidth, 0x1805},
        {"fit on a label that does not wrap", "true", nullptr, nullptr, nullptr, nullptr, Label::kScaleFitWidth, 0x1805},
        {"area then width ends in width", nullptr, nullptr, "true", nullptr, "true", Label::kScaleFitWidth, 0x1805},
        {"area alone", nullptr, nullptr, nullptr, nullptr, "true", Label::kScaleFitArea, 0x1847},
        {"height alone", nullptr, nullptr, nullptr, "true", nullptr, Label::kScaleFitHeight, 0x1847},
        {"wrap alone fits nothing", nullptr, "true", nullptr, nullptr, nullptr, Label::kScaleNone, 0x1847},
        {"nothing", nullptr, nullptr, nullptr, nullptr, nullptr, Label::kScaleNone, 0x1844},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LabelElement element;
        element.mText.parse("A text that is longer than its box");
        // The area switch is parsed last here, yet the row that sets both area and width ends in
        // width. The winner is thus decided by the fixed order in which the element applies its
        // members, not by the order in which they were set.
        const std::pair<UIMLProperty<bool>*, const char*> members[] = {{&element.mScaleToFit, row.fit},
                                                                       {&element.mWordWrap, row.wrap},
                                                                       {&element.mScaleToFitWidth, row.width},
                                                                       {&element.mScaleToFitHeight, row.height},
                                                                       {&element.mScaleToFitArea, row.area}};
        for (const auto& [member, text] : members)
            if (text)
                member->parse(text);
        Label* label = create(element);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->mScaleMode, row.mode);
        EXPECT_EQ(label->getLayoutFlags(), row.flags);
        EXPECT_EQ(label->mCellAlignment, uint32_t(C::ALIGN_CENTER));
    }
}

// Shows which settings survive a second apply. The scale mode stays because the later elements set
// no fit member, while the cell alignment is written again at each of these applies and falls back
// to centre when the element does not give one.
TEST_F(LabelElementTests, ALabelFittingByHeightKeepsItWhenReappliedWithCentreUnlessACellAlignmentIsGiven)
{
    LabelElement first;
    first.mScaleToFitHeight.parse("true");
    first.mTextCellAlignment.parse("ALIGN_TOP_LEFT");
    Label* label = create(first);
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->mScaleMode, Label::kScaleFitHeight);
    ASSERT_EQ(label->mCellAlignment, uint32_t(C::ALIGN_TOP_LEFT));

    // No member is set on this element, so whatever changes on the label comes from the defaults
    // that an apply writes.
    LabelElement plain;
    plain.setupLayoutItem(mpView.get(), label);
    EXPECT_EQ(label->mScaleMode, Label::kScaleFitHeight);
    EXPECT_EQ(label->mCellAlignment, uint32_t(C::ALIGN_CENTER));

    LabelElement aligned;
    aligned.mTextCellAlignment.parse("ALIGN_BOTTOM_RIGHT");
    aligned.setupLayoutItem(mpView.get(), label);
    EXPECT_EQ(label->mScaleMode, Label::kScaleFitHeight);
    EXPECT_EQ(label->mCellAlignment, uint32_t(C::ALIGN_BOTTOM_RIGHT));
}

TEST_F(LabelElementTests, AnEmptyTextClearsTheLabelAtApply)
{
    LabelElement first;
    first.mText.parse("Old");
    Label* label = create(first);
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->getText() == wide("Old"));
    // Applied to the label that already shows "Old", so the check below proves that a text was
    // removed and not merely that none was ever set.
    LabelElement empty;
    empty.mText.parse("");
    empty.setupLayoutItem(mpView.get(), label);
    EXPECT_TRUE(label->getText().isEmpty());
}

// The two ways to set a colour differ: applying an element ignores a text colour that comes
// without a font, while the setter writes it at once.
TEST_F(LabelElementTests, AColourWithoutAFontKeepsTheStylesUntilTheSetterIsUsed)
{
    LabelElement element;
    element.mText.parse("x");
    element.mTextColor.parse("#FF000080");
    Label* label = create(element);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->mTextNode.mColor, kEnabledColour);
    push(*label, "mTextColor", "#FF000080");
    EXPECT_EQ(label->mTextNode.mColor, 0x800000ffu);
    // The tint target reads and sets the same colour.
    C::Tintable* tint = element.getTintTarget(label);
    ASSERT_NE(tint, nullptr);
    EXPECT_EQ(*tint->getColor(), 0x800000ffu);
    tint->setColor(0xff00ff00u);
    EXPECT_EQ(label->mTextNode.mColor, 0xff00ff00u);
    // A node that is not a label has no tint target, so callers have to be ready for null.
    EXPECT_EQ(element.getTintTarget(mpParentNode.get()), nullptr);
}

// All rows work on one label and run in order, so each "before" value depends on the rows above
// it. Moving, adding or removing a row means checking the "before" values of those that follow.
TEST_F(LabelElementTests, EachSetterDrivesItsLabelOperationAndAValueThatDoesNotConvertChangesNothing)
{
    LabelElement element;
    element.mText.parse("x");
    Label* label = create(element);
    ASSERT_NE(label, nullptr);
    struct Row {
        const char* member;
        const char* good;
        const char* bad;
        std::function<uint32_t(Label&)> read;
        uint32_t before;
        uint32_t after;
    };
    // The first row disables the label, which is why the colour row after it starts from the
    // disabled colour and not the enabled one. "Magenta" in turn starts from the green that
    // "0,255,0" left. The cell alignment starts at 36, the value of ALIGN_CENTER that a label gets
    // when none is given.
    const std::vector<Row> rows = {
        {"mEnabled", "false", nullptr, [](Label& l) { return uint32_t(l.getState()); }, 0, 1},
        {"mTextColor", "0,255,0", "no colour", [](Label& l) { return l.mTextNode.mColor; }, kDisabledColour,
         0xff00ff00u},
        {"mTextColor", "Magenta", "purple", [](Label& l) { return l.mTextNode.mColor; }, 0xff00ff00u, 0xffff00ffu},
        {"mWrappingAlignment", "JUSTIFIED", "SIDEWAYS",
         [](Label& l) { return uint32_t(l.mTextNode.layout().getAlignment()); }, 0, 3},
        {"mTextCellAlignment", "ALIGN_TOP_RIGHT", "ALIGN_NOWHERE", [](Label& l) { return l.mCellAlignment; }, 36, 10},
        {"mFakeOutline", "true", nullptr,
         [](Label& l) { return uint32_t(l.mTextNode.getFlags8() & C::TextNode::kFlagFakeOutline); }, 0,
         C::TextNode::kFlagFakeOutline},
        {"mWordWrap", "true", nullptr, [](Label& l) { return uint32_t(l.getLayoutFlags()); }, 0x1844, 0x1847},
        {"mShadow", "true", nullptr,
         [](Label& l) { return uint32_t(l.mTextNode.getFlags8() & C::TextNode::kFlagShadow); }, 0,
         C::TextNode::kFlagShadow},
        {"mShadowColor", "#0000FFFF", "#xyz", [](Label& l) { return l.mTextNode.mShadowColor; }, 0xff000000u,
         0xffff0000u},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.member);
        EXPECT_EQ(row.read(*label), row.before);
        // The bad value goes first, while the label still holds "before", so a failed conversion
        // that wrote something would show up. Rows without a bad text skip this part.
        if (row.bad) {
            push(*label, row.member, row.bad);
            EXPECT_FALSE(mbLastPush) << "a value that does not convert answers 0";
            EXPECT_EQ(row.read(*label), row.before) << "a value that does not convert";
        }
        push(*label, row.member, row.good);
        EXPECT_TRUE(mbLastPush);
        EXPECT_EQ(row.read(*label), row.after);
    }
    // Checked outside the table because its rows compare 32-bit numbers and a text does not fit
    // there.
    push(*label, "mText", "New text");
    EXPECT_TRUE(label->getText() == wide("New text"));
    // The fit switches have no setters.
    for (const char* member : {"mScaleToFit", "mScaleToFitWidth", "mScaleToFitHeight", "mScaleToFitArea"})
        EXPECT_EQ(findMemberSetter(R::typeOf<LabelElement>(), Kiv::Base::hashFnv1a(member)), nullptr) << member;
}

TEST_F(LabelElementTests, ADisabledLabelShowsItsDisabledState)
{
    LabelElement element;
    element.mText.parse("off");
    element.mEnabled.parse("false");
    Label* label = create(element);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getState(), 1);
    EXPECT_EQ(label->mTextNode.mColor, kDisabledColour);
    // The names are the ones a style uses to address a state: "DISABLED" here is the same key that
    // the style tests pass to addState. An index past the last state answers null.
    EXPECT_STREQ(element.stateName(label->getState()), "DISABLED");
    EXPECT_STREQ(element.stateName(0), "ENABLED");
    EXPECT_EQ(element.stateName(2), nullptr);
}

TEST_F(LabelElementTests, TheMembersAreReflectedWithTheirHoldersAndTheTextContentIsTheText)
{
    const char* const names[] = {"mEnabled",          "mTextColor",       "mText",          "mFont",
                                 "mWrappingAlignment", "mTextCellAlignment", "mFakeOutline", "mWordWrap",
                                 "mShadow",            "mShadowColor",     "mScaleToFit",    "mScaleToFitWidth",
                                 "mScaleToFitHeight",  "mScaleToFitArea"};
    // Both the markup reader and the run-time setters depend on member names, so renaming a member
    // of LabelElement has to be matched here and wherever push() names it.
    const R::ITypeInfo* type = R::typeOf<LabelElement>();
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const R::PropertyAccessor* member = type->findProperty(name);
        ASSERT_NE(member, nullptr);
        ASSERT_NE(member->getType(), nullptr) << "the holder type is built";
    }
    LabelElement element;
    // The content property is the accessor of mText itself, which is how text between the opening
    // and closing tags becomes the label's text.
    EXPECT_EQ(element.getContentProperty(), type->findProperty("mText"));
}

TEST_F(LabelElementTests, ALabelReadFromALayoutTakesItsAttributesAndItsTextContent)
{
    // Attribute names are the member names without the leading "m". The values also vary the
    // spelling on purpose of coverage: "true", "yes" and "1" all switch a flag on, and "justified"
    // in lower case selects the same alignment as "JUSTIFIED" does through the setter.
    const std::string xml = "<Label WordWrap=\"true\" WrappingAlignment=\"justified\" "
                            "TextCellAlignment=\"ALIGN_BOTTOM_LEFT\" Shadow=\"yes\" ShadowColor=\"#FF000080\" "
                            "FakeOutline=\"1\" ScaleToFit=\"true\" Font=\"Title\" TextColor=\"0,255,0\">"
                            "Read from markup</Label>";
    UIMLTextDataLoader reader;
    // The reader hands over a raw tree, which the unique_ptr releases at the end of the test. The
    // cast then checks that the Label tag produced a label element and not some other type.
    std::unique_ptr<BaseElement> root(reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size()));
    auto* element = dynamic_cast<LabelElement*>(root.get());
    ASSERT_NE(element, nullptr);
    Label* label = create(*element);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->getText() == wide("Read from markup"));
    EXPECT_TRUE(label->isWordWrap());
    EXPECT_EQ(label->mTextNode.layout().getAlignment(), int32_t(C::TextLayout::JUSTIFIED));
    EXPECT_EQ(label->mCellAlignment, uint32_t(C::ALIGN_BOTTOM_LEFT));
    EXPECT_EQ(label->mScaleMode, Label::kScaleFitHeight) << "fit while wrapping";
    EXPECT_NE(label->mTextNode.getFlags8() & C::TextNode::kFlagShadow, 0);
    EXPECT_NE(label->mTextNode.getFlags8() & C::TextNode::kFlagFakeOutline, 0);
    EXPECT_EQ(label->mTextNode.mShadowColor, 0x800000ffu);
    EXPECT_EQ(label->mTextNode.getFont(), fontOf(UiThemeAssets::kHeadingFont));
    EXPECT_EQ(label->mTextNode.mColor, 0xff00ff00u);
}

// The path from a binding to the screen: the reader records a binding in place of a text, the view
// builds the nodes from the document, and a value set under the binding's path ends up in the
// label.
TEST_F(LabelElementTests, AViewBuildsTheLabelsOfItsDocumentAndAPushedValueReachesTheirText)
{
    const std::string xml = "<LayoutNode><Label Text=\"{Binding Path=Greeting}\" TextCellAlignment=\"ALIGN_LEFT\"/>"
                            "</LayoutNode>";
    UIMLTextDataLoader reader;
    UIMLDocument document;
    document.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    ASSERT_NE(document.mpRoot, nullptr);
    ASSERT_EQ(document.mpRoot->children().size(), 1u);
    ASSERT_EQ(document.mpRoot->children()[0]->bindings().size(), 1u) << "the text is bound";
    {
        // The view is declared in an inner block, after the document, so it is destroyed while the
        // document it was built from still exists.
        ViewController view;
        view.instantiate(&document);
        ASSERT_NE(view.getView(), nullptr);
        Label* label = nullptr;
        // Walks the direct children of the view's root and stops at the first label, so a label
        // nested deeper would not be found.
        for (C::Node* child = view.getView()->mpFirstChild; child && !label; child = child->mpNextSibling)
            label = dynamic_cast<Label*>(child);
        ASSERT_NE(label, nullptr) << "the view made no label";
        EXPECT_EQ(label->mCellAlignment, uint32_t(C::ALIGN_LEFT));
        const Kiv::Base::String greeting("Hello from the view");
        // The value is passed by address together with its type, and "Greeting" must match the
        // path in the binding.
        view.setValue("Greeting", &greeting, R::typeOf<Kiv::Base::String>());
        EXPECT_TRUE(label->getText() == wide("Hello from the view"));
    }
}

TEST_F(LabelElementTests, AParentThatRefusesTheLabelLeavesNoNode)
{
    // Capturing starts before the label is made, because the message is logged during creation.
    Kiv::Testing::LogCapture log;
    mParent.mbRefuse = true;
    LabelElement element;
    EXPECT_EQ(create(element), nullptr);
    // Creation must also undo its work: besides returning null it may not leave a half-attached
    // node under the parent.
    EXPECT_EQ(mpParentNode->mpFirstChild, nullptr);
    EXPECT_TRUE(log.contains("Failed to add Kiv::UI::LabelElement to parent Kiv::UI::Testing::RefusingParent"));
}

// A label style of markup setters, registered with the theme.
class LabelStyleTests : public LabelElementTests {
protected:
    // Builds a style from name and value pairs and hands back a borrowed pointer; mStyles keeps
    // ownership. The setters can live on the stack because addChild answers false, meaning that
    // the style did not keep the object. The check is an EXPECT since a function that returns a
    // value cannot use ASSERT.
    StyleElement* style(const char* key, const std::vector<std::pair<const char*, const char*>>& setters)
    {
        auto* made = new StyleElement;
        made->mKey = key;
        for (const auto& [name, value] : setters) {
            SetterElement setter;
            setter.mProperty = name;
            setter.mValue = value;
            EXPECT_FALSE(made->addChild(&setter)) << "a style keeps a setter's pair, not the setter";
        }
        mStyles.emplace_back(made);
        return made;
    }
    // The labels go before the records they use.
    void TearDown() override
    {
        // The same release as in the base class, only earlier: it has to come before the styles
        // are unregistered. The base TearDown later finds both pointers null.
        mpParentItem.reset();
        mpParentNode->removeFromParent(false);
        mpParentNode.reset();
        for (const auto& made : mStyles)
            LabelElement::unregisterStyle(mpTheme, made->mKey.c_str());
        // The record was built from the document tree, so it is destroyed before the tree is
        // released. It is set by the compiled document test alone.
        destroyThemeRecord(mpRecord);
        mpDocumentRoot.reset();
        // A manager exists only if a test created one, hence the check.
        if (UIMLDocumentManager::get())
            UIMLDocumentManager::destroy();
        LabelElementTests::TearDown();
    }
    // Holds every style made through style(), including those whose registration was refused, so
    // TearDown may unregister one name more than once.
    std::vector<std::unique_ptr<StyleElement>> mStyles;
    std::unique_ptr<BaseElement> mpDocumentRoot;
    DocumentThemeRecord* mpRecord = nullptr;
};

// The padding used on a side is the larger of "Padding" and that side's own value. Left is max(4,
// 10) = 10; top and right stay at 0 and so become 4, as does the bottom, which has no setter.
TEST_F(LabelStyleTests, PaddingsTakeTheLargerOfAllSidesAndTheSideAndTheTextStyleIsRead)
{
    ASSERT_TRUE(LabelElement::registerStyle(
        mpTheme, style("padded", {{"Padding", "4"},
                                  {"PaddingLeft", "10"},
                                  {"PaddingTop", ""},
                                  {"PaddingRight", "x"},
                                  {"Color", "0,0,255"},
                                  {"Font", "Title"},
                                  {"Shadow", "true"},
                                  {"ShadowColor", "#FF0000FF"},
                                  {"ShadowOffsetX", "-3"},
                                  {"ShadowOffsetY", "260"}})));
    LabelElement element;
    element.mStyle.parse("padded");
    Label* label = create(element);
    ASSERT_NE(label, nullptr);
    const LabelStateStyle* entry = label->currentStateStyle();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->mMinPadding, 4u);
    EXPECT_EQ(entry->mPadding[0], 10u);
    EXPECT_EQ(entry->mPadding[1], 0u) << "an empty value leaves the field";
    EXPECT_EQ(entry->mPadding[2], 0u) << "a value that does not convert leaves the field";
    // Left 10, and 4 on every other side.
    const Kiv::Math::Vector2 size = label->preferredSize();
    // With the text gone only the paddings count: 10 + 4 = 14 wide and 4 + 4 = 8 high.
    label->setText(Kiv::Base::WString(), true);
    const Kiv::Math::Vector2 empty = label->preferredSize();
    EXPECT_EQ(empty.x, 14.0f);
    EXPECT_EQ(empty.y, 8.0f);
    EXPECT_GE(size.x, empty.x);
    EXPECT_EQ(label->mTextNode.mColor, 0xffff0000u);
    EXPECT_EQ(label->mTextNode.getFont(), fontOf(UiThemeAssets::kHeadingFont));
    EXPECT_EQ(entry->mText.mShadowOption, 1);
    EXPECT_EQ(entry->mText.mShadowColour, 0xff0000ffu);
    EXPECT_EQ(entry->mText.mShadowOffsetX, -3);
    // 260 is 0x104, and its low byte is 4. The -3 above fits into eight signed bits and arrives
    // unchanged.
    EXPECT_EQ(entry->mText.mShadowOffsetY, 4) << "the low 8 bits of the integer";
    // The disabled state reads the same keys into its own record.
    const LabelStateStyle* disabled = label->stateStyle(1);
    ASSERT_NE(disabled, nullptr);
    // The style has no state element of its own, yet each state gets a separate record filled from
    // the style's setters, so the left padding of 10 is there too.
    EXPECT_NE(disabled, entry);
    EXPECT_EQ(disabled->mPadding[0], 10u);
}

TEST_F(LabelStyleTests, EachStateReadsItsOwnBackgroundPicture)
{
    // The enabled state takes the style's nine-slice; the disabled state
    // its own single picture; "Source" without a mode is one region.
    StyleElement* made = style("pictured", {{"RenderMode", "QUAD_SLICE9"}, {"Source", "controls_atlas:button-up"}});
    StateElement disabled;
    for (const auto& [name, value] : {std::pair{"RenderMode", "QUAD"}, std::pair{"Source", "controls_atlas:check-up"}}) {
        SetterElement setter;
        setter.mProperty = name;
        setter.mValue = value;
        disabled.addChild(&setter);
    }
    // The key has to be the state's name as stateName gives it, and the state is added before the
    // style is registered, since registration is what reads the style for labels.
    made->addState("DISABLED", &disabled);
    ASSERT_TRUE(LabelElement::registerStyle(mpTheme, made));
    // A source that cannot be resolved does not make registration fail; the style is accepted and
    // its background just has no regions.
    ASSERT_TRUE(LabelElement::registerStyle(mpTheme, style("unresolved", {{"Source", "no atlas part"}})));

    // The expected pictures are loaded straight from the atlas, so the region hashes can be
    // compared without writing numbers into the test. "Source" names the atlas and the part joined
    // by a colon, here the part "button-up".
    ImageAsset nine;
    nine.loadSliced(UiThemeAssets::kControlsAtlas, "button-up", ImageAsset::kSlice9);
    ImageAsset single;
    single.loadQuad(UiThemeAssets::kControlsAtlas, "check-up");
    LabelElement element;
    element.mStyle.parse("pictured");
    Label* label = create(element);
    ASSERT_NE(label, nullptr);
    const LabelStateStyle* enabled = label->stateStyle(0);
    const LabelStateStyle* off = label->stateStyle(1);
    ASSERT_NE(enabled, nullptr);
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(enabled->mBackground.mMode, ImageAsset::kSlice9);
    ASSERT_EQ(enabled->mBackground.mRegionCount, 9u);
    EXPECT_EQ(enabled->mBackground.mRegionHashes[4], nine.mRegionHashes[4]);
    EXPECT_EQ(off->mBackground.mMode, ImageAsset::kQuad);
    ASSERT_EQ(off->mBackground.mRegionCount, 1u);
    EXPECT_EQ(off->mBackground.mRegionHashes[0], single.mRegionHashes[0]);
    // The background adds no node of its own, even with nine regions.
    EXPECT_EQ(label->getChildCount(), 1u) << "the label draws its text alone";

    LabelElement plain;
    plain.mStyle.parse("unresolved");
    Label* without = create(plain);
    ASSERT_NE(without, nullptr);
    ASSERT_NE(without->currentStateStyle(), nullptr);
    EXPECT_EQ(without->currentStateStyle()->mBackground.mRegionCount, 0u) << "a source that does not resolve";
}

TEST_F(LabelStyleTests, ADisabledLabelShowsItsDisabledStatesPaddingsAndColour)
{
    // The disabled state below replaces just the left padding and the colour. The rest comes from
    // the style, so "Padding" 2 still sets the right side in both states.
    StyleElement* made = style("states", {{"Padding", "2"}, {"PaddingLeft", "5"}, {"Color", "#FFFFFFFF"}, {"Font", "font_regular"}});
    StateElement disabled;
    for (const auto& [name, value] : {std::pair{"PaddingLeft", "12"}, std::pair{"Color", "#808080FF"}}) {
        SetterElement setter;
        setter.mProperty = name;
        setter.mValue = value;
        disabled.addChild(&setter);
    }
    made->addState("DISABLED", &disabled);
    ASSERT_TRUE(LabelElement::registerStyle(mpTheme, made));

    struct Row {
        const char* enabled;
        uint8_t state;
        float width;
        uint32_t colour;
    };
    // Enabled: max(2, 5) = 5 on the left plus 2 on the right gives 7. Disabled: max(2, 12) = 12
    // plus 2 gives 14.
    for (const Row& row : {Row{"true", 0, 7.0f, 0xffffffffu}, Row{"false", 1, 14.0f, 0xff808080u}}) {
        SCOPED_TRACE(row.enabled);
        LabelElement element;
        element.mStyle.parse("states");
        element.mEnabled.parse(row.enabled);
        Label* label = create(element);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getState(), row.state);
        EXPECT_EQ(label->preferredSize().x, row.width) << "left padding plus 2 on the right, no text";
        EXPECT_EQ(label->mTextNode.mColor, row.colour);
    }
}

TEST_F(LabelStyleTests, ALabelStyleOfACompiledThemeDocumentReachesTheLabelsThatAskForIt)
{
    const std::string xml = "<Application><Application.Resources><Style Key=\"doc-label\" "
                            "TargetType=\"Label\"><Setter Property=\"Padding\" Value=\"3\"/><Setter "
                            "Property=\"PaddingLeft\" Value=\"9\"/></Style></Application.Resources>"
                            "</Application>";
    std::string bytes, error;
    // The markup is compiled and read back through the binary loader, so the style takes the route
    // of a compiled document and not that of the text reader.
    ASSERT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
    UIMLBinaryDataLoader reader;
    // Kept in the fixture and not in a local, so that the tree outlives the theme record, which
    // TearDown destroys first.
    mpDocumentRoot.reset(reader.read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_NE(mpDocumentRoot, nullptr);
    UIMLDocumentManager* manager = UIMLDocumentManager::create();
    // The theme has to be set before the record is built, because the record takes its theme index
    // from the manager.
    manager->setTheme(mpTheme->getId());
    mpRecord = buildThemeRecord(manager, mpDocumentRoot.get());
    ASSERT_NE(mpRecord, nullptr);
    EXPECT_EQ(mpRecord->mThemeIndex, mpTheme->getId());
    // Styles are stored in the record under the FNV-1a hash of their key, whereas Label::styles()
    // is asked by the name itself.
    const DocumentThemeRecord::StyleEntry* entry = mpRecord->mStyles.find(Kiv::Base::hashFnv1a("doc-label"));
    ASSERT_NE(entry, nullptr) << "the style was not taken";
    EXPECT_FALSE(entry->mbNoReader) << "the label's style reader took it";
    EXPECT_TRUE(Label::styles().hasStyle("doc-label"));

    LabelElement element;
    element.mStyle.parse("doc-label");
    Label* label = create(element);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->preferredSize().x, 12.0f) << "left 9 and 3 on the right, no text";
}

TEST_F(LabelStyleTests, ASecondStyleOfOneNameIsRefusedAndTheFirstStays)
{
    ASSERT_TRUE(LabelElement::registerStyle(mpTheme, style("twice", {{"Padding", "2"}})));
    // A refused registration leaves the first style in place: the label at the end still reads a
    // padding of 2 and not 9. To replace a style, unregister its name first, as done with "gone"
    // below.
    EXPECT_FALSE(LabelElement::registerStyle(mpTheme, style("twice", {{"Padding", "9"}})));
    // Without a theme the registration answers false instead of failing an assertion.
    EXPECT_FALSE(LabelElement::registerStyle(nullptr, style("other", {})));
    // Removed, the name can be registered again.
    ASSERT_TRUE(LabelElement::registerStyle(mpTheme, style("gone", {{"Padding", "1"}})));
    LabelElement::unregisterStyle(mpTheme, "gone");
    EXPECT_FALSE(Label::styles().hasStyle("gone"));
    EXPECT_TRUE(LabelElement::registerStyle(mpTheme, style("gone", {{"Padding", "3"}})));
    LabelElement element;
    element.mStyle.parse("twice");
    Label* label = create(element);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->currentStateStyle(), nullptr);
    EXPECT_EQ(label->currentStateStyle()->mMinPadding, 2u);
}

} // namespace LabelElementTest
