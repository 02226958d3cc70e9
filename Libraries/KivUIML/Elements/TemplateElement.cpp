#include "KivUIML/Elements/TemplateElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<TemplateElement> sTemplatePointerType("Kiv::UI::TemplateElement*");
ElementDescriptor<TemplateElement, BaseElement> sTemplateType("Kiv::UI::TemplateElement");

} // namespace

const Kiv::RTTI::ITypeInfo* TemplateElement::getTypeInfo() const { return &sTemplateType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::TemplateElement>() { return &Kiv::UI::sTemplateType; }
template <> const ITypeInfo* typeOf<Kiv::UI::TemplateElement*>() { return &Kiv::UI::sTemplatePointerType; }
} // namespace Kiv::RTTI
