#include "KivUIML/Elements/StringsValueElement.h"

#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void StringsValueElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    d->addPropertyOfType(elementMemberOffset(&StringsValueElement::mValue), "mValue", &textArrayType);
}

const Kiv::RTTI::ITypeInfo* textArrayType(uint64_t)
{
    return Kiv::RTTI::findDescriptorByName("Kiv::Base::Array<Kiv::Base::String>");
}

StringsValueElement::~StringsValueElement() { releaseTextArray(mValue); }

const Kiv::RTTI::ITypeInfo* StringsValueElement::getTypeInfo() const { return Kiv::RTTI::typeOf<StringsValueElement>(); }

} // namespace Kiv::UI
