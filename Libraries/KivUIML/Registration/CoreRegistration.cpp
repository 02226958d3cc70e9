#include "KivUIML/Registration/CoreRegistration.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivRTTI/Reflection/ArrayDescriptor.h"
#include "KivRTTI/Reflection/ClassDescriptor.h"
#include "KivRTTI/Reflection/EnumDescriptor.h"
#include "KivRTTI/Reflection/PointerDescriptor.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivRTTI/Reflection/ValueDescriptor.h"
#include "KivUI/ImageAsset.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/ActionElements.h"
#include "KivUIML/Elements/ElementRecord.h"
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

// Static storage for one descriptor, zero before any initialiser runs: its
// address is fixed at link time, so typeOf can answer it before the
// descriptor is built.
template <class D>
class Slot {
public:
    D* address() { return reinterpret_cast<D*>(mBytes); }
    void build(const char* name, R::TypeDescriptor::SetupCallback setup) { new (mBytes) D(name, setup); }
    void destroy() { std::launder(address())->~D(); }

private:
    alignas(D) unsigned char mBytes[sizeof(D)];
};

// --- Value types and arrays ---
// Colours, sizes, vectors and properties are classes: zeroed, then default
// built (a colour 0xFF000000, a vector all 0); their copies are byte moves.
// The arrays build, copy and destroy their elements (MarkupArrays.h).
Slot<R::ClassDescriptor<BaseProperty>> sBaseProperty;
Slot<R::ClassDescriptor<Color>> sColor;
Slot<R::ValueDescriptor<HashedString>> sHashedString;
Slot<R::ClassDescriptor<Size>> sSize;
Slot<MarkupArrayDescriptor<String>> sStringArray;
Slot<MarkupArrayDescriptor<WString>> sWStringArray;
Slot<R::ClassDescriptor<Vector2>> sVector2;
Slot<R::ClassDescriptor<Vector3>> sVector3;
Slot<R::ClassDescriptor<Vector4>> sVector4;
Slot<R::ClassDescriptor<EventAction>> sEventAction;
Slot<MarkupArrayDescriptor<BaseProperty>> sPropertyArray;
Slot<MarkupArrayDescriptor<UIMLProperty<String>>> sStringPropertyArray;
Slot<MarkupArrayDescriptor<UIMLProperty<WString>>> sWStringPropertyArray;

// --- Property holders ---
template <class T>
using Holder = Slot<R::ClassDescriptor<UIMLProperty<T>>>;
Holder<int> sIntProperty;
Holder<unsigned int> sUIntProperty;
Holder<bool> sBoolProperty;
Holder<float> sFloatProperty;
Holder<String> sStringProperty;
Holder<WString> sWStringProperty;
Holder<Color> sColorProperty;
Holder<HashedString> sHashedStringProperty;
Holder<Size> sSizeProperty;
Holder<EasingType> sEasingProperty;
Holder<Vector2> sVector2Property;
Holder<Vector3> sVector3Property;
Holder<Vector4> sVector4Property;
Holder<Kiv::Input::GamepadButton> sGamepadButtonProperty;
Holder<Kiv::Input::Key> sKeyProperty;
Holder<Kiv::Input::GamepadJoystick> sGamepadJoystickProperty;

// --- Enumerations (the input ones live with the input system) ---
Slot<R::EnumDescriptor<EasingType>> sEasing;
Slot<R::EnumDescriptor<Kiv::Composite::TextLayout::Alignment>> sTextAlignmentType;
Holder<Kiv::Composite::TextLayout::Alignment> sTextAlignmentProperty;
Slot<R::EnumDescriptor<Kiv::Composite::Alignment>> sAlignmentType;
Holder<Kiv::Composite::Alignment> sAlignmentProperty;
Slot<R::EnumDescriptor<ImageAsset::Mode>> sImageAssetMode;

// --- Action elements, each after its pointer type ---
template <class T>
using Pointer = Slot<R::PointerDescriptor<T*>>;
template <class T>
using Element = Slot<R::ClassDescriptor<T>>;
Pointer<ActionSequenceElement> sSequencePointer;
Element<ActionSequenceElement> sSequence;
Pointer<ActionSpawnElement> sSpawnPointer;
Element<ActionSpawnElement> sSpawn;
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
    d->setClassTag(1);
    d->addBaseType(R::typeOf<ActionElement>(), elementBaseOffset<T, ActionElement>());
}

template <class T>
void registerAction(R::TypeDescriptor* d)
{
    R::registerDescriptor(d, &R::createInstance<T>);
}

