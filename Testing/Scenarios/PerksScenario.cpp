// The hero combat perks on a host with one remote peer, frame by frame on
// the fake clock with a fixed draw: criticals once per hit whatever kind
// bits it carries, lowered by the victim's defence; extra hits of a chain
// hit and of a final strike that start nothing further; the recharge grant
// of an attack (halved under the Utility modifier for the tools); two revive
// tokens intercepting two lethal hits and not a third; the power-up
// flourish for 0.1 s and for 1.0 s; the mentor's departure. Presentation
// lines and every frame the peer receives are printed. The replay feeds the
// frames to the peer's client world: the actors' health, tokens and buffs
// reach the host's, each hit and heal arriving once, and nothing is sent
// back.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/HeroCore/PerkBuffs.h"
#include "Common/Behaviors/HeroCoreBuffs.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/SolvaneComponents.h"
#include "Common/DesignData/StartupTypes.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "Testing/BlobWriter.h"
#include "KivGameplay/Client/Presentation/PresentationBlocks.h"
#include "KivGameplay/Client/ClientGameplayComponents.h"
#include "KivGameplay/Client/Presentation/PresentationLog.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionCancelBuff.h"
#include "KivGameplay/Common/Actions/ActionModifyAttribute.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Buffs/BuffScript.h"
#include "KivGameplay/Common/Buffs/DamageTriggers.h"
#include "KivGameplay/Common/Buffs/EventTriggers.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/BuildingBlocksEngine.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/FixtureAttributes.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/PeerReplay.h"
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
namespace A = HeroCore::PerkAttribute;

// One frame's length in seconds, shared by the host run and the replay. The frame counts in
// runPerks are chosen against it: step(3) covers 0.3 s and so outlasts a buff of 0.2 s.
constexpr float kDelta = 0.1f;

// The listener callbacks get nothing but an EvalContext, so they find the trace through this
// pointer. It is set once the scene has been built and is null again before the scene is torn
// down, which is why the callbacks test it first.
ScenarioTrace* gpTrace = nullptr;

// Every draw is half way: a chance of at least 0.5 succeeds.
int halfDraw() { return 1 << 30; }

void traceReceived(EvalContext& context)
{
    // The cast is unchecked: this callback belongs on a trigger whose context carries a
    // DamageRecord, as ReceiveDamageTrigger's does. With no record, nothing is printed.
    const auto* damage = static_cast<const DamageRecord*>(context.mpDamageRecord);
    if (gpTrace && damage)
        gpTrace->line("  %s received %.2f flags %llx", ScenarioWatch::phase(), damage->amount(),
                      static_cast<unsigned long long>(damage->mFlags));
}
void traceGrantEvent(EvalContext&)
{
    if (gpTrace)
        gpTrace->line("  %s Buff_Vonnel_CooldownOnAttack_Instance_Triggered", ScenarioWatch::phase());
}
// Hangs one script with one trigger on the buff and lets a BB_Callback block call Callback. The
// callback is a template argument because a buff's build function takes just the CBuff, leaving no
// room to pass it at run time.
template <void (*Callback)(EvalContext&), class Trigger>
void buildListener(CBuff* buff, const Trigger& trigger)
{
    BuffScript* script = buff->appendOperation();
    script->addTrigger(trigger);
    CallbackBlockParams params{Callback};
    script->addBlocks(createBuildingBlocks(hashFnv1a("BB_Callback"), &params));
}
// The trigger decides when the line is printed: this buff sits on the grunt and reports the hits
// it receives, the extra hits of a chain included.
void buildHitRecorder(CBuff* buff) { buildListener<&traceReceived>(buff, ReceiveDamageTrigger()); }
void buildGrantListener(CBuff* buff)
{
    buildListener<&traceGrantEvent>(buff, CustomEventTrigger("Buff_Vonnel_CooldownOnAttack_Instance_Triggered"));
}

// Linked once for the process.
void linkStandIns()
{
    // The links take effect by being constructed, and a function-local static is constructed on
    // the first call alone, so a second PerkScene in the same process does not link them again.
    // The names must match the last two entries of kBuffNames.
    static BuffDefinitionLink links[] = {
        {"Scenario_HitRecorder", &buildHitRecorder},
        {"Scenario_GrantListener", &buildGrantListener},
    };
    // The array is not read after its construction; the cast keeps the compiler from warning about
    // that.
    static_cast<void>(links);
}

