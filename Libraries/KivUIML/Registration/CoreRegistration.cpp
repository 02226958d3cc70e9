/*
 * Builds the run-time type descriptors for the markup's values, property holders, enumerations and
 * elements, and hands out their addresses. Each descriptor lives in a file-local slot; the
 * CoreTypes constructor fills the slots one after another and notes for each how it is torn down.
 * That catalogue is one function-local static, built before the program's entry or by an earlier
 * call. registerUIMLCoreTypes then resolves inherited members and enters elements and converters
 * into the type registry. The typeOf specialisations and getTypeInfo methods return slot
 * addresses, so a type is identified by the address of its descriptor.
 */
#include "KivUIML/Registration/CoreRegistration.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivGameEntry/Input/InputReflection.h"
#include "KivRTTI/Reflection/ArrayDescriptor.h"
#include "KivRTTI/Reflection/ClassDescriptor.h"
#include "KivRTTI/Reflection/DescriptorSlot.h"
#include "KivRTTI/Reflection/EnumDescriptor.h"
#include "KivRTTI/Reflection/PointerDescriptor.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivRTTI/Reflection/ValueDescriptor.h"
#include "KivUI/ImageAsset.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/MarkupEnums.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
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
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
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
#include "KivUIML/Elements/ElementRecord.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"
#include "KivUIML/Registration/Converters.h"
#include "KivUIML/Registration/ElementRegistration.h"
#include "KivUIML/Reflection/MarkupArrays.h"

#include <new>

