#include "KivUIML/Elements/TextFieldElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementDescriptor<TextFieldElement, ImageElement> sTextFieldType("Kiv::UI::TextFieldElement");

} // namespace

const Kiv::RTTI::ITypeInfo* TextFieldElement::getTypeInfo() const { return &sTextFieldType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::TextFieldElement>() { return &Kiv::UI::sTextFieldType; }
} // namespace Kiv::RTTI
