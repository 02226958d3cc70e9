// The game's deal-damage blocks on a host: a hero and two imps with
// attribute sets, the damage pipeline, a fixed frame delta and a seeded C
// generator. Each case runs one block (ability timeline, buff, shot, level
// logic) or the routine itself and traces every field of the damage record
// it filled, the health the imp is left with and the damage packets it
// sent. Then the same hit is dealt in the three roles (host, pure client
// speaking for its own player, dedicated server), and the modifier block
// changes the damage in flight. The replay feeds the hero's frames to a
// client world: it has no handler for the damage packet and drops it, and
// reaches the host's health through the engine's health sync.
#include "Common/Blocks/DamageBlocks.h"
#include "Common/Components/ComponentCapacities.h"
#include "Common/Components/SolvaneComponents.h"
#include "Common/Helpers/ActorSetup.h"
#include "Common/Helpers/DamageHelpers.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/DamagePipeline.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/MatchSetup.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;
using Kiv::Solvane::DealDamageParams;
namespace Blocks = Kiv::Solvane::DamageBlocks;

// Used for each frame of this scenario and for the timeline context. The per-second case and its
// label quote 0.016, so a change here has to go along with that label.
constexpr float kDelta = 0.016f;
// Bit 18 of the world flags. runDamage sets it on the hero just before the role cases, so the
// earlier cases run with the flags the hero was spawned with.
constexpr uint64_t kHumanFlag = 0x40000;

void registerDamageComponents(ComponentRegistry& registry)
{
    registerScenarioProbe(registry);
}

TestActor named(const char* name)
{
    TestActor actor;
    actor.name = name;
    return actor;
}

// The scene and actors shared by the host run and the replay. Both go through the same build, so
// the client starts from the same actors, spawned in the same order, as the host that recorded the
// frames. The actor pointers are plain references into the scene, null until build succeeds in
// spawning them.
struct DamageWorld {
    ActorScene scene{{named("Hero"), named("Imp")}, Kiv::Testing::SceneRole{&registerDamageComponents}};
    CActor* hero = nullptr;
    CActor* imp = nullptr;
    CActor* bare = nullptr; // an imp without combat or attributes

    DamageWorld() = default;
    // Clears state that lives outside this object: the release hook of ActorSetup and the local
    // player that the role cases register. The body runs before the members are destroyed, so the
    // hook is already gone when the scene tears its actors down.
    ~DamageWorld()
    {
        Kiv::Solvane::ActorSetup::removeReleaseHook();
        ActorHelpers::clearLocalPlayers();
    }
    // A copy would hold pointers into the other object's scene, and its destructor would clear the
    // shared hook and local players a second time.
    DamageWorld(const DamageWorld&) = delete;
    DamageWorld& operator=(const DamageWorld&) = delete;

    // Spawns one actor and gives it the name under which the trace prints it. Returns null if the
    // scene can't spawn it. Without `fighter` the actor is returned as it came from the scene,
    // which is how the bare imp stays without combat or attributes.
    CActor* spawn(ScenarioTrace& trace, const char* definition, const char* name, const Vector3& at,
                  const Vector3& facing, bool fighter)
    {
        CActor* actor = scene.spawnStandard(definition, at, facing);
        if (!actor)
            return nullptr;
        trace.setName(actor, name);
        if (!fighter)
            return actor;
        equipFighter(actor);
        // The buff case later looks up this set on the imp and skips its block if there is none.
        createComponent(actor, CBuffSet::sTypeIndex);
        const Kiv::Solvane::ActorSetupResult result =
            Kiv::Solvane::ActorSetup::setUp(actor, Kiv::Solvane::ActorSetupDefinition());
        trace.line("%s %012llx: combat %d linked %d", name, static_cast<unsigned long long>(getWorldId(actor)),
                   int(result.mbCombatable), int(result.mbLinked));
        return actor;
    }

