/*
 * Registers the atlas path as a text member and offers the same member as the tag's content. The
 * content lookup goes by name, so the string in getContentProperty and the one in declareMembers
 * must stay equal.
 */
#include "KivUIML/Elements/AtlasElement.h"

#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* AtlasElement::getTypeInfo() const { return Kiv::RTTI::typeOf<AtlasElement>(); }

const Kiv::RTTI::PropertyAccessor* AtlasElement::getContentProperty() const
{
    const Kiv::RTTI::ITypeInfo* type = getTypeInfo();
    return type ? type->findProperty("mPath") : nullptr;
}

void AtlasElement::declareMembers(Kiv::RTTI::TypeDescriptor* descriptor)
{
    addMember<Kiv::Base::String>(descriptor, elementMemberOffset(&AtlasElement::mPath), "mPath");
}

} // namespace Kiv::UI
