/*
 * Checks the markup element classes from three sides: their reflection data, the registry that
 * maps tags to them, and the ownership of resources. Two long tables hold the expectations, one
 * row per class and one row per tag, and the tests walk them against what buildUIMLCoreTypes and
 * registerBuiltInElements produce. Types have to be built before a registry is filled, and
 * inherited properties have to be resolved before a derived class is searched for a member of its
 * base. Most registry tests work on a registry of their own, while the last one clears and refills
 * the process-wide one.
 */
#include "KivBase/Hash/Fnv1a.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Elements/ActionElements.h"
#include "KivUIML/Elements/ActionNodeElement.h"
#include "KivUIML/Elements/ApplicationElement.h"
#include "KivUIML/Elements/ApplyActionElement.h"
#include "KivUIML/Elements/AtlasCacheElement.h"
#include "KivUIML/Elements/AtlasElement.h"
#include "KivUIML/Elements/AttributeElement.h"
#include "KivUIML/Elements/AttributeReference.h"
#include "KivUIML/Elements/BoolValueElement.h"
#include "KivUIML/Elements/BoxLayoutElement.h"
#include "KivUIML/Elements/CheckBoxElement.h"
#include "KivUIML/Elements/ColorValueElement.h"
#include "KivUIML/Elements/ContainerPropertyElement.h"
#include "KivUIML/Elements/DropdownElement.h"
#include "KivUIML/Elements/FloatValueElement.h"
#include "KivUIML/Elements/FocusElement.h"
#include "KivUIML/Elements/GridLayoutElement.h"
#include "KivUIML/Elements/HideElement.h"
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
#include "KivUIML/Elements/PlayMusicElement.h"
#include "KivUIML/Elements/PlaySoundElement.h"
#include "KivUIML/Elements/ProgressBarElement.h"
#include "KivUIML/Elements/PropertyElement.h"
#include "KivUIML/Elements/PushButtonElement.h"
#include "KivUIML/Elements/RadioButtonElement.h"
#include "KivUIML/Elements/RectElement.h"
#include "KivUIML/Elements/ResourceContainerElement.h"
#include "KivUIML/Elements/ResourceElement.h"
#include "KivUIML/Elements/ScrollViewElement.h"
#include "KivUIML/Elements/SectionElement.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Elements/ShakeElement.h"
#include "KivUIML/Elements/ShowElement.h"
#include "KivUIML/Elements/SliderElement.h"
#include "KivUIML/Elements/SoundBankElement.h"
#include "KivUIML/Elements/SoundElement.h"
#include "KivUIML/Elements/SoundSelectorElement.h"
#include "KivUIML/Elements/SpacingElement.h"
#include "KivUIML/Elements/StackLayoutElement.h"
#include "KivUIML/Elements/StateElement.h"
#include "KivUIML/Elements/StopElement.h"
#include "KivUIML/Elements/StopMusicElement.h"
#include "KivUIML/Elements/StretchElement.h"
#include "KivUIML/Elements/StringValueElement.h"
#include "KivUIML/Elements/StringsValueElement.h"
#include "KivUIML/Elements/StrutElement.h"
#include "KivUIML/Elements/SwitchElement.h"
#include "KivUIML/Elements/TabBarElement.h"
#include "KivUIML/Elements/TabButtonElement.h"
#include "KivUIML/Elements/TabNavigatorElement.h"
#include "KivUIML/Elements/TemplateElement.h"
#include "KivUIML/Elements/TextFieldElement.h"
#include "KivUIML/Elements/ThemeElement.h"
#include "KivUIML/Elements/ToggleButtonElement.h"
#include "KivUIML/Elements/TooltipElement.h"
#include "KivUIML/Elements/TraceElement.h"
#include "KivUIML/Elements/TrackElement.h"
#include "KivUIML/Elements/Vector2ValueElement.h"
#include "KivUIML/Elements/Vector3ValueElement.h"
#include "KivUIML/Elements/Vector4ValueElement.h"
#include "KivUIML/Elements/VideoPlaybackNodeElement.h"
#include "KivUIML/Elements/ViewNodeElement.h"
#include "KivUIML/Elements/WStringValueElement.h"
#include "KivUIML/Elements/WStringsValueElement.h"
#include "KivUIML/Elements/WaitingSymbolElement.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivUIML/Registration/ElementRegistration.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace R = Kiv::RTTI;

// The element the reflection factory of T makes, checked to be a T that
// answers T's descriptor; deleted again.
template <class T>
bool makeAndCheck(const R::ITypeInfo* type)
{
    // Factories are found by name, not through the descriptor, so a class that has a descriptor
    // but was not registered with a factory yields false here.
    const R::TypeFactory factory = R::findFactoryByName(type->getName());
    if (!factory)
        return false;
    // The factory hands out an untyped pointer, so this cast relies on the address being that of
    // the BaseElement. The same pointer is used for the delete, which reaches the derived
    // destructor through the virtual one.
    auto* element = static_cast<BaseElement*>(factory());
    // dynamic_cast alone would also accept a class derived from T, and comparing the descriptor
    // rules that out. Both tests are needed: the first looks at the C++ class, the second at what
    // the object says about itself. A new element must also start without children.
    const bool right = dynamic_cast<T*>(element) != nullptr && element->getTypeInfo() == type &&
                       element->children().empty();
    delete element;
    return right;
}

// One expected class. The row carries its check as a function pointer, so concrete classes, which
// must be creatable, and abstract ones, which must not be, go through the same loop.
struct ElementClass {
    const char* mpName;
    const R::ITypeInfo* mpType;
    // The direct base. Longer chains follow from the rows of the bases, and one of them is walked
    // in full in a test of its own.
    const R::ITypeInfo* mpBase; // null for a root class
    // In this table it is false for AttributeElement, ShakeElement, ActionNodeElement and
    // TextFieldElement. For these the test demands that the name with the star is unknown, so
    // registering such a pointer type means changing the row.
    bool mbPointer;             // whether "name*" has a descriptor
    // Also marks a class as abstract: the test compares this pointer with the two hasNoFactory
    // instances to decide whether the class may be found by name.
    bool (*mpMake)(const R::ITypeInfo*);
};

// A class without a factory (an abstract base).
template <class T>
bool hasNoFactory(const R::ITypeInfo* type)
{
    // T does not enter the result; it gives the function the shape of makeAndCheck, so that both
    // fit the same field. Each T is still a separate instance, which is why the test has to name
    // the instances for ActionElement and ValueElement one by one.
    return R::findFactoryByName(type->getName()) == nullptr;
}

