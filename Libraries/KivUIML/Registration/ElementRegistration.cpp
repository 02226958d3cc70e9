/*
 * Builds the table that ties each built-in tag name to its hash, type descriptor, factory and
 * style hooks, and feeds it to a markup type registry. Two templates make the rows: one for plain
 * elements, one for controls, which may bring a pair of hooks that forward to their class's static
 * style functions. The table is a function-local static made on the first request, so the type
 * descriptors must be built before that request, as the rows store the pointers that typeOf
 * returns. Registration then walks the rows in table order and passes on everything except the
 * name and the control flag.
 */
#include "KivUIML/Registration/ElementRegistration.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Elements/ActionElements.h"
#include "KivUIML/Elements/ActionNodeElement.h"
#include "KivUIML/Elements/ApplicationElement.h"
#include "KivUIML/Elements/ApplyActionElement.h"
#include "KivUIML/Elements/AtlasCacheElement.h"
#include "KivUIML/Elements/AtlasElement.h"
#include "KivUIML/Elements/AttributeElement.h"
#include "KivUIML/Elements/BoolValueElement.h"
#include "KivUIML/Elements/BoxLayoutElement.h"
#include "KivUIML/Elements/CheckBoxElement.h"
#include "KivUIML/Elements/ColorValueElement.h"
#include "KivUIML/Elements/DropdownElement.h"
#include "KivUIML/Elements/FloatValueElement.h"
#include "KivUIML/Elements/FocusElement.h"
#include "KivUIML/Elements/GridLayoutElement.h"
#include "KivUIML/Elements/HideElement.h"
#include "KivUIML/Elements/HitTrapElement.h"
#include "KivUIML/Elements/ImageButtonElement.h"
#include "KivUIML/Elements/InputDeviceButtonImageElement.h"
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
#include "KivUIML/Elements/PushButtonElement.h"
#include "KivUIML/Elements/RadioButtonElement.h"
#include "KivUIML/Elements/RectElement.h"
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

