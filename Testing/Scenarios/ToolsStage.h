#pragma once
// The stage of the common tools' runs: a session with its level (spawned
// locators and mines need one), the tools' tuning and the records of the
// actors they spawn (the game's own, or fixture entries for the shuriken,
// hook, taunt, heckle and landmines with the two marker entries and
// "Actor" records of the spawned locators and mines), a floor the hero
// dashes over, combatable targets with health, and a watch over the shots
// thrown.
#include "Common/Behaviors/Tools/ToolCommon.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/ActorSetup.h"
#include "Common/Helpers/Archetypes.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Actions/ActionFireProjectile.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "Testing/DesignImage.h"
#include "Testing/ShippedData.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/FixtureAttributes.h"
#include "Testing/Scenarios/MovableActor.h"

#include <cstdint>
#include <map>
#include <set>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Solvane::Testing::ToolsStage {

// The design entries that name the heckle's and the landmines' markers.
constexpr uint32_t kHeckleMarkerEntry = 0x83abffa6;
constexpr uint32_t kLandmineMarkerEntry = 0x3a53e996;

// State flags the actor queries of the tools ask for.
constexpr uint64_t kTargetable = 0x20;
constexpr uint64_t kSpawned = 0x20000;

// A power of the heroes that adds throws to the shuriken's fan, up to three.
constexpr const char* kQuickHands = "Buff_Ninja_009_QuickHands";

// The buffs the tools apply or test beyond the life-cycle world's own.
inline std::vector<std::string> buffNames()
{
    return {"BuffMarker_Ability_Common_002_Hook_Payload",
            "BuffMarker_Ability_Common_002_Hook_Target",
            "Buff_PlayerFacing_Stun",
            "Buff_Invulnerability_Duration_ForHookTool",
            "Buff_AbilityWarningIndicator_Cone_Allies",
            "Buff_Dummy_Hit_Reaction",
            "Buff_Marker_DoNotTarget",
            "Buff_Ability_Common_004_Taunt_Payload",
            "Buff_Ability_Common_005_Heckle_Payload",
            "Buff_Ability_Common_006_Landmines_Payload",
            "Buff_Ability_Common_006_Landmines_PlaceLandmine",
            "Buff_Ability_Common_006_Landmines_LandmineCheckForTrigger",
            "Buff_Ability_Common_006_Landmines_LandmineCheckForTrigger_DetonateAfterX",
            "Buff_Ability_Common_006_Landmines_DisableAndDestroyAfterXSeconds",
            "Buff_Kettlejaw_Special_RandomLocator_DestroyAfterDelay",
            kQuickHands};
}

// The tools' own buffs and markers as the game's packed data describes
// them, and quick hands (a power, up to three stacks).
inline std::vector<Kiv::Testing::TestBuff> descriptors()
{
    std::vector<std::string> own = {"BuffMarker_Ability_Common_001_Shuriken", "BuffMarker_Ability_Common_002_Hook",
                                    "BuffMarker_Ability_Common_003_Invulnerability",
                                    "BuffMarker_Ability_Common_004_Taunt", "BuffMarker_Ability_Common_005_Heckle",
                                    "BuffMarker_Ability_Common_006_Landmines"};
    for (const std::string& name : buffNames())
        if (name.rfind("BuffMarker_Ability_Common_", 0) == 0 || name.rfind("Buff_Ability_Common_", 0) == 0 ||
            name == "Buff_PlayerFacing_Stun" || name == "Buff_Invulnerability_Duration_ForHookTool" ||
            name == "Buff_AbilityWarningIndicator_Cone_Allies")
            own.push_back(name);
    std::vector<Kiv::Testing::TestBuff> out = Kiv::Testing::shippedBuffs(own);
    out.push_back({kQuickHands, 0, 3, true, false, false});
    return out;
}

// "Actor" records of the names, bodiless and without attributes: the game's
// strict archetype builds the actors the tools and the weather spawn from
// them (the game's design types must be registered).
inline void addSpawnedActors(Kiv::Testing::DesignImage& image, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        const uint32_t actor = image.record(ActorLayout::kSize);
        image.f32(actor + ActorLayout::kBodyScale, 1.0f);
        image.symbol(actor, "Actor", name);
    }
}

// The session and its level; false when either is missing.
inline bool prepareWorld()
{
    using namespace Kiv::Gameplay;
    auto* session = componentAs<CGameSession>(spawnComponent(CGameSession::sTypeIndex, nullptr));
    auto* level = componentAs<CLevel>(spawnComponent(CLevel::sTypeIndex, nullptr));
    if (!session || !level)
        return false;
    session->setLevel(level);
    return true;
}

// The game's own tuning rows and marker records of the tools and the
// records of the actors the tools spawn; false when they did not load.
inline bool loadShippedTuning()
{
    // The game's design types are known first.
    registerStartupTypes();
    return Kiv::Testing::loadShippedDocumentsIntoWorld(
        {"build://Definitions/Abilities/Tools.def", "build://Definitions/Actors/Props.def"});
}

// Twenty float words, the listed ones set.
inline std::vector<float> words(std::initializer_list<std::pair<uint32_t, float>> set)
{
    std::vector<float> all(20, 0.0f);
    for (const auto& [word, value] : set)
        all[word] = value;
    return all;
}

