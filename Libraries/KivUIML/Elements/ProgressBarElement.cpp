#include "KivUIML/Elements/ProgressBarElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<ProgressBarElement> sProgressBarPointerType("Kiv::UI::ProgressBarElement*");
ElementDescriptor<ProgressBarElement, LayoutNodeElement> sProgressBarType("Kiv::UI::ProgressBarElement");

} // namespace

const Kiv::RTTI::ITypeInfo* ProgressBarElement::getTypeInfo() const { return &sProgressBarType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ProgressBarElement>() { return &Kiv::UI::sProgressBarType; }
template <> const ITypeInfo* typeOf<Kiv::UI::ProgressBarElement*>() { return &Kiv::UI::sProgressBarPointerType; }
} // namespace Kiv::RTTI