    // Returns false if the scene did not load, a spawn failed, or the hero or the imp has no
    // attribute set. The callers then skip their cases and go straight to the teardown. The bare
    // imp is not checked for a set because it is meant to have none.
    bool build(ScenarioTrace& trace)
    {
        if (!scene.loaded())
            return false;
        hero = spawn(trace, "Hero", "hero", {0, 0, 0}, {1, 0, 0}, true);
        // The imp faces +x, the axis from which atAngle measures. The degrees given to atAngle are
        // therefore the angle between the hit direction and the imp's facing.
        imp = spawn(trace, "Imp", "imp", {2, 0, 0}, {1, 0, 0}, true);
        bare = spawn(trace, "Imp", "bare", {0, 0, 4}, {1, 0, 0}, false);
        if (!hero || !imp || !bare)
            return false;
        auto* heroSet = findChild<CAttributeSet>(hero);
        auto* impSet = findChild<CAttributeSet>(imp);
        if (!heroSet || !impSet)
            return false;
        // These bonuses and the imp's reductions are in place before the first hit, so they take
        // part in every case the hero deals to the imp. Changing one shifts the health printed
        // from there on.
        heroSet->setBase(Kiv::Solvane::kAttributeDamageBonusAdditive, 2.0f);
        heroSet->setBase(Kiv::Solvane::kAttributeDamageBonusMultiplicative, 0.25f);
        heroSet->setBase(Kiv::Solvane::kAttributeHiddenDamageBonusMultiplicative, 0.1f);
        impSet->setBase(Kiv::Solvane::kAttributeDamageReductionAdditive, 0.5f);
        impSet->setBase(Kiv::Solvane::kAttributeDamageReductionMultiplicative, 0.1f);
        impSet->setBase(Kiv::Solvane::kAttributeArmorAdditive, 5.0f);
        impSet->setBase(Kiv::Solvane::kAttributeHiddenArmorAdditive, 1.0f);
        impSet->setBase(Kiv::Solvane::kAttributeHiddenDamageReductionMultiplicative, 0.05f);
        // Room for every case.
        impSet->setBase(Kiv::Solvane::kAttributeHealthMax, 1000.0f);
        // Set after the maximum, so that 1000 is already within range when the current health is
        // written.
        impSet->setBase(Kiv::Solvane::kAttributeHealth, 1000.0f);
        return true;
    }

    // Reads the current value of attribute 0, not its base. A result of -1 means the imp has no
    // attribute set, which keeps that apart from an imp at zero health.
    float impHealth() const
    {
        auto* set = findChild<CAttributeSet>(imp);
        return set ? set->getValue(0) : -1.0f;
    }
};

// Prints what one dealDamage call returned and the record it filled. When nothing was computed
// only the amount is printed, since the record then has nothing to show for the hit.
void traceRecord(ScenarioTrace& trace, const Blocks::DamageResult& result, DamageRecord& r)
{
    if (!result.mbComputed) {
        trace.line("    not dealt (amount %.4f)", double(result.mAmount));
        return;
    }
    // A record without a name prints as "-", because a null pointer must not reach a %s. The
    // instigator is printed only as set or none, not by name.
    trace.line("    attacker %s target %s source %s tag %s id %u", trace.nameOf(r.mSource.resolve()).c_str(),
               trace.nameOf(r.mTarget.resolve()).c_str(), r.mInstigator.resolve() ? "set" : "none",
               r.mpName ? r.mpName : "-", unsigned(r.mSourceAbilityId));
    trace.line("    amount %.4f copy %.4f flags 0x%llx direction %.3f %.3f %.3f", double(r.mBaseAmount[0]),
               double(r.mBaseAmount[1]), static_cast<unsigned long long>(r.mFlags), double(r.mHitPosition[0]),
               double(r.mHitPosition[1]), double(r.mHitPosition[2]));
    trace.line("    bonus %.3f power %.3f flat %.3f reduction %.3f armor %.3f armorA %.3f powerA %.3f reductionA %.3f",
               double(r.mBonus), double(r.mPower), double(r.mFlatReduction), double(r.mReduction), double(r.mArmor),
               double(r.mArmorA), double(r.mPowerA), double(r.mReductionA));
    // The applied and sent values come from the call's result, not the record. They show what the
    // current role did with the hit: took it locally, passed it on, both or neither.
    trace.line("    authority %012llx simulate %u applied %d sent %d", static_cast<unsigned long long>(r.mSourceGuid),
               unsigned(r.mbSimulated), int(result.mbApplied), int(result.mbReplicated));
}

