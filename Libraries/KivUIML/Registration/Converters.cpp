/*
 * Converts values between the markup's reflected types through small functions that share one
 * signature: source and target addresses with their type records, and a bool for success. The
 * functions cast the addresses without looking at the type arguments, so each must be entered for
 * exactly the two types it casts to. A static table joins every function to its source and
 * destination types, and registration walks that table into the registry. Rows that start from a
 * String also carry a setter, which looks up a member's address through its accessor and runs the
 * same function on it.
 */
#include "KivUIML/Registration/Converters.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Hash/HashedString.h"
#include "KivBase/Math/Color.h"
#include "KivBase/Math/Size.h"
#include "KivBase/Math/Vector.h"
#include "KivBase/Strings/CString.h"
#include "KivBase/Strings/Format.h"
#include "KivBase/Strings/TextParse.h"
#include "KivBase/Text/WString.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivUIML/Core/AssignPropertyValue.h"
#include "KivUIML/Core/CoreTypes.h"
#include "KivUIML/Elements/ActionElements.h"
#include "KivUIML/Elements/ColorText.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace Kiv::UI {

namespace R = Kiv::RTTI;
using Kiv::Base::String;
using Kiv::Base::WString;

namespace {

// The reference points into the caller's object, so it is good only while that object lives; the
// address must be that of a String.
const String& text(const void* source) { return *static_cast<const String*>(source); }

// Decimal digits after blanks and a sign; saturated at the 64-bit limits.
int64_t readInteger(const String& value) { return std::strtoll(value.c_str(), nullptr, 10); }

// Has no failure answer: a text without digits writes 0 and returns true. The cut through the
// unsigned type keeps low bits, so "-1" into unsigned short is 65535 and "40000" into short is
// -25536. Twenty nines saturate at the 64-bit maximum, whose low 32 bits are all ones, and arrive
// in an int as -1.
template <class T>
bool textToInteger(const R::ITypeInfo*, const void* source, const R::ITypeInfo*, void* target)
{
    // The low bits of the 64-bit value, two's complement.
    using Unsigned = std::make_unsigned_t<T>;
    *static_cast<T*>(target) = T(Unsigned(uint64_t(readInteger(text(source)))));
    return true;
}

// Returns true whatever the text holds, so a caller cannot tell an unreadable number from a read
// one; the vector converters do report that case.
template <class T>
bool textToReal(const R::ITypeInfo*, const void* source, const R::ITypeInfo*, void* target)
{
    *static_cast<T*>(target) = T(Kiv::Base::strToFloat(text(source).c_str()));
    return true;
}

// Every other word, such as "on" or "2", is written as false and still counts as a successful
// conversion.
bool textToBool(const R::ITypeInfo*, const void* source, const R::ITypeInfo*, void* target)
{
    const char* value = text(source).c_str();
    *static_cast<bool*>(target) = Kiv::Base::strCompareNoCase(value, "true") == 0 ||
                                  Kiv::Base::strCompareNoCase(value, "1") == 0 ||
                                  Kiv::Base::strCompareNoCase(value, "yes") == 0;
    return true;
}

bool boolToInt(const R::ITypeInfo*, const void* source, const R::ITypeInfo*, void* target)
{
    *static_cast<int*>(target) = *static_cast<const bool*>(source) ? 1 : 0;
    return true;
}

// Towards zero; beyond int the nearest limit; not a number 0.
template <class T>
bool realToInt(const R::ITypeInfo*, const void* source, const R::ITypeInfo*, void* target)
{
    // Widened first because a float cannot hold 2147483647 exactly, while a double holds both int
    // limits without rounding.
    const double value = double(*static_cast<const T*>(source));
    int result = 0;
    // Not-a-number has to be caught before the comparisons: each of them would be false for it,
    // and it would reach the cast, which has no defined result there. Traced through the branches,
    // -2.9 gives -2 and 3000000000.0 gives 2147483647.
    if (std::isnan(value))
        result = 0;
    else if (value >= double(std::numeric_limits<int>::max()))
        result = std::numeric_limits<int>::max();
    else if (value <= double(std::numeric_limits<int>::min()))
        result = std::numeric_limits<int>::min();
    else
        result = int(value);
    *static_cast<int*>(target) = result;
    return true;
}

bool textToText(const R::ITypeInfo*, const void* source, const R::ITypeInfo*, void* target)
{
    // Source and target may be one and the same String, in which case there is nothing to copy.
    if (source != target)
        *static_cast<String*>(target) = text(source);
    return true;
}

// The printf form of each number type.
template <class T> constexpr const char* kNumberFormat = "";
// Writes the character itself: a char of 65 becomes "A". Reading goes another way, since
// textToInteger turns the text "65" into 65, so text and char do not mirror each other.
template <> constexpr const char* kNumberFormat<char> = "%c";
template <> constexpr const char* kNumberFormat<unsigned char> = "%c";
template <> constexpr const char* kNumberFormat<short> = "%hi";
template <> constexpr const char* kNumberFormat<unsigned short> = "%hu";
template <> constexpr const char* kNumberFormat<int> = "%d";
template <> constexpr const char* kNumberFormat<unsigned int> = "%u";
// Six decimals are written, so 1.5 becomes "1.500000" and 0.0000001 becomes "0.000000".
template <> constexpr const char* kNumberFormat<float> = "%f";
template <> constexpr const char* kNumberFormat<double> = "%lf";

// The value as its printf argument (float widened to double).
template <class T>
auto formatArgument(T value)
{
    // Mirrors the promotions C applies to variadic arguments, which is what "%f" and "%c" expect
    // to receive: a double and an int.
    if constexpr (std::is_same_v<T, float>)
        return double(value);
    else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, unsigned char>)
        return int(value);
    else
        return value;
}

