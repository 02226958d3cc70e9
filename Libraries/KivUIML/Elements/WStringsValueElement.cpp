#include "KivUIML/Elements/WStringsValueElement.h"

#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* wideTextArrayType(uint64_t)
{
    return Kiv::RTTI::findDescriptorByName("Kiv::Base::Array<Kiv::Base::WString>");
}

namespace {


void declareWStrings(Kiv::RTTI::TypeDescriptor* d)
{
    d->addPropertyOfType(elementMemberOffset(&WStringsValueElement::mValue), "mValue", &wideTextArrayType);
}

ElementPointerDescriptor<WStringsValueElement> sWStringsValuePointerType("Kiv::UI::WStringsValueElement*");
ElementDescriptor<WStringsValueElement, ValueElement, ElementFactoryKind::Registered, &declareWStrings>
    sWStringsValueType("Kiv::UI::WStringsValueElement");

} // namespace

WStringsValueElement::~WStringsValueElement() { releaseTextArray(mValue); }

const Kiv::RTTI::ITypeInfo* WStringsValueElement::getTypeInfo() const { return &sWStringsValueType; }

} // namespace Kiv::UI

namespace Kiv::RTTI {
template <> const ITypeInfo* typeOf<Kiv::UI::WStringsValueElement>() { return &Kiv::UI::sWStringsValueType; }
template <> const ITypeInfo* typeOf<Kiv::UI::WStringsValueElement*>() { return &Kiv::UI::sWStringsValuePointerType; }
} // namespace Kiv::RTTI
