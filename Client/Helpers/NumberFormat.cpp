#include "Client/Helpers/NumberFormat.h"

#include "KivBase/Loc/Localization.h"

#include <cmath>
#include <cstdio>

namespace Kiv::Solvane {

namespace {

constexpr float kEpsilon = 1.1920929e-7f;

// Truncated toward zero, kept within the int range (NaN reads 0).
int32_t truncated(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return int32_t(-2147483647 - 1);
    return int32_t(value);
}

// To the nearest integer, halves away from zero.
int32_t rounded(double value) { return truncated(std::round(value)); }

} // namespace

void formatValue(uint32_t format, Kiv::Base::WString& out, float value)
{
    if (std::fabs(value) < kEpsilon)
        value = 0.0f;
    const double percent = double(value) * 100.0;
    const bool fractional = std::fabs(percent - std::trunc(percent)) >= 0.01;
    char text[64];
    switch (format) {
    case 1:
        std::snprintf(text, sizeof text, "%d", truncated(value));
        break;
    case 2:
        if (value < 0.1f)
            std::snprintf(text, sizeof text, "%.2g%%", percent);
        else if (fractional)
            std::snprintf(text, sizeof text, "%.4g%%", percent);
        else
            std::snprintf(text, sizeof text, "%d%%", rounded(percent));
        break;
    case 3:
    case 4:
        std::snprintf(text, sizeof text, "%.3g", double(value));
        break;
    case 5: {
        const double change = (double(value) - 1.0) * 100.0;
        const char* sign = double(value) - 1.0 >= 0.0 ? "+" : "";
        if (fractional)
            std::snprintf(text, sizeof text, "%s%.3g%%", sign, change);
        else
            std::snprintf(text, sizeof text, "%s%d%%", sign, rounded(change));
        break;
    }
    case 6: {
        const char* sign = value >= 0.0f ? "+" : "";
        if (fractional)
            std::snprintf(text, sizeof text, "%s%.3g%%", sign, percent);
        else
            std::snprintf(text, sizeof text, "%s%d%%", sign, rounded(percent));
        break;
    }
    case 7:
        std::snprintf(text, sizeof text, "%d%%", truncated(value));
        break;
    case 8:
        std::snprintf(text, sizeof text, "%d", truncated(percent));
        break;
    default:
        return;
    }
    out = Kiv::Base::WString(text);
    if (format == 4)
        out.append(Kiv::Base::getLocalizedText(kValueUnitTextId));
}

} // namespace Kiv::Solvane
