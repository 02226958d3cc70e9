#pragma once
// Places its items in a row or a column.
#include "KivUIML/Elements/LayoutElement.h"

namespace Kiv::UI {

class BoxLayoutElement : public LayoutElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::BoxLayoutElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::BoxLayoutElement*>();
} // namespace Kiv::RTTI
