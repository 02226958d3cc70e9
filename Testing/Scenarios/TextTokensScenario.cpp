// A description's tokens filled in as a hero's permanent upgrade grows, on
// a host with one remote peer and the shipped data ("text-tokens"): a level
// logic of the game's blocks (select every hero, apply the health upgrade's
// buff, clear the selection) runs at each purchase event, raising the
// hero's stacks by one, from 1 to 3. The description's plain token has one variable per
// level, reading the upgrade's bonus at that level from a tuning record,
// and shows the progression form toward the next level's value (the last
// level shows its value alone); a second text shows the local player's
// health that the upgrade gives at its stacks. Every frame prints the
// stacks and both texts, and the frames the peer receives in hex. The
// replay is the peer's client: the same applies arrive and the same texts
// follow the stacks; nothing is sent back.
#include "Client/App/GamePackets.h"
#include "Client/Helpers/TextTokens.h"
#include "Common/Components/CPlayerInfo.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueRoomRegistry.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorBlocks.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/DesignImage.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Base::WString;
using Kiv::Gameplay::CActor;
using Kiv::Solvane::Testing::LifeCycleWorld;

constexpr const char* kUpgradeBuff = "Buff_PermaUpgrade_Combat_001_Health";
constexpr const char* kTuning = "Tuning_HealthUpgradeLevels";
constexpr float kFrame = 0.25f;

// Names whose hashes pick fields 0, 1 and 27 of a tuning record.
constexpr const char* kField0 = "Tuningoopc9s5";
constexpr const char* kField1 = "Tuningoopc9s4";
constexpr const char* kField27 = "Tuningjm0c3jg";
static_assert(hashFnv1a(kField0) == S::kTextVariableFields[0]);
static_assert(hashFnv1a(kField1) == S::kTextVariableFields[1]);
static_assert(hashFnv1a(kField27) == S::kTextVariableFields[27]);

// The health upgrade's bonus (0.1 a level) at levels 1, 2 and 3.
constexpr float kLevelBonus[3] = {0.1f, 0.2f, 0.3f};

// The description's variables: "[HP]" at levels 1 to 3 from the tuning
// record as percentages; the health text's "[VAR1]", the local player's
// health upgrade value (selector 18) as a whole number.
const S::TextVariable kLevels[3] = {
    {"[HP]", "1", 0, hashFnv1a(kTuning), kField0, 2, 0},
    {"[HP]", "2", 0, hashFnv1a(kTuning), kField1, 2, 0},
    {"[HP]", "3", 0, hashFnv1a(kTuning), kField27, 2, 0},
};
const void* const kDescriptionVariables[] = {&kLevels[0], &kLevels[1], &kLevels[2], nullptr};
const S::TextVariable kHealth = {"[VAR1]", "1", 1, 0, nullptr, 1, 18};
const void* const kHealthVariables[] = {&kHealth, nullptr};

// The purchase's level logic: at each purchase event every hero gets one
// more stack of the upgrade's buff.
constexpr const char* kGrantLogic = "TextTokens_GrantHealthUpgrade";
constexpr uint32_t kPurchaseEvent = hashFnv1a("TextTokens_OnHealthUpgradeBought");

Kiv::Gameplay::LevelLogicBlock* block(const char* name, const void* params)
{
    return Kiv::Gameplay::LevelLogicBlockRegistry::create(hashFnv1a(name), name, params);
}

void buildGrant(Kiv::Gameplay::CLevelLogic* logic)
{
    namespace G = Kiv::Gameplay;
    G::ScratchArena scope;
    G::ScratchArena::open(&scope, &logic->mArena);
    auto* node = G::createCallback<G::LevelLogicCallback_Custom>(logic, kPurchaseEvent);
    G::SelectActorsParams heroes;
    heroes.setCircleFilter(&S::ActorQueryPresets::allHeroes, 0);
    G::ApplyBuffParams upgrade(kUpgradeBuff);
    upgrade.mTarget = G::kLevelTargetSelection;
    for (G::LevelLogicBlock* step : {block("LB_SelectActorsFromFilter", &heroes), block("LB_ApplyBuff", &upgrade),
                                     block("LB_ClearSelection", nullptr)})
        if (node && step)
            node->mBlocks.append(step);
    G::ScratchArena::close(&scope);
}

bool startGrant()
{
    namespace G = Kiv::Gameplay;
    G::LevelLogicDefinitionRegistry::registerDefinition(hashFnv1a(kGrantLogic), &buildGrant);
    G::Component* level = G::CLevel::findLive();
    if (!level)
        level = G::spawnComponent(G::CLevel::sTypeIndex, nullptr);
    auto* logic = level ? G::componentAs<G::CLevelLogic>(G::createComponent(level, G::CLevelLogic::sTypeIndex)) : nullptr;
    if (!logic)
        return false;
    logic->start(nullptr, hashFnv1a(kGrantLogic));
    return true;
}

