#include "KivUIML/Elements/TextFieldElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementDescriptor<TextFieldElement, ImageElement> sTextFieldType("Kiv::UI::TextFieldElement");

} // namespace

const Kiv::RTTI::ITypeInfo* TextFieldElement::getTypeInfo() const { return &sTextFieldType; }

const char* TextFieldElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"FOCUSED", "UNFOCUSED", "DISABLED", "HOVER", "FOCUSED_ERROR", "UNFOCUSED_ERROR", "HOVER_ERROR"};
    return stateNameAt(kStates, index);
}

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::TextFieldElement>() { return &Kiv::UI::sTextFieldType; }
} // namespace Kiv::RTTI
