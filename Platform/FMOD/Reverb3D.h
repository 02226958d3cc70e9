#pragma once
// A reverb zone: kept with its position, distances and properties; the mix
// does not use it.
#include "Platform/FMOD/FMODTypes.h"

namespace Kiv::Platform::FMOD {

class Reverb3D {
public:
    FMOD_RESULT set3DAttributes(const FMOD_VECTOR* position, float mindistance, float maxdistance);
    FMOD_RESULT get3DAttributes(FMOD_VECTOR* position, float* mindistance, float* maxdistance);
    FMOD_RESULT setProperties(const FMOD_REVERB_PROPERTIES* properties);
    FMOD_RESULT getProperties(FMOD_REVERB_PROPERTIES* properties);
    FMOD_RESULT setActive(bool active);
    FMOD_RESULT getActive(bool* active);
    FMOD_RESULT release();

protected:
    Reverb3D() = default;
    ~Reverb3D() = default;
};

// The 24 preset property sets, FMOD_PRESET_OFF (0) to FMOD_PRESET_UNDERWATER
// (23).
inline constexpr int kReverbPresetCount = 24;
const FMOD_REVERB_PROPERTIES& reverbPreset(int index);

} // namespace Kiv::Platform::FMOD
