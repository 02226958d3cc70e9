#pragma once
// The parameter records of the presentation blocks (animations, mesh
// visibility and configuration, shader parameters, mesh and camera shakes,
// haptics, camera zoom, override and rotation), with their initialisers,
// setters and the camera shake presets. Content fills them; the client's
// presentation blocks take them over (the level shader block of
// AttributeBehaviors.h reads ShaderParamParams). Texts are kept by pointer
// to the content's static texts.
#include "KivBase/Components/WeakHandle.h"
#include "KivBase/Math/Vector.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace Kiv::Gameplay {

// In the camera records, a float equal to the smallest normal float marks a
// vector or angle as not given.
constexpr float kCameraUnset = 1.17549435e-38f;

// The engine's shared defaults of the camera records: an override's follow
// position and angles start out not given; the shake record's pair (not read
// by the camera blocks) is 1.0 and 0.0.
inline const Kiv::Math::Vector3 kCameraDefaultOffset{kCameraUnset, kCameraUnset, kCameraUnset};
inline const float kCameraDefaultAngles[2] = {kCameraUnset, kCameraUnset};
inline const float kShakeDefaultPair[2] = {1.0f, 0.0f};

struct PlayAnimationParams {
    // Leaves the divisor it wants the playback speed divided by.
    using SpeedFn = void (*)(void* context, float& divisor, int32_t one);

    PlayAnimationParams() = default;
    explicit PlayAnimationParams(const TypedValue32& animation) { init(animation); }

    // The animation; second animation, speed callback and speed cleared,
    // flag bits 0 and 1 cleared. The extra bytes are kept.
    void init(const TypedValue32& animation);
    void init(uint32_t animationHash);
    // The same, and both extra bytes cleared.
    void fullInit(const TypedValue32& animation);
    void setSpeed(const TypedValue32& speed) { mSpeed = speed; }
    void setSecondAnimation(const TypedValue32& animation) { mSecondAnimation = animation; }
    void setFlag0() { mFlags |= 1; }

    TypedValue32 mAnimation;       // name hash
    TypedValue32 mSecondAnimation; // name hash, 0 when none
    SpeedFn mpSpeedCallback = nullptr;
    TypedValue32 mSpeed; // 1.0 when none
    uint8_t mFlags = 0;  // bits 0 and 1 go to the actor's animation player
    uint8_t mExtra1 = 0;
    uint8_t mExtra2 = 0;
};

// "BB_OverrideAnimation": while the buff lasts, the bearer's animation set
// plays the animation `to` where `from` is asked for.
struct AnimationAliasParams {
    const char* mpFrom = nullptr;
    const char* mpTo = nullptr;
};

struct HideMeshParams {
    void init() { mFirst = mSecond = 0; }
    void setSecond() { mSecond = 1; }

    uint8_t mFirst = 0;
    uint8_t mSecond = 0;
};

// "BB_HidePlaque": parts 255 is the whole plaque.
struct HidePlaqueParams {
    uint8_t mParts = 255;
    uint8_t mSecond = 0;
};

struct ConfigMeshParams {
    // Bits 0 to 5 cleared, bits 6 and 7 kept.
    void clearFlags() { mFlags &= 0xc0; }
    // Bits 4 and 5: both set when on, bit 4 alone otherwise.
    void setBits45(bool on) { mFlags = uint8_t((mFlags & ~0x30) | (on ? 0x30 : 0x10)); }

    uint8_t mFlags = 0;
};

// A shader parameter of a mesh: by name, with up to four 32-bit values or,
// when the element index is not 255, the index of a value the receiver
// knows.
struct ShaderParamParams {
    static constexpr uint32_t kMaxValues = 4;
    static constexpr uint32_t kCarriesValues = 255;
    // Fills the count (at most four) and the values; the context is the
    // running block's own.
    using ValuesFn = void (*)(void* context, uint32_t& count, uint32_t* values);

    ShaderParamParams() { mElementIndex.setConstant(kCarriesValues); }
    // Name, count 1, the float as first value.
    ShaderParamParams(const char* name, float value);

    // The values: the callback's when set, else the record's count (at most
    // four). Answers the count.
    uint32_t fillValues(void* context, uint32_t* values) const;
    // The lookup2 hash (initial value 0x12345678) of the name; 0 without one.
    uint32_t parameterId() const;
    void setApplyToAll() { mbApplyToAll = 1; }

