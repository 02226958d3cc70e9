#pragma once
// Typed values as the block dumps show them: "-" when unset, "cb" for
// anything but a constant, else the constant read as a float (%g) or as an
// integer.
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace Kiv::Solvane::Testing {

inline std::string floatText(const Kiv::Gameplay::TypedValue32& value)
{
    if (value.kind() == Kiv::Gameplay::kValueNone)
        return "-";
    if (value.kind() != Kiv::Gameplay::kValueConstant)
        return "cb";
    const uint32_t bits = value.constant();
    float number = 0.0f;
    std::memcpy(&number, &bits, sizeof number);
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(number));
    return text;
}

inline std::string intText(const Kiv::Gameplay::TypedValue32& value)
{
    if (value.kind() == Kiv::Gameplay::kValueNone)
        return "-";
    return value.kind() == Kiv::Gameplay::kValueConstant ? std::to_string(static_cast<int32_t>(value.constant()))
                                                         : "cb";
}

} // namespace Kiv::Solvane::Testing
