#pragma once
// The markup core's reflected value types: the property holders of every
// value type markup can hold, the value types themselves, the engine arrays
// of texts and properties, and the easing names. Their descriptors are
// built by the markup type registration (KivUIML/Registration), which
// links them in; the set-up callbacks and factories below are what each
// descriptor runs and registers.
#include "KivBase/Hash/HashedString.h"
#include "KivBase/Math/Color.h"
#include "KivBase/Math/Easing.h"
#include "KivBase/Math/Size.h"
#include "KivBase/Math/Vector.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivGameEntry/Input/InputTypes.h"
#include "KivGameEntry/Input/Keys.h"
#include "KivRTTI/Reflection/ArrayHeader.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Core/BaseProperty.h"

namespace Kiv::UI {

// Set-up of a plain value, an array or a pointer slot: the factory only.
template <class T>
void setupValueType(Kiv::RTTI::TypeDescriptor* descriptor)
{
    Kiv::RTTI::registerDescriptor(descriptor, &Kiv::RTTI::createInstance<T>);
}

// Set-up of a property holder: a class whose one base is BaseProperty.
template <class T>
void setupPropertyHolder(Kiv::RTTI::TypeDescriptor* descriptor)
{
    descriptor->setClassTag(1);
    descriptor->addBaseType(Kiv::RTTI::typeOf<BaseProperty>(), 0);
    Kiv::RTTI::registerDescriptor(descriptor, &Kiv::RTTI::createInstance<UIMLProperty<T>>);
}

// The factories of vectors, enumerations and pointer slots give zeroed
// values (null, 0, (0, 0, ...)) rather than whatever the allocator left.
template <class T>
void* createZeroed()
{
    return new T{};
}

template <class T>
void setupZeroedType(Kiv::RTTI::TypeDescriptor* descriptor)
{
    Kiv::RTTI::registerDescriptor(descriptor, &createZeroed<T>);
}

// The easing names, values 0 to 23 (EnumNames.cpp); then the factory.
void setupEasingType(Kiv::RTTI::TypeDescriptor* descriptor);
// The image asset draw kind names, "QUAD" 0 to "QUAD_SLICE17" 6.
void setupImageAssetMode(Kiv::RTTI::TypeDescriptor* descriptor);

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::BaseProperty>();
template <> const ITypeInfo* typeOf<Kiv::Base::Color>();
template <> const ITypeInfo* typeOf<Kiv::Base::HashedString>();
template <> const ITypeInfo* typeOf<Kiv::Base::Size>();
template <> const ITypeInfo* typeOf<ArrayOf<Kiv::Base::String>>();
template <> const ITypeInfo* typeOf<ArrayOf<Kiv::Base::WString>>();
template <> const ITypeInfo* typeOf<Kiv::Math::Vector2>();
template <> const ITypeInfo* typeOf<Kiv::Math::Vector3>();
template <> const ITypeInfo* typeOf<Kiv::Math::Vector4>();
template <> const ITypeInfo* typeOf<Kiv::UI::EventAction>();
template <> const ITypeInfo* typeOf<ArrayOf<Kiv::UI::BaseProperty>>();
template <> const ITypeInfo* typeOf<ArrayOf<Kiv::UI::UIMLProperty<Kiv::Base::String>>>();
template <> const ITypeInfo* typeOf<ArrayOf<Kiv::UI::UIMLProperty<Kiv::Base::WString>>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<int>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<unsigned int>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<bool>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<float>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Base::String>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Base::WString>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Base::Color>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Base::HashedString>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Base::Size>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Math::EasingType>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Math::Vector2>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Math::Vector3>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Math::Vector4>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Input::GamepadButton>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Input::Key>>();
template <> const ITypeInfo* typeOf<Kiv::UI::UIMLProperty<Kiv::Input::GamepadJoystick>>();
template <> const ITypeInfo* typeOf<Kiv::Math::EasingType>();
} // namespace Kiv::RTTI
