#pragma once
// The element suites: one area buff (a strike or a lasting zone) built from
// its seven arguments, its "AOE" record and a "VFXSuite" record. The builder
// makes the parameters and the effect record, adjusts them, and hands both
// to one applier, which stores the area variables and appends the
// operations: telegraph, effects, sound, damage, self-removal and the
// bearer's death.
//
// The curves are pure functions of the area variables and the time since
// the buff was applied; their callbacks read both from the running buff.
// Builders run with the scratch scope open; frame thread only.
#include "Common/Behaviors/AreaEffectBuffs/AreaRecords.h"
#include "Common/DesignData/DesignRecord.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Kiv::Gameplay {
class ActorQuery;
class CActor;
class CBuff;
class EvalContext;
struct BuildingBlockList;
}

namespace Kiv::Solvane::AreaEffectBuffs {

struct AreaEffectParams {
    uint8_t mAoe[AoeLayout::kSize] = {};
    float mDamage = 0.0f;
    float mDamageGrowthFactor = 1.0f;
    float mFollowUpValue = 0.0f;
    float mLifetime = 0.0f;
    float mRadius = 0.0f;
    float mEndRadius = 0.0f;
    float mExtraTickDelay = 0.0f;
    uint8_t mbRingOnly = 0;
    float mStrikeDelay = 0.0f;
    float mFadeOutTime = 0.25f;
    float mTickInterval = 0.0f;
    const char* mpStatusBuff = "";
    float mStatusDuration = 1.0f;
    int32_t mDealsDamage = 1;
    int32_t mTeamMode = 0;
    uint64_t mDamageFlags = 0x4000;

    DesignRecord aoe() const { return DesignRecord(mAoe, AoeLayout::kSize); }
};

struct AreaEffectVfx {
    uint8_t mSuite[VfxSuiteLayout::kSize] = {};
    const char* mpJointA = "LowerBand";
    const char* mpJointB = "MidBand";
    float mTelegraphRadius = -1.0f;
    float mSecondHitRadius = -1.0f;
    float mUnused[3] = {-1.0f, -1.0f, -1.0f};
    float mImpactRadius = -1.0f;

    DesignRecord suite() const { return DesignRecord(mSuite, VfxSuiteLayout::kSize); }
};

// The area variables, by index, with their hashes.
enum AreaVariable : uint32_t {
    kVarLifetime,
    kVarStrikeDelay,
    kVarFadeOutTime,
    kVarRadius,
    kVarEndRadius,
    kVarDamage,
    kVarDamageGrowth,
    kVarSecondHitScale,
    kVarBlendStart,
    kVarBlendEnd,
    kVarHasStatus,
    kVarStatusDuration,
    kVarHasSecondStatus,
    kAreaVariableCount
};
extern const uint32_t kAreaVariableHashes[kAreaVariableCount];

// The variables as the curves read them: each missing one falls back to
// the curve's own value.
struct AreaVariables {
    float mValues[kAreaVariableCount] = {};
    bool mbPresent[kAreaVariableCount] = {};

