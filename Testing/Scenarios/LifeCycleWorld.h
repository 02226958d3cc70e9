#pragma once
// A host world for the life-cycle content: actors from test definitions
// with their abilities built from the registered definitions, the game's
// block factories, buff descriptors for every buff the content names (an
// empty definition stands in for a buff no unit registers), a fake clock
// stepped by whole frames, and recorders in place of the game's presentation
// elements and blocks (they take the keys over, so the game's own do not run
// beside them): each run is kept with its kind, a detail and the world time.
#include "Common/Behaviors/Abilities_Common/TimelineSteps.h"
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Components/SolvaneComponents.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/GameplayBehaviors/PfxParams.h"
#include "KivGameplay/Common/GameplayBehaviors/PresentationParams.h"
#include "KivGameplay/Common/GameplayBehaviors/SoundParams.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/TrackedCast.h"
#include "Testing/TimeHooks.h"

#include <cstddef>
#include <cstdio>
#include <deque>
#include <new>
#include <string>
#include <vector>

namespace Kiv::Solvane::Testing {

struct Shown {
    std::string mKind;
    std::string mDetail;
    float mTime;
};

inline std::vector<Shown>& shown()
{
    static std::vector<Shown> list;
    return list;
}

inline std::string presentationDetail(uint32_t kind, const void* params)
{
    namespace K = PresentationKind;
    if (!params)
        return {};
    if (kind == K::kSound2D || kind == K::kSound3D || kind == K::kBuffSound3D) {
        const char* path = static_cast<const Kiv::Gameplay::SoundParams*>(params)->mpEventPaths[0];
        return path ? path : "";
    }
    if (kind == K::kPlayPfx || kind == K::kBuffPlayPfx) {
        const auto* pfx = static_cast<const Kiv::Gameplay::PfxParams*>(params);
        std::string detail = pfx->mpPath ? pfx->mpPath : "";
        // An effect whose condition is a constant false never spawns.
        if (pfx->mCondition.isSet() && pfx->mCondition.kind() == Kiv::Gameplay::kValueConstant &&
            pfx->mCondition.constant() == 0)
            detail += " (never spawned)";
        return detail;
    }
    if (kind == K::kHideMesh || kind == K::kBuffHideMesh)
        return static_cast<const Kiv::Gameplay::HideMeshParams*>(params)->mFirst ? "show" : "hide";
    if (kind == K::kPlayAnimation) {
        // An animation chosen when it plays has no id to show here.
        if (static_cast<const Kiv::Gameplay::PlayAnimationParams*>(params)->mAnimation.kind() !=
            Kiv::Gameplay::kValueConstant)
            return "computed";
        char text[16];
        std::snprintf(text, sizeof text, "%08x",
                      static_cast<const Kiv::Gameplay::PlayAnimationParams*>(params)->mAnimation.constant());
        return text;
    }
    return {};
}

inline const char* presentationName(uint32_t kind)
{
    namespace K = PresentationKind;
    switch (kind) {
    case K::kPlayAnimation: return "AB_PlayAnimation";
    case K::kPlayPfx: return "AB_PlayPfx";
    case K::kSound2D: return "AB_Sound2D";
    case K::kSound3D: return "AB_Sound3D";
    case K::kShaderFlash: return "AB_ShaderFlash";
    case K::kShakeMesh: return "AB_ShakeMesh";
    case K::kHideMesh: return "AB_HideMesh";
    case K::kDeathSink: return "AB_DeathSink";
    case K::kOverrideCamera: return "AB_OverrideCamera";
    case K::kLockAnimations: return "AB_LockAnimations";
    case K::kBuffSound3D: return "BB_Sound3D";
    case K::kBuffPlayPfx: return "BB_PlayPfx";
    case K::kBuffHideMesh: return "BB_HideMesh";
    case K::kBuffShaderFlash: return "BB_ShaderFlash";
    case K::kBuffZoomCamera: return "BB_ZoomCamera";
    case K::kBuffOverrideCamera: return "BB_OverrideCamera";
    default: return "?";
    }
}

// Arena-built: the texts are kept in place (arena memory is not freed).
struct ShownText {
    void set(const std::string& kind, const std::string& detail)
    {
        std::snprintf(mKind, sizeof mKind, "%s", kind.c_str());
        std::snprintf(mDetail, sizeof mDetail, "%s", detail.c_str());
    }
    char mKind[24] = {};
    char mDetail[160] = {};
};

class ShownElement : public Kiv::Gameplay::TimelineElement {
public:
    void update(Kiv::Gameplay::TimelineContext&) override
    {
        shown().push_back({mText.mKind, mText.mDetail, Kiv::Gameplay::getWorldTime()});
    }
    ShownText mText;
};

// A held start shows "start", its stop "stop", a one-shot run nothing more.
class ShownBlock : public Kiv::Gameplay::BuildingBlock {
public:
    int32_t execute(Kiv::Gameplay::EvalContext&) override
    {
        shown().push_back({mText.mKind, mText.mDetail, Kiv::Gameplay::getWorldTime()});
        return 1;
    }
    void apply(Kiv::Gameplay::EvalContext&) override
    {
        shown().push_back({mText.mKind, std::string(mText.mDetail) + " start", Kiv::Gameplay::getWorldTime()});
    }
    void remove(Kiv::Gameplay::EvalContext&) override
    {
        shown().push_back({mText.mKind, std::string(mText.mDetail) + " stop", Kiv::Gameplay::getWorldTime()});
    }
    ShownText mText;
};

template <class T>
T* inScratch()
{
    void* memory = Kiv::Gameplay::ScratchArena::allocate(Kiv::Gameplay::ScratchArena::current(), sizeof(T), 8);
    return memory ? new (memory) T() : nullptr;
}

template <uint32_t Kind>
Kiv::Gameplay::TimelineElement* makeShownElement(const void* params)
{
    auto* element = inScratch<ShownElement>();
    if (element)
        element->mText.set(presentationName(Kind), presentationDetail(Kind, params));
    return element;
}

template <uint32_t Kind>
Kiv::Gameplay::BuildingBlock* makeShownBlock(const void* params)
{
    auto* block = inScratch<ShownBlock>();
    if (block)
        block->mText.set(presentationName(Kind), presentationDetail(Kind, params));
    return block;
}

// The recorders take the presentation keys over: a timeline element key
// holds one factory, and a buff block key's chain is emptied first, so the
// game's own presentation blocks do not run beside the recorders.
inline void registerShownPresentation()
{
    namespace K = PresentationKind;
    using Kiv::Gameplay::registerBuildingBlock;
    using Kiv::Gameplay::registerTimelineElement;
    using Kiv::Gameplay::unregisterBuildingBlock;
    registerTimelineElement(K::kPlayAnimation, &makeShownElement<K::kPlayAnimation>);
    registerTimelineElement(K::kPlayPfx, &makeShownElement<K::kPlayPfx>);
    registerTimelineElement(K::kSound2D, &makeShownElement<K::kSound2D>);
    registerTimelineElement(K::kSound3D, &makeShownElement<K::kSound3D>);
    registerTimelineElement(K::kShaderFlash, &makeShownElement<K::kShaderFlash>);
    registerTimelineElement(K::kShakeMesh, &makeShownElement<K::kShakeMesh>);
    registerTimelineElement(K::kHideMesh, &makeShownElement<K::kHideMesh>);
    registerTimelineElement(K::kDeathSink, &makeShownElement<K::kDeathSink>);
    registerTimelineElement(K::kOverrideCamera, &makeShownElement<K::kOverrideCamera>);
    registerTimelineElement(K::kLockAnimations, &makeShownElement<K::kLockAnimations>);
    unregisterBuildingBlock(K::kBuffSound3D);
    registerBuildingBlock(K::kBuffSound3D, &makeShownBlock<K::kBuffSound3D>);
    unregisterBuildingBlock(K::kBuffPlayPfx);
    registerBuildingBlock(K::kBuffPlayPfx, &makeShownBlock<K::kBuffPlayPfx>);
    unregisterBuildingBlock(K::kBuffHideMesh);
    registerBuildingBlock(K::kBuffHideMesh, &makeShownBlock<K::kBuffHideMesh>);
    unregisterBuildingBlock(K::kBuffShaderFlash);
    registerBuildingBlock(K::kBuffShaderFlash, &makeShownBlock<K::kBuffShaderFlash>);
    unregisterBuildingBlock(K::kBuffZoomCamera);
    registerBuildingBlock(K::kBuffZoomCamera, &makeShownBlock<K::kBuffZoomCamera>);
    unregisterBuildingBlock(K::kBuffOverrideCamera);
    registerBuildingBlock(K::kBuffOverrideCamera, &makeShownBlock<K::kBuffOverrideCamera>);
}

// Buffs the life-cycle content applies or tests that other units define.
inline const std::vector<std::string>& namedBuffs()
{
    static const std::vector<std::string> names = {
        "Buff_Vonnel", "Buff_Zevrakin_LifetimeBuff", "Buff_Praxton_LifetimeBuff", "Buff_Jexamunde_LifetimeBuff",
        "Buff_Yuskavarin_LifetimeBuff", "Buff_UlveyDorsk_LifetimeBuff", "Buff_Kettlejaw_LifetimeBuff",
        "BuffMarker_Ability_Common_001_Shuriken", "BuffMarker_Ability_Common_002_Hook",
        "BuffMarker_Ability_Common_003_Invulnerability", "BuffMarker_Ability_Common_004_Taunt",
        "BuffMarker_Ability_Common_005_Heckle", "BuffMarker_Ability_Common_006_Landmines",
        "Buff_SpectatorCamera", "Buff_ApplySpectatorCameraAfterDelay", "Buff_PlayerFacing_DisableDash",
        "Buff_PlayerFacing_DisableSpecial", "Buff_PlayerFacing_DisableTool", "Buff_PlayerFacing_DisablePrimary",
        "Buff_HidePlaque", "Buff_HideMesh", "Buff_Intangibility_Duration", "Buff_Invulnerability_Duration",
        "Buff_Invulnerability_Duration_ForDeathIntercept", "Buff_Invulnerability_Duration_ForDash",
        "Buff_Intangibility", "Buff_Invulnerability", "Buff_AssertOnTimeout", "Buff_AbilityEffect_DashTrigger",
        "Buff_PlayingExclusiveAbility", "Buff_PermaUpgrade_Artifact_011_HeartOfOskel", "Buff_HideHeroIndicator",
        "Buff_Immovable", "Buff_ActorScaling_BossRadar", "Buff_ActorScaling_PortalsOfPower",
        "Buff_HandleActorStatsOnDeath", "Buff_Arena_Miniboss_Mod", "Buff_LockMovement",
        "Buff_Lock_Artifact_Cabinet_For_Bearer",
        // The content's own.
        "Buff_Hero_NoEffectSpawn", "Buff_InHomeLair", "Buff_Boss", "Buff_Miniboss", "Buff_EnemyActor",
        "Buff_VonnelPortal_Out_FX", "Buff_IJustSpawnedNoNarrative", "Buff_JustSpawnWarped", "Buff_DashMarker",
        "Buff_DashMarker_AttackSwap", "Buff_Knockback_Marker", "Buff_BlockerEjection_Marker",
        "Buff_Standard_HitReaction", "Buff_Miniboss_HitReaction", "Buff_Boss_PizzaPartyDropper",
        "Buff_CouchCoopCameraControl", "Buff_CouchCoopCameraControl_Zoom", "Buff_EveryoneLookAtMe",
        "Buff_OverrideCamera", "Buff_Boss_Camera_Close", "Buff_Boss_Camera_Mid", "Buff_Boss_Camera_Far",
        "Buff_Boss_Camera_Ship", "Buff_TeamAffiliationEffect", "Buff_Portal_ActorTeleported", "Buff_MortarMarker",
        "Buff_Spawn_Thorn_Warning", "Buff_Quellsyn_SelfDestructWarning", "Buff_Narrative_IJustBrokeACrate",
        "Buff_RoguePortal_TookShimmeringPortal", "Buff_Cinematic_LockActor", "Buff_Currency_GrantOnDeath",
        // Listeners of the tests.
        "Test_ReviveListener",
    };
    return names;
}

class LifeCycleWorld {
public:
    // Descriptors are loaded for the content's buffs and the extra names (one
    // stack each, unless `descriptors` gives the name's own). A world that is
    // not the host is a client that gets the host's packets. With the
    // shipped data the game's records come first.
    explicit LifeCycleWorld(const std::vector<Kiv::Testing::TestActor>& actors,
                            const std::vector<std::string>& extraBuffs = {}, bool host = true,
                            const std::vector<Kiv::Testing::TestBuff>& descriptors = {}, bool shippedData = false)
        : mTimebase(1, 1, true),
          mScene(actors, Kiv::Testing::SceneRole{nullptr, Kiv::Testing::hostOrClient(host), shippedData})
    {
        using namespace Kiv::Gameplay;
        shown().clear();
        registerShownPresentation();
        foldBuffDefinitions();
        for (const std::string& name : namedBuffs())
            if (!hasBuffDefinition(Kiv::Base::hashFnv1a(name.c_str())))
                stubs().emplace_back(name.c_str(), &buildNothing);
        // Extra names nothing defines become markers too (the link keeps the
        // name's pointer, so the name is kept for the process).
        static std::deque<std::string> extraNames;
        for (const std::string& name : extraBuffs)
            if (!hasBuffDefinition(Kiv::Base::hashFnv1a(name.c_str()))) {
                extraNames.push_back(name);
                stubs().emplace_back(extraNames.back().c_str(), &buildNothing);
            }
        foldBuffDefinitions();
        foldAbilityDefinitions();
        foldShotDefinitions();
        std::vector<Kiv::Testing::TestBuff> buffs = descriptors;
        const auto own = [&](const std::string& name) {
            for (const Kiv::Testing::TestBuff& buff : descriptors)
                if (buff.name == name)
                    return true;
            return false;
        };
        for (const std::string& name : namedBuffs())
            if (!own(name))
                buffs.push_back({name, 0, 1, true, false, false});
        for (const std::string& name : extraBuffs)
            if (!own(name))
                buffs.push_back({name, 0, 1, true, false, false});
        mbReady = mScene.loaded() && Kiv::Testing::loadBuffDescriptors(buffs);
    }
    ~LifeCycleWorld()
    {
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        Kiv::Gameplay::clearBuildingBlockFactories();
        Kiv::Gameplay::LevelLogicBlockRegistry::clear();
        Kiv::Gameplay::ShotBlockRegistry::clear();
        Kiv::Gameplay::clearTimelineElementFactories();
        shown().clear();
    }
    LifeCycleWorld(const LifeCycleWorld&) = delete;
    LifeCycleWorld& operator=(const LifeCycleWorld&) = delete;

