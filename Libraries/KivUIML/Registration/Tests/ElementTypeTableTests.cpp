// The element layer's type table: every element class, its typed holders
// over an enumeration, the enumerations and the element pointer types, each
// checked for kind, size, class word, base, factory and pointee; then the
// enumerations' name tables and the per-kind value operations.
#include "KivRTTI/Reflection/ClassDescriptor.h"
#include "KivRTTI/Reflection/EnumValue.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/MarkupEnums.h"
#include "KivUIML/Elements/AtlasCacheElement.h"
#include "KivUIML/Elements/AtlasElement.h"
#include "KivUIML/Elements/AttributeReference.h"
#include "KivUIML/Elements/BoolValueElement.h"
#include "KivUIML/Elements/ColorValueElement.h"
#include "KivUIML/Elements/ContainerPropertyElement.h"
#include "KivUIML/Elements/ContentPageElement.h"
#include "KivUIML/Elements/DropdownElement.h"
#include "KivUIML/Elements/FloatValueElement.h"
#include "KivUIML/Elements/FocusElement.h"
#include "KivUIML/Elements/GridLayoutElement.h"
#include "KivUIML/Elements/HitTrapElement.h"
#include "KivUIML/Elements/ImageButtonElement.h"
#include "KivUIML/Elements/InputDeviceButtonImageElement.h"
#include "KivUIML/Elements/LayoutElement.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/ListElement.h"
#include "KivUIML/Elements/ListItemElement.h"
#include "KivUIML/Elements/MusicElement.h"
#include "KivUIML/Elements/MusicPlayerElement.h"
#include "KivUIML/Elements/MusicSelectorElement.h"
#include "KivUIML/Elements/OptionElement.h"
#include "KivUIML/Elements/PartElement.h"
#include "KivUIML/Elements/PlaqueBarElement.h"
#include "KivUIML/Elements/ProgressBarElement.h"
#include "KivUIML/Elements/PropertyElement.h"
#include "KivUIML/Elements/PushButtonElement.h"
#include "KivUIML/Elements/RadioButtonElement.h"
#include "KivUIML/Elements/RectElement.h"
#include "KivUIML/Elements/ResourceContainerElement.h"
#include "KivUIML/Elements/ResourceElement.h"
#include "KivUIML/Elements/ScrollViewElement.h"
#include "KivUIML/Elements/SectionElement.h"
#include "KivUIML/Elements/SliderElement.h"
#include "KivUIML/Elements/SoundBankElement.h"
#include "KivUIML/Elements/SoundElement.h"
#include "KivUIML/Elements/SoundSelectorElement.h"
#include "KivUIML/Elements/StackLayoutElement.h"
#include "KivUIML/Elements/StateElement.h"
#include "KivUIML/Elements/StringValueElement.h"
#include "KivUIML/Elements/StringsValueElement.h"
#include "KivUIML/Elements/SwitchElement.h"
#include "KivUIML/Elements/TabBarElement.h"
#include "KivUIML/Elements/TabButtonElement.h"
#include "KivUIML/Elements/TabNavigatorElement.h"
#include "KivUIML/Elements/TemplateElement.h"
#include "KivUIML/Elements/TextFieldElement.h"
#include "KivUIML/Elements/ThemeElement.h"
#include "KivUIML/Elements/ToggleButtonElement.h"
#include "KivUIML/Elements/TooltipElement.h"
#include "KivUIML/Elements/TrackElement.h"
#include "KivUIML/Elements/Vector2ValueElement.h"
#include "KivUIML/Elements/Vector3ValueElement.h"
#include "KivUIML/Elements/Vector4ValueElement.h"
#include "KivUIML/Elements/VideoPlaybackNodeElement.h"
#include "KivUIML/Elements/ViewNodeElement.h"
#include "KivUIML/Elements/WStringValueElement.h"
#include "KivUIML/Elements/WStringsValueElement.h"
#include "KivUIML/Elements/WaitingSymbolElement.h"
#include "KivUIML/Registration/CoreRegistration.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace R = Kiv::RTTI;
using R::TypeCategory;
using Kiv::Base::String;

// The descriptor of a name, also for the classes that register no factory
// (and so are not in the name map): the descriptor list knows every one.
const R::TypeDescriptor* descriptorNamed(const char* name)
{
    // A linear scan that compares the text of the names, not their hashes, and stops at the first
    // match. A name that is not in the list gives null, which the pointer test below relies on to
    // show that a type does not exist.
    for (const R::TypeDescriptor* d = R::TypeDescriptor::firstInList(); d; d = d->nextInList())
        if (std::strcmp(d->getName(), name) == 0)
            return d;
    return nullptr;
}

