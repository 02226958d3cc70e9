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

class StringsValueElement : public ValueElement {
public:
    StringsValueElement() = default;
    ~StringsValueElement() override;
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the members to the class's descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    const Kiv::RTTI::ITypeInfo* valueType() const override;
    const void* valueAddress() const override { return &mValue; }

    Kiv::RTTI::ArrayOf<Kiv::Base::String> mValue;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::StringsValueElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::StringsValueElement*>();
} // namespace Kiv::RTTI
