#pragma once
// The registration of the markup core's reflected types: the value types and
// property holders (KivUIML/Core/CoreTypes.h), the easing names and the
// action elements with their pointer types (KivUIML/Elements/
// ActionElements.h).
//
// The descriptors live in one file and are built in one fixed order, each
// element pointer type just before its class, on the first call of
// buildUIMLCoreTypes; a static initialiser of that file makes the first call
// before the program's entry, and any other static initialiser may make it
// earlier. They are destroyed at exit in reverse order.
namespace Kiv::UI {

// Builds the descriptors once; later calls do nothing.
void buildUIMLCoreTypes();

// Builds the descriptors, resolves inherited properties (so an action
// element lists its "mDuration") and registers every action element's tag
// with the markup type registry: "Actions", "ParallelActions", "Dispatch",
// "Trigger", "AlphaTo", "TintTo", "ScaleTo", "RotateTo", "Delay", "MoveTo"
// and "MoveBy". Run at the client's start-up, before any document loads; a
// repeated call changes nothing (a tag keeps its first factory), and a call
// after the registry was cleared registers the tags again.
void registerUIMLCoreTypes();

} // namespace Kiv::UI
