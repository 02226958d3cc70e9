/*
 * Compares the descriptors that the markup puts in the global descriptor list with a fixed table
 * of names, and checks how they are torn down at exit. listedCatalogue takes the run of entries
 * that starts at the property base, and the tests walk it for order, kinds and pointees. The
 * teardown tests run in a child process: they prepare global state, install a removal observer and
 * call std::exit; the observer prints to stderr while descriptors leave, and the parent matches
 * that line. The table's order is the expected build order, its reverse the expected removal
 * order.
 */
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameEntry/Input/InputReflection.h"
#include "KivRTTI/Reflection/DescriptorList.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Elements/ActionElements.h"
#include "KivUIML/Elements/ApplicationElement.h"
#include "KivUIML/Elements/CheckBoxElement.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Theme.h"
#include "KivUIML/Elements/ColorText.h"
#include "KivUIML/Elements/LabelElement.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Elements/WaitingSymbolElement.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivUIML/Registration/Tests/MarkupTestElements.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace R = Kiv::RTTI;

// The markup's descriptors in the order the module builds them, the six
// input enumerations (the input system's own descriptors) among them.
const char* const kCatalogue[] = {
    "Kiv::UI::BaseProperty",
    "Kiv::Base::Color",
    "Kiv::Base::HashedString",
    "Kiv::Base::Size",
    "Kiv::Base::WString",
    "Kiv::Base::Array<Kiv::Base::String>",
    "Kiv::Base::Array<Kiv::Base::WString>",
    "Kiv::Math::Vector2",
    "Kiv::Math::Vector3",
    "Kiv::Math::Vector4",
    "Kiv::UI::EventAction",
    "Kiv::Base::Array<Kiv::UI::BaseProperty>",
    "Kiv::UI::UIMLProperty<int>",
    "Kiv::UI::UIMLProperty<unsigned int>",
    "Kiv::UI::UIMLProperty<bool>",
    "Kiv::UI::UIMLProperty<float>",
    "Kiv::UI::UIMLProperty<Kiv::Base::String>",
    "Kiv::UI::UIMLProperty<Kiv::Base::WString>",
    "Kiv::Base::Array<Kiv::UI::UIMLProperty<Kiv::Base::String>>",
    "Kiv::Base::Array<Kiv::UI::UIMLProperty<Kiv::Base::WString>>",
    "Kiv::UI::UIMLProperty<Kiv::Base::Color>",
    "Kiv::UI::UIMLProperty<Kiv::Base::HashedString>",
    "Kiv::UI::UIMLProperty<Kiv::Base::Size>",
    "Kiv::UI::UIMLProperty<Kiv::Math::EasingType>",
    "Kiv::Math::EasingType",
    "Kiv::UI::UIMLProperty<Kiv::Math::Vector2>",
    "Kiv::UI::UIMLProperty<Kiv::Math::Vector3>",
    "Kiv::UI::UIMLProperty<Kiv::Math::Vector4>",
    "Kiv::Input::GamepadAxis",
    "Kiv::Input::MouseButton",
    "Kiv::Input::ControlSource",
    "Kiv::UI::UIMLProperty<Kiv::Input::GamepadButton>",
    "Kiv::Input::GamepadButton",
    "Kiv::UI::UIMLProperty<Kiv::Input::Key>",
    "Kiv::Input::Key",
    "Kiv::UI::UIMLProperty<Kiv::Input::GamepadJoystick>",
    "Kiv::Input::GamepadJoystick",
    "Kiv::UI::ActionElement*",
    "Kiv::UI::ActionElement",
    "Kiv::UI::ActionSequenceElement*",
    "Kiv::UI::ActionSequenceElement",
    "Kiv::UI::ActionSpawnElement*",
    "Kiv::UI::ActionSpawnElement",
    "Kiv::UI::DispatchElement*",
    "Kiv::UI::DispatchElement",
    "Kiv::UI::TriggerElement*",
    "Kiv::UI::TriggerElement",
    "Kiv::UI::AlphaToElement*",
    "Kiv::UI::AlphaToElement",
    "Kiv::UI::TintToElement*",
    "Kiv::UI::TintToElement",
    "Kiv::UI::ScaleToElement*",
    "Kiv::UI::ScaleToElement",
    "Kiv::UI::RotateToElement*",
    "Kiv::UI::RotateToElement",
    "Kiv::UI::DelayElement*",
    "Kiv::UI::DelayElement",
    "Kiv::UI::MoveToElement*",
    "Kiv::UI::MoveToElement",
    "Kiv::UI::MoveByElement*",
    "Kiv::UI::MoveByElement",
    "Kiv::UI::ShakeElement",
    "Kiv::UI::ShowElement*",
    "Kiv::UI::ShowElement",
    "Kiv::UI::HideElement*",
    "Kiv::UI::HideElement",
    "Kiv::UI::PlaySoundElement*",
    "Kiv::UI::PlaySoundElement",
    "Kiv::UI::PlayMusicElement*",
    "Kiv::UI::PlayMusicElement",
    "Kiv::UI::StopMusicElement*",
    "Kiv::UI::StopMusicElement",
    "Kiv::UI::ApplyActionElement*",
    "Kiv::UI::ApplyActionElement",
    "Kiv::UI::StopElement*",
    "Kiv::UI::StopElement",
    "Kiv::UI::TraceElement*",
    "Kiv::UI::TraceElement",
    "Kiv::UI::ActionNodeElement",
    "Kiv::UI::ApplicationElement*",
    "Kiv::UI::ApplicationElement",
    "Kiv::UI::AttributeElement",
    "Kiv::UI::BaseElement*",
    "Kiv::UI::BaseElement",
    "Kiv::UI::BoxLayoutElement*",
    "Kiv::UI::BoxLayoutElement",
    "Kiv::UI::SpacingElement*",
    "Kiv::UI::SpacingElement",
    "Kiv::UI::StretchElement*",
    "Kiv::UI::StretchElement",
    "Kiv::UI::StrutElement*",
    "Kiv::UI::StrutElement",
    "Kiv::UI::CheckBoxElement*",
    "Kiv::UI::CheckBoxElement",
    "Kiv::UI::ContentPageElement*",
    "Kiv::UI::ContentPageElement",
    "Kiv::UI::DropdownElement*",
    "Kiv::UI::DropdownElement",
    "Kiv::UI::ExternalElement*",
    "Kiv::UI::ExternalElement",
    "Kiv::UI::GridLayoutElement*",
    "Kiv::UI::GridLayoutElement",
    "Kiv::UI::HitTrapElement*",
    "Kiv::UI::HitTrapElement",
    "Kiv::UI::ImageButtonElement*",
    "Kiv::UI::ImageButtonElement",
    "Kiv::UI::ImageElement*",
    "Kiv::UI::ImageElement",
    "Kiv::UI::AtlasCacheElement*",
    "Kiv::UI::AtlasCacheElement",
    "Kiv::UI::AtlasElement*",
    "Kiv::UI::AtlasElement",
    "Kiv::UI::UIMLProperty<Kiv::Composite::BlendMode>",
    "Kiv::Composite::BlendMode",
    "Kiv::UI::UIMLProperty<Kiv::Rasterizer::DefaultShader>",
    "Kiv::Rasterizer::DefaultShader",
    "Kiv::UI::UIMLProperty<Kiv::UI::ImageStyle::ResizeMode>",
    "Kiv::UI::ImageStyle::ResizeMode",
    "Kiv::UI::UIMLProperty<Kiv::UI::ImageAsset::Mode>",
    "Kiv::UI::ImageAsset::Mode",
    "Kiv::UI::InputDeviceButtonImageElement*",
    "Kiv::UI::InputDeviceButtonImageElement",
    "Kiv::UI::UIMLProperty<Kiv::Composite::TextLayout::Alignment>",
    "Kiv::Composite::TextLayout::Alignment",
    "Kiv::UI::LabelElement*",
    "Kiv::UI::LabelElement",
    "Kiv::UI::LayoutElement*",
    "Kiv::UI::LayoutElement",
    "Kiv::UI::UIMLProperty<Kiv::Composite::LayoutBox::Direction>",
    "Kiv::Composite::LayoutBox::Direction",
    "Kiv::UI::UIMLProperty<Kiv::Composite::Alignment>",
    "Kiv::Composite::Alignment",
    "Kiv::UI::UIMLProperty<Kiv::Composite::SizePolicy::Policy>",
    "Kiv::Composite::SizePolicy::Policy",
    "Kiv::UI::LayoutItemElement*",
    "Kiv::UI::LayoutItemElement",
    "Kiv::UI::AttributeReference*",
    "Kiv::UI::AttributeReference",
    "Kiv::UI::LayoutNodeElement*",
    "Kiv::UI::LayoutNodeElement",
    "Kiv::UI::FocusElement*",
    "Kiv::UI::FocusElement",
    "Kiv::UI::ListElement*",
    "Kiv::UI::ListElement",
    "Kiv::UI::UIMLProperty<Kiv::UI::List::SelectionMode>",
    "Kiv::UI::List::SelectionMode",
    "Kiv::UI::ListItemElement*",
    "Kiv::UI::ListItemElement",
    "Kiv::UI::MusicElement*",
    "Kiv::UI::MusicElement",
    "Kiv::UI::SectionElement*",
    "Kiv::UI::SectionElement",
    "Kiv::UI::PartElement*",
    "Kiv::UI::PartElement",
    "Kiv::UI::SoundSelectorElement*",
    "Kiv::UI::SoundSelectorElement",
    "Kiv::UI::SoundElement*",
    "Kiv::UI::SoundElement",
    "Kiv::UI::MusicSelectorElement*",
    "Kiv::UI::MusicSelectorElement",
    "Kiv::UI::UIMLProperty<Kiv::UI::MusicSelectorElement::Mode>",
    "Kiv::UI::MusicSelectorElement::Mode",
    "Kiv::UI::TrackElement*",
    "Kiv::UI::TrackElement",
    "Kiv::UI::MusicPlayerElement*",
    "Kiv::UI::MusicPlayerElement",
    "Kiv::UI::OptionElement*",
    "Kiv::UI::OptionElement",
    "Kiv::UI::SoundBankElement*",
    "Kiv::UI::SoundBankElement",
    "Kiv::UI::PanelButtonElement*",
    "Kiv::UI::PanelButtonElement",
    "Kiv::UI::PlaqueBarElement*",
    "Kiv::UI::PlaqueBarElement",
    "Kiv::UI::ProgressBarElement*",
    "Kiv::UI::ProgressBarElement",
    "Kiv::UI::UIMLProperty<Kiv::UI::ProgressBar::Orientation>",
    "Kiv::UI::ProgressBar::Orientation",
    "Kiv::UI::PropertyElement*",
    "Kiv::UI::PropertyElement",
    "Kiv::UI::ContainerPropertyElement*",
    "Kiv::UI::ContainerPropertyElement",
    "Kiv::UI::PushButtonElement*",
    "Kiv::UI::PushButtonElement",
    "Kiv::UI::UIMLProperty<Kiv::UI::PushButtonStyle::IconPosition>",
    "Kiv::UI::PushButtonStyle::IconPosition",
    "Kiv::UI::RadioButtonElement*",
    "Kiv::UI::RadioButtonElement",
    "Kiv::UI::RectElement*",
    "Kiv::UI::RectElement",
    "Kiv::UI::ResourceElement*",
    "Kiv::UI::ResourceElement",
    "Kiv::UI::ResourceContainerElement*",
    "Kiv::UI::ResourceContainerElement",
    "Kiv::UI::ScrollViewElement*",
    "Kiv::UI::ScrollViewElement",
    "Kiv::UI::UIMLProperty<Kiv::UI::ScrollPolicy::Policy>",
    "Kiv::UI::ScrollPolicy::Policy",
    "Kiv::UI::SliderElement*",
    "Kiv::UI::SliderElement",
    "Kiv::UI::UIMLProperty<Kiv::UI::Slider::Orientation>",
    "Kiv::UI::Slider::Orientation",
    "Kiv::UI::UIMLProperty<Kiv::Composite::LayoutStacked::Mode>",
    "Kiv::Composite::LayoutStacked::Mode",
    "Kiv::UI::StackLayoutElement*",
    "Kiv::UI::StackLayoutElement",
    "Kiv::UI::StyleElement*",
    "Kiv::UI::StyleElement",
    "Kiv::UI::StateElement*",
    "Kiv::UI::StateElement",
    "Kiv::UI::SetterElement*",
    "Kiv::UI::SetterElement",
    "Kiv::UI::ThemeElement*",
    "Kiv::UI::ThemeElement",
    "Kiv::UI::AliasElement*",
    "Kiv::UI::AliasElement",
    "Kiv::UI::TemplateElement*",
    "Kiv::UI::TemplateElement",
    "Kiv::UI::SwitchElement*",
    "Kiv::UI::SwitchElement",
    "Kiv::UI::TabNavigatorElement*",
    "Kiv::UI::TabNavigatorElement",
    "Kiv::UI::TabBarElement*",
    "Kiv::UI::TabBarElement",
    "Kiv::UI::TabButtonElement*",
    "Kiv::UI::TabButtonElement",
    "Kiv::UI::UIMLProperty<Kiv::UI::TabNavigator::TabBarPosition>",
    "Kiv::UI::TabNavigator::TabBarPosition",
    "Kiv::UI::UIMLProperty<Kiv::UI::TabBar::Direction>",
    "Kiv::UI::TabBar::Direction",
    "Kiv::UI::TextFieldElement",
    "Kiv::UI::ToggleButtonElement*",
    "Kiv::UI::ToggleButtonElement",
    "Kiv::UI::TooltipElement*",
    "Kiv::UI::TooltipElement",
    "Kiv::UI::ValueElement*",
    "Kiv::UI::ValueElement",
    "Kiv::UI::IntValueElement*",
    "Kiv::UI::IntValueElement",
    "Kiv::UI::FloatValueElement*",
    "Kiv::UI::FloatValueElement",
    "Kiv::UI::BoolValueElement*",
    "Kiv::UI::BoolValueElement",
    "Kiv::UI::StringValueElement*",
    "Kiv::UI::StringValueElement",
    "Kiv::UI::WStringValueElement*",
    "Kiv::UI::WStringValueElement",
    "Kiv::UI::ColorValueElement*",
    "Kiv::UI::ColorValueElement",
    "Kiv::UI::StringsValueElement*",
    "Kiv::UI::StringsValueElement",
    "Kiv::UI::WStringsValueElement*",
    "Kiv::UI::WStringsValueElement",
    "Kiv::UI::Vector2ValueElement*",
    "Kiv::UI::Vector2ValueElement",
    "Kiv::UI::Vector3ValueElement*",
    "Kiv::UI::Vector3ValueElement",
    "Kiv::UI::Vector4ValueElement*",
    "Kiv::UI::Vector4ValueElement",
    "Kiv::UI::VideoPlaybackNodeElement*",
    "Kiv::UI::VideoPlaybackNodeElement",
    "Kiv::UI::ViewNodeElement*",
    "Kiv::UI::ViewNodeElement",
    "Kiv::UI::WaitingSymbolElement*",
    "Kiv::UI::WaitingSymbolElement",
};
constexpr size_t kCatalogueSize = sizeof(kCatalogue) / sizeof(kCatalogue[0]);
// The number is tied to others below: the teardown message spells 265 out, and the kind counts add
// up to it. A type added to the table needs them changed as well.
static_assert(kCatalogueSize == 265);

