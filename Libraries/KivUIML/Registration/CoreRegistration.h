#pragma once
// The registration of the markup core's reflected types: the value types and
// property holders (KivUIML/Core/CoreTypes.h), the easing names and the
// action elements with their pointer types (KivUIML/Elements/
// ActionElements.h); and of the built-in element tags and converters.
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
// element lists its "mDuration"), registers the markup's built-in element
// tags with the markup type registry (ElementRegistration.h) and then its
// built-in converters (Converters.h). Run at the client's start-up, before
// any document loads; a repeated call changes nothing (a tag keeps its
// first factory, a converter pair is entered again as it was), and a call
// after the registry was cleared registers everything again.
void registerUIMLCoreTypes();

} // namespace Kiv::UI
