// The status effects and the hero's acid window on a host with one remote
// peer, frame by frame on the fake clock: acid hits 0.2 s apart (the second
// lost, a third at 0.6 s opening a new window); the heal with and without
// an amount and under an artifact; the pickup lockout applied for 10 s
// ending at 1.0 s; the boss stun's re-applications and the two holders of
// the Mirefang locks; the player stun on a boss (spared, then shattered) and
// on an ordinary actor (locks and disables, released at the end); frost and
// flash freeze from a source with their powers, and the slow; darkness
// pulses from a source with lingering darkness and the darkness bonus on a
// hit; the light shell against a flagged hit. Every frame the peer receives
// is printed in hex. The replay feeds the frames to the peer's client world:
// the actors' health, speed, locks and buffs follow the host's, every
// effect arriving once, and nothing is sent back.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Behaviors/StatusEffects.h"
#include "Common/Components/SolvaneComponents.h"
#include "Common/DesignData/StartupTypes.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "Testing/BlobWriter.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/FixtureAttributes.h"
#include "Testing/Scenarios/PeerReplay.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/SceneFighter.h"
#include "Testing/Scenarios/SceneTeardown.h"
#include "Testing/TimeHooks.h"

#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;

// One frame of the fake clock in seconds, used by both the host run and the replay. The step
// counts below are multiples of it, so step(3) is 0.6 s and outlasts a 0.4 s effect by one frame.
constexpr float kDelta = 0.2f;

// Names that need a descriptor besides the status effects' own. The scene applies neither the acid
// resist nor the shatter payload itself; they are listed because other buffs bring them in.
const char* const kOtherBuffs[] = {
    "Buff_Vonnel_Hit_Reaction",
    "Buff_Vonnel_AcidResist",
    "Buff_Boss",
    "Buff_Mixed_012_Zhelk_Water_Shatter",
    "Buff_Mixed_012_Zhelk_Water_Shatter_Payload",
    "Buff_PermaUpgrade_Artifact_030_MarrowinCup",
    "Buff_Water_009_Frost",
    "Buff_Water_011_FlashFreeze",
    "Buff_Astral_023_LingeringDarkness",
    "Scenario_HitRecorder",
};

// Builds one design record of 28 float slots, zero except for the given ones. The index counts
// floats, not bytes: {17, 0.1f} writes bytes 68 to 71. An index must stay below 28, as nothing
// here checks it.
std::string floats(std::initializer_list<std::pair<uint32_t, float>> values)
{
    std::string bytes(112, '\0');
    for (const auto& [index, value] : values)
        std::memcpy(&bytes[index * 4], &value, sizeof value);
    return bytes;
}

