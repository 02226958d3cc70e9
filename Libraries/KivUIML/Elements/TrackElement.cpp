/*
 * Publishes a track's name and weight to the type descriptor and reports the element's runtime
 * type.
 */
#include "KivUIML/Elements/TrackElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void TrackElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&TrackElement::mName), "mName");
    // A track that gives no weight keeps the member's default of 1.0.
    d->addProperty<float>(elementMemberOffset(&TrackElement::mWeight), "mWeight");
}

const Kiv::RTTI::ITypeInfo* TrackElement::getTypeInfo() const { return Kiv::RTTI::typeOf<TrackElement>(); }

} // namespace Kiv::UI