namespace Kiv::UI {

namespace R = Kiv::RTTI;
using Kiv::Base::Color;
using Kiv::Base::HashedString;
using Kiv::Base::Size;
using Kiv::Base::String;
using Kiv::Base::WString;
using Kiv::Math::EasingType;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;
using Kiv::Math::Vector4;

namespace {

// A further type takes several changes in step: a slot in this part, a build call in the CoreTypes
// constructor, room in mDestroy, and a typeOf specialisation at the end. A slot without its build
// call would still have an address to give out, but no descriptor built in it.
template <class D>
using Slot = R::DescriptorSlot<D>;

// A destroyed wide text is left empty (no units), so a second destroy of
// the same storage frees nothing; a copy onto its own storage keeps it.
class WStringDescriptor final : public R::ValueDescriptor<WString> {
public:
    using R::ValueDescriptor<WString>::ValueDescriptor;
    // Constructing a WString over itself would overwrite the living text's own fields while they
    // are being read, and what it held would be lost. With equal addresses the text is already
    // where it should be, so nothing is done. Different addresses go to the base class unchanged.
    void copyConstruct(void* destination, const void* source) const override
    {
        if (destination != source)
            R::ValueDescriptor<WString>::copyConstruct(destination, source);
    }
    void destruct(void* at) const override
    {
        // Null is accepted and ignored, so a caller may pass on an address it never obtained.
        if (!at)
            return;
        // Destructor and placement new belong together. The first ends the old text, the second
        // starts an empty one in the same bytes, so the storage always holds a live WString when
        // this returns. Without the second step, a repeated destroy would run the destructor on an
        // object that has already ended.
        static_cast<WString*>(at)->~WString();
        new (at) WString();
    }
};

// --- Value types and arrays ---
// Colours, sizes, vectors and properties are classes: zeroed, then default
// built (a colour 0xFF000000, a vector all 0); their copies are byte moves.
// The arrays build, copy and destroy their elements (MarkupArrays.h).
Slot<R::ClassDescriptor<BaseProperty>> sBaseProperty;
// The slots sit in an unnamed namespace, so code in other source files cannot name them. It
// reaches the descriptors through typeOf, through getTypeInfo or through the registries they are
// entered in.
Slot<R::ClassDescriptor<Color>> sColor;
// Described as a plain value, unlike Color and Size on either side, which use the class
// descriptor. textToHashedString in the converters writes into an object of this type.
Slot<R::ValueDescriptor<HashedString>> sHashedString;
Slot<R::ClassDescriptor<Size>> sSize;
// Uses the special descriptor above in place of the general value descriptor, so a wide text
// destroyed or copied through its descriptor follows the repeated-destroy and same-address rules
// given there.
Slot<WStringDescriptor> sWString;
// The template argument is the element type only. The type being described is the array, as the
// typeOf specialisation for ArrayOf of String shows.
Slot<MarkupArrayDescriptor<String>> sStringArray;
Slot<MarkupArrayDescriptor<WString>> sWStringArray;
Slot<R::ClassDescriptor<Vector2>> sVector2;
Slot<R::ClassDescriptor<Vector3>> sVector3;
Slot<R::ClassDescriptor<Vector4>> sVector4;
// Described as a class like the vectors, but CoreTypes gives it setupValueType, where the vectors
// get setupZeroedType. The descriptor template and the set-up function are two separate choices
// for each type.
Slot<R::ClassDescriptor<EventAction>> sEventAction;
// An array of BaseProperty and the two arrays of typed properties below are unrelated types here.
// Each has its own descriptor and its own typeOf, so looking up one does not find another.
Slot<MarkupArrayDescriptor<BaseProperty>> sPropertyArray;
// Declared ahead of the holder that describes its elements, yet built after it. These declarations
// only set storage aside; the order of work is fixed by the CoreTypes constructor.
Slot<MarkupArrayDescriptor<UIMLProperty<String>>> sStringPropertyArray;
Slot<MarkupArrayDescriptor<UIMLProperty<WString>>> sWStringPropertyArray;

// --- Property holders ---
template <class T>
using Holder = Slot<R::ClassDescriptor<UIMLProperty<T>>>;
// UIMLProperty of a type is a separate type from the one it holds, with a separate descriptor. A
// member declared as UIMLProperty of Color is described by sColorProperty, and a bare Color by
// sColor. Confusing the two would give a reader the wrong layout for the field.
Holder<int> sIntProperty;
Holder<unsigned int> sUIntProperty;
Holder<bool> sBoolProperty;
Holder<float> sFloatProperty;
Holder<String> sStringProperty;
Holder<WString> sWStringProperty;
Holder<Color> sColorProperty;
Holder<HashedString> sHashedStringProperty;
Holder<Size> sSizeProperty;
// Holds an enumeration, not a class, but is described in the same way as the other holders. The
// enumeration has its own descriptor, sEasing, and CoreTypes builds that one directly after this
// holder.
Holder<EasingType> sEasingProperty;
Holder<Vector2> sVector2Property;
Holder<Vector3> sVector3Property;
Holder<Vector4> sVector4Property;
// For the input system only the holders have slots here. GamepadButton, Key and GamepadJoystick
// themselves are described by that system, and CoreTypes asks it to build them through buildInput.
Holder<Kiv::Input::GamepadButton> sGamepadButtonProperty;
Holder<Kiv::Input::Key> sKeyProperty;
Holder<Kiv::Input::GamepadJoystick> sGamepadJoystickProperty;

// --- Enumerations (the input ones live with the input system) ---
Slot<R::EnumDescriptor<EasingType>> sEasing;

// --- Action elements, each after its pointer type ---
template <class T>
using Pointer = Slot<R::PointerDescriptor<T*>>;
// Used for the eleven action classes that follow, each of which has a set-up function in this
// source. The later element classes use ElementDescriptor, which takes its base and its member
// function as template arguments.
template <class T>
using Element = Slot<R::ClassDescriptor<T>>;
// A pointer to an element and the element are two types with two descriptors. This slot describes
// a variable that holds an address; the next one describes the object at that address, with its
// members and base.
Pointer<ActionSequenceElement> sSequencePointer;
Element<ActionSequenceElement> sSequence;
Pointer<ActionSpawnElement> sSpawnPointer;
Element<ActionSpawnElement> sSpawn;
// DispatchElement is also the class that textToAction creates when markup text is converted into
// an ActionElement pointer.
Pointer<DispatchElement> sDispatchPointer;
Element<DispatchElement> sDispatch;
Pointer<TriggerElement> sTriggerPointer;
Element<TriggerElement> sTrigger;
Pointer<AlphaToElement> sAlphaToPointer;
Element<AlphaToElement> sAlphaTo;
Pointer<TintToElement> sTintToPointer;
Element<TintToElement> sTintTo;
Pointer<ScaleToElement> sScaleToPointer;
Element<ScaleToElement> sScaleTo;
Pointer<RotateToElement> sRotateToPointer;
Element<RotateToElement> sRotateTo;
Pointer<DelayElement> sDelayPointer;
Element<DelayElement> sDelay;
Pointer<MoveToElement> sMoveToPointer;
Element<MoveToElement> sMoveTo;
Pointer<MoveByElement> sMoveByPointer;
Element<MoveByElement> sMoveBy;

// The start of every action element's set-up: the class word and the base.
template <class T>
void declareAction(R::TypeDescriptor* d)
{
    // Shared by all eleven set-up functions, so the tag and the base are the same kind of entry in
    // each of them. Changing the value here changes it for every one of these classes at once.
    d->setClassTag(1);
    // The offset says where the ActionElement part begins inside the derived object. It is
    // computed for each class, because a literal 0 would be right only while ActionElement is laid
    // out first. An inherited member is found by adding this offset to the member's offset within
    // ActionElement.
    d->addBaseType(R::typeOf<ActionElement>(), elementBaseOffset<T, ActionElement>());
}

// Called as the last step of each set-up function, when the base and the class's own members are
// already in the descriptor. Members added after it would reach a descriptor that has already been
// handed to the registry.
template <class T>
void registerAction(R::TypeDescriptor* d)
{
    // createInstance is passed as an address and not called here. It gives the registry a way to
    // make an object of this class later, when only the descriptor is at hand and the C++ type is
    // no longer known.
    R::registerDescriptor(d, &R::createInstance<T>);
}

// The field's type is deduced from the member pointer, so it follows the class: if a field changes
// from int to float, the property entry changes with it. The name is a separate string and has to
// be kept in step by hand, since the compiler does not compare the two.
template <class T, class M>
void member(R::TypeDescriptor* d, M T::*field, const char* name)
{
    // Records where the field lies and what type it has; no object is read. A reader later adds
    // the offset to an object's address. For a field inherited from a base, C++ gives the member
    // pointer the base's class type, so the offset would be counted from the base part and not
    // from the derived object.
    d->addProperty<M>(elementMemberOffset(field), name);
}

// Members in the order markup lists them (not always the field order).
void setupSequence(R::TypeDescriptor* d)
{
    // The pattern of the other set-up functions too: base first, then the class's own members,
    // then registration. Each call to member appends one entry, so the order of these lines is the
    // order in which the descriptor receives them.
    declareAction<ActionSequenceElement>(d);
    member(d, &ActionSequenceElement::mKey, "mKey");
    member(d, &ActionSequenceElement::mLooping, "mLooping");
    member(d, &ActionSequenceElement::mRepeat, "mRepeat");
    // The class is repeated as an explicit argument because it cannot be deduced from the
    // descriptor pointer, which has the same type for every element. Naming another class here
    // would compile, and would tie this descriptor to the wrong creator.
    registerAction<ActionSequenceElement>(d);
}

void setupSpawn(R::TypeDescriptor* d)
{
    // Adds no members of its own. What a spawn element offers to markup comes from ActionElement,
    // and registerUIMLCoreTypes resolves such inherited members after the whole catalogue has been
    // built.
    declareAction<ActionSpawnElement>(d);
    registerAction<ActionSpawnElement>(d);
}

void setupDispatch(R::TypeDescriptor* d)
{
    declareAction<DispatchElement>(d);
    // The same field that textToAction fills with its source text, so an action given as plain
    // text and one written out as an element with this member end up setting the same data.
    member(d, &DispatchElement::mEventName, "mEventName");
    member(d, &DispatchElement::mParameter, "mParameter");
    registerAction<DispatchElement>(d);
}

void setupTrigger(R::TypeDescriptor* d)
{
    // Lists three members of its own. DispatchElement has an mParameter as well, but the two
    // entries are independent: each records the offset and the type of its own class's field.
    declareAction<TriggerElement>(d);
    member(d, &TriggerElement::mTarget, "mTarget");
    member(d, &TriggerElement::mMethod, "mMethod");
    member(d, &TriggerElement::mParameter, "mParameter");
    registerAction<TriggerElement>(d);
}

void setupAlphaTo(R::TypeDescriptor* d)
{
    // The entry for mEasing takes whatever type the field is declared with. An EasingType field
    // would lead to sEasing and a UIMLProperty of it to sEasingProperty, with no change to the
    // line itself.
    declareAction<AlphaToElement>(d);
    member(d, &AlphaToElement::mAlpha, "mAlpha");
    member(d, &AlphaToElement::mEasing, "mEasing");
    registerAction<AlphaToElement>(d);
}

void setupTintTo(R::TypeDescriptor* d)
{
    // Differs from the alpha set-up only in its first member. The class named in declareAction, in
    // the member pointers and in registerAction has to be the same one throughout; the compiler
    // does not check that these calls agree.
    declareAction<TintToElement>(d);
    member(d, &TintToElement::mColor, "mColor");
    member(d, &TintToElement::mEasing, "mEasing");
    registerAction<TintToElement>(d);
}

void setupScaleTo(R::TypeDescriptor* d)
{
    // Here mEasing comes last, whereas the two move set-ups put it first. Since entries are added
    // in call order, making these functions look alike would change the order that readers of the
    // descriptor see.
    declareAction<ScaleToElement>(d);
    member(d, &ScaleToElement::mX, "mX");
    member(d, &ScaleToElement::mY, "mY");
    member(d, &ScaleToElement::mEasing, "mEasing");
    registerAction<ScaleToElement>(d);
}

void setupRotateTo(R::TypeDescriptor* d)
{
    // Follows the one-value pattern of the alpha and tint set-ups: the class's own value, then
    // mEasing.
    declareAction<RotateToElement>(d);
    member(d, &RotateToElement::mAngle, "mAngle");
    member(d, &RotateToElement::mEasing, "mEasing");
    registerAction<RotateToElement>(d);
}

void setupDelay(R::TypeDescriptor* d)
{
    // Like the spawn set-up, this goes straight from the base to registration. Without the
    // addBaseType call inside declareAction, a delay element would be described with no members at
    // all.
    declareAction<DelayElement>(d);
    registerAction<DelayElement>(d);
}

void setupMoveTo(R::TypeDescriptor* d)
{
    // Keeps mEasing ahead of mX and mY, the reverse of the scale set-up. MoveByElement below uses
    // the same order as this function.
    declareAction<MoveToElement>(d);
    member(d, &MoveToElement::mEasing, "mEasing");
    member(d, &MoveToElement::mX, "mX");
    member(d, &MoveToElement::mY, "mY");
    registerAction<MoveToElement>(d);
}

void setupMoveBy(R::TypeDescriptor* d)
{
    // Names the same three members as the function above, but through MoveByElement's own member
    // pointers. The offsets are therefore taken from this class's layout and stay right even if
    // the two classes come to differ.
    declareAction<MoveByElement>(d);
    member(d, &MoveByElement::mEasing, "mEasing");
    member(d, &MoveByElement::mX, "mX");
    member(d, &MoveByElement::mY, "mY");
    registerAction<MoveByElement>(d);
}

// --- The other enumerations and their holders ---
Slot<R::EnumDescriptor<BlendModeValue>> sBlendModeType;
Holder<BlendModeValue> sBlendModeProperty;
// Known in C++ as a member of Kiv::Composite but entered under a name in Kiv::Rasterizer. Both
// spellings mean this one descriptor.
Slot<R::EnumDescriptor<Kiv::Composite::DefaultShader>> sDefaultShaderType;
Holder<Kiv::Composite::DefaultShader> sDefaultShaderProperty;
Slot<R::EnumDescriptor<ImageResizeModeValue>> sImageResizeModeType;
Holder<ImageResizeModeValue> sImageResizeModeProperty;
Slot<R::EnumDescriptor<ImageAsset::Mode>> sImageAssetModeType;
Holder<ImageAsset::Mode> sImageAssetModeProperty;
// Not the same type as Kiv::Composite::Alignment, which has sAlignmentType a few lines down. The
// two share a last name only, so each needs its own enumeration descriptor, holder and typeOf.
Slot<R::EnumDescriptor<Kiv::Composite::TextLayout::Alignment>> sTextAlignmentType;
Holder<Kiv::Composite::TextLayout::Alignment> sTextAlignmentProperty;
// LayoutBox::Direction and TabBar::Direction, the last pair in this block, are likewise two
// enumerations. A value of one is not described by the other's descriptor, even where the value
// names may look alike.
Slot<R::EnumDescriptor<Kiv::Composite::LayoutBox::Direction>> sBoxDirectionType;
Holder<Kiv::Composite::LayoutBox::Direction> sBoxDirectionProperty;
Slot<R::EnumDescriptor<Kiv::Composite::Alignment>> sAlignmentType;
Holder<Kiv::Composite::Alignment> sAlignmentProperty;
// The described type is the nested enumeration Policy, not the SizePolicy class around it.
Slot<R::EnumDescriptor<Kiv::Composite::SizePolicy::Policy>> sSizePolicyType;
Holder<Kiv::Composite::SizePolicy::Policy> sSizePolicyProperty;
Slot<R::EnumDescriptor<List::SelectionMode>> sSelectionModeType;
Holder<List::SelectionMode> sSelectionModeProperty;
Slot<R::EnumDescriptor<MusicSelectionMode>> sMusicSelectionModeType;
Holder<MusicSelectionMode> sMusicSelectionModeProperty;
// ProgressBar and Slider each declare an Orientation of their own. They are kept apart here as
// sProgressOrientationType and sSliderOrientationType, with one holder each.
Slot<R::EnumDescriptor<ProgressBar::Orientation>> sProgressOrientationType;
Holder<ProgressBar::Orientation> sProgressOrientationProperty;
Slot<R::EnumDescriptor<PushButtonStyle::IconPosition>> sIconPositionType;
Holder<PushButtonStyle::IconPosition> sIconPositionProperty;
// ScrollPolicyValue is the C++ spelling; the reflected name given in CoreTypes is
// Kiv::UI::ScrollPolicy::Policy.
Slot<R::EnumDescriptor<ScrollPolicyValue>> sScrollPolicyType;
Holder<ScrollPolicyValue> sScrollPolicyProperty;
Slot<R::EnumDescriptor<Slider::Orientation>> sSliderOrientationType;
Holder<Slider::Orientation> sSliderOrientationProperty;
Slot<R::EnumDescriptor<Kiv::Composite::LayoutStacked::Mode>> sStackModeType;
Holder<Kiv::Composite::LayoutStacked::Mode> sStackModeProperty;
Slot<R::EnumDescriptor<TabNavigator::TabBarPosition>> sTabBarPositionType;
Holder<TabNavigator::TabBarPosition> sTabBarPositionProperty;
Slot<R::EnumDescriptor<TabBar::Direction>> sTabBarDirectionType;
Holder<TabBar::Direction> sTabBarDirectionProperty;

// --- The other element classes, each after its pointer type ---
Slot<ElementPointerDescriptor<ActionElement>> sActionPointer;
// ActionElement and ValueElement are the two classes given the Abstract kind, and both are bases
// of other elements in this list. The arguments are the class, its base, the factory kind and the
// function that declares the class's own members.
Slot<ElementDescriptor<ActionElement, BaseElement, ElementFactoryKind::Abstract, &ActionElement::declareMembers>> sAction;
// Has no pointer slot beside it; the same is true of ActionNodeElement, AttributeElement and
// TextFieldElement. For these four, this catalogue describes the class only.
Slot<ElementDescriptor<ShakeElement, ActionElement, ElementFactoryKind::Registered, &ShakeElement::declareMembers>> sShake;
Slot<ElementPointerDescriptor<ShowElement>> sShowPointer;
// With two arguments the factory kind and the member function stay at the template's defaults, so
// ShowElement names no member function of its own. HideElement next to it does, and therefore
// spells out all four arguments.
Slot<ElementDescriptor<ShowElement, ActionElement>> sShow;
Slot<ElementPointerDescriptor<HideElement>> sHidePointer;
Slot<ElementDescriptor<HideElement, ActionElement, ElementFactoryKind::Registered, &HideElement::declareMembers>> sHide;
Slot<ElementPointerDescriptor<PlaySoundElement>> sPlaySoundPointer;
Slot<ElementDescriptor<PlaySoundElement, ActionElement, ElementFactoryKind::Registered, &PlaySoundElement::declareMembers>> sPlaySound;
Slot<ElementPointerDescriptor<PlayMusicElement>> sPlayMusicPointer;
Slot<ElementDescriptor<PlayMusicElement, ActionElement, ElementFactoryKind::Registered, &PlayMusicElement::declareMembers>> sPlayMusic;
Slot<ElementPointerDescriptor<StopMusicElement>> sStopMusicPointer;
Slot<ElementDescriptor<StopMusicElement, ActionElement, ElementFactoryKind::Registered, &StopMusicElement::declareMembers>> sStopMusic;
Slot<ElementPointerDescriptor<ApplyActionElement>> sApplyActionPointer;
Slot<ElementDescriptor<ApplyActionElement, ActionElement, ElementFactoryKind::Registered, &ApplyActionElement::declareMembers>> sApplyAction;
Slot<ElementPointerDescriptor<StopElement>> sStopPointer;
Slot<ElementDescriptor<StopElement, ActionElement, ElementFactoryKind::Registered, &StopElement::declareMembers>> sStop;
Slot<ElementPointerDescriptor<TraceElement>> sTracePointer;
Slot<ElementDescriptor<TraceElement, ActionElement, ElementFactoryKind::Registered, &TraceElement::declareMembers>> sTrace;
// Despite its name this is not an action: its base is LayoutNodeElement, not ActionElement. It
// takes its inherited members from the layout branch.
Slot<ElementDescriptor<ActionNodeElement, LayoutNodeElement, ElementFactoryKind::Registered, &ActionNodeElement::declareMembers>> sActionNode;
Slot<ElementPointerDescriptor<ApplicationElement>> sApplicationPointer;
// Derives from ResourceContainerElement, whose own base is void. Applications and content pages
// thus form a tree of their own, and nothing declared on BaseElement reaches them through their
// described bases.
Slot<ElementDescriptor<ApplicationElement, ResourceContainerElement>> sApplication;
Slot<ElementDescriptor<AttributeElement, BaseElement, ElementFactoryKind::Registered, &AttributeElement::declareMembers>> sAttribute;
Slot<ElementPointerDescriptor<BaseElement>> sBasePointer;
// The void base marks the root of the larger tree. Following the base arguments from a class such
// as SpacingElement ends here after one step.
Slot<ElementDescriptor<BaseElement, void>> sBase;
Slot<ElementPointerDescriptor<BoxLayoutElement>> sBoxLayoutPointer;
// Box, grid and stack layouts all name LayoutElement as their base, which itself sits on
// LayoutItemElement. Members common to the three layouts belong in LayoutElement's member
// function.
Slot<ElementDescriptor<BoxLayoutElement, LayoutElement, ElementFactoryKind::Registered, &BoxLayoutElement::declareMembers>> sBoxLayout;
Slot<ElementPointerDescriptor<SpacingElement>> sSpacingPointer;
Slot<ElementDescriptor<SpacingElement, BaseElement, ElementFactoryKind::Registered, &SpacingElement::declareMembers>> sSpacing;
Slot<ElementPointerDescriptor<StretchElement>> sStretchPointer;
// Like ShowElement it relies on the template's defaults, while SpacingElement and StrutElement on
// either side each name a member function.
Slot<ElementDescriptor<StretchElement, BaseElement>> sStretch;
Slot<ElementPointerDescriptor<StrutElement>> sStrutPointer;
Slot<ElementDescriptor<StrutElement, BaseElement, ElementFactoryKind::Registered, &StrutElement::declareMembers>> sStrut;
Slot<ElementPointerDescriptor<CheckBoxElement>> sCheckBoxPointer;
// One of the longest chains in the catalogue: check box, toggle button, push button, image, layout
// node, layout item, base element. A member added to any class on that path also becomes an
// inherited member of the check box.
Slot<ElementDescriptor<CheckBoxElement, ToggleButtonElement, ElementFactoryKind::Registered, &CheckBoxElement::declareMembers>> sCheckBox;
Slot<ElementPointerDescriptor<ContentPageElement>> sContentPagePointer;
// Shares its base with ApplicationElement, so these two are the classes described as kinds of
// resource container.
Slot<ElementDescriptor<ContentPageElement, ResourceContainerElement, ElementFactoryKind::Registered, &ContentPageElement::declareMembers>> sContentPage;
Slot<ElementPointerDescriptor<DropdownElement>> sDropdownPointer;
Slot<ElementDescriptor<DropdownElement, LayoutNodeElement, ElementFactoryKind::Registered, &DropdownElement::declareMembers>> sDropdown;
Slot<ElementPointerDescriptor<ExternalElement>> sExternalPointer;
Slot<ElementDescriptor<ExternalElement, LayoutNodeElement, ElementFactoryKind::Registered, &ExternalElement::declareMembers>> sExternal;
Slot<ElementPointerDescriptor<GridLayoutElement>> sGridLayoutPointer;
// The one of the three layouts without a member function of its own. Its described members are
// those inherited from LayoutElement and the classes above it.
Slot<ElementDescriptor<GridLayoutElement, LayoutElement>> sGridLayout;
Slot<ElementPointerDescriptor<HitTrapElement>> sHitTrapPointer;
Slot<ElementDescriptor<HitTrapElement, LayoutNodeElement, ElementFactoryKind::Registered, &HitTrapElement::declareMembers>> sHitTrap;
Slot<ElementPointerDescriptor<ImageButtonElement>> sImageButtonPointer;
// Its base is LayoutNodeElement and not ImageElement or PushButtonElement. Members declared for
// images or push buttons therefore do not reach it by inheritance; any it shares with them by name
// have to come from its own member function.
Slot<ElementDescriptor<ImageButtonElement, LayoutNodeElement, ElementFactoryKind::Registered, &ImageButtonElement::declareMembers>> sImageButton;
Slot<ElementPointerDescriptor<ImageElement>> sImagePointer;
// The direct base of eight further classes here, among them lists, push buttons, tab bars and text
// fields. A member added to ImageElement appears on all of them and on their derived classes,
// where a member with the same name may already exist.
Slot<ElementDescriptor<ImageElement, LayoutNodeElement, ElementFactoryKind::Registered, &ImageElement::declareMembers>> sImage;
Slot<ElementPointerDescriptor<AtlasCacheElement>> sAtlasCachePointer;
// Placed under LayoutItemElement, while AtlasElement below derives straight from BaseElement. The
// two are neighbours in the list but have no closer common base than BaseElement.
Slot<ElementDescriptor<AtlasCacheElement, LayoutItemElement>> sAtlasCache;
Slot<ElementPointerDescriptor<AtlasElement>> sAtlasPointer;
Slot<ElementDescriptor<AtlasElement, BaseElement, ElementFactoryKind::Registered, &AtlasElement::declareMembers>> sAtlas;
Slot<ElementPointerDescriptor<InputDeviceButtonImageElement>> sInputDeviceButtonImagePointer;
// An image with additions of its own: it inherits ImageElement's members and adds those from its
// member function.
Slot<ElementDescriptor<InputDeviceButtonImageElement, ImageElement, ElementFactoryKind::Registered, &InputDeviceButtonImageElement::declareMembers>> sInputDeviceButtonImage;
Slot<ElementPointerDescriptor<LabelElement>> sLabelPointer;
Slot<ElementDescriptor<LabelElement, LayoutNodeElement, ElementFactoryKind::Registered, &LabelElement::declareMembers>> sLabel;
Slot<ElementPointerDescriptor<LayoutElement>> sLayoutPointer;
Slot<ElementDescriptor<LayoutElement, LayoutItemElement, ElementFactoryKind::Registered, &LayoutElement::declareMembers>> sLayout;
Slot<ElementPointerDescriptor<LayoutItemElement>> sLayoutItemPointer;
// The step between BaseElement and everything laid out. Layouts and layout nodes derive from it,
// and so do the atlas cache, the music player and the sound bank, which are not layout nodes.
Slot<ElementDescriptor<LayoutItemElement, BaseElement, ElementFactoryKind::Registered, &LayoutItemElement::declareMembers>> sLayoutItem;
Slot<ElementPointerDescriptor<AttributeReference>> sAttributeReferencePointer;
// Derives from BaseElement, as AttributeElement does. Neither is described as a kind of the other.
Slot<ElementDescriptor<AttributeReference, BaseElement, ElementFactoryKind::Registered, &AttributeReference::declareMembers>> sAttributeReference;
Slot<ElementPointerDescriptor<LayoutNodeElement>> sLayoutNodePointer;
// Sixteen classes in this list name it as their direct base, ImageElement among them. A change to
// its members reaches most of the visible elements, so names added here need checking against all
// of those classes.
Slot<ElementDescriptor<LayoutNodeElement, LayoutItemElement, ElementFactoryKind::Registered, &LayoutNodeElement::declareMembers>> sLayoutNode;
Slot<ElementPointerDescriptor<FocusElement>> sFocusPointer;
Slot<ElementDescriptor<FocusElement, BaseElement, ElementFactoryKind::Registered, &FocusElement::declareMembers>> sFocus;
Slot<ElementPointerDescriptor<ListElement>> sListPointer;
// List and list item are both described as images. The item's relation to its list is not a matter
// of base classes, so it is not expressed here.
Slot<ElementDescriptor<ListElement, ImageElement, ElementFactoryKind::Registered, &ListElement::declareMembers>> sList;
Slot<ElementPointerDescriptor<ListItemElement>> sListItemPointer;
Slot<ElementDescriptor<ListItemElement, ImageElement, ElementFactoryKind::Registered, &ListItemElement::declareMembers>> sListItem;
Slot<ElementPointerDescriptor<MusicElement>> sMusicPointer;
Slot<ElementDescriptor<MusicElement, BaseElement, ElementFactoryKind::Registered, &MusicElement::declareMembers>> sMusic;
Slot<ElementPointerDescriptor<SectionElement>> sSectionPointer;
Slot<ElementDescriptor<SectionElement, BaseElement, ElementFactoryKind::Registered, &SectionElement::declareMembers>> sSection;
Slot<ElementPointerDescriptor<PartElement>> sPartPointer;
Slot<ElementDescriptor<PartElement, BaseElement, ElementFactoryKind::Registered, &PartElement::declareMembers>> sPart;
Slot<ElementPointerDescriptor<SoundSelectorElement>> sSoundSelectorPointer;
// Derives from SoundElement and adds no member function, whereas MusicSelectorElement derives from
// BaseElement and declares its own members. The two selectors are therefore not alike in what they
// inherit.
Slot<ElementDescriptor<SoundSelectorElement, SoundElement>> sSoundSelector;
Slot<ElementPointerDescriptor<SoundElement>> sSoundPointer;
Slot<ElementDescriptor<SoundElement, BaseElement, ElementFactoryKind::Registered, &SoundElement::declareMembers>> sSound;
Slot<ElementPointerDescriptor<MusicSelectorElement>> sMusicSelectorPointer;
Slot<ElementDescriptor<MusicSelectorElement, BaseElement, ElementFactoryKind::Registered, &MusicSelectorElement::declareMembers>> sMusicSelector;
Slot<ElementPointerDescriptor<TrackElement>> sTrackPointer;
Slot<ElementDescriptor<TrackElement, BaseElement, ElementFactoryKind::Registered, &TrackElement::declareMembers>> sTrack;
Slot<ElementPointerDescriptor<MusicPlayerElement>> sMusicPlayerPointer;
Slot<ElementDescriptor<MusicPlayerElement, LayoutItemElement, ElementFactoryKind::Registered, &MusicPlayerElement::declareMembers>> sMusicPlayer;
Slot<ElementPointerDescriptor<OptionElement>> sOptionPointer;
Slot<ElementDescriptor<OptionElement, BaseElement, ElementFactoryKind::Registered, &OptionElement::declareMembers>> sOption;
Slot<ElementPointerDescriptor<SoundBankElement>> sSoundBankPointer;
Slot<ElementDescriptor<SoundBankElement, LayoutItemElement, ElementFactoryKind::Registered, &SoundBankElement::declareMembers>> sSoundBank;
Slot<ElementPointerDescriptor<PanelButtonElement>> sPanelButtonPointer;
// Takes ImageElement as its base, next to and not below PushButtonElement. What is declared for
// push buttons does not apply to panel buttons.
Slot<ElementDescriptor<PanelButtonElement, ImageElement, ElementFactoryKind::Registered, &PanelButtonElement::declareMembers>> sPanelButton;
Slot<ElementPointerDescriptor<PlaqueBarElement>> sPlaqueBarPointer;
Slot<ElementDescriptor<PlaqueBarElement, LayoutNodeElement>> sPlaqueBar;
Slot<ElementPointerDescriptor<ProgressBarElement>> sProgressBarPointer;
Slot<ElementDescriptor<ProgressBarElement, LayoutNodeElement, ElementFactoryKind::Registered, &ProgressBarElement::declareMembers>> sProgressBar;
Slot<ElementPointerDescriptor<PropertyElement>> sPropertyPointer;
// PropertyElement and ContainerPropertyElement are both described directly under BaseElement and
// use the default arguments. Neither inherits from the other, and neither names a member function.
Slot<ElementDescriptor<PropertyElement, BaseElement>> sProperty;
Slot<ElementPointerDescriptor<ContainerPropertyElement>> sContainerPropertyPointer;
Slot<ElementDescriptor<ContainerPropertyElement, BaseElement>> sContainerProperty;
Slot<ElementPointerDescriptor<PushButtonElement>> sPushButtonPointer;
// The base of ToggleButtonElement, and through it of the check box, the radio button and the
// switch. Its members are therefore inherited by four more classes.
Slot<ElementDescriptor<PushButtonElement, ImageElement, ElementFactoryKind::Registered, &PushButtonElement::declareMembers>> sPushButton;
Slot<ElementPointerDescriptor<RadioButtonElement>> sRadioButtonPointer;
Slot<ElementDescriptor<RadioButtonElement, ToggleButtonElement, ElementFactoryKind::Registered, &RadioButtonElement::declareMembers>> sRadioButton;
Slot<ElementPointerDescriptor<RectElement>> sRectPointer;
Slot<ElementDescriptor<RectElement, LayoutNodeElement, ElementFactoryKind::Registered, &RectElement::declareMembers>> sRect;
Slot<ElementPointerDescriptor<ResourceElement>> sResourcePointer;
Slot<ElementDescriptor<ResourceElement, BaseElement>> sResource;
Slot<ElementPointerDescriptor<ResourceContainerElement>> sResourceContainerPointer;
// The second root in the catalogue, with void as its base. Unlike BaseElement it names a member
// function, and because no base stands in front of that argument's default, the factory kind has
// to be written out as well.
Slot<ElementDescriptor<ResourceContainerElement, void, ElementFactoryKind::Registered, &ResourceContainerElement::declareMembers>> sResourceContainer;
Slot<ElementPointerDescriptor<ScrollViewElement>> sScrollViewPointer;
Slot<ElementDescriptor<ScrollViewElement, LayoutNodeElement, ElementFactoryKind::Registered, &ScrollViewElement::declareMembers>> sScrollView;
Slot<ElementPointerDescriptor<SliderElement>> sSliderPointer;
Slot<ElementDescriptor<SliderElement, LayoutNodeElement, ElementFactoryKind::Registered, &SliderElement::declareMembers>> sSlider;
Slot<ElementPointerDescriptor<StackLayoutElement>> sStackLayoutPointer;
Slot<ElementDescriptor<StackLayoutElement, LayoutElement, ElementFactoryKind::Registered, &StackLayoutElement::declareMembers>> sStackLayout;
Slot<ElementPointerDescriptor<StyleElement>> sStylePointer;
Slot<ElementDescriptor<StyleElement, BaseElement, ElementFactoryKind::Registered, &StyleElement::declareMembers>> sStyle;
Slot<ElementPointerDescriptor<StateElement>> sStatePointer;
Slot<ElementDescriptor<StateElement, BaseElement, ElementFactoryKind::Registered, &StateElement::declareMembers>> sState;
Slot<ElementPointerDescriptor<SetterElement>> sSetterPointer;
Slot<ElementDescriptor<SetterElement, BaseElement, ElementFactoryKind::Registered, &SetterElement::declareMembers>> sSetter;
Slot<ElementPointerDescriptor<ThemeElement>> sThemePointer;
// Two steps from the root: ThemeElement, ResourceElement, BaseElement. It is the only class here
// that names ResourceElement as its base.
Slot<ElementDescriptor<ThemeElement, ResourceElement>> sTheme;
Slot<ElementPointerDescriptor<AliasElement>> sAliasPointer;
Slot<ElementDescriptor<AliasElement, BaseElement, ElementFactoryKind::Registered, &AliasElement::declareMembers>> sAlias;
Slot<ElementPointerDescriptor<TemplateElement>> sTemplatePointer;
Slot<ElementDescriptor<TemplateElement, BaseElement>> sTemplate;
Slot<ElementPointerDescriptor<SwitchElement>> sSwitchPointer;
Slot<ElementDescriptor<SwitchElement, ToggleButtonElement, ElementFactoryKind::Registered, &SwitchElement::declareMembers>> sSwitch;
Slot<ElementPointerDescriptor<TabNavigatorElement>> sTabNavigatorPointer;
Slot<ElementDescriptor<TabNavigatorElement, ImageElement, ElementFactoryKind::Registered, &TabNavigatorElement::declareMembers>> sTabNavigator;
Slot<ElementPointerDescriptor<TabBarElement>> sTabBarPointer;
Slot<ElementDescriptor<TabBarElement, ImageElement, ElementFactoryKind::Registered, &TabBarElement::declareMembers>> sTabBar;
Slot<ElementPointerDescriptor<TabButtonElement>> sTabButtonPointer;
// Derives straight from BaseElement although its name speaks of a button. It has none of the
// layout, image or push button members by inheritance, while the tab bar and the tab navigator are
// both images.
Slot<ElementDescriptor<TabButtonElement, BaseElement, ElementFactoryKind::Registered, &TabButtonElement::declareMembers>> sTabButton;
Slot<ElementDescriptor<TextFieldElement, ImageElement, ElementFactoryKind::Registered, &TextFieldElement::declareMembers>> sTextField;
Slot<ElementPointerDescriptor<ToggleButtonElement>> sToggleButtonPointer;
// Check box, radio button and switch are its direct derived classes. They are declared in
// different places above, since the list is not sorted by base.
Slot<ElementDescriptor<ToggleButtonElement, PushButtonElement, ElementFactoryKind::Registered, &ToggleButtonElement::declareMembers>> sToggleButton;
Slot<ElementPointerDescriptor<TooltipElement>> sTooltipPointer;
Slot<ElementDescriptor<TooltipElement, LayoutNodeElement, ElementFactoryKind::Registered, &TooltipElement::declareMembers>> sTooltip;
Slot<ElementPointerDescriptor<ValueElement>> sValuePointer;
// Base of the eleven value elements that follow, each of which adds its own members. It carries
// what they have in common, and shares the Abstract kind with ActionElement.
Slot<ElementDescriptor<ValueElement, BaseElement, ElementFactoryKind::Abstract, &ValueElement::declareMembers>> sValue;
Slot<ElementPointerDescriptor<IntValueElement>> sIntValuePointer;
Slot<ElementDescriptor<IntValueElement, ValueElement, ElementFactoryKind::Registered, &IntValueElement::declareMembers>> sIntValue;
Slot<ElementPointerDescriptor<FloatValueElement>> sFloatValuePointer;
Slot<ElementDescriptor<FloatValueElement, ValueElement, ElementFactoryKind::Registered, &FloatValueElement::declareMembers>> sFloatValue;
Slot<ElementPointerDescriptor<BoolValueElement>> sBoolValuePointer;
Slot<ElementDescriptor<BoolValueElement, ValueElement, ElementFactoryKind::Registered, &BoolValueElement::declareMembers>> sBoolValue;
Slot<ElementPointerDescriptor<StringValueElement>> sStringValuePointer;
Slot<ElementDescriptor<StringValueElement, ValueElement, ElementFactoryKind::Registered, &StringValueElement::declareMembers>> sStringValue;
Slot<ElementPointerDescriptor<WStringValueElement>> sWStringValuePointer;
Slot<ElementDescriptor<WStringValueElement, ValueElement, ElementFactoryKind::Registered, &WStringValueElement::declareMembers>> sWStringValue;
Slot<ElementPointerDescriptor<ColorValueElement>> sColorValuePointer;
Slot<ElementDescriptor<ColorValueElement, ValueElement, ElementFactoryKind::Registered, &ColorValueElement::declareMembers>> sColorValue;
Slot<ElementPointerDescriptor<StringsValueElement>> sStringsValuePointer;
// Strings and wide strings in the plural are separate element classes from the single ones above.
// They derive from ValueElement like the rest, not from StringValueElement or WStringValueElement.
Slot<ElementDescriptor<StringsValueElement, ValueElement, ElementFactoryKind::Registered, &StringsValueElement::declareMembers>> sStringsValue;
Slot<ElementPointerDescriptor<WStringsValueElement>> sWStringsValuePointer;
Slot<ElementDescriptor<WStringsValueElement, ValueElement, ElementFactoryKind::Registered, &WStringsValueElement::declareMembers>> sWStringsValue;
Slot<ElementPointerDescriptor<Vector2ValueElement>> sVector2ValuePointer;
Slot<ElementDescriptor<Vector2ValueElement, ValueElement, ElementFactoryKind::Registered, &Vector2ValueElement::declareMembers>> sVector2Value;
Slot<ElementPointerDescriptor<Vector3ValueElement>> sVector3ValuePointer;
Slot<ElementDescriptor<Vector3ValueElement, ValueElement, ElementFactoryKind::Registered, &Vector3ValueElement::declareMembers>> sVector3Value;
Slot<ElementPointerDescriptor<Vector4ValueElement>> sVector4ValuePointer;
Slot<ElementDescriptor<Vector4ValueElement, ValueElement, ElementFactoryKind::Registered, &Vector4ValueElement::declareMembers>> sVector4Value;
Slot<ElementPointerDescriptor<VideoPlaybackNodeElement>> sVideoPlaybackNodePointer;
// This class, ViewNodeElement and WaitingSymbolElement close the list, all three directly below
// LayoutNodeElement with member functions of their own.
Slot<ElementDescriptor<VideoPlaybackNodeElement, LayoutNodeElement, ElementFactoryKind::Registered, &VideoPlaybackNodeElement::declareMembers>> sVideoPlaybackNode;
Slot<ElementPointerDescriptor<ViewNodeElement>> sViewNodePointer;
Slot<ElementDescriptor<ViewNodeElement, LayoutNodeElement, ElementFactoryKind::Registered, &ViewNodeElement::declareMembers>> sViewNode;
Slot<ElementPointerDescriptor<WaitingSymbolElement>> sWaitingSymbolPointer;
Slot<ElementDescriptor<WaitingSymbolElement, LayoutNodeElement, ElementFactoryKind::Registered, &WaitingSymbolElement::declareMembers>> sWaitingSymbol;

// The catalogue: every descriptor built completely, one after the other,
// in this order (the descriptor list's), and destroyed in reverse order at
// exit. The input enumerations are the input system's own descriptors,
// built here in their places.
class CoreTypes {
    using Input = Kiv::Input::ReflectedEnumeration;

public:
    // Each statement both builds a descriptor and appends its teardown entry, so the line order
    // fixes two things at once: the order of building and, read backwards, the order of
    // destroying. Moving a line changes both.
    CoreTypes()
    {
        // The name string is typed by hand and not derived from the C++ type, and the set-up
        // function names the type again. Slot, name and set-up must all speak of the same type; a
        // mismatch between the name and the rest is not caught by the compiler.
        build(sBaseProperty, "Kiv::UI::BaseProperty", &setupValueType<BaseProperty>);
        build(sColor, "Kiv::Base::Color", &setupValueType<Color>);
        build(sHashedString, "Kiv::Base::HashedString", &setupValueType<HashedString>);
        build(sSize, "Kiv::Base::Size", &setupValueType<Size>);
        build(sWString, "Kiv::Base::WString", &setupValueType<WString>);
        // Shows how far the two spellings can differ: R::ArrayOf in C++ is entered as
        // Kiv::Base::Array, with the element type written out in full inside the name.
        build(sStringArray, "Kiv::Base::Array<Kiv::Base::String>", &setupValueType<R::ArrayOf<String>>);
        build(sWStringArray, "Kiv::Base::Array<Kiv::Base::WString>", &setupValueType<R::ArrayOf<WString>>);
        // The three vectors use setupZeroedType, as do the pointers to the eleven action classes
        // further down. Colours, sizes and hashed strings above use setupValueType.
        build(sVector2, "Kiv::Math::Vector2", &setupZeroedType<Vector2>);
        build(sVector3, "Kiv::Math::Vector3", &setupZeroedType<Vector3>);
        build(sVector4, "Kiv::Math::Vector4", &setupZeroedType<Vector4>);
        build(sEventAction, "Kiv::UI::EventAction", &setupValueType<EventAction>);
        build(sPropertyArray, "Kiv::Base::Array<Kiv::UI::BaseProperty>", &setupValueType<R::ArrayOf<BaseProperty>>);
        // These holders cover int, unsigned int, bool, float and String, whose bare types are not
        // built in this list. Only the property types around them belong to this catalogue.
        build(sIntProperty, "Kiv::UI::UIMLProperty<int>", &setupPropertyHolder<int>);
        build(sUIntProperty, "Kiv::UI::UIMLProperty<unsigned int>", &setupPropertyHolder<unsigned int>);
        build(sBoolProperty, "Kiv::UI::UIMLProperty<bool>", &setupPropertyHolder<bool>);
        build(sFloatProperty, "Kiv::UI::UIMLProperty<float>", &setupPropertyHolder<float>);
        build(sStringProperty, "Kiv::UI::UIMLProperty<Kiv::Base::String>", &setupPropertyHolder<String>);
        build(sWStringProperty, "Kiv::UI::UIMLProperty<Kiv::Base::WString>", &setupPropertyHolder<WString>);
        // Comes after the holder for String, which describes the array's elements, and after the
        // one for WString. The array of BaseProperty likewise follows BaseProperty itself.
        build(sStringPropertyArray, "Kiv::Base::Array<Kiv::UI::UIMLProperty<Kiv::Base::String>>", &setupValueType<R::ArrayOf<UIMLProperty<String>>>);
        build(sWStringPropertyArray, "Kiv::Base::Array<Kiv::UI::UIMLProperty<Kiv::Base::WString>>", &setupValueType<R::ArrayOf<UIMLProperty<WString>>>);
        build(sColorProperty, "Kiv::UI::UIMLProperty<Kiv::Base::Color>", &setupPropertyHolder<Color>);
        build(sHashedStringProperty, "Kiv::UI::UIMLProperty<Kiv::Base::HashedString>", &setupPropertyHolder<HashedString>);
        build(sSizeProperty, "Kiv::UI::UIMLProperty<Kiv::Base::Size>", &setupPropertyHolder<Size>);
        // The holder goes before the enumeration it holds. This is the order for the other
        // enumerations too, input ones included, so a holder's set-up must not depend on the held
        // enumeration being complete.
        build(sEasingProperty, "Kiv::UI::UIMLProperty<Kiv::Math::EasingType>", &setupPropertyHolder<EasingType>);
        build(sEasing, "Kiv::Math::EasingType", &setupEasingType);
        build(sVector2Property, "Kiv::UI::UIMLProperty<Kiv::Math::Vector2>", &setupPropertyHolder<Vector2>);
        build(sVector3Property, "Kiv::UI::UIMLProperty<Kiv::Math::Vector3>", &setupPropertyHolder<Vector3>);
        build(sVector4Property, "Kiv::UI::UIMLProperty<Kiv::Math::Vector4>", &setupPropertyHolder<Vector4>);
        // These three input enumerations have no property holder in the catalogue. The other
        // three, from GamepadButton on, are each built directly after their holder.
        buildInput<Input::GamepadAxis>();
        buildInput<Input::MouseButton>();
        buildInput<Input::ControlSource>();
        build(sGamepadButtonProperty, "Kiv::UI::UIMLProperty<Kiv::Input::GamepadButton>", &setupPropertyHolder<Kiv::Input::GamepadButton>);
        // May build nothing, if the input system was first. In that case no teardown entry is
        // made, and the number of entries at the end is smaller by one.
        buildInput<Input::GamepadButton>();
        build(sKeyProperty, "Kiv::UI::UIMLProperty<Kiv::Input::Key>", &setupPropertyHolder<Kiv::Input::Key>);
        buildInput<Input::Key>();
        build(sGamepadJoystickProperty, "Kiv::UI::UIMLProperty<Kiv::Input::GamepadJoystick>", &setupPropertyHolder<Kiv::Input::GamepadJoystick>);
        buildInput<Input::GamepadJoystick>();
        build(sActionPointer, "Kiv::UI::ActionElement*");
        // In place before the eleven action classes below run their set-up, each of which asks for
        // ActionElement's type record and names it as base. ActionElement's own base, BaseElement,
        // follows only later in the list.
        build(sAction, "Kiv::UI::ActionElement");
        // The pointer type gets the general zeroed set-up and the class, on the next line, its own
        // function from above. This pairing repeats up to MoveByElement.
        build(sSequencePointer, "Kiv::UI::ActionSequenceElement*", &setupZeroedType<ActionSequenceElement*>);
        build(sSequence, "Kiv::UI::ActionSequenceElement", &setupSequence);
        build(sSpawnPointer, "Kiv::UI::ActionSpawnElement*", &setupZeroedType<ActionSpawnElement*>);
        build(sSpawn, "Kiv::UI::ActionSpawnElement", &setupSpawn);
        build(sDispatchPointer, "Kiv::UI::DispatchElement*", &setupZeroedType<DispatchElement*>);
        build(sDispatch, "Kiv::UI::DispatchElement", &setupDispatch);
        build(sTriggerPointer, "Kiv::UI::TriggerElement*", &setupZeroedType<TriggerElement*>);
        build(sTrigger, "Kiv::UI::TriggerElement", &setupTrigger);
        build(sAlphaToPointer, "Kiv::UI::AlphaToElement*", &setupZeroedType<AlphaToElement*>);
        build(sAlphaTo, "Kiv::UI::AlphaToElement", &setupAlphaTo);
        build(sTintToPointer, "Kiv::UI::TintToElement*", &setupZeroedType<TintToElement*>);
        build(sTintTo, "Kiv::UI::TintToElement", &setupTintTo);
        build(sScaleToPointer, "Kiv::UI::ScaleToElement*", &setupZeroedType<ScaleToElement*>);
        build(sScaleTo, "Kiv::UI::ScaleToElement", &setupScaleTo);
        build(sRotateToPointer, "Kiv::UI::RotateToElement*", &setupZeroedType<RotateToElement*>);
        build(sRotateTo, "Kiv::UI::RotateToElement", &setupRotateTo);
        build(sDelayPointer, "Kiv::UI::DelayElement*", &setupZeroedType<DelayElement*>);
        build(sDelay, "Kiv::UI::DelayElement", &setupDelay);
        build(sMoveToPointer, "Kiv::UI::MoveToElement*", &setupZeroedType<MoveToElement*>);
        build(sMoveTo, "Kiv::UI::MoveToElement", &setupMoveTo);
        build(sMoveByPointer, "Kiv::UI::MoveByElement*", &setupZeroedType<MoveByElement*>);
        build(sMoveBy, "Kiv::UI::MoveByElement", &setupMoveBy);
        // From here on element slots are built from a name alone, because their descriptor
        // templates already hold the class, the base and the member function. The enumerations and
        // holders in between still pass a set-up function.
        build(sShake, "Kiv::UI::ShakeElement");
        build(sShowPointer, "Kiv::UI::ShowElement*");
        build(sShow, "Kiv::UI::ShowElement");
        build(sHidePointer, "Kiv::UI::HideElement*");
        build(sHide, "Kiv::UI::HideElement");
        build(sPlaySoundPointer, "Kiv::UI::PlaySoundElement*");
        build(sPlaySound, "Kiv::UI::PlaySoundElement");
        build(sPlayMusicPointer, "Kiv::UI::PlayMusicElement*");
        build(sPlayMusic, "Kiv::UI::PlayMusicElement");
        build(sStopMusicPointer, "Kiv::UI::StopMusicElement*");
        build(sStopMusic, "Kiv::UI::StopMusicElement");
        build(sApplyActionPointer, "Kiv::UI::ApplyActionElement*");
        build(sApplyAction, "Kiv::UI::ApplyActionElement");
        build(sStopPointer, "Kiv::UI::StopElement*");
        build(sStop, "Kiv::UI::StopElement");
        build(sTracePointer, "Kiv::UI::TraceElement*");
        build(sTrace, "Kiv::UI::TraceElement");
        // Built well before LayoutNodeElement, its base. The list does not promise that a base is
        // ready when a derived class is built, which is why inherited members are resolved in a
        // separate pass after the whole catalogue.
        build(sActionNode, "Kiv::UI::ActionNodeElement");
        build(sApplicationPointer, "Kiv::UI::ApplicationElement*");
        build(sApplication, "Kiv::UI::ApplicationElement");
        build(sAttribute, "Kiv::UI::AttributeElement");
        build(sBasePointer, "Kiv::UI::BaseElement*");
        // BaseElement follows ActionElement and the actions although they all derive from it. Its
        // place here also decides its teardown: it goes after the elements below this line and
        // before the actions above it.
        build(sBase, "Kiv::UI::BaseElement");
        build(sBoxLayoutPointer, "Kiv::UI::BoxLayoutElement*");
        build(sBoxLayout, "Kiv::UI::BoxLayoutElement");
        build(sSpacingPointer, "Kiv::UI::SpacingElement*");
        build(sSpacing, "Kiv::UI::SpacingElement");
        build(sStretchPointer, "Kiv::UI::StretchElement*");
        build(sStretch, "Kiv::UI::StretchElement");
        build(sStrutPointer, "Kiv::UI::StrutElement*");
        build(sStrut, "Kiv::UI::StrutElement");
        build(sCheckBoxPointer, "Kiv::UI::CheckBoxElement*");
        // ToggleButtonElement, its base, is built near the end of the list. At teardown the order
        // turns round, so the base goes first and the check box later.
        build(sCheckBox, "Kiv::UI::CheckBoxElement");
        build(sContentPagePointer, "Kiv::UI::ContentPageElement*");
        build(sContentPage, "Kiv::UI::ContentPageElement");
        build(sDropdownPointer, "Kiv::UI::DropdownElement*");
        build(sDropdown, "Kiv::UI::DropdownElement");
        build(sExternalPointer, "Kiv::UI::ExternalElement*");
        build(sExternal, "Kiv::UI::ExternalElement");
        build(sGridLayoutPointer, "Kiv::UI::GridLayoutElement*");
        build(sGridLayout, "Kiv::UI::GridLayoutElement");
        build(sHitTrapPointer, "Kiv::UI::HitTrapElement*");
        build(sHitTrap, "Kiv::UI::HitTrapElement");
        build(sImageButtonPointer, "Kiv::UI::ImageButtonElement*");
        build(sImageButton, "Kiv::UI::ImageButtonElement");
        build(sImagePointer, "Kiv::UI::ImageElement*");
        build(sImage, "Kiv::UI::ImageElement");
        build(sAtlasCachePointer, "Kiv::UI::AtlasCacheElement*");
        build(sAtlasCache, "Kiv::UI::AtlasCacheElement");
        build(sAtlasPointer, "Kiv::UI::AtlasElement*");
        build(sAtlas, "Kiv::UI::AtlasElement");
        // Entered as a property of Kiv::Composite::BlendMode, though the set-up is instantiated
        // with BlendModeValue. The inner name has to match the name on the next line if the two
        // are to read as holder and held type.
        build(sBlendModeProperty, "Kiv::UI::UIMLProperty<Kiv::Composite::BlendMode>", &setupPropertyHolder<BlendModeValue>);
        build(sBlendModeType, "Kiv::Composite::BlendMode", &setupBlendModeType);
        // Both names say Kiv::Rasterizer while the C++ type is in Kiv::Composite. Bringing the
        // strings into line with the C++ namespace would change the name under which the type is
        // known to readers of the descriptors.
        build(sDefaultShaderProperty, "Kiv::UI::UIMLProperty<Kiv::Rasterizer::DefaultShader>", &setupPropertyHolder<Kiv::Composite::DefaultShader>);
        build(sDefaultShaderType, "Kiv::Rasterizer::DefaultShader", &setupDefaultShaderType);
        // The reflected name places the enumeration inside ImageStyle as ResizeMode; the C++ code
        // uses ImageResizeModeValue for it.
        build(sImageResizeModeProperty, "Kiv::UI::UIMLProperty<Kiv::UI::ImageStyle::ResizeMode>", &setupPropertyHolder<ImageResizeModeValue>);
        build(sImageResizeModeType, "Kiv::UI::ImageStyle::ResizeMode", &setupImageResizeModeType);
        build(sImageAssetModeProperty, "Kiv::UI::UIMLProperty<Kiv::UI::ImageAsset::Mode>", &setupPropertyHolder<ImageAsset::Mode>);
        build(sImageAssetModeType, "Kiv::UI::ImageAsset::Mode", &setupImageAssetMode);
        // Sits after the image enumerations, although its base ImageElement was built before them.
        // The list is grouped neither strictly by kind nor by inheritance.
        build(sInputDeviceButtonImagePointer, "Kiv::UI::InputDeviceButtonImageElement*");
        build(sInputDeviceButtonImage, "Kiv::UI::InputDeviceButtonImageElement");
        build(sTextAlignmentProperty, "Kiv::UI::UIMLProperty<Kiv::Composite::TextLayout::Alignment>", &setupPropertyHolder<Kiv::Composite::TextLayout::Alignment>);
        build(sTextAlignmentType, "Kiv::Composite::TextLayout::Alignment", &setupTextAlignmentType);
        build(sLabelPointer, "Kiv::UI::LabelElement*");
        build(sLabel, "Kiv::UI::LabelElement");
        build(sLayoutPointer, "Kiv::UI::LayoutElement*");
        build(sLayout, "Kiv::UI::LayoutElement");
        build(sBoxDirectionProperty, "Kiv::UI::UIMLProperty<Kiv::Composite::LayoutBox::Direction>", &setupPropertyHolder<Kiv::Composite::LayoutBox::Direction>);
        build(sBoxDirectionType, "Kiv::Composite::LayoutBox::Direction", &setupBoxDirectionType);
        // The plain Alignment. The text alignment built a few lines above has the longer name with
        // TextLayout in it, and the full names are what keep the two apart.
        build(sAlignmentProperty, "Kiv::UI::UIMLProperty<Kiv::Composite::Alignment>", &setupPropertyHolder<Kiv::Composite::Alignment>);
        build(sAlignmentType, "Kiv::Composite::Alignment", &setupAlignmentType);
        build(sSizePolicyProperty, "Kiv::UI::UIMLProperty<Kiv::Composite::SizePolicy::Policy>", &setupPropertyHolder<Kiv::Composite::SizePolicy::Policy>);
        build(sSizePolicyType, "Kiv::Composite::SizePolicy::Policy", &setupSizePolicyType);
        build(sLayoutItemPointer, "Kiv::UI::LayoutItemElement*");
        // Follows the layout classes derived from it, and is itself followed by AttributeReference
        // and LayoutNodeElement. The teardown entry for the layout-item creators, added a few
        // lines down, depends on this position.
        build(sLayoutItem, "Kiv::UI::LayoutItemElement");
        build(sAttributeReferencePointer, "Kiv::UI::AttributeReference*");
        build(sAttributeReference, "Kiv::UI::AttributeReference");
        build(sLayoutNodePointer, "Kiv::UI::LayoutNodeElement*");
        build(sLayoutNode, "Kiv::UI::LayoutNodeElement");
        build(sFocusPointer, "Kiv::UI::FocusElement*");
        build(sFocus, "Kiv::UI::FocusElement");
        // The layout-item creators leave after every descriptor built from
        // here on, before the focus element's.
        mDestroy[mCount++] = {nullptr, [](void*) { releaseLayoutItemCreators(); }};
        // Seen from the exit side, ListElement and all that follows are destroyed first, then the
        // creators are released, and only then do the focus, layout node and layout item
        // descriptors go. The creators are thus released while those three are still built. A type
        // that has to outlive the creators belongs above that entry.
        build(sListPointer, "Kiv::UI::ListElement*");
        build(sList, "Kiv::UI::ListElement");
        // A holder and its enumeration may stand between the elements, as here between the list
        // and its items. The declarations above keep them in a separate block, so the two orders
        // cannot be compared line by line.
        build(sSelectionModeProperty, "Kiv::UI::UIMLProperty<Kiv::UI::List::SelectionMode>", &setupPropertyHolder<List::SelectionMode>);
        build(sSelectionModeType, "Kiv::UI::List::SelectionMode", &setupSelectionModeType);
        build(sListItemPointer, "Kiv::UI::ListItemElement*");
        build(sListItem, "Kiv::UI::ListItemElement");
        build(sMusicPointer, "Kiv::UI::MusicElement*");
        build(sMusic, "Kiv::UI::MusicElement");
        build(sSectionPointer, "Kiv::UI::SectionElement*");
        build(sSection, "Kiv::UI::SectionElement");
        build(sPartPointer, "Kiv::UI::PartElement*");
        build(sPart, "Kiv::UI::PartElement");
        build(sSoundSelectorPointer, "Kiv::UI::SoundSelectorElement*");
        // Built directly before SoundElement, its base, which is another case where the derived
        // class comes first.
        build(sSoundSelector, "Kiv::UI::SoundSelectorElement");
        build(sSoundPointer, "Kiv::UI::SoundElement*");
        build(sSound, "Kiv::UI::SoundElement");
        build(sMusicSelectorPointer, "Kiv::UI::MusicSelectorElement*");
        build(sMusicSelector, "Kiv::UI::MusicSelectorElement");
        // The name puts the enumeration inside MusicSelectorElement as Mode, while C++ calls it
        // MusicSelectionMode. Searching the sources for the reflected name finds this list, not
        // the declaration.
        build(sMusicSelectionModeProperty, "Kiv::UI::UIMLProperty<Kiv::UI::MusicSelectorElement::Mode>", &setupPropertyHolder<MusicSelectionMode>);
        build(sMusicSelectionModeType, "Kiv::UI::MusicSelectorElement::Mode", &setupMusicSelectionModeType);
        build(sTrackPointer, "Kiv::UI::TrackElement*");
        build(sTrack, "Kiv::UI::TrackElement");
        build(sMusicPlayerPointer, "Kiv::UI::MusicPlayerElement*");
        build(sMusicPlayer, "Kiv::UI::MusicPlayerElement");
        build(sOptionPointer, "Kiv::UI::OptionElement*");
        build(sOption, "Kiv::UI::OptionElement");
        build(sSoundBankPointer, "Kiv::UI::SoundBankElement*");
        build(sSoundBank, "Kiv::UI::SoundBankElement");
        build(sPanelButtonPointer, "Kiv::UI::PanelButtonElement*");
        build(sPanelButton, "Kiv::UI::PanelButtonElement");
        build(sPlaqueBarPointer, "Kiv::UI::PlaqueBarElement*");
        build(sPlaqueBar, "Kiv::UI::PlaqueBarElement");
        build(sProgressBarPointer, "Kiv::UI::ProgressBarElement*");
        build(sProgressBar, "Kiv::UI::ProgressBarElement");
        // Comes after the progress bar element, just as the slider's enumeration comes after the
        // slider. The stack layout does the opposite, with its mode ahead of the element.
        build(sProgressOrientationProperty, "Kiv::UI::UIMLProperty<Kiv::UI::ProgressBar::Orientation>", &setupPropertyHolder<ProgressBar::Orientation>);
        build(sProgressOrientationType, "Kiv::UI::ProgressBar::Orientation", &setupProgressOrientationType);
        build(sPropertyPointer, "Kiv::UI::PropertyElement*");
        build(sProperty, "Kiv::UI::PropertyElement");
        build(sContainerPropertyPointer, "Kiv::UI::ContainerPropertyElement*");
        build(sContainerProperty, "Kiv::UI::ContainerPropertyElement");
        build(sPushButtonPointer, "Kiv::UI::PushButtonElement*");
        build(sPushButton, "Kiv::UI::PushButtonElement");
        build(sIconPositionProperty, "Kiv::UI::UIMLProperty<Kiv::UI::PushButtonStyle::IconPosition>", &setupPropertyHolder<PushButtonStyle::IconPosition>);
        build(sIconPositionType, "Kiv::UI::PushButtonStyle::IconPosition", &setupIconPositionType);
        build(sRadioButtonPointer, "Kiv::UI::RadioButtonElement*");
        build(sRadioButton, "Kiv::UI::RadioButtonElement");
        build(sRectPointer, "Kiv::UI::RectElement*");
        build(sRect, "Kiv::UI::RectElement");
        build(sResourcePointer, "Kiv::UI::ResourceElement*");
        build(sResource, "Kiv::UI::ResourceElement");
        build(sResourceContainerPointer, "Kiv::UI::ResourceContainerElement*");
        // The root of the small tree, built long after ApplicationElement and ContentPageElement,
        // which derive from it.
        build(sResourceContainer, "Kiv::UI::ResourceContainerElement");
        build(sScrollViewPointer, "Kiv::UI::ScrollViewElement*");
        build(sScrollView, "Kiv::UI::ScrollViewElement");
        // C++ uses ScrollPolicyValue where the reflected name has ScrollPolicy::Policy. The
        // holder's name repeats the enumeration's name inside its brackets, so a change to one
        // string has to be made in both.
        build(sScrollPolicyProperty, "Kiv::UI::UIMLProperty<Kiv::UI::ScrollPolicy::Policy>", &setupPropertyHolder<ScrollPolicyValue>);
        build(sScrollPolicyType, "Kiv::UI::ScrollPolicy::Policy", &setupScrollPolicyType);
        build(sSliderPointer, "Kiv::UI::SliderElement*");
        build(sSlider, "Kiv::UI::SliderElement");
        build(sSliderOrientationProperty, "Kiv::UI::UIMLProperty<Kiv::UI::Slider::Orientation>", &setupPropertyHolder<Slider::Orientation>);
        build(sSliderOrientationType, "Kiv::UI::Slider::Orientation", &setupSliderOrientationType);
        // Here holder and enumeration stand ahead of the element they are named after. Since the
        // scroll view and the slider do it the other way round, the place of an enumeration
        // relative to its element is not a rule of this list.
        build(sStackModeProperty, "Kiv::UI::UIMLProperty<Kiv::Composite::LayoutStacked::Mode>", &setupPropertyHolder<Kiv::Composite::LayoutStacked::Mode>);
        build(sStackModeType, "Kiv::Composite::LayoutStacked::Mode", &setupStackModeType);
        build(sStackLayoutPointer, "Kiv::UI::StackLayoutElement*");
        build(sStackLayout, "Kiv::UI::StackLayoutElement");
        build(sStylePointer, "Kiv::UI::StyleElement*");
        build(sStyle, "Kiv::UI::StyleElement");
        build(sStatePointer, "Kiv::UI::StateElement*");
        build(sState, "Kiv::UI::StateElement");
        build(sSetterPointer, "Kiv::UI::SetterElement*");
        build(sSetter, "Kiv::UI::SetterElement");
        build(sThemePointer, "Kiv::UI::ThemeElement*");
        // Its base ResourceElement is already built, so this pair happens to be in base-first
        // order.
        build(sTheme, "Kiv::UI::ThemeElement");
        build(sAliasPointer, "Kiv::UI::AliasElement*");
        build(sAlias, "Kiv::UI::AliasElement");
        build(sTemplatePointer, "Kiv::UI::TemplateElement*");
        build(sTemplate, "Kiv::UI::TemplateElement");
        build(sSwitchPointer, "Kiv::UI::SwitchElement*");
        build(sSwitch, "Kiv::UI::SwitchElement");
        build(sTabNavigatorPointer, "Kiv::UI::TabNavigatorElement*");
        build(sTabNavigator, "Kiv::UI::TabNavigatorElement");
        build(sTabBarPointer, "Kiv::UI::TabBarElement*");
        build(sTabBar, "Kiv::UI::TabBarElement");
        build(sTabButtonPointer, "Kiv::UI::TabButtonElement*");
        build(sTabButton, "Kiv::UI::TabButtonElement");
        // Both tab enumerations follow the three tab elements. TabBarPosition belongs to
        // TabNavigator and Direction to TabBar, as their full names show.
        build(sTabBarPositionProperty, "Kiv::UI::UIMLProperty<Kiv::UI::TabNavigator::TabBarPosition>", &setupPropertyHolder<TabNavigator::TabBarPosition>);
        build(sTabBarPositionType, "Kiv::UI::TabNavigator::TabBarPosition", &setupTabBarPositionType);
        build(sTabBarDirectionProperty, "Kiv::UI::UIMLProperty<Kiv::UI::TabBar::Direction>", &setupPropertyHolder<TabBar::Direction>);
        build(sTabBarDirectionType, "Kiv::UI::TabBar::Direction", &setupTabBarDirectionType);
        // A class without a pointer type, so it takes one line where its neighbours take two.
        build(sTextField, "Kiv::UI::TextFieldElement");
        build(sToggleButtonPointer, "Kiv::UI::ToggleButtonElement*");
        build(sToggleButton, "Kiv::UI::ToggleButtonElement");
        build(sTooltipPointer, "Kiv::UI::TooltipElement*");
        build(sTooltip, "Kiv::UI::TooltipElement");
        build(sValuePointer, "Kiv::UI::ValueElement*");
        // Built before the eleven value elements, so at exit it is destroyed after them. That
        // comes from the place of this line, not from any check of base classes.
        build(sValue, "Kiv::UI::ValueElement");
        build(sIntValuePointer, "Kiv::UI::IntValueElement*");
        build(sIntValue, "Kiv::UI::IntValueElement");
        build(sFloatValuePointer, "Kiv::UI::FloatValueElement*");
        build(sFloatValue, "Kiv::UI::FloatValueElement");
        build(sBoolValuePointer, "Kiv::UI::BoolValueElement*");
        build(sBoolValue, "Kiv::UI::BoolValueElement");
        build(sStringValuePointer, "Kiv::UI::StringValueElement*");
        build(sStringValue, "Kiv::UI::StringValueElement");
        build(sWStringValuePointer, "Kiv::UI::WStringValueElement*");
        build(sWStringValue, "Kiv::UI::WStringValueElement");
        build(sColorValuePointer, "Kiv::UI::ColorValueElement*");
        build(sColorValue, "Kiv::UI::ColorValueElement");
        build(sStringsValuePointer, "Kiv::UI::StringsValueElement*");
        build(sStringsValue, "Kiv::UI::StringsValueElement");
        build(sWStringsValuePointer, "Kiv::UI::WStringsValueElement*");
        build(sWStringsValue, "Kiv::UI::WStringsValueElement");
        build(sVector2ValuePointer, "Kiv::UI::Vector2ValueElement*");
        build(sVector2Value, "Kiv::UI::Vector2ValueElement");
        build(sVector3ValuePointer, "Kiv::UI::Vector3ValueElement*");
        build(sVector3Value, "Kiv::UI::Vector3ValueElement");
        build(sVector4ValuePointer, "Kiv::UI::Vector4ValueElement*");
        build(sVector4Value, "Kiv::UI::Vector4ValueElement");
        build(sVideoPlaybackNodePointer, "Kiv::UI::VideoPlaybackNodeElement*");
        build(sVideoPlaybackNode, "Kiv::UI::VideoPlaybackNodeElement");
        build(sViewNodePointer, "Kiv::UI::ViewNodeElement*");
        build(sViewNode, "Kiv::UI::ViewNodeElement");
        build(sWaitingSymbolPointer, "Kiv::UI::WaitingSymbolElement*");
        // The last entry made and therefore the first one destroyed; BaseProperty, the first
        // built, is the last to go.
        build(sWaitingSymbol, "Kiv::UI::WaitingSymbolElement");
    }

