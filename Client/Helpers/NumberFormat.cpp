/*
 * Prints a float by a numbered format in two steps: printValue builds the ASCII text in a local
 * buffer, and formatValue turns it into the wide string and adds the one localised part. A length
 * of 0 tells the second step that the format is unknown.
 */
#include "Client/Helpers/NumberFormat.h"

#include "KivBase/Loc/Localization.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace Kiv::Solvane {

namespace {

constexpr float kEpsilon = 1.1920929e-7f;

// Truncated toward zero, kept within the int range (NaN reads 0).
int32_t truncated(double value)
{
    if (std::isnan(value))
        return 0;
    // Casting a double outside the int range is undefined, so both ends and the infinities are
    // caught first.
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return int32_t(-2147483647 - 1);
    return int32_t(value);
}

// To the nearest integer, halves away from zero.
int32_t rounded(double value) { return truncated(std::round(value)); }

// The printed text, as printf writes "%d" and "%.<precision>g" in the C
// locale (std::to_chars gives the same characters, without the locale and
// format parsing).
struct Text {
    char mUnits[64];
    uint32_t mLength = 0;

    Text& append(char unit)
    {
        // Needs no bounds check: the longest text is a sign, one short number and a percent mark,
        // far below 64.
        mUnits[mLength++] = unit;
        return *this;
    }
    Text& integer(int32_t value)
    {
        // Measured from the buffer's start, so a sign already appended is counted.
        mLength = uint32_t(std::to_chars(mUnits + mLength, mUnits + sizeof mUnits, value).ptr - mUnits);
        return *this;
    }
    Text& general(double value, int precision)
    {
        mLength = uint32_t(
            std::to_chars(mUnits + mLength, mUnits + sizeof mUnits, value, std::chars_format::general, precision).ptr -
            mUnits);
        return *this;
    }
};

} // namespace

uint32_t printValue(uint32_t format, float value, char (&units)[64])
{
    // Tiny negatives become plain zero, so format 6 prints them as "+0%" and format 3 does not
    // show "-0".
    if (std::fabs(value) < kEpsilon)
        value = 0.0f;
    const double percent = double(value) * 100.0;
    // Float noise just below a whole percent counts as fractional, but the short precision rounds
    // it away: 0.29f is about 28.999999 and format 2 prints "29%".
    const bool fractional = std::fabs(percent - std::trunc(percent)) >= 0.01;
    Text text;
    switch (format) {
    case 1:
        text.integer(truncated(value));
        break;
    case 2:
        if (value < 0.1f)
            text.general(percent, 2).append('%');
        else if (fractional)
            text.general(percent, 4).append('%');
        else
            text.integer(rounded(percent)).append('%');
        break;
    case 3:
    case 4:
        text.general(double(value), 3);
        break;
    case 5: {
        // A minus comes with the number, so only the plus is added. 0.8f gives about -19.999999,
        // rounded to "-20%"; 1.125 gives "+12.5%".
        const double change = (double(value) - 1.0) * 100.0;
        if (double(value) - 1.0 >= 0.0)
            text.append('+');
        if (fractional)
            text.general(change, 3).append('%');
        else
            text.integer(rounded(change)).append('%');
        break;
    }
    case 6:
        if (value >= 0.0f)
            text.append('+');
        if (fractional)
            text.general(percent, 3).append('%');
        else
            text.integer(rounded(percent)).append('%');
        break;
    case 7:
        text.integer(truncated(value)).append('%');
        break;
    case 8:
        text.integer(truncated(percent));
        break;
    default:
        return 0;
    }
    std::memcpy(units, text.mUnits, text.mLength);
    return text.mLength;
}

void formatValue(uint32_t format, Kiv::Base::WString& out, float value)
{
    char text[64];
    const uint32_t length = printValue(format, value, text);
    if (length == 0)
        return;
    out.assignUtf8(text, length);
    if (format == 4)
        out.append(Kiv::Base::getLocalizedText(kValueUnitTextId));
}

} // namespace Kiv::Solvane
