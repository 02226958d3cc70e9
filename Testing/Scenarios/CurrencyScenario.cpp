// The currency buffs on a host with one remote peer: scrap under the Coffers
// cap and without it, the balance floor; a tutorial scrap grant; dark coins
// from rewards with two activated modifiers and the tusk artifact at one and
// three stacks; light coins gated before the fifth run; the debug artifacts
// twice. After each step the hero's statistics are printed, and every frame
// the peer receives in hex. The replay feeds the frames to the peer's client
// world: the hero's statistics, buffs and artifacts reach the host's, and
// nothing is sent back.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/CurrencyBuffs.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/DesignImage.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/PeerReplay.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CBuff;

// Set by each run after its scene is built and cleared before the scene is torn down, so an event
// raised during construction or teardown prints nothing.
ScenarioTrace* gpTrace = nullptr;

// The callback block passes no trace along, so the line goes through gpTrace, which may be null
// here.
void traceRewardEvent(Kiv::Gameplay::EvalContext&)
{
    if (gpTrace)
        gpTrace->line("  event Buff_Currency_Gained_DarkCoins_FromRewards");
}
// Builds a buff that changes nothing itself: when the custom event is raised while it is on the
// hero, the BB_Callback block runs traceRewardEvent(), which puts the event in the trace between
// the other steps.
void buildRewardListener(CBuff* buff)
{
    Kiv::Gameplay::BuffScript* script = buff->appendOperation();
    script->addTrigger(Kiv::Gameplay::CustomEventTrigger("Buff_Currency_Gained_DarkCoins_FromRewards"));
    Kiv::Gameplay::CallbackBlockParams params{&traceRewardEvent};
    script->addBlocks(Kiv::Gameplay::createBuildingBlocks(hashFnv1a("BB_Callback"), &params));
}
void linkListener()
{
    // A function-local static is constructed on the first call only, so a second scene in the same
    // process does not link the listener again. Its name must match the descriptor row the scene
    // loads.
    static Kiv::Gameplay::BuffDefinitionLink listener("Scenario_RewardListener", &buildRewardListener);
    static_cast<void>(listener);
}

// Makes the bytes of a 28-float record: 28 times 4 is 112, and a float not named stays zero. {{0,
// 0.5f}, {1, 0.25f}} fills bytes 0 to 3 and 4 to 7. An index may be at most 27, whose float ends
// at byte 111.
std::string floats(std::initializer_list<std::pair<uint32_t, float>> values)
{
    std::string bytes(112, '\0');
    for (const auto& [index, value] : values)
        std::memcpy(&bytes[index * 4], &value, sizeof value);
    return bytes;
}

// The one-hero world that both the host run and the replay build, so the two sides start from the
// same definitions, records and hero. Callers must check mbReady before using hero or info, which
// the text and setter methods read without a check.
struct CurrencyScene {
    explicit CurrencyScene(GameRole role) : world(&Kiv::Solvane::Testing::setTestCapacities, role)
    {
        std::vector<TestBuff> descriptors;
        for (const char* name : Currency::definitionNames())
            descriptors.push_back({name, 0, 9, true});
        descriptors.push_back({"Scenario_RewardListener", 0, 1, true});
        if (!loadBuffDescriptors(descriptors))
            return;
        // The links, the listener's included, come before the fold, and the fold before the hero
        // exists or a buff is looked up.
        Currency::linkDefinitions();
        HeroCore::linkDefinitions();
        linkListener();
        Kiv::Gameplay::foldBuffDefinitions();
        world.addLevel();
        hero = world.addPlayer(&info);
        if (!hero || !info)
            return;
        // apply(), statsLine() and clearBuffs() all reach the hero's buffs through this component;
        // without it apply() would return without a word.
        Kiv::Gameplay::createComponent(hero, Kiv::Gameplay::CBuffSet::sTypeIndex);
        hero->mTeam = 1;
        Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(hero, 0, 0);
        // The record is stored under the keyed form of the same key that is registered with the
        // pool at the end of the constructor; the two must stay the same key.
        const std::string keyed = DesignImage::keyedName(Currency::kShimmeringCoinBonusKey);
        if (!world.loadRecords({{keyed, "PowerStats", floats({{0, 0.25f}})},
                                {"*PermaUpgrade_Artifact_031_GiantTuskFragment*", "PowerStats",
                                 floats({{0, 0.5f}, {1, 0.25f}})}}))
            return;
        Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
        // Written last: an early return above leaves it false, so true means that each checked
        // step succeeded.
        mbReady = DesignImage::registerKeyed(*pools->pool(0), Currency::kShimmeringCoinBonusKey);
    }
    // Also runs after an early return in the constructor. The body runs before the world member is
    // destroyed, so the local player entry is dropped while the hero's world still stands.
    ~CurrencyScene()
    {
        Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
        Kiv::Solvane::Testing::clearRegistries();
    }

