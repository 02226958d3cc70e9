/*
 * Builds buffs that attach trigger handlers to block lists: station buffs that point heroes to a
 * pending tutorial step, the steps themselves, a one-shot coin gift, and markers that raise and
 * lower state bits on their bearer. The station and step buffs meet in one custom event,
 * kTutorialComplete: receiving it clears the pointers and steps from the heroes. Lists that act on
 * the heroes first fill the selection and clear it again at their end. Handler lists run later,
 * but numbers read inside a builder, such as the second dragon's amount, are fixed when the buff
 * is built.
 */
#include "Common/Behaviors/SharedBuffs/StationMarkerBuffs.h"

#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "Common/Behaviors/LevelLogic/RunFilters.h"
#include "Common/Behaviors/SharedBuffs/GuidanceBuffs.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Blocks/PlayerStatBlocks.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Helpers/ContentHelpers.h"
#include "KivBase/Components/Component.h"
#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/TimerTriggers.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"

#include <cmath>

namespace Kiv::Solvane::StationMarkerBuffs {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
namespace F = G::ActorStateFlags;

// Ties the header's literal to the event name, so changing one without the other stops the build.
static_assert(hashFnv1a("clientevent_OnRemindingPlayers") == kRemindingPlayersEvent);

namespace {

constexpr uint32_t kTutorialComplete = hashFnv1a("BuffEvent_OnAdditionalTutorialComplete");
constexpr uint32_t kTutorialPointer = hashFnv1a("Buff_PointToBestower_ExtraTutorial");
constexpr const char* kDialogPlaque = "plaqueattachment_solvane_hasdialog";

// A null operation drops the list, which lets callers pass the result of Steps::operation
// unchecked.
void addAll(G::BuffScript* operation, G::BuildingBlockList& list)
{
    if (operation)
        operation->addBlocks(std::move(list));
}

// Fills the selection that later blocks address as kTargetsSelection; a list that calls this ends
// its use with BB_ClearSelection.
void selectHeroes(G::BuildingBlockList& list)
{
    G::SelectActorsParams heroes;
    heroes.setCircleFilter(&ActorQueryPresets::allHeroes, 0);
    Steps::block(list, hashFnv1a("BB_SelectActorsFromFilter"), &heroes);
}

// Makes the station that bears the buff the source of the pointer applied to the heroes. Without a
// buff context or a bearer, source keeps the value it came with.
void stationAsSource(const G::BlockContextRef& context, G::CActor*, uint64_t& source)
{
    if (G::EvalContext* buff = context.buff())
        if (G::CActor* bearer = buff->getBearer())
            source = G::getWorldId(bearer);
}

// The entry's own value is a constant 0 and the amount travels in its second source, so a caller
// may pass any typed value there.
void incStat(G::BuildingBlockList& list, uint8_t target, uint32_t stat, int32_t set, const G::TypedValue32& amount)
{
    BuffStatParams record;
    record.mTargetKind = target;
    record.mEntry.make(stat, set, G::makeIntValue(0)).setSecondSource(amount);
    Steps::block(list, hashFnv1a("BB_IncPlayerStat"), &record);
}

// Adds two handlers: a 0.5 second timer that applies the pointer while the step is pending, and a
// completion handler that takes everything down.
void callAttention(G::CBuff* buff, bool (*pending)(G::EvalContext&), bool artifact)
{
    G::BuildingBlockList point;
    selectHeroes(point);
    G::ApplyBuffParams pointer = Steps::bearerApply(kTutorialPointer);
    pointer.mTarget = G::kTargetsSelection;
    pointer.mpfnAdjustSource = &stationAsSource;
    Steps::block(point, hashFnv1a("BB_ApplyBuff"), &pointer);
    Steps::block(point, hashFnv1a("BB_ClearSelection"), nullptr);
    G::BuildingBlockList tick;
    G::BuildingBlockList idle;
    // The idle list stays empty, so a tick that finds no pending step does nothing.
    Steps::ifBlock(tick, FunctionCondition::create(pending), point, idle);
    addAll(Steps::operation(buff, G::RepeatingTimerTrigger(G::makeFloatValue(0.5f), 0)), tick);

    G::BuildingBlockList done;
    selectHeroes(done);
    // Must sit between the selection and its clearing, because the stat goes to the selected
    // heroes.
    if (artifact)
        incStat(done, G::kTargetsSelection, 264, 1, G::makeIntValue(1));
    Steps::cancelBlock(done, kTutorialPointer, G::kTargetsSelection);
    Steps::block(done, hashFnv1a("BB_ClearSelection"), nullptr);
    // Comes last: ending this buff also ends the timer that would otherwise apply the pointer
    // again.
    Steps::block(done, hashFnv1a("BB_CancelThisBuff"), nullptr);
    addAll(Steps::operation(buff, G::CustomEventTrigger::fromHash(kTutorialComplete)), done);
}

// The callback record takes a plain function of the context, so the step number is baked in as a
// template argument.
template <int Step>
void remind(G::EvalContext&)
{
    publishReminder(Step);
}

CPlayerInfo* infoOf(G::CActor* actor) { return actor ? G::findChild<CPlayerInfo>(actor) : nullptr; }

// Publishes the step's reminder on apply; on completion it cancels the step by name on the
// selected heroes, not just on this bearer. Step 0 also raises a stat by an amount read from the
// bearer while the buff is built.
void tutorialStep(G::CBuff* buff, int32_t step, const char* ownName, void (*reminder)(G::EvalContext&))
{
    G::BuildingBlockList start;
    if (step == 0) {
        CPlayerInfo* info = infoOf(buff->getBearer());
        // A bearer without player info counts as 0, which gives the full amount of 10.
        const float s = info ? info->mRunStats.getValue(0, 0) : 0.0f;
        incStat(start, 2, 2, 2, G::makeIntValue(secondDragonAmount(s)));
    }
    G::CallbackBlockParams publish{reminder};
    Steps::block(start, hashFnv1a("BB_Callback"), &publish);
    addAll(Steps::operation(buff, G::OnApplyTrigger()), start);

    G::BuildingBlockList done;
    selectHeroes(done);
    Steps::cancelBlock(done, hashFnv1a(ownName), G::kTargetsSelection);
    Steps::block(done, hashFnv1a("BB_ClearSelection"), nullptr);
    addAll(Steps::operation(buff, G::CustomEventTrigger::fromHash(kTutorialComplete)), done);
}

// No player info means no gift.
bool giftDue(G::EvalContext& context)
{
    CPlayerInfo* info = infoOf(context.getBearer());
    return info && dreamerGiftDue(info->mRunStats.getValue(4, 0), info->mRunStats.getValue(10, 0));
}

// Raises two bits: the icon's own, and OnRadar, which is common to the radar markers.
template <uint64_t Icon>
void setRadar(G::EvalContext& context)
{
    if (G::CActor* bearer = context.getBearer()) {
        Kiv::Gameplay::Component::setFlags(bearer, Icon, true);
        Kiv::Gameplay::Component::setFlags(bearer, F::OnRadar, true);
    }
}

template <uint64_t Icon>
void clearRadar(G::EvalContext& context)
{
    if (G::CActor* bearer = context.getBearer()) {
        Kiv::Gameplay::Component::setFlags(bearer, Icon, false);
        Kiv::Gameplay::Component::setFlags(bearer, F::OnRadar, false);
    }
}

// Pairs the raising on apply with the lowering on end, using the same icon for both.
template <uint64_t Icon>
void radar(G::CBuff* buff)
{
    G::CallbackBlockParams set{&setRadar<Icon>};
    Steps::block(Steps::operation(buff, G::OnApplyTrigger()), hashFnv1a("BB_Callback"), &set);
    G::CallbackBlockParams clear{&clearRadar<Icon>};
    Steps::block(Steps::operation(buff, G::OnEndTrigger()), hashFnv1a("BB_Callback"), &clear);
}

void dialogPlaque(G::BuildingBlockList& list)
{
    // The dialog marker: the counter over the bearer drawn in the marker's
    // style.
    DisplayBuffCounterParams record;
    record.mpIcon = kDialogPlaque;
    Steps::block(list, hashFnv1a("BB_DisplayBuffCounter"), &record);
}

bool keptPlayer(G::EvalContext&) { return isKeptPlayer(); }

// The list runs only for the kept player.
template <class Trigger>
void forKeptPlayer(G::CBuff* buff, const Trigger& trigger, G::BuildingBlockList& then)
{
    // The otherwise list is left empty, so for other players the trigger fires without effect.
    G::BuildingBlockList list;
    G::BuildingBlockList otherwise;
    Steps::ifBlock(list, FunctionCondition::create(&keptPlayer), then, otherwise);
    addAll(Steps::operation(buff, trigger), list);
}

} // namespace

void publishReminder(int32_t step) { Kiv::Base::gGameEventBus.publish(kRemindingPlayersEvent, step); }

int32_t secondDragonAmount(float statistic)
{
    // The finite test matters for infinity, which would clamp to 10 and give 0; instead it counts
    // as 0 and gives 10. The cast drops the fraction: 3.7 becomes 3 and the result is 7, while -2
    // gives 10 and 25 gives 0.
    const float s = std::isfinite(statistic) ? std::fmin(std::fmax(statistic, 0.0f), 10.0f) : 0.0f;
    return 10 - static_cast<int32_t>(s);
}

// Attribute 10 must equal 3 exactly: (0, 3) is due, (1, 3) and (0, 4) are not.
bool dreamerGiftDue(float attribute4, float attribute10) { return !(attribute4 > 0.0f) && attribute10 == 3.0f; }

void buildDragonCallAttention(G::CBuff* buff) { callAttention(buff, &GuidanceBuffs::dragonStepPending, false); }
void buildDreamerCallAttention(G::CBuff* buff) { callAttention(buff, &GuidanceBuffs::dreamerStepPending, false); }
void buildArtifactCallAttention(G::CBuff* buff) { callAttention(buff, &GuidanceBuffs::artifactStepPending, true); }
// The number appears twice: the argument decides whether the stat block is added, the template
// argument is what gets published. Keep the two equal.
void buildSecondDragonStep(G::CBuff* buff) { tutorialStep(buff, 0, "Buff_ExtraTutorial_SecondDragon", &remind<0>); }
void buildDreamerStep(G::CBuff* buff) { tutorialStep(buff, 1, "Buff_ExtraTutorial_Dreamer", &remind<1>); }
void buildArtifactStep(G::CBuff* buff) { tutorialStep(buff, 2, "Buff_ExtraTutorial_Artifact", &remind<2>); }

// The test runs when the buff is applied, and the buff cancels itself whether or not the gift was
// due. The 200 travels as the coin buff's first integer parameter.
void buildDreamerGift(G::CBuff* buff)
{
    G::BuildingBlockList list;
    G::BuildingBlockList gift;
    G::ApplyBuffParams coins = Steps::bearerApply(hashFnv1a("Buff_Currency_Gained_LightCoins_FromMisc"), 0.1f);
    coins.mIntParam1 = G::makeIntValue(200);
    Steps::block(gift, hashFnv1a("BB_ApplyBuff"), &coins);
    G::BuildingBlockList nothing;
    Steps::ifBlock(list, FunctionCondition::create(&giftDue), gift, nothing);
    Steps::block(list, hashFnv1a("BB_CancelThisBuff"), nullptr);
    addAll(Steps::operation(buff, G::OnApplyTrigger()), list);
}

void buildRadarDreamer(G::CBuff* buff) { radar<F::RadarDreamer>(buff); }
void buildRadarDragon(G::CBuff* buff) { radar<F::RadarDragon>(buff); }
void buildRadarArtifact(G::CBuff* buff) { radar<F::RadarArtifact>(buff); }
void buildRadarShimmering(G::CBuff* buff) { radar<F::RadarShimmering>(buff); }
void buildRadarGauntlet(G::CBuff* buff) { radar<F::RadarGauntlet>(buff); }

// Raises the same RadarInteract bit as buildHasDialog, but without the kept-player test.
void buildRadarNewArtifact(G::CBuff* buff)
{
    G::BuildingBlockList plaque;
    dialogPlaque(plaque);
    addAll(Steps::operation(buff, G::WhileActiveTrigger()), plaque);
    radar<F::RadarInteract>(buff);
}

void buildRadarSwapChar(G::CBuff* buff)
{
    G::PfxParams pfx;
    pfx.setPath("build://Effects/UI/Interactable/Interactable.pfx").setAttachOrigin().setKillAtEnd(true);
    pfx.setAlpha(1.0f).setColorFloat(0.2f, 1.0f, 0.2f);
    pfx.setFloatParameter("iconIndex", 0.0f).setFloatParameter2("heightOffset", 2.5f);
    G::BuildingBlockList effect;
    Steps::block(effect, PresentationKind::kBuffPlayPfx, &pfx);
    addAll(Steps::operation(buff, G::WhileActiveTrigger()), effect);
    Steps::expandOnReapply(buff);
    radar<F::RadarSwapChar>(buff);
}

// Cannot use radar<>, which would add its callbacks untested; here the plaque, the raising and the
// lowering each go through their own kept-player test.
void buildHasDialog(G::CBuff* buff)
{
    G::BuildingBlockList plaque;
    dialogPlaque(plaque);
    forKeptPlayer(buff, G::WhileActiveTrigger(), plaque);
    G::BuildingBlockList set;
    G::CallbackBlockParams setRecord{&setRadar<F::RadarInteract>};
    Steps::block(set, hashFnv1a("BB_Callback"), &setRecord);
    forKeptPlayer(buff, G::OnApplyTrigger(), set);
    G::BuildingBlockList clear;
    G::CallbackBlockParams clearRecord{&clearRadar<F::RadarInteract>};
    Steps::block(clear, hashFnv1a("BB_Callback"), &clearRecord);
    forKeptPlayer(buff, G::OnEndTrigger(), clear);
}

} // namespace Kiv::Solvane::StationMarkerBuffs
