#include "KivUIML/Elements/PartElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void PartElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&PartElement::mMain), "mMain");
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&PartElement::mTail), "mTail");
    d->addProperty<float>(elementMemberOffset(&PartElement::mWeight), "mWeight");
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&PartElement::mTransitionId), "mTransitionId");
}

const Kiv::RTTI::ITypeInfo* PartElement::getTypeInfo() const { return Kiv::RTTI::typeOf<PartElement>(); }

} // namespace Kiv::UI
