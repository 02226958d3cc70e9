// Zorva's condition and value callbacks: her markers on the ability's owner
// or the buff's bearer, the persistent buff's latch and narrative flag, the
// values its blocks and effects read, and her attacks' draws.
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Zorva.h"

#include "Common/Helpers/BossFightConditions.h"
#include "Common/Helpers/GameRandom.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/TypedValue.h"

#include <cmath>
#include <cstring>

namespace Kiv::Solvane::Zorva {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

namespace {

// Timeline callbacks look at the ability's owner, buff callbacks at the buff's bearer, so each
// marker needs one helper for each kind of context.
bool ownerCarries(G::TimelineContext& context, const char* buff)
{
    return actorHasBuff(context.getOwnerActor(), hashFnv1a(buff));
}

bool bearerCarries(G::EvalContext& context, const char* buff)
{
    return actorHasBuff(context.getBearer(), hashFnv1a(buff));
}

// A missing buff or variable reads as zero. The stored bytes are copied without a type check, so T
// must be the type the variable was stored with.
template <class T>
T ownVariable(G::EvalContext& context, uint32_t key)
{
    T value{};
    const G::CBuff* buff = context.getOwnerBuff();
    if (const void* stored = buff ? buff->mVariables.find(key, false) : nullptr)
        std::memcpy(&value, stored, sizeof value);
    return value;
}

constexpr float kTwoPi = 6.28318530717958f;

// sin(acos(c)) equals sqrt(1 - c * c), so the distance shrinks to 0 as u2 nears 0 or 1 and is at
// its full 5.4 to 10.4 at u2 = 0.5. Draws of 0.25, 0.5 and 0.2 give a quarter turn and 6.4, so the
// point is 6.4 along +z; with u2 = 0.9 the distance falls to 3.84. Height stays the centre's.
Kiv::Math::Vector3 randomPointAround(const Kiv::Math::Vector3& centre)
{
    const float u1 = GameRandom::unit();
    const float u2 = GameRandom::unit();
    const float u3 = GameRandom::unit();
    const float angle = kTwoPi * u1;
    const float c = 2.0f * u2 - 1.0f;
    const float distance = (5.4f + 5.0f * u3) * std::sin(std::acos(c));
    return {centre.x + distance * std::cos(angle), centre.y, centre.z + distance * std::sin(angle)};
}

} // namespace

bool ownerIsHardMode(G::TimelineContext& context) { return ownerCarries(context, kHardModeMarker); }
bool bearerIsHardMode(G::EvalContext& context) { return bearerCarries(context, kHardModeMarker); }
bool ownerIsFlameVariant(G::TimelineContext& context) { return ownerCarries(context, kFlameVariant); }
bool bearerIsFlameVariant(G::EvalContext& context) { return bearerCarries(context, kFlameVariant); }

bool ownerIsFlameVariantOrHardMode(G::TimelineContext& context)
{
    return ownerIsFlameVariant(context) || ownerIsHardMode(context);
}

bool bearerHasHardModeRequirements(G::EvalContext& context) { return bearerCarries(context, kRequirementsMet); }
// Just the value 1 counts as latched; an unset variable reads 0 and gives false.
bool isEnragedLatched(G::EvalContext& context) { return ownVariable<int32_t>(context, kIsEnraged) == 1; }
bool narrativeFired(G::EvalContext& context) { return ownVariable<int32_t>(context, kNarrativeFlag) == 1; }

// An absolute world time, not a duration, so evaluating it again later moves the result on.
G::ValueWord nowPlusOne(G::EvalContext&) { return G::ValueWord::ofFloat(G::getWorldTime() + 1.0f); }
G::ValueWord nowPlusThree(G::EvalContext&) { return G::ValueWord::ofFloat(G::getWorldTime() + 3.0f); }
G::ValueWord effectValueOne(G::EvalContext&) { return G::ValueWord::ofFloat(1.0f); }

// Reads 0 until the variable has been stored.
G::ValueWord bladeVisibleValue(G::EvalContext& context)
{
    return G::ValueWord::ofFloat(ownVariable<float>(context, kBladeVisible));
}

bool coinFlip(G::TimelineContext&) { return GameRandom::unit() > 0.5f; }

Kiv::Math::Vector3 randomPointAroundOwner(G::TimelineContext& context)
{
    // With no owner the point is drawn around the world origin.
    const G::CActor* owner = context.getOwnerActor();
    return randomPointAround(owner ? owner->getPosition() : Kiv::Math::Vector3{});
}

Kiv::Math::Vector3 randomPointAroundTarget(G::TimelineContext& context)
{
    return randomPointAround(context.mpAbility ? context.mpAbility->getTargetPosition() : Kiv::Math::Vector3{});
}

} // namespace Kiv::Solvane::Zorva
