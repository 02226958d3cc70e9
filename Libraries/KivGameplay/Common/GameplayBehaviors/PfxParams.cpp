/*
 * Builds up a particle-effect record step by step and answers which parts of it are to be applied.
 * The setters write into the record and return it, so calls can be chained and a later call
 * overrides an earlier one on the same field. The attach mode and the on/off options share one
 * flag byte, so changes go through masks that leave the other bits alone. Names and paths are kept
 * as pointers, so their text must outlive the record and its copies.
 */
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivParticles/EffectInstance.h"

namespace Kiv::Gameplay {

namespace {

// A colour component in 0..1 as a byte: times 255, truncated; values
// outside the range (and NaN) are held to 0..255.
uint8_t colorByte(float value)
{
    const float scaled = value * 255.0f;
    // Written as a negation because NaN fails the comparison and so returns 0 here along with zero
    // and negative input; converting NaN to a byte below would be undefined.
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<uint8_t>(scaled);
}

TypedValue32 floatValue(float value) { return makeFloatValue(value); }

// A null pointer and an empty string both count as no name.
bool named(const char* name) { return name && *name; }

// Replaces bits 0 to 2 and keeps the rest: the default flags 0x59 with mode 2 become 0x5a. The
// mode is not masked, so it must stay within 0 to 7 or it would spill into the option bits.
void setAttach(uint8_t& flags, uint8_t mode) { flags = uint8_t((flags & ~kPfxAttachModeMask) | mode); }

void setBit(uint8_t& flags, uint8_t bit, bool value) { flags = value ? uint8_t(flags | bit) : uint8_t(flags & ~bit); }

} // namespace

// Gives the typed values a constant start: rotation and float parameters 0, scale, radius, speed
// and duration 1. Radius factor, alpha and condition are not touched and keep the default of their
// type.
PfxParams::PfxParams()
{
    mRotation = floatValue(0.0f);
    mScale = floatValue(1.0f);
    mRadius = floatValue(1.0f);
    mSpeed = floatValue(1.0f);
    mDuration = floatValue(1.0f);
    for (TypedValue32& parameter : mFloatParameters)
        parameter = floatValue(0.0f);
    for (TypedVec3& parameter : mVectorParameters)
        parameter.setConstant(Kiv::Math::Vector3{0.0f, 0.0f, 0.0f});
}

PfxParams& PfxParams::setAttachOrigin()
{
    setAttach(mFlags, kPfxAttachOrigin);
    return *this;
}

// Switching modes leaves the fields of the earlier mode in place; the mode bits alone tell which
// of joint name, joint hash or point callback counts.
PfxParams& PfxParams::setJoint(const char* name)
{
    setAttach(mFlags, kPfxAttachJoint);
    mpJoint = name;
    return *this;
}

PfxParams& PfxParams::setJointHash(const char* name)
{
    // Mode 4 is kept whatever the hash comes out as, unlike setJointHashValue, which falls back to
    // the origin on 0.
    setAttach(mFlags, kPfxAttachJointHash);
    mJointHash = Kiv::Base::hashFnv1a(name);
    return *this;
}

PfxParams& PfxParams::setJointHashValue(uint32_t hash)
{
    setAttach(mFlags, hash ? kPfxAttachJointHash : kPfxAttachOrigin);
    mJointHash = hash;
    return *this;
}

PfxParams& PfxParams::setAttachPoint(PfxPointCallback callback)
{
    setAttach(mFlags, kPfxAttachPoint);
    mpSecondPointCallback = callback;
    return *this;
}

PfxParams& PfxParams::setPath(const char* path)
{
    mpPath = path;
    return *this;
}

PfxParams& PfxParams::setFirstPointCallback(PfxPointCallback callback)
{
    mpFirstPointCallback = callback;
    return *this;
}

PfxParams& PfxParams::setFollow(bool value)
{
    setBit(mFlags, kPfxFollow, value);
    return *this;
}

PfxParams& PfxParams::setParentToActor(bool value)
{
    setBit(mFlags, kPfxParentToActor, value);
    return *this;
}

PfxParams& PfxParams::setComponentOption(bool value)
{
    setBit(mFlags, kPfxComponentOption, value);
    return *this;
}

PfxParams& PfxParams::setKillAtEnd(bool value)
{
    setBit(mFlags, kPfxKillAtEnd, value);
    return *this;
}

PfxParams& PfxParams::setRotation(const TypedValue32& radians)
{
    mRotation = radians;
    // Raised on each call, even for an angle of 0, so an explicit zero differs from a rotation
    // that was never set.
    mbRotationEnabled = 1;
    return *this;
}

PfxParams& PfxParams::setRotation(float radians) { return setRotation(floatValue(radians)); }

// Stores a constant 0 through setRotation, so the rotation counts as enabled afterwards.
PfxParams& PfxParams::setNoRotation() { return setRotation(0.0f); }

PfxParams& PfxParams::setAbsoluteScale()
{
    mbAbsoluteScale = 1;
    return *this;
}

PfxParams& PfxParams::setScale(const TypedValue32& value)
{
    mScale = value;
    return *this;
}

PfxParams& PfxParams::setScale(float value) { return setScale(floatValue(value)); }

PfxParams& PfxParams::setRadius(const TypedValue32& value)
{
    mRadius = value;
    return *this;
}

PfxParams& PfxParams::setRadius(float value) { return setRadius(floatValue(value)); }

PfxParams& PfxParams::setRadiusFactor(const TypedValue32& value)
{
    mRadiusFactor = value;
    return *this;
}

PfxParams& PfxParams::setRadiusFactor(float value) { return setRadiusFactor(floatValue(value)); }

PfxParams& PfxParams::setSpeed(const TypedValue32& value)
{
    mSpeed = value;
    return *this;
}

PfxParams& PfxParams::setSpeed(float value) { return setSpeed(floatValue(value)); }

PfxParams& PfxParams::setAlpha(const TypedValue32& value)
{
    mAlpha = value;
    return *this;
}

PfxParams& PfxParams::setAlpha(float value) { return setAlpha(floatValue(value)); }

PfxParams& PfxParams::setDuration(const TypedValue32& value)
{
    mDuration = value;
    return *this;
}

PfxParams& PfxParams::setDuration(float value) { return setDuration(floatValue(value)); }

PfxParams& PfxParams::setCondition(const TypedValue32& value)
{
    mCondition = value;
    return *this;
}

// Alpha, the fourth byte, is kept. A component of 0.5 gives 127.5 and is stored as 127.
PfxParams& PfxParams::setColorFloat(float r, float g, float b)
{
    mColor[0] = colorByte(r);
    mColor[1] = colorByte(g);
    mColor[2] = colorByte(b);
    return *this;
}

// For example 0x00ff8040 stores red 0x40, green 0x80 and blue 0xff; the top byte is ignored.
PfxParams& PfxParams::setColor(uint32_t rgb)
{
    mColor[0] = uint8_t(rgb & 0xff);
    mColor[1] = uint8_t((rgb >> 8) & 0xff);
    mColor[2] = uint8_t((rgb >> 16) & 0xff);
    return *this;
}

PfxParams& PfxParams::setSize(float x, float y)
{
    mSize[0] = x;
    mSize[1] = y;
    return *this;
}

PfxParams& PfxParams::setSortValue(int32_t value)
{
    mSortValue = value;
    return *this;
}

PfxParams& PfxParams::setHandleVariable(uint32_t nameHash)
{
    mHandleVariable = nameHash;
    return *this;
}

// Fills slot 0; the 2 and 3 variants fill slots 1 and 2. With a null or empty name the value is
// still stored, but namedParametersToApply skips the slot.
PfxParams& PfxParams::setFloatParameter(const char* name, const TypedValue32& value)
{
    mpFloatParameterNames[0] = name;
    mFloatParameters[0] = value;
    return *this;
}

PfxParams& PfxParams::setFloatParameter(const char* name, float value)
{
    return setFloatParameter(name, floatValue(value));
}

PfxParams& PfxParams::setFloatParameter2(const char* name, const TypedValue32& value)
{
    mpFloatParameterNames[1] = name;
    mFloatParameters[1] = value;
    return *this;
}

PfxParams& PfxParams::setFloatParameter2(const char* name, float value)
{
    return setFloatParameter2(name, floatValue(value));
}

PfxParams& PfxParams::setFloatParameter3(const char* name, const TypedValue32& value)
{
    mpFloatParameterNames[2] = name;
    mFloatParameters[2] = value;
    return *this;
}

PfxParams& PfxParams::setFloatParameter3(const char* name, float value)
{
    return setFloatParameter3(name, floatValue(value));
}

PfxParams& PfxParams::setVectorParameter(const char* name, const TypedVec3& value)
{
    mpVectorParameterNames[0] = name;
    mVectorParameters[0] = value;
    return *this;
}

PfxParams& PfxParams::setVectorParameter(const char* name, const Kiv::Math::Vector3& value)
{
    TypedVec3 typed;
    typed.setConstant(value);
    return setVectorParameter(name, typed);
}

// Keeps the whole word, top byte included, whereas the untouched slots hold 0xff000000. A caller
// passing only 24 bits therefore stores a top byte of 0.
PfxParams& PfxParams::setColorParameter(const char* name, uint32_t rgb)
{
    mpColorParameterNames[0] = name;
    mColorParameters[0] = rgb;
    return *this;
}

PfxParams& PfxParams::setExtraFlag(bool value)
{
    // Only bit 0 changes; the other seven bits survive.
    mExtraFlag = uint8_t((mExtraFlag & ~1u) | (value ? 1u : 0u));
    return *this;
}

// Three kinds of three slots give at most nine items, exactly what the result can hold. With only
// float slot 1 and colour slot 0 named, the count is 2 and the items are float 1, then colour 0.
// Items from the count on are not initialised, and the names still point to the record's texts.
PfxNamedParameters namedParametersToApply(const PfxParams& params)
{
    PfxNamedParameters result;
    const struct {
        PfxParameterKind kind;
        const char* const* names;
    } groups[] = {
        {PfxParameterKind::Float, params.mpFloatParameterNames},
        {PfxParameterKind::Vector, params.mpVectorParameterNames},
        {PfxParameterKind::Color, params.mpColorParameterNames},
    };
    for (const auto& group : groups) {
        for (uint8_t slot = 0; slot < 3; ++slot) {
            if (named(group.names[slot]))
                result.mItems[result.mCount++] = {group.kind, slot, group.names[slot]};
        }
    }
    return result;
}

void applySortValue(const PfxParams& params, Kiv::Particles::EffectInstance& effect)
{
    // Only -1 means "leave the effect alone". Other negative values are passed on as their
    // unsigned bit pattern, -2 as 0xfffffffe.
    if (params.mSortValue != -1)
        effect.setSortField(static_cast<uint32_t>(params.mSortValue));
}

} // namespace Kiv::Gameplay