// The catalogue as it stands in the descriptor list, from its first entry on.
std::vector<const R::TypeDescriptor*> listedCatalogue()
{
    // An absent property base gives an empty result and a short list a shorter one, so a test that
    // indexes by table position checks the size first. An additional entry inside the run does not
    // change the size, since the walk stops at 265; it shows as a shift in the names from its
    // place on.
    std::vector<const R::TypeDescriptor*> listed;
    const R::TypeDescriptor* entry = R::TypeDescriptor::firstInList();
    while (entry && entry != R::typeOf<BaseProperty>())
        entry = entry->nextInList();
    // The list can go on after the markup's entries, so the walk is cut at the table's size.
    for (; entry && listed.size() < kCatalogueSize; entry = entry->nextInList())
        listed.push_back(entry);
    return listed;
}

std::vector<const R::ITypeInfo*> inputEnumerations()
{
    // Same order as inputNames in the test below, which pairs the two lists by index.
    return {R::typeOf<Kiv::Input::GamepadAxis>(),   R::typeOf<Kiv::Input::MouseButton>(),
            R::typeOf<Kiv::Input::ControlSource>(), R::typeOf<Kiv::Input::GamepadButton>(),
            R::typeOf<Kiv::Input::Key>(),           R::typeOf<Kiv::Input::GamepadJoystick>()};
}