// The markup's element classes with the bases markup gives them
// (all but the content page, whose base is still the layout
// node).
std::vector<ElementClass> elementClasses()
{
    // The table is built on each call and not at program start, so the typeOf calls in it run
    // after the test has built the types. The row order carries no meaning here, unlike in the tag
    // table further down, but a new class needs a row and a higher total in the test.
    return {
        {"Kiv::UI::BaseElement", R::typeOf<BaseElement>(), nullptr, true, &makeAndCheck<BaseElement>},
        {"Kiv::UI::ActionElement", R::typeOf<ActionElement>(), R::typeOf<BaseElement>(), true, &hasNoFactory<ActionElement>},
        {"Kiv::UI::StyleElement", R::typeOf<StyleElement>(), R::typeOf<BaseElement>(), true, &makeAndCheck<StyleElement>},
        {"Kiv::UI::AliasElement", R::typeOf<AliasElement>(), R::typeOf<BaseElement>(), true, &makeAndCheck<AliasElement>},
        {"Kiv::UI::ValueElement", R::typeOf<ValueElement>(), R::typeOf<BaseElement>(), true, &hasNoFactory<ValueElement>},
        {"Kiv::UI::IntValueElement", R::typeOf<IntValueElement>(), R::typeOf<ValueElement>(), true, &makeAndCheck<IntValueElement>},
        {"Kiv::UI::ActionSequenceElement", R::typeOf<ActionSequenceElement>(), R::typeOf<ActionElement>(), true, &makeAndCheck<ActionSequenceElement>},
        {"Kiv::UI::ActionSpawnElement", R::typeOf<ActionSpawnElement>(), R::typeOf<ActionElement>(), true, &makeAndCheck<ActionSpawnElement>},
        {"Kiv::UI::DispatchElement", R::typeOf<DispatchElement>(), R::typeOf<ActionElement>(), true, &makeAndCheck<DispatchElement>},
        {"Kiv::UI::TriggerElement", R::typeOf<TriggerElement>(), R::typeOf<ActionElement>(), true, &makeAndCheck<TriggerElement>},
        {"Kiv::UI::AlphaToElement", R::typeOf<AlphaToElement>(), R::typeOf<ActionElement>(), true, &makeAndCheck<AlphaToElement>},
        {"Kiv::UI::TintToElement", R::typeOf<TintToElement>(), R::typeOf<ActionElement>(), true, &makeAndCheck<TintToElement>},
        {"Kiv::UI::ScaleToElement", R::typeOf<ScaleToElement>(), R::typeOf<ActionElement>(), true, &makeAndCheck<ScaleToElement>},
        {"Kiv::UI::RotateToElement", R::typeOf<RotateToElement>(), R::typeOf<ActionElement>(), true, &makeAndCheck<RotateToElement>},
        {"Kiv::UI::DelayElement", R::typeOf<DelayElement>(), R::typeOf<ActionElement>(), true, &makeAndCheck<DelayElement>},
        {"Kiv::UI::MoveToElement", R::typeOf<MoveToElement>(), R::typeOf<ActionElement>(), true, &makeAndCheck<MoveToElement>},
        {"Kiv::UI::MoveByElement", R::typeOf<MoveByElement>(), R::typeOf<ActionElement>(), true, &makeAndCheck<MoveByElement>},
        {"Kiv::UI::LayoutItemElement", R::typeOf<LayoutItemElement>(), R::typeOf<BaseElement>(), true, &makeAndCheck<LayoutItemElement>},
        {"Kiv::UI::LayoutNodeElement", R::typeOf<LayoutNodeElement>(), R::typeOf<LayoutItemElement>(), true, &makeAndCheck<LayoutNodeElement>},
        {"Kiv::UI::LabelElement", R::typeOf<LabelElement>(), R::typeOf<LayoutNodeElement>(), true, &makeAndCheck<LabelElement>},
        {"Kiv::UI::ImageElement", R::typeOf<ImageElement>(), R::typeOf<LayoutNodeElement>(), true, &makeAndCheck<ImageElement>},
        {"Kiv::UI::PanelButtonElement", R::typeOf<PanelButtonElement>(), R::typeOf<ImageElement>(), true, &makeAndCheck<PanelButtonElement>},
        {"Kiv::UI::ExternalElement", R::typeOf<ExternalElement>(), R::typeOf<LayoutNodeElement>(), true, &makeAndCheck<ExternalElement>},
        {"Kiv::UI::ResourceContainerElement", R::typeOf<ResourceContainerElement>(), nullptr, true, &makeAndCheck<ResourceContainerElement>},
        {"Kiv::UI::AttributeElement", R::typeOf<AttributeElement>(), R::typeOf<BaseElement>(), false, &makeAndCheck<AttributeElement>},
        {"Kiv::UI::SpacingElement", R::typeOf<SpacingElement>(), R::typeOf<BaseElement>(), true, &makeAndCheck<SpacingElement>},
        {"Kiv::UI::StretchElement", R::typeOf<StretchElement>(), R::typeOf<BaseElement>(), true, &makeAndCheck<StretchElement>},
        {"Kiv::UI::StrutElement", R::typeOf<StrutElement>(), R::typeOf<BaseElement>(), true, &makeAndCheck<StrutElement>},
        {"Kiv::UI::AtlasElement", R::typeOf<AtlasElement>(), R::typeOf<BaseElement>(), true, &makeAndCheck<AtlasElement>},
        {"Kiv::UI::AttributeReference", R::typeOf<AttributeReference>(), R::typeOf<BaseElement>(), true, &makeAndCheck<AttributeReference>},
        {"Kiv::UI::FocusElement", R::typeOf<FocusElement>(), R::typeOf<BaseElement>(), true, &makeAndCheck<FocusElement>},
        {"Kiv::UI::MusicElement", R::typeOf<MusicElement>(), R::typeOf<BaseElement>(), true, &makeAndCheck<MusicElement>},
        {"Kiv::UI::SectionElement", R::typeOf<SectionElement>(), R::typeOf<BaseElement>(), true, &makeAndCheck<SectionElement>},
        {"Kiv::UI::PartElement", R::typeOf<PartElement>(), R::typeOf<BaseElement>(), true, &makeAndCheck<PartElement>},
        {"Kiv::UI::SoundElement", R::typeOf<SoundElement>(), R::typeOf<BaseElement>(), true, &makeAndCheck<SoundElement>},
        {"Kiv::UI::MusicSelectorElement", R::typeOf<MusicSelectorElement>(), R::typeOf<BaseElement>(), true, &makeAndCheck<MusicSelectorElement>},
        {"Kiv::UI::TrackElement", R::typeOf<TrackElement>(), R::typeOf<BaseElement>(), true, &makeAndCheck<TrackElement>},
        {"Kiv::UI::OptionElement", R::typeOf<OptionElement>(), R::typeOf<BaseElement>(), true, &makeAndCheck<OptionElement>},
        {"Kiv::UI::PropertyElement", R::typeOf<PropertyElement>(), R::typeOf<BaseElement>(), true, &makeAndCheck<PropertyElement>},
        {"Kiv::UI::ContainerPropertyElement", R::typeOf<ContainerPropertyElement>(), R::typeOf<BaseElement>(), true, &makeAndCheck<ContainerPropertyElement>},
        {"Kiv::UI::ResourceElement", R::typeOf<ResourceElement>(), R::typeOf<BaseElement>(), true, &makeAndCheck<ResourceElement>},
        {"Kiv::UI::StateElement", R::typeOf<StateElement>(), R::typeOf<BaseElement>(), true, &makeAndCheck<StateElement>},
        {"Kiv::UI::SetterElement", R::typeOf<SetterElement>(), R::typeOf<BaseElement>(), true, &makeAndCheck<SetterElement>},
        {"Kiv::UI::TemplateElement", R::typeOf<TemplateElement>(), R::typeOf<BaseElement>(), true, &makeAndCheck<TemplateElement>},
        {"Kiv::UI::TabButtonElement", R::typeOf<TabButtonElement>(), R::typeOf<BaseElement>(), true, &makeAndCheck<TabButtonElement>},
        {"Kiv::UI::ShakeElement", R::typeOf<ShakeElement>(), R::typeOf<ActionElement>(), false, &makeAndCheck<ShakeElement>},
        {"Kiv::UI::ShowElement", R::typeOf<ShowElement>(), R::typeOf<ActionElement>(), true, &makeAndCheck<ShowElement>},
        {"Kiv::UI::HideElement", R::typeOf<HideElement>(), R::typeOf<ActionElement>(), true, &makeAndCheck<HideElement>},
        {"Kiv::UI::PlaySoundElement", R::typeOf<PlaySoundElement>(), R::typeOf<ActionElement>(), true, &makeAndCheck<PlaySoundElement>},
        {"Kiv::UI::PlayMusicElement", R::typeOf<PlayMusicElement>(), R::typeOf<ActionElement>(), true, &makeAndCheck<PlayMusicElement>},
        {"Kiv::UI::StopMusicElement", R::typeOf<StopMusicElement>(), R::typeOf<ActionElement>(), true, &makeAndCheck<StopMusicElement>},
        {"Kiv::UI::ApplyActionElement", R::typeOf<ApplyActionElement>(), R::typeOf<ActionElement>(), true, &makeAndCheck<ApplyActionElement>},
        {"Kiv::UI::StopElement", R::typeOf<StopElement>(), R::typeOf<ActionElement>(), true, &makeAndCheck<StopElement>},
        {"Kiv::UI::TraceElement", R::typeOf<TraceElement>(), R::typeOf<ActionElement>(), true, &makeAndCheck<TraceElement>},
        {"Kiv::UI::FloatValueElement", R::typeOf<FloatValueElement>(), R::typeOf<ValueElement>(), true, &makeAndCheck<FloatValueElement>},
        {"Kiv::UI::BoolValueElement", R::typeOf<BoolValueElement>(), R::typeOf<ValueElement>(), true, &makeAndCheck<BoolValueElement>},
        {"Kiv::UI::StringValueElement", R::typeOf<StringValueElement>(), R::typeOf<ValueElement>(), true, &makeAndCheck<StringValueElement>},
        {"Kiv::UI::WStringValueElement", R::typeOf<WStringValueElement>(), R::typeOf<ValueElement>(), true, &makeAndCheck<WStringValueElement>},
        {"Kiv::UI::ColorValueElement", R::typeOf<ColorValueElement>(), R::typeOf<ValueElement>(), true, &makeAndCheck<ColorValueElement>},
        {"Kiv::UI::StringsValueElement", R::typeOf<StringsValueElement>(), R::typeOf<ValueElement>(), true, &makeAndCheck<StringsValueElement>},
        {"Kiv::UI::WStringsValueElement", R::typeOf<WStringsValueElement>(), R::typeOf<ValueElement>(), true, &makeAndCheck<WStringsValueElement>},
        {"Kiv::UI::Vector2ValueElement", R::typeOf<Vector2ValueElement>(), R::typeOf<ValueElement>(), true, &makeAndCheck<Vector2ValueElement>},
        {"Kiv::UI::Vector3ValueElement", R::typeOf<Vector3ValueElement>(), R::typeOf<ValueElement>(), true, &makeAndCheck<Vector3ValueElement>},
        {"Kiv::UI::Vector4ValueElement", R::typeOf<Vector4ValueElement>(), R::typeOf<ValueElement>(), true, &makeAndCheck<Vector4ValueElement>},
        {"Kiv::UI::ApplicationElement", R::typeOf<ApplicationElement>(), R::typeOf<ResourceContainerElement>(), true, &makeAndCheck<ApplicationElement>},
        {"Kiv::UI::ThemeElement", R::typeOf<ThemeElement>(), R::typeOf<ResourceElement>(), true, &makeAndCheck<ThemeElement>},
        {"Kiv::UI::SoundSelectorElement", R::typeOf<SoundSelectorElement>(), R::typeOf<SoundElement>(), true, &makeAndCheck<SoundSelectorElement>},
        {"Kiv::UI::AtlasCacheElement", R::typeOf<AtlasCacheElement>(), R::typeOf<LayoutItemElement>(), true, &makeAndCheck<AtlasCacheElement>},
        {"Kiv::UI::LayoutElement", R::typeOf<LayoutElement>(), R::typeOf<LayoutItemElement>(), true, &makeAndCheck<LayoutElement>},
        {"Kiv::UI::MusicPlayerElement", R::typeOf<MusicPlayerElement>(), R::typeOf<LayoutItemElement>(), true, &makeAndCheck<MusicPlayerElement>},
        {"Kiv::UI::SoundBankElement", R::typeOf<SoundBankElement>(), R::typeOf<LayoutItemElement>(), true, &makeAndCheck<SoundBankElement>},
        {"Kiv::UI::BoxLayoutElement", R::typeOf<BoxLayoutElement>(), R::typeOf<LayoutElement>(), true, &makeAndCheck<BoxLayoutElement>},
        {"Kiv::UI::GridLayoutElement", R::typeOf<GridLayoutElement>(), R::typeOf<LayoutElement>(), true, &makeAndCheck<GridLayoutElement>},
        {"Kiv::UI::StackLayoutElement", R::typeOf<StackLayoutElement>(), R::typeOf<LayoutElement>(), true, &makeAndCheck<StackLayoutElement>},
        {"Kiv::UI::ActionNodeElement", R::typeOf<ActionNodeElement>(), R::typeOf<LayoutNodeElement>(), false, &makeAndCheck<ActionNodeElement>},
        {"Kiv::UI::DropdownElement", R::typeOf<DropdownElement>(), R::typeOf<LayoutNodeElement>(), true, &makeAndCheck<DropdownElement>},
        {"Kiv::UI::HitTrapElement", R::typeOf<HitTrapElement>(), R::typeOf<LayoutNodeElement>(), true, &makeAndCheck<HitTrapElement>},
        {"Kiv::UI::ImageButtonElement", R::typeOf<ImageButtonElement>(), R::typeOf<LayoutNodeElement>(), true, &makeAndCheck<ImageButtonElement>},
        {"Kiv::UI::PlaqueBarElement", R::typeOf<PlaqueBarElement>(), R::typeOf<LayoutNodeElement>(), true, &makeAndCheck<PlaqueBarElement>},
        {"Kiv::UI::ProgressBarElement", R::typeOf<ProgressBarElement>(), R::typeOf<LayoutNodeElement>(), true, &makeAndCheck<ProgressBarElement>},
        {"Kiv::UI::RectElement", R::typeOf<RectElement>(), R::typeOf<LayoutNodeElement>(), true, &makeAndCheck<RectElement>},
        {"Kiv::UI::ScrollViewElement", R::typeOf<ScrollViewElement>(), R::typeOf<LayoutNodeElement>(), true, &makeAndCheck<ScrollViewElement>},
        {"Kiv::UI::SliderElement", R::typeOf<SliderElement>(), R::typeOf<LayoutNodeElement>(), true, &makeAndCheck<SliderElement>},
        {"Kiv::UI::TooltipElement", R::typeOf<TooltipElement>(), R::typeOf<LayoutNodeElement>(), true, &makeAndCheck<TooltipElement>},
        {"Kiv::UI::VideoPlaybackNodeElement", R::typeOf<VideoPlaybackNodeElement>(), R::typeOf<LayoutNodeElement>(), true, &makeAndCheck<VideoPlaybackNodeElement>},
        {"Kiv::UI::ViewNodeElement", R::typeOf<ViewNodeElement>(), R::typeOf<LayoutNodeElement>(), true, &makeAndCheck<ViewNodeElement>},
        {"Kiv::UI::WaitingSymbolElement", R::typeOf<WaitingSymbolElement>(), R::typeOf<LayoutNodeElement>(), true, &makeAndCheck<WaitingSymbolElement>},
        {"Kiv::UI::InputDeviceButtonImageElement", R::typeOf<InputDeviceButtonImageElement>(), R::typeOf<ImageElement>(), true, &makeAndCheck<InputDeviceButtonImageElement>},
        {"Kiv::UI::ListElement", R::typeOf<ListElement>(), R::typeOf<ImageElement>(), true, &makeAndCheck<ListElement>},
        {"Kiv::UI::ListItemElement", R::typeOf<ListItemElement>(), R::typeOf<ImageElement>(), true, &makeAndCheck<ListItemElement>},
        {"Kiv::UI::PushButtonElement", R::typeOf<PushButtonElement>(), R::typeOf<ImageElement>(), true, &makeAndCheck<PushButtonElement>},
        {"Kiv::UI::TabNavigatorElement", R::typeOf<TabNavigatorElement>(), R::typeOf<ImageElement>(), true, &makeAndCheck<TabNavigatorElement>},
        {"Kiv::UI::TabBarElement", R::typeOf<TabBarElement>(), R::typeOf<ImageElement>(), true, &makeAndCheck<TabBarElement>},
        {"Kiv::UI::TextFieldElement", R::typeOf<TextFieldElement>(), R::typeOf<ImageElement>(), false, &makeAndCheck<TextFieldElement>},
        {"Kiv::UI::ToggleButtonElement", R::typeOf<ToggleButtonElement>(), R::typeOf<PushButtonElement>(), true, &makeAndCheck<ToggleButtonElement>},
        {"Kiv::UI::CheckBoxElement", R::typeOf<CheckBoxElement>(), R::typeOf<ToggleButtonElement>(), true, &makeAndCheck<CheckBoxElement>},
        {"Kiv::UI::RadioButtonElement", R::typeOf<RadioButtonElement>(), R::typeOf<ToggleButtonElement>(), true, &makeAndCheck<RadioButtonElement>},
        {"Kiv::UI::SwitchElement", R::typeOf<SwitchElement>(), R::typeOf<ToggleButtonElement>(), true, &makeAndCheck<SwitchElement>},
    };
}

