#pragma once
// The reflection descriptors of the input enumerations: Key, GamepadButton,
// GamepadAxis, GamepadJoystick, MouseButton and ControlSource, each
// registered under its qualified name ("Kiv::Input::Key", ...) with its
// enumerators.
//
// Each descriptor is built on request, so that the markup catalogue places
// them among its own descriptors in the descriptor list (and tears them
// down in its reverse order); a static initialiser of this module builds
// those still missing, for programs without the markup layer, and destroys
// at exit only what it built itself.
#include "KivGameEntry/Input/InputTypes.h"
#include "KivGameEntry/Input/Keys.h"
#include "KivRTTI/Reflection/TypeOf.h"

#include <cstdint>

namespace Kiv::Input {

enum class ReflectedEnumeration : uint32_t { GamepadAxis, MouseButton, ControlSource, GamepadButton, Key, GamepadJoystick };

// Builds the descriptor unless it exists. True when this call built it: the
// caller then owns it and destroys it with destroyReflectedEnumeration.
bool buildReflectedEnumeration(ReflectedEnumeration which);
// Destroys a built descriptor; nothing when it is not built.
void destroyReflectedEnumeration(ReflectedEnumeration which);

} // namespace Kiv::Input

namespace Kiv::RTTI {

template <> const ITypeInfo* typeOf<Kiv::Input::Key>();
template <> const ITypeInfo* typeOf<Kiv::Input::GamepadButton>();
template <> const ITypeInfo* typeOf<Kiv::Input::GamepadAxis>();
template <> const ITypeInfo* typeOf<Kiv::Input::GamepadJoystick>();
template <> const ITypeInfo* typeOf<Kiv::Input::MouseButton>();
template <> const ITypeInfo* typeOf<Kiv::Input::ControlSource>();

} // namespace Kiv::RTTI
