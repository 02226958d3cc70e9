#pragma once
// A focus neighbour record of a layout node.
#include "KivBase/Strings/String.h"
#include "KivUIML/Core/BaseElement.h"

namespace Kiv::UI {

class FocusElement : public BaseElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;

    // The name, or path of names joined by "/", of the element that takes
    // the focus in each direction; empty for none.
    Kiv::Base::String mUp;
    Kiv::Base::String mDown;
    Kiv::Base::String mLeft;
    Kiv::Base::String mRight;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::FocusElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::FocusElement*>();
} // namespace Kiv::RTTI