    ~CoreTypes()
    {
        // The counter is lowered before the call, so it is both the index of the entry to run and
        // the number still left. With three entries, 2, 1 and 0 are run in that order, and an
        // empty list runs nothing.
        while (mCount > 0)
            mDestroy[--mCount].run();
    }
    // A copy would hold the same teardown entries, and each descriptor would then be destroyed
    // once for every copy.
    CoreTypes(const CoreTypes&) = delete;
    CoreTypes& operator=(const CoreTypes&) = delete;

private:
    // One teardown step with its type forgotten. The slots all have different types, so an array
    // cannot hold them directly; an untyped address and a plain function that knows the right type
    // stand in for them.
    struct Destroyer {
        // Null for the entries that belong to no slot, which are the input enumerations and the
        // release of the creators. Their functions ignore the argument.
        void* mpSlot;
        // A plain function pointer, so only lambdas without captures fit. Whatever a step needs
        // has to arrive through the slot address or through a template argument.
        void (*mpDestroy)(void* slot);
        void run() const { mpDestroy(mpSlot); }
    };

    // S is deduced from the slot, so one template serves every descriptor type. The remaining
    // arguments, a name and in some cases a set-up function, are passed on to the slot as they
    // are.
    template <class S, class... Args>
    void build(S& slot, Args... args)
    {
        // Runs before the entry is written, so an entry exists only for a slot that has been
        // built.
        slot.build(args...);
        // The lambda is created once for each slot type and casts the address back to exactly that
        // type. Storing the slot's address is sound because the slots are static objects and do
        // not move.
        mDestroy[mCount++] = {&slot, [](void* at) { static_cast<S*>(at)->destroy(); }};
    }

