#include "KivUIML/Elements/ImageButtonElement.h"

#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivUI/Controls/ImageButton.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"

namespace Kiv::UI {

// Its scene object is a ImageButton, made by its layout-item creator.
void ImageButtonElement::declareMembers(Kiv::RTTI::TypeDescriptor* descriptor)
{
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<Kiv::UI::ImageButton>);
}

const Kiv::RTTI::ITypeInfo* ImageButtonElement::getTypeInfo() const { return Kiv::RTTI::typeOf<ImageButtonElement>(); }

const char* ImageButtonElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"UP", "DOWN", "DISABLED", "HOVER"};
    return stateNameAt(kStates, index);
}

bool ImageButtonElement::registerStyle(void*, BaseElement*) { return false; }

void ImageButtonElement::unregisterStyle(void*, const char*) {}

} // namespace Kiv::UI