// The descriptors and the powers' design records, in one pool image.
bool loadDesignData()
{
    // The game's own descriptors where it ships them, so that the stacking
    // rules are its own; made-up ones for the powers and the recorder.
    std::vector<std::string> names;
    for (const char* name : StatusEffects::definitionNames())
        names.push_back(name);
    for (const char* name : kOtherBuffs)
        names.push_back(name);
    // Receives the requested names that have no shipped descriptor; those get a made-up one below,
    // so each name ends up with one or the other.
    std::vector<std::string> unshipped;
    std::vector<TestBuff> descriptors = shippedBuffs(names, &unshipped);
    for (const std::string& name : unshipped)
        descriptors.push_back({name, 0, 9, true});
    // Descriptors come first; if they fail to load, the design records are not attempted and the
    // scene stays unready.
    if (!loadBuffDescriptors(descriptors))
        return false;
    struct Record {
        const char* symbol;
        std::string bytes;
    };
    // The values within a power's record differ from one another, so a formula that picks the
    // wrong slot gives a different number instead of passing unnoticed.
    const Record records[] = {
        {"*Buff_Water_009_Frost*", floats({{17, 0.1f}, {18, 0.2f}, {19, 0.3f}})},
        {"*Buff_Water_011_FlashFreeze*", floats({{13, 0.5f}, {14, 1.0f}, {15, 1.5f}})},
        {"*Buff_Astral_023_LingeringDarkness*", floats({{9, 4.7f}, {10, 6.9f}, {11, 9.5f}})},
        {"*Buff_Astral_Darkness*", floats({{16, 0.25f}})},
        {"*Buff_Astral_005_AstralInsight*", floats({{9, 0.1f}, {10, 0.2f}, {11, 0.3f}})},
        {"*Buff_Astral_011_AncestralGuardian*", floats({{17, 0.1f}, {18, 0.2f}, {19, 0.3f}})},
        // The shatter payload's hit left at 0 here: the scene shows where
        // the stun lands it, the mixed powers' scene what it deals.
        {"*Buff_Mixed_012_Zhelk_Water_Shatter*", floats({{9, 0.0f}})},
    };
    // Static, because loadBlob is given a bare pointer and size: the bytes stay valid after this
    // function returns, whether or not the pool copies them.
    static std::string blob;
    BlobWriter writer;
    std::string image;
    for (const Record& record : records) {
        // The image's size before the append is the record's offset, so the symbol must be added
        // before its bytes. With 112-byte records the offsets run 0, 112, 224 and so on, up to 672
        // for the seventh.
        writer.addSymbol(uint32_t(image.size()), BlobWriter::typeHash("PowerStats"), record.symbol);
        image += record.bytes;
    }
    writer.addImage(image);
    // The list is empty because the records hold nothing but floats.
    writer.addPatches({});
    blob = writer.bytes();
    DefinitionPools* pools = getDefinitionPools();
    return pools && pools->pool(0) && pools->pool(0)->loadBlob(blob.data(), blob.size());
}

// The hits a recorder's bearer receives go to the running trace.
ScenarioTrace* gpTrace = nullptr;
// Callback of the hit recorder. It writes only while gpTrace is set, which the host run does after
// its world is built and undoes before that world goes; in the replay the pointer stays null, so a
// recorded hit prints nothing there.
void traceReceived(EvalContext& context)
{
    const auto* damage = static_cast<const DamageRecord*>(context.mpDamageRecord);
    if (gpTrace && damage)
        gpTrace->line("  %s received %.2f flags %llx", ScenarioWatch::phase(), damage->amount(),
                      static_cast<unsigned long long>(damage->mFlags));
}
// Gives the recorder one operation that fires when its bearer receives damage and runs the
// callback block, found by the hash of its name, with traceReceived as its parameter.
void buildHitRecorder(CBuff* buff)
{
    BuffScript* script = buff->appendOperation();
    script->addTrigger(ReceiveDamageTrigger());
    CallbackBlockParams params{&traceReceived};
    script->addBlocks(createBuildingBlocks(hashFnv1a("BB_Callback"), &params));
}

// The powers and artifacts other files will define: plain carried buffs
// here, linked once for the process; and the hit recorder.
void buildCarried(CBuff*) {}
void linkStandIns()
{
    // Constructing these links is the whole effect, and a function-local static is constructed on
    // the first call alone, so building a second scene links nothing twice. The cast below merely
    // marks the array as used.
    static BuffDefinitionLink links[] = {
        {"Buff_PermaUpgrade_Artifact_030_MarrowinCup", &buildCarried},
        {"Buff_Water_009_Frost", &buildCarried},
        {"Buff_Water_011_FlashFreeze", &buildCarried},
        {"Buff_Astral_023_LingeringDarkness", &buildCarried},
        {"Scenario_HitRecorder", &buildHitRecorder},
    };
    static_cast<void>(links);
}

std::vector<TestActor> sceneActors()
{
    std::vector<TestActor> actors;
    for (const char* name : {"Zevrakin", "Caster", "Grunt", "Boss"}) {
        TestActor actor;
        actor.name = name;
        // The hero and the grunt are the two whose abilities the scene names, which gives the
        // player stun's locks and disables something to act on.
        if (actor.name == "Zevrakin" || actor.name == "Grunt")
            actor.abilities = {{"Hero_Primary", "primary"}, {"Hero_Special", "special"}, {"Hero_Tool", "tool"}};
        actors.push_back(actor);
    }
    return actors;
}