// The PerkScene constructor makes a descriptor for each of these names. A buff that runPerks
// applies has to be listed here, since apply passes on just the hash of its name.
const char* const kBuffNames[] = {
    "Buff_Vonnel_CriticalHitter",
    "Buff_Vonnel_CooldownOnAttack_Instance",
    "Buff_Vonnel_InterceptDeath",
    "Buff_Vonnel_InterceptDeath_Effect",
    "Buff_Vonnel_PowerUpGained_Effect",
    "Buff_Ostravel",
    "Buff_Shimmering_Activated_Utility",
    "Buff_Intangibility_Duration",
    "Buff_HidePlaque_Duration",
    "Buff_SelfSlow",
    "Buff_Undying",
    "Buff_Stagger_Power",
    "Scenario_HitRecorder",
    "Scenario_GrantListener",
};

// The mastery record the critical handlers read when they build.
bool loadDesignData()
{
    // The record is a zeroed image of 112 bytes with two floats written into it, 0.25 at offset 0
    // and 1.0 at offset 32. The offsets have to follow the layout the record's reader expects.
    std::string row(112, '\0');
    const float chance = 0.25f;
    const float bonus = 1.0f;
    std::memcpy(&row[0], &chance, 4);
    std::memcpy(&row[32], &bonus, 4);
    // Static, so that the bytes handed to loadBlob stay valid after this function returns. Each
    // further call replaces them.
    static std::string blob;
    BlobWriter writer;
    writer.addSymbol(0, BlobWriter::typeHash("PowerStats"), "*Buff_Mastery_Praxton_001*");
    writer.addImage(row);
    writer.addPatches({});
    blob = writer.bytes();
    DefinitionPools* pools = getDefinitionPools();
    return pools && pools->pool(0) && pools->pool(0)->loadBlob(blob.data(), blob.size());
}

void registerSceneComponents(ComponentRegistry& registry)
{
    registerScenarioProbe(registry);
}

// The user pointer must be the ScenarioTrace that was given to setSink along with this function.
void notePresentation(void* user, const char* line)
{
    static_cast<ScenarioTrace*>(user)->line("  presentation: %s", line);
}

// The hero alone gets abilities. Both of them are flagged to start empty, which leaves the
// recharge grant something to fill.
std::vector<TestActor> sceneActors()
{
    std::vector<TestActor> actors;
    for (const char* name : {"Zevrakin", "Grunt", "Ostravel"}) {
        TestActor actor;
        actor.name = name;
        if (actor.name == "Zevrakin") {
            TestAbility special("Hero_Special", "special");
            special.startsEmpty = true;
            TestAbility tool("Hero_Tool", "tool");
            tool.startsEmpty = true;
            actor.abilities = {special, tool};
        }
        actors.push_back(actor);
    }
    return actors;
}

// The world that both runPerks and replayPerks start from, so that host and client begin with the
// same actors, attributes and definitions. The constructor stops at the first step that fails and
// leaves mbReady false; the pointers may then be null, so a caller must test mbReady before it
// uses anything else here.
struct PerkScene {
    PerkScene()
    {
        if (!scene.loaded())
            return;
        hero = spawn("Zevrakin", {0.0f, 0.0f, 0.0f}, 1);
        grunt = spawn("Grunt", {2.0f, 0.0f, 0.0f}, 2);
        mentor = spawn("Ostravel", {-3.0f, 0.0f, 0.0f}, 1);
        if (!hero || !grunt || !mentor)
            return;
        // The mentor goes away during the run, so whoever looks for it afterwards has to use this
        // handle and not the raw pointer.
        mentorHandle.set(mentor);
        // The hero's revive tokens are kept in this component's run stats, which runPerks writes
        // and heroLine reads.
        info = componentAs<CPlayerInfo>(createComponent(hero, CPlayerInfo::sTypeIndex));
        std::vector<TestBuff> descriptors;
        for (const char* name : kBuffNames)
            descriptors.push_back({name, 0, 9, true});
        // The design data has to be in its pool before the critical handlers build, so it is
        // loaded ahead of the linking and folding below.
        if (!info || !loadBuffDescriptors(descriptors) || !loadDesignData())
            return;
        HeroCore::linkDefinitions();
        linkStandIns();
        foldBuffDefinitions();
        mbReady = true;
    }
    ~PerkScene()
    {
        // Runs for a half-built scene too, and while the scene member still exists, since members
        // are destroyed after the destructor's body.
        clearSceneDefinitions();
    }

