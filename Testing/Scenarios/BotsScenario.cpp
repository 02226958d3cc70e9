// The ally and bot trees in one headless world (flat mesh, two allied
// players, six enemies, fake world and tick clocks, seeded): two
// "Unified_Combat" bots with fixture personalities, one "Unified_Support"
// bot and one "Unified_Combat" bot without a personality. Each step that did
// something prints the abilities played, the moves asked for and every frame
// the recording connection received; every second the bots' variables,
// focus targets and director tokens. The replay feeds those frames to a
// client world holding the same actors, which applies them and sends
// nothing back.
#include "Common/Behaviors/AI/BotPersonality.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Behavior/BehaviorTreeContext.h"
#include "KivGameplay/Common/Behavior/TaskSupport.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "Testing/DesignImage.h"
#include "Testing/Scenarios/AiTreeScene.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Mob = AiTreeScene::Mob;
using Record = AiTreeScene::Record;
namespace Field = Kiv::Solvane::BotPersonalityLayout;

// Sixty steps of 0.1 simulate six seconds. Only the host run uses these two; the replay is driven
// by the recorded frames.
constexpr float kStep = 0.1f;
constexpr int kSteps = 60;
// The archer gets the Required buff while the world is built and the Token buff at step 25.
// printState reports only the Token.
constexpr const char* kDashToken = "Buff_Director_AbilityControl_Dash_Token";
constexpr const char* kDashRequired = "Buff_Director_AbilityControl_Dash_Required";

// Both scenes are constructed with this list, and build() hashes the same strings to look up each
// bot's abilities. A respelled entry is therefore looked up under a different hash.
const std::vector<std::string> kBotAbilities = {
    "Attack_Melee", "Attack_Melee_Special", "Attack_Ranged", "Attack_Ranged_Special", "Ultimate",
    "Attack_Dash_Targeted", "Attack_Dash_Location", "Ally_Cast_Group_A", "Ally_Cast_Targeted_A", "Defense",
    "CombatEnter", "CombatExit",
};
// These are hashed to look up entries in a bot's tree memory, and printState prints each as a
// 32-bit integer.
const char* const kVariables[] = {"moveIssued", "replanRequested", "anchoredToGoal", "combatStanceEntered",
                                  "moveHunt"};

// The strings given to image.symbol are the ones build() passes to scene.mob, so a personality
// renamed here has to be renamed there too.
void loadBotPersonalities()
{
    Kiv::Solvane::DesignTypes::registerAll();
    DesignImage image;
    // record() returns the base offset of a new record, and every field is written at that base
    // plus its layout constant.
    const uint32_t brawler = image.record(Kiv::Solvane::BotPersonality::kSize);
    image.f32(brawler + Field::kEngageRange, 25.0f);
    image.f32(brawler + Field::kPreferredDistanceMin, 1.0f);
    image.f32(brawler + Field::kPreferredDistanceMax, 2.5f);
    image.f32(brawler + Field::kRepositionIntervalMin, 1.0f);
    image.f32(brawler + Field::kRepositionIntervalMax, 1.5f);
    image.f32(brawler + Field::kReplanIntervalMin, 0.5f);
    image.f32(brawler + Field::kReplanIntervalMax, 1.0f);
    image.f32(brawler + Field::kRepositionArcDegrees, 60.0f);
    image.f32(brawler + Field::kRepositionArcScale, 1.0f);
    image.i32(brawler + Field::kKeepFocusTarget, 1);
    image.i32(brawler + Field::kMeleeRemembersTarget, 1);
    image.i32(brawler + Field::kMeleeTargetPreference, 2);
    image.i32(brawler + Field::kSurroundTarget, 1);
    image.f32(brawler + Field::kSurroundSpacing, 1.0f);
    image.symbol(brawler, "BotPersonality", "Bot_Brawler");

    // Equal replan minimum and maximum leave a range of one value, 1.0, where the brawler's spans
    // 0.5 to 1.0.
    const uint32_t archer = image.record(Kiv::Solvane::BotPersonality::kSize);
    image.f32(archer + Field::kEngageRange, 30.0f);
    image.f32(archer + Field::kPreferredDistanceMin, 6.0f);
    image.f32(archer + Field::kPreferredDistanceMax, 9.0f);
    image.f32(archer + Field::kToleratedDistanceMin, 4.0f);
    image.f32(archer + Field::kReplanIntervalMin, 1.0f);
    image.f32(archer + Field::kReplanIntervalMax, 1.0f);
    image.i32(archer + Field::kRangedTargetPreference, 8);
    image.i32(archer + Field::kDashTargetPreference, 0);
    image.f32(archer + Field::kRangedMinRange, 3.0f);
    image.symbol(archer, "BotPersonality", "Bot_Archer");

    // Only this fixture sets the support search range and the follow distances.
    const uint32_t support = image.record(Kiv::Solvane::BotPersonality::kSize);
    image.f32(support + Field::kEngageRange, 20.0f);
    image.f32(support + Field::kSupportSearchRange, 30.0f);
    image.f32(support + Field::kFollowDistanceMin, 2.0f);
    image.f32(support + Field::kFollowDistanceMax, 4.0f);
    image.f32(support + Field::kPreferredDistanceMin, 2.0f);
    image.f32(support + Field::kPreferredDistanceMax, 5.0f);
    image.f32(support + Field::kRepositionIntervalMin, 1.0f);
    image.f32(support + Field::kRepositionIntervalMax, 1.0f);
    image.f32(support + Field::kReplanIntervalMin, 1.0f);
    image.f32(support + Field::kReplanIntervalMax, 1.0f);
    image.symbol(support, "BotPersonality", "Bot_Support");
    // Loading comes last, once all three records are filled in and named.
    image.load(0);
}

