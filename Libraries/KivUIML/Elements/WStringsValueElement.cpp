/*
 * Gathers wide texts from child elements into one array and hands them on to callers. The array is
 * handled through a type descriptor looked up by name, so addChild adds nothing while that lookup
 * gives null.
 */
#include "KivUIML/Elements/WStringsValueElement.h"

#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Elements/WStringValueElement.h"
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

bool WStringsValueElement::addChild(BaseElement* child)
{
    const auto* text = dynamic_cast<const WStringValueElement*>(child);
    const Kiv::RTTI::ITypeInfo* type = wideTextArrayType(0);
    // The type must match exactly: a class derived from WStringValueElement would pass the cast
    // but is turned away here.
    if (!text || !type || child->getTypeInfo() != Kiv::RTTI::typeOf<WStringValueElement>())
        return false;
    // The count before appending is the new element's index: with two texts, at is 2 and the copy
    // goes into slot 2.
    const uint32_t at = type->getElementCount(&mValue);
    if (type->appendElement(&mValue))
        type->setElement(&mValue, at, &text->mValue);
    return false;
}

bool WStringsValueElement::readValue(void* out, const Kiv::RTTI::ITypeInfo* type) const
{
    const Kiv::RTTI::ITypeInfo* valueType = getValueType();
    // Refuses a differing type before out is touched, because out is then filled as an array of
    // valueType.
    if (!out || !type || !valueType || type->isDifferentType(valueType))
        return false;
    appendArrayValues(valueType, out, &mValue);
    return true;
}

} // namespace Kiv::UI