// Takes each class through the same steps: descriptor and name, place in the hierarchy, pointer
// type, and creation through the factory. The ASSERT checks guard values used right after them, so
// a failure there ends the test at that row, which the trace names.
TEST(MarkupElementClasses, EachClassHasItsDescriptorBasePointerTypeAndFactory)
{
    // Build first, resolve second: the inherited properties can be worked out once the descriptors
    // of the bases exist.
    buildUIMLCoreTypes();
    R::resolveInheritedProperties();
    const std::vector<ElementClass> classes = elementClasses();
    // Guards the table against a lost row, which the loop below could not notice.
    EXPECT_EQ(classes.size(), 98u);
    for (const ElementClass& c : classes) {
        SCOPED_TRACE(c.mpName);
        // Compared by address from here on. The descriptor in the row is the one typeOf gives, so
        // the name lookup further down has to return that same object and not an equal copy.
        ASSERT_NE(c.mpType, nullptr);
        EXPECT_STREQ(c.mpType->getName(), c.mpName);
        EXPECT_TRUE(c.mpType->isClass());
        EXPECT_EQ(c.mpType->getClassTag(), 1);
        // Abstract bases are not registered by name.
        const bool abstract = c.mpMake == &hasNoFactory<ActionElement> || c.mpMake == &hasNoFactory<ValueElement>;
        // For ActionElement and ValueElement the lookup must give null although typeOf has a
        // descriptor for them. Code that gets a class name from outside can thus reach the
        // concrete actions and values but not these two bases.
        EXPECT_EQ(R::findDescriptorByName(c.mpName), abstract ? nullptr : c.mpType);
        // The resource container is a root of the markup classes, like BaseElement.
        EXPECT_EQ(c.mpType->isKindOf(R::typeOf<BaseElement>()), !c.mpType->isKindOf(R::typeOf<ResourceContainerElement>()));
        // The right-hand side looks at the direct base alone. It holds because the action classes
        // in the table all derive straight from ActionElement; a row whose base were
        // MoveToElement, say, would fail here until this test follows the chain further.
        EXPECT_EQ(c.mpType->isKindOf(R::typeOf<ActionElement>()),
                  c.mpType == R::typeOf<ActionElement>() || c.mpBase == R::typeOf<ActionElement>());
        // A root class has no base to compare with. The check in the opposite direction fails if
        // both descriptors are the same or if the relation were recorded the wrong way round.
        if (c.mpBase) {
            EXPECT_TRUE(c.mpType->isKindOf(c.mpBase));
            EXPECT_FALSE(c.mpBase->isKindOf(c.mpType));
        }
        // Pointer types are registered under the class name with a star, such as
        // Kiv::UI::LabelElement*. The abstract bases have one too, although their plain names are
        // not found.
        const std::string pointerName = std::string(c.mpName) + "*";
        const R::ITypeInfo* pointer = R::findDescriptorByName(pointerName.c_str());
        if (c.mbPointer) {
            ASSERT_NE(pointer, nullptr);
            EXPECT_TRUE(pointer->isPointer());
            // The size of a pointer on a 64-bit target; the expectation would not hold in a 32-bit
            // build.
            EXPECT_EQ(pointer->getSize(), 8u);
            EXPECT_EQ(pointer->getPointeeType(), c.mpType);
            const R::TypeFactory slot = R::findFactoryByName(pointerName.c_str());
            ASSERT_NE(slot, nullptr);
            // The factory of a pointer type makes a slot for a pointer, not an element. The slot
            // has to start as null, and deleting it frees the slot alone, since there is no
            // element behind it.
            void** value = static_cast<void**>(slot());
            EXPECT_EQ(*value, nullptr);
            delete value;
        } else {
            EXPECT_EQ(pointer, nullptr);
        }
        // Comes last so that a class with a wrong descriptor has already been reported by the
        // checks above. For the two abstract bases it passes when no factory is found.
        EXPECT_TRUE(c.mpMake(c.mpType));
    }
}

