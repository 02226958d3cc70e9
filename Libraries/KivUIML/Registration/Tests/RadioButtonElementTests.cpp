// The radio button element: the radio button it makes under a parent that
// takes or refuses it, its eight state names, its groups, and its styles,
// kept in the theme's radio-button table apart from the other toggle
// families'. The switch element's creator and members, which like the
// radio's are the toggle button's, are checked beside it.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivUI/Controls/CheckBox.h"
#include "KivUI/Controls/RadioButton.h"
#include "KivUI/Controls/Switch.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/Controls/ToggleGroup.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/CheckBoxElement.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/PushButtonElement.h"
#include "KivUIML/Elements/RadioButtonElement.h"
#include "KivUIML/Elements/StateElement.h"
#include "KivUIML/Elements/SwitchElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "Testing/LogCapture.h"
#include "Testing/UiHarness.h"

#include "KivUIML/Registration/Tests/MarkupTestElements.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace RadioButtonElementTest {

using namespace Kiv::UI;
namespace C = Kiv::Composite;
namespace R = Kiv::RTTI;
using Kiv::UI::Testing::StyleValues;

using Parent = Kiv::UI::Testing::RefusingParent;

constexpr uint32_t kWhite = 0xffffffffu;
constexpr uint32_t kSelectedHover = 7;

class RadioButtonElementTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        registerUIMLCoreTypes();
        createThemeRegistry();
        mpTheme = registerTheme(Kiv::Base::hashFnv1a("radio-test"));
        ASSERT_NE(mpTheme, nullptr);
        mpView = std::make_unique<ViewController>();
        mpParentNode = std::make_unique<C::LayoutNode>();
        mpParentNode->setSize(200, 100);
        mpHarness->add(*mpParentNode);
        mpParentItem = std::make_unique<C::LayoutNodeItem>(mpParentNode.get(), 0, 0);
    }
    void TearDown() override
    {
        mpParentItem.reset();
        mpParentNode->removeFromParent(false);
        mpParentNode.reset();
        mpView.reset();
        mStyles.clear();
        mpDocument.reset();
        RadioButton::styles().clear();
        ToggleButton::styles().clear();
        CheckBox::styles().clear();
        destroyThemeRegistry();
        mpHarness.reset();
        Kiv::Base::TaskSystem::destroy();
    }

    StyleElement& style(const char* key, StyleValues values)
    {
        mStyles.push_back(Kiv::UI::Testing::makeStyle(key, values));
        return *mStyles.back();
    }

    // The records a control of the class finds for the key once it applied
    // it; null when its table has no style of that key.
    template <class Control>
    static const PushButtonStyleStates* appliedRecords(const char* key)
    {
        Control control;
        control.setStyleName(key);
        control.applyStyle();
        if (!control.mpStyle || control.mpStyle->mId != Kiv::Base::hashFnv1a(key))
            return nullptr;
        return &Control::Styles::of(control.mpStyle)->mData;
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    Theme* mpTheme = nullptr;
    std::vector<std::unique_ptr<StyleElement>> mStyles;
    std::unique_ptr<ViewController> mpView;
    Parent mParent;
    std::unique_ptr<C::LayoutNode> mpParentNode;
    std::unique_ptr<C::LayoutNodeItem> mpParentItem;
    std::unique_ptr<Kiv::UI::Testing::OwnedDocument> mpDocument;

    // Reads the markup and instantiates it into the fixture's view.
    void open(const std::string& xml)
    {
        UIMLTextDataLoader reader;
        BaseElement* root = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        ASSERT_NE(root, nullptr) << xml;
        mpDocument = std::make_unique<Kiv::UI::Testing::OwnedDocument>(root);
        mpView->instantiate(&mpDocument->mDocument);
    }
    template <class Control>
    Control* named(const char* name) const
    {
        const NamedItem* entry = mpView->findNamedItem(Kiv::Base::hashFnv1a(name));
        return entry && entry->mpItem ? dynamic_cast<Control*>(entry->mpItem->getNode()) : nullptr;
    }
};

// A "SELECTED_HOVER" tint reaches the eighth record only; the other seven
// take the style's own tint, or keep white when it has none.
TEST_F(RadioButtonElementTests, AStatesTintReachesItsOwnRecordOnly)
{
    struct Row {
        const char* mKey;
        StyleValues mOwn;
        uint32_t mOthers;
    };
    const Row rows[] = {
        {"own-tint", {{"Tint", "#0000FF"}}, 0xffff0000u},
        {"no-tint", {}, kWhite},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mKey);
        StyleElement& radio = style(row.mKey, row.mOwn);
        Kiv::UI::Testing::addStyleState(radio, "SELECTED_HOVER", {{"Tint", "#FF0000"}});
        ASSERT_TRUE(RadioButtonElement::registerStyle(mpTheme, &radio));
        const PushButtonStyleStates* states = appliedRecords<RadioButton>(row.mKey);
        ASSERT_NE(states, nullptr);
        for (uint32_t i = 0; i < PushButtonStyleStates::kStateCount; ++i)
            EXPECT_EQ(states->mStates[i].mAsset.mColor, i == kSelectedHover ? 0xff0000ffu : row.mOthers) << i;
    }
}