// Holds plain pointers to mobs made by the scene, in creation order. With all four bots created,
// index 0 is the brawler and index 1 the archer, and callers rely on that index.
struct World {
    std::vector<Mob*> mBots;
};

// Formats the ground position only and drops the height: x -2 and z 2 give "(-2.00, 2.00)".
std::string where(const Kiv::Math::Vector3& point)
{
    char text[64];
    std::snprintf(text, sizeof(text), "(%.2f, %.2f)", double(point.x), double(point.z));
    return text;
}

// The same actors in the same order on host and client.
World build(AiTreeScene& scene, ScenarioTrace& trace)
{
    // Personalities must be loaded before the bots are made, because scene.mob refers to them by
    // name.
    loadBotPersonalities();
    World world;
    trace.setName(scene.other(-4.0f, 0.0f, 1), "player1");
    trace.setName(scene.other(4.0f, 0.0f, 1), "player2");
    // Five enemies stand ahead on positive z and the sixth behind at z -15. The brawler at (-2, 2)
    // is about 8.9 from enemy1 at (-6, 10), well inside its engage range of 25.
    const float enemies[][2] = {{-6, 10}, {0, 12}, {6, 10}, {-3, 18}, {3, 18}, {0, -15}};
    int index = 1;
    for (const auto& at : enemies) {
        CActor* enemy = scene.other(at[0], at[1], 2);
        trace.setName(enemy, "enemy" + std::to_string(index++));
    }
    const struct {
        const char* tree;
        const char* personality;
        float x, z;
        const char* name;
    } bots[] = {
        {"Unified_Combat", "Bot_Brawler", -2.0f, 2.0f, "brawler"},
        {"Unified_Combat", "Bot_Archer", 2.0f, 2.0f, "archer"},
        {"Unified_Support", "Bot_Support", 0.0f, -2.0f, "support"},
        {"Unified_Combat", nullptr, 0.0f, 4.0f, "plain"},
    };
    for (const auto& bot : bots) {
        Mob* mob = scene.mob(bot.tree, bot.x, bot.z, bot.personality);
        // A mob that could not be made is neither named nor stored, so the positions in mBots
        // count only the bots that exist.
        if (!mob)
            continue;
        trace.setName(mob->mpActor, bot.name);
        if (auto* set = findChild<CAbilitySet>(mob->mpActor)) {
            for (const std::string& name : kBotAbilities)
                if (CAbility* ability = set->findAbility(Kiv::Base::hashFnv1a(name.c_str())))
                    ability->setRangeOverride(name.rfind("Attack_Melee", 0) == 0 ? 3.0f : 12.0f);
        }
        world.mBots.push_back(mob);
    }
    // Giving only Required here lets the archer start without the scenario granting it a token.
    // The grant follows in runBots.
    scene.give(world.mBots[1]->mpActor, kDashRequired);
    return world;
}