// The table test compares each class with its direct base and a few roots; this one follows the
// deepest chain from CheckBoxElement to BaseElement. Inherited properties are not resolved here,
// because isKindOf is the one thing asked.
TEST(MarkupElementClasses, ControlsDeriveAlongTheirWholeChain)
{
    buildUIMLCoreTypes();
    const R::ITypeInfo* checkBox = R::typeOf<CheckBoxElement>();
    // Listed from the nearest base to the root, so the first failing trace shows where the chain
    // is broken.
    for (const R::ITypeInfo* base : {R::typeOf<ToggleButtonElement>(), R::typeOf<PushButtonElement>(),
                                     R::typeOf<ImageElement>(), R::typeOf<LayoutNodeElement>(),
                                     R::typeOf<LayoutItemElement>(), R::typeOf<BaseElement>()}) {
        SCOPED_TRACE(base->getName());
        EXPECT_TRUE(checkBox->isKindOf(base));
    }
    EXPECT_FALSE(checkBox->isKindOf(R::typeOf<ActionElement>()));
    // RadioButtonElement has the same direct base, ToggleButtonElement. Sharing a base must not
    // make two classes kinds of each other.
    EXPECT_FALSE(checkBox->isKindOf(R::typeOf<RadioButtonElement>()));
    EXPECT_TRUE(R::typeOf<ThemeElement>()->isKindOf(R::typeOf<ResourceElement>()));
    EXPECT_TRUE(R::typeOf<ApplicationElement>()->isKindOf(R::typeOf<ResourceContainerElement>()));
    // By reflection the resource container stands beside BaseElement and not below it, so code
    // that tests for BaseElement has to treat containers as a case of their own.
    EXPECT_FALSE(R::typeOf<ResourceContainerElement>()->isKindOf(R::typeOf<BaseElement>()));
    EXPECT_TRUE(R::typeOf<StackLayoutElement>()->isKindOf(R::typeOf<LayoutElement>()));
    EXPECT_TRUE(R::typeOf<Vector3ValueElement>()->isKindOf(R::typeOf<ValueElement>()));
    EXPECT_TRUE(R::typeOf<TraceElement>()->isKindOf(R::typeOf<ActionElement>()));
}

