#include "KivUIML/Elements/TextFieldElement.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* TextFieldElement::getTypeInfo() const { return Kiv::RTTI::typeOf<TextFieldElement>(); }

const char* TextFieldElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"FOCUSED", "UNFOCUSED", "DISABLED", "HOVER", "FOCUSED_ERROR", "UNFOCUSED_ERROR", "HOVER_ERROR"};
    return stateNameAt(kStates, index);
}

} // namespace Kiv::UI