// The world shared by the host run and the replay: same actors, spawn order, design data and
// definitions on both sides, so the two state listings can be compared line by line. Check mbReady
// before using the actors, since a failed build leaves some of them null.
struct StatusScene {
    StatusScene()
    {
        if (!scene.loaded())
            return;
        // The hero and the caster are on team 1, the grunt and the boss on team 2, so the caster's
        // stuns, frost and darkness land on the opposing team.
        hero = spawn("Zevrakin", {0.0f, 0.0f, 0.0f}, 1);
        caster = spawn("Caster", {4.0f, 0.0f, 0.0f}, 1);
        grunt = spawn("Grunt", {6.0f, 0.0f, 0.0f}, 2);
        boss = spawn("Boss", {8.0f, 0.0f, 0.0f}, 2);
        // The design data is loaded last, and only when all four actors exist, because the
        // conditions short-circuit.
        if (!hero || !caster || !grunt || !boss || !loadDesignData())
            return;
        // The three link calls come before the fold, so that the definitions they add are in place
        // when it runs. A new set of links belongs above foldBuffDefinitions.
        HeroCore::linkDefinitions();
        StatusEffects::linkDefinitions();
        linkStandIns();
        foldBuffDefinitions();
        mbReady = true;
    }
    // A destructor's body runs before the members are destroyed, so the definitions are cleared
    // while the scene and its actors still exist. This also happens for a scene that never became
    // ready.
    ~StatusScene()
    {
        clearSceneDefinitions();
    }

    // May return null; the constructor tests for that once all four spawns are done. Starting at
    // half health leaves room for a heal of 25 to show in full, as 125 of 200.
    CActor* spawn(const char* name, const Kiv::Math::Vector3& at, uint8_t team)
    {
        CActor* actor = spawnSceneFighter(scene, name, at, team, kDefaultAttributeSchemaName);
        // Health 100 of 200 and a move speed of 10.
        setAttributeBases(actor ? findChild<CAttributeSet>(actor) : nullptr, {{kAttributeHealthMax, 200.0f},
                                                                              {kAttributeHealth, 100.0f},
                                                                              {kAttributeMoveSpeed, 10.0f}});
        return actor;
    }

    static float attribute(CActor* actor, uint32_t index) { return getAttributeVector(actor, index).x; }
    // Returns -1 for an actor without an ability set, which keeps that case apart from 0, a set
    // with no lock on it.
    static int32_t locks(CActor* actor)
    {
        CAbilitySet* set = findChild<CAbilitySet>(actor);
        return set ? set->mBlockCount : -1;
    }
    // Lists the active buffs in the set's own order, each with its stacks and remaining time.
    // Inactive ones are skipped even while they are still linked in the set. An actor without a
    // buff set gives an empty string.
    static std::string buffsOf(CActor* actor)
    {
        std::string list;
        if (CBuffSet* set = findBuffSet(actor))
            for (CBuff* buff = set->mpFirst; buff; buff = buff->mpNext)
                if (buff->isActive()) {
                    const char* name = buff->getName();
                    char text[96];
                    // The text begins with a space, so entries join without a separator. An
                    // overlong name is cut at the buffer's end rather than overflowing it.
                    std::snprintf(text, sizeof text, " %s x%u (%.2f)", name ? name : "?", buff->getStackCount(),
                                  buff->getRemaining());
                    list += text;
                }
        return list;
    }
    static std::string actorLine(const char* label, CActor* actor)
    {
        char head[128];
        std::snprintf(head, sizeof head, "  %s health %.2f speed %.2f locks %d buffs", label,
                      attribute(actor, kAttributeHealth), attribute(actor, kAttributeMoveSpeed), locks(actor));
        return head + buffsOf(actor);
    }
    void traceActor(ScenarioTrace& trace, const char* label, CActor* actor) const
    {
        trace.line("%s", actorLine(label, actor).c_str());
    }
    // The four actors, one line each.
    std::vector<std::string> state() const
    {
        // The order is fixed, since the host's closing lines and the replay's state callback both
        // come from here.
        return {actorLine("Zevrakin", hero), actorLine("Caster", caster), actorLine("Grunt", grunt),
                actorLine("Boss", boss)};
    }