    // An input enumeration, built here unless the input system built it
    // first (and then tears it down itself).
    template <Input kWhich>
    void buildInput()
    {
        // The answer decides who owns the teardown: true means the descriptor was built by this
        // call, and an entry is added to destroy it. With false there is no entry, because
        // destroying it here as well would tear it down twice. The enumeration is a template
        // argument, so the lambda can use it without a capture.
        if (Kiv::Input::buildReflectedEnumeration(kWhich))
            mDestroy[mCount++] = {nullptr, [](void*) { Kiv::Input::destroyReflectedEnumeration(kWhich); }};
    }

    // The constructor makes at most 266 entries: 259 slots, six input enumerations and the release
    // of the creators. That leaves six places. Neither build nor buildInput compares mCount with
    // this limit, so it has to be raised before the list grows past it.
    static constexpr size_t kCapacity = 272;
    // The fixed array needs no allocation while the catalogue is being built during start-up, and
    // its entries keep the order in which they were added.
    Destroyer mDestroy[kCapacity] = {};
    // Counts entries used, and is the index of the next free one. It falls back to 0 during
    // teardown.
    size_t mCount = 0;
};

// Before the program's entry.
const bool gBuiltAtStart = (buildUIMLCoreTypes(), true);

} // namespace

// May be called any number of times. gBuiltAtStart calls it while this source's static objects are
// being initialised; it stands below the slots, and so runs after their own initialisation. Code
// that needs the types sooner, from a static object elsewhere, can call it first, since C++ does
// not fix the order between source files.
void buildUIMLCoreTypes()
{
    // The language builds a local static once, on the first pass, even when several threads arrive
    // together, and destroys it at exit. A set-up function must not call back into
    // buildUIMLCoreTypes, because entering this line again while the object is still being built
    // has no defined result.
    static CoreTypes sTypes;
}

// The order of the four steps matters: descriptors, then inherited members, then elements, then
// converters. Only the first step guards itself against being repeated; the others are carried out
// on every call of this function.
void registerUIMLCoreTypes()
{
    // Normally the catalogue is already there from start-up and this returns at once. The call
    // makes the function independent of whether that initialisation has run yet.
    buildUIMLCoreTypes();
    // Has to wait for the complete catalogue, since many classes are built ahead of their bases:
    // ActionNodeElement before LayoutNodeElement, and CheckBoxElement before ToggleButtonElement.
    // Done while building, it would meet bases that do not exist yet.
    R::resolveInheritedProperties();
    registerBuiltInElements(UIMLTypeRegistry::get());
    // The converter table names its types through typeOf, so the rows for colours, vectors, sizes,
    // wide texts and action pointers refer to the slots filled above.
    registerBuiltInConverters(UIMLTypeRegistry::get());
}

// Gives the same address as typeOf for the class, so the type of an object and a type known at
// compile time can be compared by pointer. The eleven classes with set-up functions in this source
// have their getTypeInfo here because the slots cannot be named from other sources.
const R::ITypeInfo* ActionSequenceElement::getTypeInfo() const { return sSequence.address(); }
const R::ITypeInfo* ActionSpawnElement::getTypeInfo() const { return sSpawn.address(); }
// For an element made by textToAction this leads to DispatchElement's descriptor, which is the way
// back from an object to its members mEventName and mParameter.
const R::ITypeInfo* DispatchElement::getTypeInfo() const { return sDispatch.address(); }
const R::ITypeInfo* TriggerElement::getTypeInfo() const { return sTrigger.address(); }
const R::ITypeInfo* AlphaToElement::getTypeInfo() const { return sAlphaTo.address(); }
const R::ITypeInfo* TintToElement::getTypeInfo() const { return sTintTo.address(); }
const R::ITypeInfo* ScaleToElement::getTypeInfo() const { return sScaleTo.address(); }
const R::ITypeInfo* RotateToElement::getTypeInfo() const { return sRotateTo.address(); }
// Returns the delay class's own descriptor even though that lists no members of its own. Returning
// the base's descriptor would make a delay element look like a plain ActionElement.
const R::ITypeInfo* DelayElement::getTypeInfo() const { return sDelay.address(); }
const R::ITypeInfo* MoveToElement::getTypeInfo() const { return sMoveTo.address(); }
const R::ITypeInfo* MoveByElement::getTypeInfo() const { return sMoveBy.address(); }

} // namespace Kiv::UI

