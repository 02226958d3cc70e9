#include "KivUIML/Elements/ImageButtonElement.h"

#include "KivUI/Controls/ImageButton.h"
#include "KivUIML/Elements/LayoutNodeElement_inl.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

ElementPointerDescriptor<ImageButtonElement> sImageButtonPointerType("Kiv::UI::ImageButtonElement*");
// Its scene object is a ImageButton, made by its layout-item creator.
void declareImageButton(Kiv::RTTI::TypeDescriptor* descriptor)
{
    registerLayoutItemCreator(descriptor, &addChildLayoutItem<Kiv::UI::ImageButton>);
}

ElementDescriptor<ImageButtonElement, LayoutNodeElement, ElementFactoryKind::Registered, &declareImageButton> sImageButtonType("Kiv::UI::ImageButtonElement");

} // namespace

const Kiv::RTTI::ITypeInfo* ImageButtonElement::getTypeInfo() const { return &sImageButtonType; }

const char* ImageButtonElement::stateName(uint32_t index) const
{
    static const char* const kStates[] = {"UP", "DOWN", "DISABLED", "HOVER"};
    return stateNameAt(kStates, index);
}

bool ImageButtonElement::registerStyle(void*, BaseElement*) { return false; }

void ImageButtonElement::unregisterStyle(void*, const char*) {}

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::ImageButtonElement>() { return &Kiv::UI::sImageButtonType; }
template <> const ITypeInfo* typeOf<Kiv::UI::ImageButtonElement*>() { return &Kiv::UI::sImageButtonPointerType; }
} // namespace Kiv::RTTI