    // Initialised before the constructor's body, which can therefore ask at once whether it
    // loaded. The actor pointers below are plain references into this scene and are not freed
    // here.
    ActorScene scene{sceneActors(), Kiv::Testing::SceneRole{}};
    CActor* hero = nullptr;
    CActor* caster = nullptr;
    CActor* grunt = nullptr;
    CActor* boss = nullptr;
    bool mbReady = false;
};

// Applies a buff through the game's own action, executed at once. A null source becomes an empty
// reference, a duration of -1 means no end, and floatA carries the effect's amount: 25 for a heal,
// 0.3 for the slow.
void apply(CActor* target, const char* buff, float duration, CActor* source = nullptr, int32_t stacks = 1,
           float floatA = 0.0f)
{
    ActionApplyBuff(source ? ActorReference(source) : ActorReference(), ActorReference(target), hashFnv1a(buff), 0, 0,
                    0, 0, duration, stacks, floatA, 0.0f, 0.0f, 0, 0)
        .execute(false);
}

// Through the action, as the game cancels: the peer hears of it.
void cancel(CActor* target, const char* buff)
{
    ActionCancelBuff(ActorReference(target), hashFnv1a(buff)).execute(false);
}

// Runs a hit through the prepare and resolve stages and returns the first result, so the trace
// shows what buffs on either side make of it. No later stage is called from here.
float resolvedHit(CActor* attacker, CActor* victim, uint64_t flags, float amount)
{
    DamageRecord damage;
    damage.mSource.set(attacker);
    damage.mTarget.set(victim);
    // Both base amounts get the same value, so the result does not depend on which of them is
    // used.
    damage.mBaseAmount[0] = damage.mBaseAmount[1] = amount;
    damage.mFlags = flags;
    damage.mSourceGuid = getWorldId(attacker);
    prepareStage(damage);
    resolveStage(damage);
    return damage.mResult[0];
}

} // namespace

