// The reward ceremony of a remote player on a host: the host drains the
// player's queued currencies and materials into currency buffs, statistic
// actions and the packet's counters, empties the queues and sends the
// ceremony only to that player's connection; each packet is compared with
// the bytes written here from the packet's layout. A second ceremony with
// empty queues sends all counters 0. The replay feeds the player's frames to
// a client world where the player is the local one: the artifacts are
// added (the third only when absent) and the ceremony is shown.
#include "Client/App/GamePackets.h"
#include "Common/Actions/GameActions.h"
#include "Common/Behaviors/CurrencyBuffs.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Tests/DesignWorld.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "Testing/DesignImage.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <cstdio>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using namespace Kiv::Solvane;

// The names double as the key for the trace: build() loads a descriptor for each, and nameOfBuff()
// hashes them to turn an applied buff's hash back into text. A buff missing from both lists shows
// up as bare hex.
const char* const kCurrencyBuffs[] = {"Buff_Currency_Gained_FromBoss", "Buff_Currency_Gained_DarkCoins_FromBoss",
                                      "Buff_Currency_Gained_LightCoins_FromBoss"};
// What the currency buffs apply to add the coins.
const char* const kGrantBuffs[] = {"Buff_ScrapGrant", "Buff_DarkGrant", "Buff_LightGrant"};

// Each id is distinct, so the bytes of a packet show which artifact or reward landed in which
// slot. Two values that were equal would hide a swap.
constexpr uint32_t kArtifactA1 = 0x000a0001u;
constexpr uint32_t kArtifactA2 = 0x000a0002u;
constexpr uint32_t kArtifactB = 0x000b0001u;
constexpr uint32_t kArtifactC = 0x000c0001u;
constexpr uint32_t kReward1 = 0x00ee0001u;
constexpr uint32_t kReward2 = 0x00ee0002u;

// The callbacks below dereference this without a check, so it is set before anything can fire and
// goes back to null after the scope holding the observer and subscription has closed.
ScenarioTrace* gpTrace = nullptr;
// The value is never read; the address identifies the subscription, and unsubscribeAll() needs the
// same address to remove it.
int gSubscriber = 0;

std::string nameOfBuff(uint32_t hash)
{
    for (const char* name : kCurrencyBuffs)
        if (hashFnv1a(name) == hash)
            return name;
    for (const char* name : kGrantBuffs)
        if (hashFnv1a(name) == hash)
            return name;
    // An unknown hash becomes eight hex digits, which with the terminator take 9 of the 16 bytes.
    char text[16];
    std::snprintf(text, sizeof text, "%08x", hash);
    return text;
}

// The game actions applied, one line each.
class AppliedActions : public Kiv::Gameplay::ActionDispatchObserver {
public:
    // onlyCeremony: leave out the actions other packets rebuild.
    explicit AppliedActions(bool onlyCeremony = false) : mbOnlyCeremony(onlyCeremony)
    {
        // There is one observer slot for the whole queue and the destructor sets it to null, not
        // to an earlier observer. Two of these alive at once would therefore cut each other off.
        Kiv::Gameplay::ActionQueue::setDispatchObserver(this);
    }
    ~AppliedActions() override { Kiv::Gameplay::ActionQueue::setDispatchObserver(nullptr); }
    AppliedActions(const AppliedActions&) = delete;
    AppliedActions& operator=(const AppliedActions&) = delete;

    void onApplied(const Kiv::Gameplay::GameplayAction& action) override
    {
        // In the narrow mode just two action types pass; everything else returns before the chain
        // below.
        if (mbOnlyCeremony && !dynamic_cast<const ActionMarkArtifactSeen*>(&action) &&
            !dynamic_cast<const ActionDisplayQueuedRewards*>(&action))
            return;
        // The casts are tried in turn, and an action of some other type leaves no line at all.
        // Adding an action to the trace means adding a branch here.
        if (const auto* a = dynamic_cast<const Kiv::Gameplay::ActionApplyBuff*>(&action))
            gpTrace->line("  applied ApplyBuff %s stacks %d duration %.1f", nameOfBuff(a->mBuffHash).c_str(),
                          a->mStacks, double(a->mDuration));
        else if (const auto* a = dynamic_cast<const ActionSetPlayerStatField*>(&action))
            gpTrace->line("  applied SetPlayerStatField attribute %u value %g", a->mAttribute, double(a->mValue));
        else if (const auto* a = dynamic_cast<const ActionIncPlayerStatField*>(&action))
            gpTrace->line("  applied IncPlayerStatField attribute %u delta %g", a->mAttribute, double(a->mDelta));
        else if (const auto* a = dynamic_cast<const ActionMarkArtifactSeen*>(&action))
            gpTrace->line("  applied MarkArtifactSeen %08x", a->mArtifact);
        else if (dynamic_cast<const ActionDisplayQueuedRewards*>(&action))
            gpTrace->line("  applied DisplayQueuedRewards");
    }

private:
    bool mbOnlyCeremony;
};

