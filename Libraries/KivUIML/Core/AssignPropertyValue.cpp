/*
 * Converts a value between two reflected types, choosing the path from the type descriptors.
 * Enumerations are handled first, then registered converters, then a plain copy for equal class
 * types, and last the built-in readings of texts and numbers. Numbers pass through one wide form,
 * so that reading, parsing and range checking are written once instead of per pair of types. A
 * separate check tells whether a text reads completely as a given number or flag, without storing
 * the result.
 */
#include "KivUIML/Core/AssignPropertyValue.h"

#include "KivBase/Text/WString.h"
#include "KivRTTI/Reflection/EnumValue.h"
#include "KivRTTI/Reflection/Registry.h"
#include "KivRTTI/Reflection/ValueDescriptor.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <strings.h>

namespace Kiv::UI {

namespace R = Kiv::RTTI;
using Kiv::Base::String;

namespace {

// The arithmetic types a conversion reads and writes.
enum class Number { None, Bool, Char, UChar, Short, UShort, Int, UInt, Float, Double };

// Types outside this list give None, which the callers take to mean "not a number".
Number numberKind(const R::ITypeInfo* type)
{
    if (type == R::typeOf<bool>()) return Number::Bool;
    if (type == R::typeOf<char>()) return Number::Char;
    if (type == R::typeOf<unsigned char>()) return Number::UChar;
    if (type == R::typeOf<short>()) return Number::Short;
    if (type == R::typeOf<unsigned short>()) return Number::UShort;
    if (type == R::typeOf<int>()) return Number::Int;
    if (type == R::typeOf<unsigned int>()) return Number::UInt;
    if (type == R::typeOf<float>()) return Number::Float;
    if (type == R::typeOf<double>()) return Number::Double;
    return Number::None;
}

// Bool and Char count as integral, so a char is parsed from digits: "7" gives the value 7, not the
// character '7'.
bool isIntegral(Number kind) { return kind != Number::None && kind != Number::Float && kind != Number::Double; }

// The source number widened; integers keep their exact value.
struct Wide {
    // Tells which of the two values below is the valid one; the other stays zero.
    bool mbFloat = false;
    int64_t mInteger = 0;
    double mReal = 0.0;
};

Wide readNumber(Number kind, const void* source)
{
    Wide wide;
    switch (kind) {
    case Number::Bool: wide.mInteger = *static_cast<const bool*>(source) ? 1 : 0; break;
    case Number::Char: wide.mInteger = *static_cast<const char*>(source); break;
    case Number::UChar: wide.mInteger = *static_cast<const unsigned char*>(source); break;
    case Number::Short: wide.mInteger = *static_cast<const short*>(source); break;
    case Number::UShort: wide.mInteger = *static_cast<const unsigned short*>(source); break;
    case Number::Int: wide.mInteger = *static_cast<const int*>(source); break;
    case Number::UInt: wide.mInteger = *static_cast<const unsigned int*>(source); break;
    case Number::Float: wide.mbFloat = true; wide.mReal = *static_cast<const float*>(source); break;
    case Number::Double: wide.mbFloat = true; wide.mReal = *static_cast<const double*>(source); break;
    case Number::None: break;
    }
    return wide;
}

template <class T>
bool storeInteger(int64_t value, void* target)
{
    // The limits are compared as 64-bit values before narrowing, so 300 for an unsigned char or -1
    // for an unsigned int is refused instead of wrapping, and the target stays untouched.
    if (value < int64_t(std::numeric_limits<T>::min()) || value > int64_t(std::numeric_limits<T>::max()))
        return false;
    *static_cast<T*>(target) = T(value);
    return true;
}

bool writeNumber(Number kind, const Wide& value, void* target)
{
    if (kind == Number::Float || kind == Number::Double) {
        const double real = value.mbFloat ? value.mReal : double(value.mInteger);
        if (kind == Number::Float)
            *static_cast<float*>(target) = float(real);
        else
            *static_cast<double*>(target) = real;
        return true;
    }
    // The bounds lie just inside the int64_t range of about 9.22e18, beyond which the cast below
    // is undefined. NaN fails both comparisons, so the negated test catches it too.
    if (value.mbFloat) {
        // Truncated towards zero; out of range or not a number fails.
        if (!(value.mReal > -9.2e18 && value.mReal < 9.2e18))
            return false;
    }
    // Truncation comes before the range check: 255.9 still fits an unsigned char as 255, and 0.5
    // becomes 0, which a bool then stores as false.
    const int64_t integer = value.mbFloat ? int64_t(value.mReal) : value.mInteger;
    switch (kind) {
    case Number::Bool: *static_cast<bool*>(target) = integer != 0; return true;
    case Number::Char: return storeInteger<char>(integer, target);
    case Number::UChar: return storeInteger<unsigned char>(integer, target);
    case Number::Short: return storeInteger<short>(integer, target);
    case Number::UShort: return storeInteger<unsigned short>(integer, target);
    case Number::Int: return storeInteger<int>(integer, target);
    case Number::UInt: return storeInteger<unsigned int>(integer, target);
    default: return false;
    }
}

// The whole text as a number of the kind; false when any of it is left.
bool parseNumber(const String& text, Number kind, Wide& out)
{
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (kind == Number::Bool) {
        if (strcasecmp(text.c_str(), "true") == 0 || text == "1")
            out.mInteger = 1;
        else if (strcasecmp(text.c_str(), "false") == 0 || text == "0")
            out.mInteger = 0;
        else
            return false;
        return true;
    }
    // std::from_chars accepts a leading minus but no plus, so the plus is skipped by hand.
    if (first != last && *first == '+') {
        ++first;
        // One sign only: "+-7" is no number.
        if (first != last && *first == '-')
            return false;
    }
    if (isIntegral(kind)) {
        // Parsed at 64 bits whatever the kind; the narrower range is checked later by writeNumber,
        // so "70000" for a short passes here and fails there. "12x" stops at the x, short of the
        // end, and is refused.
        const auto result = std::from_chars(first, last, out.mInteger);
        return result.ec == std::errc() && result.ptr == last && first != last;
    }
    // Set before parsing because writeNumber uses this flag to pick the real value over the
    // integer.
    out.mbFloat = true;
    const auto result = std::from_chars(first, last, out.mReal);
    return result.ec == std::errc() && result.ptr == last && first != last;
}

// Writes 32 bits whatever the width of the enumeration, so the target needs four bytes of storage;
// parseImageAssetMode passes a uint32_t for this reason.
bool assignEnum(const R::ITypeInfo* sourceType, const void* source, const R::ITypeInfo* targetType, void* target)
{
    if (sourceType == R::typeOf<String>()) {
        const String& text = *static_cast<const String*>(source);
        const R::EnumValue* values = targetType->getEnumValues();
        for (uint32_t i = 0; values && i < targetType->getEnumValueCount(); ++i) {
            if (values[i].mName && strcasecmp(values[i].mName, text.c_str()) == 0 &&
                std::strlen(values[i].mName) == text.size()) {
                *static_cast<uint32_t*>(target) = values[i].mValue;
                return true;
            }
        }
        return false;
    }
    // The number is copied without a look at the named values, so one that has no name is stored
    // as well; a negative int keeps its bit pattern.
    if (sourceType == R::typeOf<int>() || sourceType == R::typeOf<unsigned int>() || sourceType == targetType) {
        *static_cast<uint32_t*>(target) = *static_cast<const uint32_t*>(source);
        return true;
    }
    return false;
}

// The reading of the markup's own value types, for a pair no converter is
// registered for (the converter table is filled by the type registration).
bool assignBuiltIn(const R::ITypeInfo* sourceType, const void* source, const R::ITypeInfo* targetType, void* target)
{
    const R::ITypeInfo* text = R::typeOf<String>();
    const R::ITypeInfo* wide = R::typeOf<Kiv::Base::WString>();
    if (sourceType == text && targetType == text) {
        *static_cast<String*>(target) = *static_cast<const String*>(source);
        return true;
    }
    if (sourceType == wide && targetType == wide) {
        *static_cast<Kiv::Base::WString*>(target) = *static_cast<const Kiv::Base::WString*>(source);
        return true;
    }
    if (sourceType == text && targetType == wide) {
        static_cast<Kiv::Base::WString*>(target)->assign(static_cast<const String*>(source)->c_str());
        return true;
    }
    // Narrowed and sent through the whole conversion again, so that converters registered for
    // String get their turn. The source is a String the second time, which ends the recursion. The
    // converter hash is not passed on.
    if (sourceType == wide) {
        String narrow;
        static_cast<const Kiv::Base::WString*>(source)->toString(narrow);
        return assignPropertyValue(text, &narrow, targetType, target);
    }
    const Number to = numberKind(targetType);
    // An enumeration is read as its 32-bit number, so converting one to text gives digits and not
    // its name.
    const Number from = sourceType->isEnum() ? Number::UInt : numberKind(sourceType);
    // The target's kind decides how the text is parsed: "1.5" is read for a float but refused for
    // an int, whose parse stops at the point.
    if (sourceType == text && to != Number::None) {
        Wide value;
        return parseNumber(*static_cast<const String*>(source), to, value) && writeNumber(to, value, target);
    }
    if (from != Number::None && to != Number::None)
        return writeNumber(to, readNumber(from, source), target);
    // Bools and chars come out as numbers, so true gives "1". Reals keep six significant digits:
    // 1234567.0 gives "1.23457e+06".
    if (from != Number::None && targetType == text) {
        const Wide value = readNumber(from, source);
        char buffer[64];
        if (value.mbFloat)
            std::snprintf(buffer, sizeof buffer, "%g", value.mReal);
        else
            std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value.mInteger));
        *static_cast<String*>(target) = buffer;
        return true;
    }
    return false;
}