// A unit vector in the ground plane, turned from +x towards +z. 30 degrees gives about (0.866, 0,
// 0.5), and 90 gives (0, 0, 1) up to float rounding.
Vector3 atAngle(float degrees)
{
    // 57.295776 is the number of degrees in a radian, so 30 becomes about 0.5236.
    const float radians = degrees / 57.295776f;
    return {std::cos(radians), 0.0f, std::sin(radians)};
}

// Rolled by the C generator: the stock random scale as the final scale.
ValueWord rolledScale() { return Kiv::Solvane::ValueCallbacks::randomScale(); }

// The recorded frames whose packet is the damage packet (15).
unsigned damagePacketFrames(const std::string& frames)
{
    FrameCodec& codec = PacketRouter::instance().codec();
    const auto* bytes = reinterpret_cast<const uint8_t*>(frames.data());
    // decode is not told the size of its output buffer, so this one has to hold the largest
    // payload the codec allows. It is reused for every frame.
    std::vector<uint8_t> packet(FrameCodec::kMaxPayloadSize);
    unsigned count = 0;
    for (size_t offset = 0; offset < frames.size();) {
        uint32_t length = 0;
        // Returns the bytes the whole frame takes up in the stream, while `length` receives the
        // size of the packet inside it. The loop advances by the first and reads the packet by the
        // second.
        const uint32_t size = codec.decode(bytes + offset, uint32_t(frames.size() - offset), packet.data(), &length);
        // Zero means no complete frame could be read. Stopping here also prevents an endless loop,
        // as the offset would no longer move.
        if (size == 0)
            break;
        // The packet's number is its first two bytes, low byte first, so 15 arrives as 0x0f 0x00.
        // The length is tested first because a shorter packet would leave bytes of an earlier
        // frame in the reused buffer.
        if (length >= 2 && (packet[0] | (packet[1] << 8)) == 15)
            ++count;
        offset += size;
    }
    return count;
}

} // namespace

