#include "KivUIML/Elements/TraceElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

void declareTrace(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&TraceElement::mMessage), "mMessage");
}

ElementPointerDescriptor<TraceElement> sTracePointerType("Kiv::UI::TraceElement*");
ElementDescriptor<TraceElement, ActionElement, ElementFactoryKind::Registered, &declareTrace> sTraceType("Kiv::UI::TraceElement");

} // namespace

const Kiv::RTTI::ITypeInfo* TraceElement::getTypeInfo() const { return &sTraceType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::TraceElement>() { return &Kiv::UI::sTraceType; }
template <> const ITypeInfo* typeOf<Kiv::UI::TraceElement*>() { return &Kiv::UI::sTracePointerType; }
} // namespace Kiv::RTTI