Kiv::Testing::TestActor plain(const char* name)
{
    Kiv::Testing::TestActor actor;
    actor.name = name;
    return actor;
}

bool loadTuning()
{
    DesignImage image;
    const uint32_t at = image.record(28 * sizeof(float));
    image.f32(at + 0 * sizeof(float), kLevelBonus[0]);
    image.f32(at + 1 * sizeof(float), kLevelBonus[1]);
    image.f32(at + 27 * sizeof(float), kLevelBonus[2]);
    image.symbol(at, "PowerStats", kTuning);
    return image.load(0);
}

std::string utf8(const WString& text) { return std::string(text.str().c_str()); }

// The hero of both machines, readied the same way so the ids match.
struct TokenWorld {
    explicit TokenWorld(bool host) : world({plain("Hero")}, {kUpgradeBuff}, host, {}, true)
    {
        hero = world.ready() ? world.spawn("Hero", {0.0f, 0.0f, 0.0f}, 1) : nullptr;
        ready = hero && Kiv::Gameplay::createComponent(hero, S::CPlayerInfo::sTypeIndex) && loadTuning();
        if (ready)
            Kiv::Gameplay::changeWorldFlags(hero, 0x1 | 0x20 | Kiv::Gameplay::kActorFlagSpawned, true);
    }

    void makeLocal() const
    {
        Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(hero, 0, 0);
        Kiv::Gameplay::changeWorldFlags(hero, Kiv::Gameplay::kActorFlagLocalPlayer, true);
    }

    void print(ScenarioTrace& trace) const
    {
        const WString description("Max health +[HP]");
        const WString health("[VAR1] health");
        trace.line("  stacks %d", LifeCycleWorld::stacks(hero, kUpgradeBuff));
        trace.line("  description \"%s\"",
                   utf8(S::expandTextTokens(description, kDescriptionVariables, hero, kUpgradeBuff, 0, 0,
                                            WString("[PRV] -> [NXT]"), 0))
                       .c_str());
        trace.line("  health \"%s\"",
                   utf8(S::expandTextTokens(health, kHealthVariables, hero, kUpgradeBuff, 0, 0, WString(), 0)).c_str());
    }

    LifeCycleWorld world;
    CActor* hero = nullptr;
    bool ready = false;
};

} // namespace

void runTextTokens(ScenarioTrace& trace)
{
    TokenWorld scene(true);
    if (!scene.ready || !startGrant()) {
        trace.line("world not ready");
        return;
    }
    scene.makeLocal();
    RecordingConnection peer;
    peer.recordFramesOf(trace, "text-tokens");
    Kiv::Gameplay::PeerInfo remote;
    remote.mActor = Kiv::Gameplay::getWorldId(scene.hero);
    Kiv::Gameplay::PeerInfoManager::addPeer(peer.id(), remote);
    // The hero's own buff makes it one of the heroes the selection finds.
    Kiv::Gameplay::ActionApplyBuff(Kiv::Gameplay::ActorReference(), Kiv::Gameplay::ActorReference(scene.hero),
                                   hashFnv1a("Buff_Vonnel"), 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
        .execute(false);
    Kiv::Gameplay::ActionQueue::flush();
    trace.line("host world, the hero without the upgrade");
    size_t seen = 0;
    const auto listSent = [&] {
        const std::vector<SentPacket> packets = peer.packets();
        for (; seen < packets.size(); ++seen) {
            const char* name = enginePacketName(packets[seen].bytes);
            trace.line("  sent %s: %s", name ? name : packets[seen].name.c_str(), hexPacked(packets[seen].bytes).c_str());
        }
    };
    scene.world.frame(kFrame);
    scene.print(trace);
    listSent();
    for (int level = 1; level <= 3; ++level) {
        trace.line("level %d of the upgrade is bought: the purchase event reaches the level logic", level);
        Kiv::Gameplay::LevelEventArgs arguments;
        Kiv::Gameplay::CLevelLogic::fireOnAll(kPurchaseEvent, &arguments);
        Kiv::Gameplay::ActionQueue::flush();
        scene.world.frame(kFrame);
        scene.print(trace);
        listSent();
    }
    trace.line("connection received %zu packets", peer.count());
    Kiv::Gameplay::PeerInfoManager::removeAll();
}

void replayTextTokens(ScenarioTrace& trace, const std::string& frames)
{
    {
        TokenWorld scene(false);
        becomeReplayClient();
        S::registerGamePackets();
        if (!scene.ready) {
            trace.line("world not ready");
            return;
        }
        scene.makeLocal();
        trace.line("client world, the hero without the upgrade");
        scene.print(trace);
        RecordingConnection own;
        own.feed(trace, frames, [&] {
            Kiv::Gameplay::ActionQueue::flush();
            scene.world.frame(0.0f);
            scene.print(trace);
        });
        Kiv::Gameplay::ActionQueue::flush();
        trace.line("own connection sent %zu packets", own.count());
    }
    Kiv::Gameplay::PacketRouter::instance().unregisterAll();
}

} // namespace Kiv::Testing
