// The run choices: a host with two remote players at an arena shop stage,
// the shipped flex and hex pool (the 25 flexes and 26 hexes of the game's
// "*AllFlexesHexes*" list), and the C library generator seeded. The
// arena-flow stand-in sets up the side hub and places three choice actors,
// the host votes through the action, the two remote votes arrive as
// received updates and the flow's tick closes the vote. The trace shows the
// pairs, every packet to the remote peer (the vote packets and the analytics
// records compared with their layouts) and the decision: buffs, removed
// choices, cancelled buttons, the arena's stage and the level logics
// started. Its frames replay in a client world, which initialises its
// choices, counts the vote, resets on the result and raises the analytics
// events.
#include "Client/App/GamePackets.h"
#include "Common/Actions/ArenaEvents.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Tests/FlexHexWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/ArenaFlowDriver.h"
#include "Testing/Scenarios/ArenaSetup.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/ShippedData.h"
#include "Testing/TimeHooks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Solvane;
using Kiv::Solvane::Testing::FlexHexAppliedLog;
using Kiv::Solvane::Testing::FlexHexWorld;
using Bytes = std::vector<uint8_t>;

constexpr unsigned kSeed = 20261218;

// The bus callbacks are plain functions with no trace argument, so they print through this
// pointer. Both entry points set it before they subscribe and clear it after unsubscribing, since
// a callback run while it is null would dereference null.
ScenarioTrace* gpTrace = nullptr;
// Only its address matters: it is the key under which both callbacks subscribe and by which
// unsubscribeAll removes them.
int gSubscriber = 0;

void putLittle(Bytes& bytes, size_t at, uint64_t value, size_t width)
{
    // Lowest byte first whatever the machine's own order, so 228 in two bytes becomes E4 00.
    // Nothing checks the range: the caller must have sized the buffer to at least at + width.
    for (size_t i = 0; i < width; ++i)
        bytes[at + i] = uint8_t(value >> (8 * i));
}

// Copies no terminator. The rest of the field keeps the zeros the vector was made with, and the
// text must fit the field or it runs into the next one.
void putText(Bytes& bytes, size_t at, const std::string& text) { std::memcpy(bytes.data() + at, text.data(), text.size()); }

// The buff a shipped flex or hex reward grants, by its definition id; "?"
// for none.
std::string symbolOf(uint32_t id)
{
    // A hash can't be turned back into its name, so each candidate, such as Buff_Flex_001, is
    // formatted and hashed until one equals the id. The counts must cover the whole pool, or a
    // valid id prints as "?".
    for (const auto& [family, count] : {std::pair{"Buff_Flex_", 25}, std::pair{"Buff_Hex_", 26}})
        for (int i = 1; i <= count; ++i) {
            char name[24];
            std::snprintf(name, sizeof name, "%s%03d", family, i);
            if (Kiv::Base::hashFnv1a(name) == id)
                return name;
        }
    return "?";
}

void onOffered(void*, uint32_t challenge, uint32_t stage, const char* f1, const char* h1, const char* f2, const char* h2,
               const char* f3, const char* h3)
{
    gpTrace->line("  event gameEvent_ArenaFlexHexOffered %u stage %u [%s %s] [%s %s] [%s %s]", challenge, stage, f1, h1,
                  f2, h2, f3, h3);
}

void onChosen(void*, uint32_t challenge, uint32_t stage, const char* flex, const char* hex)
{
    gpTrace->line("  event gameEvent_ArenaFlexHexChosen %u stage %u [%s %s]", challenge, stage, flex, hex);
}

void subscribeEvents()
{
    auto& bus = Kiv::Base::gGameEventBus;
    bus.subscribe(&gSubscriber, kEventArenaFlexHexOffered, &onOffered);
    bus.subscribe(&gSubscriber, kEventArenaFlexHexChosen, &onChosen);
}

// The three players and three choice actors, in this order in both worlds
// so that their world ids agree.
void populate(FlexHexWorld& world, bool host)
{
    if (host)
        world.addHost();
    else
        world.addPlayer(255, true);
    // The second player's argument differs between the worlds but its place in the creation order
    // doesn't, so playerId(1) means the same player in both.
    world.addPlayer(host ? 255 : 0);
    world.addPlayer(255);
    for (int i = 0; i < 3; ++i)
        world.addChoice();
}

// How many of the peer's packets are already printed. It lets each tracePackets call show only the
// new ones, and a run must start it at 0 because its peer is new.
size_t gSeen = 0;