template <class T, class M>
void member(R::TypeDescriptor* d, M T::*field, const char* name)
{
    d->addProperty<M>(elementMemberOffset(field), name);
}

// Members in the order markup lists them (not always the field order).
void setupSequence(R::TypeDescriptor* d)
{
    declareAction<ActionSequenceElement>(d);
    member(d, &ActionSequenceElement::mKey, "mKey");
    member(d, &ActionSequenceElement::mLooping, "mLooping");
    member(d, &ActionSequenceElement::mRepeat, "mRepeat");
    registerAction<ActionSequenceElement>(d);
}

void setupSpawn(R::TypeDescriptor* d)
{
    declareAction<ActionSpawnElement>(d);
    registerAction<ActionSpawnElement>(d);
}

void setupDispatch(R::TypeDescriptor* d)
{
    declareAction<DispatchElement>(d);
    member(d, &DispatchElement::mEventName, "mEventName");
    member(d, &DispatchElement::mParameter, "mParameter");
    registerAction<DispatchElement>(d);
}

void setupTrigger(R::TypeDescriptor* d)
{
    declareAction<TriggerElement>(d);
    member(d, &TriggerElement::mTarget, "mTarget");
    member(d, &TriggerElement::mMethod, "mMethod");
    member(d, &TriggerElement::mParameter, "mParameter");
    registerAction<TriggerElement>(d);
}

void setupAlphaTo(R::TypeDescriptor* d)
{
    declareAction<AlphaToElement>(d);
    member(d, &AlphaToElement::mAlpha, "mAlpha");
    member(d, &AlphaToElement::mEasing, "mEasing");
    registerAction<AlphaToElement>(d);
}

void setupTintTo(R::TypeDescriptor* d)
{
    declareAction<TintToElement>(d);
    member(d, &TintToElement::mColor, "mColor");
    member(d, &TintToElement::mEasing, "mEasing");
    registerAction<TintToElement>(d);
}

void setupScaleTo(R::TypeDescriptor* d)
{
    declareAction<ScaleToElement>(d);
    member(d, &ScaleToElement::mX, "mX");
    member(d, &ScaleToElement::mY, "mY");
    member(d, &ScaleToElement::mEasing, "mEasing");
    registerAction<ScaleToElement>(d);
}

void setupRotateTo(R::TypeDescriptor* d)
{
    declareAction<RotateToElement>(d);
    member(d, &RotateToElement::mAngle, "mAngle");
    member(d, &RotateToElement::mEasing, "mEasing");
    registerAction<RotateToElement>(d);
}

void setupDelay(R::TypeDescriptor* d)
{
    declareAction<DelayElement>(d);
    registerAction<DelayElement>(d);
}

void setupMoveTo(R::TypeDescriptor* d)
{
    declareAction<MoveToElement>(d);
    member(d, &MoveToElement::mEasing, "mEasing");
    member(d, &MoveToElement::mX, "mX");
    member(d, &MoveToElement::mY, "mY");
    registerAction<MoveToElement>(d);
}

void setupMoveBy(R::TypeDescriptor* d)
{
    declareAction<MoveByElement>(d);
    member(d, &MoveByElement::mEasing, "mEasing");
    member(d, &MoveByElement::mX, "mX");
    member(d, &MoveByElement::mY, "mY");
    registerAction<MoveByElement>(d);
}

