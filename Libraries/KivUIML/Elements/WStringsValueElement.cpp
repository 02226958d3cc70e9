#include "KivUIML/Elements/WStringsValueElement.h"

#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

namespace {

const Kiv::RTTI::ITypeInfo* wideTextArrayType(uint64_t)
{
    return Kiv::RTTI::findDescriptorByName("Kiv::Base::Array<Kiv::Base::WString>");
}

} // namespace

void WStringsValueElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    d->addPropertyOfType(elementMemberOffset(&WStringsValueElement::mValue), "mValue", &wideTextArrayType);
}

WStringsValueElement::~WStringsValueElement() { releaseTextArray(mValue); }

const Kiv::RTTI::ITypeInfo* WStringsValueElement::getTypeInfo() const { return Kiv::RTTI::typeOf<WStringsValueElement>(); }
const Kiv::RTTI::ITypeInfo* WStringsValueElement::valueType() const { return wideTextArrayType(0); }

} // namespace Kiv::UI

