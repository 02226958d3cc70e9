#pragma once
// A progress bar control.
#include "KivUIML/Elements/LayoutElements.h"

namespace Kiv::UI {

class ProgressBarElement : public LayoutNodeElement {
public:
    using Kiv::RTTI::RTTIObject::getTypeInfo;
    const Kiv::RTTI::ITypeInfo* getTypeInfo() const override;
};

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ProgressBarElement>();
template <> const ITypeInfo* typeOf<Kiv::UI::ProgressBarElement*>();
} // namespace Kiv::RTTI
