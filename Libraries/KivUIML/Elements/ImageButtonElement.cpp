#include "KivUIML/Elements/ImageButtonElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* ImageButtonElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ImageButtonElement>(); }

const char* ImageButtonElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"UP", "DOWN", "DISABLED", "HOVER"};
    return stateNameAt(kStates, index);
}

bool ImageButtonElement::registerStyle(void*, BaseElement*) { return false; }

void ImageButtonElement::unregisterStyle(void*, const char*) {}

} // namespace Kiv::UI

