/*
 * Builds the ground warnings (circle, line and cone) that a buff draws with particle effects for
 * as long as it runs. A build function runs once per buff, checks the bearer's team where allies
 * are to be spared, and queues effects in per-frame operations. Size, width, angle, colour and
 * progress are callbacks: each reads the buff afresh through readBuff and passes the numbers to
 * the pure curve functions in the lower half. No state is kept here between frames, so a look
 * follows from the buff's parameters, its elapsed time, the world time and one level variable.
 */
#include "Common/Behaviors/SharedBuffs/AbilityWarningIndicatorBuffs.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "Common/Helpers/GameplayHelpers.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <algorithm>
#include <cmath>

namespace Kiv::Solvane::AbilityWarningIndicatorBuffs {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

// One bit per style number, read by isStaticStyle: bit 10 is set, so style 10 gets no growing
// part; bit 7 is clear, so style 7 gets one.
constexpr uint32_t kStaticStyles = 0x30ce730u;
constexpr uint32_t kProjection = hashFnv1a("kRogueVar_HasActivated_Shimmering_Projection");
constexpr int32_t kLayer = 3;
constexpr uint8_t kAlliesTeam = 1;

constexpr const char* kCirclePath = "build://Effects/Common/Indicators/Warning_Circle/Warning_Circle.pfx";
constexpr const char* kLinePath = "build://Effects/Common/Indicators/Warning_Line/Warning_Line.pfx";
constexpr const char* kThornKeepLinePath =
    "build://Effects/Common/Indicators/Warning_Line_ThornKeep/Warning_Line_ThornKeep.pfx";
constexpr const char* kConePath = "build://Effects/Common/Indicators/Warning_Cone/Warning_Cone.pfx";

float clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// What every callback reads of its buff instance.
struct Reading {
    // These defaults stand when no buff is found: with zero elapsed time both fades return 0, so
    // the colour callbacks write alpha 0 and nothing shows.
    float mDuration = 0.0f;
    float mElapsed = 0.0f;
    float mNow = 0.0f;
    float mSize = 0.0f;
    float mIntensity = 1.0f;
    // The meaning depends on the shape: the circle takes it as a delay in the same unit as the
    // duration, the line as half its width, the cone as its angle in degrees.
    float mThird = 0.0f;
    int32_t mStyle = 0;
};

Reading readBuff(void* context)
{
    Reading reading;
    reading.mNow = G::getWorldTime();
    const G::CBuff* buff = context ? static_cast<G::EvalContext*>(context)->getOwnerBuff() : nullptr;
    if (!buff)
        return reading;
    reading.mDuration = buff->getDuration();
    reading.mElapsed = buff->getElapsed();
    reading.mSize = buff->getFloatParam1();
    // Passed through intensity(), so a parameter left at 0 means full strength, not invisible.
    reading.mIntensity = intensity(buff->getFloatParam2());
    reading.mThird = buff->getFloatParam3();
    reading.mStyle = buff->getIntParam1();
    return reading;
}

Reading readBuff(G::EvalContext& context) { return readBuff(static_cast<void*>(&context)); }

bool projectionActive()
{
    const uint32_t name = kProjection;
    return LevelVariables::getIntOrZero(&name) == 1;
}

void writeColour(int32_t style, float alpha, uint8_t* rgba)
{
    const uint32_t rgb = styleColour(style);
    rgba[0] = static_cast<uint8_t>(rgb);
    rgba[1] = static_cast<uint8_t>(rgb >> 8);
    rgba[2] = static_cast<uint8_t>(rgb >> 16);
    // Converting a float outside the byte's range, or a NaN, to uint8_t is undefined, so the alpha
    // is made finite and clamped before the cast.
    const float clamped = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 255.0f) : 0.0f;
    rgba[3] = static_cast<uint8_t>(clamped);
}

float flashFadeOf(const Reading& r) { return flashFade(r.mDuration, r.mElapsed, r.mThird); }
float lineFadeOf(const Reading& r) { return lineFade(r.mDuration, r.mElapsed); }

// ---- callbacks

G::ValueWord warningSize(G::EvalContext& context)
{
    const Reading r = readBuff(context);
    return G::ValueWord::ofFloat(r.mSize * sizeBonus(r.mStyle, projectionActive()));
}

G::ValueWord growthValue(G::EvalContext& context)
{
    const Reading r = readBuff(context);
    return G::ValueWord::ofFloat(growth(r.mDuration, r.mElapsed));
}