// Runs the cases one after another on a single world, so the imp's health, the frame counter and
// the random sequence carry over. A case added or moved in the middle changes the values printed
// after it.
void runDamage(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    // The rolled final scale draws from this generator. Any extra draw between here and that case
    // would change the scale it gets.
    std::srand(5);
    setServer(true);
    setClient(true);
    {
        // The inner block destroys the connection and then the world while the server and client
        // roles are still set. They are switched off only after it.
        DamageWorld world;
        RecordingConnection heroLink;
        heroLink.recordFramesOf(trace, "damage");
        // Prints a damage packet at the moment it is sent, so its line stands among the lines of
        // the case or role that caused it.
        heroLink.setObserver([&trace](const RecordingConnection&, const SentPacket& packet) {
            if (packet.name == "15")
                trace.line("  -> peer %d: packet 15 %s", int(packet.peer), Kiv::Testing::hexPacked(packet.bytes).c_str());
        });
        trace.line("host world: a hero, an imp and a bare imp");
        if (world.build(trace)) {
            PeerInfo heroPeer;
            heroPeer.mUuid = "hero-player";
            heroPeer.mActor = getWorldId(world.hero);
            // The peer is tied to the hero's world id and registered before the first frame, so
            // the recording covers the session from its start.
            PeerInfoManager::addPeer(heroLink.id(), heroPeer);
            ScenarioWatch watch(trace);
            uint32_t frame = 1;
            watch.runFrame(world.scene, frame++, kDelta);
            trace.line("imp health %.3f", double(world.impHealth()));

            // Shared by the table cases, the level block and the role cases. Whatever a case puts
            // into it has to be taken out again before the next use.
            auto run = std::make_unique<LevelLogicRunContext>();
            const Blocks::DamageSource fromHero{world.hero, nullptr, 0, 1.0f, true};
            // One row of the table: `setup` edits a freshly initialised record, which is then
            // dealt to `target` with the given hit direction.
            struct Case {
                const char* name;
                std::function<void(DealDamageParams&)> setup;
                Vector3 direction;
                CActor* target;
            };
            auto amount = [](float value) {
                // Captures the value by copy, because the outer parameter is gone by the time the
                // case runs.
                return [value](DealDamageParams& p) { p.setAmount(makeFloatValue(value)); };
            };
            const Case cases[] = {
                {"amount exactly 0.01", amount(0.01f), {0, -1, 0}, world.imp},
                {"amount 0.0101", amount(0.0101f), {0, -1, 0}, world.imp},
                {"maximum 50, minimum 80, amount 10",
                 [](DealDamageParams& p) {
                     // The minimum lies above the maximum, so the result depends on which bound is
                     // applied last: from 10, ending on the minimum gives 80 and ending on the
                     // maximum gives 50.
                     p.setAmount(makeFloatValue(10.0f));
                     p.mMaximum = 50.0f;
                     p.mMinimum = 80.0f;
                 },
                 {0, -1, 0}, world.imp},
                {"directional x0.5 within 90, hit at 30",
                 [](DealDamageParams& p) {
                     p.setAmount(makeFloatValue(100.0f));
                     p.mDirectionalMultiplier = 0.5f;
                     p.mDirectionalAngle = 90.0f;
                 },
                 atAngle(30.0f), world.imp},
                {"the same interpolated",
                 [](DealDamageParams& p) {
                     // The same numbers and direction as the case before, so a difference between
                     // the two amounts comes from the interpolation option alone.
                     p.setAmount(makeFloatValue(100.0f));
                     p.mDirectionalMultiplier = 0.5f;
                     p.mDirectionalAngle = 90.0f;
                     p.mOptions = DealDamageParams::kInterpolateDirectional;
                 },
                 atAngle(30.0f), world.imp},
                {"the same at 90",
                 [](DealDamageParams& p) {
                     // The hit lies on the limit angle itself, without interpolation, so this case
                     // shows how the edge of the range is treated.
                     p.setAmount(makeFloatValue(100.0f));
                     p.mDirectionalMultiplier = 0.5f;
                     p.mDirectionalAngle = 90.0f;
                 },
                 atAngle(90.0f), world.imp},
                {"per second at a delta of 0.016",
                 [](DealDamageParams& p) {
                     p.setAmount(makeFloatValue(100.0f));
                     p.mOptions = DealDamageParams::kPerSecond;
                 },
                 {0, -1, 0}, world.imp},
                {"finalScale of kind 0",
                 [](DealDamageParams& p) { p.setAmount(makeFloatValue(100.0f)).setFinalScale({}); }, {0, -1, 0},
                 world.imp},
                {"a rolled final scale",
                 [](DealDamageParams& p) {
                     // Stores the function, not a number: the scale is rolled when the damage code
                     // evaluates the value, not when the case is set up.
                     TypedValue32 rolled;
                     rolled.setCallback(&rolledScale);
                     p.setAmount(makeFloatValue(10.0f)).setFinalScale(rolled);
                 },
                 {0, -1, 0}, world.imp},
                {"options bits 2 and 3 without a combat component",
                 [](DealDamageParams& p) {
                     p.setAmount(makeFloatValue(1.0f));
                     p.mOptions = DealDamageParams::kTimesMaximumHealth | DealDamageParams::kTimesMissingHealth;
                 },
                 {0, -1, 0}, world.bare},
                {"flags 0x40000008 and a tag",
                 [](DealDamageParams& p) {
                     p.setAmount(makeFloatValue(3.0f)).setDamageFlags(0x40000008);
                     p.mpSourceTag = "Poison";
                 },
                 {0, -1, 0}, world.imp},
            };
            for (const Case& c : cases) {
                trace.line("case: %s", c.name);
                DealDamageParams record;
                // Has to come before the case's setup, which would otherwise have its fields
                // reset.
                record.initClearingBothChoices();
                c.setup(record);
                DamageRecord filled;
                // traceRecord takes the record by reference, and dealDamage has returned before
                // its body starts, so it sees the filled fields whatever the order in which the
                // arguments are evaluated.
                traceRecord(trace, Blocks::dealDamage(record, *run, fromHero, c.target, c.direction, &filled), filled);
                // Pending damage is read before the frame and health after it, which shows the hit
                // first as waiting and then as taken. This line reads the imp even in the case
                // that targets the bare imp.
                trace.line("    imp pending %.3f", double(findChild<CCombatable>(world.imp)->mPendingDamage));
                watch.runFrame(world.scene, frame++, kDelta);
                trace.line("    imp health %.3f", double(world.impHealth()));
            }

            trace.line("case: the shot block on the hit imp (no attacker bonuses)");
            if (auto* shot = componentAs<CShot>(spawnComponent(CShot::sTypeIndex, nullptr))) {
                shot->mOwner.set(world.hero);
                shot->setSourceAbilityId(0x77);
                Kiv::Solvane::SB_DealDamage block;
                block.mParams.initClearingBothChoices().setAmount(makeFloatValue(20.0f));
                auto context = std::make_unique<ShotContext>();
                context->init(shot, 0.0f);
                // No collision takes place here, so the actor that was hit is put into the context
                // by hand, after init has set the context up for the shot.
                context->mpContextActor = world.imp;
                trace.line("    result %u", unsigned(block.execute(*context)));
                trace.line("    imp pending %.3f", double(findChild<CCombatable>(world.imp)->mPendingDamage));
                watch.runFrame(world.scene, frame++, kDelta);
                trace.line("    imp health %.3f", double(world.impHealth()));
                // Freed only after the frame that takes the damage, so the shot still exists while
                // its hit is being processed.
                freeComponentNow(shot);
            }

            trace.line("case: the level block on a selection with the imp and the bare imp");
            {
                Kiv::Solvane::LB_DealDamage block;
                block.mParams.initClearingBothChoices().setAmount(makeFloatValue(4.0f));
                run->mSelection.add(world.imp);
                run->mSelection.add(world.bare);
                trace.line("    result %u", unsigned(block.execute(*run)));
                // The role cases use the same run context again, so the two imps must not stay
                // selected.
                run->mSelection.clear();
                watch.runFrame(world.scene, frame++, kDelta);
                trace.line("    imp health %.3f", double(world.impHealth()));
            }

            trace.line("case: the buff block on the imp, cast by the hero, two stacks");
            if (CBuffSet* set = findChild<CBuffSet>(world.imp)) {
                if (auto* buff = static_cast<CBuff*>(createComponent(set, CBuff::sTypeIndex))) {
                    buff->init(getWorldId(world.hero), "Burn", nullptr, 0, 1, 5.0f);
                    set->appendBuff(buff);
                    // The stack count sits in the low 16 bits. The mask clears only those and
                    // keeps the upper 48, so a low word of 1 becomes 2 and the rest of the field
                    // is unchanged.
                    buff->mStacks = (buff->mStacks & ~uint64_t(0xffff)) | 2;
                    Kiv::Solvane::BB_DealDamage block;
                    block.mParams.initClearingBothChoices().setAmount(makeFloatValue(6.0f));
                    block.mParams.mTargetChoice = 1;
                    auto context = std::make_unique<EvalContext>();
                    context->init(buff);
                    trace.line("    result %d", int(block.execute(*context)));
                    trace.line("    imp pending %.3f", double(findChild<CCombatable>(world.imp)->mPendingDamage));
                    // Ends the buff before the frame runs, so it does not stay on the imp for the
                    // later cases. The damage it has already dealt is pending on the imp's combat
                    // component.
                    buff->end();
                }
            }
            watch.runFrame(world.scene, frame++, kDelta);
            trace.line("    imp health %.3f", double(world.impHealth()));

            trace.line("case: the timeline element of a hero's ability on the ability's own actor");
            if (auto* ability = componentAs<CAbility>(createComponent(world.hero, CAbility::sTypeIndex))) {
                Kiv::Solvane::AB_DealDamage element;
                element.mParams.initClearingBothChoices().setAmount(makeFloatValue(6.0f));
                element.mParams.mTargetChoice = 2;
                TimelineContext context;
                context.init(ability, kDelta);
                trace.line("    candidates %u", unsigned(element.run(context)));
                // This hit lands on the hero, so the hero's component is read. No frame runs here,
                // and the next one comes only after the role cases.
                trace.line("    hero pending %.3f", double(findChild<CCombatable>(world.hero)->mPendingDamage));
                freeComponentNow(ability);
            }

            trace.line("case: the modifier block, operations 0 to 4, on a record in flight");
            // Each operation gets a new record and a new context, so the printed fields are the
            // defaults plus the effect of that one operation, not a running total.
            for (int32_t operation = 0; operation <= 4; ++operation) {
                Kiv::Solvane::BB_ModifyDamageInstance block;
                block.mParams.clear().setOp0(makeFloatValue(1.5f)).mOperation = operation;
                DamageRecord inFlight;
                auto context = std::make_unique<EvalContext>();
                // The block finds the damage through this pointer. The context is not initialised
                // with a buff, and the record outlives the execute call.
                context->mpDamageRecord = &inFlight;
                block.execute(*context);
                trace.line("    operation %d: bonus %.2f flat %.2f power %.2f reduction %.2f", int(operation),
                           double(inFlight.mBonus), double(inFlight.mFlatReduction), double(inFlight.mPower),
                           double(inFlight.mReduction));
            }

            trace.line("roles: the hero, a human player's actor, hits the imp for 10");
            // The flag stays set for the rest of the run, so the four role cases all see the hero
            // with it.
            changeWorldFlags(world.hero, kHumanFlag, true);
            struct Role {
                const char* name;
                bool server, client, local;
            };
            // The second and third rows differ only in `local`, so they isolate whether a client
            // deals damage for its own player or for somebody else's.
            const Role roles[] = {{"host", true, true, true},
                                  {"pure client, its own player", false, true, true},
                                  {"pure client, another's player", false, true, false},
                                  {"dedicated server", true, false, false}};
            // The roles follow one another without a frame in between. What they apply to the imp
            // adds up as pending damage, and the health printed after the loop shows their sum.
            for (const Role& role : roles) {
                trace.line("role: %s", role.name);
                setNetworkedSession(true);
                setServer(role.server);
                setClient(role.client);
                // Without this the hero would still count as the local player in the third row,
                // left over from the second.
                ActorHelpers::clearLocalPlayers();
                if (role.local)
                    ActorHelpers::setLocalPlayerActor(world.hero, 0, 0);
                DealDamageParams record;
                record.initClearingBothChoices().setAmount(makeFloatValue(10.0f));
                DamageRecord filled;
                traceRecord(trace, Blocks::dealDamage(record, *run, fromHero, world.imp, {0, -1, 0}, &filled),
                            filled);
                // Runs the queued actions while this row's role flags are in force. Left for
                // later, they would run under the next row's role.
                ActionQueue::flush();
            }
            // The last row leaves the client role off, so the host's roles are restored before the
            // closing frame.
            setNetworkedSession(false);
            setServer(true);
            setClient(true);
            ActorHelpers::clearLocalPlayers();
            watch.runFrame(world.scene, frame++, kDelta);
            trace.line("imp health %.3f", double(world.impHealth()));
            size_t damagePackets = 0;
            for (const SentPacket& packet : heroLink.packets())
                damagePackets += packet.name == "15" ? 1 : 0;
            trace.line("the hero's connection received %zu packets, %zu of them packet 15", heroLink.count(),
                       damagePackets);
            // Done while the connection still exists, so the manager keeps no peer for a link that
            // is about to be destroyed.
            PeerInfoManager::removePeer(heroLink.id());
        }
    }
    setServer(false);
    setClient(false);
    trace.line("end");
}