// A flag's words, each with the value it reads as.
bool parseFlag(const String& text, bool& out)
{
    // A wider list than the one in parseNumber, which does not know "yes" and "no".
    static constexpr struct {
        const char* mpWord;
        bool mbValue;
    } kWords[] = {{"true", true}, {"yes", true}, {"1", true}, {"false", false}, {"no", false}, {"0", false}};
    for (const auto& word : kWords) {
        if (strcasecmp(text.c_str(), word.mpWord) == 0) {
            out = word.mbValue;
            return true;
        }
    }
    return false;
}

} // namespace

bool textReadsWhole(const String& text, const R::ITypeInfo* type)
{
    const Number kind = numberKind(type);
    if (kind == Number::None)
        return true;
    if (kind == Number::Bool) {
        bool flag = false;
        return parseFlag(text, flag);
    }
    Wide value;
    if (!parseNumber(text, kind, value))
        return false;
    // "1e39" is finite as a double but not as a float, so it is refused; "inf" is already infinite
    // when parsed and is let through.
    if (kind == Number::Float)
        // A finite text beyond the float range would read as infinity.
        return !std::isfinite(value.mReal) || std::isfinite(float(value.mReal));
    if (kind == Number::Double)
        return true;
    // Within the integer type's range.
    long long scratch = 0;
    // The value is thrown away and just the range check counts; eight bytes are room enough for
    // any of the integer kinds.
    return writeNumber(kind, value, &scratch);
}

