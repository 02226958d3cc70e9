// The hero base buff on a host with one remote peer, frame by frame on the
// fake clock with a seeded C generator: Zevrakin, the peer's hero, gets
// "Buff_Vonnel" with its light coins open; its companions start in order and
// the hero tag rises once. Story mode scales the hero's hits by game-mode
// kind; a perk with a dodge chance of 1 cancels a hit and marks it dodged,
// with no story reduction, and an invulnerable hero is neither dodged nor
// reduced. Two champions and a veteran stand within 11 and a champion at
// 11.5: the first second calls the champions out (their markers stripped),
// the next the veteran, the far one never. Entering a room under the
// endless-revive variable adds 999 revive tokens. The transition fade comes
// once at 5 s; the end of the buff takes the companions and keeps the tag.
// Every frame the peer receives is printed in hex. The replay feeds the
// frames to the peer's client world: the hero's tokens and buffs and the
// enemies' markers reach the host's (the tag stays the host's own), and
// nothing is sent back.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Components/CGameMode.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneTagManager.h"
#include "Common/Components/SolvaneComponents.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/DesignData/StartupTypes.h"
#include "Common/Helpers/Artifacts.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Client/Presentation/PresentationBlocks.h"
#include "KivGameplay/Client/ClientGameplayComponents.h"
#include "KivGameplay/Client/Presentation/PresentationLog.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "Testing/BlobWriter.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/PeerReplay.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;

// Four frames make exactly one second, and 0.25 has an exact binary form, so the summed times
// carry no rounding error.
constexpr float kDelta = 0.25f;
// The host run and the replay both seed the C generator with this value before building their
// worlds.
constexpr unsigned kSeed = 0x5eed;

// The list has two uses: each name gets a descriptor in loadDesignData, and buffName searches it
// to print a hash as text. A buff missing here is printed as "?".
const char* const kBuffNames[] = {
    "Buff_Vonnel", "Buff_FailsafeTransition_Controller", "Buff_Zhelk_OnHit_Effect_Control",
    "Buff_Flame_OnHit_Effect_Control", "Buff_Ooze_OnHit_Effect_Control", "Buff_Transition_Fade",
    "Buff_NarrativeMarker_ChampionEnemy", "Buff_NarrativeMarker_VeteranEnemy",
    "Buff_PermaUpgrade_Artifact_011_HeartOfOskel",
};

const char* buffName(uint32_t hash)
{
    for (const char* name : kBuffNames)
        if (hashFnv1a(name) == hash)
            return name;
    return "?";
}

// The presentation log goes into the trace.
void notePresentation(void* user, const char* line)
{
    static_cast<ScenarioTrace*>(user)->line("  presentation: %s", line);
}

// These are three actor kinds, not the actors themselves; CoreScene spawns "Champion" three times.
// The hero's one ability sits under "primary", the key the run later uses to look it up.
std::vector<TestActor> sceneActors()
{
    std::vector<TestActor> actors;
    for (const char* name : {"Zevrakin", "Champion", "Veteran"}) {
        TestActor actor;
        actor.name = name;
        if (actor.name == "Zevrakin")
            actor.abilities = {{"Zevrakin_Attack_Chain", "primary"}};
        actors.push_back(actor);
    }
    return actors;
}

// The descriptors and the dodge perk's design record, in one pool image.
bool loadDesignData()
{
    // Buff descriptors are loaded first, then a second blob with the single artifact record.
    // Failure of either leaves the scene not ready.
    std::vector<TestBuff> descriptors;
    for (const char* name : kBuffNames)
        descriptors.push_back({name, 0, 3, true});
    if (!loadBuffDescriptors(descriptors))
        return false;
    // The record is built by hand as 112 zero bytes with 0.5 at byte offsets 80 and 84. The
    // offsets follow the record's layout, so they must move with it.
    std::string row(112, '\0');
    const float half = 0.5f;
    std::memcpy(&row[80], &half, 4);
    std::memcpy(&row[84], &half, 4);
    // The pool receives a raw pointer and a size, so the bytes live in a static string that
    // outlasts this call.
    static std::string blob;
    BlobWriter writer;
    // Artifact records go by their table symbol.
    writer.addSymbol(0, BlobWriter::typeHash("PowerStats"), "*PermaUpgrade_Artifact_011_HeartOfOskel*",
                     Kiv::Solvane::ArtifactSymbols::kHeartOfOskel);
    writer.addImage(row);
    writer.addPatches({});
    blob = writer.bytes();
    DefinitionPools* pools = getDefinitionPools();
    return pools && pools->pool(0) && pools->pool(0)->loadBlob(blob.data(), blob.size());
}