TEST(MarkupCatalogue, TheDescriptorListHoldsTheCatalogueInOrder)
{
    const std::vector<const R::TypeDescriptor*> listed = listedCatalogue();
    // Ends the test on a mismatch, since the loop indexes listed by the table's size.
    ASSERT_EQ(listed.size(), kCatalogueSize);
    for (size_t i = 0; i < kCatalogueSize; ++i)
        EXPECT_STREQ(listed[i]->getName(), kCatalogue[i]) << "at " << i;

    const char* const inputNames[] = {"Kiv::Input::GamepadAxis",   "Kiv::Input::MouseButton",
                                      "Kiv::Input::ControlSource", "Kiv::Input::GamepadButton",
                                      "Kiv::Input::Key",           "Kiv::Input::GamepadJoystick"};
    const std::vector<const R::ITypeInfo*> inputs = inputEnumerations();
    for (size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(inputNames[i]);
        ASSERT_NE(inputs[i], nullptr);
        EXPECT_STREQ(inputs[i]->getName(), inputNames[i]);
        EXPECT_TRUE(inputs[i]->isEnum());
        EXPECT_GT(inputs[i]->getEnumValueCount(), 0u) << "the input system's value table";
        EXPECT_EQ(R::findDescriptorByName(inputNames[i]), inputs[i]) << "one descriptor of the name";
    }
}