    float get(AreaVariable variable, float fallback) const
    {
        return mbPresent[variable] ? mValues[variable] : fallback;
    }
    static AreaVariables of(Kiv::Gameplay::CBuff* buff);
};

// The difficulty multiplier of the four level switches.
float difficultyMultiplier(const bool (&switches)[4]);
// base - base x k + base x k x (draw x 2^-30): the jittered value.
float jittered(float base, float k, int32_t draw);

// The curves (defined below, kept inline: they run for every area every
// frame): progress P, radius R, damage D, telegraph fade T, flicker K, ring
// growth G, area fade A and fade-in A'.
namespace detail {
constexpr float kFadeRate = 6.6666665f;
inline float clamp01(float value) { return std::min(std::max(value, 0.0f), 1.0f); }
} // namespace detail

inline float progress(const AreaVariables& v, float e)
{
    const float strike = v.get(kVarStrikeDelay, 0.2f);
    const float active = v.get(kVarLifetime, 0.2f) - strike;
    const float rest = active - std::min(std::max(e - strike, 0.0f), active);
    if (rest <= 0.0f)
        return 1.0f;
    if (rest >= active)
        return 0.0f;
    return 1.0f - rest / active;
}

// Never below 0: a negative radius or one that is not a number (from a
// negative size or a bad jitter) is an area of no size, which the queries
// take as reaching nobody.
inline float radiusAt(const AreaVariables& v, float e)
{
    const float start = v.get(kVarRadius, 0.2f);
    const float radius = start + progress(v, e) * (v.get(kVarEndRadius, 0.2f) - start);
    return radius > 0.0f ? radius : 0.0f;
}

inline float damageAt(const AreaVariables& v, float e)
{
    const float damage = v.get(kVarDamage, 0.2f);
    return damage + progress(v, e) * (damage * v.get(kVarDamageGrowth, 0.2f) - damage);
}

inline float telegraphFade(const AreaVariables& v, float e)
{
    const float c = v.mbPresent[kVarStrikeDelay] ? v.mValues[kVarStrikeDelay] - 0.15f : 0.35f;
    if (e <= 0.15f)
        return std::max(e, 0.0f) * detail::kFadeRate;
    if (e >= c)
        return 1.0f - detail::clamp01((e - c) * detail::kFadeRate);
    return 1.0f;
}

inline float flicker(float worldClock)
{
    const float f = std::fmod(worldClock, 0.24f);
    return 0.7f + 0.3f * (f > 0.12f ? 0.24f - f : f);
}

inline float ringGrowth(const AreaVariables& v, float e)
{
    const float d = v.get(kVarStrikeDelay, 0.5f);
    if (e <= d && d > 0.0f)
        return 0.35f + 0.65f * detail::clamp01(e / d);
    return 1.0f;
}

inline float areaFade(const AreaVariables& v, float e)
{
    const float strike = v.get(kVarStrikeDelay, 0.2f);
    const float b = e - strike;
    float c = 0.0f;
    if (b > 0.15f) {
        const float fade = v.get(kVarFadeOutTime, 0.2f);
        const float end = v.get(kVarLifetime, 0.4f) - strike - fade;
        c = b >= end ? 1.0f - detail::clamp01((b - end) / fade) : 1.0f;
    } else if (b > 0.0f) {
        c = b * detail::kFadeRate;
    }
    return c * c;
}

inline float areaFadeIn(const AreaVariables& v, float e)
{
    const float b = e - v.get(kVarStrikeDelay, 0.2f);
    const float c = b > 0.15f ? 1.0f : b > 0.0f ? b * detail::kFadeRate : 0.0f;
    return c * c;
}

// Packed alpha << 24 | blue << 16 | green << 8 | red.
uint32_t telegraphColour(const float (&rgb)[3], float t, float k);
uint32_t ringColour(const float (&rgb)[3], float t, float k, float g);
uint32_t areaColour(const float (&a)[3], const float (&b)[3], const AreaVariables& v, float e);

AreaEffectParams makeAreaEffectParams(Kiv::Gameplay::CBuff* buff, int32_t teamMode);
AreaEffectVfx loadVfxSuite(Kiv::Gameplay::CBuff* buff, const AreaEffectParams& params, const char* suite,
                           const char* jointA, const char* jointB);
// Writes the thirteen variables; false (one Warning) when the buff's table
// refused one.
bool storeAreaEffectVariables(Kiv::Gameplay::CBuff* buff, const AreaEffectParams& params);

// The four damage blocks of an area: selection around the bearer at R(e)
// by team mode and ring, the hit, and the two status buffs. Without a
// multiplier (0 or less) the record's multiplier is left unset.
void appendAreaDamage(Kiv::Gameplay::BuildingBlockList& list, const AreaEffectParams& params,
                      const Kiv::Gameplay::TypedValue32& amount, float multiplier);

void applyStrikeSuite(Kiv::Gameplay::CBuff* buff, const AreaEffectVfx& vfx, const AreaEffectParams& params);
void applyZoneSuite(Kiv::Gameplay::CBuff* buff, const AreaEffectVfx& vfx, const AreaEffectParams& params);

// The query an area's damage selection uses, for its team mode and ring, at
// radius r around the centre, the bearer left out.
class AreaQueryShape {
public:
    static void configure(Kiv::Gameplay::ActorQuery& query, Kiv::Gameplay::CActor* bearer, int32_t teamMode,
                          bool ringOnly, float radius);
};

} // namespace Kiv::Solvane::AreaEffectBuffs