// Both the host run and the replay build this same world, which lets their final states be
// compared. Each early return in the constructor leaves mbReady false, and callers check it before
// using any pointer.
struct CoreScene {
    CoreScene()
    {
        if (!scene.loaded())
            return;
        // The enemies stand 5, 5, 8 and 11.5 units from the hero at the origin. The last is just
        // past the call-out radius of 11, so it shows that the limit holds.
        hero = scene.spawnStandard("Zevrakin");
        championA = scene.spawnStandard("Champion", {5.0f, 0.0f, 0.0f});
        championB = scene.spawnStandard("Champion", {0.0f, 0.0f, 5.0f});
        veteran = scene.spawnStandard("Veteran", {8.0f, 0.0f, 0.0f});
        farChampion = scene.spawnStandard("Champion", {11.5f, 0.0f, 0.0f});
        level = componentAs<CLevel>(spawnComponent(CLevel::sTypeIndex, nullptr));
        // The mode definition is a view of these bytes, so the vector gets its full size before
        // data() is taken and must not be resized afterwards.
        mModeBytes.assign(GameModeLayout::kSize, 0);
        mode = componentAs<CGameMode>(spawnComponent(CGameMode::sTypeIndex, nullptr));
        if (!hero || !championA || !championB || !veteran || !farChampion || !level || !mode)
            return;
        mode->mMode = GameModeDefinition(mModeBytes.data());
        // The hero and the enemies need different teams to count as hostile to each other.
        hero->mTeam = 1;
        for (CActor* enemy : {championA, championB, veteran, farChampion})
            enemy->mTeam = 2;
        // Live in the world, as a spawn leaves them (the target queries ask).
        for (CActor* actor : {hero, championA, championB, veteran, farChampion})
            changeWorldFlags(actor, ActorQuery::kStateFlag5 | ActorQuery::kStateFlag17, true);
        info = componentAs<CPlayerInfo>(createComponent(hero, CPlayerInfo::sTypeIndex));
        tags = componentAs<CSolvaneTagManager>(createComponent(hero, CSolvaneTagManager::sTypeIndex));
        if (!info || !tags || !loadDesignData())
            return;
        // Linking and folding come after loadDesignData, when the descriptors and the perk's
        // record are in the pool. mbReady is set last, once nothing more can fail.
        HeroCore::linkDefinitions();
        foldBuffDefinitions();
        mbReady = true;
    }
    // These registries are shared by the whole process, so they are emptied for the next scene.
    // The body runs before the scene member is destroyed.
    ~CoreScene()
    {
        clearBuildingBlockFactories();
        clearTimelineElementFactories();
        LevelLogicBlockRegistry::clear();
        ShotBlockRegistry::clear();
        clearBuffDefinitions();
    }

    // Writes straight into the bytes behind the mode's definition, so the new kind holds from the
    // next read without rebuilding the component.
    void setModeKind(int32_t kind) { Kiv::Base::writeU32(mModeBytes.data() + GameModeLayout::kModeKind, kind); }
    void setLevelInt(uint32_t key, int32_t value) { ScriptVariables::applyToTable(&level->mVariables, 1, key, value); }