namespace Kiv::UI {

namespace {

// Both checks run at compile time, which works because the hash is a constant expression. They pin
// the hash function to two known results, the shared constant for "Empty" and a literal for
// "ParallelActions", so a change to the hash stops the build instead of giving tags keys that
// disagree with constants used elsewhere.
static_assert(Kiv::Base::hashFnv1a("Empty") == kEmptyTag);
static_assert(Kiv::Base::hashFnv1a("ParallelActions") == 0x91d3f549u);

// Makes the row of a tag without style hooks. The row keeps the name pointer itself and not a
// copy, so the name must outlive the table; the string literals passed below do.
template <class T>
ElementTag element(const char* name)
{
    // The values follow the member order of ElementTag, so moving a member there means changing
    // this list and the one in control. Taking the address of createElement<T> instantiates one
    // factory for each class, which is how a tag comes to create its own class without a switch.
    return {name, Kiv::Base::hashFnv1a(name), Kiv::RTTI::typeOf<T>(), &createElement<T>, nullptr, nullptr, false};
}

// Makes the row of a control. Both hooks default to null, so a control without styles is still
// marked as one: "PlaqueBar" passes just its name and gets two null hooks with the flag set.
template <class T>
ElementTag control(const char* name, AttachHook styleReader = nullptr, DetachHook styleRemover = nullptr)
{
    // The final true is the control flag. It is set whether or not hooks were given, so a null
    // reader doesn't mean that the tag is no control.
    return {name, Kiv::Base::hashFnv1a(name), Kiv::RTTI::typeOf<T>(), &createElement<T>, styleReader, styleRemover,
            true};
}

// From here on come pairs of hooks, one reader and one remover for a class. A reader receives the
// style element and returns what registerStyle answers, unchanged; a remover gets a key string in
// place of the element. Their parameter lists must stay as AttachHook and DetachHook expect,
// because the table stores their addresses.
bool readDropdownStyle(void* theme, BaseElement* style) { return DropdownElement::registerStyle(theme, style); }
void removeDropdownStyle(void* theme, const char* key) { DropdownElement::unregisterStyle(theme, key); }
// The readers share one signature, and so do the removers, so a table row that names the hooks of
// another control still compiles. When adding a control, check by eye that the class in the row
// and the class behind its two hooks belong together.
bool readImageButtonStyle(void* theme, BaseElement* style) { return ImageButtonElement::registerStyle(theme, style); }
void removeImageButtonStyle(void* theme, const char* key) { ImageButtonElement::unregisterStyle(theme, key); }
bool readPanelButtonStyle(void* theme, BaseElement* style) { return PanelButtonElement::registerStyle(theme, style); }
void removePanelButtonStyle(void* theme, const char* key) { PanelButtonElement::unregisterStyle(theme, key); }
// This pair belongs to the tag "InputDeviceButtonImage"; the hooks' short name appears neither in
// the tag nor in the class.
bool readPromptStyle(void* theme, BaseElement* style) { return InputDeviceButtonImageElement::registerStyle(theme, style); }
void removePromptStyle(void* theme, const char* key) { InputDeviceButtonImageElement::unregisterStyle(theme, key); }
// Serves the "Image" tag alone. The image button has its own pair above, so the styles of the two
// tags go to different classes.
bool readImageStyle(void* theme, BaseElement* style) { return ImageElement::registerStyle(theme, style); }
void removeImageStyle(void* theme, const char* key) { ImageElement::unregisterStyle(theme, key); }
bool readLabelStyles(void* theme, BaseElement* style) { return LabelElement::registerStyle(theme, style); }
void removeLabelStyles(void* theme, const char* key) { LabelElement::unregisterStyle(theme, key); }
bool readCheckBoxStyle(void* theme, BaseElement* style) { return CheckBoxElement::registerStyle(theme, style); }
void removeCheckBoxStyle(void* theme, const char* key) { CheckBoxElement::unregisterStyle(theme, key); }
bool readPushButtonStyle(void* theme, BaseElement* style) { return PushButtonElement::registerStyle(theme, style); }
void removePushButtonStyle(void* theme, const char* key) { PushButtonElement::unregisterStyle(theme, key); }
// Two tags use this pair, "ToggleButton" and "TabButton". A style read for a tab button therefore
// goes to ToggleButtonElement's registration, and a change to either hook affects both tags.
bool readToggleButtonStyle(void* theme, BaseElement* style) { return ToggleButtonElement::registerStyle(theme, style); }
void removeToggleButtonStyle(void* theme, const char* key) { ToggleButtonElement::unregisterStyle(theme, key); }
// These hooks are for the bar. The navigator has a separate pair below, and the buttons in
// "TabButton" rows take the toggle button's pair.
bool readTabBarStyle(void* theme, BaseElement* style) { return TabBarElement::registerStyle(theme, style); }
void removeTabBarStyle(void* theme, const char* key) { TabBarElement::unregisterStyle(theme, key); }
bool readRadioButtonStyle(void* theme, BaseElement* style) { return RadioButtonElement::registerStyle(theme, style); }
void removeRadioButtonStyle(void* theme, const char* key) { RadioButtonElement::unregisterStyle(theme, key); }
// The list and its items register styles separately: this pair goes with "List", the next one with
// "ListItem".
bool readListStyle(void* theme, BaseElement* style) { return ListElement::registerStyle(theme, style); }
void removeListStyle(void* theme, const char* key) { ListElement::unregisterStyle(theme, key); }
bool readListItemStyle(void* theme, BaseElement* style) { return ListItemElement::registerStyle(theme, style); }
void removeListItemStyle(void* theme, const char* key) { ListItemElement::unregisterStyle(theme, key); }
bool readTabNavigatorStyle(void* theme, BaseElement* style) { return TabNavigatorElement::registerStyle(theme, style); }
void removeTabNavigatorStyle(void* theme, const char* key) { TabNavigatorElement::unregisterStyle(theme, key); }
bool readSliderStyle(void* theme, BaseElement* style) { return SliderElement::registerStyle(theme, style); }
void removeSliderStyle(void* theme, const char* key) { SliderElement::unregisterStyle(theme, key); }
bool readSwitchStyle(void* theme, BaseElement* style) { return SwitchElement::registerStyle(theme, style); }
void removeSwitchStyle(void* theme, const char* key) { SwitchElement::unregisterStyle(theme, key); }
bool readProgressBarStyle(void* theme, BaseElement* style) { return ProgressBarElement::registerStyle(theme, style); }
void removeProgressBarStyle(void* theme, const char* key) { ProgressBarElement::unregisterStyle(theme, key); }
bool readTextFieldStyle(void* theme, BaseElement* style) { return TextFieldElement::registerStyle(theme, style); }
void removeTextFieldStyle(void* theme, const char* key) { TextFieldElement::unregisterStyle(theme, key); }
bool readTooltipStyle(void* theme, BaseElement* style) { return TooltipElement::registerStyle(theme, style); }
void removeTooltipStyle(void* theme, const char* key) { TooltipElement::unregisterStyle(theme, key); }
bool readWaitingSymbolStyle(void* theme, BaseElement* style) { return WaitingSymbolElement::registerStyle(theme, style); }
void removeWaitingSymbolStyle(void* theme, const char* key) { WaitingSymbolElement::unregisterStyle(theme, key); }

} // namespace

// Hands out a pointer to the first row and overwrites the count, whatever it held before. The
// array is a local static, so the language initialises it once, on the first call, and later calls
// return the same address. The pointer stays valid for the rest of the program, and the caller
// must not free it.
const ElementTag* builtInElementTags(uint32_t& count)
{
    // Made on first use, after the descriptors exist.
    static const ElementTag sTags[] = {
        element<BaseElement>("Empty"),
        element<ApplicationElement>("Application"),
        element<ContentPageElement>("ContentPage"),
        element<BoxLayoutElement>("BoxLayout"),
        element<SpacingElement>("Spacing"),
        element<StretchElement>("Stretch"),
        element<StrutElement>("Strut"),
        element<StackLayoutElement>("StackLayout"),
        element<GridLayoutElement>("GridLayout"),
        element<LayoutNodeElement>("LayoutNode"),
        element<ActionNodeElement>("ActionNode"),
        element<RectElement>("Rect"),
        element<ExternalElement>("External"),
        control<ImageElement>("Image", &readImageStyle, &removeImageStyle),
        control<LabelElement>("Label", &readLabelStyles, &removeLabelStyles),
        control<PanelButtonElement>("PanelButton", &readPanelButtonStyle, &removePanelButtonStyle),
        control<ProgressBarElement>("ProgressBar", &readProgressBarStyle, &removeProgressBarStyle),
        control<PushButtonElement>("PushButton", &readPushButtonStyle, &removePushButtonStyle),
        control<ImageButtonElement>("ImageButton", &readImageButtonStyle, &removeImageButtonStyle),
        control<ToggleButtonElement>("ToggleButton", &readToggleButtonStyle, &removeToggleButtonStyle),
        control<CheckBoxElement>("CheckBox", &readCheckBoxStyle, &removeCheckBoxStyle),
        control<RadioButtonElement>("RadioButton", &readRadioButtonStyle, &removeRadioButtonStyle),
        control<SliderElement>("Slider", &readSliderStyle, &removeSliderStyle),
        control<WaitingSymbolElement>("WaitingSymbol", &readWaitingSymbolStyle, &removeWaitingSymbolStyle),
        control<TabNavigatorElement>("TabNavigator", &readTabNavigatorStyle, &removeTabNavigatorStyle),
        control<TabBarElement>("TabBar", &readTabBarStyle, &removeTabBarStyle),
        control<DropdownElement>("Dropdown", &readDropdownStyle, &removeDropdownStyle),
        control<TextFieldElement>("TextField", &readTextFieldStyle, &removeTextFieldStyle),
        control<ListElement>("List", &readListStyle, &removeListStyle),
        control<ListItemElement>("ListItem", &readListItemStyle, &removeListItemStyle),
        control<TooltipElement>("Tooltip", &readTooltipStyle, &removeTooltipStyle),
        control<SwitchElement>("Switch", &readSwitchStyle, &removeSwitchStyle),
        control<InputDeviceButtonImageElement>("InputDeviceButtonImage", &readPromptStyle, &removePromptStyle),
        control<TabButtonElement>("TabButton", &readToggleButtonStyle, &removeToggleButtonStyle),
        element<ScrollViewElement>("ScrollView"),
        element<HitTrapElement>("HitTrap"),
        element<VideoPlaybackNodeElement>("VideoPlaybackNode"),
        element<ViewNodeElement>("ViewNode"),
        control<PlaqueBarElement>("PlaqueBar"),
        element<FocusElement>("Focus"),
        element<ResourceElement>("Resource"),
        element<StyleElement>("Style"),
        element<StateElement>("State"),
        element<SetterElement>("Setter"),
        element<ThemeElement>("Theme"),
        element<AliasElement>("Alias"),
        element<TemplateElement>("Template"),
        element<MusicElement>("Music"),
        element<SectionElement>("Section"),
        element<PartElement>("Part"),
        element<SoundElement>("Sound"),
        element<SoundSelectorElement>("SoundSelector"),
        element<MusicSelectorElement>("MusicSelector"),
        element<TrackElement>("Track"),
        element<SoundBankElement>("SoundBank"),
        element<AtlasCacheElement>("AtlasCache"),
        element<AtlasElement>("Atlas"),
        element<MusicPlayerElement>("MusicPlayer"),
        element<OptionElement>("Option"),
        element<ActionSequenceElement>("Actions"),
        element<ActionSpawnElement>("ParallelActions"),
        element<DispatchElement>("Dispatch"),
        element<TriggerElement>("Trigger"),
        element<AlphaToElement>("AlphaTo"),
        element<TintToElement>("TintTo"),
        element<ScaleToElement>("ScaleTo"),
        element<RotateToElement>("RotateTo"),
        element<DelayElement>("Delay"),
        element<MoveToElement>("MoveTo"),
        element<MoveByElement>("MoveBy"),
        element<ShakeElement>("Shake"),
        element<ShowElement>("Show"),
        element<HideElement>("Hide"),
        element<PlaySoundElement>("PlaySound"),
        element<PlayMusicElement>("PlayMusic"),
        element<StopMusicElement>("StopMusic"),
        element<ApplyActionElement>("ApplyAction"),
        element<StopElement>("Stop"),
        element<TraceElement>("Trace"),
        element<BoolValueElement>("Bool"),
        element<IntValueElement>("Int"),
        element<FloatValueElement>("Float"),
        element<StringValueElement>("String"),
        element<WStringValueElement>("WString"),
        element<ColorValueElement>("Color"),
        element<StringsValueElement>("Strings"),
        element<WStringsValueElement>("WStrings"),
        element<Vector2ValueElement>("Vector2"),
        element<Vector3ValueElement>("Vector3"),
        element<Vector4ValueElement>("Vector4"),
        element<AttributeElement>("Attribute"),
    };
    // The array takes its length from the rows, so this check is what notices a tag that was added
    // or dropped by accident. A deliberate change of the table has to change this number too,
    // along with the count given in the header's comment.
    static_assert(sizeof(sTags) / sizeof(sTags[0]) == 91);
    // The size of the whole array divided by the size of one row gives the number of rows, here
    // 91. The cast narrows from size_t, which loses nothing at this size.
    count = uint32_t(sizeof(sTags) / sizeof(sTags[0]));
    return sTags;
}

// Gets the rows and their count from builtInElementTags, so a call made before any other use of
// the table also builds it. The registry is the caller's; this function keeps no reference to it,
// and nothing here remembers that it has run.
void registerBuiltInElements(UIMLTypeRegistry& registry)
{
    // Filled by the next call, so it must be passed there before the loop reads it.
    uint32_t count = 0;
    const ElementTag* tags = builtInElementTags(count);
    // Index order is registration order: "Empty" at index 0 goes first and "Attribute" at index 90
    // last. The registry is given the hash as the tag's key, so it is the hash, not the text, that
    // tells two tags apart here.
    for (uint32_t i = 0; i < count; ++i)
        registry.registerElement(tags[i].mKey, tags[i].mpType, tags[i].mpFactory, tags[i].mpStyleReader,
                                 tags[i].mpStyleRemover);
}

} // namespace Kiv::UI