void printState(ScenarioTrace& trace, AiTreeScene& scene, const World& world, float time)
{
    for (Mob* bot : world.mBots) {
        std::string line;
        for (const char* name : kVariables) {
            // A variable that is not found leaves the number at 0, so it prints the same as one
            // that holds zero. The four bytes are copied raw, which means a float would show up as
            // its bit pattern.
            const void* value = bot->mpContext->mMemory.find(Kiv::Base::hashFnv1a(name), false);
            int32_t number = 0;
            if (value)
                std::memcpy(&number, value, sizeof number);
            line += std::string(" ") + name + "=" + std::to_string(number);
        }
        CActor* focus = TaskSupport::recallActor(bot->mpContext->mMemory, Kiv::Base::hashFnv1a("focusTarget"));
        trace.line("  t=%.1f %s%s focus=%s token=%d at %s", double(time), trace.nameOf(bot->mpActor).c_str(),
                   line.c_str(), focus ? trace.nameOf(focus).c_str() : "-", scene.holds(bot->mpActor, kDashToken) ? 1 : 0,
                   where(bot->mpActor->getPosition()).c_str());
    }
}

} // namespace

void runBots(ScenarioTrace& trace)
{
    AiTreeScene scene(kBotAbilities, 9);
    if (!scene.ready()) {
        trace.line("world not ready");
        return;
    }
    // The connection exists before build(), so that it is already there while the actors spawn.
    RecordingConnection connection;
    connection.recordFramesOf(trace, "bots");
    World world = build(scene, trace);
    // Packets that arrived during the build are skipped in the per-step output.
    size_t seen = connection.packets().size();
    float time = 0.0f;
    for (int step = 1; step <= kSteps; ++step) {
        time += kStep;
        // The grant precedes scene.step, so the trees can react to it within the same step.
        // Testing the step number avoids comparing the accumulated float time with 2.5.
        if (step == 25) {
            trace.line("  t=%.1f the director grants archer a dash token", double(time));
            scene.give(world.mBots[1]->mpActor, kDashToken);
        }
        for (const Record& record : scene.step(kStep)) {
            const std::string& who = trace.nameOf(record.mpActor);
            if (record.mKind == Record::kPlay)
                trace.line("  t=%.1f %s plays %s%s%s at %s", double(time), who.c_str(), record.mName.c_str(),
                           record.mpTarget ? " on " : "", record.mpTarget ? trace.nameOf(record.mpTarget).c_str() : "",
                           where(record.mPoint).c_str());
            else if (record.mKind == Record::kMove)
                trace.line("  t=%.1f %s moves to %s", double(time), who.c_str(), where(record.mPoint).c_str());
        }
        // Only packets past the last seen index are printed: with 5 seen and 8 recorded, entries
        // 5, 6 and 7 appear and seen becomes 8.
        const std::vector<SentPacket> sent = connection.packets();
        for (size_t i = seen; i < sent.size(); ++i)
            trace.line("    frame %s: %s", sent[i].name.c_str(), hexPacked(sent[i].bytes).c_str());
        seen = sent.size();
        // Steps 10, 20 and so on to 60 give six state dumps, each after that step's records and
        // frames.
        if (step % 10 == 0)
            printState(trace, scene, world, time);
    }
    trace.line("connection received %zu packets", connection.count());
    trace.line("end");
}

// The inner scope destroys the connection and the scene before the packet router is cleared.
void replayBots(ScenarioTrace& trace, const std::string& frames)
{
    {
        AiTreeScene scene(kBotAbilities, 9);
        trace.line("client world");
        if (scene.ready()) {
            // The returned World is dropped because the replay reaches the actors through the
            // scene.
            build(scene, trace);
            // Discards whatever the build recorded, so the callback below reports only what comes
            // after it.
            scene.collect();
            // The switch to client comes after build(), which sets the world up exactly as on the
            // host.
            becomeReplayClient();
            RecordingConnection own;
            AiTreeScene* client = &scene;
            ScenarioTrace* out = &trace;
            // The lambda captures plain pointers, which stay valid because the scene and the trace
            // both outlive this connection.
            own.feed(trace, frames, [client, out] {
                for (const Record& record : client->collect()) {
                    const std::string& who = out->nameOf(record.mpActor);
                    if (record.mKind == Record::kPlay)
                        out->line("  %s plays %s", who.c_str(), record.mName.c_str());
                    else if (record.mKind == Record::kMove)
                        out->line("  %s moves to %s", who.c_str(), where(record.mPoint).c_str());
                }
            });
            // Queued actions are flushed before the count, so that anything they send is included
            // in it.
            ActionQueue::flush();
            trace.line("own connection received %zu packets", own.count());
        }
    }
    // The router is a shared instance that outlives the scene, so its registrations are removed
    // explicitly, even when the scene was not ready.
    PacketRouter::instance().unregisterAll();
}

} // namespace Kiv::Testing
