// Mirefang's wave launchers and ambush warnings (one body with the wave
// switch), the dive preview and the dive markers: buffs of short-lived
// actors that show their effect and remove their bearer.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Mirefang.h"
#include "Common/Behaviors/MonsterBehaviors/ThornKeepCommon.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"

namespace Kiv::Solvane::Mirefang {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

constexpr const char* kWaveAnticipation = "build://Effects/Characters/Enemies/MireFang/MireFang_Ambush_WaveAnticipation.pfx";
constexpr const char* kDiveAnticipation = "build://Effects/Characters/Enemies/MireFang/MireFang_Ambush_DiveAnticipation.pfx";
constexpr const char* kDiveInPfx = "build://Effects/Characters/Enemies/MireFang/MireFang_Ambush_DiveIn.pfx";
constexpr const char* kDiveOutPfx = "build://Effects/Characters/Enemies/MireFang/MireFang_Ambush_DiveOut.pfx";
constexpr const char* kWaveSound = "event:/Combat/BOSSES/MireFang/Boss_MireFang_Wave_Projectile";
constexpr const char* kLineIndicator = "Buff_AbilityWarningIndicator_Line";

// Shared start of the effects in the wave, warning, preview and marker builders: the path,
// attachment at the origin and a fixed duration. Anything that differs, such as following the
// bearer, is set by the caller on the returned copy.
G::PfxParams atOrigin(const char* path, float duration)
{
    G::PfxParams effect;
    effect.setPath(path).setAttachOrigin();
    effect.setDuration(duration);
    return effect;
}

// Adds its own delayed operation, apart from those that show effects or fire, so the removal still
// gets scheduled when one of those could not be created. If this operation is the one that comes
// back null, nothing here removes the bearer.
void destroyBearerAfter(G::CBuff* buff, float seconds)
{
    if (G::BuffScript* later = Steps::operation(buff, G::DelayedFireTrigger(seconds))) {
        const int32_t bearer = 0;
        Steps::block(later, hashFnv1a("BB_DestroyActor"), &bearer);
    }
}

} // namespace

// Derives all times from one span so that they move together. For an ambush warning with a lead of
// 1.5 the span is 1.5, the line indicator lasts 1.4 and the bearer goes at 3.5. A wave first
// lengthens the span by kWaveSpanExtra, which shifts the last two values by the same amount. An
// ambush lead has to exceed 0.1, or the indicator's duration is not positive.
WaveShape waveShape(float leadTime, bool wave, bool eastWest)
{
    WaveShape shape;
    shape.mSpan = wave ? leadTime + kWaveSpanExtra : leadTime;
    shape.mLength = eastWest ? kEastWestLength : kNorthSouthLength;
    shape.mWidth = wave ? kWaveWidth : kWarningWidth;
    shape.mWarning = shape.mSpan - 0.1f;
    shape.mBearerGone = shape.mSpan + 2.0f;
    return shape;
}

void buildWaveBody(G::CBuff* buff, bool wave)
{
    if (!buff)
        return;
    // The lead time comes from whoever applies the buff, through its first float override, so the
    // same buff serves different timings.
    const float lead = Steps::firstFloatOverride(buff);
    // Waves and ambushes keep their orientation in separate level variables, so setting one does
    // not turn the other. Only the value 1 selects east-west; every other value gives north-south.
    const uint32_t orientation = wave ? kScriptVar_MirefangWaveIsEastWest : kScriptVar_MirefangAmbushIsEastWest;
    const bool eastWest = LevelVariables::getInt(orientation, 0) == 1;
    const WaveShape shape = waveShape(lead, wave, eastWest);

    if (G::BuffScript* shown = Steps::operation(buff, G::OnApplyTrigger()))
    {
        // The anticipation effect lasts for the lead and not for the longer wave span, so for a
        // wave it runs out at the moment the projectile is fired.
        const G::PfxParams effect = atOrigin(kWaveAnticipation, lead);
        Steps::block(shown, PresentationKind::kBuffPlayPfx, &effect);
    }
    if (G::BuffScript* warned = Steps::operation(buff, G::OnApplyTrigger())) {
        // The indicator takes its length from the orientation and its width from the wave switch,
        // both already settled in the shape. The floats go in as length, 0.65, width, and their
        // order is what the indicator buff receives.
        G::ApplyBuffParams line = Steps::bearerApply(hashFnv1a(kLineIndicator), shape.mWarning);
        line.mFloatParam1 = G::makeFloatValue(shape.mLength);
        line.mFloatParam2 = G::makeFloatValue(0.65f);
        line.mFloatParam3 = G::makeFloatValue(shape.mWidth);
        line.mIntParam1 = G::makeIntValue(kLineStyle);
        Steps::block(warned, G::BB_ApplyBuff::kHash, &line);
    }
    // Sound and projectile share one delayed operation, so they start together once the lead has
    // passed. An ambush warning skips this and stays a pure warning.
    if (wave) {
        if (G::BuffScript* fired = Steps::operation(buff, G::DelayedFireTrigger(lead))) {
            const G::SoundParams sound = ThornKeep::sound(kWaveSound);
            Steps::block(fired, PresentationKind::kBuffSound3D, &sound);
            // The orientation was read when the buff was built; it holds for
            // this application.
            G::ShootProjectileParams shot(hashFnv1a(eastWest ? kWaveShotEastWest : kWaveShotNorthSouth),
                                          hashFnv1a("CenterBody"));
            // Orientation only picks which shot is fired; the direction of flight comes from the
            // bearer's facing, so the bearer must be spawned already turned the right way.
            shot.aimAlongFacing();
            Steps::block(fired, hashFnv1a("BB_ShootProjectile"), &shot);
        }
    }
    destroyBearerAfter(buff, shape.mBearerGone);
}

void buildWave(G::CBuff* buff) { buildWaveBody(buff, true); }
void buildAmbushWarning(G::CBuff* buff) { buildWaveBody(buff, false); }

void buildDivePreview(G::CBuff* buff)
{
    if (G::BuffScript* shown = Steps::operation(buff, G::WhileActiveTrigger())) {
        const G::PfxParams effect = atOrigin(kDiveAnticipation, kPreviewSeconds);
        Steps::block(shown, PresentationKind::kBuffPlayPfx, &effect);
    }
    // Uses the same constant as the effect's duration above, so preview and bearer end together.
    // Change the constant, not one of its two uses.
    destroyBearerAfter(buff, kPreviewSeconds);
}

// Common body of the dive-in and dive-out markers, which differ only in the effect path. Unlike
// the dive preview, the effect is set to follow.
void buildMarker(G::CBuff* buff, const char* path)
{
    if (G::BuffScript* shown = Steps::operation(buff, G::OnApplyTrigger())) {
        G::PfxParams effect = atOrigin(path, kMarkerSeconds);
        effect.setFollow(true);
        Steps::block(shown, PresentationKind::kBuffPlayPfx, &effect);
    }
    destroyBearerAfter(buff, kMarkerSeconds);
}

void buildDiveInMarker(G::CBuff* buff) { buildMarker(buff, kDiveInPfx); }
void buildDiveOutMarker(G::CBuff* buff) { buildMarker(buff, kDiveOutPfx); }

} // namespace Kiv::Solvane::Mirefang
