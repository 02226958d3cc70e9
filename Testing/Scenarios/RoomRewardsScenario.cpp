// The room rewards on a host with one remote peer, on the fake clock and the
// shipped data ("room-rewards"): the room reward manager grants each reward
// by its buff's name and its shipped `Reward` record, as a claim from the
// player's machine does, and fires "onPurchased". Traced after every grant:
// each hero's coins, dark and light coins, lucky dice in both sets, revive
// tokens, health and maximum health, and the reward and gain buffs it holds.
// The scrap gain lasts 0.1 s, the half-coin gains no time limit (the
// host's own player holds the party's dark and light coins); the dice
// raise their statistic, then their event, then cancel; the heals give
// nothing beside a bone artifact and are cancelled either way; the revive
// token comes once per instance; the bonus health heals once and keeps its
// attribute; the markers only carry their categories. Every packet the peer
// gets is traced in hex; the replay feeds the frames into the peer's client,
// which ends with the host's state and sends nothing.
#include "Common/Behaviors/CurrencyBuffs.h"
#include "Common/Behaviors/Upgrades/RoomRewards.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/Helpers/RewardHelpers.h"
#include "Common/Statics/GameStatics.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "Testing/LogCapture.h"
#include "Testing/ShippedData.h"
#include "Testing/Scenarios/LifeCycleWorld.h"
#include "Testing/Scenarios/MatchSetup.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/RoomReplay.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/TrackedCast.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::CPlayerInfo;
using Kiv::Solvane::CSolvaneRoomRewardsManager;
using Kiv::Solvane::RewardDefinitionView;
using Kiv::Solvane::Testing::CastSpot;
using Kiv::Solvane::Testing::LifeCycleWorld;
namespace Stat = Kiv::Solvane::Currency::Stat;

// One frame of the scenario clock, shared by the host's frames and the replay, which passes it on
// to `replayIntoRoom`. The steps count in it: the scrap gain's 0.1 s is two frames.
constexpr float kDelta = 0.05f;
constexpr const char* kMarrowinCup = "Buff_PermaUpgrade_Artifact_030_MarrowinCup";
constexpr const char* kTuskFragment = "Buff_PermaUpgrade_Artifact_031_GiantTuskFragment";
constexpr const char* kReviveReward = "Buff_RoomRewards_Instant_003_BonusRevive";
// Read by `state` from the run statistics and from the lifetime statistics, so that a grant
// reaching one set alone shows in the trace.
constexpr uint32_t kStatLuckyDice = 29;
constexpr uint32_t kStatReviveTokens = 229;

// Declared ahead of its definition because `GrantActions::nameOf` below searches the same list.
std::vector<std::string> rewardBuffs();

// The event the listener buff triggers on. `traceDiceEvent` spells the same value in its text, so
// the two change together.
constexpr uint32_t kLuckyDiceGained = 0xc2ae2906;
constexpr const char* kListener = "Scenario_LuckyDiceListener";

// The listener's callback is a plain function with no room for a trace argument, so it finds the
// trace here. `runRewardSteps` sets the pointer on entry and clears it at its end; while it is
// null, as in the replay, the callback writes nothing.
ScenarioTrace* gpTrace = nullptr;

void traceDiceEvent(EvalContext& context)
{
    // An event without a bearer is still traced, with actor 0.
    CActor* bearer = context.getBearer();
    if (gpTrace)
        gpTrace->line("  event c2ae2906 (LuckyDiceGainedEvent) on actor %llu",
                      static_cast<unsigned long long>(bearer ? getWorldId(bearer) : 0));
}
// Builds the listener buff's script: one operation whose trigger is the dice event's hash and
// whose block calls `traceDiceEvent`. The definition link in `rewardBuffs` hands this function
// over as the buff's builder.
void buildDiceListener(CBuff* buff)
{
    BuffScript* script = buff->appendOperation();
    script->addTrigger(CustomEventTrigger::fromHash(kLuckyDiceGained));
    CallbackBlockParams params{&traceDiceEvent};
    script->addBlocks(createBuildingBlocks(hashFnv1a("BB_Callback"), &params));
}