    bool ready() const { return mbReady; }

    Kiv::Gameplay::CActor* spawn(const char* definition, const Kiv::Math::Vector3& position = {0.0f, 0.0f, 0.0f},
                                 uint8_t team = 1)
    {
        Kiv::Gameplay::CActor* actor = mScene.spawnStandard(definition, position);
        if (actor)
            actor->mTeam = team;
        return actor;
    }

    // One world frame of the delta, through the game's frame step.
    void frame(float delta = kFrame)
    {
        mScene.advance(delta);
        Kiv::Gameplay::runWorldFrame();
    }
    // Frames until the world time has advanced by the seconds.
    void run(float seconds)
    {
        const float end = Kiv::Gameplay::getWorldTime() + seconds - 0.0005f;
        while (Kiv::Gameplay::getWorldTime() < end)
            frame();
    }

    static Kiv::Gameplay::CAbilitySet* abilitiesOf(Kiv::Gameplay::CActor* actor)
    {
        return actor ? Kiv::Gameplay::findChild<Kiv::Gameplay::CAbilitySet>(actor) : nullptr;
    }
    static Kiv::Gameplay::CAbility* ability(Kiv::Gameplay::CActor* actor, const char* name)
    {
        Kiv::Gameplay::CAbilitySet* set = abilitiesOf(actor);
        return set ? set->findChildAbility(Kiv::Base::hashFnv1a(name)) : nullptr;
    }
    static bool play(Kiv::Gameplay::CActor* actor, const char* name)
    {
        Kiv::Gameplay::CAbilitySet* set = abilitiesOf(actor);
        return set && set->play(Kiv::Base::hashFnv1a(name), 0);
    }
    // The stacks of the named buff (0 without it).
    static int32_t stacks(Kiv::Gameplay::CActor* actor, const char* buff)
    {
        const int32_t count = Kiv::Gameplay::getBuffStacks(actor, Kiv::Base::hashFnv1a(buff));
        return count < 0 ? 0 : count;
    }
    static Kiv::Gameplay::CBuff* buffOf(Kiv::Gameplay::CActor* actor, const char* buff)
    {
        Kiv::Gameplay::CBuffSet* set = actor ? Kiv::Gameplay::findBuffSet(actor) : nullptr;
        const uint64_t id = set ? set->getNetId(Kiv::Base::hashFnv1a(buff)) : 0;
        return id ? set->findByNetId(id) : nullptr;
    }
    // Applies the buff by hand, as the engine's apply action does.
    static Kiv::Gameplay::CBuff* apply(Kiv::Gameplay::CActor* actor, const char* buff, float duration = -1.0f,
                                       float float1 = 0.0f, int32_t int1 = 0);
    // The shown runs of a kind, optionally with a detail.
    static std::vector<Shown> shownOf(const std::string& kind, const std::string& detail = {})
    {
        std::vector<Shown> out;
        for (const Shown& s : shown())
            if (s.mKind == kind && (detail.empty() || s.mDetail == detail))
                out.push_back(s);
        return out;
    }