// The radio-button table is its own: a style of another toggle family is
// not found by a radio button, nor a radio style by the others, one key
// may stand in each table, and a second radio style of one key is refused
// while the first stays.
TEST_F(RadioButtonElementTests, ItsStylesAreKeptApartFromTheOtherToggleFamilies)
{
    StyleElement& radio = style("radio-only", {{"Min", "5,6"}});
    StyleElement& toggle = style("toggle-only", {{"Min", "7,8"}});
    StyleElement& tick = style("tick-only", {});
    ASSERT_TRUE(RadioButtonElement::registerStyle(mpTheme, &radio));
    ASSERT_TRUE(ToggleButtonElement::registerStyle(mpTheme, &toggle));
    ASSERT_TRUE(CheckBoxElement::registerStyle(mpTheme, &tick));

    EXPECT_NE(appliedRecords<RadioButton>("radio-only"), nullptr);
    EXPECT_EQ(appliedRecords<ToggleButton>("radio-only"), nullptr);
    EXPECT_EQ(appliedRecords<CheckBox>("radio-only"), nullptr);
    EXPECT_EQ(appliedRecords<RadioButton>("toggle-only"), nullptr);
    EXPECT_EQ(appliedRecords<RadioButton>("tick-only"), nullptr);
    StyleElement& shared = style("shared", {{"Min", "3,3"}});
    StyleElement& sharedToggle = style("shared", {{"Min", "4,4"}});
    EXPECT_TRUE(ToggleButtonElement::registerStyle(mpTheme, &sharedToggle));
    EXPECT_TRUE(RadioButtonElement::registerStyle(mpTheme, &shared)) << "a toggle style of the key is no radio's";
    ASSERT_NE(appliedRecords<RadioButton>("shared"), nullptr);
    EXPECT_EQ(appliedRecords<RadioButton>("shared")->mStates[0].mMinWidth, 3u);
    EXPECT_EQ(appliedRecords<ToggleButton>("shared")->mStates[0].mMinWidth, 4u);

    StyleElement& again = style("radio-only", {{"Min", "1,1"}});
    EXPECT_FALSE(RadioButtonElement::registerStyle(mpTheme, &again));
    const PushButtonStyleStates* states = appliedRecords<RadioButton>("radio-only");
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(states->mStates[0].mMinWidth, 5u) << "the first style of a key stays";

    // Withdrawn through the tag's remover, the key is free again.
    const UIMLTypeRegistry& registry = UIMLTypeRegistry::get();
    const uint32_t tag = Kiv::Base::hashFnv1a("RadioButton");
    ASSERT_NE(registry.styleReaderForTag(tag), nullptr);
    ASSERT_NE(registry.styleRemoverForTag(tag), nullptr);
    registry.styleRemoverForTag(tag)(mpTheme, "radio-only");
    EXPECT_EQ(appliedRecords<RadioButton>("radio-only"), nullptr);
    EXPECT_TRUE(registry.styleReaderForTag(tag)(mpTheme, &again));
    states = appliedRecords<RadioButton>("radio-only");
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(states->mStates[7].mMinWidth, 1u);
    BaseElement notAStyle;
    EXPECT_FALSE(RadioButtonElement::registerStyle(mpTheme, &notAStyle));
    EXPECT_FALSE(RadioButtonElement::registerStyle(nullptr, &again));
}

TEST_F(RadioButtonElementTests, ItNamesEightStates)
{
    RadioButtonElement element;
    EXPECT_STREQ(element.stateName(0), "UP");
    EXPECT_STREQ(element.stateName(3), "HOVER");
    EXPECT_STREQ(element.stateName(4), "SELECTED_UP");
    EXPECT_STREQ(element.stateName(7), "SELECTED_HOVER");
    EXPECT_EQ(element.stateName(8), nullptr);
    EXPECT_EQ(element.getTypeInfo(), R::typeOf<RadioButtonElement>());
}

// Each creator makes its own control; a parent that refuses it gets the
// refusal line and the control is deleted again (ASan would see a leak).
TEST_F(RadioButtonElementTests, EachMakesItsControlAndARefusedOneIsDeleted)
{
    RadioButtonElement radio;
    SwitchElement toggle;
    struct Row {
        LayoutNodeElement* mpElement;
        const char* mpType;
        bool (*mIsOwnControl)(C::Node*);
    };
    const Row rows[] = {
        {&radio, "Kiv::UI::RadioButtonElement", [](C::Node* node) { return dynamic_cast<RadioButton*>(node) != nullptr; }},
        {&toggle, "Kiv::UI::SwitchElement", [](C::Node* node) { return dynamic_cast<Switch*>(node) != nullptr; }},
    };
    uint32_t placed = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mpType);
        mParent.mbRefuse = false;
        C::LayoutItem* item = row.mpElement->createLayoutItem(mpView.get(), &mParent, mpParentItem.get());
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(row.mIsOwnControl(item->getNode()));
        ++placed;

        mParent.mbRefuse = true;
        Kiv::Testing::LogCapture log;
        EXPECT_EQ(row.mpElement->createLayoutItem(mpView.get(), &mParent, mpParentItem.get()), nullptr);
        EXPECT_TRUE(log.contains(std::string("Failed to add ") + row.mpType +
                                 " to parent Kiv::UI::Testing::RefusingParent"));
        EXPECT_EQ(mpParentNode->getChildCount(), placed);
    }
}