TEST(MarkupCatalogue, KindsCategoriesAndRegistrationsAddUp)
{
    const std::vector<const R::TypeDescriptor*> listed = listedCatalogue();
    ASSERT_EQ(listed.size(), kCatalogueSize);
    const std::vector<const R::ITypeInfo*> all(listed.begin(), listed.end());

    // A type goes into exactly one of the first six counters; categorised is counted independently
    // of them.
    int classes = 0, pointers = 0, holders = 0, enums = 0, arrays = 0, values = 0, categorised = 0;
    std::vector<std::string> unregistered;
    for (const R::ITypeInfo* type : all) {
        const std::string name = type->getName();
        // rfind with position 0 matches at the start only, so an array of holders, whose name
        // starts with Kiv::Base::Array, is not taken for a holder.
        const bool holder = name.rfind("Kiv::UI::UIMLProperty<", 0) == 0;
        if (type->hasClassTag()) {
            EXPECT_EQ(type->getClassTag(), 1) << name;
            ++categorised;
        }
        // The order of the tests matters: the holder test comes before the class test, so that a
        // tagged holder is not counted as a class, and what no test claims falls to values.
        if (type->isPointer())
            ++pointers;
        else if (type->isEnum())
            ++enums;
        else if (type->isArray())
            ++arrays;
        else if (holder)
            ++holders;
        else if (type->isClass() && type->hasClassTag())
            ++classes;
        else
            ++values;
        // Holders, and classes whose name ends in Element, must have a tag. The length test comes
        // first because name.size() - 7 would wrap around for a shorter name and compare would
        // throw.
        if (holder || (type->isClass() && name.size() > 7 && name.compare(name.size() - 7, 7, "Element") == 0)) {
            EXPECT_TRUE(type->hasClassTag()) << name;
        }
        if (R::findDescriptorByName(name.c_str()) != type)
            unregistered.push_back(name);
    }
    // 99 + 95 + 33 + 24 + 5 + 9 = 265, the whole table. The 99 classes are the 95 that have a
    // pointer descriptor plus the four that have none.
    EXPECT_EQ(classes, 99);
    EXPECT_EQ(pointers, 95);
    // Twelve holders of other types and 21 of enumerations; of the 24 enumerations, GamepadAxis,
    // MouseButton and ControlSource have no holder.
    EXPECT_EQ(holders, 33);
    EXPECT_EQ(enums, 24);
    EXPECT_EQ(arrays, 5);
    // The remainder: the property base, Color, HashedString, Size, WString, the three vectors and
    // EventAction.
    EXPECT_EQ(values, 9);
    // 99 classes plus 33 holders, so no pointer, enumeration, array or remaining value has a tag.
    EXPECT_EQ(categorised, 132);
    EXPECT_EQ(unregistered, (std::vector<std::string>{"Kiv::UI::ActionElement", "Kiv::UI::ValueElement"}));
}

