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

    // A child holding one text of the list's kind adds a copy of it to the
    // list; the child is never kept (false for every child).
    bool addChild(BaseElement* child) override;
    // Appends copies of the entries to the caller's list of the same type.
    bool readValue(void* out, const Kiv::RTTI::ITypeInfo* type) const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::WStringsValueElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::WStringsValueElement*>();
} // namespace Kiv::RTTI