// Radio buttons of one group name share the toggle button's group: one of
// them selected at a time, whether set by markup, by the control or by the
// toggle name.
TEST_F(RadioButtonElementTests, RadioButtonsOfOneGroupNameSelectOneAtATime)
{
    open("<LayoutNode><RadioButton Name=\"A\" GroupName=\"Size\"/>"
         "<RadioButton Name=\"B\" GroupName=\"Size\" Selected=\"true\"/>"
         "<RadioButton Name=\"C\" GroupName=\"Size\"/></LayoutNode>");
    RadioButton* radios[] = {named<RadioButton>("A"), named<RadioButton>("B"), named<RadioButton>("C")};
    ASSERT_TRUE(radios[0] && radios[1] && radios[2]);
    const auto selected = [&] {
        std::string out;
        for (RadioButton* radio : radios)
            out += radio->isToggled() ? '1' : '0';
        return out;
    };
    ToggleGroup* group = radios[0]->getGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(radios[2]->getGroup(), group);
    EXPECT_EQ(group->count(), 3u);
    EXPECT_EQ(selected(), "010");

    radios[2]->setToggled(true, true);
    EXPECT_EQ(selected(), "001");
    const NamedItem* first = mpView->findNamedItem(Kiv::Base::hashFnv1a("A"));
    ASSERT_NE(first, nullptr);
    const uint32_t key = ToggleButtonElement::kToggleSelectedKey;
    const Kiv::Base::String none;
    EXPECT_TRUE(first->mpElement->invokeSetter(mpView.get(), first->mpItem, &key, &none, nullptr));
    EXPECT_EQ(selected(), "100");
    EXPECT_EQ(group->current(), radios[0]);
}

// Both classes add no members: the toggle button's (and, below it, the push
// button's) are found on them, with their setters, and markup sets them;
// each class has a creator of its own control.
TEST_F(RadioButtonElementTests, RadioButtonsAndSwitchesAddNoMembersOfTheirOwn)
{
    struct Row {
        const char* mTag;
        const R::ITypeInfo* mpType;
    };
    const Row rows[] = {{"RadioButton", R::typeOf<RadioButtonElement>()}, {"Switch", R::typeOf<SwitchElement>()}};
    const R::ITypeInfo* toggle = R::typeOf<ToggleButtonElement>();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mTag);
        ASSERT_NE(row.mpType, nullptr);
        EXPECT_TRUE(row.mpType->isKindOf(toggle));
        EXPECT_EQ(row.mpType->getPropertyCount(), toggle->getPropertyCount());
        for (const char* member : {"mSelected", "mGroupName", "mTogglable", "mSelectItem", "mText"}) {
            const R::PropertyAccessor* found = row.mpType->findProperty(member);
            const R::PropertyAccessor* own = toggle->findProperty(member);
            ASSERT_TRUE(found && own) << member;
            EXPECT_EQ(found->mOffset, own->mOffset) << member;
            EXPECT_EQ(found->getType(), own->getType()) << member;
        }
        EXPECT_EQ(findMemberSetter(row.mpType, Kiv::Base::hashFnv1a("mSelected")),
                  findMemberSetter(toggle, Kiv::Base::hashFnv1a("mSelected")));
        EXPECT_NE(findMemberSetter(row.mpType, Kiv::Base::hashFnv1a("mSelected")), nullptr);
        EXPECT_NE(findLayoutItemCreator(row.mpType), nullptr);
        EXPECT_NE(findLayoutItemCreator(row.mpType), findLayoutItemCreator(toggle));
        EXPECT_EQ(UIMLTypeRegistry::get().findType(Kiv::Base::hashFnv1a(row.mTag)), row.mpType);
    }

    open("<LayoutNode><Switch Name=\"S\" Selected=\"true\" Togglable=\"false\"/>"
         "<RadioButton Name=\"R\" Selected=\"true\"/></LayoutNode>");
    Switch* control = named<Switch>("S");
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->isToggled());
    EXPECT_EQ(control->thumbPosition(), 1.0f) << "selected at apply, the thumb is at the on end";
    EXPECT_FALSE(control->isUserToggleable());
    ASSERT_NE(named<RadioButton>("R"), nullptr);
    EXPECT_TRUE(named<RadioButton>("R")->isToggled());
}

} // namespace RadioButtonElementTest
