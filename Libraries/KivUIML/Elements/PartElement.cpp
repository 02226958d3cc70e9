#include "KivUIML/Elements/PartElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<PartElement> sPartPointerType("Kiv::UI::PartElement*");
ElementDescriptor<PartElement, BaseElement> sPartType("Kiv::UI::PartElement");

} // namespace

const Kiv::RTTI::ITypeInfo* PartElement::getTypeInfo() const { return &sPartType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::PartElement>() { return &Kiv::UI::sPartType; }
template <> const ITypeInfo* typeOf<Kiv::UI::PartElement*>() { return &Kiv::UI::sPartPointerType; }
} // namespace Kiv::RTTI
