// Enemy scaling on a host with one remote peer, on the fake clock with the C
// generator seeded ("scaling"). A fixture profile (health kind 5, family
// number 6, two eliteness entries, all thresholds 0) is loaded; the actors
// fight with the match attributes, health 1 of 1 before scaling; the run
// has all four shimmering powers (the portal bonus on health); the game
// mode is of kind 1 with the enemy currency records (an entry room), so each
// scaled actor carries its currency on death, listed with its amount. A
// common enemy of team 3
// gets the base buff: its health maximum, its full health, the radar bit
// (bit 33; a team-1 bearer gets none) and its level buff; its 10-point hits
// on team 2 and team 1 show the base bonus and the kind's multiplier. A
// veteran takes its level buff and cancels the others; promotion and
// demotion requests swap the level buff (or do nothing at the ends); ending
// the base buff takes every held buff back in one step; the veteran's death
// ends its buffs.
// Every packet the peer gets is printed in hex; after each step the actors'
// buffs, their radar bits (33 to 42) and health attributes are listed. The
// replay feeds the frames into a client world: the same buffs, bits and
// attributes appear.
#include "Common/Behaviors/ActorScaling/ActorScaling.h"
#include "Common/Components/CGameMode.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionActorDie.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "Testing/DesignImage.h"
#include "Testing/Scenarios/EnemyCurrency.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/MatchSetup.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::Testing::LifeCycleWorld;
namespace Scaling = Kiv::Solvane::ActorScaling;

constexpr float kDelta = 0.1f;
constexpr const char* kProfile = "*Profile_Scaling*";
constexpr const char* kFamily = "*Family_Scaling*";

void traceScalingFrames(ScenarioTrace& trace, RecordingConnection& connection)
{
    connection.setObserver([&trace](const RecordingConnection& self, const SentPacket& packet) {
        const char* name = enginePacketName(packet.bytes);
        trace.line("  connection %d received %s (%zu bytes): %s", int(self.id()), name ? name : "?",
                   packet.bytes.size(), hexPacked(packet.bytes).c_str());
    });
}

// The buffs the scaling content applies or cancels.
std::vector<std::string> scalingBuffs()
{
    std::vector<std::string> names;
    for (const BuffDefinitionRecord& record : Scaling::links())
        names.push_back(record.mpName);
    for (const char* name :
         {"Buff_PlaqueController_StandardEnemy", "Buff_Marker_DoNotTarget", "Buff_NPC_Disable_Ultimate",
          "Buff_NPC_Disable_DashTargeted", "Buff_NPC_Disable_DashLocation", "Buff_NPC_Disable_AttackMelee",
          "Buff_NPC_Disable_AttackRanged", "Buff_NPC_Disable_SpecialMelee", "Buff_NPC_Disable_SpecialRanged",
          "Buff_NPC_Disable_Defense", "Buff_NPC_Disable_AllyTargeted", "Buff_NPC_Disable_AllyGroup",
          "Buff_Director_AbilityControl_Ultimate_Required", "Buff_Director_AbilityControl_Dash_Required",
          "Buff_Director_AbilityControl_Special_Melee_Required",
          "Buff_Director_AbilityControl_Special_Ranged_Required", "Buff_Director_AbilityControl_Ally_Required"})
        names.push_back(name);
    return names;
}

TestActor scalingActor(const char* name)
{
    TestActor actor;
    actor.name = name;
    actor.abilities.push_back(TestAbility("Ultimate"));
    return actor;
}

std::vector<TestActor> scalingActors()
{
    return {scalingActor("Enemy"), scalingActor("Veteran"), scalingActor("Friend"), scalingActor("Victim")};
}

bool loadProfile()
{
    Kiv::Solvane::registerStartupTypes();
    DesignImage image;
    const uint32_t profile = image.record(Scaling::ProfileLayout::kSize);
    image.text(profile + Scaling::ProfileLayout::kFamilyName, kFamily);
    image.i32(profile + Scaling::ProfileLayout::kHealthKind, 5);
    const uint32_t first = image.record(Scaling::ElitenessLayout::kSize);
    image.f32(first + Scaling::ElitenessLayout::kCurrencyFactor, 1.5f);
    const uint32_t second = image.record(Scaling::ElitenessLayout::kSize);
    image.f32(second + Scaling::ElitenessLayout::kCurrencyFactor, 3.0f);
    image.list(profile + Scaling::ProfileLayout::kEliteness, {first, second});
    image.symbol(profile, "ActorScalingProfile", kProfile);
    const uint32_t family = image.record(Scaling::ProfileLayout::kSize);
    image.i32(family + Scaling::kFamilyNumber, 6);
    image.symbol(family, "ActorScalingProfile", kFamily);
    return image.load();
}