// The counters are printed in slot order, zeros included, so a counter's position in the line is
// its index in the record.
void onCeremony(void*, const RewardCeremonyRecord* record)
{
    std::string counters;
    for (uint16_t counter : record->mCounters)
        counters += " " + std::to_string(counter);
    gpTrace->line("  event onPlayRewardCeremony value %u A %08x B %08x C %08x counters%s", record->mCeremonyValue,
                  record->mArtifactA, record->mArtifactB, record->mArtifactC, counters.c_str());
}

// The world both sides build alike, so the player has the same world id:
// a level, a session, the player with its CPlayerInfo and CBuffSet, the
// currency buffs in "*AllBuffs*".
struct CeremonyWorld {
    // Returns false at the first step that fails, leaving player and info possibly null, so
    // callers must not touch them unless this returned true. Both scenarios go through this same
    // sequence; a step added for just one of them could shift the world ids the recorded packets
    // refer to.
    bool build()
    {
        if (!world.ready())
            return false;
        Kiv::Gameplay::foldBuffDefinitions();
        std::vector<TestBuff> buffs;
        for (const char* name : kCurrencyBuffs)
            buffs.push_back({name, 0, 99});
        for (const char* name : kGrantBuffs)
            buffs.push_back({name, 0, 99});
        if (!loadBuffDescriptors(buffs))
            return false;
        // The coin grants read the shimmering coin bonus (none here).
        DesignImage image;
        // The record is published under the keyed name and then registered under the same key. The
        // order in the condition below matters: the image is loaded first, and the pools are
        // tested for null before pool 0 is used.
        const std::string keyed = DesignImage::keyedName(Currency::kShimmeringCoinBonusKey);
        image.symbol(image.record(PowerStatsLayout::kSize), "PowerStats", keyed);
        Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
        if (!image.load() || !pools || !pools->pool(0) ||
            !DesignImage::registerKeyed(*pools->pool(0), Currency::kShimmeringCoinBonusKey))
            return false;
        world.addLevel();
        world.addSession();
        player = world.addPlayer(&info);
        if (!player || !info)
            return false;
        Kiv::Gameplay::createComponent(player, Kiv::Gameplay::CBuffSet::sTypeIndex);
        return true;
    }

    // Only when they changed since the last line.
    void traceArtifactsOnChange(ScenarioTrace& trace)
    {
        // The text built here is just a comparison key, in decimal, while the printed form is hex.
        // As lastHeld starts empty, a first call with no artifacts prints nothing; a list that
        // becomes empty later does print, as "none".
        std::string held;
        for (uint32_t i = 0; i < info->mArtifactIds.count(); ++i)
            held += std::to_string(info->mArtifactIds[i]) + ":" + std::to_string(info->mArtifactCounts[i]) + " ";
        if (held == lastHeld)
            return;
        lastHeld = held;
        traceArtifacts(trace);
    }

    void traceArtifacts(ScenarioTrace& trace) const
    {
        std::string held;
        // Ids and counts are parallel arrays: entry i of one belongs to entry i of the other, and
        // the loop bound comes from the ids alone.
        for (uint32_t i = 0; i < info->mArtifactIds.count(); ++i) {
            char cell[24];
            std::snprintf(cell, sizeof cell, " %08x:%u", info->mArtifactIds[i], unsigned(info->mArtifactCounts[i]));
            held += cell;
        }
        trace.line("  artifacts held:%s", held.empty() ? " none" : held.c_str());
    }

    Kiv::Solvane::Testing::DesignWorld world;
    CActor* player = nullptr;
    CPlayerInfo* info = nullptr;
    std::string lastHeld;
};