struct ClassRow {
    // Borrowed, not copied: the text has to outlive the row. Literals do; the holder rows point
    // into a vector of strings kept by the test that builds them.
    const char* mName;
    // Taken from sizeof in this build, so a descriptor that reports another size than the real
    // class fails.
    uint32_t mSize;
    const char* mBase; // null: no base
};

// The type and the name are given separately and nothing ties them together here; a row with the
// wrong pairing shows up as a size or base mismatch, or not at all when both agree by chance.
template <class T>
ClassRow row(const char* name, const char* base)
{
    return {name, uint32_t(sizeof(T)), base};
}

constexpr const char* kBaseElement = "Kiv::UI::BaseElement";
constexpr const char* kItem = "Kiv::UI::LayoutItemElement";
constexpr const char* kNode = "Kiv::UI::LayoutNodeElement";
constexpr const char* kImage = "Kiv::UI::ImageElement";
// Serves as a base name in the rows and also as the one exception in the factory check, where it
// is compared by its text.
constexpr const char* kValue = "Kiv::UI::ValueElement";
constexpr const char* kProperty = "Kiv::UI::BaseProperty";

// The element classes with their one base.
std::vector<ClassRow> elementClasses()
{
    // Each row names the direct base only, so longer chains follow from several rows:
    // RadioButtonElement leads to ToggleButtonElement, then PushButtonElement, then ImageElement.
    // ResourceContainerElement is the one row without a base. There are 69 rows, and the totals
    // checked in the tests below have to change when a row is added or removed.
    return {
        row<ContentPageElement>("Kiv::UI::ContentPageElement", "Kiv::UI::ResourceContainerElement"),
        row<DropdownElement>("Kiv::UI::DropdownElement", kNode),
        row<ExternalElement>("Kiv::UI::ExternalElement", kNode),
        row<GridLayoutElement>("Kiv::UI::GridLayoutElement", "Kiv::UI::LayoutElement"),
        row<HitTrapElement>("Kiv::UI::HitTrapElement", kNode),
        row<ImageButtonElement>("Kiv::UI::ImageButtonElement", kNode),
        row<ImageElement>("Kiv::UI::ImageElement", kNode),
        row<AtlasCacheElement>("Kiv::UI::AtlasCacheElement", kItem),
        row<AtlasElement>("Kiv::UI::AtlasElement", kBaseElement),
        row<InputDeviceButtonImageElement>("Kiv::UI::InputDeviceButtonImageElement", kImage),
        row<LabelElement>("Kiv::UI::LabelElement", kNode),
        row<LayoutElement>("Kiv::UI::LayoutElement", kItem),
        row<LayoutItemElement>("Kiv::UI::LayoutItemElement", kBaseElement),
        row<AttributeReference>("Kiv::UI::AttributeReference", kBaseElement),
        row<LayoutNodeElement>("Kiv::UI::LayoutNodeElement", kItem),
        row<FocusElement>("Kiv::UI::FocusElement", kBaseElement),
        row<ListElement>("Kiv::UI::ListElement", kImage),
        row<ListItemElement>("Kiv::UI::ListItemElement", kImage),
        row<MusicElement>("Kiv::UI::MusicElement", kBaseElement),
        row<SectionElement>("Kiv::UI::SectionElement", kBaseElement),
        row<PartElement>("Kiv::UI::PartElement", kBaseElement),
        row<SoundSelectorElement>("Kiv::UI::SoundSelectorElement", "Kiv::UI::SoundElement"),
        row<SoundElement>("Kiv::UI::SoundElement", kBaseElement),
        row<MusicSelectorElement>("Kiv::UI::MusicSelectorElement", kBaseElement),
        row<TrackElement>("Kiv::UI::TrackElement", kBaseElement),
        row<MusicPlayerElement>("Kiv::UI::MusicPlayerElement", kItem),
        row<OptionElement>("Kiv::UI::OptionElement", kBaseElement),
        row<SoundBankElement>("Kiv::UI::SoundBankElement", kItem),
        row<PanelButtonElement>("Kiv::UI::PanelButtonElement", kImage),
        row<PlaqueBarElement>("Kiv::UI::PlaqueBarElement", kNode),
        row<ProgressBarElement>("Kiv::UI::ProgressBarElement", kNode),
        row<PropertyElement>("Kiv::UI::PropertyElement", kBaseElement),
        row<ContainerPropertyElement>("Kiv::UI::ContainerPropertyElement", kBaseElement),
        row<PushButtonElement>("Kiv::UI::PushButtonElement", kImage),
        row<RadioButtonElement>("Kiv::UI::RadioButtonElement", "Kiv::UI::ToggleButtonElement"),
        row<RectElement>("Kiv::UI::RectElement", kNode),
        row<ResourceElement>("Kiv::UI::ResourceElement", kBaseElement),
        row<ResourceContainerElement>("Kiv::UI::ResourceContainerElement", nullptr),
        row<ScrollViewElement>("Kiv::UI::ScrollViewElement", kNode),
        row<SliderElement>("Kiv::UI::SliderElement", kNode),
        row<StackLayoutElement>("Kiv::UI::StackLayoutElement", "Kiv::UI::LayoutElement"),
        row<StyleElement>("Kiv::UI::StyleElement", kBaseElement),
        row<StateElement>("Kiv::UI::StateElement", kBaseElement),
        row<SetterElement>("Kiv::UI::SetterElement", kBaseElement),
        row<ThemeElement>("Kiv::UI::ThemeElement", "Kiv::UI::ResourceElement"),
        row<AliasElement>("Kiv::UI::AliasElement", kBaseElement),
        row<TemplateElement>("Kiv::UI::TemplateElement", kBaseElement),
        row<SwitchElement>("Kiv::UI::SwitchElement", "Kiv::UI::ToggleButtonElement"),
        row<TabNavigatorElement>("Kiv::UI::TabNavigatorElement", kImage),
        row<TabBarElement>("Kiv::UI::TabBarElement", kImage),
        row<TabButtonElement>("Kiv::UI::TabButtonElement", kBaseElement),
        row<TextFieldElement>("Kiv::UI::TextFieldElement", kImage),
        row<ToggleButtonElement>("Kiv::UI::ToggleButtonElement", "Kiv::UI::PushButtonElement"),
        row<TooltipElement>("Kiv::UI::TooltipElement", kNode),
        row<ValueElement>("Kiv::UI::ValueElement", kBaseElement),
        row<IntValueElement>("Kiv::UI::IntValueElement", kValue),
        row<FloatValueElement>("Kiv::UI::FloatValueElement", kValue),
        row<BoolValueElement>("Kiv::UI::BoolValueElement", kValue),
        row<StringValueElement>("Kiv::UI::StringValueElement", kValue),
        row<WStringValueElement>("Kiv::UI::WStringValueElement", kValue),
        row<ColorValueElement>("Kiv::UI::ColorValueElement", kValue),
        row<StringsValueElement>("Kiv::UI::StringsValueElement", kValue),
        row<WStringsValueElement>("Kiv::UI::WStringsValueElement", kValue),
        row<Vector2ValueElement>("Kiv::UI::Vector2ValueElement", kValue),
        row<Vector3ValueElement>("Kiv::UI::Vector3ValueElement", kValue),
        row<Vector4ValueElement>("Kiv::UI::Vector4ValueElement", kValue),
        row<VideoPlaybackNodeElement>("Kiv::UI::VideoPlaybackNodeElement", kNode),
        row<ViewNodeElement>("Kiv::UI::ViewNodeElement", kNode),
        row<WaitingSymbolElement>("Kiv::UI::WaitingSymbolElement", kNode),
    };
}

