/*
 * Makes a trace step's message loadable from markup and reports the element's runtime type.
 */
#include "KivUIML/Elements/TraceElement.h"

#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void TraceElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    // Declared as a plain string, not a UIMLProperty.
    addMember<Kiv::Base::String>(d, elementMemberOffset(&TraceElement::mMessage), "mMessage");
}

const Kiv::RTTI::ITypeInfo* TraceElement::getTypeInfo() const { return Kiv::RTTI::typeOf<TraceElement>(); }

} // namespace Kiv::UI
