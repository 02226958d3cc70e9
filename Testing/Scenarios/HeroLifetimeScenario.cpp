// The six hero lifetime buffs on a host with one remote peer, frame by frame
// on the fake clock: each hero gets its lifetime buff and with it its
// identity bits, the base buff and its two power buffs without end, its tags
// and its indicator colour (full for the local hero, the hero's remote alpha
// for the others, 0 while "Buff_HideHeroIndicator" is on); a blocking zone
// closing on a hero queues its ejection; the end of a lifetime buff clears
// the bits and removes the buffs but keeps the tags, which a new
// application raises again. Every frame sent to the peer is printed in hex.
// The replay feeds the frames to the peer's client world: the same buffs and
// bits arrive, the host's hero is drawn with the remote alpha, and nothing
// is sent back.
#include "Client/App/GamePackets.h"
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Components/CSolvaneTagManager.h"
#include "Common/Components/SolvaneComponents.h"
#include "Common/Helpers/GameplayHelpers.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/Presentation/PresentationBlocks.h"
#include "KivGameplay/Client/ClientGameplayComponents.h"
#include "KivGameplay/Client/Presentation/PresentationLog.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CQueuedAbility.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/ShippedData.h"
#include "Testing/TimeHooks.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;

// A quarter second is exact in binary, so frame times add up without rounding: two frames make the
// 0.5 s of the hide buff and four make one second.
constexpr float kDelta = 0.25f;

// Ties a hero's spawn name to its lifetime buff and to its index in HeroColours. That index
// selects both the identity bit and the indicator colour in traceHero.
struct HeroEntry {
    const char* mpName;
    const char* mpLifetime;
    uint32_t mIndex; // HeroColours
};
// The position in this table is also the index into HeroScene::heroes and tags, and the spawn
// order. Reordering the rows changes the spawn order in both processes and moves the heroes that
// the constants below point at.
const HeroEntry kHeroes[] = {
    {"Yuskavarin", "Buff_Yuskavarin_LifetimeBuff", HeroColours::kYuskavarin},
    {"Jexamunde", "Buff_Jexamunde_LifetimeBuff", HeroColours::kJexamunde},
    {"Praxton", "Buff_Praxton_LifetimeBuff", HeroColours::kPraxton},
    {"Zevrakin", "Buff_Zevrakin_LifetimeBuff", HeroColours::kZevrakin},
    {"UlveyDorsk", "Buff_UlveyDorsk_LifetimeBuff", HeroColours::kUlveyDorsk},
    {"Kettlejaw", "Buff_Kettlejaw_LifetimeBuff", HeroColours::kKettlejaw},
};
constexpr size_t kHeroCount = sizeof(kHeroes) / sizeof(kHeroes[0]);
// These are positions in kHeroes, not HeroColours values; the two numberings are independent, and
// the colour index is read from mIndex.
constexpr size_t kPraxton = 2;
constexpr size_t kZevrakin = 3;
constexpr size_t kKettlejaw = 5;

// The buffs the scene knows (descriptors in "*AllBuffs*").
const char* const kBuffNames[] = {
    "Buff_Vonnel", "Buff_Yuskavarin_LifetimeBuff", "Buff_Jexamunde_LifetimeBuff", "Buff_Praxton_LifetimeBuff",
    "Buff_Zevrakin_LifetimeBuff", "Buff_UlveyDorsk_LifetimeBuff", "Buff_Kettlejaw_LifetimeBuff",
    "Buff_BroPower_Yuskavarin_001", "Buff_BroPower_Yuskavarin_002", "Buff_BroPower_Jexamunde_001",
    "Buff_BroPower_Jexamunde_002", "Buff_BroPower_Praxton_001", "Buff_BroPower_Praxton_002",
    "Buff_BroPower_Zevrakin_001", "Buff_BroPower_Zevrakin_002", "Buff_BroPower_UlveyDorsk_001",
    "Buff_BroPower_UlveyDorsk_002", "Buff_BroPower_Kettlejaw_001", "Buff_BroPower_Kettlejaw_002",
    "Buff_FailsafeTransition_Controller", "Buff_Zhelk_OnHit_Effect_Control", "Buff_Flame_OnHit_Effect_Control",
    "Buff_Ooze_OnHit_Effect_Control", "Buff_Transition_Fade", "Buff_HideHeroIndicator",
};