// Decided by type at compile time, so only the character types can answer true; a short of 0 still
// becomes the text "0".
template <class T>
bool isNulCharacter(T value)
{
    if constexpr (std::is_same_v<T, char> || std::is_same_v<T, unsigned char>)
        return value == 0;
    else
        return false;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
// A further number type needs its own kNumberFormat first, because the general template is an
// empty format and would write no digits.
template <class T>
bool numberToText(const R::ITypeInfo*, const void* source, const R::ITypeInfo*, void* target)
{
    const T value = *static_cast<const T*>(source);
    String& out = *static_cast<String*>(target);
    if (isNulCharacter(value))
        out.clear(); // the character 0 writes nothing
    else
        Kiv::Base::formatString(out, kNumberFormat<T>, formatArgument(value));
    return true;
}

// Follows numberToText step by step, with the same narrow format strings handed to the wide text's
// own format method.
template <class T>
bool numberToWide(const R::ITypeInfo*, const void* source, const R::ITypeInfo*, void* target)
{
    const T value = *static_cast<const T*>(source);
    WString& out = *static_cast<WString*>(target);
    if (isNulCharacter(value))
        out.clear();
    else
        out.format(kNumberFormat<T>, formatArgument(value));
    return true;
}
#pragma GCC diagnostic pop

bool textToWide(const R::ITypeInfo*, const void* source, const R::ITypeInfo*, void* target)
{
    // Text that is not UTF-8 leaves the wide text empty.
    static_cast<WString*>(target)->assign(text(source).c_str());
    return true;
}

bool wideToText(const R::ITypeInfo*, const void* source, const R::ITypeInfo*, void* target)
{
    static_cast<const WString*>(source)->toString(*static_cast<String*>(target));
    return true;
}

// Only mHash is written; the text itself is not stored in the target by this step.
bool textToHashedString(const R::ITypeInfo*, const void* source, const R::ITypeInfo*, void* target)
{
    static_cast<Kiv::Base::HashedString*>(target)->mHash = Kiv::Base::hashFnv1a(text(source).c_str());
    return true;
}

// Passes on the parser's own answer, so a text it rejects is reported as a failed conversion.
bool textToColor(const R::ITypeInfo*, const void* source, const R::ITypeInfo*, void* target)
{
    return parseColorText(text(source).c_str(), *static_cast<Kiv::Base::Color*>(target));
}

// Up to `count` comma-separated floats, read as "%f,%f,..." reads them
// (blanks before each number, none before a comma); the count read, 0 for
// none. Screens convert many of these as they open, so no format is parsed.
int scanFloats(const String& value, int count, float (&values)[4])
{
    // count must not exceed 4, the size of values. "1, 2,3" yields three numbers, as strtof skips
    // the blank before the 2. "1 ,2" yields one, as a blank stands where the comma is looked for.
    const char* at = value.c_str();
    int read = 0;
    while (read < count) {
        char* end = nullptr;
        const float number = std::strtof(at, &end);
        // strtof leaves end at its starting point when no number begins there, so "1,,3" stops
        // here with one value read.
        if (end == at)
            break;
        values[read++] = number;
        at = end;
        if (*at != ',')
            break;
        ++at;
    }
    return read;
}

// What a vector of `count` components holds after `read` values: one value
// fills every component, missing ones are 0.
bool fillVector(float* components, int count, const float (&values)[4], int read)
{
    // Leaves the components alone, and the vector converters return on this answer before they
    // touch their target.
    if (read <= 0)
        return false;
    // For three components, "5" gives 5, 5, 5 and "1,2" gives 1, 2, 0.
    for (int i = 0; i < count; ++i)
        components[i] = read == 1 ? values[0] : (i < read ? values[i] : 0.0f);
    return true;
}

bool textToVector2(const R::ITypeInfo*, const void* source, const R::ITypeInfo*, void* target)
{
    float values[4] = {};
    const int read = scanFloats(text(source), 2, values);
    auto* vector = static_cast<Kiv::Math::Vector2*>(target);
    // A starting fill only: success overwrites both components, and failure returns before they
    // are stored back.
    float components[2] = {vector->x, vector->y};
    if (!fillVector(components, 2, values, read))
        return false;
    vector->x = components[0];
    vector->y = components[1];
    return true;
}

// Asks for at most three values, so a fourth number in the text is ignored.
bool textToVector3(const R::ITypeInfo*, const void* source, const R::ITypeInfo*, void* target)
{
    float values[4] = {};
    const int read = scanFloats(text(source), 3, values);
    auto* vector = static_cast<Kiv::Math::Vector3*>(target);
    float components[3] = {vector->x, vector->y, vector->z};
    if (!fillVector(components, 3, values, read))
        return false;
    vector->x = components[0];
    vector->y = components[1];
    vector->z = components[2];
    return true;
}

bool textToVector4(const R::ITypeInfo*, const void* source, const R::ITypeInfo*, void* target)
{
    float values[4] = {};
    const int read = scanFloats(text(source), 4, values);
    auto* vector = static_cast<Kiv::Math::Vector4*>(target);
    float components[4] = {vector->x, vector->y, vector->z, vector->w};
    if (!fillVector(components, 4, values, read))
        return false;
    vector->x = components[0];
    vector->y = components[1];
    vector->z = components[2];
    vector->w = components[3];
    return true;
}

// One unsigned 32-bit number as "%u" reads it (blanks, an optional plus,
// decimal digits) from at, moving at past it. kNoNumber when no digit
// starts there; kRefused for a minus sign or a value beyond 32 bits, which
// "%u" would wrap round into another size.
enum class SizeComponent { kRead, kNoNumber, kRefused };

// Changes at and out only when it answers kRead; textToSize relies on this to keep a height it has
// already set.
SizeComponent readSizeComponent(const char*& at, unsigned int& out)
{
    const char* p = at;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
        ++p;
    // Tested before the plus sign, so "-5" is refused, while "+-5" has no digit after its plus and
    // counts as no number.
    if (*p == '-')
        return SizeComponent::kRefused;
    if (*p == '+')
        ++p;
    if (*p < '0' || *p > '9')
        return SizeComponent::kNoNumber;
    uint64_t value = 0;
    while (*p >= '0' && *p <= '9') {
        value = value * 10 + uint64_t(*p - '0');
        // Checked after each digit, so value is at most 4294967295 before the next multiplication
        // and cannot overflow 64 bits. "4294967296" is refused at its last digit.
        if (value > std::numeric_limits<uint32_t>::max())
            return SizeComponent::kRefused;
        ++p;
    }
    out = unsigned(value);
    at = p;
    return SizeComponent::kRead;
}

// "width,height", or one number for both; a negative or too large
// component fails the whole size.
bool textToSize(const R::ITypeInfo*, const void* source, const R::ITypeInfo*, void* target)
{
    const char* at = text(source).c_str();
    unsigned int width = 0, height = 0;
    if (readSizeComponent(at, width) != SizeComponent::kRead)
        return false;
    // Set before the comma is looked at: "64" becomes 64 by 64, and so do "64," and "64,x", since
    // a missing number leaves height as it is. "64,-1" fails.
    height = width;
    if (*at == ',') {
        ++at;
        if (readSizeComponent(at, height) == SizeComponent::kRefused)
            return false;
    }
    // Reached only when both components have passed, so a refused text leaves the target
    // unchanged.
    auto* size = static_cast<Kiv::Base::Size*>(target);
    size->mWidth = float(width);
    size->mHeight = float(height);
    return true;
}

// The target must hold null or an element it owns, because that element is deleted. The new
// element is created and named first, so a failed creation leaves the old one in place.
bool textToAction(const R::ITypeInfo*, const void* source, const R::ITypeInfo*, void* target)
{
    auto* dispatch = static_cast<DispatchElement*>(createElement<DispatchElement>(FactoryEntry{}, nullptr));
    if (!dispatch)
        return false;
    dispatch->mEventName = text(source);
    // The pointer owns its element: the one it held goes.
    ActionElement*& slot = *static_cast<ActionElement**>(target);
    delete slot;
    slot = dispatch;
    return true;
}

// Converts the text straight into the member; the converter's answer
// (false too for an object without that member).
template <Converter Convert>
bool setFromText(void* object, const R::PropertyAccessor& accessor, const String& value)
{
    // Convert is a template argument, so each text converter gets a plain function of its own that
    // fits TextSetter and needs no stored state.
    void* member = nullptr;
    accessor.getAddress(object, &member);
    return member && Convert(R::typeOf<String>(), &value, accessor.getType(), member);
}

template <class From, class To, Converter Convert>
ConverterPair pair()
{
    // Stays null for a source other than String, since setFromText hands its converter a String.
    TextSetter setter = nullptr;
    if constexpr (std::is_same_v<From, String>)
        setter = &setFromText<Convert>;
    return ConverterPair{R::typeOf<From>(), R::typeOf<To>(), Convert, setter};
}

} // namespace