void runStatusEffects(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    registerStartupTypes();
    // Server and client together make this process a host. The roles are set before the world is
    // built and taken back only after it is destroyed.
    setServer(true);
    setClient(true);
    {
        StatusScene world;
        gpTrace = &trace;
        trace.line("host world");
        if (!world.mbReady) {
            trace.line("scene could not be built");
        } else {
            // The names are given before the watch is created and before any buff is applied, so
            // that the trace has them from the first event.
            trace.setName(world.hero, "Zevrakin");
            trace.setName(world.caster, "Caster");
            trace.setName(world.grunt, "Grunt");
            trace.setName(world.boss, "Boss");
            ScenarioWatch watch(trace);
            RecordingConnection remote;
            // Recording and the observer are both set up before the peer is added, so the first
            // packet sent to it is already kept and printed.
            remote.recordFramesOf(trace, "status-effects");
            remote.setObserver([&trace](const RecordingConnection& self, const SentPacket& packet) {
                trace.line("  %s connection %d got %s: %s", ScenarioWatch::phase(), int(self.id()),
                           packet.name.c_str(), hexPacked(packet.bytes).c_str());
            });
            PeerInfo peer;
            // The peer is tied to the hero, the same actor the replay treats as its own.
            peer.mActor = getWorldId(world.hero);
            PeerInfoManager::addPeer(remote.id(), peer);
            uint32_t frame = 0;
            // Advances the world by whole frames, numbered from 1 across the entire scenario, so
            // elapsed time adds up from one section to the next.
            auto step = [&](int frames) {
                for (int i = 0; i < frames; ++i)
                    watch.runFrame(world.scene, ++frame, kDelta);
            };

            trace.line("acid hits on Zevrakin, 0.2 s apart, then at 0.6 s");
            // The hit reaction has to be on the hero before the first acid hit, since it is what
            // opens the window.
            apply(world.hero, "Buff_Vonnel_Hit_Reaction", -1.0f);
            trace.line("  first acid hit: %.2f", resolvedHit(world.grunt, world.hero, 0x8000000, 20.0f));
            step(1);
            trace.line("  second acid hit: %.2f", resolvedHit(world.grunt, world.hero, 0x8000000, 20.0f));
            trace.line("  a plain hit in the window: %.2f", resolvedHit(world.grunt, world.hero, 0x1, 20.0f));
            // Two more frames bring the time since the first acid hit to 0.6 s.
            step(2);
            trace.line("  third acid hit: %.2f", resolvedHit(world.grunt, world.hero, 0x8000000, 20.0f));
            world.traceActor(trace, "Zevrakin", world.hero);
            // Both buffs are removed, the reaction and the resistance it brought, so neither
            // touches the later hits on the hero.
            cancel(world.hero, "Buff_Vonnel_Hit_Reaction");
            cancel(world.hero, "Buff_Vonnel_AcidResist");

            trace.line("heals: 25, nothing, 25 under the marrow cup");
            apply(world.hero, "Buff_BaseHeal", 0.2f, nullptr, 1, 25.0f);
            world.traceActor(trace, "Zevrakin", world.hero);
            // No amount is passed, so floatA is 0 and the heal has to do without one.
            apply(world.grunt, "Buff_BaseHeal", 0.2f);
            world.traceActor(trace, "Grunt", world.grunt);
            apply(world.caster, "Buff_PermaUpgrade_Artifact_030_MarrowinCup", -1.0f);
            apply(world.caster, "Buff_BaseHeal", 0.2f, nullptr, 1, 25.0f);
            world.traceActor(trace, "Caster", world.caster);
            // These 0.4 s outlast the 0.2 s heals, so they are over before the next section.
            step(2);

            trace.line("a pickup lockout applied for 10 s");
            apply(world.grunt, "Buff_PizzaSliceActor_Lockout", 10.0f);
            // Readings at 0.8 s and 1.2 s lie on either side of the 1.0 s end; a lockout that kept
            // the requested 10 s would still be listed in the second.
            step(4);
            world.traceActor(trace, "Grunt at 0.8 s", world.grunt);
            step(2);
            world.traceActor(trace, "Grunt at 1.2 s", world.grunt);

            trace.line("boss stuns: 4 s, then 1 s, then without end; two Mirefang holders");
            apply(world.boss, "Buff_BossFacing_Stun", 4.0f, world.caster);
            apply(world.boss, "Buff_BossFacing_Stun", 1.0f, world.caster);
            world.traceActor(trace, "Boss", world.boss);
            apply(world.boss, "Buff_BossFacing_Stun", -1.0f, world.caster);
            world.traceActor(trace, "Boss", world.boss);
            // The last application has no end, so without this cancel the stun would still hold
            // the boss while the Mirefang locks are measured.
            cancel(world.boss, "Buff_BossFacing_Stun");
            apply(world.boss, "Buff_BossFacing_Stun_Mirefang", 0.4f, world.caster);
            apply(world.grunt, "Buff_BossFacing_Stun_Mirefang", 0.4f, world.caster);
            // At 0.2 s both 0.4 s holders are still active; the next reading, at 0.6 s, comes
            // after both have run out.
            step(1);
            world.traceActor(trace, "Boss", world.boss);
            step(2);
            world.traceActor(trace, "Boss", world.boss);

            trace.line("player stun on the boss: spared, then shattered");
            // Never cancelled, so the boss still carries it in the closing host state.
            apply(world.boss, "Buff_Boss", -1.0f);
            apply(world.boss, "Buff_PlayerFacing_Stun", 1.0f, world.caster);
            world.traceActor(trace, "Boss", world.boss);
            // This goes on the caster, the stun's source, not on the boss: the same stun is
            // repeated and only the source's buffs have changed.
            apply(world.caster, "Buff_Mixed_012_Zhelk_Water_Shatter", -1.0f);
            apply(world.boss, "Buff_PlayerFacing_Stun", 1.0f, world.caster);
            world.traceActor(trace, "Boss", world.boss);
            // Removed so that the grunt's stun next is a plain one, with no shatter from the same
            // caster.
            cancel(world.caster, "Buff_Mixed_012_Zhelk_Water_Shatter");

            trace.line("player stun on the grunt for 0.4 s");
            apply(world.grunt, "Buff_PlayerFacing_Stun", 0.4f, world.caster);
            world.traceActor(trace, "Grunt", world.grunt);
            step(3);
            world.traceActor(trace, "Grunt", world.grunt);

            trace.line("frost from a caster with 2 frost stacks, then 3 flash-freeze stacks; a slow of 0.3");
            apply(world.caster, "Buff_Water_009_Frost", -1.0f, nullptr, 2);
            apply(world.grunt, "Buff_PlayerFacing_Frost", 0.4f, world.caster);
            world.traceActor(trace, "Grunt", world.grunt);
            // Lets the first 0.4 s frost run out, so the second starts on an unslowed grunt.
            step(3);
            // The two frost stacks stay on the caster, so the next frost comes from a source with
            // both powers.
            apply(world.caster, "Buff_Water_011_FlashFreeze", -1.0f, nullptr, 3);
            apply(world.grunt, "Buff_PlayerFacing_Frost", 0.4f, world.caster);
            world.traceActor(trace, "Grunt", world.grunt);
            // A longer wait than elsewhere, 1.8 s, which exceeds even the largest flash-freeze
            // value in the design records, 1.5, before the slow is measured alone.
            step(9);
            apply(world.grunt, "Buff_PlayerFacing_Slow", 0.4f, world.caster, 1, 0.3f);
            world.traceActor(trace, "Grunt", world.grunt);
            step(3);
            world.traceActor(trace, "Grunt", world.grunt);

            trace.line("darkness of 3 stacks from a caster with 2 lingering stacks");
            apply(world.caster, "Buff_Astral_023_LingeringDarkness", -1.0f, nullptr, 2);
            // On the grunt before the darkness, so that the first pulse is recorded too.
            apply(world.grunt, "Scenario_HitRecorder", -1.0f);
            apply(world.grunt, "Buff_PlayerFacing_Darkness", 0.5f, world.caster, 3);
            world.traceActor(trace, "Grunt", world.grunt);
            // Attacker, victim and amount are the same in both hits; only the flags differ, so a
            // gap between the two numbers comes from them.
            trace.line("  a hit of 10: %.2f; flagged 0x800: %.2f", resolvedHit(world.hero, world.grunt, 0x1, 10.0f),
                       resolvedHit(world.hero, world.grunt, 0x800, 10.0f));
            step(3);
            world.traceActor(trace, "Grunt", world.grunt);

            trace.line("a light shell on Zevrakin");
            apply(world.hero, "Buff_PlayerFacing_LightShell", 1.0f, world.caster);
            trace.line("  a 0x8000 hit of 50: %.2f; a plain hit of 50: %.2f",
                       resolvedHit(world.grunt, world.hero, 0x8000, 50.0f),
                       resolvedHit(world.grunt, world.hero, 0x1, 50.0f));
            // At 1.2 s the 1.0 s shell is over, and the trace shows the hero without it.
            step(6);
            world.traceActor(trace, "Zevrakin", world.hero);
            trace.line("host state");
            for (const std::string& line : world.state())
                trace.line("%s", line.c_str());
            trace.line("connection %d received %zu packets", int(remote.id()), remote.count());
            // Peers are kept outside this world, so the entry must go while the connection it
            // names still exists.
            PeerInfoManager::removeAll();
        }
        // Runs whether or not the scene could be built, as it clears state that outlives the
        // scene.
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        gpTrace = nullptr;
    }
    setServer(false);
    setClient(false);
}

// Feeds the host's recorded frames to a freshly built world. It starts its own timebase, so its
// clock begins as the host's did, and prints state() for comparison with the host's lines.
void replayStatusEffects(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    registerStartupTypes();
    {
        StatusScene world;
        trace.line("client world of Zevrakin");
        if (!world.mbReady)
            trace.line("scene could not be built");
        else
            replayToPeer(trace, frames, {&world.scene, world.hero, [&] { return world.state(); }, kDelta, 10});
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        // The router is a single instance for the process; handlers left registered would carry
        // over into the next scenario.
        PacketRouter::instance().unregisterAll();
    }
    setClient(false);
}

} // namespace Kiv::Testing
