#pragma once
// A named list of wide texts ("mValue"), owned as StringsValueElement
// owns its texts.
#include "KivBase/Text/WString.h"
#include "KivUIML/Elements/StringsValueElement.h"

namespace Kiv::UI {

// The descriptor of the engine array of wide texts (built with the markup's
// type registration, looked up by name).
const Kiv::RTTI::ITypeInfo* wideTextArrayType(uint64_t);

class WStringsValueElement : public ValueElementOf<Kiv::RTTI::ArrayOf<Kiv::Base::WString>, &wideTextArrayType> {
public:
    WStringsValueElement() = default;
    ~WStringsValueElement() override;
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
    // Declares the class's members (and its creator) to its descriptor.
    static void declareMembers(Kiv::RTTI::TypeDescriptor* descriptor);
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::WStringsValueElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::WStringsValueElement*>();
} // namespace Kiv::RTTI