struct ScalingScene {
    explicit ScalingScene(bool host) : world(scalingActors(), scalingBuffs(), host) {}

    bool spawn(ScenarioTrace& trace)
    {
        if (!world.ready() || !loadProfile())
            return false;
        // The run has all four shimmering powers: every scaled enemy gets
        // the portal bonus.
        CLevel* level = CLevel::findLive();
        if (!level)
            level = componentAs<CLevel>(spawnComponent(CLevel::sTypeIndex, nullptr));
        if (!level)
            return false;
        for (uint32_t key : {Kiv::Solvane::kRogueVar_HasActivated_Shimmering_Power1,
                             Kiv::Solvane::kRogueVar_HasActivated_Shimmering_Power2,
                             Kiv::Solvane::kRogueVar_HasActivated_Shimmering_Power3,
                             Kiv::Solvane::kRogueVar_HasActivated_Shimmering_Power4}) {
            const int32_t on = 1;
            void* cell = level->mVariables.find(key, true);
            if (!cell)
                return false;
            std::memcpy(cell, &on, sizeof on);
        }
        if (!addMode())
            return false;
        std::srand(7);
        const struct {
            const char* name;
            uint8_t team;
            float x;
        } cast[] = {{"Enemy", 3, 0.0f}, {"Veteran", 3, 3.0f}, {"Friend", 1, 6.0f}, {"Victim", 2, -3.0f}};
        for (const auto& entry : cast) {
            CActor* actor = world.spawn(entry.name, {entry.x, 0.0f, 0.0f}, entry.team);
            if (!actor)
                return false;
            // Health 1 of 1 before scaling.
            if (CAttributeSet* attributes = equipFighter(actor)) {
                attributes->setBase(1, 1.0f);
                attributes->setBase(0, 1.0f);
            }
            trace.setName(actor, entry.name);
            actors.push_back(actor);
            ids.push_back(getWorldId(actor));
        }
        return true;
    }

    // A game mode of kind 1 with the enemy currency words, and the balancer
    // of its entry room.
    bool addMode()
    {
        namespace Layout = Kiv::Solvane::GameModeLayout;
        modeBytes.assign(Layout::kSize, 0);
        Kiv::Base::writeU32(modeBytes.data() + Layout::kModeKind, 1);
        for (const auto& [offset, word] : modeCurrencyWords())
            Kiv::Base::writeU32(modeBytes.data() + offset, static_cast<uint32_t>(word));
        auto* mode = componentAs<Kiv::Solvane::CGameMode>(spawnComponent(Kiv::Solvane::CGameMode::sTypeIndex, nullptr));
        if (!mode)
            return false;
        mode->mMode = Kiv::Solvane::GameModeDefinition(modeBytes.data());
        return loadCurrencyBalancers({{1, 0}});
    }

    void list(ScenarioTrace& trace)
    {
        for (const Kiv::Solvane::Testing::Shown& shown : Kiv::Solvane::Testing::shown())
            trace.line("  -- shows %s %s", shown.mKind.c_str(), shown.mDetail.c_str());
        Kiv::Solvane::Testing::shown().clear();
        for (size_t i = 0; i < ids.size(); ++i) {
            CActor* actor = findActorByGuid(ids[i]);
            CBuffSet* set = actor ? findBuffSet(actor) : nullptr;
            if (!set) {
                trace.line("  -- actor %zu is gone", i);
                continue;
            }
            std::string names;
            for (CBuff* buff : set->listBuffs()) {
                if (!buff->isActive())
                    continue;
                char entry[160];
                std::snprintf(entry, sizeof entry, " %s x%u", buff->getName() ? buff->getName() : "?",
                              unsigned(buff->getStackCount()));
                names += entry;
                if (buff->getName() && std::strcmp(buff->getName(), "Buff_Currency_GrantOnDeath") == 0) {
                    std::snprintf(entry, sizeof entry, " (currency %.2f)", double(buff->getFloatParam1()));
                    names += entry;
                }
            }
            const unsigned radar = unsigned((getWorldFlags(actor) >> 33) & 0x3ffu);
            // The fighter's health is not held below its maximum here: a
            // fill shows as health at or above the maximum.
            const CAttributeSet* attributes = findChild<CAttributeSet>(actor);
            const float health = attributes ? attributes->getValue(0) : -1.0f;
            const float maximum = attributes ? attributes->getValue(1) : -1.0f;
            trace.line("  -- %s radar bits %03x, health maximum %.1f%s, bears%s", trace.nameOf(actor).c_str(), radar,
                       double(maximum), health >= maximum ? " (full)" : "", names.empty() ? " nothing" : names.c_str());
        }
    }

