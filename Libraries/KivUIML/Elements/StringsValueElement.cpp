/*
 * Collects the texts of child value elements into one array through the array's type descriptor,
 * appends them to a caller's array on request, and destroys them with the element.
 */
#include "KivUIML/Elements/StringsValueElement.h"

#include "KivRTTI/Reflection/Registry.h"
#include "KivUIML/Elements/StringValueElement.h"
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

bool StringsValueElement::addChild(BaseElement* child)
{
    const auto* text = dynamic_cast<const StringValueElement*>(child);
    const Kiv::RTTI::ITypeInfo* type = textArrayType(0);
    // The cast alone would also admit classes derived from StringValueElement; comparing the types
    // keeps to exactly that class.
    if (!text || !type || child->getTypeInfo() != Kiv::RTTI::typeOf<StringValueElement>())
        return false;
    // The count before the append is the index of the new slot: with 2 texts it is 2, and the
    // append makes 3.
    const uint32_t at = type->getElementCount(&mValue);
    if (type->appendElement(&mValue))
        type->setElement(&mValue, at, &text->mValue);
    return false;
}

bool StringsValueElement::readValue(void* out, const Kiv::RTTI::ITypeInfo* type) const
{
    const Kiv::RTTI::ITypeInfo* valueType = getValueType();
    if (!out || !type || !valueType || type->isDifferentType(valueType))
        return false;
    appendArrayValues(valueType, out, &mValue);
    return true;
}

} // namespace Kiv::UI
