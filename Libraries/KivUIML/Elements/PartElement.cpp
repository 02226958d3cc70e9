#include "KivUIML/Elements/PartElement.h"

#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

void declarePart(Kiv::RTTI::TypeDescriptor* d)
{
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&PartElement::mMain), "mMain");
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&PartElement::mTail), "mTail");
    d->addProperty<Kiv::Base::String>(elementMemberOffset(&PartElement::mTransitionId), "mTransitionId");
    d->addProperty<float>(elementMemberOffset(&PartElement::mWeight), "mWeight");
}

ElementPointerDescriptor<PartElement> sPartPointerType("Kiv::UI::PartElement*");
ElementDescriptor<PartElement, BaseElement, ElementFactoryKind::Registered, &declarePart> sPartType("Kiv::UI::PartElement");

} // namespace

const Kiv::RTTI::ITypeInfo* PartElement::getTypeInfo() const { return &sPartType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::PartElement>() { return &Kiv::UI::sPartType; }
template <> const ITypeInfo* typeOf<Kiv::UI::PartElement*>() { return &Kiv::UI::sPartPointerType; }
} // namespace Kiv::RTTI