// Builds every descriptor in the order above and destroys them in reverse.
class CoreTypes {
public:
    CoreTypes()
    {
        sBaseProperty.build("Kiv::UI::BaseProperty", &setupValueType<BaseProperty>);
        sColor.build("Kiv::Base::Color", &setupValueType<Color>);
        sHashedString.build("Kiv::Base::HashedString", &setupValueType<HashedString>);
        sSize.build("Kiv::Base::Size", &setupValueType<Size>);
        sStringArray.build("Kiv::Base::Array<Kiv::Base::String>", &setupValueType<R::ArrayOf<String>>);
        sWStringArray.build("Kiv::Base::Array<Kiv::Base::WString>", &setupValueType<R::ArrayOf<WString>>);
        sVector2.build("Kiv::Math::Vector2", &setupZeroedType<Vector2>);
        sVector3.build("Kiv::Math::Vector3", &setupZeroedType<Vector3>);
        sVector4.build("Kiv::Math::Vector4", &setupZeroedType<Vector4>);
        sEventAction.build("Kiv::UI::EventAction", &setupValueType<EventAction>);
        sPropertyArray.build("Kiv::Base::Array<Kiv::UI::BaseProperty>", &setupValueType<R::ArrayOf<BaseProperty>>);
        sStringPropertyArray.build("Kiv::Base::Array<Kiv::UI::UIMLProperty<Kiv::Base::String>>",
                                   &setupValueType<R::ArrayOf<UIMLProperty<String>>>);
        sWStringPropertyArray.build("Kiv::Base::Array<Kiv::UI::UIMLProperty<Kiv::Base::WString>>",
                                    &setupValueType<R::ArrayOf<UIMLProperty<WString>>>);

        sIntProperty.build("Kiv::UI::UIMLProperty<int>", &setupPropertyHolder<int>);
        sUIntProperty.build("Kiv::UI::UIMLProperty<unsigned int>", &setupPropertyHolder<unsigned int>);
        sBoolProperty.build("Kiv::UI::UIMLProperty<bool>", &setupPropertyHolder<bool>);
        sFloatProperty.build("Kiv::UI::UIMLProperty<float>", &setupPropertyHolder<float>);
        sStringProperty.build("Kiv::UI::UIMLProperty<Kiv::Base::String>", &setupPropertyHolder<String>);
        sWStringProperty.build("Kiv::UI::UIMLProperty<Kiv::Base::WString>", &setupPropertyHolder<WString>);
        sColorProperty.build("Kiv::UI::UIMLProperty<Kiv::Base::Color>", &setupPropertyHolder<Color>);
        sHashedStringProperty.build("Kiv::UI::UIMLProperty<Kiv::Base::HashedString>",
                                    &setupPropertyHolder<HashedString>);
        sSizeProperty.build("Kiv::UI::UIMLProperty<Kiv::Base::Size>", &setupPropertyHolder<Size>);
        sEasingProperty.build("Kiv::UI::UIMLProperty<Kiv::Math::EasingType>", &setupPropertyHolder<EasingType>);
        sVector2Property.build("Kiv::UI::UIMLProperty<Kiv::Math::Vector2>", &setupPropertyHolder<Vector2>);
        sVector3Property.build("Kiv::UI::UIMLProperty<Kiv::Math::Vector3>", &setupPropertyHolder<Vector3>);
        sVector4Property.build("Kiv::UI::UIMLProperty<Kiv::Math::Vector4>", &setupPropertyHolder<Vector4>);
        sGamepadButtonProperty.build("Kiv::UI::UIMLProperty<Kiv::Input::GamepadButton>",
                                     &setupPropertyHolder<Kiv::Input::GamepadButton>);
        sKeyProperty.build("Kiv::UI::UIMLProperty<Kiv::Input::Key>", &setupPropertyHolder<Kiv::Input::Key>);
        sGamepadJoystickProperty.build("Kiv::UI::UIMLProperty<Kiv::Input::GamepadJoystick>",
                                       &setupPropertyHolder<Kiv::Input::GamepadJoystick>);

        sEasing.build("Kiv::Math::EasingType", &setupEasingType);
        sTextAlignmentProperty.build("Kiv::UI::UIMLProperty<Kiv::Composite::TextLayout::Alignment>",
                                     &setupPropertyHolder<Kiv::Composite::TextLayout::Alignment>);
        sTextAlignmentType.build("Kiv::Composite::TextLayout::Alignment", &setupTextAlignmentType);
        sAlignmentProperty.build("Kiv::UI::UIMLProperty<Kiv::Composite::Alignment>",
                                 &setupPropertyHolder<Kiv::Composite::Alignment>);
        sAlignmentType.build("Kiv::Composite::Alignment", &setupAlignmentType);
        sImageAssetMode.build("Kiv::UI::ImageAsset::Mode", &setupImageAssetMode);

        sSequencePointer.build("Kiv::UI::ActionSequenceElement*", &setupZeroedType<ActionSequenceElement*>);
        sSequence.build("Kiv::UI::ActionSequenceElement", &setupSequence);
        sSpawnPointer.build("Kiv::UI::ActionSpawnElement*", &setupZeroedType<ActionSpawnElement*>);
        sSpawn.build("Kiv::UI::ActionSpawnElement", &setupSpawn);
        sDispatchPointer.build("Kiv::UI::DispatchElement*", &setupZeroedType<DispatchElement*>);
        sDispatch.build("Kiv::UI::DispatchElement", &setupDispatch);
        sTriggerPointer.build("Kiv::UI::TriggerElement*", &setupZeroedType<TriggerElement*>);
        sTrigger.build("Kiv::UI::TriggerElement", &setupTrigger);
        sAlphaToPointer.build("Kiv::UI::AlphaToElement*", &setupZeroedType<AlphaToElement*>);
        sAlphaTo.build("Kiv::UI::AlphaToElement", &setupAlphaTo);
        sTintToPointer.build("Kiv::UI::TintToElement*", &setupZeroedType<TintToElement*>);
        sTintTo.build("Kiv::UI::TintToElement", &setupTintTo);
        sScaleToPointer.build("Kiv::UI::ScaleToElement*", &setupZeroedType<ScaleToElement*>);
        sScaleTo.build("Kiv::UI::ScaleToElement", &setupScaleTo);
        sRotateToPointer.build("Kiv::UI::RotateToElement*", &setupZeroedType<RotateToElement*>);
        sRotateTo.build("Kiv::UI::RotateToElement", &setupRotateTo);
        sDelayPointer.build("Kiv::UI::DelayElement*", &setupZeroedType<DelayElement*>);
        sDelay.build("Kiv::UI::DelayElement", &setupDelay);
        sMoveToPointer.build("Kiv::UI::MoveToElement*", &setupZeroedType<MoveToElement*>);
        sMoveTo.build("Kiv::UI::MoveToElement", &setupMoveTo);
        sMoveByPointer.build("Kiv::UI::MoveByElement*", &setupZeroedType<MoveByElement*>);
        sMoveBy.build("Kiv::UI::MoveByElement", &setupMoveBy);
    }