    // Lists active buffs in the order of the set's linked list, each with a leading space. An
    // actor without a set, or with no active buff, gives an empty string.
    std::string buffsOf(CActor* actor) const
    {
        std::string list;
        if (CBuffSet* set = findBuffSet(actor))
            for (CBuff* buff = set->mpFirst; buff; buff = buff->mpNext)
                if (buff->isActive())
                    list += std::string(" ") + buffName(getSlotTag(buff));
        return list;
    }
    // The hero's tag counters are the authority's alone (the tag block is
    // an authority block and sends nothing): the host's lines show tag 36,
    // the state both sides agree on leaves it out.
    std::string heroLine(bool withTag = true) const
    {
        char head[96];
        if (withTag)
            std::snprintf(head, sizeof head, "  Zevrakin tag36 %d revive_tokens %.0f buffs", tags->count(36),
                          info->mRunStats.getValue(229, 0));
        else
            std::snprintf(head, sizeof head, "  Zevrakin revive_tokens %.0f buffs", info->mRunStats.getValue(229, 0));
        return head + buffsOf(hero);
    }
    std::string markersLine() const
    {
        return "  markers: A" + buffsOf(championA) + " | B" + buffsOf(championB) + " | veteran" + buffsOf(veteran) +
               " | far" + buffsOf(farChampion);
    }
    void traceHero(ScenarioTrace& trace) const { trace.line("%s", heroLine().c_str()); }
    void traceMarkers(ScenarioTrace& trace) const { trace.line("%s", markersLine().c_str()); }
    // These are the lines compared between host and client, so the hero's line is taken without
    // the tag.
    std::vector<std::string> state() const { return {heroLine(false), markersLine()}; }

    // Declared first, so the scene exists when the constructor body asks whether it loaded. The
    // actor pointers below stay null until their spawn succeeds, and this struct deletes none of
    // them.
    ActorScene scene{sceneActors(), Kiv::Testing::SceneRole{}};
    CActor* hero = nullptr;
    CActor* championA = nullptr;
    CActor* championB = nullptr;
    CActor* veteran = nullptr;
    CActor* farChampion = nullptr;
    CLevel* level = nullptr;
    CGameMode* mode = nullptr;
    CPlayerInfo* info = nullptr;
    CSolvaneTagManager* tags = nullptr;
    std::vector<uint8_t> mModeBytes;
    bool mbReady = false;
};

// The source reference is left empty, so no actor counts as the one who applied the buff. Callers
// here pass a duration of -1.
void apply(CActor* target, const char* buff, float duration, int32_t stacks = 1)
{
    ActionApplyBuff(ActorReference(), ActorReference(target), hashFnv1a(buff), 0, 0, 0, 0, duration, stacks, 0.0f,
                    0.0f, 0.0f, 0, 0)
        .execute(false);
}

// Goes from name hash to net id and from net id to buff. An id of 0 means the set has no such
// buff, and the result is null.
CBuff* findBuff(CActor* actor, const char* name)
{
    CBuffSet* set = findBuffSet(actor);
    const uint64_t id = set ? set->getNetId(hashFnv1a(name)) : 0;
    return id ? set->findByNetId(id) : nullptr;
}

// Each call makes a fresh record with 100 in both base amounts, so changes made by one event never
// carry over into the next hit.
DamageRecord hitOf(CActor* attacker, CActor* victim)
{
    DamageRecord damage;
    damage.mSource.set(attacker);
    damage.mTarget.set(victim);
    damage.mBaseAmount[0] = damage.mBaseAmount[1] = 100.0f;
    damage.mFlags = 0x2001;
    damage.mSourceGuid = getWorldId(attacker);
    return damage;
}

// The record is taken by value and its address is passed as the event's argument, so handlers
// write into this copy. The trace then prints what they changed, such as bonus, reduction and
// flags.
void traceHit(ScenarioTrace& trace, const char* what, CBuff* base, DamageRecord damage)
{
    base->raiseEvent(BuffEvents::kOnPreCalculateDamage, reinterpret_cast<uint64_t>(&damage), true);
    trace.line("  %s: bonus %.2f reduction %.2f flat %.0f flags %llx", what, damage.mPower, damage.mReduction,
               damage.mFlatReduction, static_cast<unsigned long long>(damage.mFlags));
}

} // namespace