    CActor* spawn(const char* name, const Kiv::Math::Vector3& at, uint8_t team)
    {
        CActor* actor = spawnSceneFighter(scene, name, at, team, Kiv::Solvane::kDefaultAttributeSchemaName);
        // Hurt (30 of 200) behind a barrier of 5, with a critical-damage
        // modifier of 0.5, a sure multi-hit and a 0.6 chance of a critical
        // strike of every kind.
        setAttributeBases(findChild<CAttributeSet>(actor), {{A::kHealthMax, 200.0f},
                                                           {A::kHealth, 30.0f},
                                                           {A::kBarrier, 5.0f},
                                                           {A::kCritDamageModifier, 0.5f},
                                                           {A::kCritChanceDefense, 0.0f},
                                                           {A::kMultiHitChance, 1.0f},
                                                           {A::kPrimaryCritChance, 0.6f},
                                                           {A::kFinalStrikeCritChance, 0.6f},
                                                           {A::kSpecialCritChance, 0.6f},
                                                           {A::kToolCritChance, 0.6f},
                                                           {A::kDashCritChance, 0.6f}});
        return actor;
    }
    // The names come in the order of the buff set, unsorted. The peers' state lines are compared
    // as whole lines, so the same buffs in another order count as a difference.
    static std::string buffsOf(CActor* actor)
    {
        std::string list;
        if (CBuffSet* set = findBuffSet(actor))
            for (CBuff* buff = set->mpFirst; buff; buff = buff->mpNext)
                if (buff->isActive() && buff->getName())
                    list += std::string(" ") + buff->getName();
        return list;
    }
    // The formats decide how strictly the peers are compared. Health has decimals and may drift by
    // 0.05, so 14.98 agrees with 15.00; the token count is printed without a point and must match
    // exactly.
    std::string heroLine() const
    {
        char head[96];
        std::snprintf(head, sizeof head, "  Zevrakin health %.2f revive_tokens %.0f buffs",
                      getAttributeVector(hero, A::kHealth).x, info->mRunStats.getValue(229, 0));
        return head + buffsOf(hero);
    }
    void traceHero(ScenarioTrace& trace) const { trace.line("%s", heroLine().c_str()); }
    // The hero, the grunt and the mentor, one line each.
    std::vector<std::string> state() const
    {
        // The two leading spaces matter: peerStateBlock takes the lines after the state heading
        // for as long as they are indented that way.
        char grunt_[64];
        std::snprintf(grunt_, sizeof grunt_, "  Grunt health %.2f buffs", getAttributeVector(grunt, A::kHealth).x);
        // The mentor goes once it has left.
        CActor* staying = componentAs<CActor>(mentorHandle.resolve());
        // A mentor that has left still gets a line, so a client on which it stayed shows up as a
        // difference.
        return {heroLine(), grunt_ + buffsOf(grunt), staying ? "  Ostravel buffs" + buffsOf(staying) : "  Ostravel gone"};
    }

    // Declared first, so it is built before the constructor's body spawns into it and destroyed
    // after the other members.
    ActorScene scene{sceneActors(), Kiv::Testing::SceneRole{&registerSceneComponents}};
    CActor* hero = nullptr;
    CActor* grunt = nullptr;
    CActor* mentor = nullptr;
    // Mutable so that state(), which is const, can resolve it.
    mutable WeakHandle mentorHandle;
    CPlayerInfo* info = nullptr;
    bool mbReady = false;
};

// Applies the buff through an action, as the game would, and not on the buff set directly. The run
// passes a duration of -1 for buffs it leaves on or cancels itself, and seconds for those that are
// to end by the clock.
void apply(CActor* target, const char* buff, float duration)
{
    ActionApplyBuff(ActorReference(), ActorReference(target), hashFnv1a(buff), 0, 0, 0, 0, duration, 1, 0.0f, 0.0f,
                    0.0f, 0, 0)
        .execute(false);
}

// Fills the result amounts as well as the base amounts, because runPerks hands some of these
// records straight to applyStage without a prepareStage that could have worked them out.
DamageRecord hitOf(CActor* attacker, CActor* victim, uint64_t flags, float amount)
{
    DamageRecord damage;
    damage.mSource.set(attacker);
    damage.mTarget.set(victim);
    damage.mBaseAmount[0] = damage.mBaseAmount[1] = amount;
    damage.mResult[0] = damage.mResult[1] = amount;
    damage.mFlags = flags;
    damage.mSourceGuid = getWorldId(attacker);
    return damage;
}

} // namespace

