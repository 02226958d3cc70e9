#pragma once
// Places its items in the cells of a grid.
#include "KivUIML/Elements/LayoutElement.h"

namespace Kiv::UI {

class GridLayoutElement : public LayoutElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::GridLayoutElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::GridLayoutElement*>();
} // namespace Kiv::RTTI
