#include "KivUIML/Elements/StringsValueElement.h"

#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

// The array descriptor is built with the markup's type registration.
const Kiv::RTTI::ITypeInfo* textArrayType(uint64_t)
{
    return Kiv::RTTI::findDescriptorByName("Kiv::Base::Array<Kiv::Base::String>");
}

} // namespace

void StringsValueElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    d->addPropertyOfType(elementMemberOffset(&StringsValueElement::mValue), "mValue", &textArrayType);
}

StringsValueElement::~StringsValueElement() { releaseTextArray(mValue); }

const Kiv::RTTI::ITypeInfo* StringsValueElement::getTypeInfo() const { return Kiv::RTTI::typeOf<StringsValueElement>(); }
const Kiv::RTTI::ITypeInfo* StringsValueElement::valueType() const { return textArrayType(0); }

} // namespace Kiv::UI

