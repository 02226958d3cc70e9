#include "KivUIML/Elements/StopElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

void declareStop(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&StopElement::mTarget), "mTarget");
}

ElementPointerDescriptor<StopElement> sStopPointerType("Kiv::UI::StopElement*");
ElementDescriptor<StopElement, ActionElement, ElementFactoryKind::Registered, &declareStop> sStopType("Kiv::UI::StopElement");

} // namespace

const Kiv::RTTI::ITypeInfo* StopElement::getTypeInfo() const { return &sStopType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::StopElement>() { return &Kiv::UI::sStopType; }
template <> const ITypeInfo* typeOf<Kiv::UI::StopElement*>() { return &Kiv::UI::sStopPointerType; }
} // namespace Kiv::RTTI
