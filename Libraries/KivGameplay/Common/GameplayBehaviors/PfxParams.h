#pragma once
// The parameter record of the particle-effect blocks: which effect to play,
// where to attach it, how long it lives, its size, colour and named shader
// parameters, and under which variable the running effect's handle is kept.
// Content fills it with the setters; the client's effect blocks copy it and
// apply it with the two rules at the end. Texts are kept by pointer to the
// content's static texts.
#include "KivBase/Components/ComponentQuery.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>

namespace Kiv::Math {
struct Matrix4;
}

namespace Kiv::Particles {
class EffectInstance;
}

namespace Kiv::Gameplay {

class CActor;

// Attach modes (flag bits 0-2). Other values spawn nothing new: the sort
// value and the parameters go to the effect the block already holds.
constexpr uint8_t kPfxAttachOrigin = 1;     // the target actor's origin
constexpr uint8_t kPfxAttachJoint = 2;      // the joint named by the joint field
constexpr uint8_t kPfxAttachChildJoint = 3; // a joint of the child actor the child query finds
constexpr uint8_t kPfxAttachJointHash = 4;  // the joint whose FNV-1a hash is the joint hash
constexpr uint8_t kPfxAttachPoint = 5;      // the second point callback's point

// Flag bits beside the attach mode.
constexpr uint8_t kPfxAttachModeMask = 0x07;
constexpr uint8_t kPfxFollow = 0x08;          // follows its attachment every frame
constexpr uint8_t kPfxParentToActor = 0x10;   // lives under the actor's representation
constexpr uint8_t kPfxComponentOption = 0x20; // carried to the effect component
constexpr uint8_t kPfxKillAtEnd = 0x40;       // ends by a kill instead of a stop

// Callbacks get the running block's context (ability timeline or buff).
using PfxPathCallback = void (*)(void* context, char* buffer, uint32_t capacity);
using PfxTargetCallback = void (*)(void* context, CActor** actor, const char** joint, Kiv::Math::Matrix4* transform);
using PfxPointCallback = void (*)(void* context, Kiv::Math::Vector3* point);
// The orbit: axis, radius, speed (radians per second) and start angle; the
// last value is the callback's own.
using PfxOrbitCallback = void (*)(void* context, Kiv::Math::Vector3* axis, float* radius, float* speed, float* angle,
                                  float* value);
using PfxColorCallback = void (*)(void* context, uint8_t* rgba);
using PfxPercentCallback = void (*)(void* context, float* percent);
using PfxParameterCallback = void (*)(void* context, const char** name, uint32_t* count, const float** values);

struct PfxParams {
    static constexpr uint32_t kPathCapacity = 1024;
    static constexpr uint8_t kDefaultFlags = uint8_t(kPfxAttachOrigin | kPfxFollow | kPfxParentToActor | kPfxKillAtEnd);

    PfxParams();

    uint8_t attachMode() const { return mFlags & kPfxAttachModeMask; }