// "PktDisplayQueuedRewards" written from its layout: the id, the player, the
// seven values, the nineteen counters.
std::vector<uint8_t> ceremonyBytes(uint64_t player, const uint32_t (&values)[7], const uint16_t (&counters)[19])
{
    // 76 bytes: 2 for the id, 8 for the player, 7 * 4 = 28 for the values and 19 * 2 = 38 for the
    // counters. So the values start at 10 and the counters at 38; counter 10, for example, sits at
    // 38 + 20 = 58. The array references fix both lengths, so a table of another size does not
    // compile.
    std::vector<uint8_t> bytes(76, 0);
    Kiv::Base::writeU16(bytes.data(), 208);
    Kiv::Base::writeU64(bytes.data() + 2, player);
    for (uint32_t i = 0; i < 7; ++i)
        Kiv::Base::writeU32(bytes.data() + 10 + 4 * i, values[i]);
    for (uint32_t i = 0; i < 19; ++i)
        Kiv::Base::writeU16(bytes.data() + 38 + 2 * i, counters[i]);
    return bytes;
}

// Fills the queues that the first ceremony drains. Amounts go through setQueuedAmount() first, and
// a kind it returns false for is appended as a new entry instead.
void queueRewards(CPlayerInfo& info)
{
    // Two ids per queue make the choice visible: the packet is expected to carry the later one of
    // each, kArtifactA2 and kReward2.
    info.mQueuedIdsA = {kArtifactA1, kArtifactA2};
    info.mQueuedIdsB = {kReward1, kReward2};
    for (auto [kind, amount] : {std::pair{3, 5}, {4, 2}, {13, 0}})
        if (!PlayerInfo::setQueuedAmount(info.mQueuedCurrencies, uint32_t(kind), amount))
            info.mQueuedCurrencies.add(QueuedAmount{uint32_t(kind), amount}); // a kind the ceremony ignores
    // Jexamunde wraps, astral hearts, shadow tokens, kettlejaw talismans,
    // gauntlet medallion (0) and a kind the ceremony ignores.
    for (auto [kind, amount] : {std::pair{9, 4}, {14, 2}, {2, 3}, {19, 6}, {18, 0}, {16, 9}})
        if (!PlayerInfo::setQueuedAmount(info.mQueuedMaterials, uint32_t(kind), amount))
            info.mQueuedMaterials.add(QueuedAmount{uint32_t(kind), amount}); // a kind the ceremony ignores
}

} // namespace

// The inner scope destroys the observer, the connection and the world while the roles and gpTrace
// are still set. The resets after it also run when build() fails.
void runCeremony(ScenarioTrace& trace)
{
    gpTrace = &trace;
    Kiv::Gameplay::setServer(true);
    Kiv::Gameplay::setClient(true);
    {
        CeremonyWorld world;
        RecordingConnection link;
        link.recordFramesOf(trace, "ceremony");
        std::vector<std::vector<uint8_t>> received;
        // Runs for each packet sent to the connection. The name "208" is the packet id in text,
        // the same number ceremonyBytes() writes first. The bytes of all packets are kept,
        // whatever their name, for the comparisons below.
        link.setObserver([&](const RecordingConnection&, const SentPacket& packet) {
            // The ceremony in full; the others by name, their own layouts
            // belong to their own actions.
            if (packet.name == "208")
                trace.line("  -> player: %s %s", packet.name.c_str(), Kiv::Testing::hexPacked(packet.bytes).c_str());
            else
                trace.line("  -> player: %s (%zu bytes)", packet.name.c_str(), packet.bytes.size());
            received.push_back(packet.bytes);
        });
        trace.line("host world: a level, a session and one remote player");
        if (world.build()) {
            // The peer entry ties the connection's id to the player's world id, which is how this
            // connection comes to stand for the player. It has to be in place before the ceremony
            // executes.
            const uint64_t player = Kiv::Gameplay::getWorldId(world.player);
            Kiv::Gameplay::PeerInfo peer;
            peer.mUuid = "remote-player";
            peer.mActor = player;
            Kiv::Gameplay::PeerInfoManager::addPeer(link.id(), peer);
            Kiv::Base::gGameEventBus.subscribe(&gSubscriber, kOnPlayRewardCeremony, &onCeremony);
            queueRewards(*world.info);
            AppliedActions applied;

            trace.line("the ceremony with queued currencies {3: 5, 4: 2, 13: 0} and materials");
            // The first artifact is left unset on purpose of the check: the expected bytes hold
            // kArtifactA2 there, which can come from the queue alone. The other two artifacts and
            // the value 3 are passed through as given.
            ActionDisplayQueuedRewards ceremony(world.player);
            ceremony.mCeremonyValue = 3;
            ceremony.mArtifactB = kArtifactB;
            ceremony.mArtifactC = kArtifactC;
            // Drops what was sent during setup, so the comparison sees just this ceremony's
            // packets.
            received.clear();
            ceremony.execute(false);
            trace.line("  queues left: %zu artifacts, %zu rewards, %u currencies, %u materials",
                       world.info->mQueuedIdsA.size(), world.info->mQueuedIdsB.size(),
                       world.info->mQueuedCurrencies.count(), world.info->mQueuedMaterials.count());
            world.traceArtifacts(trace);
            // The queued amounts in their counter slots: 5 from currency kind 3 at index 0, 3 from
            // material kind 2 at index 3, 6 from kind 19 at index 10 and 4 from kind 9 at index
            // 11. The 9 queued under material kind 16 appears nowhere, since that kind is ignored.
            const uint16_t filled[19] = {5, 2, 0, 3, 0, 0, 0, 0, 0, 0, 6, 4, 0, 0, 0, 0, 0, 2, 0};
            const uint32_t values[7] = {3, kArtifactA2, kArtifactB, kArtifactC, kReward2, 0, 0};
            const std::vector<uint8_t> expected = ceremonyBytes(player, values, filled);
            bool matched = false;
            // Applying the buffs and statistics may send packets of their own, so the ceremony is
            // searched for at any position instead of a fixed one.
            for (const std::vector<uint8_t>& bytes : received)
                matched = matched || bytes == expected;
            trace.line("  the ceremony packet matches its layout: %s", matched ? "yes" : "no");

            trace.line("the ceremony with empty queues");
            // Relies on the first ceremony having emptied the queues; nothing refills or clears
            // them in between. No field is set, so all seven values are expected to be 0.
            ActionDisplayQueuedRewards empty(world.player);
            received.clear();
            empty.execute(false);
            const uint16_t zeros[19] = {};
            const uint32_t none[7] = {};
            const std::vector<uint8_t> emptyBytes = ceremonyBytes(player, none, zeros);
            // Stricter than the first check: exactly one packet may arrive, because empty queues
            // must not lead to any buff or statistic traffic.
            trace.line("  the ceremony packet matches its layout: %s",
                       received.size() == 1 && received[0] == emptyBytes ? "yes" : "no");

            // This count comes from the connection itself, so unlike the list cleared before each
            // ceremony it spans both.
            trace.line("the player's connection received %zu packets", link.count());
            Kiv::Base::gGameEventBus.unsubscribeAll(&gSubscriber);
            Kiv::Gameplay::PeerInfoManager::removePeer(link.id());
        }
    }
    Kiv::Gameplay::setServer(false);
    Kiv::Gameplay::setClient(false);
    trace.line("end");
    gpTrace = nullptr;
}