// Resources are stored under a pair of theme index and key, and this test covers both the lookup
// and who owns the elements passed in. No types are built, since nothing here asks for a
// descriptor by name.
TEST(MarkupElementClasses, ResourcesAreFoundByThemeIndexAndKey)
{
    ResourceElement resources;
    auto* first = new BaseElement();
    auto* other = new BaseElement();
    auto* themed = new BaseElement();
    // Handed over with a pair that is already taken. The test does not delete it afterwards,
    // because the container keeps it as a child even though the call returns false.
    auto* again = new BaseElement();
    const uint32_t key = Kiv::Base::hashFnv1a("Title");
    EXPECT_TRUE(resources.addResource(0, key, first));
    EXPECT_TRUE(resources.addResource(0, key + 1, other));
    // The same key as the first element under another theme index. The two must not collide, since
    // the index is part of the pair.
    EXPECT_TRUE(resources.addResource(3, key, themed));
    // The first registration stays and the later one is refused. A false result does not hand the
    // element back to the caller, so deleting it after the call would free it twice.
    EXPECT_FALSE(resources.addResource(0, key, again)) << "a pair keeps its first element";
    // A null element is refused and leaves no child behind, which is why the count at the end is 4
    // and not 5.
    EXPECT_FALSE(resources.addResource(0, 99, nullptr));
    EXPECT_EQ(resources.findResource(0, key), first);
    EXPECT_EQ(resources.findResource(0, key + 1), other);
    EXPECT_EQ(resources.findResource(3, key), themed);
    // Key and theme are both in use, but not together. The lookup does not fall back from theme 1
    // to theme 0, so a caller that wants such a default has to ask again with index 0.
    EXPECT_EQ(resources.findResource(1, key), nullptr);
    EXPECT_EQ(resources.findResource(0, key + 2), nullptr);
    // The largest values of both numbers are ordinary arguments that happen to have no entry, so
    // they must not hit an internal marker for a free place.
    EXPECT_EQ(resources.findResource(0xFFFFFFFFu, 0xFFFFFFFFu), nullptr);
    // The four are first, other, themed and the refused again. They are freed together with the
    // local object at the end of the test.
    EXPECT_EQ(resources.children().size(), 4u) << "every element given is owned";
}

TEST(MarkupElementClasses, AResourceContainerOwnsItsResources)
{
    // Both calls are needed: the element is made through the factory registered by name, and
    // mResources is then looked up on the application element although its base declares it.
    buildUIMLCoreTypes();
    R::resolveInheritedProperties();
    auto* application = static_cast<BaseElement*>(R::findFactoryByName("Kiv::UI::ApplicationElement")());
    auto* container = dynamic_cast<ResourceContainerElement*>(application);
    ASSERT_NE(container, nullptr);
    // A new container has no resources, so code that reads the member has to be ready for null.
    EXPECT_EQ(container->mResources, nullptr);
    // The member is reflected and inherited by the application element.
    const R::PropertyAccessor* member = application->getTypeInfo()->findProperty("mResources");
    ASSERT_NE(member, nullptr);
    // The property's type is the pointer type, not ResourceElement itself, because the member is a
    // pointer.
    EXPECT_EQ(member->getType(), R::typeOf<ResourceElement*>());
    void* address = nullptr;
    // The accessor is given the whole object and writes out where the member lies in it. That has
    // to be the address the compiler uses for the same field, or a value written through
    // reflection would land elsewhere.
    member->getAddress(application, &address);
    EXPECT_EQ(address, &container->mResources);
    // The raw pointer passes into the container's ownership here, and the nested element passes to
    // the resource element in the next line. Neither is deleted by the test.
    container->mResources = new ResourceElement();
    container->mResources->addResource(0, 1, new BaseElement());
    delete application; // the leak check sees the resources go with it
}