// Plays the perks one after another in a single world, so each part starts from the health, buffs
// and tokens the previous one left. The inner block makes the world go away while the fixed draw
// and the roles are still in force; they are reset after it, on the path of a failed scene too.
void runPerks(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    registerStartupTypes();
    setServer(true);
    setClient(true);
    Kiv::Base::setRandomSource(&halfDraw);
    {
        PerkScene world;
        gpTrace = &trace;
        trace.line("host world");
        if (!world.mbReady) {
            trace.line("scene could not be built");
        } else {
            trace.setName(world.hero, "Zevrakin");
            trace.setName(world.grunt, "Grunt");
            trace.setName(world.mentor, "Ostravel");
            // Set after the scene is built, so the trace holds the presentation of the perks and
            // not that of the setup.
            PresentationLog::setSink(&notePresentation, &trace);
            ScenarioWatch watch(trace);
            RecordingConnection remote;
            // Recording starts before the first buff is applied, as the replay's client learns of
            // the run from these frames alone.
            remote.recordFramesOf(trace, "perks");
            remote.setObserver([&trace](const RecordingConnection& self, const SentPacket& packet) {
                trace.line("  %s connection %d got %s: %s", ScenarioWatch::phase(), int(self.id()),
                           packet.name.c_str(), hexPacked(packet.bytes).c_str());
            });
            PeerInfo peer;
            peer.mActor = getWorldId(world.hero);
            // Ties the recording connection to the hero, making it the peer that plays it. The
            // replay accordingly makes the same hero its local player.
            PeerInfoManager::addPeer(remote.id(), peer);
            uint32_t frame = 0;
            // The frame number runs on from one call to the next, so frames are counted over the
            // whole run.
            auto step = [&](int frames) {
                for (int i = 0; i < frames; ++i)
                    watch.runFrame(world.scene, ++frame, kDelta);
            };

            trace.line("criticals, draw 0.5, chances 0.6, crit damage modifier 0.5");
            apply(world.hero, "Buff_Vonnel_CriticalHitter", -1.0f);
            apply(world.grunt, "Scenario_HitRecorder", -1.0f);
            struct Crit {
                uint64_t flags;
                float defence;
            };
            // The first three hits differ in their flags alone: 0x2005 adds one bit to 0x2001 and
            // 0x200d adds two, which must not add further criticals. The fourth repeats the first
            // hit's flags with a defence of 0.2, so a difference between those two lines comes
            // from the defence. With halfDraw a chance succeeds from 0.5 up, which the undefended
            // 0.6 meets.
            for (const Crit& c : {Crit{0x2001, 0.0f}, Crit{0x2005, 0.0f}, Crit{0x200d, 0.0f}, Crit{0x2001, 0.2f}}) {
                findChild<CAttributeSet>(world.grunt)->setBase(A::kCritChanceDefense, c.defence);
                DamageRecord damage = hitOf(world.hero, world.grunt, c.flags, 10.0f);
                // The record goes through prepareStage and is then dropped, without applyStage;
                // the outcome is read from its bonus and flags.
                prepareStage(damage);
                trace.line("  hit %llx, defence %.1f: bonus %.2f flags %llx", static_cast<unsigned long long>(c.flags),
                           c.defence, damage.mPower, static_cast<unsigned long long>(damage.mFlags));
            }
            // Takes back the 0.2 of the last case, which would otherwise weigh on the hits that
            // follow.
            findChild<CAttributeSet>(world.grunt)->setBase(A::kCritChanceDefense, 0.0f);

            trace.line("a chain hit and a final strike of 12 land on the grunt");
            // The two hits differ by the bit 0x80, which the second one carries. The multi-hit
            // chance of 1.0 set in spawn makes the extra hits certain, and the recorder on the
            // grunt prints what arrives.
            for (uint64_t flags : {uint64_t(0x2001), uint64_t(0x2081)}) {
                DamageRecord damage = hitOf(world.hero, world.grunt, flags, 12.0f);
                applyStage(damage);
            }
            step(1);

            trace.line("a primary hit gives the recharge grant, without and with the Utility modifier");
            // The listener goes on before the grant, so that it is there to hear the grant's
            // event.
            apply(world.hero, "Scenario_GrantListener", -1.0f);
            apply(world.hero, "Buff_Vonnel_CooldownOnAttack_Instance", 0.2f);
            // Three frames are 0.3 s, so the first grant of 0.2 s has run out before the second is
            // applied under the modifier.
            step(3);
            apply(world.hero, "Buff_Shimmering_Activated_Utility", -1.0f);
            apply(world.hero, "Buff_Vonnel_CooldownOnAttack_Instance", 0.2f);
            step(3);

            trace.line("two revive tokens, three lethal hits of 40");
            // Two tokens for the three hits below, in the same slot that heroLine prints.
            world.info->mRunStats.setValue(229, 0, 2.0f);
            apply(world.hero, "Buff_Vonnel_InterceptDeath", -1.0f);
            world.traceHero(trace);
            for (int i = 0; i < 3; ++i) {
                // Through the action, so the peer sees the health set too.
                ActionModifyAttribute(world.hero, ActionModifyAttribute::kSetBase, uint8_t(A::kHealth), 0, 30.0f)
                    .execute(false);
                // The hit is lethal on each pass: 40 is more than the 30 health just set plus the
                // full barrier of 5.
                DamageRecord damage = hitOf(world.grunt, world.hero, 0x1, 40.0f);
                applyStage(damage);
                // Traced before the frame runs, so the line shows what the hit itself did to
                // health and tokens.
                world.traceHero(trace);
                step(1);
            }

            trace.line("the power-up flourish for 0.1 s");
            apply(world.hero, "Buff_Vonnel_PowerUpGained_Effect", 0.1f);
            // Two frames, 0.2 s, take the clock past the end of the 0.1 s flourish before the long
            // one starts.
            step(2);
            trace.line("the power-up flourish for 1.0 s");
            apply(world.hero, "Buff_Vonnel_PowerUpGained_Effect", 1.0f);
            // Half of the 1.0 s passes here. With the three frames of the mentor's part it comes
            // to 0.8 s, so the flourish's time is not up when the host state is written.
            step(5);

            trace.line("the mentor leaves");
            apply(world.mentor, "Buff_Ostravel", -1.0f);
            step(1);
            // Cancelling the buff is what sends the mentor away. The raw mentor pointer must not
            // be used after the frames that follow; state() goes through the handle.
            ActionCancelBuff(ActorReference(world.mentor), hashFnv1a("Buff_Ostravel")).execute(false);
            step(2);
            trace.line("host state");
            for (const std::string& line : world.state())
                trace.line("%s", line.c_str());
            // Not indented, and so the line at which peerStateBlock stops reading the state.
            trace.line("connection %d received %zu packets", int(remote.id()), remote.count());
            // The peer is taken out while the connection it refers to still exists.
            PeerInfoManager::removeAll();
        }
        PresentationLog::setSink(nullptr, nullptr);
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        // Cleared before the world is destroyed, so listeners that fire during the teardown print
        // nothing.
        gpTrace = nullptr;
    }
    Kiv::Base::setRandomSource(nullptr);
    setServer(false);
    setClient(false);
}

// Builds the same scene as the host, then leaves the feeding of frames and the tracing to
// replayToPeer. That call also turns the process into the client, after the world is built, so no
// role is set here, though the client role is reset at the end.
void replayPerks(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    registerStartupTypes();
    Kiv::Base::setRandomSource(&halfDraw);
    {
        PerkScene world;
        gpTrace = &trace;
        trace.line("client world of Zevrakin");
        if (!world.mbReady) {
            trace.line("scene could not be built");
        } else {
            PresentationLog::setSink(&notePresentation, &trace);
            // The 10 frames count only when the frames carry no times: the clock then runs on for
            // 1.0 s, the length of the longest timed buff in the run. The state function refers to
            // world, which outlives the call.
            replayToPeer(trace, frames, {&world.scene, world.hero, [&] { return world.state(); }, kDelta, 10});
        }
        PresentationLog::setSink(nullptr, nullptr);
        Kiv::Gameplay::ActorHelpers::clearLocalPlayers();
        // Undoes the packet registration made by replayToPeer, so that it does not carry over to
        // what the process runs next.
        PacketRouter::instance().unregisterAll();
        gpTrace = nullptr;
    }
    Kiv::Base::setRandomSource(nullptr);
    setClient(false);
}

} // namespace Kiv::Testing