    PfxParams& setAttachOrigin();
    PfxParams& setJoint(const char* name);
    // Attach mode 4 with the name's hash (0 for an empty or missing name).
    PfxParams& setJointHash(const char* name);
    // Attach mode 4 with the hash; a hash of 0 selects attach mode 1.
    PfxParams& setJointHashValue(uint32_t hash);
    PfxParams& setAttachPoint(PfxPointCallback callback);
    PfxParams& setPath(const char* path);
    PfxParams& setFirstPointCallback(PfxPointCallback callback);
    PfxParams& setFollow(bool value);
    PfxParams& setParentToActor(bool value);
    PfxParams& setComponentOption(bool value);
    PfxParams& setKillAtEnd(bool value);
    PfxParams& setRotation(const TypedValue32& radians);
    PfxParams& setRotation(float radians);
    PfxParams& setNoRotation();
    PfxParams& setAbsoluteScale();
    PfxParams& setScale(const TypedValue32& value);
    PfxParams& setScale(float value);
    PfxParams& setRadius(const TypedValue32& value);
    PfxParams& setRadius(float value);
    PfxParams& setRadiusFactor(const TypedValue32& value);
    PfxParams& setRadiusFactor(float value);
    PfxParams& setSpeed(const TypedValue32& value);
    PfxParams& setSpeed(float value);
    PfxParams& setAlpha(const TypedValue32& value);
    PfxParams& setAlpha(float value);
    PfxParams& setDuration(const TypedValue32& seconds);
    PfxParams& setDuration(float seconds);
    PfxParams& setCondition(const TypedValue32& value);
    // Each component times 255, truncated (held to 0..255).
    PfxParams& setColorFloat(float r, float g, float b);
    // R from bits 0-7, G from bits 8-15, B from bits 16-23; alpha stays.
    PfxParams& setColor(uint32_t rgb);
    PfxParams& setSize(float x, float y);
    PfxParams& setSortValue(int32_t value);
    PfxParams& setHandleVariable(uint32_t nameHash);
    PfxParams& setFloatParameter(const char* name, const TypedValue32& value);
    PfxParams& setFloatParameter(const char* name, float value);
    PfxParams& setFloatParameter2(const char* name, const TypedValue32& value);
    PfxParams& setFloatParameter2(const char* name, float value);
    PfxParams& setFloatParameter3(const char* name, const TypedValue32& value);
    PfxParams& setFloatParameter3(const char* name, float value);
    PfxParams& setVectorParameter(const char* name, const TypedVec3& value);
    PfxParams& setVectorParameter(const char* name, const Kiv::Math::Vector3& value);
    PfxParams& setColorParameter(const char* name, uint32_t rgb);
    PfxParams& setExtraFlag(bool value = true);

    ComponentQuery mChildQuery;
    const char* mpPath = nullptr;
    const char* mpJoint = nullptr; // attach modes 2 and 3
    uint32_t mJointHash = 0;       // attach mode 4
    PfxPathCallback mpPathCallback = nullptr;
    PfxTargetCallback mpTargetCallback = nullptr;
    PfxPointCallback mpFirstPointCallback = nullptr;
    PfxPointCallback mpSecondPointCallback = nullptr;
    PfxOrbitCallback mpOrbitCallback = nullptr;
    PfxColorCallback mpColorCallback = nullptr;
    PfxPercentCallback mpPercentCallback = nullptr;
    PfxParameterCallback mpParameterCallback = nullptr;
    TypedValue32 mRotation;
    TypedValue32 mScale;
    TypedValue32 mRadius;
    TypedValue32 mRadiusFactor;
    TypedValue32 mSpeed;
    TypedValue32 mAlpha;
    TypedValue32 mDuration;
    TypedValue32 mCondition;
    float mSize[2] = {0.0f, 0.0f};
    uint32_t mMessageId = 0;
    uint32_t mHandleVariable = 0;
    uint8_t mColor[4] = {0, 0, 0, 255};
    int32_t mSortValue = -1;
    uint8_t mFlags = kDefaultFlags;
    uint8_t mbRotationEnabled = 0;
    uint8_t mbAbsoluteScale = 0;
    TypedValue32 mFloatParameters[3];
    const char* mpFloatParameterNames[3] = {nullptr, nullptr, nullptr};
    TypedVec3 mVectorParameters[3];
    const char* mpVectorParameterNames[3] = {nullptr, nullptr, nullptr};
    uint32_t mColorParameters[3] = {0xff000000u, 0xff000000u, 0xff000000u};
    const char* mpColorParameterNames[3] = {nullptr, nullptr, nullptr};
    uint8_t mExtraFlag = 0; // bit 0: a buff's repeat updates the held effect in place
};

enum class PfxParameterKind : uint8_t { Float, Vector, Color };

struct PfxNamedParameter {
    PfxParameterKind mKind;
    uint8_t mSlot; // 0..2 within its kind
    const char* mpName;
};

struct PfxNamedParameters {
    PfxNamedParameter mItems[9];
    uint32_t mCount = 0;
};

// The float, vector and colour parameters whose names are not empty, in
// that order (slots 1 to 3 of each kind).
PfxNamedParameters namedParametersToApply(const PfxParams& params);

// Writes the record's sort value into the effect's flag word unless it is -1.
void applySortValue(const PfxParams& params, Kiv::Particles::EffectInstance& effect);

} // namespace Kiv::Gameplay
