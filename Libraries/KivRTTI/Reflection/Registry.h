#pragma once
// The process-wide registries of reflected types and the one-time resolution
// of inherited properties.
#include <cstdint>

namespace Kiv::RTTI {

class ITypeInfo;

// Allocates a new instance of a type (see createInstance).
using TypeFactory = void* (*)();

// Records {id, factory} and {name, descriptor}. An id already registered is
// refused (false) and both registries stay as they were; the descriptor still
// works and stays in the descriptor list. Otherwise answers whether the name
// was new to the name registry.
bool registerDescriptor(const ITypeInfo* descriptor, TypeFactory factory);

// The factory registered under the djb2 id of the name, or null.
TypeFactory findFactoryByName(const char* name);
// The descriptor registered under the name, or null.
const ITypeInfo* findDescriptorByName(const char* name);

// Every descriptor not resolved yet, in construction order, receives the
// properties of each of its bases in base address order
// (TypeDescriptor::inheritProperties with the base's offset); each inherited
// property is listed once, whichever of a class and its base is resolved
// first. Call it after static initialisation, before properties are looked
// up by name on derived classes; a later call resolves only the descriptors
// built since.
void resolveInheritedProperties();

// The factory of a default-initialised T (plain values stay uninitialised).
template <typename T>
void* createInstance()
{
    return new T;
}

} // namespace Kiv::RTTI