// The enumerations by markup name, each with the 32-bit type markup keeps
// it as; the holder over each is "Kiv::UI::UIMLProperty<name>".
struct EnumRow {
    // The name markup uses, which need not match the C++ type behind it: BlendModeValue, for
    // example, is listed as Kiv::Composite::BlendMode.
    const char* mName;
    // Size of the C++ type, compared with four apart from the size the descriptor reports, so a
    // change to either one is noticed.
    uint32_t mSize;
    // Size of the typed holder over the enumeration; it becomes the expected size of the matching
    // holder row in the class test.
    uint32_t mHolderSize;
};

template <class E>
EnumRow enumRow(const char* name)
{
    return {name, uint32_t(sizeof(E)), uint32_t(sizeof(UIMLProperty<E>))};
}

// Builds a new list on each call but in a fixed order, so an index into one result is valid for
// another. The class test depends on this when it pairs holder names with holder sizes.
std::vector<EnumRow> enumerations()
{
    return {
        enumRow<BlendModeValue>("Kiv::Composite::BlendMode"),
        enumRow<Kiv::Composite::DefaultShader>("Kiv::Rasterizer::DefaultShader"),
        enumRow<ImageResizeModeValue>("Kiv::UI::ImageStyle::ResizeMode"),
        enumRow<ImageAsset::Mode>("Kiv::UI::ImageAsset::Mode"),
        enumRow<Kiv::Composite::TextLayout::Alignment>("Kiv::Composite::TextLayout::Alignment"),
        enumRow<Kiv::Composite::LayoutBox::Direction>("Kiv::Composite::LayoutBox::Direction"),
        enumRow<Kiv::Composite::Alignment>("Kiv::Composite::Alignment"),
        enumRow<Kiv::Composite::SizePolicy::Policy>("Kiv::Composite::SizePolicy::Policy"),
        enumRow<List::SelectionMode>("Kiv::UI::List::SelectionMode"),
        enumRow<MusicSelectionMode>("Kiv::UI::MusicSelectorElement::Mode"),
        enumRow<ProgressBar::Orientation>("Kiv::UI::ProgressBar::Orientation"),
        enumRow<PushButtonStyle::IconPosition>("Kiv::UI::PushButtonStyle::IconPosition"),
        enumRow<ScrollPolicyValue>("Kiv::UI::ScrollPolicy::Policy"),
        enumRow<Slider::Orientation>("Kiv::UI::Slider::Orientation"),
        enumRow<Kiv::Composite::LayoutStacked::Mode>("Kiv::Composite::LayoutStacked::Mode"),
        enumRow<TabNavigator::TabBarPosition>("Kiv::UI::TabNavigator::TabBarPosition"),
        enumRow<TabBar::Direction>("Kiv::UI::TabBar::Direction"),
    };
}

