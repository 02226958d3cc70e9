#include "KivUIML/Elements/SliderElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<SliderElement> sSliderPointerType("Kiv::UI::SliderElement*");
ElementDescriptor<SliderElement, LayoutNodeElement> sSliderType("Kiv::UI::SliderElement");

} // namespace

const Kiv::RTTI::ITypeInfo* SliderElement::getTypeInfo() const { return &sSliderType; }

const char* SliderElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"HORIZONTAL", "VERTICAL"};
    return stateNameAt(kStates, index);
}

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::SliderElement>() { return &Kiv::UI::sSliderType; }
template <> const ITypeInfo* typeOf<Kiv::UI::SliderElement*>() { return &Kiv::UI::sSliderPointerType; }
} // namespace Kiv::RTTI