    ~CoreTypes()
    {
        sMoveBy.destroy();
        sMoveByPointer.destroy();
        sMoveTo.destroy();
        sMoveToPointer.destroy();
        sDelay.destroy();
        sDelayPointer.destroy();
        sRotateTo.destroy();
        sRotateToPointer.destroy();
        sScaleTo.destroy();
        sScaleToPointer.destroy();
        sTintTo.destroy();
        sTintToPointer.destroy();
        sAlphaTo.destroy();
        sAlphaToPointer.destroy();
        sTrigger.destroy();
        sTriggerPointer.destroy();
        sDispatch.destroy();
        sDispatchPointer.destroy();
        sSpawn.destroy();
        sSpawnPointer.destroy();
        sSequence.destroy();
        sSequencePointer.destroy();
        sImageAssetMode.destroy();
        sAlignmentType.destroy();
        sAlignmentProperty.destroy();
        sTextAlignmentType.destroy();
        sTextAlignmentProperty.destroy();
        sEasing.destroy();
        sGamepadJoystickProperty.destroy();
        sKeyProperty.destroy();
        sGamepadButtonProperty.destroy();
        sVector4Property.destroy();
        sVector3Property.destroy();
        sVector2Property.destroy();
        sEasingProperty.destroy();
        sSizeProperty.destroy();
        sHashedStringProperty.destroy();
        sColorProperty.destroy();
        sWStringProperty.destroy();
        sStringProperty.destroy();
        sFloatProperty.destroy();
        sBoolProperty.destroy();
        sUIntProperty.destroy();
        sIntProperty.destroy();
        sWStringPropertyArray.destroy();
        sStringPropertyArray.destroy();
        sPropertyArray.destroy();
        sEventAction.destroy();
        sVector4.destroy();
        sVector3.destroy();
        sVector2.destroy();
        sWStringArray.destroy();
        sStringArray.destroy();
        sSize.destroy();
        sHashedString.destroy();
        sColor.destroy();
        sBaseProperty.destroy();
    }
    CoreTypes(const CoreTypes&) = delete;
    CoreTypes& operator=(const CoreTypes&) = delete;
};

// Before the program's entry.
const bool gBuiltAtStart = (buildUIMLCoreTypes(), true);

} // namespace

void buildUIMLCoreTypes()
{
    static CoreTypes sTypes;
}

void registerUIMLCoreTypes()
{
    buildUIMLCoreTypes();
    R::resolveInheritedProperties();
    registerBuiltInElements(UIMLTypeRegistry::get());
    registerBuiltInConverters(UIMLTypeRegistry::get());
}

