#pragma once
// A named list of wide texts ("mValue"), owned as StringsValueElement
// owns its texts.
#include "KivBase/Text/WString.h"
#include "KivUIML/Elements/StringsValueElement.h"

namespace Kiv::UI {

class WStringsValueElement : public ValueElement {
public:
    WStringsValueElement() = default;
    ~WStringsValueElement() override;
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the members to the class's descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
    const Kiv::RTTI::ITypeInfo* valueType() const override;
    const void* valueAddress() const override { return &mValue; }

    Kiv::RTTI::ArrayOf<Kiv::Base::WString> mValue;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::WStringsValueElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::WStringsValueElement*>();
} // namespace Kiv::RTTI