namespace Kiv::RTTI {

namespace U = Kiv::UI;

// The specialisations stand in Kiv::RTTI, where the general typeOf belongs, and after the slots
// they name. U::sBaseProperty can be written because names in an unnamed namespace are also found
// through the namespace around it, though only within this source.
template <> const ITypeInfo* typeOf<U::BaseProperty>() { return U::sBaseProperty.address(); }
template <> const ITypeInfo* typeOf<Kiv::Base::Color>() { return U::sColor.address(); }
template <> const ITypeInfo* typeOf<Kiv::Base::HashedString>() { return U::sHashedString.address(); }
template <> const ITypeInfo* typeOf<Kiv::Base::Size>() { return U::sSize.address(); }
// Leads to the slot with the special wide text descriptor; callers see only the common ITypeInfo
// and need not know the difference.
template <> const ITypeInfo* typeOf<Kiv::Base::WString>() { return U::sWString.address(); }
// The key is ArrayOf of the element type, while the slot's template names the element type alone.
// A request for String itself is another type and is not answered in this list.
template <> const ITypeInfo* typeOf<ArrayOf<Kiv::Base::String>>() { return U::sStringArray.address(); }
template <> const ITypeInfo* typeOf<ArrayOf<Kiv::Base::WString>>() { return U::sWStringArray.address(); }
template <> const ITypeInfo* typeOf<Kiv::Math::Vector2>() { return U::sVector2.address(); }
template <> const ITypeInfo* typeOf<Kiv::Math::Vector3>() { return U::sVector3.address(); }
template <> const ITypeInfo* typeOf<Kiv::Math::Vector4>() { return U::sVector4.address(); }
template <> const ITypeInfo* typeOf<U::EventAction>() { return U::sEventAction.address(); }
template <> const ITypeInfo* typeOf<ArrayOf<U::BaseProperty>>() { return U::sPropertyArray.address(); }
// Each wrapping counts: ArrayOf of UIMLProperty of String, UIMLProperty of String, and ArrayOf of
// String are three types with three slots. Taking the wrong one would describe elements of a
// different size or kind.
template <> const ITypeInfo* typeOf<ArrayOf<U::UIMLProperty<Kiv::Base::String>>>() { return U::sStringPropertyArray.address(); }
template <> const ITypeInfo* typeOf<ArrayOf<U::UIMLProperty<Kiv::Base::WString>>>() { return U::sWStringPropertyArray.address(); }
// Holders and bare types are separate keys. For the basic types only the holder is answered here,
// while Color, Size and the vectors have both forms in this list.
template <> const ITypeInfo* typeOf<U::UIMLProperty<int>>() { return U::sIntProperty.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<unsigned int>>() { return U::sUIntProperty.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<bool>>() { return U::sBoolProperty.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<float>>() { return U::sFloatProperty.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::Base::String>>() { return U::sStringProperty.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::Base::WString>>() { return U::sWStringProperty.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::Base::Color>>() { return U::sColorProperty.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::Base::HashedString>>() { return U::sHashedStringProperty.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::Base::Size>>() { return U::sSizeProperty.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::Math::EasingType>>() { return U::sEasingProperty.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::Math::Vector2>>() { return U::sVector2Property.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::Math::Vector3>>() { return U::sVector3Property.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::Math::Vector4>>() { return U::sVector4Property.address(); }
// Only the property forms of the input enumerations are answered here, because the enumerations'
// own descriptors belong to the input system.
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::Input::GamepadButton>>() { return U::sGamepadButtonProperty.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::Input::Key>>() { return U::sKeyProperty.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::Input::GamepadJoystick>>() { return U::sGamepadJoystickProperty.address(); }
// The bare easing type, the counterpart of the holder a few lines above. A converter or member
// that uses EasingType directly ends up at this one.
template <> const ITypeInfo* typeOf<Kiv::Math::EasingType>() { return U::sEasing.address(); }

// Class and pointer forms alternate from here, each with its own slot. The pointer's slot must not
// be returned for the class, since code that builds an object from the answer would then work with
// the size of an address.
template <> const ITypeInfo* typeOf<U::ActionSequenceElement>() { return U::sSequence.address(); }
template <> const ITypeInfo* typeOf<U::ActionSequenceElement*>() { return U::sSequencePointer.address(); }
template <> const ITypeInfo* typeOf<U::ActionSpawnElement>() { return U::sSpawn.address(); }
template <> const ITypeInfo* typeOf<U::ActionSpawnElement*>() { return U::sSpawnPointer.address(); }
// Used when an object of exactly this class is meant. The converter from text is entered for the
// ActionElement pointer instead, so a request for a DispatchElement pointer does not name the same
// type.
template <> const ITypeInfo* typeOf<U::DispatchElement>() { return U::sDispatch.address(); }
template <> const ITypeInfo* typeOf<U::DispatchElement*>() { return U::sDispatchPointer.address(); }
template <> const ITypeInfo* typeOf<U::TriggerElement>() { return U::sTrigger.address(); }
template <> const ITypeInfo* typeOf<U::TriggerElement*>() { return U::sTriggerPointer.address(); }
template <> const ITypeInfo* typeOf<U::AlphaToElement>() { return U::sAlphaTo.address(); }
template <> const ITypeInfo* typeOf<U::AlphaToElement*>() { return U::sAlphaToPointer.address(); }
template <> const ITypeInfo* typeOf<U::TintToElement>() { return U::sTintTo.address(); }
template <> const ITypeInfo* typeOf<U::TintToElement*>() { return U::sTintToPointer.address(); }
template <> const ITypeInfo* typeOf<U::ScaleToElement>() { return U::sScaleTo.address(); }
template <> const ITypeInfo* typeOf<U::ScaleToElement*>() { return U::sScaleToPointer.address(); }
template <> const ITypeInfo* typeOf<U::RotateToElement>() { return U::sRotateTo.address(); }
template <> const ITypeInfo* typeOf<U::RotateToElement*>() { return U::sRotateToPointer.address(); }
// This and the slot returned by DelayElement's getTypeInfo have to stay the same, or comparing an
// object's type with the compile-time type would fail for delay elements.
template <> const ITypeInfo* typeOf<U::DelayElement>() { return U::sDelay.address(); }
template <> const ITypeInfo* typeOf<U::DelayElement*>() { return U::sDelayPointer.address(); }
template <> const ITypeInfo* typeOf<U::MoveToElement>() { return U::sMoveTo.address(); }
template <> const ITypeInfo* typeOf<U::MoveToElement*>() { return U::sMoveToPointer.address(); }
template <> const ITypeInfo* typeOf<U::MoveByElement>() { return U::sMoveBy.address(); }
template <> const ITypeInfo* typeOf<U::MoveByElement*>() { return U::sMoveByPointer.address(); }

// Keyed by the C++ type, so the differing reflected name plays no part here. The enumeration and
// its holder alternate in this block.
template <> const ITypeInfo* typeOf<Kiv::UI::BlendModeValue>() { return U::sBlendModeType.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::UI::BlendModeValue>>() { return U::sBlendModeProperty.address(); }
// Finds the descriptor whose name begins with Kiv::Rasterizer. A search by type and a search by
// that name therefore have to be recognised as leading to the same thing.
template <> const ITypeInfo* typeOf<Kiv::Composite::DefaultShader>() { return U::sDefaultShaderType.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::Composite::DefaultShader>>() { return U::sDefaultShaderProperty.address(); }
template <> const ITypeInfo* typeOf<Kiv::UI::ImageResizeModeValue>() { return U::sImageResizeModeType.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::UI::ImageResizeModeValue>>() { return U::sImageResizeModeProperty.address(); }
template <> const ITypeInfo* typeOf<Kiv::UI::ImageAsset::Mode>() { return U::sImageAssetModeType.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::UI::ImageAsset::Mode>>() { return U::sImageAssetModeProperty.address(); }
// TextLayout::Alignment here and Kiv::Composite::Alignment two pairs further down are told apart
// by the compiler, so a member gets the right one from its declared type without any name being
// compared.
template <> const ITypeInfo* typeOf<Kiv::Composite::TextLayout::Alignment>() { return U::sTextAlignmentType.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::Composite::TextLayout::Alignment>>() { return U::sTextAlignmentProperty.address(); }
template <> const ITypeInfo* typeOf<Kiv::Composite::LayoutBox::Direction>() { return U::sBoxDirectionType.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::Composite::LayoutBox::Direction>>() { return U::sBoxDirectionProperty.address(); }
template <> const ITypeInfo* typeOf<Kiv::Composite::Alignment>() { return U::sAlignmentType.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::Composite::Alignment>>() { return U::sAlignmentProperty.address(); }
template <> const ITypeInfo* typeOf<Kiv::Composite::SizePolicy::Policy>() { return U::sSizePolicyType.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::Composite::SizePolicy::Policy>>() { return U::sSizePolicyProperty.address(); }
template <> const ITypeInfo* typeOf<Kiv::UI::List::SelectionMode>() { return U::sSelectionModeType.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::UI::List::SelectionMode>>() { return U::sSelectionModeProperty.address(); }
template <> const ITypeInfo* typeOf<Kiv::UI::MusicSelectionMode>() { return U::sMusicSelectionModeType.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::UI::MusicSelectionMode>>() { return U::sMusicSelectionModeProperty.address(); }
// The orientations of progress bar and slider stay distinct keys, as their slots are. This holds
// even if both enumerations should have equal numeric values.
template <> const ITypeInfo* typeOf<Kiv::UI::ProgressBar::Orientation>() { return U::sProgressOrientationType.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::UI::ProgressBar::Orientation>>() { return U::sProgressOrientationProperty.address(); }
template <> const ITypeInfo* typeOf<Kiv::UI::PushButtonStyle::IconPosition>() { return U::sIconPositionType.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::UI::PushButtonStyle::IconPosition>>() { return U::sIconPositionProperty.address(); }
template <> const ITypeInfo* typeOf<Kiv::UI::ScrollPolicyValue>() { return U::sScrollPolicyType.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::UI::ScrollPolicyValue>>() { return U::sScrollPolicyProperty.address(); }
template <> const ITypeInfo* typeOf<Kiv::UI::Slider::Orientation>() { return U::sSliderOrientationType.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::UI::Slider::Orientation>>() { return U::sSliderOrientationProperty.address(); }
template <> const ITypeInfo* typeOf<Kiv::Composite::LayoutStacked::Mode>() { return U::sStackModeType.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::Composite::LayoutStacked::Mode>>() { return U::sStackModeProperty.address(); }
template <> const ITypeInfo* typeOf<Kiv::UI::TabNavigator::TabBarPosition>() { return U::sTabBarPositionType.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::UI::TabNavigator::TabBarPosition>>() { return U::sTabBarPositionProperty.address(); }
// Belongs to TabBar; the Direction of LayoutBox is answered further up from sBoxDirectionType.
template <> const ITypeInfo* typeOf<Kiv::UI::TabBar::Direction>() { return U::sTabBarDirectionType.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::UI::TabBar::Direction>>() { return U::sTabBarDirectionProperty.address(); }

// This address serves as the destination in the converter row from text to an action, so a member
// declared as an ActionElement pointer is matched with textToAction through it.
template <> const ITypeInfo* typeOf<U::ActionElement*>() { return U::sActionPointer.address(); }
// The base that declareAction records in each of the eleven action descriptors. It is the address
// of a slot, so every one of them refers to the same base descriptor.
template <> const ITypeInfo* typeOf<U::ActionElement>() { return U::sAction.address(); }
// Answered for the class only, in line with the catalogue, which holds no pointer type for it.
template <> const ITypeInfo* typeOf<U::ShakeElement>() { return U::sShake.address(); }
template <> const ITypeInfo* typeOf<U::ShowElement*>() { return U::sShowPointer.address(); }
template <> const ITypeInfo* typeOf<U::ShowElement>() { return U::sShow.address(); }
template <> const ITypeInfo* typeOf<U::HideElement*>() { return U::sHidePointer.address(); }
template <> const ITypeInfo* typeOf<U::HideElement>() { return U::sHide.address(); }
template <> const ITypeInfo* typeOf<U::PlaySoundElement*>() { return U::sPlaySoundPointer.address(); }
template <> const ITypeInfo* typeOf<U::PlaySoundElement>() { return U::sPlaySound.address(); }
template <> const ITypeInfo* typeOf<U::PlayMusicElement*>() { return U::sPlayMusicPointer.address(); }
template <> const ITypeInfo* typeOf<U::PlayMusicElement>() { return U::sPlayMusic.address(); }
template <> const ITypeInfo* typeOf<U::StopMusicElement*>() { return U::sStopMusicPointer.address(); }
template <> const ITypeInfo* typeOf<U::StopMusicElement>() { return U::sStopMusic.address(); }
template <> const ITypeInfo* typeOf<U::ApplyActionElement*>() { return U::sApplyActionPointer.address(); }
template <> const ITypeInfo* typeOf<U::ApplyActionElement>() { return U::sApplyAction.address(); }
template <> const ITypeInfo* typeOf<U::StopElement*>() { return U::sStopPointer.address(); }
template <> const ITypeInfo* typeOf<U::StopElement>() { return U::sStop.address(); }
template <> const ITypeInfo* typeOf<U::TraceElement*>() { return U::sTracePointer.address(); }
template <> const ITypeInfo* typeOf<U::TraceElement>() { return U::sTrace.address(); }
template <> const ITypeInfo* typeOf<U::ActionNodeElement>() { return U::sActionNode.address(); }
template <> const ITypeInfo* typeOf<U::ApplicationElement*>() { return U::sApplicationPointer.address(); }
template <> const ITypeInfo* typeOf<U::ApplicationElement>() { return U::sApplication.address(); }
template <> const ITypeInfo* typeOf<U::AttributeElement>() { return U::sAttribute.address(); }
template <> const ITypeInfo* typeOf<U::BaseElement*>() { return U::sBasePointer.address(); }
// The root of the larger tree. Code that climbs from an element through its bases can compare with
// this address to see that it has reached the top; for applications and content pages the top is
// ResourceContainerElement.
template <> const ITypeInfo* typeOf<U::BaseElement>() { return U::sBase.address(); }
template <> const ITypeInfo* typeOf<U::BoxLayoutElement*>() { return U::sBoxLayoutPointer.address(); }
template <> const ITypeInfo* typeOf<U::BoxLayoutElement>() { return U::sBoxLayout.address(); }
template <> const ITypeInfo* typeOf<U::SpacingElement*>() { return U::sSpacingPointer.address(); }
template <> const ITypeInfo* typeOf<U::SpacingElement>() { return U::sSpacing.address(); }
template <> const ITypeInfo* typeOf<U::StretchElement*>() { return U::sStretchPointer.address(); }
template <> const ITypeInfo* typeOf<U::StretchElement>() { return U::sStretch.address(); }
template <> const ITypeInfo* typeOf<U::StrutElement*>() { return U::sStrutPointer.address(); }
template <> const ITypeInfo* typeOf<U::StrutElement>() { return U::sStrut.address(); }
template <> const ITypeInfo* typeOf<U::CheckBoxElement*>() { return U::sCheckBoxPointer.address(); }
// Gives the check box's own descriptor, with ToggleButtonElement as its base, and not a descriptor
// shared with the other toggle buttons.
template <> const ITypeInfo* typeOf<U::CheckBoxElement>() { return U::sCheckBox.address(); }
template <> const ITypeInfo* typeOf<U::ContentPageElement*>() { return U::sContentPagePointer.address(); }
template <> const ITypeInfo* typeOf<U::ContentPageElement>() { return U::sContentPage.address(); }
template <> const ITypeInfo* typeOf<U::DropdownElement*>() { return U::sDropdownPointer.address(); }
template <> const ITypeInfo* typeOf<U::DropdownElement>() { return U::sDropdown.address(); }
template <> const ITypeInfo* typeOf<U::ExternalElement*>() { return U::sExternalPointer.address(); }
template <> const ITypeInfo* typeOf<U::ExternalElement>() { return U::sExternal.address(); }
template <> const ITypeInfo* typeOf<U::GridLayoutElement*>() { return U::sGridLayoutPointer.address(); }
template <> const ITypeInfo* typeOf<U::GridLayoutElement>() { return U::sGridLayout.address(); }
template <> const ITypeInfo* typeOf<U::HitTrapElement*>() { return U::sHitTrapPointer.address(); }
template <> const ITypeInfo* typeOf<U::HitTrapElement>() { return U::sHitTrap.address(); }
template <> const ITypeInfo* typeOf<U::ImageButtonElement*>() { return U::sImageButtonPointer.address(); }
template <> const ITypeInfo* typeOf<U::ImageButtonElement>() { return U::sImageButton.address(); }
template <> const ITypeInfo* typeOf<U::ImageElement*>() { return U::sImagePointer.address(); }
template <> const ITypeInfo* typeOf<U::ImageElement>() { return U::sImage.address(); }
template <> const ITypeInfo* typeOf<U::AtlasCacheElement*>() { return U::sAtlasCachePointer.address(); }
template <> const ITypeInfo* typeOf<U::AtlasCacheElement>() { return U::sAtlasCache.address(); }
template <> const ITypeInfo* typeOf<U::AtlasElement*>() { return U::sAtlasPointer.address(); }
template <> const ITypeInfo* typeOf<U::AtlasElement>() { return U::sAtlas.address(); }
template <> const ITypeInfo* typeOf<U::InputDeviceButtonImageElement*>() { return U::sInputDeviceButtonImagePointer.address(); }
template <> const ITypeInfo* typeOf<U::InputDeviceButtonImageElement>() { return U::sInputDeviceButtonImage.address(); }
template <> const ITypeInfo* typeOf<U::LabelElement*>() { return U::sLabelPointer.address(); }
template <> const ITypeInfo* typeOf<U::LabelElement>() { return U::sLabel.address(); }
template <> const ITypeInfo* typeOf<U::LayoutElement*>() { return U::sLayoutPointer.address(); }
template <> const ITypeInfo* typeOf<U::LayoutElement>() { return U::sLayout.address(); }
// The pointer type comes before the class here, the reverse of the eleven actions above. The order
// of specialisations has no effect, unlike the order of the build calls.
template <> const ITypeInfo* typeOf<U::LayoutItemElement*>() { return U::sLayoutItemPointer.address(); }
template <> const ITypeInfo* typeOf<U::LayoutItemElement>() { return U::sLayoutItem.address(); }
template <> const ITypeInfo* typeOf<U::AttributeReference*>() { return U::sAttributeReferencePointer.address(); }
template <> const ITypeInfo* typeOf<U::AttributeReference>() { return U::sAttributeReference.address(); }
template <> const ITypeInfo* typeOf<U::LayoutNodeElement*>() { return U::sLayoutNodePointer.address(); }
template <> const ITypeInfo* typeOf<U::LayoutNodeElement>() { return U::sLayoutNode.address(); }
template <> const ITypeInfo* typeOf<U::FocusElement*>() { return U::sFocusPointer.address(); }
template <> const ITypeInfo* typeOf<U::FocusElement>() { return U::sFocus.address(); }
template <> const ITypeInfo* typeOf<U::ListElement*>() { return U::sListPointer.address(); }
template <> const ITypeInfo* typeOf<U::ListElement>() { return U::sList.address(); }
template <> const ITypeInfo* typeOf<U::ListItemElement*>() { return U::sListItemPointer.address(); }
template <> const ITypeInfo* typeOf<U::ListItemElement>() { return U::sListItem.address(); }
template <> const ITypeInfo* typeOf<U::MusicElement*>() { return U::sMusicPointer.address(); }
template <> const ITypeInfo* typeOf<U::MusicElement>() { return U::sMusic.address(); }
template <> const ITypeInfo* typeOf<U::SectionElement*>() { return U::sSectionPointer.address(); }
template <> const ITypeInfo* typeOf<U::SectionElement>() { return U::sSection.address(); }
template <> const ITypeInfo* typeOf<U::PartElement*>() { return U::sPartPointer.address(); }
template <> const ITypeInfo* typeOf<U::PartElement>() { return U::sPart.address(); }
// Answers for the derived selector itself; SoundElement, its base, is the pair that follows.
// Neither stands in for the other when types are compared by address.
template <> const ITypeInfo* typeOf<U::SoundSelectorElement*>() { return U::sSoundSelectorPointer.address(); }
template <> const ITypeInfo* typeOf<U::SoundSelectorElement>() { return U::sSoundSelector.address(); }
template <> const ITypeInfo* typeOf<U::SoundElement*>() { return U::sSoundPointer.address(); }
template <> const ITypeInfo* typeOf<U::SoundElement>() { return U::sSound.address(); }
template <> const ITypeInfo* typeOf<U::MusicSelectorElement*>() { return U::sMusicSelectorPointer.address(); }
template <> const ITypeInfo* typeOf<U::MusicSelectorElement>() { return U::sMusicSelector.address(); }
template <> const ITypeInfo* typeOf<U::TrackElement*>() { return U::sTrackPointer.address(); }
template <> const ITypeInfo* typeOf<U::TrackElement>() { return U::sTrack.address(); }
template <> const ITypeInfo* typeOf<U::MusicPlayerElement*>() { return U::sMusicPlayerPointer.address(); }
template <> const ITypeInfo* typeOf<U::MusicPlayerElement>() { return U::sMusicPlayer.address(); }
template <> const ITypeInfo* typeOf<U::OptionElement*>() { return U::sOptionPointer.address(); }
template <> const ITypeInfo* typeOf<U::OptionElement>() { return U::sOption.address(); }
template <> const ITypeInfo* typeOf<U::SoundBankElement*>() { return U::sSoundBankPointer.address(); }
template <> const ITypeInfo* typeOf<U::SoundBankElement>() { return U::sSoundBank.address(); }
template <> const ITypeInfo* typeOf<U::PanelButtonElement*>() { return U::sPanelButtonPointer.address(); }
template <> const ITypeInfo* typeOf<U::PanelButtonElement>() { return U::sPanelButton.address(); }
template <> const ITypeInfo* typeOf<U::PlaqueBarElement*>() { return U::sPlaqueBarPointer.address(); }
template <> const ITypeInfo* typeOf<U::PlaqueBarElement>() { return U::sPlaqueBar.address(); }
template <> const ITypeInfo* typeOf<U::ProgressBarElement*>() { return U::sProgressBarPointer.address(); }
template <> const ITypeInfo* typeOf<U::ProgressBarElement>() { return U::sProgressBar.address(); }
template <> const ITypeInfo* typeOf<U::PropertyElement*>() { return U::sPropertyPointer.address(); }
template <> const ITypeInfo* typeOf<U::PropertyElement>() { return U::sProperty.address(); }
template <> const ITypeInfo* typeOf<U::ContainerPropertyElement*>() { return U::sContainerPropertyPointer.address(); }
template <> const ITypeInfo* typeOf<U::ContainerPropertyElement>() { return U::sContainerProperty.address(); }
template <> const ITypeInfo* typeOf<U::PushButtonElement*>() { return U::sPushButtonPointer.address(); }
template <> const ITypeInfo* typeOf<U::PushButtonElement>() { return U::sPushButton.address(); }
template <> const ITypeInfo* typeOf<U::RadioButtonElement*>() { return U::sRadioButtonPointer.address(); }
template <> const ITypeInfo* typeOf<U::RadioButtonElement>() { return U::sRadioButton.address(); }
template <> const ITypeInfo* typeOf<U::RectElement*>() { return U::sRectPointer.address(); }
template <> const ITypeInfo* typeOf<U::RectElement>() { return U::sRect.address(); }
template <> const ITypeInfo* typeOf<U::ResourceElement*>() { return U::sResourcePointer.address(); }
template <> const ITypeInfo* typeOf<U::ResourceElement>() { return U::sResource.address(); }
// The top of the tree for applications and content pages. It is not related to ResourceElement,
// which derives from BaseElement.
template <> const ITypeInfo* typeOf<U::ResourceContainerElement*>() { return U::sResourceContainerPointer.address(); }
template <> const ITypeInfo* typeOf<U::ResourceContainerElement>() { return U::sResourceContainer.address(); }
template <> const ITypeInfo* typeOf<U::ScrollViewElement*>() { return U::sScrollViewPointer.address(); }
template <> const ITypeInfo* typeOf<U::ScrollViewElement>() { return U::sScrollView.address(); }
template <> const ITypeInfo* typeOf<U::SliderElement*>() { return U::sSliderPointer.address(); }
template <> const ITypeInfo* typeOf<U::SliderElement>() { return U::sSlider.address(); }
template <> const ITypeInfo* typeOf<U::StackLayoutElement*>() { return U::sStackLayoutPointer.address(); }
template <> const ITypeInfo* typeOf<U::StackLayoutElement>() { return U::sStackLayout.address(); }
template <> const ITypeInfo* typeOf<U::StyleElement*>() { return U::sStylePointer.address(); }
template <> const ITypeInfo* typeOf<U::StyleElement>() { return U::sStyle.address(); }
template <> const ITypeInfo* typeOf<U::StateElement*>() { return U::sStatePointer.address(); }
template <> const ITypeInfo* typeOf<U::StateElement>() { return U::sState.address(); }
template <> const ITypeInfo* typeOf<U::SetterElement*>() { return U::sSetterPointer.address(); }
template <> const ITypeInfo* typeOf<U::SetterElement>() { return U::sSetter.address(); }
template <> const ITypeInfo* typeOf<U::ThemeElement*>() { return U::sThemePointer.address(); }
template <> const ITypeInfo* typeOf<U::ThemeElement>() { return U::sTheme.address(); }
template <> const ITypeInfo* typeOf<U::AliasElement*>() { return U::sAliasPointer.address(); }
template <> const ITypeInfo* typeOf<U::AliasElement>() { return U::sAlias.address(); }
template <> const ITypeInfo* typeOf<U::TemplateElement*>() { return U::sTemplatePointer.address(); }
template <> const ITypeInfo* typeOf<U::TemplateElement>() { return U::sTemplate.address(); }
template <> const ITypeInfo* typeOf<U::SwitchElement*>() { return U::sSwitchPointer.address(); }
template <> const ITypeInfo* typeOf<U::SwitchElement>() { return U::sSwitch.address(); }
template <> const ITypeInfo* typeOf<U::TabNavigatorElement*>() { return U::sTabNavigatorPointer.address(); }
template <> const ITypeInfo* typeOf<U::TabNavigatorElement>() { return U::sTabNavigator.address(); }
template <> const ITypeInfo* typeOf<U::TabBarElement*>() { return U::sTabBarPointer.address(); }
template <> const ITypeInfo* typeOf<U::TabBarElement>() { return U::sTabBar.address(); }
template <> const ITypeInfo* typeOf<U::TabButtonElement*>() { return U::sTabButtonPointer.address(); }
template <> const ITypeInfo* typeOf<U::TabButtonElement>() { return U::sTabButton.address(); }
// Another class with no pointer form in this list, matching its single build line.
template <> const ITypeInfo* typeOf<U::TextFieldElement>() { return U::sTextField.address(); }
template <> const ITypeInfo* typeOf<U::ToggleButtonElement*>() { return U::sToggleButtonPointer.address(); }
template <> const ITypeInfo* typeOf<U::ToggleButtonElement>() { return U::sToggleButton.address(); }
template <> const ITypeInfo* typeOf<U::TooltipElement*>() { return U::sTooltipPointer.address(); }
template <> const ITypeInfo* typeOf<U::TooltipElement>() { return U::sTooltip.address(); }
template <> const ITypeInfo* typeOf<U::ValueElement*>() { return U::sValuePointer.address(); }
// The common base for value elements. An object of a derived class such as IntValueElement has its
// own descriptor, so comparing addresses with this one alone does not find it; its bases have to
// be followed.
template <> const ITypeInfo* typeOf<U::ValueElement>() { return U::sValue.address(); }
template <> const ITypeInfo* typeOf<U::IntValueElement*>() { return U::sIntValuePointer.address(); }
// The element that carries a number, not the number's type. Int properties are described by
// sIntProperty, and the two must not be exchanged when a new value element is added here.
template <> const ITypeInfo* typeOf<U::IntValueElement>() { return U::sIntValue.address(); }
template <> const ITypeInfo* typeOf<U::FloatValueElement*>() { return U::sFloatValuePointer.address(); }
template <> const ITypeInfo* typeOf<U::FloatValueElement>() { return U::sFloatValue.address(); }
template <> const ITypeInfo* typeOf<U::BoolValueElement*>() { return U::sBoolValuePointer.address(); }
template <> const ITypeInfo* typeOf<U::BoolValueElement>() { return U::sBoolValue.address(); }
template <> const ITypeInfo* typeOf<U::StringValueElement*>() { return U::sStringValuePointer.address(); }
template <> const ITypeInfo* typeOf<U::StringValueElement>() { return U::sStringValue.address(); }
template <> const ITypeInfo* typeOf<U::WStringValueElement*>() { return U::sWStringValuePointer.address(); }
template <> const ITypeInfo* typeOf<U::WStringValueElement>() { return U::sWStringValue.address(); }
template <> const ITypeInfo* typeOf<U::ColorValueElement*>() { return U::sColorValuePointer.address(); }
template <> const ITypeInfo* typeOf<U::ColorValueElement>() { return U::sColorValue.address(); }
template <> const ITypeInfo* typeOf<U::StringsValueElement*>() { return U::sStringsValuePointer.address(); }
// The plural element has its own slot, as does its wide counterpart below. The arrays of texts
// such elements may be used with are separate types, answered near the top of this list.
template <> const ITypeInfo* typeOf<U::StringsValueElement>() { return U::sStringsValue.address(); }
template <> const ITypeInfo* typeOf<U::WStringsValueElement*>() { return U::sWStringsValuePointer.address(); }
template <> const ITypeInfo* typeOf<U::WStringsValueElement>() { return U::sWStringsValue.address(); }
template <> const ITypeInfo* typeOf<U::Vector2ValueElement*>() { return U::sVector2ValuePointer.address(); }
template <> const ITypeInfo* typeOf<U::Vector2ValueElement>() { return U::sVector2Value.address(); }
template <> const ITypeInfo* typeOf<U::Vector3ValueElement*>() { return U::sVector3ValuePointer.address(); }
template <> const ITypeInfo* typeOf<U::Vector3ValueElement>() { return U::sVector3Value.address(); }
template <> const ITypeInfo* typeOf<U::Vector4ValueElement*>() { return U::sVector4ValuePointer.address(); }
template <> const ITypeInfo* typeOf<U::Vector4ValueElement>() { return U::sVector4Value.address(); }
template <> const ITypeInfo* typeOf<U::VideoPlaybackNodeElement*>() { return U::sVideoPlaybackNodePointer.address(); }
template <> const ITypeInfo* typeOf<U::VideoPlaybackNodeElement>() { return U::sVideoPlaybackNode.address(); }
template <> const ITypeInfo* typeOf<U::ViewNodeElement*>() { return U::sViewNodePointer.address(); }
template <> const ITypeInfo* typeOf<U::ViewNodeElement>() { return U::sViewNode.address(); }
template <> const ITypeInfo* typeOf<U::WaitingSymbolElement*>() { return U::sWaitingSymbolPointer.address(); }
// Ends the list together with the last line of the constructor. For a further type, the
// specialisation, the slot and the build call have to name the same class; a slip between slot and
// specialisation still compiles, because every slot address is returned as the same ITypeInfo
// pointer.
template <> const ITypeInfo* typeOf<U::WaitingSymbolElement>() { return U::sWaitingSymbol.address(); }

} // namespace Kiv::RTTI