// Null types or pointers are refused up front. The target must already hold a constructed value of
// its type, since the paths below assign to it or destroy it first.
bool assignPropertyValue(const R::ITypeInfo* sourceType, const void* source, const R::ITypeInfo* targetType,
                         void* target, uint32_t converterHash)
{
    if (!sourceType || !source || !targetType || !target)
        return false;
    // Enumerations take their names or an integer; no converter is asked.
    if (targetType->isEnum())
        return assignEnum(sourceType, source, targetType, target);
    const UIMLTypeRegistry& registry = UIMLTypeRegistry::get();
    if (converterHash != 0) {
        const std::vector<Converter> keyed = registry.findConverters(converterHash);
        for (Converter converter : keyed) {
            if (converter && converter(sourceType, source, targetType, target))
                return true;
        }
        // Converters found under the hash have the last word: once there is at least one and none
        // accepts, the pair's converter and the built-in readings are not tried. A hash with no
        // converters falls through to them.
        if (!keyed.empty())
            return false;
    }
    // Here too a refusal is final and does not lead on to the built-in reading.
    if (const ConverterEntry* entry = registry.findConverter(sourceType, targetType); entry && entry->mpConvert)
        return entry->mpConvert(sourceType, source, targetType, target);
    // A value of the target's own class (a pushed colour, vector or size)
    // is copied as it is: no converter stands for a pair of the same type.
    if (sourceType == targetType && sourceType->isClass()) {
        // Copying an object onto itself would destroy it and then construct from the destroyed
        // source, so that case is skipped and still counts as success.
        if (source != target) {
            targetType->destruct(target);
            targetType->copyConstruct(target, source);
        }
        return true;
    }
    return assignBuiltIn(sourceType, source, targetType, target);
}

} // namespace Kiv::UI
