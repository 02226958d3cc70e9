/*
 * Stores the names of four focus neighbours, filled one by one as markup members or together from
 * one comma-separated text.
 */
#include "KivUIML/Elements/FocusElement.h"

#include "KivRTTI/Reflection/TypeDescriptor.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Reflection/MarkupDescriptor.h"

#include <cstring>

namespace Kiv::UI {

const Kiv::RTTI::ITypeInfo* FocusElement::getTypeInfo() const { return Kiv::RTTI::typeOf<FocusElement>(); }

void FocusElement::declareMembers(Kiv::RTTI::TypeDescriptor* descriptor)
{
    using E = FocusElement;
    addMember<Kiv::Base::String>(descriptor, elementMemberOffset(&E::mUp), "mUp");
    addMember<Kiv::Base::String>(descriptor, elementMemberOffset(&E::mDown), "mDown");
    addMember<Kiv::Base::String>(descriptor, elementMemberOffset(&E::mLeft), "mLeft");
    addMember<Kiv::Base::String>(descriptor, elementMemberOffset(&E::mRight), "mRight");
}

bool FocusElement::setTextContent(const char* text)
{
    if (!text)
        return false;
    // The fields are measured first, so that a text with an overlong field
    // assigns nothing.
    Kiv::Base::String fields[4];
    uint32_t count = 0;
    const char* cursor = text;
    // The text "a,b,,d" gives a to left and b to up; the empty third field ends the loop, so d is
    // ignored, and right and down keep their earlier values.
    while (count < 4) {
        const size_t length = std::strcspn(cursor, ",");
        if (length == 0)
            break;
        if (length > kMaxNameLength)
            return false;
        fields[count++].assign(cursor, length);
        cursor += length;
        if (*cursor != ',')
            break;
        ++cursor;
    }
    if (count == 0)
        return false;
    // This table fixes the text order, which is not the order of the members; directions past
    // count are not touched.
    Kiv::Base::String* const targets[4] = {&mLeft, &mUp, &mRight, &mDown};
    for (uint32_t i = 0; i < count; ++i)
        *targets[i] = fields[i];
    return true;
}

} // namespace Kiv::UI