void tracePackets(ScenarioTrace& trace, const RecordingConnection& peer, const std::vector<Bytes>& expected)
{
    const std::vector<SentPacket> packets = peer.packets();
    for (size_t i = gSeen; i < packets.size(); ++i) {
        const SentPacket& packet = packets[i];
        trace.line("  sent %s: %s", packet.name.c_str(), Kiv::Testing::hexPacked(packet.bytes).c_str());
        bool known = false, matches = false;
        // A layout is a candidate when its length and two type bytes equal the packet's. Several
        // can qualify, as the three placed choices share type 228 and 18 bytes, so one full match
        // is enough. A packet with no candidate is printed without a verdict.
        for (const Bytes& layout : expected)
            if (layout.size() == packet.bytes.size() && layout[0] == packet.bytes[0] && layout[1] == packet.bytes[1]) {
                known = true;
                matches = matches || packet.bytes == layout;
            }
        if (known)
            trace.line("  %s its layout", matches ? "matches" : "DIFFERS FROM");
    }
    gSeen = packets.size();
}

void traceVotes(ScenarioTrace& trace, FlexHexWorld& world)
{
    CFlexHexManager& manager = world.manager();
    for (size_t c = 0; c < world.mChoices.size(); ++c) {
        ValueArray<uint64_t> voters;
        manager.getVoters(world.choiceId(c), voters);
        std::string list;
        for (uint64_t id : voters)
            list += " " + std::to_string(id);
        trace.line("  choice %zu voters:%s", c, list.c_str());
    }
    trace.line("  votes %u counts %u open %u", manager.mVotes.count(), manager.mVoteCounts.count(),
               unsigned(manager.mbVotingOpen));
}

} // namespace

void runFlexHex(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    gpTrace = &trace;
    gSeen = 0;
    registerStartupTypes();
    {
        // This scope destroys the world and the peer before "end" is printed and gpTrace is
        // cleared.
        FlexHexWorld world;
        RecordingConnection peer;
        peer.recordFramesOf(trace, "flexhex");
        ArenaLogicLog logics;
        trace.line("setup");
        CArenaManager* arena = world.world().addArena();
        populate(world, true);
        const bool loaded =
            Kiv::Testing::loadShippedDocumentsIntoWorld({"build://Definitions/FlexesHexes.def"});
        // The code below indexes choices 0 to 2 and dereferences the arena, so it runs only with
        // all of them present.
        if (!world.ready() || !arena || !loaded || world.mChoices.size() != 3) {
            trace.line("no world (ready %d, arena %d, rewards %d)", world.ready(), arena != nullptr, loaded);
        } else {
            subscribeEvents();
            // Seeded before the set-up and the placing, so that whatever they draw from std::rand
            // repeats from run to run with the same C library.
            std::srand(kSeed);
            FlexHexAppliedLog applied;
            ArenaFlowDriver flow(30.0f);

            trace.line("side hub set-up");
            flow.setUpSideHub();
            trace.line("  pools %u flexes %u hexes", world.manager().mFlexPool.count(), world.manager().mHexPool.count());
            std::vector<Bytes> layouts;
            for (size_t c = 0; c < 3; ++c) {
                const bool placed = flow.placeChoice(world.mChoices[c]);
                const CFlexHexChoice* choice = Kiv::Gameplay::findChild<CFlexHexChoice>(world.mChoices[c]);
                trace.line("place choice %zu: %s %s + %s", c, placed ? "placed" : "not placed",
                           symbolOf(choice->mFlexId).c_str(), symbolOf(choice->mHexId).c_str());
                // 2 type bytes, 8 of choice id and 4 each for the flex and hex ids make 18. The
                // ids are read from the component after placing, so the check is that the packet
                // agrees with the host's own state.
                Bytes init(18);
                putLittle(init, 0, 228, 2);
                putLittle(init, 2, world.choiceId(c), 8);
                putLittle(init, 10, choice->mFlexId, 4);
                putLittle(init, 14, choice->mHexId, 4);
                layouts.push_back(init);
            }
            trace.line("  pools %u flexes %u hexes", world.manager().mFlexPool.count(), world.manager().mHexPool.count());
            tracePackets(trace, peer, layouts);

            trace.line("voting opens");
            flow.openVoting();
            trace.line("host votes for choice 0");
            ActionSelectFlexHexChoice(world.playerId(0), world.choiceId(0)).execute(false);
            // Also 18 bytes (2 + 8 + 8), but type 229 keeps it apart from the placing packets.
            Bytes vote(18);
            putLittle(vote, 0, 229, 2);
            putLittle(vote, 2, world.playerId(0), 8);
            putLittle(vote, 10, world.choiceId(0), 8);
            tracePackets(trace, peer, {vote});
            trace.line("remote votes: choice 0 and choice 1");
            // With the host's vote this gives choice 0 two votes against one for choice 1, so the
            // winner doesn't hang on a tie-break.
            FlexHex::onVoteUpdate(world.playerId(1), world.choiceId(0));
            FlexHex::onVoteUpdate(world.playerId(2), world.choiceId(1));
            traceVotes(trace, world);

            trace.line("flow tick");
            const CFlexHexChoice* winner = Kiv::Gameplay::findChild<CFlexHexChoice>(world.mChoices[0]);
            // Copied before the tick, because closing the vote removes choices and the pointer may
            // not outlive that.
            const uint32_t winnerFlex = winner->mFlexId, winnerHex = winner->mHexId;
            Kiv::Gameplay::Component* found[8];
            // The pairs are taken in enumeration order, which needn't be that of mChoices, and
            // before the tick while all the choices exist. The offer layout compares names by
            // position, so this order matters.
            const uint32_t count = Kiv::Gameplay::enumerateComponents(found, 8, CFlexHexChoice::sTypeIndex, false);
            std::vector<std::pair<uint32_t, uint32_t>> offered;
            for (uint32_t i = 0; i < count; ++i) {
                const auto* choice = static_cast<const CFlexHexChoice*>(found[i]);
                offered.emplace_back(choice->mFlexId, choice->mHexId);
            }
            flow.tick(0.1f);
            Bytes result(11);
            putLittle(result, 0, 230, 2);
            putLittle(result, 2, world.choiceId(0), 8);
            result[10] = 2;
            // Ten leading bytes, then three pairs of two 32-byte names: 10 + 3 * 64 = 202. The
            // second pair's flex starts at 74 and its hex at 106. Bytes 2 to 9 stay zero, so a
            // packet matches only with zeros there.
            Bytes offer(202);
            putLittle(offer, 0, 236, 2);
            for (size_t i = 0; i < offered.size() && i < 3; ++i) {
                putText(offer, 10 + 64 * i, symbolOf(offered[i].first));
                putText(offer, 42 + 64 * i, symbolOf(offered[i].second));
            }
            // The same head with a single pair: 10 + 64 = 74.
            Bytes chosen(74);
            putLittle(chosen, 0, 237, 2);
            putText(chosen, 10, symbolOf(winnerFlex));
            putText(chosen, 42, symbolOf(winnerHex));
            // Type and length pick the layout for each packet, so the order in which the three are
            // sent shows in the trace but doesn't affect the verdicts.
            tracePackets(trace, peer, {result, offer, chosen});
            // rfind with position 0 tests for a prefix, so only lines starting with one of these
            // three words are printed.
            for (const std::string& line : applied.mLines)
                if (line.rfind("buff", 0) == 0 || line.rfind("destroy", 0) == 0 || line.rfind("cancel", 0) == 0)
                    trace.line("  %s", line.c_str());
            for (const std::string& start : logics.take())
                trace.line("  logic %s", start.c_str());
            trace.line("  arena stage %u, timer %.1f", arena->mCurrentStageIndex, double(flow.votingTimer()));
            traceVotes(trace, world);
            trace.line("peer received %zu packets", peer.count());
            // The bus outlives this run, so the callbacks must be gone before gpTrace is cleared.
            Kiv::Base::gGameEventBus.unsubscribeAll(&gSubscriber);
        }
    }
    trace.line("end");
    gpTrace = nullptr;
}