// The buff applications and cancels the grants run, with their durations
// and amounts (the currency gains pay and cancel themselves in one step).
class GrantActions : public ActionDispatchObserver {
public:
    // Registers itself as the action queue's dispatch observer for as long as it lives. The
    // destructor sets the observer to null and does not bring back an earlier one, so keep a
    // single instance alive at a time.
    GrantActions(ScenarioTrace& trace, TrackedCast& cast) : mTrace(trace), mCast(cast)
    {
        ActionQueue::setDispatchObserver(this);
    }
    ~GrantActions() override { ActionQueue::setDispatchObserver(nullptr); }
    // The queue holds this object's address, so a copy would be an observer the queue knows
    // nothing of, and its destructor would unhook the first.
    GrantActions(const GrantActions&) = delete;
    GrantActions& operator=(const GrantActions&) = delete;

    void onApplied(const GameplayAction& action) override
    {
        // Actions of other kinds pass without a line; the dynamic type alone decides which of the
        // two lines is written.
        if (const auto* apply = dynamic_cast<const ActionApplyBuff*>(&action)) {
            // The action is const, so the target is resolved through a local copy of the
            // reference.
            ActorReference target = apply->mTarget;
            const CActor* actor = target.resolve();
            mTrace.line("  applied %s to %s for %.2f s, amount %d", nameOf(apply->mBuffHash).c_str(),
                        actor == mCast.find("Praxton")     ? "Praxton"
                        : actor == mCast.find("Kettlejaw") ? "Kettlejaw"
                                                           : "another actor",
                        double(apply->mDuration), int(apply->mIntParam1));
        }
        else if (const auto* cancel = dynamic_cast<const ActionCancelBuff*>(&action))
            mTrace.line("  cancelled %s", cancel->mTag ? nameOf(cancel->mTag).c_str() : "a buff by its id");
    }

private:
    // Turns a hash back into text by hashing known names until one matches: first the room's own
    // buffs, then the currency and grant buffs. With no match the eight hex digits are returned,
    // so a new buff shows up as a number until its name is added here.
    static std::string nameOf(uint32_t hash)
    {
        for (const std::string& name : rewardBuffs())
            if (hashFnv1a(name.c_str()) == hash)
                return name;
        for (const char* name : {"Buff_Currency_Gained_FromRewards", "Buff_Currency_Gained_DarkCoins_FromRewards",
                                 "Buff_Currency_Gained_LightCoins_FromRewards", "Buff_ScrapGrant", "Buff_DarkGrant",
                                 "Buff_LightGrant"})
            if (hashFnv1a(name) == hash)
                return name;
        char text[16];
        std::snprintf(text, sizeof text, "%08x", hash);
        return text;
    }
    ScenarioTrace& mTrace;
    TrackedCast& mCast;
};

// The reward buffs, the bone artifacts and the dice event's listener (linked
// here, before the world stands in for the names nothing defines).
std::vector<std::string> rewardBuffs()
{
    // The local static links the listener's definition once, on the first call, however often the
    // list is asked for. `RewardRoom` calls this function while it forms the world's constructor
    // arguments, which puts the link ahead of the world.
    static BuffDefinitionLink listener(kListener, &buildDiceListener);
    static_cast<void>(listener);
    std::vector<std::string> names;
    // Taken from the link table rather than written out, so a reward buff added there enters the
    // world's list and the name search together.
    for (const auto& record : Kiv::Solvane::RoomRewardBuffs::links().mBuffs)
        names.push_back(record.mpName);
    names.push_back(kMarrowinCup);
    names.push_back(kTuskFragment);
    names.push_back(kListener);
    return names;
}