// --- The element registry filled with the built-in tags ---

struct TagRow {
    // The name as written in markup. It often equals the class name without Element, but not for
    // all rows: Empty stands for BaseElement, Actions for ActionSequenceElement and
    // ParallelActions for ActionSpawnElement.
    const char* mpTag;
    const R::ITypeInfo* mpType;
    // The control flag expected in the tag's own entry. It is not the same as having a style
    // reader: PlaqueBar is a control without one.
    bool mbControl;
};

// The expected tags in the order of builtInElementTags. The test compares the two lists index by
// index, so a new tag has to go in at the same place in both; one inserted elsewhere would make
// the rows from there on fail.
std::vector<TagRow> tagTable()
{
    return {
        {"Empty", R::typeOf<BaseElement>(), false},
        {"Application", R::typeOf<ApplicationElement>(), false},
        {"ContentPage", R::typeOf<ContentPageElement>(), false},
        {"BoxLayout", R::typeOf<BoxLayoutElement>(), false},
        {"Spacing", R::typeOf<SpacingElement>(), false},
        {"Stretch", R::typeOf<StretchElement>(), false},
        {"Strut", R::typeOf<StrutElement>(), false},
        {"StackLayout", R::typeOf<StackLayoutElement>(), false},
        {"GridLayout", R::typeOf<GridLayoutElement>(), false},
        {"LayoutNode", R::typeOf<LayoutNodeElement>(), false},
        {"ActionNode", R::typeOf<ActionNodeElement>(), false},
        {"Rect", R::typeOf<RectElement>(), false},
        {"External", R::typeOf<ExternalElement>(), false},
        {"Image", R::typeOf<ImageElement>(), true},
        {"Label", R::typeOf<LabelElement>(), true},
        {"PanelButton", R::typeOf<PanelButtonElement>(), true},
        {"ProgressBar", R::typeOf<ProgressBarElement>(), true},
        {"PushButton", R::typeOf<PushButtonElement>(), true},
        {"ImageButton", R::typeOf<ImageButtonElement>(), true},
        {"ToggleButton", R::typeOf<ToggleButtonElement>(), true},
        {"CheckBox", R::typeOf<CheckBoxElement>(), true},
        {"RadioButton", R::typeOf<RadioButtonElement>(), true},
        {"Slider", R::typeOf<SliderElement>(), true},
        {"WaitingSymbol", R::typeOf<WaitingSymbolElement>(), true},
        {"TabNavigator", R::typeOf<TabNavigatorElement>(), true},
        {"TabBar", R::typeOf<TabBarElement>(), true},
        {"Dropdown", R::typeOf<DropdownElement>(), true},
        {"TextField", R::typeOf<TextFieldElement>(), true},
        {"List", R::typeOf<ListElement>(), true},
        {"ListItem", R::typeOf<ListItemElement>(), true},
        {"Tooltip", R::typeOf<TooltipElement>(), true},
        {"Switch", R::typeOf<SwitchElement>(), true},
        {"InputDeviceButtonImage", R::typeOf<InputDeviceButtonImageElement>(), true},
        {"TabButton", R::typeOf<TabButtonElement>(), true},
        {"ScrollView", R::typeOf<ScrollViewElement>(), false},
        {"HitTrap", R::typeOf<HitTrapElement>(), false},
        {"VideoPlaybackNode", R::typeOf<VideoPlaybackNodeElement>(), false},
        {"ViewNode", R::typeOf<ViewNodeElement>(), false},
        {"PlaqueBar", R::typeOf<PlaqueBarElement>(), true},
        {"Focus", R::typeOf<FocusElement>(), false},
        {"Resource", R::typeOf<ResourceElement>(), false},
        {"Style", R::typeOf<StyleElement>(), false},
        {"State", R::typeOf<StateElement>(), false},
        {"Setter", R::typeOf<SetterElement>(), false},
        {"Theme", R::typeOf<ThemeElement>(), false},
        {"Alias", R::typeOf<AliasElement>(), false},
        {"Template", R::typeOf<TemplateElement>(), false},
        {"Music", R::typeOf<MusicElement>(), false},
        {"Section", R::typeOf<SectionElement>(), false},
        {"Part", R::typeOf<PartElement>(), false},
        {"Sound", R::typeOf<SoundElement>(), false},
        {"SoundSelector", R::typeOf<SoundSelectorElement>(), false},
        {"MusicSelector", R::typeOf<MusicSelectorElement>(), false},
        {"Track", R::typeOf<TrackElement>(), false},
        {"SoundBank", R::typeOf<SoundBankElement>(), false},
        {"AtlasCache", R::typeOf<AtlasCacheElement>(), false},
        {"Atlas", R::typeOf<AtlasElement>(), false},
        {"MusicPlayer", R::typeOf<MusicPlayerElement>(), false},
        {"Option", R::typeOf<OptionElement>(), false},
        {"Actions", R::typeOf<ActionSequenceElement>(), false},
        {"ParallelActions", R::typeOf<ActionSpawnElement>(), false},
        {"Dispatch", R::typeOf<DispatchElement>(), false},
        {"Trigger", R::typeOf<TriggerElement>(), false},
        {"AlphaTo", R::typeOf<AlphaToElement>(), false},
        {"TintTo", R::typeOf<TintToElement>(), false},
        {"ScaleTo", R::typeOf<ScaleToElement>(), false},
        {"RotateTo", R::typeOf<RotateToElement>(), false},
        {"Delay", R::typeOf<DelayElement>(), false},
        {"MoveTo", R::typeOf<MoveToElement>(), false},
        {"MoveBy", R::typeOf<MoveByElement>(), false},
        {"Shake", R::typeOf<ShakeElement>(), false},
        {"Show", R::typeOf<ShowElement>(), false},
        {"Hide", R::typeOf<HideElement>(), false},
        {"PlaySound", R::typeOf<PlaySoundElement>(), false},
        {"PlayMusic", R::typeOf<PlayMusicElement>(), false},
        {"StopMusic", R::typeOf<StopMusicElement>(), false},
        {"ApplyAction", R::typeOf<ApplyActionElement>(), false},
        {"Stop", R::typeOf<StopElement>(), false},
        {"Trace", R::typeOf<TraceElement>(), false},
        {"Bool", R::typeOf<BoolValueElement>(), false},
        {"Int", R::typeOf<IntValueElement>(), false},
        {"Float", R::typeOf<FloatValueElement>(), false},
        {"String", R::typeOf<StringValueElement>(), false},
        {"WString", R::typeOf<WStringValueElement>(), false},
        {"Color", R::typeOf<ColorValueElement>(), false},
        {"Strings", R::typeOf<StringsValueElement>(), false},
        {"WStrings", R::typeOf<WStringsValueElement>(), false},
        {"Vector2", R::typeOf<Vector2ValueElement>(), false},
        {"Vector3", R::typeOf<Vector3ValueElement>(), false},
        {"Vector4", R::typeOf<Vector4ValueElement>(), false},
        {"Attribute", R::typeOf<AttributeElement>(), false},
    };
}