G::ValueWord delayedGrowthValue(G::EvalContext& context)
{
    const Reading r = readBuff(context);
    return G::ValueWord::ofFloat(delayedGrowth(r.mDuration, r.mElapsed, r.mThird));
}

void flashColour(void* context, uint8_t* rgba)
{
    const Reading r = readBuff(context);
    const float fade = flashFadeOf(r);
    // The fade is squared, which softens both ends: halfway through a fade the alpha is a quarter
    // of its full value, not half.
    writeColour(r.mStyle, 255.0f * fade * fade * r.mIntensity * pulse(r.mNow), rgba);
}

void growingCircleColour(void* context, uint8_t* rgba)
{
    const Reading r = readBuff(context);
    const float g = delayedGrowth(r.mDuration, r.mElapsed, r.mThird);
    writeColour(r.mStyle, growingAlpha(flashFadeOf(r), r.mIntensity, pulse(r.mNow), g), rgba);
}

void lineColour(void* context, uint8_t* rgba)
{
    const Reading r = readBuff(context);
    const float fade = lineFadeOf(r);
    writeColour(r.mStyle, 255.0f * fade * fade * r.mIntensity * pulse(r.mNow), rgba);
}

void growingLineColour(void* context, uint8_t* rgba)
{
    const Reading r = readBuff(context);
    const float g = growth(r.mDuration, r.mElapsed);
    writeColour(r.mStyle, growingAlpha(lineFadeOf(r), r.mIntensity, pulse(r.mNow), g), rgba);
}

void percentValue(void* context, float* out)
{
    const Reading r = readBuff(context);
    *out = percent(r.mDuration, r.mElapsed);
}

G::ValueWord lineWidth(G::EvalContext& context)
{
    // The parameter is measured from the centre line to one edge, and the effect wants the full
    // width: 1.5 gives 3.
    return G::ValueWord::ofFloat(2.0f * readBuff(context).mThird);
}

G::ValueWord growingLineWidth(G::EvalContext& context)
{
    const Reading r = readBuff(context);
    return G::ValueWord::ofFloat(2.0f * r.mThird * growth(r.mDuration, r.mElapsed));
}

// The outline is drawn 4 degrees narrower than the parameter: 90 gives 86. The fill has no such
// cut and ends at the full 90.
G::ValueWord coneOutlineAngle(G::EvalContext& context) { return G::ValueWord::ofFloat(readBuff(context).mThird - 4.0f); }

G::ValueWord growingConeAngle(G::EvalContext& context)
{
    const Reading r = readBuff(context);
    return G::ValueWord::ofFloat(r.mThird * growth(r.mDuration, r.mElapsed));
}

bool drawsGrowingPart(G::EvalContext& context) { return !isStaticStyle(readBuff(context).mStyle); }

// ---- building

G::TypedValue32 callbackValue(G::TypedValue32::ScriptContextFn function)
{
    G::TypedValue32 value;
    value.setCallback(function);
    return value;
}

G::PfxParams warningEffect(const G::CBuff* buff, const char* path)
{
    G::PfxParams effect;
    effect.setPath(path);
    effect.setJointHashValue(static_cast<uint32_t>(buff->getIntParam3()));
    effect.setFollow(true).setKillAtEnd(true).setExtraFlag(true);
    effect.setRadius(callbackValue(&warningSize));
    return effect;
}



// A missing bearer counts as not allied, so the warning is still drawn.
bool bearerIsAlly(G::CBuff* buff)
{
    G::EvalContext context;
    context.init(buff);
    const G::CActor* bearer = context.getBearer();
    return bearer && bearer->mTeam == kAlliesTeam;
}

// The cone's operation: the outline, then the fill unless the style is static.
void buildConeOf(G::CBuff* buff, const char* path, bool fillGrows)
{
    G::BuildingBlockList list;
    G::PfxParams outline = warningEffect(buff, path);
    outline.setFloatParameter("Degrees", callbackValue(&coneOutlineAngle));
    outline.mpColorCallback = &lineColour;
    Steps::pfx(list, outline);
    G::PfxParams fill = warningEffect(buff, path);
    fill.setFloatParameter("Degrees", callbackValue(&growingConeAngle));
    fill.mpColorCallback = &growingLineColour;
    // The fill always opens in angle. With fillGrows its radius grows on the same curve too, so it
    // spreads outwards from the tip as well.
    if (fillGrows)
        fill.setRadiusFactor(callbackValue(&growthValue));
    G::BuildingBlockList then;
    G::BuildingBlockList otherwise;
    Steps::pfx(then, fill);
    // The style is tested by a condition inside the operation here, whereas the circle and the
    // line decide it once while building. The empty second list means a static style draws the
    // outline alone.
    Steps::ifBlock(list, FunctionCondition::create(&drawsGrowingPart), then, otherwise);
    Steps::perFrame(buff, list);
}