TEST(MarkupCatalogue, PointersTargetTheirClassesAndFourClassesHaveNone)
{
    for (const char* name : {"Kiv::UI::ShakeElement*", "Kiv::UI::ActionNodeElement*", "Kiv::UI::AttributeElement*",
                             "Kiv::UI::TextFieldElement*"})
        EXPECT_EQ(R::findDescriptorByName(name), nullptr) << name;
    const R::ITypeInfo* label = R::findDescriptorByName("Kiv::UI::LabelElement*");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isPointer());
    // Eight bytes holds on a platform with 64-bit pointers.
    EXPECT_EQ(label->getSize(), 8u);
    ASSERT_NE(label->getPointeeType(), nullptr);
    EXPECT_STREQ(label->getPointeeType()->getName(), "Kiv::UI::LabelElement");
    EXPECT_TRUE(label->getPointeeType()->isClass());
    // Every pointer of the catalogue is built before its class and names it.
    const std::vector<const R::TypeDescriptor*> listed = listedCatalogue();
    // Comparing i + 1 with the size keeps listed[i + 1] in range and avoids the unsigned wrap that
    // size - 1 would give on an empty run. The last entry, the waiting symbol's class, is not
    // examined itself but serves as the pointee of the one before it.
    for (size_t i = 0; i + 1 < listed.size(); ++i)
        if (listed[i]->isPointer()) {
            EXPECT_EQ(listed[i]->getPointeeType(), listed[i + 1]) << listed[i]->getName();
        }
}