// The fixture that `runRoomForPeer` and `replayIntoRoom` expect. `ready` turns true at the very
// end of the constructor; an early return leaves it false, and both runners look at it before they
// touch the cast.
struct RewardRoom {
    RewardRoom(ScenarioTrace& trace, bool host)
        : log(), world({bodilessActor("*Praxton*"), bodilessActor("*Kettlejaw_Hero*")}, rewardBuffs(), host),
          cast(trace)
    {
        Kiv::Solvane::RoomRewardBuffs::linkDefinitions();
        // The shipped definitions are loaded only once the world is ready. The destructor unmounts
        // the data after an early return too, since the constructor has still completed.
        if (!world.ready() || !loadShippedDefinitions(0))
            return;
        const CastSpot layout[] = {
            {"*Praxton*", "Praxton", {0, 0, 0}, 1},
            {"*Kettlejaw_Hero*", "Kettlejaw", {0, 0, 4}, 1},
        };
        // Fits out a hero. `state` prints attribute 0 as health and attribute 1 as its maximum, so
        // the heroes start from bases of 20 out of 200 and a heal has room to show. Returning
        // false, for a missing attribute set or player info, tells `spawnCast` that the hero could
        // not be prepared.
        const auto dress = [](CActor* actor, const CastSpot&) {
            CAttributeSet* set = equipFighter(actor);
            if (set) {
                set->setBase(1, 200.0f);
                set->setBase(0, 20.0f);
            }
            return set != nullptr && componentAs<CPlayerInfo>(createComponent(actor, CPlayerInfo::sTypeIndex));
        };
        if (!spawnCast(world, cast, layout, dress))
            return;
        // A manager the world already has is used as it is; one is spawned when the search finds
        // none.
        manager = CSolvaneRoomRewardsManager::find();
        if (!manager)
            manager = componentAs<CSolvaneRoomRewardsManager>(
                spawnComponent(CSolvaneRoomRewardsManager::sTypeIndex, nullptr));
        ready = true;
    }
    ~RewardRoom() { unmountShippedData(); }
    RewardRoom(const RewardRoom&) = delete;
    RewardRoom& operator=(const RewardRoom&) = delete;

    void frames(ScenarioTrace& trace, int count)
    {
        // The flush stands between the frame and the listing so that actions queued during the
        // frame have run before the cast's changes are written. What the observer traces meanwhile
        // therefore appears above the "frame at" line.
        for (int i = 0; i < count; ++i) {
            world.frame(kDelta);
            ActionQueue::flush();
            trace.line("frame at %.2f s", double(getWorldTime()));
            cast.listChanges();
        }
    }

    // Each hero's purse, dice, tokens and health, and the room reward and
    // currency gain buffs it holds with their time left.
    void state(ScenarioTrace& trace)
    {
        // A hero without player info or an attribute set is left out of the trace altogether.
        for (const char* hero : {"Praxton", "Kettlejaw"}) {
            CActor* actor = cast.find(hero);
            const auto* info = actor ? findChild<CPlayerInfo>(actor) : nullptr;
            const auto* attributes = actor ? findChild<CAttributeSet>(actor) : nullptr;
            if (!info || !attributes)
                continue;
            trace.line("  %s: coins %g, dark %g, light %g, dice %g (lifetime %g), revive tokens %g, health %.1f of %.1f",
                       hero,
                       double(info->mRunStats.getValue(Stat::kCoins, 0)),
                       double(info->mRunStats.getValue(Stat::kDarkCoins, 0)),
                       double(info->mRunStats.getValue(Stat::kLightCoins, 0)),
                       double(info->mRunStats.getValue(kStatLuckyDice, 0)),
                       double(info->mLifetimeStats.getValue(kStatLuckyDice, 0)),
                       double(info->mRunStats.getValue(kStatReviveTokens, 0)), double(attributes->getValue(0)),
                       double(attributes->getValue(1)));
            const CBuffSet* set = findChild<CBuffSet>(actor);
            std::string text;
            for (CBuff* buff : set ? set->listBuffs() : std::vector<CBuff*>{}) {
                const char* name = buff->getName();
                // The lengths 17 and 14 are those of the two prefixes. The artifacts and the dice
                // listener carry other prefixes, so they are not listed although the heroes hold
                // them.
                if (!name || !buff->isActive() ||
                    (std::strncmp(name, "Buff_RoomRewards_", 17) != 0 && std::strncmp(name, "Buff_Currency_", 14) != 0))
                    continue;
                char left[48];
                // A negative duration means the buff has no time limit; the listener is applied
                // with -1 for that reason.
                if (buff->getDuration() < 0.0f)
                    std::snprintf(left, sizeof left, " (no limit)");
                else
                    std::snprintf(left, sizeof left, " (%.2f s of %.2f s)", double(buff->getRemaining()),
                                  double(buff->getDuration()));
                text += std::string(" ") + name + left;
            }
            trace.line("   buffs:%s", text.empty() ? " none" : text.c_str());
        }
    }

    void traceLog(ScenarioTrace& trace)
    {
        for (const LoggedMessage& message : log.messages())
            trace.line("  log: %s", message.text.c_str());
        // Cleared once written, so the log traced after the steps does not repeat what was traced
        // before the first frame.
        log.clear();
    }

