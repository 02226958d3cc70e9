/*
 * Registers the reference's text as a property holder, not as a plain string. The descriptor is
 * given a getter that finds the holder type by its full name, so that string must match the
 * registered name exactly.
 */
#include "KivUIML/Elements/AttributeReference.h"

#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

// The holder descriptor is built with the markup's type registration.
const Kiv::RTTI::ITypeInfo* textHolderType(uint64_t)
{
    return Kiv::RTTI::findDescriptorByName("Kiv::UI::UIMLProperty<Kiv::Base::String>");
}

} // namespace

void AttributeReference::declareMembers(Kiv::RTTI::TypeDescriptor* descriptor)
{
    descriptor->addPropertyOfType(elementMemberOffset(&AttributeReference::mValue), "mValue", &textHolderType);
}

const Kiv::RTTI::ITypeInfo* AttributeReference::getTypeInfo() const { return Kiv::RTTI::typeOf<Kiv::UI::AttributeReference>(); }

} // namespace Kiv::UI