// Angle is an index into kPaths, 0 to 4, not a number of degrees. The order of the paths must
// match the calls at the end of the source.
template <int Angle>
void buildConeByAngle(G::CBuff* buff)
{
    static constexpr const char* kPaths[] = {
        "build://Effects/Common/Indicators/Warning_Cone/Warning_Cone60.pfx",
        "build://Effects/Common/Indicators/Warning_Cone/Warning_Cone90.pfx",
        "build://Effects/Common/Indicators/Warning_Cone/Warning_Cone120.pfx",
        "build://Effects/Common/Indicators/Warning_Cone/Warning_Cone150.pfx",
        "build://Effects/Common/Indicators/Warning_Cone/Warning_Cone180.pfx",
    };
    if (!buff || bearerIsAlly(buff))
        return;
    buildConeOf(buff, kPaths[Angle], true);
}

} // namespace

// The range test comes first because shifting by a negative count or by 32 and more is undefined.
bool isStaticStyle(int32_t style) { return style >= 4 && style <= 25 && ((kStaticStyles >> style) & 1u) != 0; }

uint32_t styleColour(int32_t style)
{
    // Red goes in the low byte, the order in which writeColour unpacks it: (0, 255, 204) becomes
    // 0xCCFF00.
    auto pack = [](uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16); };
    if (style >= 2 && style <= 5)
        return pack(0, 255, 204);
    if (style >= 6 && style <= 10)
        return pack(255, 127, 38);
    if (style >= 11 && style <= 15)
        return pack(102, 51, 255);
    if (style >= 16 && style <= 19)
        return pack(255, 0, 127);
    if (style == 20 || style == 21)
        return pack(102, 255, 0);
    if (style >= 22 && style <= 25)
        return pack(204, 25, 115);
    return pack(255, 0, 0);
}

float sizeBonus(int32_t style, bool projectionActive)
{
    if (!projectionActive)
        return 1.0f;
    switch (style) {
    case 1: case 3: case 5: case 7: case 9: case 12: case 14: case 17: case 19: case 21: case 23: case 25:
        return 1.3f;
    default:
        return 1.0f;
    }
}

// Starts at a quarter so that the growing part is visible at once, and reaches 1 at the end:
// duration 2, elapsed 1 gives 0.625. A duration of zero or less, or an overrun, gives the full 1.
float growth(float duration, float elapsed)
{
    if (duration > 0.0f && elapsed <= duration)
        return 0.25f + 0.75f * clamp01(elapsed / duration);
    return 1.0f;
}

float delayedGrowth(float duration, float elapsed, float delay)
{
    const float span = duration - delay;
    // Negative until the delay has passed; clamp01 then holds the result at 0.25, while flashFade
    // keeps the circle invisible.
    const float time = elapsed - delay;
    if (span > 0.0f && time <= span)
        return 0.25f + 0.75f * clamp01(time / span);
    return 1.0f;
}

float pulse(float worldTime)
{
    // A triangle wave over 0.24 of world time: 0.30 leaves 0.06, giving 0.718. Since it runs on
    // the world clock and not on the buff's age, warnings started at different moments pulse
    // together.
    const float m = std::fmod(worldTime, 0.24f);
    const float w = m <= 0.12f ? m : 0.24f - m;
    return 0.7f + 0.3f * w;
}

float flashFade(float duration, float elapsed, float delay)
{
    const float time = elapsed - delay;
    // Written as a negated comparison so that a NaN also ends in 0.
    if (!(time > 0.0f))
        return 0.0f;
    if (time <= 0.12f)
        return time * 8.333334f;
    // Counted from the end of the delay, like time. With duration 1 and delay 0.2 the fade-out
    // starts at 0.68, so elapsed 0.94 (time 0.74) gives about 0.5. The factor 8.333334 is 1 /
    // 0.12. The fade-in is tested first and wins where a short window makes the two overlap.
    const float fadeStart = duration - delay - 0.12f;
    if (time >= fadeStart)
        return 1.0f - clamp01((time - fadeStart) * 8.333334f);
    return 1.0f;
}