// The presentation log goes into the trace.
void notePresentation(void* user, const char* line)
{
    // The user pointer is the trace that ready() handed to setSink, so the cast holds as long as
    // the sink is set there.
    static_cast<ScenarioTrace*>(user)->line("  presentation: %s", line);
}

std::vector<TestActor> sceneActors()
{
    std::vector<TestActor> actors;
    for (const HeroEntry& hero : kHeroes) {
        TestActor actor;
        actor.name = hero.mpName;
        actors.push_back(actor);
    }
    return actors;
}

// A hash cannot be turned back into a name, so the known names are hashed one after another and
// compared. A buff outside kBuffNames prints as "?".
const char* buffName(uint32_t hash)
{
    for (const char* name : kBuffNames)
        if (hashFnv1a(name) == hash)
            return name;
    return "?";
}

// The scene both processes build, so the heroes get the same world ids.
struct HeroScene {
    // A failing step returns early and leaves mbReady false; ready() then reports it, so the
    // constructor itself has no error to hand on.
    explicit HeroScene(bool authority) : scene(sceneActors(), Kiv::Testing::SceneRole{nullptr, hostOrClient(authority)})
    {
        if (!scene.loaded())
            return;
        for (size_t i = 0; i < kHeroCount; ++i) {
            // The heroes stand in a row 3 units apart along x: the first at 0, the sixth at 5 * 3
            // = 15.
            heroes[i] = scene.spawnStandard(kHeroes[i].mpName, {float(i) * 3.0f, 0.0f, 0.0f});
            if (!heroes[i])
                return;
            heroes[i]->mTeam = 1;
            // The manager's pointer is kept beside the hero so that traceHero can read the tag
            // counts without a search; it tests the pointer for null first.
            tags[i] = static_cast<CSolvaneTagManager*>(createComponent(heroes[i], CSolvaneTagManager::sTypeIndex));
        }
        std::vector<TestBuff> descriptors;
        for (const char* name : kBuffNames)
            descriptors.push_back({name, 0, 1, true});
        if (!loadBuffDescriptors(descriptors))
            return;
        // The partner powers read their value rows.
        if (!loadShippedDocumentsIntoWorld({"build://Definitions/Economy/PowerStats.def"}))
            return;
        // Linking comes before folding, so that the fold takes in the hero definitions that were
        // just linked.
        HeroCore::linkDefinitions();
        foldBuffDefinitions();
        mbReady = true;
    }
    // The body runs before the members are destroyed, so the actor scene still exists while the
    // registries are emptied. The sink goes first, because it holds a pointer to the caller's
    // trace.
    ~HeroScene()
    {
        PresentationLog::setSink(nullptr, nullptr);
        clearBuildingBlockFactories();
        clearTimelineElementFactories();
        LevelLogicBlockRegistry::clear();
        ShotBlockRegistry::clear();
        clearBuffDefinitions();
    }

    // Call this before anything else on the scene: it gives the heroes their names in the trace
    // and connects the presentation log. On false the caller must skip the scenario, as some hero
    // pointers may be null.
    bool ready(ScenarioTrace& trace)
    {
        if (!mbReady) {
            trace.line("scene could not be built");
            return false;
        }
        for (size_t i = 0; i < kHeroCount; ++i)
            trace.setName(heroes[i], kHeroes[i].mpName);
        PresentationLog::setSink(&notePresentation, &trace);
        return true;
    }

    // Two things make a hero local here: the entry for local player 0 and the flag on the actor.
    // The entry is not undone by HeroScene; both scenarios call clearLocalPlayers themselves while
    // the heroes still exist.
    void makeLocal(size_t hero) const
    {
        Kiv::Gameplay::ActorHelpers::setLocalPlayerActor(heroes[hero], 0, Kiv::Gameplay::ActorHelpers::kNoPlayerIndex);
        changeWorldFlags(heroes[hero], kActorFlagLocalPlayer, true);
    }