class ElementTypeTable : public ::testing::Test {
protected:
    // Runs before each test of the fixture, so registration is repeated within one process and the
    // counts and tables have to come out the same each time.
    void SetUp() override { registerUIMLCoreTypes(); }
};

void expectBase(const R::TypeDescriptor* type, const char* base)
{
    // A null base means the descriptor must report no bases at all; the lookup by index further
    // down is then skipped.
    if (!base) {
        EXPECT_EQ(type->getBaseCount(), 0u);
        return;
    }
    ASSERT_EQ(type->getBaseCount(), 1u);
    // Starts at -1 so that a lookup which leaves the offset unwritten cannot pass the check for
    // zero.
    int32_t offset = -1;
    const R::ITypeInfo* found = type->getBaseType(0, &offset);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->getName(), base);
    // Offset zero means the base begins at the same address as the derived object, so a pointer to
    // one has the same value as a pointer to the other. An assertion that fails in this helper
    // ends the helper, and the calling test goes on.
    EXPECT_EQ(offset, 0);
}

TEST_F(ElementTypeTable, EveryClassHasItsKindSizeWordBaseAndFactory)
{
    int classes = 0;
    std::vector<ClassRow> rows = elementClasses();
    // This vector is filled completely before any pointer is taken from it. The rows keep c_str()
    // pointers into its strings, and adding another string later could move them and leave the
    // rows pointing at freed memory.
    std::vector<std::string> holderNames;
    for (const EnumRow& e : enumerations())
        holderNames.push_back(std::string("Kiv::UI::UIMLProperty<") + e.mName + ">");
    // The holders join the class rows because the same checks apply to them: one base,
    // BaseProperty, at offset zero, and the class word. The size is found by index, which works
    // because both lists come from enumerations() in the same order.
    for (size_t i = 0; i < holderNames.size(); ++i)
        rows.push_back({holderNames[i].c_str(), enumerations()[i].mHolderSize, kProperty});

    for (const ClassRow& r : rows) {
        SCOPED_TRACE(r.mName);
        const R::TypeDescriptor* type = descriptorNamed(r.mName);
        ASSERT_NE(type, nullptr);
        ++classes;
        EXPECT_EQ(type->getCategory(), TypeCategory::Class);
        EXPECT_EQ(type->getSize(), r.mSize);
        // Classes carry the word 1, while the enumerations and pointers tested below report -1.
        EXPECT_EQ(type->getClassTag(), 1);
        expectBase(type, r.mBase);
        EXPECT_EQ(type->getPointeeType(), nullptr);
        // False for ValueElement and true for the other rows. The two checks that follow compare
        // against this flag in both directions, so ValueElement gaining a factory fails just as
        // another class losing one does.
        const bool registered = std::strcmp(r.mName, kValue) != 0;
        EXPECT_EQ(R::findFactoryByName(r.mName) != nullptr, registered);
        // For a registered class the name map must give the very descriptor the list scan found,
        // not merely one with an equal name.
        EXPECT_EQ(R::findDescriptorByName(r.mName) == type, registered);
    }
    // 69 element classes plus 17 holders. The count is written out so that a row dropped from
    // either list is noticed, since the loop alone would pass with fewer rows.
    EXPECT_EQ(classes, 86);
}