// Needs the frames recorded by runCeremony(). The process acts purely as a client here, so the
// changes traced come from the packets fed in and not from a host's own ceremony.
void replayCeremony(ScenarioTrace& trace, const std::string& frames)
{
    gpTrace = &trace;
    Kiv::Gameplay::setServer(false);
    Kiv::Gameplay::setClient(true);
    {
        CeremonyWorld world;
        trace.line("client world: the player is the local one and holds artifact C");
        if (world.build()) {
            Kiv::Gameplay::setNetworkedSession(true);
            becomeReplayClient();
            // The handlers must be registered before feed() below, which routes the recorded
            // frames to them.
            registerGamePackets();
            Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(world.player, 0, 0);
            // Id and count are added together to keep the parallel arrays in step. Holding C
            // beforehand exercises the case where the third artifact is already present.
            world.info->mArtifactIds.add(kArtifactC);
            world.info->mArtifactCounts.add(uint8_t(1));
            // Prints the starting state and stores it in lastHeld, so the calls during the feed
            // print just real changes.
            world.traceArtifactsOnChange(trace);
            Kiv::Base::gGameEventBus.subscribe(&gSubscriber, kOnPlayRewardCeremony, &onCeremony);
            AppliedActions applied(true);
            RecordingConnection own;
            // The flush comes first so that actions still queued take effect before the artifacts
            // are compared; the other way round, a change would show up one call late.
            own.feed(trace, frames, [&] {
                Kiv::Gameplay::ActionQueue::flush();
                world.traceArtifactsOnChange(trace);
            });
            Kiv::Base::gGameEventBus.unsubscribeAll(&gSubscriber);
            // Done while the world still exists, so the local player entry does not outlive the
            // actor it refers to.
            Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        }
    }
    // The router is shared by the whole process, so its handlers are removed here, outside the
    // scope, even when the world could not be built.
    Kiv::Gameplay::PacketRouter::instance().unregisterAll();
    Kiv::Gameplay::setNetworkedSession(false);
    Kiv::Gameplay::setClient(false);
    trace.line("end");
    gpTrace = nullptr;
}

} // namespace Kiv::Testing