    // Applies a buff straight to the hero's set, without the action that applyReplicated() uses.
    // The amount travels as the first integer parameter, so a loss is a negative amount. A name
    // without a descriptor does nothing, and the next statistics line then shows unchanged
    // figures.
    void apply(const char* name, int32_t amount = 0, int32_t stacks = 1)
    {
        const auto* descriptor = static_cast<const Kiv::Gameplay::BuffDescriptor*>(
            Kiv::Gameplay::findNamedDefinition(hashFnv1a(name), "*AllBuffs*"));
        auto* set = Kiv::Gameplay::findBuffSet(hero);
        if (!descriptor || !set)
            return;
        Kiv::Gameplay::BuffApplyArgs args;
        args.mpDescriptor = descriptor;
        args.mStacks = stacks;
        args.mIntParam1 = amount;
        args.mDuration = 5.0f;
        bool created = false;
        set->applyBuff(created, args);
    }
    // As debug content applies a buff: through the replicated apply action,
    // so the peers run it too.
    void applyReplicated(const char* name)
    {
        Kiv::Gameplay::ActionApplyBuff(Kiv::Gameplay::ActorReference(hero), Kiv::Gameplay::ActorReference(hero),
                                       hashFnv1a(name), 0, 0, 0, 0, 5.0f, 1, 0.0f, 0.0f, 0.0f, 0, 0)
            .execute(false);
    }
    // The host run and the replay print the hero through this same text, so their lines can be
    // compared directly. Buffs appear in the order of the set's list; inactive and unnamed ones
    // are left out.
    std::string statsLine(const char* label) const
    {
        std::string buffs;
        if (auto* set = Kiv::Gameplay::findBuffSet(hero))
            for (CBuff* buff = set->mpFirst; buff; buff = buff->mpNext)
                if (buff->isActive() && buff->getName())
                    buffs += std::string(" ") + buff->getName();
        // Just the figures and the label must fit this buffer; the buff names are joined on
        // afterwards as a string, so a long list is not cut off.
        char head[192];
        std::snprintf(head, sizeof head,
                      "  %s: coins %.0f dark %.0f dark_reward %.0f light %.0f light_reward %.0f enemy %.0f reward %.0f "
                      "buffs",
                      label, info->mRunStats.getValue(Currency::Stat::kCoins, 0),
                      info->mRunStats.getValue(Currency::Stat::kDarkCoins, 0),
                      info->mRunStats.getValue(Currency::Stat::kDarkCoinsEarnedReward, 0),
                      info->mRunStats.getValue(Currency::Stat::kLightCoins, 0),
                      info->mRunStats.getValue(Currency::Stat::kLightCoinsEarnedReward, 0),
                      info->mRunStats.getValue(Currency::Stat::kCoinsEarnedEnemy, 0),
                      info->mRunStats.getValue(Currency::Stat::kCoinsEarnedReward, 0));
        return head + buffs;
    }
    void stats(ScenarioTrace& trace, const char* label) const { trace.line("%s", statsLine(label).c_str()); }
    std::string artifactsLine() const
    {
        // The first count is read below, so an empty list has to be answered before that.
        if (info->mArtifactCounts.count() == 0)
            return "  artifacts none";
        char text[64];
        std::snprintf(text, sizeof text, "  artifacts %u, first count %d", info->mArtifactIds.count(),
                      info->mArtifactCounts[0]);
        return text;
    }
    // Writes the balance directly, with no buff involved; the earned statistics keep what earlier
    // steps added.
    void setCoins(float coins) { info->mRunStats.setValue(Currency::Stat::kCoins, 0, coins); }
    // Ends what the earlier steps left active, because statsLine() would otherwise go on listing
    // it in the final state.
    void clearBuffs()
    {
        if (auto* set = Kiv::Gameplay::findBuffSet(hero))
            for (CBuff* buff = set->mpFirst; buff; buff = buff->mpNext)
                if (buff->isActive())
                    buff->cancel();
    }

    Kiv::Solvane::Testing::ContentWorld world;
    // Filled by the world's addPlayer() and not freed here.
    CActor* hero = nullptr;
    CPlayerInfo* info = nullptr;
    bool mbReady = false;
};

} // namespace