TEST_F(ElementTypeTable, EveryEnumerationIsAFourByteValueWithoutClassWord)
{
    int enums = 0;
    for (const EnumRow& e : enumerations()) {
        SCOPED_TRACE(e.mName);
        const R::TypeDescriptor* type = descriptorNamed(e.mName);
        ASSERT_NE(type, nullptr);
        ++enums;
        EXPECT_EQ(type->getCategory(), TypeCategory::Enum);
        // This looks at the C++ type from the row, the next check at the descriptor. Both must be
        // four bytes, or a value written from markup would not fill its member exactly.
        EXPECT_EQ(e.mSize, 4u) << "markup writes four bytes";
        EXPECT_EQ(type->getSize(), 4u);
        EXPECT_EQ(type->getClassTag(), -1);
        EXPECT_FALSE(type->hasClassTag());
        EXPECT_EQ(type->getBaseCount(), 0u);
        // An enumeration without any names would have nothing to convert from, so an empty table
        // fails here before the exact contents are compared in a later test.
        EXPECT_GT(type->getEnumValueCount(), 0u);
        EXPECT_NE(R::findFactoryByName(e.mName), nullptr);
    }
    EXPECT_EQ(enums, 17);
}

TEST_F(ElementTypeTable, EveryClassButTheTextFieldHasAPointerToIt)
{
    int pointers = 0;
    for (const ClassRow& r : elementClasses()) {
        const std::string name = std::string(r.mName) + "*";
        SCOPED_TRACE(name);
        const R::TypeDescriptor* type = descriptorNamed(name.c_str());
        // The one class without a pointer type: its absence is checked, and it is left out of the
        // count, which is why 69 classes give 68 pointers.
        if (std::strcmp(r.mName, "Kiv::UI::TextFieldElement") == 0) {
            EXPECT_EQ(type, nullptr);
            continue;
        }
        ASSERT_NE(type, nullptr);
        ++pointers;
        EXPECT_EQ(type->getCategory(), TypeCategory::Pointer);
        EXPECT_EQ(type->getSize(), uint32_t(sizeof(void*)));
        EXPECT_EQ(type->getClassTag(), -1);
        EXPECT_EQ(type->getBaseCount(), 0u);
        // Compares descriptor addresses, so the pointee has to be the same descriptor that the
        // class name leads to.
        EXPECT_EQ(type->getPointeeType(), descriptorNamed(r.mName));
        R::TypeFactory factory = R::findFactoryByName(name.c_str());
        ASSERT_NE(factory, nullptr);
        // The factory of a pointer type makes a heap cell that holds a null pointer, not an
        // element. The cell belongs to the caller, so the test frees it.
        void** cell = static_cast<void**>(factory());
        EXPECT_EQ(*cell, nullptr);
        delete cell;
    }
    // The holders have no pointer types, unlike the element classes, so each of these lookups must
    // come back empty.
    for (const EnumRow& e : enumerations())
        EXPECT_EQ(descriptorNamed((std::string("Kiv::UI::UIMLProperty<") + e.mName + ">*").c_str()), nullptr);
    EXPECT_EQ(pointers, 68);
}

using NameTable = std::vector<std::pair<std::string, uint32_t>>;

NameTable tableOf(const R::ITypeInfo* type)
{
    // A vector of pairs and not a map, because order and repeats matter: LayoutBox::Direction has
    // both LEFT_TO_RIGHT and HORIZONTAL for 0, and both have to be kept in the order they were
    // registered.
    NameTable table;
    const R::EnumValue* values = type->getEnumValues();
    // A type without a value array gives an empty table, as the null test comes before any entry
    // is read.
    for (uint32_t i = 0; values && i < type->getEnumValueCount(); ++i)
        table.emplace_back(values[i].mName, values[i].mValue);
    return table;
}

// Follows the same path as a text property: the source is a String and the target type selects the
// conversion. The answer says whether the name was accepted, and the caller's value serves as both
// default and result.
bool convert(const std::string& text, const R::ITypeInfo* type, uint32_t& value)
{
    const String source(text.c_str());
    return assignPropertyValue(R::typeOf<String>(), &source, type, &value);
}

