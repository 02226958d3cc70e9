/*
 * Resets and fills presentation records, and turns a shader parameter record into the values and
 * id its receiver needs. Short initialisers restore the main fields, and the full variants call
 * them first and then clear the extras.
 */
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"

#include "KivBase/Hash/Lookup2.h"

namespace Kiv::Gameplay {

void PlayAnimationParams::init(const TypedValue32& animation)
{
    mAnimation = animation;
    mSecondAnimation = TypedValue32();
    mpSpeedCallback = nullptr;
    mSpeed = TypedValue32();
    // Bits 2 to 7 survive, so 0x07 becomes 0x04.
    mFlags &= uint8_t(~3u);
}

void PlayAnimationParams::init(uint32_t animationHash)
{
    TypedValue32 animation;
    animation.setConstant(animationHash);
    init(animation);
}

void PlayAnimationParams::fullInit(const TypedValue32& animation)
{
    init(animation);
    mExtra1 = 0;
    mExtra2 = 0;
}

// Delegates to the default constructor first, so the element index is 255 and the record counts as
// carrying its own values.
ShaderParamParams::ShaderParamParams(const char* name, float value) : ShaderParamParams()
{
    mpName = name;
    mValueCount = 1;
    mValues[0] = ValueWord::ofFloat(value).mBits;
}

// The buffer needs room for four values. A callback takes precedence over the stored values; the
// count starts at 0, so one that leaves it alone yields none, and a reported 6 is answered as 4.
uint32_t ShaderParamParams::fillValues(void* context, uint32_t* values) const
{
    uint32_t count = 0;
    if (mpValuesCallback) {
        mpValuesCallback(context, count, values);
        return count > kMaxValues ? kMaxValues : count;
    }
    count = mValueCount > kMaxValues ? kMaxValues : mValueCount;
    for (uint32_t i = 0; i < count; ++i)
        values[i] = mValues[i];
    return count;
}

uint32_t ShaderParamParams::parameterId() const
{
    if (!mpName)
        return 0;
    return Kiv::Base::hashLookup2(mpName, uint32_t(std::strlen(mpName)), Kiv::Base::kLookup2TypeSeed);
}

// Columns follow the record's values: amplitude, haptic parameter, duration, frequency.
const float ShakePreset::kValues[kTierCount][4] = {
    {0.1f, 0.1f, 0.2f, 15.0f},
    {0.15f, 0.25f, 0.25f, 10.0f},
    {0.15f, 0.75f, 0.3f, 15.0f},
    {0.15f, 1.0f, 0.6f, 30.0f},
};

// Tier 2 without keepTier copies 0.15, 0.75, 0.3 and 15 but records tier 4. Tier 7 with keepTier
// resets only the kind.
void ShakePreset::apply(LevelShakeCameraParams& record, uint32_t tier, bool keepTier)
{
    record.mShakeKind = 0;
    if (tier < kTierCount) {
        for (uint32_t i = 0; i < 4; ++i)
            record.mValues[i] = kValues[tier][i];
        record.mPresetTier = keepTier ? tier : LevelShakeCameraParams::kNoTier;
    } else if (!keepTier) {
        record.mPresetTier = LevelShakeCameraParams::kNoTier;
    }
}

// The constructor relies on this too. Position, angles and distance get the unset marker rather
// than 0, since 0 is a valid setting.
void OverrideCameraParams::init()
{
    mOffset = kCameraDefaultOffset;
    std::memcpy(mDefaultPair, kCameraDefaultAngles, sizeof(mDefaultPair));
    mFollow = WeakHandle();
    mValue = makeFloatValue(kCameraUnset);
    const uint8_t options[5] = {2, 2, 0, 0, 0};
    std::memcpy(mOptions, options, sizeof(mOptions));
}

void OverrideCameraParams::fullReset()
{
    init();
    mExtraValue = 0.0f;
    mFlags &= uint8_t(~3u);
}

} // namespace Kiv::Gameplay
