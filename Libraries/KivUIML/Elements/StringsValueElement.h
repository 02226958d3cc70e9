#pragma once
// A named list of texts.
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class StringsValueElement : public ValueElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::StringsValueElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::StringsValueElement*>();
} // namespace Kiv::RTTI