std::string lowered(std::string text)
{
    // The text is taken by value, so the caller's name stays as it was. The cast to unsigned char
    // is needed because std::tolower has undefined behaviour for negative values other than EOF,
    // which a signed char can hold.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

TEST_F(ElementTypeTable, EnumerationNamesConvertBothWaysIgnoringCase)
{
    struct Case {
        const char* mType;
        NameTable mTable;
    };
    // The expected tables are written out here, apart from the registration, so a changed name,
    // value or position in the registration shows as a difference. Values need not follow the
    // order of the names: MINIMUM_EXPANDING is 3 but comes after EXPANDING, which is 7.
    const Case cases[] = {
        {"Kiv::Composite::BlendMode",
         {{"BLEND_MODE_NONE", 0}, {"BLEND_MODE_PREMULT", 1}, {"BLEND_MODE_ADDITIVE", 2}, {"BLEND_MODE_SCREEN", 3}}},
        {"Kiv::Rasterizer::DefaultShader",
         {{"SHADER_TINT", 0}, {"SHADER_TEXTURE", 1}, {"SHADER_TEXTURE_BLEND_TO_TINT", 5}, {"SHADER_TEXTURE_TINT", 6},
          {"SHADER_TEXTURE_SCREEN", 7}, {"SHADER_TEXTURE_OVERLAY", 8}, {"SHADER_TEXTURE_SAT", 9}}},
        {"Kiv::UI::ImageStyle::ResizeMode", {{"FIXED", 0}, {"CONTAIN", 1}, {"COVER", 2}, {"STRETCH", 3}}},
        {"Kiv::UI::ImageAsset::Mode",
         {{"QUAD", 0}, {"QUAD_SLICE3_H", 1}, {"QUAD_SLICE3_V", 2}, {"QUAD_SLICE9", 3}, {"QUAD_SLICE9_STRETCHSIDES", 4},
          {"QUAD_TILE9", 5}, {"QUAD_SLICE17", 6}}},
        {"Kiv::Composite::TextLayout::Alignment", {{"LEFT", 1}, {"RIGHT", 2}, {"JUSTIFIED", 3}, {"CENTERED", 4}}},
        {"Kiv::Composite::LayoutBox::Direction",
         {{"LEFT_TO_RIGHT", 0}, {"RIGHT_TO_LEFT", 1}, {"HORIZONTAL", 0}, {"TOP_TO_BOTTOM", 2}, {"BOTTOM_TO_TOP", 3},
          {"VERTICAL", 2}}},
        {"Kiv::Composite::Alignment",
         {{"ALIGN_NONE", 0}, {"ALIGN_TOP_LEFT", 9}, {"ALIGN_TOP_CENTER", 12}, {"ALIGN_TOP_RIGHT", 10},
          {"ALIGN_LEFT", 33}, {"ALIGN_CENTER", 36}, {"ALIGN_RIGHT", 34}, {"ALIGN_BOTTOM_LEFT", 17},
          {"ALIGN_BOTTOM_CENTER", 20}, {"ALIGN_BOTTOM_RIGHT", 18}}},
        {"Kiv::Composite::SizePolicy::Policy",
         {{"FIXED", 0}, {"MINIMUM", 1}, {"MAXIMUM", 4}, {"PREFERRED", 5}, {"EXPANDING", 7}, {"MINIMUM_EXPANDING", 3},
          {"IGNORED", 13}}},
        {"Kiv::UI::List::SelectionMode", {{"SELECT_NONE", 0}, {"SELECT_SINGLE", 1}, {"SELECT_MULTI", 2}}},
        {"Kiv::UI::MusicSelectorElement::Mode", {{"RANDOM", 0}, {"SEQUENTIAL", 1}, {"SELECT", 2}}},
        {"Kiv::UI::ProgressBar::Orientation",
         {{"LEFT_TO_RIGHT", 0}, {"RIGHT_TO_LEFT", 1}, {"TOP_TO_BOTTOM", 3}, {"BOTTOM_TO_TOP", 2}}},
        {"Kiv::UI::PushButtonStyle::IconPosition", {{"ICON_LEFT", 0}, {"ICON_RIGHT", 1}, {"ICON_TOP", 2}, {"ICON_BOTTOM", 3}}},
        {"Kiv::UI::ScrollPolicy::Policy", {{"SCROLL_AS_NEEDED", 0}, {"SCROLL_ALWAYS_OFF", 1}, {"SCROLL_ALWAYS_ON", 2}}},
        {"Kiv::UI::Slider::Orientation", {{"HORIZONTAL", 0}, {"VERTICAL", 1}}},
        {"Kiv::Composite::LayoutStacked::Mode", {{"STACK_ONE", 0}, {"STACK_ALL", 1}}},
        {"Kiv::UI::TabNavigator::TabBarPosition", {{"TOP", 1}, {"BOTTOM", 3}, {"LEFT", 0}, {"RIGHT", 2}}},
        {"Kiv::UI::TabBar::Direction", {{"HORIZONTAL", 0}, {"VERTICAL", 1}}},
    };
    // Each case names a different enumeration, so equal counts mean that an enumeration added to
    // the list above also needs a table here.
    ASSERT_EQ(std::size(cases), enumerations().size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mType);
        const R::ITypeInfo* type = descriptorNamed(c.mType);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(tableOf(type), c.mTable) << "names and values in registration order";
        for (const auto& [name, value] : c.mTable) {
            SCOPED_TRACE(name);
            // No table holds 0xDEAD, so a conversion that reports success without writing anything
            // is caught by the comparison.
            uint32_t read = 0xDEADu;
            // The tables are in upper case and the text is lowered first, so success here depends
            // on the comparison ignoring case.
            EXPECT_TRUE(convert(lowered(name), type, read));
            EXPECT_EQ(read, value);
            // Back: the first name of the value reads as the same value.
            const NameTable table = tableOf(type);
            // Stays empty if the registered table lacks the value; the empty text is refused, as
            // checked below, so a missing value fails on the way back.
            std::string back;
            // The search stops at the first name, so an alias does not return to itself. VERTICAL
            // reads as 2, the first name for 2 is TOP_TO_BOTTOM, and that reads as 2 again; this
            // is why values are compared and not names.
            for (const auto& [other, otherValue] : table)
                if (otherValue == value) {
                    back = other;
                    break;
                }
            uint32_t again = 0xDEADu;
            EXPECT_TRUE(convert(back, type, again));
            EXPECT_EQ(again, value);
        }
        // One variable goes through both refused conversions and is checked once afterwards, so a
        // write by either of them would show.
        uint32_t untouched = 77;
        EXPECT_FALSE(convert("NOT_A_NAME", type, untouched));
        EXPECT_FALSE(convert("", type, untouched));
        EXPECT_EQ(untouched, 77u) << "a refused name leaves the value";
    }
}