    static constexpr float kFrame = 1.0f / 20.0f;

private:
    static void buildNothing(Kiv::Gameplay::CBuff*) {}
    static std::deque<Kiv::Gameplay::BuffDefinitionLink>& stubs()
    {
        static std::deque<Kiv::Gameplay::BuffDefinitionLink> links;
        return links;
    }
    Kiv::Testing::ScopedTimebase mTimebase;
    Kiv::Testing::ActorScene mScene;
    bool mbReady = false;
};

// One named actor of a scenario's cast: its test definition, the name it is
// traced by, where it stands and its team.
struct CastSpot {
    const char* definition;
    const char* name;
    Kiv::Math::Vector3 at;
    uint8_t team;
};

// Spawns each spot's actor in order, readies it with dress(actor, spot) and
// tracks it under the spot's name; false, stopping there, when an actor cannot
// be spawned or readied. A spot may be a CastSpot or a struct made from one.
template <class Spot, size_t N, class Dress>
bool spawnCast(LifeCycleWorld& world, Kiv::Testing::TrackedCast& cast, const Spot (&spots)[N], Dress&& dress)
{
    for (const Spot& spot : spots) {
        const CastSpot& place = spot;
        Kiv::Gameplay::CActor* actor = world.spawn(place.definition, place.at, place.team);
        if (!actor || !dress(actor, spot))
            return false;
        cast.track(actor, place.name);
    }
    return true;
}

} // namespace Kiv::Solvane::Testing

#include "Testing/Scenarios/LifeCycleWorld.inl"