    const char* mpName = nullptr;
    ValuesFn mpValuesCallback = nullptr;
    uint32_t mValueCount = 0;
    uint32_t mValues[kMaxValues] = {};
    TypedValue32 mElementIndex;
    uint8_t mbIndexFromActor = 0; // the index byte of the run's third actor
    TypedValue32 mMeshId;
    uint8_t mbApplyToAll = 0;
};

// AB_ShaderFlash and "BB_ShaderFlash": colours are three components 0 to 255.
struct ShaderFlashParams {
    float mDuration = 0.0f;
    float mStartValue = 0.0f;
    float mEndValue = 0.0f;
    Kiv::Math::Vector3 mStartColour{0.0f, 0.0f, 0.0f};
    Kiv::Math::Vector3 mEndColour{0.0f, 0.0f, 0.0f};
};

// AB_LockAnimations: with lock, holds the animations for the duration
// (nothing when it is not positive); without, releases them.
struct LockAnimationsParams {
    float mDuration = 0.0f;
    uint8_t mbToSelection = 0;
    uint8_t mbLock = 1;
};

// AB_DeathSink: sinks the owner's representation by depth over duration.
struct DeathSinkParams {
    float mDepth = 0.0f;
    float mDuration = 0.0f;
};

struct ShakeMeshParams {
    void setThird(float value) { mValues[2] = value; }

    float mValues[3] = {0.0f, 0.08f, 200.0f};
};

// "AB_Haptics" and "BB_Haptics": the pattern (1 to 3 impacts, 4 the custom
// pattern of the three parameters, others the default), the custom
// pattern's parameters (intensity, sharpness, duration) and whose devices
// play it (the blocks' targets).
struct HapticsParams {
    uint32_t mPattern = 4;
    float mParameters[3] = {1.0f, 1.0f, 0.0f};
    uint32_t mTargets = 0;
};

// A zoom: the distance, then the override's priority, transition kind and
// keep-transition-on-return flag.
struct ZoomCameraParams {
    ZoomCameraParams() = default;
    explicit ZoomCameraParams(float zoom) : mZoom(zoom) {}
    void setBytes(uint8_t second, uint8_t third)
    {
        mSecond = second;
        mThird = third;
    }

    float mZoom = 0.0f;
    uint8_t mSecond = 2;
    uint8_t mThird = 2;
    uint8_t mFourth = 0;
};

// The level logic's zoom adds how long it holds, in seconds.
struct LevelZoomCameraParams : ZoomCameraParams {
    float mDuration = 0.0f;
};

// The camera shake of level logic; ShakeCameraParams adds the targets.
// mShakeKind is the mode (1 a recoil, any other a random shake); the values
// are the amplitude, the haptic parameter, the duration in seconds and the
// frequency; the preset tier is the haptic pattern (4, the custom one, when
// no preset kept its tier); mFlag shakes even when the reference actor is
// not visible here.
struct LevelShakeCameraParams {
    static constexpr uint32_t kNoTier = 4;
    static constexpr uint32_t kRecoilMode = 1;

    float amplitude() const { return mValues[0]; }
    float hapticParameter() const { return mValues[1]; }
    float duration() const { return mValues[2]; }
    float frequency() const { return mValues[3]; }

    uint32_t mShakeKind = 0;
    float mValues[4] = {};
    uint32_t mPresetTier = kNoTier;
    float mDefaultPair[2] = {kShakeDefaultPair[0], kShakeDefaultPair[1]};
    uint8_t mFlag = 0;
};

struct ShakeCameraParams : LevelShakeCameraParams {
    void setMode() { mMode = 3; }

    uint32_t mMode = 0; // the targets
};

// An ability's effect, registered under an id, let go of its actor (attach
// false) or left as it is (attach true).
struct AttachPfxParams {
    uint32_t mEffectId = 0;
    uint8_t mbAttach = 0;
};

// An ability's effect, registered under an id, held for the duration; with
// id 0 the pause message goes to the owner's components with the argument.
struct PausePfxParams {
    static constexpr uint32_t kMsgPausePfx = 0x447d06f3; // (double duration, u32 argument)

    float mDuration = 0.0f;
    uint32_t mEffectId = 0;
    uint32_t mArgument = 0;
};

// The four shake tiers.
struct ShakePreset {
    static constexpr uint32_t kTierCount = 4;
    static const float kValues[kTierCount][4];