// Shuriken search 6, step 15 degrees; hook reach 6/7/8, damage 10/20, cone 45; taunt radius 4, bonus
// 11/22/33, stun 1.5 s, 3 s long; heckle 2/4/6 s, factors 1.5/2/2.5;
// landmines R 2, damage 12, W 0.3, N 3; and the spawned actors' records.
inline bool loadTuning()
{
    // The game's design types are known first.
    registerStartupTypes();
    Kiv::Testing::DesignImage image;
    Kiv::Testing::addPowerRow(image, Tools::TuningKey::kShuriken, words({{4, 6.0f}, {17, 15.0f}}));
    Kiv::Testing::addPowerRow(image, Tools::TuningKey::kHook,
                              words({{5, 6.0f}, {6, 7.0f}, {7, 8.0f}, {9, 10.0f}, {10, 20.0f}, {16, 45.0f}}));
    Kiv::Testing::addPowerRow(image, Tools::TuningKey::kTaunt,
                              words({{4, 4.0f}, {9, 11.0f}, {10, 22.0f}, {11, 33.0f}, {12, 1.5f}, {13, 3.0f}}));
    Kiv::Testing::addPowerRow(image, Tools::TuningKey::kHeckle,
                              words({{13, 2.0f}, {14, 4.0f}, {15, 6.0f}, {17, 1.5f}, {18, 2.0f}, {19, 2.5f}}));
    Kiv::Testing::addPowerRow(image, Tools::TuningKey::kLandmines,
                              words({{5, 2.0f}, {9, 12.0f}, {13, 0.3f}, {17, 3.0f}}));
    for (const auto& [key, marker] : {std::pair{kHeckleMarkerEntry, "BuffMarker_Ability_Common_005_Heckle"},
                                      std::pair{kLandmineMarkerEntry, "BuffMarker_Ability_Common_006_Landmines"}}) {
        const uint32_t row = image.record(PowerStatsLayout::kSize);
        image.text(row, marker);
        image.keyed(row, "PowerStats", key);
    }
    addSpawnedActors(image, {"*GenericEffectsLocator*", "*GenericActor*", "*Tool_Landmine*"});
    return image.load();
}

// Marks the actor spawned, targetable and combatable (hits land) and gives
// it the health (of as much) on the game's attribute layout (targets are
// alive: the stun leaves bearers without health alone).
inline void makeTargetable(Kiv::Gameplay::CActor* actor, float health = 100.0f)
{
    using namespace Kiv::Gameplay;
    if (!actor)
        return;
    Kiv::Solvane::ActorSetup::setUp(actor, Kiv::Solvane::ActorSetupDefinition());
    changeWorldFlags(actor, kTargetable | kSpawned, true);
    Kiv::Testing::giveAttributes(actor, {{Kiv::Solvane::kAttributeHealthMax, health},
                                         {Kiv::Solvane::kAttributeHealth, health}});
}

// The hero's floor and movement (a dash needs both).
using Kiv::Testing::makeMovable;

// What the stage set up beyond the world: the release hook of the actor
// set-up and the floor.
inline void clearStage()
{
    Kiv::Solvane::ActorSetup::removeReleaseHook();
    if (Kiv::Gameplay::NavigationManager::current())
        Kiv::Gameplay::NavigationManager::destroy();
}

// One shot thrown: when, from whom, at whom (0 for none), turned by how
// many degrees, in which direction.
struct ThrownShot {
    float mTime;
    uint64_t mTarget;
    float mAngle;
    Kiv::Math::Vector3 mDirection;
};

// The shots that appeared since the last call, in their order of spawning:
// looked for at every fire action the action queue applies while the watch
// lives (a plain star ends after its range over its speed, long before a
// scene looks) and when asked.
class ShotWatch : public Kiv::Gameplay::ActionDispatchObserver {
public:
    ShotWatch() { Kiv::Gameplay::ActionQueue::setDispatchObserver(this); }
    ~ShotWatch() override { Kiv::Gameplay::ActionQueue::setDispatchObserver(nullptr); }
    ShotWatch(const ShotWatch&) = delete;
    ShotWatch& operator=(const ShotWatch&) = delete;

    void onApplied(const Kiv::Gameplay::GameplayAction& action) override
    {
        if (dynamic_cast<const Kiv::Gameplay::ActionFireProjectile*>(&action))
            look();
    }
    std::vector<ThrownShot> fresh()
    {
        look();
        std::vector<ThrownShot> out;
        for (const auto& [id, shot] : mFresh)
            out.push_back(shot);
        mFresh.clear();
        return out;
    }

private:
    void look()
    {
        using namespace Kiv::Gameplay;
        // World ids grow with each spawn: the order of the ids is the order
        // of the throws.
        Component* all[128];
        const uint32_t count = enumerateComponents(all, 128, CShot::sTypeIndex, true);
        for (uint32_t i = 0; i < count; ++i) {
            auto* shot = static_cast<CShot*>(all[i]);
            const uint64_t id = getWorldId(shot);
            if (!mSeen.insert(id).second)
                continue;
            CActor* target = shot->getTarget();
            mFresh[id] = {shot->mSpawnTime, target ? getWorldId(target) : 0, shot->getLaunchAngle(),
                          shot->getDirection()};
        }
    }

    std::set<uint64_t> mSeen;
    std::map<uint64_t, ThrownShot> mFresh;
};

} // namespace Kiv::Solvane::Testing::ToolsStage
