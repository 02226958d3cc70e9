#include "KivUIML/Elements/HideElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

void declareHide(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<bool>(elementMemberOffset(&HideElement::mDeactivate), "mDeactivate");
}

ElementPointerDescriptor<HideElement> sHidePointerType("Kiv::UI::HideElement*");
ElementDescriptor<HideElement, ActionElement, ElementFactoryKind::Registered, &declareHide> sHideType("Kiv::UI::HideElement");

} // namespace

const Kiv::RTTI::ITypeInfo* HideElement::getTypeInfo() const { return &sHideType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::HideElement>() { return &Kiv::UI::sHideType; }
template <> const ITypeInfo* typeOf<Kiv::UI::HideElement*>() { return &Kiv::UI::sHidePointerType; }
} // namespace Kiv::RTTI