    // Tier 0 to 3: kind 0 and the tier's values; the record's tier becomes
    // the tier with keepTier, else 4. Above 3: kind 0, the values kept, the
    // tier 4 unless keepTier.
    static void apply(LevelShakeCameraParams& record, uint32_t tier, bool keepTier);
};

struct OverrideCameraParams {
    OverrideCameraParams() { init(); }

    // Everything but the extra value and the flags back to the defaults.
    void init();
    // Everything back to the defaults.
    void fullReset();
    void setOffset(float x, float y, float z) { mOffset = {x, y, z}; }
    void setValue(const TypedValue32& value) { mValue = value; }
    void setValue(float value) { mValue = makeFloatValue(value); }
    void setOption1(uint8_t value) { mOptions[0] = value; }
    void setOptions2And4(uint8_t second, uint8_t fourth)
    {
        mOptions[1] = second;
        mOptions[3] = fourth;
    }
    void setExtraValue(float value) { mExtraValue = value; }
    void setFlag0() { mFlags |= 1; }

    Kiv::Math::Vector3 mOffset;   // the follow position
    float mDefaultPair[2] = {};   // the angles, degrees
    WeakHandle mFollow;
    TypedValue32 mValue; // the distance; the unset marker gives none
    // Priority, transition kind, the override's spare byte, keep the
    // transition on return; then for the buff block: act for any bearer.
    uint8_t mOptions[5] = {};
    float mExtraValue = 0.0f; // the ability element's duration, seconds
    // The ability element: bit 0 follow the owner, bit 1 its target. The
    // buff block's follow mode: 1 the first selected actor, 2 the bearer,
    // 3 the bestower.
    uint8_t mFlags = 0;
};

// "LB_RotateCamera": the look-at and reference points (constant zero
// vectors at first), the angle in degrees and three flags.
struct RotateCameraParams {
    RotateCameraParams()
    {
        mLookAtPoint.setConstant({0.0f, 0.0f, 0.0f});
        mReferencePoint.setConstant({0.0f, 0.0f, 0.0f});
    }

    TypedVec3 mLookAtPoint;
    TypedVec3 mReferencePoint;
    float mAngle = 0.0f;
    uint8_t mbInstant = 0;
    uint8_t mbLookAt = 0;
    uint8_t mbUseReference = 0;
};

// A growable list of plain entries for content builders: append copies one
// entry, growing the storage when full to the larger of twice the capacity
// and the count plus one. The list owns its storage; moving hands it over.
template <class Entry>
class EntryList {
    static_assert(std::is_trivially_copyable_v<Entry>, "entries are moved byte for byte");

public:
    EntryList() = default;
    ~EntryList() { std::free(mpEntries); }
    EntryList(const EntryList&) = delete;
    EntryList& operator=(const EntryList&) = delete;
    EntryList(EntryList&& other) noexcept { take(other); }
    EntryList& operator=(EntryList&& other) noexcept
    {
        if (this != &other) {
            std::free(mpEntries);
            take(other);
        }
        return *this;
    }

    // False, the list unchanged, when memory runs out.
    bool append(const Entry& entry)
    {
        if (mCount == mCapacity) {
            const uint32_t grown = mCapacity * 2 > mCount + 1 ? mCapacity * 2 : mCount + 1;
            auto* storage = static_cast<Entry*>(std::malloc(sizeof(Entry) * grown));
            if (!storage)
                return false;
            if (mCount)
                std::memcpy(static_cast<void*>(storage), mpEntries, sizeof(Entry) * mCount);
            std::free(mpEntries);
            mpEntries = storage;
            mCapacity = grown;
        }
        mpEntries[mCount++] = entry;
        return true;
    }
    void setOptions(uint8_t second, uint8_t third)
    {
        mOptions[1] = second;
        mOptions[2] = third;
    }

    uint32_t count() const { return mCount; }
    uint32_t capacity() const { return mCapacity; }
    const Entry& operator[](uint32_t index) const { return mpEntries[index]; }
    const uint8_t* options() const { return mOptions; }

private:
    void take(EntryList& other)
    {
        mCount = other.mCount;
        mCapacity = other.mCapacity;
        mpEntries = other.mpEntries;
        std::memcpy(mOptions, other.mOptions, sizeof(mOptions));
        other.mCount = other.mCapacity = 0;
        other.mpEntries = nullptr;
    }

    uint32_t mCount = 0;
    uint32_t mCapacity = 0;
    Entry* mpEntries = nullptr;
    uint8_t mOptions[3] = {};
};

} // namespace Kiv::Gameplay