TEST(MarkupCatalogue, ACheckBoxIsAKindOfItsWholeChainOnly)
{
    const R::ITypeInfo* checkBox = R::typeOf<CheckBoxElement>();
    for (const char* base : {"Kiv::UI::ToggleButtonElement", "Kiv::UI::PushButtonElement", "Kiv::UI::ImageElement",
                             "Kiv::UI::LayoutNodeElement", "Kiv::UI::LayoutItemElement", "Kiv::UI::BaseElement"})
        EXPECT_TRUE(checkBox->isKindOf(R::findDescriptorByName(base))) << base;
    // typeOf is used here because a lookup by name does not lead to these two types, as
    // KindsCategoriesAndRegistrationsAddUp expects.
    EXPECT_FALSE(checkBox->isKindOf(R::typeOf<ActionElement>()));
    EXPECT_FALSE(checkBox->isKindOf(R::typeOf<ValueElement>()));

    // The two roots declare no base: an application is a resource
    // container, not a base element, and neither reaches the object base.
    const R::ITypeInfo* application = R::typeOf<ApplicationElement>();
    EXPECT_TRUE(application->isKindOf(R::typeOf<ResourceContainerElement>()));
    EXPECT_FALSE(application->isKindOf(R::typeOf<BaseElement>()));
    EXPECT_FALSE(application->isKindOf(R::typeOf<R::RTTIObject>()));
    EXPECT_FALSE(R::typeOf<BaseElement>()->isKindOf(R::typeOf<R::RTTIObject>()));
}

TEST(MarkupCatalogue, EnumerationsBuiltHereCarryTheirNames)
{
    struct Expect {
        const char* mName;
        uint32_t mCount;
        const char* mFirst;
        uint32_t mFirstValue;
    };
    // The first entry of TextLayout::Alignment and of TabBarPosition has the value 1, so the value
    // is checked apart from the position 0.
    const Expect expected[] = {
        {"Kiv::Composite::BlendMode", 4, "BLEND_MODE_NONE", 0},
        {"Kiv::Rasterizer::DefaultShader", 7, "SHADER_TINT", 0},
        {"Kiv::Composite::TextLayout::Alignment", 4, "LEFT", 1},
        {"Kiv::Composite::LayoutBox::Direction", 6, "LEFT_TO_RIGHT", 0},
        {"Kiv::Composite::Alignment", 10, "ALIGN_NONE", 0},
        {"Kiv::UI::TabNavigator::TabBarPosition", 4, "TOP", 1},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.mName);
        const R::ITypeInfo* type = R::findDescriptorByName(e.mName);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->getSize(), 4u);
        // Ends the test on a wrong count, because entry 0 is read next.
        ASSERT_EQ(type->getEnumValueCount(), e.mCount);
        EXPECT_STREQ(type->getEnumValues()[0].mName, e.mFirst);
        EXPECT_EQ(type->getEnumValues()[0].mValue, e.mFirstValue);
    }
}

