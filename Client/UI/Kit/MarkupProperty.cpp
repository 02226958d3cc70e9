/*
 * Wraps two instantiations of addMember, one for bool and one for wide-string properties, so
 * callers can reflect a member by its offset without including the engine's member setters.
 */
#include "Client/UI/Kit/MarkupProperty.h"

#include "KivBase/Text/WString.h"
#include "KivUIML/Elements/MemberSetters.h"

namespace Kiv::Solvane {

void reflectBoolProperty(Kiv::RTTI::TypeDescriptor* descriptor, uint32_t offset, const char* name)
{
    Kiv::UI::addMember<MarkupProperty<bool>>(descriptor, offset, name);
}

void reflectTextProperty(Kiv::RTTI::TypeDescriptor* descriptor, uint32_t offset, const char* name)
{
    Kiv::UI::addMember<MarkupProperty<Kiv::Base::WString>>(descriptor, offset, name);
}

} // namespace Kiv::Solvane
