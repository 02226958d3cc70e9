#include "KivUIML/Elements/WStringsValueElement.h"

#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

void WStringsValueElement::declareMembers(Kiv::RTTI::TypeDescriptor* d)
{
    d->addPropertyOfType(elementMemberOffset(&WStringsValueElement::mValue), "mValue", &wideTextArrayType);
}

const Kiv::RTTI::ITypeInfo* wideTextArrayType(uint64_t)
{
    return Kiv::RTTI::findDescriptorByName("Kiv::Base::Array<Kiv::Base::WString>");
}

WStringsValueElement::~WStringsValueElement() { releaseTextArray(mValue); }

const Kiv::RTTI::ITypeInfo* WStringsValueElement::getTypeInfo() const { return Kiv::RTTI::typeOf<WStringsValueElement>(); }

} // namespace Kiv::UI