// Gives each test a registry of its own, filled with the built-in tags. googletest constructs a
// new fixture object per test, so what one test does to mRegistry cannot reach the next, unlike
// with the process-wide registry.
class BuiltInElements : public ::testing::Test {
protected:
    // The order matters: the registration stores the descriptors of the classes, and property
    // lookups by key later depend on the inherited members having been resolved.
    void SetUp() override
    {
        buildUIMLCoreTypes();
        R::resolveInheritedProperties();
        registerBuiltInElements(mRegistry);
    }

    UIMLTypeRegistry mRegistry;
};

// Goes through the built-in tags and compares the static tag entry, the registry's lookups and a
// really created element with the expected row.
TEST_F(BuiltInElements, TheTagsAreRegisteredInTheirOrderWithTheirClasses)
{
    const std::vector<TagRow> table = tagTable();
    uint32_t count = 0;
    // The function returns the array and writes its length to count. The three size checks below
    // follow at once, and the first two are ASSERTs because the loop indexes both lists with the
    // same i.
    const ElementTag* tags = builtInElementTags(count);
    ASSERT_EQ(count, 91u);
    ASSERT_EQ(table.size(), 91u);
    EXPECT_EQ(mRegistry.tagCount(), 91u);
    for (uint32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(table[i].mpTag);
        EXPECT_STREQ(tags[i].mpName, table[i].mpTag);
        // Tags are looked up by the hash of their name, so an entry whose key and name disagree
        // would be unreachable from markup.
        EXPECT_EQ(tags[i].mKey, Kiv::Base::hashFnv1a(table[i].mpTag));
        EXPECT_EQ(tags[i].mpType, table[i].mpType);
        EXPECT_EQ(tags[i].mbControl, table[i].mbControl);
        EXPECT_EQ(mRegistry.findType(tags[i].mKey), table[i].mpType);
        // The controls that read markup styles so far.
        const std::string tag = table[i].mpTag;
        const bool styled = tag == "Image" || tag == "Dropdown" || tag == "ImageButton" || tag == "CheckBox" ||
                            tag == "Label" || tag == "PushButton" || tag == "ToggleButton" || tag == "TabButton" ||
                            tag == "TabBar" || tag == "RadioButton" || tag == "Switch" || tag == "Slider" ||
                            tag == "List" || tag == "ListItem" || tag == "TabNavigator" || tag == "ProgressBar" ||
                            tag == "TextField" || tag == "Tooltip" || tag == "PanelButton" ||
                            tag == "InputDeviceButtonImage" || tag == "WaitingSymbol";
        // Reader and remover come as a pair: a tag must have both or neither. Of the tags flagged
        // as controls, PlaqueBar is the one missing from the list above.
        EXPECT_EQ(mRegistry.styleReaderForTag(tags[i].mKey) != nullptr, styled);
        EXPECT_EQ(mRegistry.styleRemoverForTag(tags[i].mKey) != nullptr, styled);

        const FactoryEntry* creator = mRegistry.creatorForTag(tags[i].mKey);
        ASSERT_NE(creator, nullptr);
        // For a known tag the lookup with a fallback and the exact lookup must give the same
        // entry, which shows that the fallback was not used.
        EXPECT_EQ(creator, mRegistry.findFactory(tags[i].mKey));
        // Here the factory functions are compared and not the entries, so the lookup by type is
        // free to return an entry of its own.
        EXPECT_EQ(mRegistry.creatorForType(table[i].mpType)->mpFactory, creator->mpFactory);
        bool created = false;
        // The factory receives its own entry as the first argument and reports success through the
        // flag. The caller owns the element and deletes it below.
        BaseElement* element = creator->mpFactory(*creator, &created);
        EXPECT_TRUE(created);
        ASSERT_NE(element, nullptr);
        // Compares the exact descriptor. A factory that fell back to a plain BaseElement would
        // still return a non-null element and pass the checks before this one.
        EXPECT_EQ(element->getTypeInfo(), table[i].mpType);
        delete element;
    }
    // Empty has to stay the first tag, and its key is the named constant that stands for it.
    EXPECT_EQ(tags[0].mKey, kEmptyTag);
    // A fixed value for one name. If the hash function changed, both sides of the comparisons
    // above could change alike and still agree; this line would fail.
    EXPECT_EQ(Kiv::Base::hashFnv1a("ParallelActions"), 0x91d3f549u);
}

// A lookup through creatorForTag or creatorForType does not fail on unknown input; it gives a
// factory for a plain BaseElement, so markup with an unknown tag still yields an element. The find
// functions are the ones to use where unknown has to be told apart.
TEST_F(BuiltInElements, UnknownTagsAndTypesCreatePlainElements)
{
    struct Case {
        const char* mpWhat;
        const FactoryEntry* mpCreator;
    };
    // The lookups run while the array is filled. LayoutItemElement is a real class with a factory
    // in the reflection library, but no tag uses it, so for this registry it is unregistered.
    const Case cases[] = {
        {"unknown tag", mRegistry.creatorForTag(Kiv::Base::hashFnv1a("NoSuchTag"))},
        {"tag 0", mRegistry.creatorForTag(0)},
        {"unregistered type", mRegistry.creatorForType(R::typeOf<LayoutItemElement>())},
        {"no type", mRegistry.creatorForType(nullptr)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        ASSERT_NE(c.mpCreator, nullptr);
        // The flag is optional: null is passed here, and the factory has to cope with it.
        BaseElement* element = c.mpCreator->mpFactory(*c.mpCreator, nullptr);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->getTypeInfo(), R::typeOf<BaseElement>());
        delete element;
    }
    // The exact lookups do not fall back.
    EXPECT_EQ(mRegistry.findFactory(Kiv::Base::hashFnv1a("NoSuchTag")), nullptr);
    EXPECT_EQ(mRegistry.findFactoryForType(R::typeOf<LayoutItemElement>()), nullptr);

    UIMLTypeRegistry empty;
    // The fallback comes with the registration and is not built into the registry. Before it is
    // filled even the creator lookups return null, so a caller that may run that early has to
    // check.
    EXPECT_EQ(empty.creatorForTag(Kiv::Base::hashFnv1a("Rect")), nullptr);
    EXPECT_EQ(empty.creatorForType(R::typeOf<RectElement>()), nullptr);
}