const R::ITypeInfo* ActionSequenceElement::getTypeInfo() const { return sSequence.address(); }
const R::ITypeInfo* ActionSpawnElement::getTypeInfo() const { return sSpawn.address(); }
const R::ITypeInfo* DispatchElement::getTypeInfo() const { return sDispatch.address(); }
const R::ITypeInfo* TriggerElement::getTypeInfo() const { return sTrigger.address(); }
const R::ITypeInfo* AlphaToElement::getTypeInfo() const { return sAlphaTo.address(); }
const R::ITypeInfo* TintToElement::getTypeInfo() const { return sTintTo.address(); }
const R::ITypeInfo* ScaleToElement::getTypeInfo() const { return sScaleTo.address(); }
const R::ITypeInfo* RotateToElement::getTypeInfo() const { return sRotateTo.address(); }
const R::ITypeInfo* DelayElement::getTypeInfo() const { return sDelay.address(); }
const R::ITypeInfo* MoveToElement::getTypeInfo() const { return sMoveTo.address(); }
const R::ITypeInfo* MoveByElement::getTypeInfo() const { return sMoveBy.address(); }

} // namespace Kiv::UI

namespace Kiv::RTTI {

namespace U = Kiv::UI;

template <> const ITypeInfo* typeOf<U::BaseProperty>() { return U::sBaseProperty.address(); }
template <> const ITypeInfo* typeOf<Kiv::Base::Color>() { return U::sColor.address(); }
template <> const ITypeInfo* typeOf<Kiv::Base::HashedString>() { return U::sHashedString.address(); }
template <> const ITypeInfo* typeOf<Kiv::Base::Size>() { return U::sSize.address(); }
template <> const ITypeInfo* typeOf<ArrayOf<Kiv::Base::String>>() { return U::sStringArray.address(); }
template <> const ITypeInfo* typeOf<ArrayOf<Kiv::Base::WString>>() { return U::sWStringArray.address(); }
template <> const ITypeInfo* typeOf<Kiv::Math::Vector2>() { return U::sVector2.address(); }
template <> const ITypeInfo* typeOf<Kiv::Math::Vector3>() { return U::sVector3.address(); }
template <> const ITypeInfo* typeOf<Kiv::Math::Vector4>() { return U::sVector4.address(); }
template <> const ITypeInfo* typeOf<U::EventAction>() { return U::sEventAction.address(); }
template <> const ITypeInfo* typeOf<ArrayOf<U::BaseProperty>>() { return U::sPropertyArray.address(); }
template <> const ITypeInfo* typeOf<ArrayOf<U::UIMLProperty<Kiv::Base::String>>>() { return U::sStringPropertyArray.address(); }
template <> const ITypeInfo* typeOf<ArrayOf<U::UIMLProperty<Kiv::Base::WString>>>() { return U::sWStringPropertyArray.address(); }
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
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::Input::GamepadButton>>() { return U::sGamepadButtonProperty.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::Input::Key>>() { return U::sKeyProperty.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::Input::GamepadJoystick>>() { return U::sGamepadJoystickProperty.address(); }
template <> const ITypeInfo* typeOf<Kiv::Math::EasingType>() { return U::sEasing.address(); }
template <> const ITypeInfo* typeOf<Kiv::Composite::TextLayout::Alignment>() { return U::sTextAlignmentType.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::Composite::TextLayout::Alignment>>() { return U::sTextAlignmentProperty.address(); }
template <> const ITypeInfo* typeOf<Kiv::Composite::Alignment>() { return U::sAlignmentType.address(); }
template <> const ITypeInfo* typeOf<U::UIMLProperty<Kiv::Composite::Alignment>>() { return U::sAlignmentProperty.address(); }

template <> const ITypeInfo* typeOf<U::ActionSequenceElement>() { return U::sSequence.address(); }
template <> const ITypeInfo* typeOf<U::ActionSequenceElement*>() { return U::sSequencePointer.address(); }
template <> const ITypeInfo* typeOf<U::ActionSpawnElement>() { return U::sSpawn.address(); }
template <> const ITypeInfo* typeOf<U::ActionSpawnElement*>() { return U::sSpawnPointer.address(); }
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
template <> const ITypeInfo* typeOf<U::DelayElement>() { return U::sDelay.address(); }
template <> const ITypeInfo* typeOf<U::DelayElement*>() { return U::sDelayPointer.address(); }
template <> const ITypeInfo* typeOf<U::MoveToElement>() { return U::sMoveTo.address(); }
template <> const ITypeInfo* typeOf<U::MoveToElement*>() { return U::sMoveToPointer.address(); }
template <> const ITypeInfo* typeOf<U::MoveByElement>() { return U::sMoveBy.address(); }
template <> const ITypeInfo* typeOf<U::MoveByElement*>() { return U::sMoveByPointer.address(); }

} // namespace Kiv::RTTI
