/*
 * Publishes the track or selector name to the type descriptor as "mTrackName" and answers the
 * runtime type of the element.
 */
#include "KivUIML/Elements/StopMusicElement.h"

#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void StopMusicElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    addMember<Kiv::Base::String>(d, elementMemberOffset(&StopMusicElement::mTrackName), "mTrackName");
}

const Kiv::RTTI::ITypeInfo* StopMusicElement::getTypeInfo() const { return Kiv::RTTI::typeOf<StopMusicElement>(); }

} // namespace Kiv::UI
