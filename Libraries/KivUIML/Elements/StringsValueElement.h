#pragma once
// A named list of texts ("mValue", an engine array the markup's array
// descriptor fills). The element owns the texts and their block.
#include "KivBase/Memory/Memory.h"
#include "KivBase/Strings/String.h"
#include "KivRTTI/Reflection/ArrayHeader.h"
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

// Destroys the texts of an engine array and frees its block.
template <class T>
void releaseTextArray(Kiv::RTTI::ArrayOf<T>& array)
{
    for (uint32_t i = 0; i < array.mCount; ++i)
        array.elements()[i].~T();
    Kiv::Base::memFreeArray(array.mpElements);
    array = Kiv::RTTI::ArrayOf<T>();
}

// The descriptor of the engine array of narrow texts (built with the markup's
// type registration, looked up by name).
const Kiv::RTTI::ITypeInfo* textArrayType(uint64_t);

class StringsValueElement : public ValueElementOf<Kiv::RTTI::ArrayOf<Kiv::Base::String>, &textArrayType> {
public:
    StringsValueElement() = default;
    ~StringsValueElement() override;
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);

    // A child holding one text of the list's kind adds a copy of it to the
    // list; the child is never kept (false for every child).
    bool addChild(BaseElement* child) override;
    // Appends copies of the entries to the caller's list of the same type.
    bool readValue(void* out, const Kiv::RTTI::ITypeInfo* type) const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::StringsValueElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::StringsValueElement*>();
} // namespace Kiv::RTTI