    LifeCycleWorld world;
    std::vector<uint8_t> modeBytes;
    std::vector<CActor*> actors;
    std::vector<uint64_t> ids;
};

void frames(ScenarioTrace& trace, ScalingScene& scene, int count)
{
    for (int i = 0; i < count; ++i) {
        scene.world.frame(kDelta);
        trace.line("frame at %.1f s", double(getWorldTime()));
    }
    scene.list(trace);
}

void applyBase(ScenarioTrace& trace, CActor* target, int32_t eliteness)
{
    trace.line("  -- apply Buff_ActorScaling_Base to %s, eliteness %d", trace.nameOf(target).c_str(), eliteness);
    const int32_t profile = static_cast<int32_t>(hashFnv1a(kProfile));
    ActionApplyBuff action(target, target, hashFnv1a("Buff_ActorScaling_Base"), 0, profile, 0, 0, -1.0f, 1, 0.0f,
                           0.0f, 1.0f, 0, eliteness);
    action.mSourceActorGuid = getWorldId(target);
    action.execute(false);
}

float hitFor(CActor* source, CActor* target, float amount)
{
    DamageRecord record;
    record.mSource.set(source);
    record.mTarget.set(target);
    record.mBaseAmount[0] = amount;
    prepareStage(record);
    float laneA = 0.0f;
    float laneB = 0.0f;
    resolveAmounts(record, laneA, laneB);
    return laneA;
}

void request(ScenarioTrace& trace, CActor* actor, uint32_t event, const char* what)
{
    trace.line("  -- %s asks for a %s", trace.nameOf(actor).c_str(), what);
    if (CBuff* eliteness = LifeCycleWorld::buffOf(actor, "Buff_ActorScaling_Eliteness"))
        eliteness->raiseEvent(event, 0, true);
}

} // namespace

void runScaling(ScenarioTrace& trace)
{
    ScalingScene scene(true);
    if (!scene.spawn(trace)) {
        trace.line("world not loaded");
        return;
    }
    CActor* enemy = scene.actors[0];
    CActor* veteran = scene.actors[1];
    CActor* friendly = scene.actors[2];
    CActor* victim = scene.actors[3];
    RecordingConnection connection;
    connection.recordFramesOf(trace, "scaling");
    traceScalingFrames(trace, connection);
    scene.world.frame(kDelta);
    Kiv::Solvane::Testing::shown().clear();
    trace.line("host world");
    scene.list(trace);

    trace.line("a common enemy of health kind 5 on team 3");
    applyBase(trace, enemy, 0);
    frames(trace, scene, 2);
    trace.line("damage: Enemy hits Victim (team 2) for 10: %.2f; Enemy hits Friend (team 1) for 10: %.2f",
               double(hitFor(enemy, victim, 10.0f)), double(hitFor(enemy, friendly, 10.0f)));

    trace.line("the same profile on team 1: no radar bit");
    applyBase(trace, friendly, 0);
    frames(trace, scene, 2);

    trace.line("a veteran");
    applyBase(trace, veteran, 1);
    frames(trace, scene, 2);

    trace.line("promotions and demotions");
    request(trace, enemy, Scaling::kElitePromoteRequest, "promotion");
    frames(trace, scene, 1);
    request(trace, friendly, Scaling::kEliteDemoteRequest, "demotion");
    frames(trace, scene, 1);
    request(trace, veteran, Scaling::kElitePromoteRequest, "promotion");
    frames(trace, scene, 1);
    request(trace, veteran, Scaling::kElitePromoteRequest, "promotion");
    frames(trace, scene, 1);
    request(trace, veteran, Scaling::kEliteDemoteRequest, "demotion");
    frames(trace, scene, 1);

    trace.line("the enemy's base buff ends");
    CancelBuffParams cancel;
    cancel.mBuff = hashFnv1a("Buff_ActorScaling_Base");
    cancel.mMode = 1;
    cancel.cancelOn(enemy, true, getWorldId(enemy));
    frames(trace, scene, 1);
    trace.line("the veteran dies");
    ActionActorDie(veteran, friendly, 0, {1.0f, 0.0f, 0.0f}, 1.0f).execute(false);
    frames(trace, scene, 1);
    trace.line("connection received %zu packets", connection.count());
    trace.line("end");
}

void replayScaling(ScenarioTrace& trace, const std::string& recorded)
{
    ScalingScene scene(false);
    becomeReplayClient();
    if (scene.spawn(trace)) {
        scene.world.frame(kDelta);
        Kiv::Solvane::Testing::shown().clear();
        trace.line("client world");
        RecordingConnection own;
        traceScalingFrames(trace, own);
        own.feed(trace, recorded, [&]() { scene.list(trace); });
        ActionQueue::flush();
        trace.line("own connection received %zu packets", own.count());
    }
    PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
