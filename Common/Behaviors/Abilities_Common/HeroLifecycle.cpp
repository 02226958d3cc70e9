// The hero's spawn, death, dead idle, intercepted death and spawn-point warp.
#include "Common/Behaviors/Abilities_Common/CommonAbilities.h"
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/GameBlockParams.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/ContentPredicates.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/GameplayHelpers.h"
#include "KivGameplay/Common/Abilities/TeleportParams.h"
#include "KivGameplay/Common/Abilities/TimelineElementFactories.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivRTTI/Schema/TypeInfo.h"

namespace Kiv::Solvane::CommonAbilities {

using Kiv::Base::hashFnv1a;

namespace {

constexpr uint32_t kDeathAnimation = 0xbd28bd4d;
constexpr uint32_t kDeadLoopAnimation = 0x36fa7cec;
constexpr uint32_t kSpawnAnimation = 0x9f77283f;
constexpr uint32_t kSpawnSecondAnimation = 0xe888ba1d;
constexpr uint32_t kInterceptTag = hashFnv1a("Hero_DeathIntercept");
// Pins the hash, so editing the tag's text stops the build instead of quietly changing the tag
// that the invulnerability buff carries.
static_assert(kInterceptTag == 0xbd7ec28e);

struct DefaultTool {
    const char* mpLifetimeBuff;
    const char* mpMarker;
    uint32_t mData;
};
// A row reads: an owner with this lifetime buff gets this marker, applied with this data key. The
// spawn tests every row separately, so an owner holding two of the lifetime buffs would get two
// markers.
constexpr DefaultTool kDefaultTools[] = {
    {"Buff_Zevrakin_LifetimeBuff", "BuffMarker_Ability_Common_001_Shuriken", 0x61f65240},
    {"Buff_Praxton_LifetimeBuff", "BuffMarker_Ability_Common_002_Hook", 0xb2763be0},
    {"Buff_Jexamunde_LifetimeBuff", "BuffMarker_Ability_Common_003_Invulnerability", 0x739cfc6b},
    {"Buff_Yuskavarin_LifetimeBuff", "BuffMarker_Ability_Common_004_Taunt", 0xf9cbc9fd},
    {"Buff_UlveyDorsk_LifetimeBuff", "BuffMarker_Ability_Common_005_Heckle", 0x83abffa6},
    {"Buff_Kettlejaw_LifetimeBuff", "BuffMarker_Ability_Common_006_Landmines", 0x3a53e996},
};

// Null when the context has no owner or the owner has no ability set. Both callers treat the two
// cases alike.
G::CAbilitySet* ownerAbilitySet(G::TimelineContext& context)
{
    G::CActor* owner = context.getOwnerActor();
    return owner ? G::findChild<G::CAbilitySet>(owner) : nullptr;
}

// Wraps the branch on a buff test. Both lists are handed over to the branch, so fill them before
// the call and do not reuse them afterwards.
void hasBuff(G::Timeline& list, const char* buff, G::Timeline& then, G::Timeline& otherwise)
{
    Steps::branch(list, BuffStackCondition::create(hashFnv1a(buff), 0, 0), then, otherwise);
}

} // namespace

// Goes from the owner to its ability set, the ability in the tool slot, and that ability's
// definition name. A gap anywhere along the way, or an empty name, counts as no tool. The
// placeholder ability is recognised by its name hash, so a slot bound by emptyToolSlot also
// reports false.
bool hasRealTool(G::TimelineContext& context)
{
    G::CAbilitySet* set = ownerAbilitySet(context);
    G::CAbility* tool = set ? set->findOwnAbility(kToolSlot) : nullptr;
    const char* name = tool && tool->mpDefinition ? tool->mpDefinition->mpName : nullptr;
    if (!name || !*name)
        return false;
    const uint32_t hash = hashFnv1a(name);
    return hash != 0 && hash != kEmptyTool;
}

void emptyToolSlot(G::TimelineContext& context)
{
    if (G::CAbilitySet* set = ownerAbilitySet(context))
        set->bindKey(kToolSlot, kEmptyTool);
}

bool isSessionHost(G::TimelineContext&) { return SessionHelpers::isAuthority(); }

// A level variable that was never set reads as 0, so only a stored value of exactly 1 counts as
// running.
bool isNarrativeSpawnRunning(G::TimelineContext&)
{
    const uint32_t variable = kNarrativeSpawnVariable;
    return LevelVariables::getIntOr(&variable, 0) == 1;
}

bool isZevrakin(G::TimelineContext& context)
{
    return HeroPredicates::actorIsHero(context.getOwnerActor(), HeroPredicates::Hero::kZevrakin);
}

// Reads the wait from the owner's tuning row at byte 464 (116 words of 4 bytes). The record is
// given the row type's size along with the pointer. When the row or its type is not found, an
// empty record is read instead of a null row.
G::ValueWord deathWait(G::TimelineContext& context)
{
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* row = Tuning::rowForActor(context.getOwnerActor(), &type);
    const DesignRecord record = row && type ? DesignRecord(row, type->size()) : DesignRecord();
    return G::ValueWord::ofFloat(record.readF32(kDeathWaitOffset));
}

// Only lays out the timeline. The session, tool and narrative tests are passed as function
// pointers and are not called here, so their answers belong to the spawn being played and not to
// the moment of building.
void buildHeroSpawn(G::CAbility* ability)
{
    G::Timeline& list = ability->mTimeline;
    Steps::lockBoth(list);
    Steps::cancelBuff(list, hashFnv1a("Buff_SpectatorCamera"));
    Steps::cancelBuff(list, hashFnv1a("Buff_ApplySpectatorCameraAfterDelay"));
    {
        // The host list stays empty on purpose of the test: the camera override goes only to a
        // machine that is not the session authority.
        G::Timeline host;
        G::Timeline client;
        G::OverrideCameraParams camera;
        camera.setValue(29.0f);
        camera.setExtraValue(1.0f);
        camera.mOptions[0] = 2;
        camera.mOptions[1] = 0;
        camera.mOptions[2] = 2;
        camera.mOptions[3] = 1;
        camera.setFlag0();
        Steps::add(client, PresentationKind::kOverrideCamera, &camera);
        Steps::branch(list, FunctionCondition::create(&isSessionHost), host, client);
    }
    Steps::applyBuff(list, "Buff_IJustSpawnedNoNarrative", 0.5f);
    {
        // An owner with a real tool takes the empty list and keeps it. Otherwise the slot is first
        // bound to the placeholder, then the default tool markers are tried. For example, an owner
        // with Buff_Zevrakin_LifetimeBuff gets the shuriken marker with data key 0x61f65240, and
        // the other five rows fall into their empty lists.
        G::Timeline real;
        G::Timeline none;
        G::TimelineCallbackParams empty{&emptyToolSlot};
        Steps::add(none, hashFnv1a("AB_Callback"), &empty);
        // The two lists are declared inside the loop because each branch takes their contents
        // away. Every row starts with fresh ones.
        for (const DefaultTool& tool : kDefaultTools) {
            G::Timeline marker;
            G::Timeline nothing;
            Steps::applyBuff(marker, Steps::Apply{hashFnv1a(tool.mpMarker), -1.0f, false, 0, tool.mData});
            hasBuff(none, tool.mpLifetimeBuff, marker, nothing);
        }
        Steps::branch(list, FunctionCondition::create(&hasRealTool), real, none);
    }
    Steps::playAnimation(list, kSpawnAnimation, 0, kSpawnSecondAnimation);
    // These five have no running time of their own (-1) and are flagged as applied for the
    // ability, unlike the timed buffs around them.
    for (const char* buff : {"Buff_PlayerFacing_DisableDash", "Buff_PlayerFacing_DisableSpecial",
                             "Buff_PlayerFacing_DisableTool", "Buff_PlayerFacing_DisablePrimary", "Buff_HidePlaque"})
        Steps::applyBuff(list, buff, -1.0f, true);
    // The mesh stays hidden for 0.2 s but the timeline waits only 0.1 s, so the arrival sound and
    // portal effect below begin while the hero is still invisible.
    Steps::applyBuff(list, "Buff_HideMesh", 0.2f);
    Steps::wait(list, 0.1f);
    {
        // The nested branches are built from the inside out, since a list must be complete before
        // a branch takes it. The sound and portal effect need all three answers: no narrative
        // spawn running, no Buff_Hero_NoEffectSpawn, and Buff_InHomeLair present. Every other
        // combination ends in an empty list.
        G::Timeline lair;
        G::Timeline away;
        Steps::sound2D(lair, "event:/PC/Character_Spawn_2D");
        Steps::applyBuff(lair, "Buff_VonnelPortal_Out_FX", 1.5f);
        G::Timeline effect;
        G::Timeline quiet;
        hasBuff(effect, "Buff_InHomeLair", lair, away);
        G::Timeline notNarrative;
        G::Timeline narrative;
        hasBuff(notNarrative, "Buff_Hero_NoEffectSpawn", quiet, effect);
        Steps::branch(list, FunctionCondition::create(&isNarrativeSpawnRunning), narrative, notNarrative);
    }
    Steps::wait(list, 0.8f);
    Steps::lockMovement(list, false);
    Steps::lockAbilities(list, false);
}

// Locks movement only; abilities are not touched here, so there is no ability release at the end
// either.
void buildHeroDeath(G::CAbility* ability)
{
    G::Timeline& list = ability->mTimeline;
    Steps::lockMovement(list, true);
    Steps::cancelBuff(list, hashFnv1a("Buff_TeamAffiliationEffect"));
    Steps::playAnimation(list, kDeathAnimation);
    Steps::sound2D(list, "event:/PC/Character_ResetAll_Parameters");
    Steps::sound2D(list, "event:/PC/Character_Death_Cutscene");
    // A callback and not a number, so the wait comes from the tuning row of the hero that is
    // dying, while the builder itself knows no hero.
    G::TypedValue32 wait;
    wait.setCallback(&deathWait);
    Steps::waitFor(list, wait);
    Steps::shaderFlash(list, ShaderFlashParams{0.5f, 0.0f, 1.0f, {255.0f, 255.0f, 50.0f}, {255.0f, 200.0f, 50.0f}});
    Steps::wait(list, 1.0f);
    // The second false means the mesh is not restored when the element stops, so the body stays
    // hidden after the timeline is over. It comes 1 s after the flash starts, which leaves the
    // flash something to show on.
    Steps::hideMesh(list, false, false);
    Steps::lockMovement(list, false);
}

// Only one hero has a looping dead pose here. For the others the branch hides the mesh and leaves
// it hidden. The wait and the releases are shared by both.
void buildHeroDeathAnimLoop(G::CAbility* ability)
{
    G::Timeline& list = ability->mTimeline;
    Steps::lockBoth(list);
    G::Timeline zevrakin;
    G::Timeline other;
    Steps::playAnimation(zevrakin, kDeadLoopAnimation, 0x1);
    Steps::sound3D(zevrakin, "event:/PC/Character_Spawn_01", false);
    Steps::hideMesh(other, false, false);
    Steps::branch(list, FunctionCondition::create(&isZevrakin), zevrakin, other);
    Steps::wait(list, 1.0f);
    Steps::lockMovement(list, false);
    Steps::lockAbilities(list, false);
}

// The waits add up to 1.5 s: the revive event goes out at 0.3 s, movement is released at 0.9 s and
// abilities at 1.5 s. The 2 s protection buffs are applied before the first wait, so they cover
// the hero for another 0.5 s after full control returns. Lengthening the waits eats into that
// margin.
void buildHeroDeathIntercept(G::CAbility* ability)
{
    G::Timeline& list = ability->mTimeline;
    Steps::lockBoth(list);
    Steps::applyBuff(list, "Buff_Intangibility_Duration", 2.0f);
    // Carries the intercept tag, which the later invulnerability buff, a different definition,
    // does not.
    Steps::applyBuff(list, Steps::Apply{hashFnv1a("Buff_Invulnerability_Duration"), 2.0f, false, kInterceptTag, 0});
    Steps::levelEvent(list, kDeathInterceptedEvent);
    G::PfxParams revive;
    revive.setPath("build://Effects/UI/Revive/Revive.pfx").setAttachOrigin();
    // The effect lasts 4 s against a timeline of 1.5 s, so it must not be killed at the end. It
    // also stays where it started when the hero moves off.
    revive.setFollow(false).setParentToActor(false).setKillAtEnd(false).setDuration(4.0f);
    Steps::playPfx(list, revive);
    Steps::applyBuff(list, "Buff_Intangibility_Duration", 2.0f);
    Steps::applyBuff(list, "Buff_Invulnerability_Duration_ForDeathIntercept", 2.0f);
    Steps::wait(list, 0.3f);
    Steps::ownerBuffEvent(list, kReviveBuffEvent);
    Steps::wait(list, 0.3f);
    Steps::wait(list, 0.3f);
    Steps::lockMovement(list, false);
    Steps::wait(list, 0.3f);
    Steps::wait(list, 0.3f);
    Steps::lockAbilities(list, false);
}

// The portal effect and sound run for 0.2 s before the hero moves, and control returns 0.2 s after
// the move.
void buildHeroSpawnPointWarp(G::CAbility* ability)
{
    G::Timeline& list = ability->mTimeline;
    Steps::lockBoth(list);
    Steps::applyBuff(list, "Buff_VonnelPortal_Out_FX", 1.5f);
    Steps::sound3D(list, "event:/PC/Character_Spawn_01");
    Steps::wait(list, 0.1f);
    Steps::wait(list, 0.1f);
    // Applied just ahead of the teleport, so the hero already carries it while being moved. It
    // lapses halfway through the 0.2 s wait that follows.
    Steps::applyBuff(list, "Buff_JustSpawnWarped", 0.1f);
    G::TeleportParams teleport;
    G::setTeleportProviders(teleport);
    teleport.mTargetSet = G::kTargetsOwner;
    Steps::add(list, hashFnv1a("AB_Teleport"), &teleport);
    Steps::wait(list, 0.2f);
    Steps::lockAbilities(list, false);
    Steps::lockMovement(list, false);
}

} // namespace Kiv::Solvane::CommonAbilities
