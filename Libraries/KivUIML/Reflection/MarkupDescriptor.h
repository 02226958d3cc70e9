#pragma once
// The descriptors of markup element classes, over the reflection families:
// an element class is a class descriptor with class tag 1, its one markup
// base at offset 0 and a registered factory that gives a zero-filled,
// default-constructed element; its pointer type is a pointer descriptor
// whose factory gives a null slot. Abstract bases are declared without a
// factory, and their construct leaves the storage alone. The markup's own
// classes are built by the markup type registration, in catalogue order
// (Registration/CoreRegistration.cpp); include this only in files that
// declare descriptors:
//
//   ElementPointerDescriptor<RectElement> sRectPointerType("Kiv::UI::RectElement*");
//   ElementDescriptor<RectElement, LayoutNodeElement> sRectType("Kiv::UI::RectElement");
//
// A class's members, when it has any, are added by a set-up function given
// as the descriptor's fourth template argument (an element class's own
// declareMembers); it runs after the class tag and the base are declared
// and before the registration.
#include "KivRTTI/Reflection/ClassDescriptor.h"
#include "KivRTTI/Reflection/PointerDescriptor.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"

#include <atomic>
#include <cstdint>
#include <type_traits>

namespace Kiv::UI {

// A base's offset inside T, measured on a real object (element classes are
// not standard-layout, so offsetof does not apply).
template <class T, class Base>
int32_t elementBaseOffset()
{
    const T probe{};
    return int32_t(reinterpret_cast<const char*>(static_cast<const Base*>(&probe)) -
                   reinterpret_cast<const char*>(&probe));
}

// A member's offset, measured the same way.
template <class T, class M>
uint32_t elementMemberOffset(M T::*member)
{
    const T probe{};
    return uint32_t(reinterpret_cast<const char*>(&(probe.*member)) - reinterpret_cast<const char*>(&probe));
}

// The reflection factory of an element class.
template <class T>
void* createMarkupElement()
{
    return createElement<T>(FactoryEntry{}, nullptr);
}

// Whether an element class is registered with a factory.
enum class ElementFactoryKind { Registered, Abstract };

// Whether a member set-up is given (compared as template arguments: the
// address of a function defined elsewhere is no constant to test).
template <Kiv::RTTI::TypeDescriptor::SetupCallback Members>
inline constexpr bool kHasMembers = true;
template <>
inline constexpr bool kHasMembers<nullptr> = false;

// Base is void for a root class; Members, when given, adds the class's
// members.
template <class T, class Base, ElementFactoryKind Kind = ElementFactoryKind::Registered,
          Kiv::RTTI::TypeDescriptor::SetupCallback Members = nullptr>
class ElementDescriptor : public Kiv::RTTI::ClassDescriptor<T> {
public:
    explicit ElementDescriptor(const char* name) : Kiv::RTTI::ClassDescriptor<T>(name, &declare) {}

    // An abstract base is never made in place: the storage is left as it
    // was.
    void construct(void* at) const override
    {
        if constexpr (Kind == ElementFactoryKind::Registered)
            Kiv::RTTI::ClassDescriptor<T>::construct(at);
    }

private:
    static void declare(Kiv::RTTI::TypeDescriptor* descriptor)
    {
        descriptor->setClassTag(1);
        if constexpr (!std::is_void_v<Base>)
            descriptor->addBaseType(Kiv::RTTI::typeOf<Base>(), elementBaseOffset<T, Base>());
        if constexpr (kHasMembers<Members>)
            Members(descriptor);
        if constexpr (Kind == ElementFactoryKind::Registered)
            Kiv::RTTI::registerDescriptor(descriptor, &createMarkupElement<T>);
    }
};

template <class T>
class ElementPointerDescriptor : public Kiv::RTTI::PointerDescriptor<T*> {
public:
    explicit ElementPointerDescriptor(const char* name)
        : Kiv::RTTI::PointerDescriptor<T*>(name, &declare)
    {
    }

private:
    static void* createSlot() { return new T*(nullptr); }
    static void declare(Kiv::RTTI::TypeDescriptor* descriptor)
    {
        Kiv::RTTI::registerDescriptor(descriptor, &createSlot);
    }
};

} // namespace Kiv::UI

namespace Kiv::UI {

// The hashed-name type for members declared here: its descriptor is built
// with the markup's type registration, which element files cannot see.
// Looked up until found, then kept (a registered name keeps its descriptor
// for the whole process).
inline const Kiv::RTTI::ITypeInfo* hashedStringType(uint64_t)
{
    static std::atomic<const Kiv::RTTI::ITypeInfo*> sType{nullptr};
    const Kiv::RTTI::ITypeInfo* type = sType.load(std::memory_order_acquire);
    if (!type) {
        type = Kiv::RTTI::findDescriptorByName("Kiv::Base::HashedString");
        sType.store(type, std::memory_order_release);
    }
    return type;
}

} // namespace Kiv::UI