void runHeroCore(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    registerStartupTypes();
    // Server and client together make this process the host. Both flags are cleared only after the
    // inner block has destroyed the world.
    setServer(true);
    setClient(true);
    std::srand(kSeed);
    {
        CoreScene world;
        trace.line("host world");
        if (!world.mbReady) {
            trace.line("scene could not be built");
        } else {
            trace.setName(world.hero, "Zevrakin");
            // Installed after the scene is built, so building it adds no presentation lines. It is
            // removed after the branch, on the failure path too, because it holds a pointer to the
            // trace.
            PresentationLog::setSink(&notePresentation, &trace);
            ScenarioWatch watch(trace);
            RecordingConnection remote;
            // Recording starts before the markers and the hero's buff are applied, so the replay
            // receives them from the frames rather than having to set them up itself.
            remote.recordFramesOf(trace, "hero-core");
            remote.setObserver([&trace](const RecordingConnection& self, const SentPacket& packet) {
                trace.line("  %s connection %d got %s: %s", ScenarioWatch::phase(), int(self.id()),
                           packet.name.c_str(), hexPacked(packet.bytes).c_str());
            });
            // Ties the connection to the hero by world id, which is what makes the hero this
            // peer's own.
            PeerInfo peer;
            peer.mActor = getWorldId(world.hero);
            PeerInfoManager::addPeer(remote.id(), peer);
            // The far champion is marked like the others, so its distance alone explains why its
            // marker stays.
            for (CActor* enemy : {world.championA, world.championB, world.farChampion})
                apply(enemy, "Buff_NarrativeMarker_ChampionEnemy", -1.0f);
            apply(world.veteran, "Buff_NarrativeMarker_VeteranEnemy", -1.0f);

            trace.line("Zevrakin gets Buff_Vonnel, light coins open");
            // The stat must be in place before the buff is applied, since it is what opens the
            // light coins when the buff starts.
            world.info->mLifetimeStats.setValue(10, 0, 5.0f); // "runs_started"
            apply(world.hero, "Buff_Vonnel", -1.0f);
            // The events below are raised directly on this buff, so the pointer is kept for the
            // whole run. It is not used after the cancel near the end.
            CBuff* base = findBuff(world.hero, "Buff_Vonnel");
            world.traceHero(trace);

            trace.line("Zevrakin starts its primary ability without Buff_Effect_Primary");
            CAbility* primary = findAbilityOfActor(hashFnv1a("primary"), world.hero);
            trace.line("  primary ability %s", primary ? "found" : "missing");
            // The event is raised by hand and the ability itself is not started, so only the
            // buff's reaction is exercised.
            if (primary)
                base->raiseEvent(BuffEvents::kOnAbilityActivate, reinterpret_cast<uint64_t>(primary), true);

            trace.line("Zevrakin deals a zhelk hit");
            {
                DamageRecord zhelk = hitOf(world.hero, world.veteran);
                // Replaces the flags that hitOf set. The results are filled in by hand as well,
                // because no damage calculation runs before this event.
                zhelk.mFlags = 0x2002000;
                zhelk.mResult[0] = zhelk.mResult[1] = 100.0f;
                base->raiseEvent(BuffEvents::kOnDealDamage, reinterpret_cast<uint64_t>(&zhelk), true);
            }

            trace.line("story mode: a hit of 100 each way, by mode kind");
            world.setLevelInt(hashFnv1a("kScriptVar_StoryMode_IsActive"), 1);
            // Each kind is tried with the hero as attacker and then as victim, which gives ten
            // lines that differ by mode kind and direction.
            for (int32_t kind = 1; kind <= 5; ++kind) {
                world.setModeKind(kind);
                char label[32];
                std::snprintf(label, sizeof label, "kind %d dealt", kind);
                traceHit(trace, label, base, hitOf(world.hero, world.veteran));
                std::snprintf(label, sizeof label, "kind %d taken", kind);
                traceHit(trace, label, base, hitOf(world.veteran, world.hero));
            }

            trace.line("a dodge perk with a chance of 1, story mode at kind 3");
            // The loop above leaves the kind at 5, so it is set back to 3 for both perk hits.
            world.setModeKind(3);
            apply(world.hero, "Buff_PermaUpgrade_Artifact_011_HeartOfOskel", -1.0f, 2);
            traceHit(trace, "dodged", base, hitOf(world.veteran, world.hero));
            // The flag is up for this one hit only. Perk, stacks and mode are the same as in the
            // hit before, so any difference in the line comes from invulnerability.
            changeWorldFlags(world.hero, 0x2000, true);
            traceHit(trace, "invulnerable", base, hitOf(world.veteran, world.hero));
            changeWorldFlags(world.hero, 0x2000, false);

            trace.line("the call-outs, second by second");
            world.traceMarkers(trace);
            // Everything before this point happened without a frame being run. The counter goes on
            // through the rest of the run: frame 4 is 1 s, frame 8 is 2 s.
            uint32_t frame = 0;
            for (int second = 1; second <= 2; ++second) {
                for (int i = 0; i < 4; ++i)
                    watch.runFrame(world.scene, ++frame, kDelta);
                world.traceMarkers(trace);
            }

            trace.line("a new room under the endless-revive variable");
            // The variable has to be set before the event is raised, because the handler looks at
            // it when the room is entered.
            world.setLevelInt(0x84aeb4de, 1);
            base->raiseEvent(hashFnv1a("HeroCustomEvent_NewRoomEntered"), 0, true);
            world.traceHero(trace);

            trace.line("on to 5.5 s");
            // Latches on the first frame that shows the fade, so the line is printed once even
            // though the buff can stay on for several frames.
            bool faded = false;
            // Starts from frame 8 and runs 14 more, up to 22 × 0.25 = 5.5 s. The fade is due at 5
            // s, which is frame 20, so two frames follow it.
            while (frame < 22) {
                watch.runFrame(world.scene, ++frame, kDelta);
                if (!faded && findBuff(world.hero, "Buff_Transition_Fade")) {
                    faded = true;
                    trace.line("  the transition fade is on");
                }
            }
            world.traceHero(trace);

            trace.line("Buff_Vonnel ends");
            ActionCancelBuff(ActorReference(world.hero), hashFnv1a("Buff_Vonnel")).execute(false);
            // One more frame lets the end of the buff and of its companions take effect before the
            // state is printed, and gives the peer those packets too.
            watch.runFrame(world.scene, ++frame, kDelta);
            world.traceHero(trace);
            trace.line("host state");
            for (const std::string& line : world.state())
                trace.line("%s", line.c_str());
            trace.line("connection %d received %zu packets", int(remote.id()), remote.count());
            // The peer table outlives this function, so the entry is removed while the connection
            // it names still exists.
            PeerInfoManager::removeAll();
        }
        PresentationLog::setSink(nullptr, nullptr);
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
    }
    setServer(false);
    setClient(false);
}

// Applies no buffs and sets no variables itself: what changes in this world comes from the
// recorded frames. Clock, types and seed are set up as on the host, so both sides start alike.
void replayHeroCore(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    registerStartupTypes();
    std::srand(kSeed);
    {
        CoreScene world;
        trace.line("client world of Zevrakin");
        if (!world.mbReady) {
            trace.line("scene could not be built");
        } else {
            PresentationLog::setSink(&notePresentation, &trace);
            // The state is passed as a callable, so it is read when the replay asks for it and not
            // fixed at its value before the first frame.
            replayToPeer(trace, frames, {&world.scene, world.hero, [&] { return world.state(); }, kDelta, 8});
        }
        PresentationLog::setSink(nullptr, nullptr);
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        // Handlers are dropped inside the block, while the world still exists, and the client flag
        // is cleared only after the world is gone.
        PacketRouter::instance().unregisterAll();
    }
    setClient(false);
}

} // namespace Kiv::Testing
