/*
 * Builds handlers that point the camera at a hero, limit repeated acid hits and voice the damage a
 * hero takes. The camera starts in two steps: a timed buff runs out and applies the camera buff,
 * which selects heroes through a filter and then overrides the camera. The acid limit is also
 * split in two: the hit reaction opens a short window by applying a buff, and that buff cancels
 * acid hits while it lasts. These pairs are joined only by buff name, so a renamed buff must
 * change on both sides.
 */
#include "Common/Behaviors/HeroCore/TrackerBuffs.h"

#include "Common/Behaviors/HeroCore/HeroBuild.h"
#include "Common/Blocks/BlockParams.h"
#include "Common/Helpers/BlockListBuilders.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/World/ActorQuery.h"

namespace Kiv::Solvane::HeroCore {

namespace G = Kiv::Gameplay;
using namespace Build;
using Kiv::Base::hashFnv1a;

void filterHeroes(G::BlockContextRef, G::ActorQuery& query)
{
    query.addRequiredBuff(hashFnv1a("Buff_Vonnel"), true);
    query.setRequireStateFlag0(true);
    // Flag 14 is the mask 0x4000; heroes in that state stay eligible for the camera.
    query.includeStateFlag14();
}

void buildSpectatorCamera(G::CBuff* buff)
{
    G::BuffScript* script = handler(buff, G::WhileActiveTrigger());
    if (!script)
        return;
    // The selection must be added before the camera block, which takes its target from the
    // selected actors.
    G::SelectActorsParams select;
    select.setCircleFilter(&filterHeroes, 0);
    add(script, "BB_SelectActorsFromFilter", &select);
    G::OverrideCameraParams camera;
    camera.setValue(kSpectatorCameraValue);
    camera.mFlags = 1; // follow the first selected actor; only for the local player's own bearer
    add(script, "BB_OverrideCamera", &camera);
}

void buildApplySpectatorCameraAfterDelay(G::CBuff* buff)
{
    // The delay is the duration given by whoever applies this buff, 2 seconds in buildVonnel. Only
    // running out of time starts the camera.
    if (G::BuffScript* script = handler(buff, G::OnTimeOutTrigger())) {
        G::ApplyBuffParams camera = applyRecord("Buff_SpectatorCamera", -1.0f, kTargetBearer);
        add(script, "BB_ApplyBuff", &camera);
    }
}

void buildAcidResist(G::CBuff* buff)
{
    G::PreDamageTrigger trigger;
    trigger.mFilter.mRequiredFlags = kAcidDamageFlag;
    if (G::BuffScript* script = handler(buff, trigger)) {
        ModifyValueParams cancel;
        // Operation 1 with 9999 is the same pair that buildVonnel uses to cancel a dodged hit.
        cancel.mOperation = 1;
        cancel.mValue = G::makeFloatValue(9999.0f);
        add(script, "BB_ModifyDamageInstance", &cancel);
    }
}

namespace {

struct HitVoice {
    const char* mpLifetimeBuff;
    const char* mpEvent;
};
// The table length, the loop bound in buildHitReaction and the six arguments of appendIfChain6
// must change together.
constexpr HitVoice kHitVoices[6] = {
    {"Buff_Jexamunde_LifetimeBuff", "event:/Combat/VONNELS/JEX/Exertion_Jex_DamageTaken"},
    {"Buff_Zevrakin_LifetimeBuff", "event:/Combat/VONNELS/ZEV/Exertion_Zev_Damage_Taken"},
    {"Buff_Yuskavarin_LifetimeBuff", "event:/Combat/VONNELS/YUSKI/Exertion_Yuski_DamageTaken"},
    {"Buff_Praxton_LifetimeBuff", "event:/Combat/VONNELS/PRAX/Exertion_Prax_DamageTaken"},
    {"Buff_UlveyDorsk_LifetimeBuff",
     "event:/Combat/Abilities/Abilities_Player/Abi_Player_Ulvey_Dorsk/Exertion_Ulvey_Damage_Taken"},
    {"Buff_Kettlejaw_LifetimeBuff", "event:/VO/ALLIES/KETTLEJAW/DLC_B/GRUNTS/Extertion_Kettlejaw_Damage_Taken"},
};

} // namespace

void buildHitReaction(G::CBuff* buff)
{
    // The first acid hit lands and opens a half-second window.
    G::PostDamageTrigger computed;
    computed.mFilter.mRequiredFlags = kAcidDamageFlag;
    if (G::BuffScript* script = handler(buff, computed)) {
        G::ApplyBuffParams window = applyRecord("Buff_Vonnel_AcidResist", 0.5f, kTargetBearer);
        // A hit inside the window takes the empty branch, so it does not extend the window. With
        // acid hits at 0, 0.2 and 0.6 seconds, the first opens it, the second leaves it alone and
        // the third opens a new one.
        script->addBlocks(ifBlock(carries("Buff_Vonnel_AcidResist"), {}, blocks("BB_ApplyBuff", &window)));
    }
    if (G::BuffScript* script = handler(buff, G::ReceiveDamageTrigger())) {
        G::IfParams voices[6];
        for (uint32_t i = 0; i < 6; ++i) {
            G::SoundParams voice;
            voice.setFMODEventPath(kHitVoices[i].mpEvent);
            // The lifetime buff a hero carries tells which character it is, and so which voice
            // plays.
            voices[i].mpCondition = carries(kHitVoices[i].mpLifetimeBuff);
            voices[i].mThen = blocks("BB_Sound3D", &voice);
        }
        G::BuildingBlockList list;
        BehaviorList::appendIfChain6(list, voices[0], voices[1], voices[2], voices[3], voices[4], voices[5]);
        script->addBlocks(std::move(list));
    }
}

} // namespace Kiv::Solvane::HeroCore
