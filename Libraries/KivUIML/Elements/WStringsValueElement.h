#pragma once
// A named list of wide texts.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class WStringsValueElement : public ValueElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::WStringsValueElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::WStringsValueElement*>();
} // namespace Kiv::RTTI
