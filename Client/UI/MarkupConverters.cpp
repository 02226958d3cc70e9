#include "Client/UI/MarkupConverters.h"

#include "Client/Modules/ColourMarkup.h"
#include "Client/Models/FormatDuration.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Core/AssignPropertyValue.h"

#include <cmath>

namespace Kiv::Solvane {

namespace {

namespace R = Kiv::RTTI;

// The source as a whole number: an int as it is, a float truncated toward
// zero. A float that is not a number or lies outside the int range is
// refused rather than converted with undefined results.
bool readWholeNumber(const R::ITypeInfo* type, const void* source, int32_t& out)
{
    if (type == R::typeOf<int>()) {
        out = *static_cast<const int*>(source);
        return true;
    }
    if (type == R::typeOf<float>()) {
        const float value = std::trunc(*static_cast<const float*>(source));
        if (!(value >= -2147483648.0f && value < 2147483648.0f))
            return false;
        out = int32_t(value);
        return true;
    }
    return false;
}

bool writeDuration(const R::ITypeInfo* sourceType, const void* source, const R::ITypeInfo* targetType,
                   void* target, int32_t divisor)
{
    int32_t value = 0;
    if (!sourceType || !source || !target || targetType != R::typeOf<Kiv::Base::WString>() ||
        !readWholeNumber(sourceType, source, value))
        return false;
    *static_cast<Kiv::Base::WString*>(target) = formatDuration(value / divisor);
    return true;
}

} // namespace

bool msTimeConverter(const R::ITypeInfo* sourceType, const void* source, const R::ITypeInfo* targetType,
                     void* target)
{
    return writeDuration(sourceType, source, targetType, target, 1000);
}

bool secTimeConverter(const R::ITypeInfo* sourceType, const void* source, const R::ITypeInfo* targetType,
                      void* target)
{
    return writeDuration(sourceType, source, targetType, target, 1);
}

bool colorize(const R::ITypeInfo* sourceType, const void* source, const R::ITypeInfo* targetType, void* target)
{
    const R::ITypeInfo* wide = R::typeOf<Kiv::Base::WString>();
    if (!target || targetType != wide)
        return false;
    Kiv::Base::WString text;
    if (!Kiv::UI::assignPropertyValue(sourceType, source, wide, &text)) {
        // Numbers reach a wide text through the narrow one.
        Kiv::Base::String narrow;
        if (!Kiv::UI::assignPropertyValue(sourceType, source, R::typeOf<Kiv::Base::String>(), &narrow))
            return false;
        text.assign(narrow.c_str());
    }
    ColourMarkup::apply(text);
    *static_cast<Kiv::Base::WString*>(target) = text;
    return true;
}

} // namespace Kiv::Solvane