BaseElement* makeNothing(const FactoryEntry&, bool*) { return nullptr; }

// For tags the first registration wins, so a program can claim a tag before the built-in ones are
// added and keep its class. The fixture is used for its built types; the test fills a registry of
// its own.
TEST_F(BuiltInElements, ATagKeepsItsFirstRegistration)
{
    UIMLTypeRegistry registry;
    const uint32_t rect = Kiv::Base::hashFnv1a("Rect");
    // Takes the tag Rect for another class ahead of the built-in registration, with a factory that
    // cannot be mistaken for a real one.
    registry.registerElement(rect, R::typeOf<HitTrapElement>(), &makeNothing, nullptr, nullptr);
    // Key 0 is not accepted as a tag, although the type and factory given are valid. The count
    // stays at 1.
    registry.registerElement(0, R::typeOf<RectElement>(), &createElement<RectElement>, nullptr, nullptr);
    EXPECT_EQ(registry.tagCount(), 1u) << "tag 0 registers nothing";
    registerBuiltInElements(registry);
    // 90 of the built-in tags are added to the one already there, while the built-in Rect is
    // refused.
    EXPECT_EQ(registry.tagCount(), 91u);
    EXPECT_EQ(registry.findType(rect), R::typeOf<HitTrapElement>());
    EXPECT_EQ(registry.findFactory(rect)->mpFactory, &makeNothing);
    // A refused registration must leave no trace in the lookup by type either. RectElement was
    // offered twice, under tag 0 and under the taken tag Rect, and is still unknown.
    EXPECT_EQ(registry.findFactoryForType(R::typeOf<RectElement>()), nullptr);
    // Repeating the whole registration changes nothing, since by now each of its tags is taken.
    registerBuiltInElements(registry);
    EXPECT_EQ(registry.tagCount(), 91u);
}

// Markup names a property without the leading m, so the registry finds members by the hash of the
// shortened name: mDuration under Duration and mX under X. The full member name is no key, and
// upper and lower case count as different.
TEST_F(BuiltInElements, PropertiesAreFoundByTheirNameWithoutTheLeadingM)
{
    struct Case {
        const R::ITypeInfo* mpType;
        const char* mpKey;
        const char* mpFound; // null: nothing
    };
    // The rows for Resources belong together: the application element finds the inherited member,
    // while the base that declares it finds nothing, because the lookup works for classes that
    // have a tag.
    const Case cases[] = {
        {R::typeOf<ApplicationElement>(), "Resources", "mResources"}, // inherited
        {R::typeOf<ApplicationElement>(), "mResources", nullptr},
        {R::typeOf<MoveToElement>(), "Duration", "mDuration"},
        {R::typeOf<MoveToElement>(), "X", "mX"},
        {R::typeOf<MoveToElement>(), "x", nullptr},
        {R::typeOf<RectElement>(), "Name", "mName"}, // from the layout item
        {R::typeOf<RectElement>(), "", nullptr},
        {R::typeOf<ResourceContainerElement>(), "Resources", nullptr}, // not a tag's class
        {nullptr, "Resources", nullptr},
    };
    for (const Case& c : cases) {
        // The last case has a null type, so the name must not be read from it unchecked.
        SCOPED_TRACE(std::string(c.mpType ? c.mpType->getName() : "null") + " " + c.mpKey);
        const R::PropertyAccessor* found = mRegistry.findProperty(c.mpType, Kiv::Base::hashFnv1a(c.mpKey));
        if (!c.mpFound) {
            EXPECT_EQ(found, nullptr);
            // The cases without a result end here, as the lines below need a found accessor.
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found->mName, c.mpFound);
        // The registry has to return reflection's own accessor and not a copy, so both ways of
        // looking a member up can be compared by address.
        EXPECT_EQ(found, c.mpType->findProperty(c.mpFound));
    }
}

// Neither converter is called; the test tells them apart by address. The different results keep
// the two bodies distinct, so a linker that folds identical functions cannot give them one
// address.
bool firstConverter(const R::ITypeInfo*, const void*, const R::ITypeInfo*, void*) { return true; }
bool secondConverter(const R::ITypeInfo*, const void*, const R::ITypeInfo*, void*) { return false; }

// Keyed converters follow the opposite rule to tags: a later registration for the same key takes
// precedence, yet the earlier ones stay in the list behind it.
TEST(ElementRegistry, TheNewestKeyedConverterOfAKeyIsFound)
{
    UIMLTypeRegistry registry;
    const uint32_t key = Kiv::Base::hashFnv1a("Colorize");
    EXPECT_EQ(registry.findKeyedConverter(key), nullptr);
    // A neighbouring key registered first, so that the lookups show entries of different keys are
    // kept apart.
    registry.registerKeyedConverter(key + 1, &secondConverter);
    registry.registerKeyedConverter(key, &firstConverter);
    registry.registerKeyedConverter(key, &secondConverter);
    EXPECT_EQ(registry.findKeyedConverter(key), &secondConverter);
    // Newest first, the reverse of the order of registration. The parentheses around the vector
    // are needed because the preprocessor would otherwise split the macro's arguments at the comma
    // between the braces.
    EXPECT_EQ(registry.findConverters(key), (std::vector<Converter>{&secondConverter, &firstConverter}));
    EXPECT_EQ(registry.findKeyedConverter(key + 1), &secondConverter);
    EXPECT_EQ(registry.findKeyedConverter(key + 2), nullptr);
}

// Uses the process-wide registry, which the other tests of this file leave alone. It is filled
// again when the test ends, so later tests in the same process find it usable.
TEST(ElementRegistry, TheStartUpRegistrationFillsTheProcessRegistry)
{
    UIMLTypeRegistry& registry = UIMLTypeRegistry::get();
    // Cleared first so that the counts do not depend on what ran earlier in the process. The call
    // after it has to fill the registry anew even if the types were registered before.
    registry.clear();
    registerUIMLCoreTypes();
    EXPECT_EQ(registry.tagCount(), 91u);
    // A new built-in converter means raising this number here and after the second call below.
    EXPECT_EQ(registry.converterCount(), 38u);
    EXPECT_EQ(registry.findType(Kiv::Base::hashFnv1a("BoxLayout")), R::typeOf<BoxLayoutElement>());
    // Converters are found by the pair of source and target type; this one turns text into a
    // vector.
    EXPECT_NE(registry.findConverter(R::typeOf<Kiv::Base::String>(), R::typeOf<Kiv::Math::Vector3>()), nullptr);
    // The second call must not add anything. Start-up code may therefore run more than once, as
    // the fixture in the instance table tests does for each of its tests.
    registerUIMLCoreTypes();
    EXPECT_EQ(registry.tagCount(), 91u);
    EXPECT_EQ(registry.converterCount(), 38u);
}

} // namespace