// Builds the same world as a client, feeds it the recorded frames and prints the imp's health
// whenever it changes. No case is dealt here, so a change in health can only come from what the
// frames carry.
void replayDamage(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    setServer(false);
    setClient(true);
    {
        DamageWorld world;
        setNetworkedSession(true);
        becomeReplayClient();
        RecordingConnection own;
        trace.line("client world");
        if (world.build(trace)) {
            trace.line("imp health %.3f", double(world.impHealth()));
            float last = world.impHealth();
            // The callback flushes first, so that actions queued by the received frames have run
            // before the health is compared. The exact float comparison is enough because it only
            // asks whether the value moved.
            own.feed(trace, frames, [&] {
                ActionQueue::flush();
                if (world.impHealth() != last) {
                    last = world.impHealth();
                    trace.line("  imp health %.3f", double(last));
                }
            });
            trace.line("imp health %.3f; own connection received %zu packets", double(world.impHealth()),
                       own.count());
            // Counted from the recorded bytes themselves, so the number does not depend on what
            // the client did with the frames.
            trace.line("frames carrying packet 15, which no handler of the client takes: %u",
                       damagePacketFrames(frames));
        }
    }
    // The router is shared by the whole process, so its handlers are removed once the world is
    // gone, before another scenario uses it.
    PacketRouter::instance().unregisterAll();
    setNetworkedSession(false);
    setClient(false);
    trace.line("end");
}

} // namespace Kiv::Testing