void runCurrency(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    registerStartupTypes();
    Kiv::Gameplay::setServer(true);
    {
        // The inner block ends the scene before the server role is switched off below.
        CurrencyScene world(GameRole::kHost);
        gpTrace = &trace;
        trace.line("host world");
        if (!world.mbReady) {
            trace.line("scene could not be built");
        } else {
            RecordingConnection remote;
            remote.recordFramesOf(trace, "currency");
            // Recording and observer are in place before the peer is added, so packets sent from
            // its first moment on are caught.
            remote.setObserver([&trace](const RecordingConnection& self, const SentPacket& packet) {
                trace.line("  connection %d got %s: %s", int(self.id()), packet.name.c_str(),
                           hexPacked(packet.bytes).c_str());
            });
            Kiv::Gameplay::PeerInfo peer;
            peer.mActor = Kiv::Gameplay::getWorldId(world.hero);
            Kiv::Gameplay::PeerInfoManager::addPeer(remote.id(), peer);

            trace.line("scrap from common enemies under Coffers");
            world.world.setLevelInt(kRogueVar_HasActivated_Shimmering_Coffers, 1);
            struct Scrap {
                float balance;
                int32_t amount;
            };
            // Plain sums would be 150, 510, 530, -1 and 7, so a balance held by the cap or the
            // floor shows up as a different figure. Setting the balance each time keeps one case
            // from feeding the next.
            for (const Scrap& s : {Scrap{120, 30}, Scrap{480, 30}, Scrap{500, 30}, Scrap{2, -3}, Scrap{10, -3}}) {
                world.setCoins(s.balance);
                trace.line("balance %.0f, %d", s.balance, s.amount);
                world.apply("Buff_Currency_Gained_FromCommon", s.amount);
                world.stats(trace, "after");
            }
            trace.line("without Coffers: balance 480, 30");
            // Repeats the second case, 480 and 30, with just this variable changed, so a
            // difference in the balance comes from Coffers.
            world.world.setLevelInt(kRogueVar_HasActivated_Shimmering_Coffers, 0);
            world.setCoins(480);
            world.apply("Buff_Currency_Gained_FromCommon", 30);
            world.stats(trace, "after");

            trace.line("dark coins from rewards, 10, two activated modifiers");
            // Coffers was switched off for the comparison above and must be on again to count as
            // one of the two modifiers.
            world.world.setLevelInt(kRogueVar_HasActivated_Shimmering_Coffers, 1);
            world.world.setLevelInt(kRogueVar_HasActivated_Shimmering_Mice, 1);
            // The listener has to be on the hero before the reward is applied, or the event would
            // pass without its trace line.
            world.apply("Scenario_RewardListener");
            world.apply("Buff_Currency_Gained_DarkCoins_FromRewards", 10);
            world.stats(trace, "after");
            trace.line("one tusk stack, then three: 8 from misc each time");
            world.world.grant(world.hero, "Buff_PermaUpgrade_Artifact_031_GiantTuskFragment", 1);
            world.apply("Buff_Currency_Gained_DarkCoins_FromMisc", 8);
            world.stats(trace, "one stack");
            // Two more on top of the one granted above make the three stacks.
            world.world.grant(world.hero, "Buff_PermaUpgrade_Artifact_031_GiantTuskFragment", 2);
            world.apply("Buff_Currency_Gained_DarkCoins_FromMisc", 8);
            world.stats(trace, "three stacks");

            trace.line("light coins at runs_started 4: gated sources wait, misc and rewards grant");
            // Statistic 10 is the one the trace calls runs_started; 4 keeps the hero short of the
            // fifth run for all four light coin sources that follow.
            world.info->mLifetimeStats.setValue(10, 0, 4.0f);
            world.apply("Buff_Currency_Gained_LightCoins_FromVeteran", 5);
            world.apply("Buff_Currency_Gained_LightCoins_FromMiniBoss", 5);
            world.stats(trace, "gated");
            world.apply("Buff_Currency_Gained_LightCoins_FromMisc", 5);
            world.apply("Buff_Currency_Gained_LightCoins_FromRewards", 6);
            world.stats(trace, "open");
            world.clearBuffs();

            trace.line("the debug artifacts, twice");
            world.applyReplicated("Buff_Debug_AddAllArtifacts");
            trace.line("%s", world.artifactsLine().c_str());
            // Applied again to show what a repeat does: new entries would raise the number of
            // artifacts, further stacks the first count.
            world.applyReplicated("Buff_Debug_AddAllArtifacts");
            trace.line("%s", world.artifactsLine().c_str());
            trace.line("host state");
            world.stats(trace, "hero");
            trace.line("%s", world.artifactsLine().c_str());
            trace.line("connection %d received %zu packets", int(remote.id()), remote.count());
            // The peer is removed while its connection still exists, as remote ends with this
            // block.
            Kiv::Gameplay::PeerInfoManager::removeAll();
        }
        gpTrace = nullptr;
    }
    Kiv::Gameplay::setServer(false);
}

void replayCurrency(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    registerStartupTypes();
    {
        CurrencyScene world(GameRole::kClient);
        gpTrace = &trace;
        trace.line("client world of the hero");
        if (!world.mbReady)
            trace.line("scene could not be built");
        else
            replayToPeer(trace, frames,
                         {nullptr, world.hero,
                          [&]() -> std::vector<std::string> { return {world.statsLine("hero"), world.artifactsLine()}; },
                          0.0f, 0});
        // Runs whether or not the scene could be built, and before the client world goes.
        Kiv::Gameplay::PacketRouter::instance().unregisterAll();
        gpTrace = nullptr;
    }
    Kiv::Gameplay::setClient(false);
}

} // namespace Kiv::Testing
