// Zorva's gauge: the reading of the persistent buff and the arithmetic of
// its steps, hits, damage, enrage and hard-mode window.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Zorva.h"

#include "Common/Helpers/BossFightConditions.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <algorithm>
#include <cstring>

namespace Kiv::Solvane::Zorva {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kHealth = 0;
constexpr uint32_t kHealthMax = 1;
constexpr uint32_t kSecondaryResource = 3;
// Compared with the window's end in world time: a stored end below 14.9 counts as no window at
// all.
constexpr float kWindowShownFrom = 14.9f;

float clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// The slot's 32 bits, when the variable was written.
template <class T>
bool readSlot(G::CBuff* buff, uint32_t key, T& out)
{
    // A null buff and an unwritten variable both return false and leave the output untouched, so
    // the caller's default stands. Four bytes are copied for the types used here, float and
    // int32_t.
    const void* stored = buff ? buff->mVariables.find(key, false) : nullptr;
    if (!stored)
        return false;
    std::memcpy(&out, stored, sizeof out);
    return true;
}

// Drain (or, below full health, less drain) outside the enrage.
float normalRate(const GaugeReading& g) { return 0.02f * g.mHealthFraction - 0.025f; }

// While this holds, the enrage neither drains nor ends; enrageShouldEnd tests the exact opposite,
// so the two must change together.
bool heldFull(const GaugeReading& g) { return g.mbHardMode || g.mHealthFraction < kLowHealth; }

bool windowOpened(const GaugeReading& g) { return g.mbHasWindowEnd && g.mWindowEnd >= kWindowShownFrom; }

// Runs from 0 when the window opens to 1 at its end and stays at 1 afterwards; with half the
// window left it is 0.5.
float windowProgress(const GaugeReading& g)
{
    return 1.0f - clamp01((g.mWindowEnd - g.mNow) / kWindowSeconds);
}

} // namespace

// Takes one snapshot of buff, markers and attributes. The functions below compute from it alone,
// without touching the game, so one reading gives consistent answers.
GaugeReading readGauge(G::EvalContext& context)
{
    GaugeReading g;
    g.mNow = G::getWorldTime();
    G::CBuff* buff = context.getOwnerBuff();
    // Remembers whether the value was ever written, because an unwritten gauge counts as empty in
    // enrageShouldEnd.
    g.mbHasResource = readSlot(buff, kResource, g.mResource);
    readSlot(buff, kResourceTime, g.mChanged);
    readSlot(buff, kHoldUntil, g.mHoldUntil);
    int32_t latched = 0;
    readSlot(buff, kIsEnraged, latched);
    g.mbLatched = latched == 1;
    int32_t narrative = 0;
    readSlot(buff, kNarrativeFlag, narrative);
    g.mbNarrativeFired = narrative == 1;
    g.mbHasWindowEnd = readSlot(buff, kWindowEnd, g.mWindowEnd);

    G::CActor* bearer = context.getBearer();
    g.mbHardMode = actorHasBuff(bearer, hashFnv1a(kHardModeMarker));
    g.mbRequirements = actorHasBuff(bearer, hashFnv1a(kRequirementsMet));
    if (bearer && G::findChild<G::CAttributeSet>(bearer)) {
        const float maximum = G::getAttributeVector(bearer, kHealthMax).x;
        // Without a positive maximum the fraction has no meaning: read as a
        // bearer without attributes, so no step divides by zero.
        if (maximum > 0.0f) {
            g.mMaximumHealth = maximum;
            g.mHealthFraction = G::getAttributeVector(bearer, kHealth).x / maximum;
        }
        g.mShown = G::getAttributeVector(bearer, kSecondaryResource).x;
    }
    return g;
}

// The order of the tests matters: a hold freezes the value even when it would be held full, and
// being held full beats the enrage's drain. That drain of 0.1 per second empties a full gauge in
// 10 s.
float resourceTickValue(const GaugeReading& g, float dt)
{
    if (g.mNow < g.mHoldUntil)
        return clamp01(g.mResource);
    if (heldFull(g))
        return 1.0f;
    if (g.mbLatched)
        return clamp01(g.mResource - 0.1f * dt);
    if (g.mHealthFraction > 1.0f)
        return 0.0f;
    return clamp01(g.mResource + normalRate(g) * dt);
}

// Returns the change to add to the displayed value, not the value itself. Enraged at 0.8, 3 s
// after the last change, the projection is 0.5; if 0.55 is shown, the result is -0.05.
float resourceDisplayDelta(const GaugeReading& g)
{
    if (g.mNow < g.mHoldUntil)
        return 0.0f;
    const float e = g.mNow - g.mChanged;
    float projected = 0.0f;
    if (g.mbLatched)
        projected = heldFull(g) ? g.mResource + e : g.mResource - 0.1f * e;
    else if (g.mHealthFraction <= 1.0f)
        projected = g.mResource + normalRate(g) * e;
    return clamp01(projected) - g.mShown;
}

float resourceAfterAttackHit(const GaugeReading& g) { return clamp01(g.mResource + 0.04f); }
float resourceAfterAbilityHit(const GaugeReading& g) { return clamp01(g.mResource + 0.08f); }

// During the enrage hits take from the gauge instead of filling it, unless it is held full.
float resourceAfterAttackHitEnraged(const GaugeReading& g)
{
    return clamp01(heldFull(g) ? g.mResource : g.mResource - 0.1f);
}

float resourceAfterAbilityHitEnraged(const GaugeReading& g)
{
    return clamp01(heldFull(g) ? g.mResource : g.mResource - 0.05f);
}

float resourceAfterDamageTaken(const GaugeReading& g, float amount)
{
    if (g.mbLatched)
        return clamp01(g.mResource);
    // Losing a tenth of maximum health adds 0.25. The division relies on a non-zero maximum;
    // readGauge stores only positive ones.
    return clamp01(g.mResource + 2.5f * amount / g.mMaximumHealth);
}

bool enrageShouldStart(const GaugeReading& g) { return !g.mbLatched && g.mResource >= kFull; }

bool enrageShouldEnd(const GaugeReading& g)
{
    return !g.mbHardMode && g.mHealthFraction >= kLowHealth && (!g.mbHasResource || g.mResource <= kEmpty);
}

bool narrativeThresholdReached(const GaugeReading& g) { return !g.mbLatched && g.mResource >= kNarrative; }

// Without the requirements the window ends the moment it opens, so its progress is already 1 and,
// from 14.9 on, hardModeShouldStart refuses.
float hardModeWindowEnd(const GaugeReading& g) { return g.mbRequirements ? g.mNow + kWindowSeconds : g.mNow; }

float hardModeWindowProgress(const GaugeReading& g) { return windowOpened(g) ? windowProgress(g) : 0.0f; }

int32_t hardModeWindowShown(const GaugeReading& g)
{
    if (!windowOpened(g))
        return 0;
    const float p = windowProgress(g);
    return p > 0.0f && p < 1.0f ? 1 : 0;
}

// Needs a full gauge outside the enrage. An opened window blocks the start once more than 99
// percent has passed; if none was opened, the window does not matter.
bool hardModeShouldStart(const GaugeReading& g)
{
    if (g.mbHardMode)
        return false;
    if (windowOpened(g) && windowProgress(g) > 0.99f)
        return false;
    if (g.mbLatched)
        return false;
    return g.mResource >= kFull;
}

} // namespace Kiv::Solvane::Zorva