TEST_F(ElementTypeTable, AliasesAndTheTwoOrientationsKeepTheirOwnValues)
{
    const R::ITypeInfo* box = descriptorNamed("Kiv::Composite::LayoutBox::Direction");
    const R::ITypeInfo* bar = descriptorNamed("Kiv::UI::ProgressBar::Orientation");
    const R::ITypeInfo* shader = descriptorNamed("Kiv::Rasterizer::DefaultShader");
    // The pointers go straight into the case table and tableOf, so the test stops here if one of
    // the three names is not found.
    ASSERT_TRUE(box && bar && shader);
    struct Case {
        const R::ITypeInfo* mType;
        const char* mText;
        uint32_t mValue;
    };
    // The same text can mean different values in different types: TOP_TO_BOTTOM is 2 for the box
    // and 3 for the bar, where 2 is BOTTOM_TO_TOP. A lookup that ignored the target type would
    // fail on one of them.
    const Case cases[] = {
        {box, "HORIZONTAL", 0}, {box, "LEFT_TO_RIGHT", 0}, {box, "VERTICAL", 2},
        {box, "TOP_TO_BOTTOM", 2}, {bar, "TOP_TO_BOTTOM", 3}, {bar, "bottom_to_top", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mText);
        uint32_t value = 0xDEADu;
        EXPECT_TRUE(convert(c.mText, c.mType, value));
        EXPECT_EQ(value, c.mValue);
    }
    // The named values jump from 1 to 5, so each one has to lie below 2 or above 4.
    for (const auto& [name, value] : tableOf(shader))
        EXPECT_TRUE(value < 2 || value > 4) << name << ": 2, 3 and 4 have no name";
    const NameTable tabs = tableOf(descriptorNamed("Kiv::UI::TabNavigator::TabBarPosition"));
    ASSERT_EQ(tabs.size(), 4u);
    // Registration order is not value order here: TOP comes first with value 1, while LEFT comes
    // third with value 0. A table sorted by value would fail.
    EXPECT_EQ(tabs[0].first, "TOP");
    EXPECT_EQ(tabs[1].first, "BOTTOM");
    EXPECT_EQ(tabs[2].first, "LEFT");
    EXPECT_EQ(tabs[3].first, "RIGHT");
}

// Storage that starts as 0xAB bytes.
struct Garbage {
    // Aligned to 16 bytes and much larger than the four or eight bytes under test, so there is
    // room behind the value to see whether a write went too far.
    alignas(16) unsigned char mBytes[64];
    Garbage() { std::memset(mBytes, 0xAB, sizeof mBytes); }
};