    // One line per hero: identity bits, buffs, tags and indicator alpha.
    void traceHero(ScenarioTrace& trace, size_t i) const
    {
        CActor* hero = heroes[i];
        const uint64_t flags = getWorldFlags(hero);
        std::string buffs;
        if (CBuffSet* set = findBuffSet(hero)) {
            for (CBuff* buff = set->mpFirst; buff; buff = buff->mpNext) {
                // The list can hold buffs that are no longer active; skipping them keeps an ended
                // buff out of the line.
                if (!buff->isActive())
                    continue;
                char item[96];
                // A negative remaining time stands for a buff without end. The 0.5 s hide buff
                // therefore prints with "(timed)", one applied with -1 prints its bare name.
                std::snprintf(item, sizeof item, " %s%s", buffName(getSlotTag(buff)),
                              buff->getRemaining() < 0.0f ? "" : "(timed)");
                buffs += item;
            }
        }
        std::string held;
        if (tags[i]) {
            // The array has room for the full number of tags, so collectHeld fits even if a hero
            // holds every one. A tag 4 that is held twice prints as " 4x2".
            int32_t list[CSolvaneTagManager::kTagCount];
            const uint32_t count = tags[i]->collectHeld(list);
            for (uint32_t t = 0; t < count; ++t)
                held += " " + std::to_string(list[t]) + "x" + std::to_string(tags[i]->count(list[t]));
        }
        // The "own" bit depends on the hero's colour index, the "any" bit is bit 33 for all six.
        // Alpha is the top byte of the 32-bit colour: 0x80ffffff shifted right by 24 gives 128.
        trace.line("  %s bits own %u any %u alpha %u tags%s buffs%s", kHeroes[i].mpName,
                   unsigned((flags >> HeroCore::heroFlagBit(kHeroes[i].mIndex)) & 1), unsigned((flags >> 33) & 1),
                   unsigned(HeroColours::lifetimeColourFor(kHeroes[i].mIndex, hero) >> 24), held.c_str(),
                   buffs.c_str());
    }
    void traceAll(ScenarioTrace& trace) const
    {
        for (size_t i = 0; i < kHeroCount; ++i)
            traceHero(trace, i);
    }

    // Declared first, so it is built before the pointer arrays and destroyed after them. The
    // pointers below refer to components of this world and are null until the constructor body
    // fills them.
    ActorScene scene;
    CActor* heroes[kHeroCount] = {};
    CSolvaneTagManager* tags[kHeroCount] = {};
    bool mbReady = false;
};

// Executes the action on the spot instead of queueing it, so the caller can trace the result
// before the next frame. A duration of -1 means without end.
void apply(CActor* hero, const char* buff, float duration)
{
    ActionApplyBuff(ActorReference(), ActorReference(hero), hashFnv1a(buff), 0, 0, 0, 0, duration, 1, 0.0f, 0.0f,
                    0.0f, 0, 0)
        .execute(false);
}

// Goes from name hash to net id to buff. An id of 0 means that the hero has no such buff; the
// result is then null, as it is without a buff set.
CBuff* findBuff(CActor* hero, const char* name)
{
    CBuffSet* set = findBuffSet(hero);
    const uint64_t id = set ? set->getNetId(hashFnv1a(name)) : 0;
    return id ? set->findByNetId(id) : nullptr;
}

} // namespace