// At exit, in a child process: the markup's descriptors, the input
// enumerations among them, leave the list as one run in the reverse of the
// catalogue's order, the waiting symbol first and the property base last.
using CatalogueIndex = std::map<const void*, int>;
// Raw pointer to a map that is not deleted: the observer still reads it while static objects are
// destroyed, and a map with static storage could be gone before the last descriptor.
CatalogueIndex* gpCatalogueIndex = nullptr;
int gExpected = -1; // the catalogue index due to leave next
int gLeft = 0;
int gOutOfOrder = 0;
const char* gpFirstOutOfOrder = "";

// Called as entries leave the list in a process that is exiting. It relies on the address alone
// and takes names from kCatalogue, so the departing descriptor is not asked for anything.
// watchTeardown must have filled the map first, as the pointer is used without a check.
void watchRemoval(const R::DescriptorListEntry* entry)
{
    // The map's keys are void pointers made from TypeDescriptor pointers, so the entry is cast to
    // that type before the lookup; the address of a base subobject can differ.
    const auto* descriptor = static_cast<const R::TypeDescriptor*>(entry);
    const auto found = gpCatalogueIndex->find(descriptor);
    // Descriptors outside the catalogue change neither the count nor the expected index.
    if (found == gpCatalogueIndex->end())
        return;
    // The increment runs only on a mismatch, because && skips it otherwise, and it yields 0 just
    // for the first one, whose name is kept.
    if (found->second != gExpected && gOutOfOrder++ == 0)
        gpFirstOutOfOrder = kCatalogue[found->second];
    // Continues from the entry that really left, so a gap is counted once: in 264, 262, 261 the
    // mismatch is at 262, and 261 fits again. A swapped pair counts more: 264, 262, 263, 261 gives
    // three.
    gExpected = found->second - 1;
    ++gLeft;
    // Index 0 is the property base, expected last. Catalogue entries that leave after it are not
    // in the printed count, so a wrong end shows as fewer than 265.
    if (found->second == 0)
        std::fprintf(stderr, "markup teardown: %d left, %d out of order (first %s)\n", gLeft, gOutOfOrder,
                     gpFirstOutOfOrder);
}

// Each listed descriptor under its place in the catalogue, then watched.
void watchTeardown()
{
    // Indexed by name and not by list position, so a list built in another order would show as
    // out-of-order removals rather than agree with itself.
    std::map<std::string, int> places;
    for (size_t i = 0; i < kCatalogueSize; ++i)
        places[kCatalogue[i]] = int(i);
    gpCatalogueIndex = new CatalogueIndex();
    // The count test matters: operator[] would give an unknown name the index 0, which is the
    // place of the property base.
    for (const R::TypeDescriptor* d : listedCatalogue())
        if (places.count(d->getName()))
            (*gpCatalogueIndex)[d] = places[d->getName()];
    gExpected = int(kCatalogueSize) - 1;
    // Installed last, once the map and the first expected index, 264, are ready for a call.
    R::DescriptorListEntry::setRemovalObserver(&watchRemoval);
}