    // Members are built in this order, so the capture is already listening while the world and the
    // cast are made, and it is destroyed after both.
    LogCapture log;
    LifeCycleWorld world;
    TrackedCast cast;
    CSolvaneRoomRewardsManager* manager = nullptr;
    bool ready = false;
};

// The manager's grant of a main-slot reward: the buff by its name, the
// shipped record (none for the rewards no offer names), "onPurchased".
void grant(ScenarioTrace& trace, RewardRoom& room, const char* hero, const char* buff, const char* record)
{
    // A null record becomes the hash 0 here and in the grant. The "not found" note is written for
    // a named record alone, which tells a missing record from a reward that has none.
    const RewardDefinitionView reward = RewardDefinitionView::find(record ? hashFnv1a(record) : 0u);
    trace.line("  -- %s is granted %s (record %s%s)", hero, buff, record ? record : "none",
               record && !reward.isValid() ? ", not found" : "");
    // A null result is a normal outcome, traced as "nothing that stays": a reward may do its work
    // and be gone before the call returns.
    CBuff* granted = CSolvaneRoomRewardsManager::grantEnhancement(room.manager, room.cast.find(hero), hashFnv1a(buff),
                                                                  reward, record ? hashFnv1a(record) : 0u, 1, 1);
    trace.line("  granted %s", granted ? "a buff" : "nothing that stays");
}

