#pragma once
// The reflection descriptors of the input enumerations: Key, GamepadButton,
// GamepadAxis, GamepadJoystick, MouseButton and ControlSource, each
// registered under its qualified name ("Kiv::Input::Key", ...) with its
// enumerators.
#include "KivGameEntry/Input/InputTypes.h"
#include "KivGameEntry/Input/Keys.h"
#include "KivRTTI/Reflection/TypeOf.h"

namespace Kiv::RTTI {

template <> const ITypeInfo* typeOf<Kiv::Input::Key>();
template <> const ITypeInfo* typeOf<Kiv::Input::GamepadButton>();
template <> const ITypeInfo* typeOf<Kiv::Input::GamepadAxis>();
template <> const ITypeInfo* typeOf<Kiv::Input::GamepadJoystick>();
template <> const ITypeInfo* typeOf<Kiv::Input::MouseButton>();
template <> const ITypeInfo* typeOf<Kiv::Input::ControlSource>();

} // namespace Kiv::RTTI