// Plays the host: server and client role are both on while the world lives. The inner block makes
// sure the world is gone before the roles are taken back, also when the scene was not ready.
void runHeroLifetime(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    setServer(true);
    setClient(true);
    {
        HeroScene world(true);
        trace.line("host world, Praxton local");
        if (world.ready(trace)) {
            // Done before the first buff is applied, so that Praxton's very first trace line
            // already shows the alpha of a local hero.
            world.makeLocal(kPraxton);
            ScenarioWatch watch(trace);
            RecordingConnection remote;
            remote.recordFramesOf(trace, "hero-lifetime");
            // The observer writes to the trace at the moment a packet is sent, which puts the
            // packet between the other lines in the order of events.
            remote.setObserver([&trace](const RecordingConnection& self, const SentPacket& packet) {
                trace.line("  %s connection %d got %s: %s", ScenarioWatch::phase(), int(self.id()),
                           packet.name.c_str(), hexPacked(packet.bytes).c_str());
            });
            PeerInfo peer;
            // The remote peer plays Zevrakin, the same hero that replayHeroLifetime makes local.
            // Change both together, or the replayed frames reach a client with another hero.
            peer.mActor = getWorldId(world.heroes[kZevrakin]);
            PeerInfoManager::addPeer(remote.id(), peer);

            for (size_t i = 0; i < kHeroCount; ++i) {
                trace.line("%s gets %s", kHeroes[i].mpName, kHeroes[i].mpLifetime);
                apply(world.heroes[i], kHeroes[i].mpLifetime, -1.0f);
                // Traced before a frame has run, so the line shows what the application alone
                // brings about.
                world.traceHero(trace, i);
            }
            uint32_t frame = 0;
            watch.runFrame(world.scene, ++frame, kDelta);

            trace.line("Praxton gets Buff_HideHeroIndicator for 0.5 s");
            apply(world.heroes[kPraxton], "Buff_HideHeroIndicator", 0.5f);
            world.traceHero(trace, kPraxton);
            // Three frames cover 0.75 s, longer than the 0.5 s buff, so the trace shows the
            // indicator hidden and then back.
            for (int i = 0; i < 3; ++i) {
                watch.runFrame(world.scene, ++frame, kDelta);
                world.traceHero(trace, kPraxton);
            }

            trace.line("a blocking zone closes on Kettlejaw");
            // The scene contains no zone; the event is raised by hand on the buff. If the buff is
            // missing, nothing is raised and the next line prints 0 for the queued ability.
            if (CBuff* lifetime = findBuff(world.heroes[kKettlejaw], "Buff_Kettlejaw_LifetimeBuff"))
                lifetime->raiseEvent(0xde76a1d3, 0, true);
            // Read straight after the event, before a frame can use up the queued ability. The
            // expected hash is printed beside the queued one so that a difference is easy to see.
            const auto* queued = findChild<CQueuedAbility>(world.heroes[kKettlejaw]);
            trace.line("  queued %08x (Standard_BlockerEjection %08x) forced %u",
                       queued ? unsigned(queued->mAbilityId) : 0u, hashFnv1a("Standard_BlockerEjection"),
                       queued ? unsigned(queued->mFlags & 1) : 0u);

            trace.line("the lifetime buffs of Praxton and Zevrakin end");
            // One of the two is the host's own hero, the other the peer's, so the end is seen for
            // both kinds. Both actions run before the next frame.
            ActionCancelBuff(ActorReference(world.heroes[kPraxton]), hashFnv1a("Buff_Praxton_LifetimeBuff"))
                .execute(false);
            ActionCancelBuff(ActorReference(world.heroes[kZevrakin]), hashFnv1a("Buff_Zevrakin_LifetimeBuff"))
                .execute(false);
            watch.runFrame(world.scene, ++frame, kDelta);
            world.traceHero(trace, kPraxton);
            world.traceHero(trace, kZevrakin);

            trace.line("Praxton gets its lifetime buff again");
            apply(world.heroes[kPraxton], "Buff_Praxton_LifetimeBuff", -1.0f);
            watch.runFrame(world.scene, ++frame, kDelta);
            world.traceAll(trace);
            trace.line("connection %d received %zu packets", int(remote.id()), remote.count());
            // The peers are removed while the connection they refer to still exists; it is
            // destroyed at the end of this block.
            PeerInfoManager::removeAll();
        }
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
    }
    setServer(false);
    setClient(false);
}

// Takes the recorded frames as text and builds its own world with the same spawn order, which lets
// the world ids in the frames find the right heroes.
void replayHeroLifetime(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    {
        HeroScene world(false);
        becomeReplayClient();
        // The packet types have to be registered before the first frame is fed; unregisterAll
        // below takes them back for the next scenario.
        registerGamePackets();
        trace.line("client world of Zevrakin");
        if (world.ready(trace)) {
            world.makeLocal(kZevrakin);
            RecordingConnection own;
            // The callback flushes the action queue before it traces, so that actions queued by
            // the received packets show in the lines.
            own.feed(trace, frames, [&] {
                ActionQueue::flush();
                world.traceHero(trace, kPraxton);
                world.traceHero(trace, kZevrakin);
            });
            trace.line("the client's own countdown runs one second");
            ScenarioWatch watch(trace);
            // Four frames of 0.25 s make the one second. No packets are fed any more, so what
            // changes here comes from the client alone.
            for (uint32_t frame = 1; frame <= 4; ++frame)
                watch.runFrame(world.scene, frame, kDelta);
            world.traceAll(trace);
            trace.line("own connection sent %zu packets", own.count());
        }
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        PacketRouter::instance().unregisterAll();
    }
    setClient(false);
}

} // namespace Kiv::Testing
