/*
 * Builds the buffs worn by reward actors out of two parts: a visual effect that runs while the
 * buff is active, and a repeating locator that turns the heroes towards the bearer. The build
 * functions combine these parts, and the table near the end binds each builder to its buff name. A
 * static linker registers the table at start-up, so a new buff needs both a builder and a row.
 */
#include "Common/Behaviors/LevelLogic/RewardActorBuffs.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/DefinitionThunks.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <array>
#include <span>

namespace Kiv::Solvane::RewardActorBuffs {

namespace G = Kiv::Gameplay;
namespace Steps = Kiv::Solvane::Steps;

namespace {

// The heroes point at the bearer: it applies the pointer.
void bearerAsSource(const G::BlockContextRef& context, G::CActor*, uint64_t& source)
{
    // The source stays as it came in when there is no buff or no bearer.
    if (G::EvalContext* buff = context.buff())
        if (G::CActor* bearer = buff->getBearer())
            source = G::getWorldId(bearer);
}

} // namespace

G::BuffScript* appendLocatorOperation(G::CBuff* buff)
{
    G::BuffScript* timer = Steps::operation(buff, G::RepeatingTimerTrigger(G::makeFloatValue(1.0f), 0));
    if (!timer)
        return nullptr;
    // The selection comes first because the apply step targets whatever is selected. It is made
    // again on each tick, so heroes who arrive later are covered.
    G::SelectActorsParams heroes;
    heroes.setCircleFilter(&ActorQueryPresets::allHeroes, 0);
    Steps::block(timer, Kiv::Base::hashFnv1a("BB_SelectActorsFromFilter"), &heroes);
    G::ApplyBuffParams pointer = Steps::bearerApply(Kiv::Base::hashFnv1a("Buff_PointToBestower"));
    // The target moves from the bearer to the selected heroes, while the callback names the bearer
    // as source, which gives the pointer its direction.
    pointer.mTarget = G::kTargetsSelection;
    pointer.mpfnAdjustSource = &bearerAsSource;
    Steps::block(timer, Kiv::Base::hashFnv1a("BB_ApplyBuff"), &pointer);
    return timer;
}

void buildLocator(G::CBuff* buff) { appendLocatorOperation(buff); }

G::PfxParams bearerEffect(const char* path, bool full)
{
    G::PfxParams effect;
    effect.setPath(path).setJointHash("CenterBody").setKillAtEnd(true);
    // Without the full setting these values keep the defaults of PfxParams.
    if (full)
        effect.setColorFloat(1.0f, 1.0f, 1.0f).setAlpha(0.1f).setDuration(-1.0f).setRadius(0.2f);
    return effect;
}

namespace {

// The effect on the bearer while the buff lasts.
void appendEffect(G::CBuff* buff, const char* path, bool full)
{
    const G::PfxParams effect = bearerEffect(path, full);
    Steps::block(Steps::operation(buff, G::WhileActiveTrigger()), PresentationKind::kBuffPlayPfx, &effect);
}

// A string literal cannot be a template argument, so the path comes in as the address of a named
// pointer. Each address yields a separate function with the plain signature that buffThunk takes.
template <const char* const* Path>
void buildRewardEffect(G::CBuff* buff)
{
    appendEffect(buff, *Path, true);
}

} // namespace

void buildPickupableActor(G::CBuff* buff)
{
    appendEffect(buff, kPickupableEffect, true);
    appendLocatorOperation(buff);
}

void buildDragonCoinEffect(G::CBuff* buff) { appendEffect(buff, kDragonCoinEffect, false); }

void buildDragonCoinActor(G::CBuff* buff)
{
    // The effect is applied through its name hash, so this builder relies on that buff keeping its
    // row in the table.
    const G::ApplyBuffParams effect = Steps::bearerApply(Kiv::Base::hashFnv1a("Buff_DragonCoin_Effect"));
    Steps::block(Steps::operation(buff, G::WhileActiveTrigger()), Kiv::Base::hashFnv1a("BB_ApplyBuff"), &effect);
    appendLocatorOperation(buff);
}

namespace {

constexpr const char* kPowerEffectPath = kPowerEffect;
constexpr const char* kAllEffectPath = kAllEffect;

// The array size must follow the rows: with too few rows the rest would be empty records with null
// names, and these would be linked too.
std::array<G::BuffDefinitionRecord, 8> gLinks{{
    {"Buff_Rewards_Obtained", &markerBuffThunk, nullptr},
    {"Buff_Rogue_Pickupable_Actor", &buffThunk<&buildPickupableActor>, nullptr},
    {"Buff_DragonCoin_Effect", &buffThunk<&buildDragonCoinEffect>, nullptr},
    {"Buff_Rogue_Rewards_Actor_DragonCoin", &buffThunk<&buildDragonCoinActor>, nullptr},
    {"Buff_Rogue_Rewards_Power_Effect", &buffThunk<&buildRewardEffect<&kPowerEffectPath>>, nullptr},
    {"Buff_Rogue_Rewards_All_Effect", &buffThunk<&buildRewardEffect<&kAllEffectPath>>, nullptr},
    {"Buff_Rogue_Rewards_Actor", &buffThunk<&buildLocator>, nullptr},
    {"Buff_Catching_Up", &buffThunk<&buildLocator>, nullptr},
}};

struct UnitLinker {
    UnitLinker()
    {
        GameStatics::initialize();
        linkDefinitions(std::span<G::BuffDefinitionRecord>(gLinks));
    }
};

// Declared after the table, so the rows are ready when the constructor links them.
UnitLinker gLinker;

} // namespace

} // namespace Kiv::Solvane::RewardActorBuffs
