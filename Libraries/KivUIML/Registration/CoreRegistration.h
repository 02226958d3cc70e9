#pragma once
// The registration of the markup's reflected types: the value types and
// property holders (KivUIML/Core/CoreTypes.h), the enumerations
// (KivUIML/Core/MarkupEnums.h; the input ones are the input system's own,
// built here in their places, KivGameEntry/Input/InputReflection.h),
// the arrays and every markup element class with its pointer type (each
// class's members are declared by its own file); and of the built-in
// element tags and converters.
//
// The descriptors and their typeOf answers live in one file, so any user of
// a markup type links it in. They are built in the catalogue's fixed order,
// each completely before the next and each element pointer type just
// before its class, on the first call of buildUIMLCoreTypes; a static
// initialiser of that file makes the first call before the program's entry,
// and any other static initialiser may make it earlier. They are destroyed
// at exit in reverse order.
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