void replayFlexHex(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    gpTrace = &trace;
    {
        FlexHexWorld world;
        becomeReplayClient();
        // The handlers must be registered before the frames are fed. The router is shared, so they
        // are removed again at the end.
        Kiv::Solvane::registerGamePackets();
        RecordingConnection own;
        trace.line("client world");
        populate(world, false);
        subscribeEvents();
        own.feed(trace, frames, [&] {
            // Flushed before the counts are read, so that they include actions still waiting in
            // the queue.
            Kiv::Gameplay::ActionQueue::flush();
            CFlexHexManager* manager = FlexHex::manager();
            if (!manager)
                return;
            trace.line("  votes %u counts %u", manager->mVotes.count(), manager->mVoteCounts.count());
            for (size_t c = 0; c < world.mChoices.size(); ++c) {
                ValueArray<uint64_t> voters;
                manager->getVoters(world.choiceId(c), voters);
                for (uint64_t id : voters)
                    trace.line("  choice %zu voter %llu", c, static_cast<unsigned long long>(id));
            }
        });
        // A choice actor may have lost its component by now. It then prints as "not initialised"
        // with "?" for both names.
        for (size_t c = 0; c < world.mChoices.size(); ++c) {
            const CFlexHexChoice* choice = Kiv::Gameplay::findChild<CFlexHexChoice>(world.mChoices[c]);
            trace.line("choice %zu: %s %s + %s", c, choice && choice->mbInitialised ? "initialised" : "not initialised",
                       choice ? symbolOf(choice->mFlexId).c_str() : "?", choice ? symbolOf(choice->mHexId).c_str() : "?");
        }
        trace.line("own connection received %zu packets", own.count());
        Kiv::Base::gGameEventBus.unsubscribeAll(&gSubscriber);
    }
    // Done after the world is gone. Handlers or the client role left behind would carry over into
    // the next scenario in this process.
    Kiv::Gameplay::PacketRouter::instance().unregisterAll();
    Kiv::Gameplay::setClient(false);
    trace.line("end");
    gpTrace = nullptr;
}

} // namespace Kiv::Testing