const ConverterPair* builtInConverters(uint32_t& count)
{
    using Kiv::Base::Color;
    using Kiv::Base::HashedString;
    using Kiv::Base::Size;
    using Kiv::Math::Vector2;
    using Kiv::Math::Vector3;
    using Kiv::Math::Vector4;
    using UChar = unsigned char;
    using UShort = unsigned short;
    using UInt = unsigned int;
    // Filled on the first call, because typeOf is called at run time, and kept until exit. Callers
    // receive a pointer into it and must not free it.
    static const ConverterPair sPairs[] = {
        pair<String, char, &textToInteger<char>>(),
        pair<String, UChar, &textToInteger<UChar>>(),
        pair<String, short, &textToInteger<short>>(),
        pair<String, UShort, &textToInteger<UShort>>(),
        pair<String, int, &textToInteger<int>>(),
        pair<String, UInt, &textToInteger<UInt>>(),
        pair<String, float, &textToReal<float>>(),
        pair<String, double, &textToReal<double>>(),
        pair<String, bool, &textToBool>(),
        pair<bool, int, &boolToInt>(),
        pair<float, int, &realToInt<float>>(),
        pair<double, int, &realToInt<double>>(),
        pair<String, String, &textToText>(),
        pair<char, String, &numberToText<char>>(),
        pair<UChar, String, &numberToText<UChar>>(),
        pair<short, String, &numberToText<short>>(),
        pair<UShort, String, &numberToText<UShort>>(),
        pair<int, String, &numberToText<int>>(),
        pair<UInt, String, &numberToText<UInt>>(),
        pair<float, String, &numberToText<float>>(),
        pair<double, String, &numberToText<double>>(),
        pair<String, WString, &textToWide>(),
        pair<WString, String, &wideToText>(),
        pair<char, WString, &numberToWide<char>>(),
        pair<UChar, WString, &numberToWide<UChar>>(),
        pair<short, WString, &numberToWide<short>>(),
        pair<UShort, WString, &numberToWide<UShort>>(),
        pair<int, WString, &numberToWide<int>>(),
        pair<UInt, WString, &numberToWide<UInt>>(),
        pair<float, WString, &numberToWide<float>>(),
        pair<double, WString, &numberToWide<double>>(),
        pair<String, HashedString, &textToHashedString>(),
        pair<String, Color, &textToColor>(),
        pair<String, Vector2, &textToVector2>(),
        pair<String, Vector3, &textToVector3>(),
        pair<String, Vector4, &textToVector4>(),
        pair<String, Size, &textToSize>(),
        pair<String, ActionElement*, &textToAction>(),
    };
    // Stops the build when a row is added or removed without this number being changed too.
    static_assert(sizeof(sPairs) / sizeof(sPairs[0]) == 38);
    count = uint32_t(sizeof(sPairs) / sizeof(sPairs[0]));
    return sPairs;
}

void registerBuiltInConverters(UIMLTypeRegistry& registry)
{
    uint32_t count = 0;
    const ConverterPair* pairs = builtInConverters(count);
    // Rows are entered from first to last, so the table's order is the registration order.
    for (uint32_t i = 0; i < count; ++i)
        registry.registerConverter(pairs[i].mpSource, pairs[i].mpDestination, pairs[i].mpConvert,
                                   pairs[i].mpSetFromText);
}

} // namespace Kiv::UI