TEST_F(ElementTypeTable, EnumerationsAndPointersStartEmptyAndCopyTheirWidth)
{
    for (const EnumRow& e : enumerations()) {
        SCOPED_TRACE(e.mName);
        const R::ITypeInfo* type = descriptorNamed(e.mName);
        ASSERT_NE(type, nullptr);
        Garbage at;
        type->construct(at.mBytes);
        // Set to 1 so that the zero expected below has to come from the constructed bytes.
        uint32_t word = 1;
        std::memcpy(&word, at.mBytes, 4);
        EXPECT_EQ(word, 0u);
        // Index 4 is the first byte after the value. It must still hold the fill pattern, since in
        // a real element the next member could begin there.
        EXPECT_EQ(at.mBytes[4], 0xAB) << "only four bytes are written";

        Garbage to;
        // The four bytes all differ, so a copy that is short or out of order is seen. The number
        // is in none of the tables, which shows that copying takes the bits as they are and does
        // not check for a named value.
        const uint32_t source = 0x89ABCDEFu;
        type->copyConstruct(to.mBytes, &source);
        std::memcpy(&word, to.mBytes, 4);
        EXPECT_EQ(word, source);
        EXPECT_EQ(to.mBytes[4], 0xAB);
        Garbage back;
        // The arguments are the other way round from copyConstruct: source first, destination
        // second.
        type->copyConstructTo(&source, back.mBytes);
        std::memcpy(&word, back.mBytes, 4);
        EXPECT_EQ(word, source);
        EXPECT_EQ(back.mBytes[4], 0xAB);
        // Passes only if the call does not read or write through its argument, as there is nothing
        // to release in a plain four-byte value.
        type->destruct(nullptr);
    }
    for (const ClassRow& r : elementClasses()) {
        const R::ITypeInfo* type = descriptorNamed((std::string(r.mName) + "*").c_str());
        // TextFieldElement has no pointer type, so its lookup gives null and the row is passed
        // over.
        if (!type)
            continue;
        SCOPED_TRACE(type->getName());
        Garbage at;
        type->construct(at.mBytes);
        // Starts with a real address so that the null expected below must have come from the
        // constructed bytes.
        void* cell = &at;
        std::memcpy(&cell, at.mBytes, sizeof cell);
        EXPECT_EQ(cell, nullptr);
        type->destruct(nullptr);
    }
    // Class types take a null object as well, in the way that deleting a null pointer does
    // nothing. The list includes ValueElement, which has no factory but does have a descriptor.
    for (const ClassRow& r : elementClasses())
        descriptorNamed(r.mName)->destruct(nullptr);
}

TEST_F(ElementTypeTable, ARadioButtonIsAKindOfItsWholeChainOnly)
{
    const R::ITypeInfo* radio = descriptorNamed("Kiv::UI::RadioButtonElement");
    ASSERT_NE(radio, nullptr);
    // A type counts as a kind of itself, so the test for kind covers the exact type as well as its
    // bases.
    EXPECT_TRUE(radio->isKindOf(radio));
    // The full chain, nearest base first. The class rows check a single step each; this shows that
    // the search follows all the steps up to BaseElement.
    for (const char* base : {"Kiv::UI::ToggleButtonElement", "Kiv::UI::PushButtonElement", kImage, kNode, kItem,
                             kBaseElement})
        EXPECT_TRUE(radio->isKindOf(descriptorNamed(base))) << base;
    // Near relatives that are not bases: SwitchElement shares ToggleButtonElement as its base,
    // LabelElement shares LayoutNodeElement, and ValueElement shares no more than BaseElement. A
    // common ancestor must not be enough.
    for (const char* other : {"Kiv::UI::LabelElement", "Kiv::UI::SwitchElement", kValue, kProperty})
        EXPECT_FALSE(radio->isKindOf(descriptorNamed(other))) << other;
}

// Two names chosen so that djb2 over their bytes gives the same id:
// "AB" and "B!" both add 65 * 33 + 66 = 66 * 33 + 33.
struct Plain {
    int mValue = 0;
};

TEST(ElementTypeIdentity, NamesThatHashAlikeAreOneTypeWithTwoNames)
{
    // All three describe the same C++ struct, so whatever tells them apart comes from the name
    // given here. The names share a prefix and a length, which leaves the last two characters to
    // decide the hash.
    R::ClassDescriptor<Plain> first("ElementTypeTest::AB");
    R::ClassDescriptor<Plain> second("ElementTypeTest::B!");
    // The control case: "BB" adds 66 * 33 + 66 = 2244, where "AB" and "B!" both add 2211, so its
    // id differs.
    R::ClassDescriptor<Plain> third("ElementTypeTest::BB");
    EXPECT_EQ(first.getTypeId()->value, second.getTypeId()->value);
    EXPECT_TRUE(first.isSameType(&second));
    EXPECT_FALSE(first.isDifferentType(&second));
    // Neither type was given a base, so this holds through the equal ids alone; the test for kind
    // compares ids as isSameType does.
    EXPECT_TRUE(first.isKindOf(&second));
    // Sharing an id does not merge the descriptors: each keeps the name it was made with, so a
    // name cannot be recovered from an id alone.
    EXPECT_STRNE(first.getName(), second.getName());
    EXPECT_FALSE(first.isSameType(&third));
    EXPECT_TRUE(first.isDifferentType(&third));
}

} // namespace