// The same shape as flashFade with shorter ramps (12.5 is 1 / 0.08) and no delay, because lines
// and cones use the third parameter for their width or angle.
float lineFade(float duration, float elapsed)
{
    if (!(elapsed > 0.0f))
        return 0.0f;
    if (elapsed <= 0.08f)
        return elapsed * 12.5f;
    const float fadeStart = duration - 0.08f;
    if (elapsed >= fadeStart)
        return 1.0f - clamp01((elapsed - fadeStart) * 12.5f);
    return 1.0f;
}

// Unlike growth this starts from 0, with no quarter to begin with.
float percent(float duration, float elapsed)
{
    if (duration > 0.0f && elapsed <= duration)
        return clamp01(elapsed / duration);
    return 1.0f;
}

float intensity(float argument) { return argument > 0.0f && argument < 1.0f ? argument : 1.0f; }

float growingAlpha(float fade, float intensity, float pulse, float g)
{
    // The last factor ties opacity to growth: g 0.25 gives about 0.13, 0.5 gives about 0.34 and 1
    // gives 1, so the fill is faint at first and strongest when it reaches full size.
    return 235.0f * fade * fade * intensity * pulse * (g * g + 0.35f * (g - g * g));
}

void buildCircle(G::CBuff* buff)
{
    if (!buff || bearerIsAlly(buff))
        return;
    // The growing disc and the flash are separate per-frame operations on the same layer; a static
    // style gets the flash alone.
    if (!isStaticStyle(buff->getIntParam1())) {
        G::BuildingBlockList growing;
        G::PfxParams effect = warningEffect(buff, kCirclePath);
        effect.mpColorCallback = &growingCircleColour;
        effect.setRadiusFactor(callbackValue(&delayedGrowthValue));
        effect.setSortValue(kLayer);
        Steps::pfx(growing, effect);
        Steps::perFrame(buff, growing);
    }
    G::BuildingBlockList flash;
    G::PfxParams effect = warningEffect(buff, kCirclePath);
    effect.mpColorCallback = &flashColour;
    effect.setSortValue(kLayer);
    Steps::pfx(flash, effect);
    Steps::perFrame(buff, flash);
}

void buildLine(G::CBuff* buff)
{
    if (!buff || bearerIsAlly(buff))
        return;
    const int32_t style = buff->getIntParam1();
    // Style 10 is also static, so this other path is drawn as a single line without a growing one.
    const char* path = style == 10 ? kThornKeepLinePath : kLinePath;
    G::BuildingBlockList list;
    G::PfxParams line = warningEffect(buff, path);
    line.setFloatParameter("Width", callbackValue(&lineWidth));
    line.mpPercentCallback = &percentValue;
    line.mpColorCallback = &lineColour;
    Steps::pfx(list, line);
    if (!isStaticStyle(style)) {
        G::PfxParams growing = warningEffect(buff, path);
        growing.setFloatParameter("Width", callbackValue(&growingLineWidth));
        growing.mpPercentCallback = &percentValue;
        growing.mpColorCallback = &growingLineColour;
        Steps::pfx(list, growing);
    }
    Steps::perFrame(buff, list);
}

void buildCone(G::CBuff* buff)
{
    if (!buff || bearerIsAlly(buff))
        return;
    buildConeOf(buff, kConePath, false);
}

// The one cone builder without the team test, so it also draws for bearers on the allied team.
void buildConeAllies(G::CBuff* buff)
{
    if (!buff)
        return;
    buildConeOf(buff, kConePath, false);
    // The authority's destroy block: a world that follows its host keeps the
    // locator until the host's destroy arrives.
    const int32_t bearer = 0;
    Steps::block(Steps::operation(buff, G::OnEndTrigger()), hashFnv1a("BB_DestroyActor"), &bearer);
}

void buildCone60(G::CBuff* buff) { buildConeByAngle<0>(buff); }
void buildCone90(G::CBuff* buff) { buildConeByAngle<1>(buff); }
void buildCone120(G::CBuff* buff) { buildConeByAngle<2>(buff); }
void buildCone150(G::CBuff* buff) { buildConeByAngle<3>(buff); }
void buildCone180(G::CBuff* buff) { buildConeByAngle<4>(buff); }

} // namespace Kiv::Solvane::AbilityWarningIndicatorBuffs