TEST(MarkupCatalogueDeathTest, TeardownRunsInReverseFromTheWaitingSymbolToThePropertyBase)
{
    // The threadsafe style runs the test binary again for the child, so its descriptors are built
    // afresh before the statement runs.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit destroys static objects, and the descriptors with them, so the observer prints
    // after the statement's last line. The parent requires both exit code 0 and the text on
    // stderr; the parentheses are escaped because the text is a regular expression.
    EXPECT_EXIT(
        {
            watchTeardown();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "markup teardown: 265 left, 0 out of order \\(first \\)");
}

TEST(MarkupCatalogue, ValueKindsPointeesAndElementTypes)
{
    // isValue is narrower than the values counter in KindsCategoriesAndRegistrationsAddUp: two
    // types here against nine there, where it holds what remains after the other kinds.
    std::vector<std::string> values;
    for (const R::TypeDescriptor* type : listedCatalogue()) {
        SCOPED_TRACE(type->getName());
        if (type->isValue())
            values.push_back(type->getName());
        // Pointee and element type belong to one kind each: a type that is not a pointer has no
        // pointee, and one that is not an array has no element type.
        if (!type->isPointer()) {
            EXPECT_EQ(type->getPointeeType(), nullptr);
        }
        if (type->isArray()) {
            ASSERT_NE(type->getElementType(), nullptr);
            const std::string name = type->getName();
            const std::string element = type->getElementType()->getName();
            EXPECT_EQ(name, "Kiv::Base::Array<" + element + ">");
        } else {
            EXPECT_EQ(type->getElementType(), nullptr);
        }
    }
    EXPECT_EQ(values, (std::vector<std::string>{"Kiv::Base::HashedString", "Kiv::Base::WString"}));
}

// At exit, in a child process: the named-colour table, made after the
// program started, goes before any descriptor; the layout-item creators go
// after the descriptor built right after the focus element's and before the
// focus element's.
const R::TypeDescriptor* gpAfterFocus = nullptr;
// -1 stands for not observed, so a removal that has not happened by the time of the report prints
// as -1 and not as a plausible 0 or 1.
int gColoursAtFirstRemoval = -1;
int gCreatorsAtAfterFocus = -1;
int gCreatorsAtFocus = -1;

// Samples the two states at three moments of the teardown. With removal in reverse build order,
// the descriptor built after the focus element's leaves first and then the focus element's own, at
// which point the collected values are printed.
void watchReleases(const R::DescriptorListEntry* entry)
{
    // Taken once: after the first call the value is 0 or 1 and this condition is false.
    if (gColoursAtFirstRemoval < 0)
        gColoursAtFirstRemoval = namedColorTableBuilt() ? 1 : 0;
    const auto* descriptor = static_cast<const R::TypeDescriptor*>(entry);
    if (descriptor == gpAfterFocus)
        gCreatorsAtAfterFocus = layoutItemCreators() ? 1 : 0;
    if (descriptor == R::typeOf<FocusElement>()) {
        gCreatorsAtFocus = layoutItemCreators() ? 1 : 0;
        std::fprintf(stderr, "releases: colours at first removal %d, creators after focus %d, at focus %d\n",
                     gColoursAtFirstRemoval, gCreatorsAtAfterFocus, gCreatorsAtFocus);
    }
}

TEST(MarkupCatalogueDeathTest, TheColourTableGoesFirstAndTheCreatorsBeforeTheFocusElement)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The colour table must exist after parsing red, so its absence at the first removal means
    // that it was released, not that it was never built. Exit codes 3 and 4 tell a failed set-up
    // from a wrong release order, which shows in the printed text. In the catalogue, the entry
    // after the focus element is the pointer to ListElement. The observer is installed last, just
    // before the exit that it watches.
    EXPECT_EXIT(
        {
            Kiv::Base::Color colour;
            if (!parseColorText("red", colour) || !namedColorTableBuilt() || !layoutItemCreators())
                std::exit(3);
            const std::vector<const R::TypeDescriptor*> listed = listedCatalogue();
            for (size_t i = 0; i + 1 < listed.size(); ++i)
                if (listed[i] == R::typeOf<FocusElement>())
                    gpAfterFocus = listed[i + 1];
            if (!gpAfterFocus)
                std::exit(4);
            R::DescriptorListEntry::setRemovalObserver(&watchReleases);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "releases: colours at first removal 0, creators after focus 1, at focus 0");
}

// The label class's style registry is one object for every user: a record
// the element's hook enters is the one this file finds. Left in place at
// exit (child process), it is freed with the registry, once: the leak and
// double-free checks would fail the child otherwise.
TEST(MarkupCatalogueDeathTest, TheLabelStyleRegistryIsOneObjectFreedAtExit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The theme made after createThemeRegistry is passed to the element's hook, and the record is
    // then looked up through Label::styles() by the same number 3 and the hash of the name.
    // release() hands the style to the test, which deletes it after the theme registry is
    // destroyed. Code 3 means that the theme or the hook failed, 4 that the record was not found.
    // The text is printed before static objects are destroyed, so trouble during their destruction
    // has to show in the exit status.
    EXPECT_EXIT(
        {
            registerUIMLCoreTypes();
            createThemeRegistry();
            Theme* theme = registerTheme(3);
            auto* style = Testing::makeStyle("kept", {}).release();
            if (!theme || !LabelElement::registerStyle(theme, style))
                std::exit(3);
            StyleTable* table = Label::styles().findTable(3);
            if (!table || !table->find(Kiv::Base::hashFnv1a("kept")))
                std::exit(4);
            destroyThemeRegistry();
            delete style;
            std::fprintf(stderr, "label styles shared\n");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "label styles shared");
}

} // namespace