void runRewardSteps(ScenarioTrace& trace, RewardRoom& room)
{
    gpTrace = &trace;
    for (const char* hero : {"Praxton", "Kettlejaw"}) {
        CActor* target = room.cast.find(hero);
        // The listener goes on before `GrantActions` exists, so its own application is not traced
        // among the grants. Each hero is both source and target.
        ActionApplyBuff(ActorReference{target}, ActorReference{target}, hashFnv1a(kListener), 0, 0, 0, 0, -1.0f, 1,
                        0.0f, 0.0f, 0.0f, 0, 0)
            .execute(false);
    }
    room.frames(trace, 1);
    GrantActions actions(trace, room.cast);
    room.state(trace);
    trace.line("scrap: the gain buff carries the amount and lasts 0.1 s");
    grant(trace, room, "Praxton", "Buff_RoomRewards_Currency_001_Scrap_Small", "*Reward_Scrap_Small*");
    grant(trace, room, "Kettlejaw", "Buff_RoomRewards_Currency_002_Scrap_Large", "*Reward_Scrap_Large*");
    // State is written at three moments of the 0.1 s gain: at once, after one frame (0.05 s,
    // inside the limit) and after two more (0.15 s, past it).
    room.state(trace);
    room.frames(trace, 1);
    room.state(trace);
    room.frames(trace, 2);
    room.state(trace);

    trace.line("half-coins: no time limit, tiers 1, 2 and 3, the safeguard on tier 0 of the dragon record");
    trace.line("  (the host's own player holds the party's dark and light coins)");
    // Hero, buff and record. A null record makes `grant` pass the hash 0, for rewards no offer
    // names.
    const char* const halfCoins[][3] = {
        {"Praxton", "Buff_RoomRewards_Currency_003_DragonHalfCoins_Small", "*Reward_DarkCoins_Small*"},
        {"Praxton", "Buff_RoomRewards_Currency_004_DragonHalfCoins_Large", "*Reward_DarkCoins_Large*"},
        {"Praxton", "Buff_RoomRewards_Currency_008_DragonHalfCoins_Package", nullptr},
        {"Praxton", "Buff_RoomRewards_Currency_009_DragonHalfCoins_Safeguard", nullptr},
        {"Kettlejaw", "Buff_RoomRewards_Currency_005_DreamerHalfCoins_Small", "*Reward_LightCoins_Small*"},
        {"Kettlejaw", "Buff_RoomRewards_Currency_006_DreamerHalfCoins_Large", "*Reward_LightCoins_Large*"},
        {"Kettlejaw", "Buff_RoomRewards_Currency_007_DreamerHalfCoins_Package", nullptr},
    };
    // State follows each grant with no frame between, so what one row paid can be read off against
    // the row before it.
    for (const auto& row : halfCoins) {
        grant(trace, room, row[0], row[1], row[2]);
        room.state(trace);
    }
    room.frames(trace, 1);
    room.state(trace);
    // Five frames, or 0.25 s, after the last grant: well past the scrap gain's 0.1 s, to show what
    // gains without a limit do.
    room.frames(trace, 4);
    room.state(trace);

    trace.line("lucky dice: stat 29 in both sets, then their event and the cancel");
    grant(trace, room, "Praxton", "Buff_RoomRewards_Instant_006_LuckyDice_Small", "*Reward_LuckyDice_Small*");
    // Praxton's dice are read before a frame has run and Kettlejaw's after one, so the trace shows
    // both the immediate and the settled result.
    room.state(trace);
    grant(trace, room, "Kettlejaw", "Buff_RoomRewards_Instant_007_LuckyDice_Large", "*Reward_LuckyDice_Large*");
    room.frames(trace, 1);
    room.state(trace);

    trace.line("heals: slot 16 of the heal records, none beside a bone artifact, cancelled either way");
    grant(trace, room, "Praxton", "Buff_RoomRewards_Instant_001_Heal_Small", "*Reward_Heal_Small*");
    room.frames(trace, 1);
    room.state(trace);
    grant(trace, room, "Kettlejaw", "Buff_RoomRewards_Instant_002_Heal_Large", "*Reward_Heal_Large*");
    room.frames(trace, 1);
    room.state(trace);
    trace.line("  -- Praxton carries %s, Kettlejaw %s", kMarrowinCup, kTuskFragment);
    // The artifacts come through the same grant, without a record. The heal sizes are then swapped
    // between the heroes, so each hero has been offered both sizes, one of them beside an
    // artifact.
    grant(trace, room, "Praxton", kMarrowinCup, nullptr);
    grant(trace, room, "Kettlejaw", kTuskFragment, nullptr);
    grant(trace, room, "Praxton", "Buff_RoomRewards_Instant_002_Heal_Large", "*Reward_Heal_Large*");
    grant(trace, room, "Kettlejaw", "Buff_RoomRewards_Instant_001_Heal_Small", "*Reward_Heal_Small*");
    room.frames(trace, 1);
    room.state(trace);

    trace.line("the revive token: once per instance");
    grant(trace, room, "Praxton", kReviveReward, "*Reward_BonusRevive*");
    room.frames(trace, 1);
    room.state(trace);
    // The same grant again, with a frame between the two. Comparing the token counts of the two
    // states shows whether the second one added anything.
    grant(trace, room, "Praxton", kReviveReward, "*Reward_BonusRevive*");
    room.frames(trace, 1);
    room.state(trace);

    trace.line("the bonus maximum health: slot 16 on the maximum while it lives, one heal on onPurchased");
    grant(trace, room, "Kettlejaw", "Buff_RoomRewards_PermPowerUp_001_BonusMaxHealth", "*Reward_BonusMaxHealth*");
    room.frames(trace, 1);
    room.state(trace);
    // Twenty frames are one second of the scenario clock, long enough to show that the heal does
    // not repeat while the raised maximum stays.
    room.frames(trace, 20);
    room.state(trace);

    trace.line("the markers: their categories only");
    for (const char* marker :
         {"Buff_RoomRewards_Instant_004_BonusRewardReroll", "Buff_RoomRewards_Instant_005_Catching_Up",
          "Buff_RoomRewards_Misc_001_RandomReward", "Buff_RoomRewards_Misc_002_UpgradeFuturePowers",
          "Buff_RoomRewards_Misc_003_UpgradeCurrentPowers"})
        grant(trace, room, "Praxton", marker, nullptr);
    room.frames(trace, 1);
    room.state(trace);
    // The room and its listener buffs live on after this function, so the callback is silenced for
    // whatever still happens in them.
    gpTrace = nullptr;
}

} // namespace

void runRoomRewards(ScenarioTrace& trace)
{
    // This machine controls Praxton; Kettlejaw is the remote peer's.
    RewardRoom room(trace, true);
    // The lambda may capture by reference because `runRoomForPeer` calls it before returning. If
    // the room is not ready the steps do not run at all.
    runRoomForPeer(trace, room, "room-rewards", [&] { runRewardSteps(trace, room); });
}

void replayRoomRewards(ScenarioTrace& trace, const std::string& recorded)
{
    {
        // The inner scope destroys the room before the packet handlers are unregistered. The state
        // written last has the same form as the host's final one, so the two can be compared line
        // by line.
        RewardRoom room(trace, false);
        replayIntoRoom(trace, room, recorded, kDelta);
        room.state(trace);
    }
    PacketRouter::instance().unregisterAll();
    trace.line("end");
}

} // namespace Kiv::Testing
