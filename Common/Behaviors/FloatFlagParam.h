#pragma once
// A 32-bit parameter of the game's block records with two option bytes. The
// block that takes it reads the value as a float or as an integer.
#include <cstdint>
#include <cstring>

namespace Kiv::Solvane {

struct FloatFlagParam {
    // Value (all bits), both flags: 0.
    FloatFlagParam& reset()
    {
        mValue = 0.0f;
        mFlags[0] = 0;
        mFlags[1] = 0;
        return *this;
    }
    FloatFlagParam& setInt(int32_t value)
    {
        std::memcpy(&mValue, &value, sizeof(value));
        return *this;
    }
    int32_t asInt() const
    {
        int32_t value = 0;
        std::memcpy(&value, &mValue, sizeof(value));
        return value;
    }
    void setSecondFlag() { mFlags[1] = 1; }
    void clearSecondFlag() { mFlags[1] = 0; }

    float mValue = 0.0f;
    uint8_t mFlags[2] = {};
};

} // namespace Kiv::Solvane
