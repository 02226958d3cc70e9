// A host's owner actor, with a "Muzzle" locator, fires a projectile at a
// running target. The shot's definition, registered through the shot table,
// sets its radius and lifetime, a linear motion, a start trigger, a hit
// trigger and a stop trigger whose "SB_" lists print, and two tracing
// triggers that print every hook they get. The trace shows the launch from
// the locator, onStart in the first late phase, the first hit once and a hit
// every contact frame, the re-arming after the hit set is cleared, the final
// detonation, onStop on every trigger, the settling, the finish message once
// and the destroy; the bytes of packets 32 and 35 are checked against arrays
// written from their layouts. The replay runs in a second process as the
// client would: the same shot appears under the server's id with the same
// seed, the detonation reaches it, and nothing is sent back.
#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/HalfFloat.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionDetonateProjectile.h"
#include "KivGameplay/Common/Actions/ActionFireProjectile.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Blocks/ShotBlock.h"
#include "KivGameplay/Common/Blocks/ShotContext.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CNavAgent.h"
#include "KivGameplay/Common/Components/CPhysicsSimActor.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/Shots/LinearShotMotion.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/Shots/ShotMotion.h"
#include "KivGameplay/Common/Shots/ShotTriggers.h"
#include "KivGameplay/Common/World/CollisionWorld2D.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Math::Vector3;

// Ten frames make a second. At a launch speed of 3 units a second the shot covers 0.3 units a
// frame.
constexpr float kDelta = 0.1f;
// The scenario picks the id itself, so it can look the shot up at any time and write the id into
// the expected packets.
constexpr uint64_t kShotId = 0x5150;
const char* const kDefinition = "ScenarioBolt";

// Blocks, triggers and message handlers are called by the engine and get no trace, so they reach
// it through this pointer. It is set for the length of a run, and while it is null say() prints
// nothing.
ScenarioTrace* gpTrace = nullptr;

void say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void say(const char* format, ...)
{
    if (!gpTrace)
        return;
    char buffer[400];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    // Puts the current phase in front of the text, which shows when within the frame a hook was
    // raised.
    gpTrace->line("  %s %s", ScenarioWatch::phase(), buffer);
}

// Gives "-" for a null actor, so a shot without an owner or target can still be printed.
const char* nameOf(const Component* actor) { return actor && gpTrace ? gpTrace->nameOf(actor).c_str() : "-"; }

// An "SB_" block that prints the list it belongs to and its context actor.
class PrintShotBlock : public ShotBlock {
public:
    // Keeps the pointer without copying the text, so the name must outlive the shot. buildBolt()
    // passes string literals.
    explicit PrintShotBlock(const char* list) : mpList(list) {}
    uint32_t execute(ShotContext& context) override
    {
        say("SB_Print %s: actor %s%s", mpList, nameOf(context.mpContextActor),
            context.mbPayloadPresent ? " with contact" : "");
        return 1;
    }

private:
    const char* mpList;
};

// Prints every hook the shot raises on it.
class TraceTrigger : public ShotTrigger {
public:
    // The number tells the two tracing triggers apart. Both get the same hooks, so the trace also
    // shows in which order the shot calls its triggers.
    explicit TraceTrigger(int number) : mNumber(number) {}
    void onStart(CShot*) override { say("trigger %d onStart", mNumber); }
    void onMotionStopped(CShot*) override { say("trigger %d onMotionStopped", mNumber); }
    void onMotionFinished(CShot*) override { say("trigger %d onMotionFinished", mNumber); }
    void onFirstHit(CShot*, CActor* actor, uint64_t) override { say("trigger %d onFirstHit %s", mNumber, nameOf(actor)); }
    void onHit(CShot*, CActor* actor, uint64_t) override { say("trigger %d onHit %s", mNumber, nameOf(actor)); }
    void onExpire(CShot*) override { say("trigger %d onExpire", mNumber); }
    void onWorldContact(CShot*, uint64_t) override { say("trigger %d onWorldContact", mNumber); }
    void onStop(CShot*, const Vector3& position) override
    {
        say("trigger %d onStop at (%.2f, %.2f, %.2f)", mNumber, double(position.x), double(position.y),
            double(position.z));
    }

private:
    int mNumber;
};

// Builds the object in the shot's own arena and returns null when the arena has no room. The
// memory belongs to the shot, so nothing made here may be deleted on its own. Blocks are aligned
// to 8 bytes, which a type with stricter alignment could not use.
template <class T, class... Args>
T* make(CShot* shot, Args... args)
{
    void* memory = shot->getArena().allocate(sizeof(T), 8);
    return memory ? new (memory) T(args...) : nullptr;
}

// Makes a trigger with one printing block in its list. If the block does not fit into the arena,
// the trigger is still added, with an empty list.
template <class Trigger>
void addPrinting(CShot* shot, const char* list)
{
    Trigger* trigger = make<Trigger>(shot);
    if (!trigger)
        return;
    if (PrintShotBlock* block = make<PrintShotBlock>(shot, list))
        trigger->mBlocks.append(block);
    shot->addTrigger(trigger);
}

// The definition: radius 0.3, lifetime 3 s, a straight flight of 6 units at
// the launch speed (3 units a second), the printing triggers and two tracing ones.
void buildBolt(CShot* shot, void*)
{
    shot->setRadius(0.3f);
    shot->setLifetime(3.0f);
    // The flight takes 6 / 3 = 2 seconds and would end before the 3 second lifetime. The scenario
    // detonates the shot after ten frames, one second, so neither limit is reached.
    if (LinearShotMotion* motion = createShotMotion<LinearShotMotion>(shot))
        motion->launch(shot, 0.0f, 6.0f, 0.0f);
    addPrinting<ShotTrigger_Start>(shot, "start");
    addPrinting<ShotTrigger_Hit>(shot, "hit");
    addPrinting<ShotTrigger_Stop>(shot, "stop");
    shot->addTrigger(make<TraceTrigger>(shot, 1));
    shot->addTrigger(make<TraceTrigger>(shot, 2));
    // Starts at the first trigger of the shot's list, so it has to come last, when all five
    // triggers have been added.
    ShotTrigger::bindComponent(shot->getFirstTrigger(), shot);
}
// Has static lifetime because linking hands out its address, which has to stay valid from run to
// run.
ShotDefinitionRecord gBolt{kDefinition, &buildBolt, nullptr};

// Linking is done once per process, since the record stays linked. Folding is repeated for every
// scene, because each run ends by clearing the folded table.
void registerBolt()
{
    static bool linked = false;
    if (!linked) {
        linkShotDefinition(&gBolt);
        linked = true;
    }
    foldShotDefinitions();
}

// A child of the shot that reports the shot's messages.
class CShotWatch : public Component {
public:
    static uint32_t sTypeIndex;
};
// Holds no valid index until registerComponentClass() has run, so a watch can be created only in a
// world whose registration included it.
uint32_t CShotWatch::sTypeIndex = kNoTypeIndex;

// One handler serves three messages, and the hash decides which arguments may be read. The
// finished message is printed without reading any. The two detonation messages bring a record and
// the final flag, and reading them in another order or type would be undefined.
void onShotMessage(Component*, uint32_t hash, ...)
{
    va_list arguments;
    va_start(arguments, hash);
    if (hash == CShot::kMsgShotFinished) {
        say("MsgShotFinished");
    } else {
        const auto* record = va_arg(arguments, const CShot::DetonationRecord*);
        // Read as int, because a bool passed through variable arguments is promoted to int.
        const int final = va_arg(arguments, int);
        say("%s at (%.2f, %.2f, %.2f) final %d",
            hash == CShot::kMsgShotDetonated ? "MsgShotDetonated" : "MsgShotDetonatedFlagged",
            double(record->mEndPosition.x), double(record->mEndPosition.y), double(record->mEndPosition.z), final);
    }
    va_end(arguments);
}

// Runs while the scene is being set up, in the firing process and in the replay alike, so both
// know the watch class and its messages.
void registerProjectileComponents(ComponentRegistry& registry)
{
    registerScenarioProbe(registry);
    registerComponentClass<CShotWatch>(registry, "CShotWatch", 4);
    for (uint32_t hash : {CShot::kMsgShotDetonated, CShot::kMsgShotDetonatedFlagged, CShot::kMsgShotFinished})
        registry.addMessageHandler(hash, &onShotMessage);
}

// The locator sits one unit up and one unit ahead of the actor. It is given to the gunner alone,
// since the runner does not fire.
TestActor actorDefinition(const char* name, bool muzzle)
{
    TestActor actor;
    actor.name = name;
    if (muzzle)
        actor.locators.push_back({"Muzzle", {}, {0.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}}); // a unit ahead
    return actor;
}

// Writes the low byte first, whatever the machine's own byte order: 0x1234 with width 4 becomes 34
// 12 00 00. The vector must already be long enough, as it is not grown here.
void putLittle(std::vector<uint8_t>& bytes, size_t at, uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// Copies the bit pattern without converting the value: 3.0f is 0x40400000 and is written as 00 00
// 40 40.
void putFloat(std::vector<uint8_t>& bytes, size_t at, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    putLittle(bytes, at, bits, 4);
}

// The scene both processes build: the same actors, so the same world ids.
struct ProjectileScene {
    ActorScene scene{{actorDefinition("Gunner", true), actorDefinition("Runner", false)},
                     Kiv::Testing::SceneRole{&registerProjectileComponents}};
    CActor* gunner = nullptr;
    CActor* runner = nullptr;

    // Host and replay both go through these steps. The order of the spawns must stay the same,
    // because world ids follow from it and the recorded packets name actors by id. On failure it
    // leaves a line in the trace and returns false, and the caller then skips its frames.
    bool build(ScenarioTrace& trace)
    {
        if (!scene.loaded()) {
            trace.line("world not loaded");
            return false;
        }
        registerBolt();
        // The gunner stands at the origin facing +x. The runner starts 3 units ahead and a little
        // to the side, in the path of the shot.
        gunner = scene.spawnStandard("Gunner", {0, 0, 0}, {1, 0, 0});
        runner = scene.spawnStandard("Runner", {3, 0, -0.3f}, {0, 0, 1});
        if (!gunner || !runner) {
            trace.line("spawn failed");
            return false;
        }
        for (CActor* actor : {gunner, runner}) {
            // Placed by the scenario, not by a navigation agent.
            if (Component* agent = findChild<CNavAgent>(actor))
                detachAndFree(agent);
            auto* body = static_cast<CPhysicsSimActor*>(createComponent(actor, CPhysicsSimActor::sTypeIndex));
            if (body)
                body->init(0.5f, 1.0f);
        }
        // Registered before anything is fired, so that nameOf() prints these names in the trace.
        trace.setName(gunner, "gunner");
        trace.setName(runner, "runner");
        trace.line("gunner %012llx, runner %012llx", static_cast<unsigned long long>(getWorldId(gunner)),
                   static_cast<unsigned long long>(getWorldId(runner)));
        return true;
    }

    // The position follows from the frame number and is not accumulated, so it does not depend on
    // how the frames are split into calls. At frame 6 the runner is at z = -0.3 + 0.3 = 0, right
    // on the line of fire.
    void moveRunner(uint32_t frame)
    {
        // The runner crosses the shot's path slowly along +z.
        const Vector3 at{3.0f, 0.0f, -0.3f + 0.05f * float(frame)};
        runner->setTransformFromFacing(at, {0, 0, 1});
    }
};

void describeShot(ScenarioTrace& trace, const char* what)
{
    // Looks the shot up by id each time instead of keeping a pointer, because it may have been
    // destroyed since the last call. A missing shot is a normal result and gets its own line.
    CShot* shot = findShotById(kShotId);
    if (!shot) {
        trace.line("%s: no shot %llx", what, static_cast<unsigned long long>(kShotId));
        return;
    }
    const Vector3 p = shot->getPosition();
    trace.line("%s: shot %llx seed %u at (%.2f, %.2f, %.2f) radius %.2f, owner %s, launcher %s, target %s, "
               "detonated %u",
               what, static_cast<unsigned long long>(getWorldId(shot)), shot->getSeed(), double(p.x), double(p.y),
               double(p.z), double(shot->getEffectiveRadius()), nameOf(shot->getOwner()), nameOf(shot->getLauncher()),
               nameOf(shot->getTarget()), unsigned(shot->mbDetonated));
}

// Number of packets already traced. It lets tracePackets() print just the new ones, and
// runProjectile() resets it because each run has a new connection.
size_t gSeen = 0;
void tracePackets(ScenarioTrace& trace, const RecordingConnection& connection, const std::vector<uint8_t>& expected)
{
    const std::vector<SentPacket> packets = connection.packets();
    if (packets.size() == gSeen)
        trace.line("  nothing sent");
    for (size_t i = gSeen; i < packets.size(); ++i) {
        trace.line("  sent %s: %s", packets[i].name.c_str(), Kiv::Testing::hexPacked(packets[i].bytes).c_str());
        // Just the first new packet is compared with the expected bytes, and an empty expectation
        // skips the comparison. Further packets are printed without a verdict.
        if (i == gSeen && !expected.empty())
            trace.line("  %s its layout", packets[i].bytes == expected ? "matches" : "DIFFERS FROM");
    }
    gSeen = packets.size();
}

// Remembers the result of the previous check. checkShot() reports the moment the shot goes from
// present to absent, so the line appears once and not in each later frame.
bool gAlive = false;
void checkShot()
{
    const bool alive = findShotById(kShotId) != nullptr;
    if (gAlive && !alive)
        say("shot destroyed");
    gAlive = alive;
}

// The frame counter is taken by reference and the last frame is included: after a call with 8 it
// stands at 9, and the next call goes on from there. The runner is moved before the frame runs, so
// the frame already sees its new place.
void runFrames(ScenarioWatch& watch, ProjectileScene& world, uint32_t& frame, uint32_t last)
{
    for (; frame <= last; ++frame) {
        world.moveRunner(frame);
        watch.runFrame(world.scene, frame, kDelta);
    }
}

} // namespace

void runProjectile(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    gpTrace = &trace;
    gSeen = 0;
    gAlive = false;
    {
        // The inner block ends the scene, the connection and the watch while gpTrace is still set
        // and the shot definitions still exist. Hooks raised during the teardown can therefore
        // still print.
        ProjectileScene world;
        setServer(true);
        setClient(true);
        RecordingConnection connection;
        // Stores the traffic under this name, for replayProjectile() to feed to a client world.
        connection.recordFramesOf(trace, "projectile");
        ScenarioWatch watch(trace);
        trace.line("setup");
        if (world.build(trace)) {
            ScenarioWatch::setCheckpoint(&checkShot);
            uint32_t frame = 1;
            runFrames(watch, world, frame, 1);

            trace.line("fire at the runner from the muzzle");
            // Sixteen different bytes, so a shifted or swapped byte in the packet would show up in
            // the comparison.
            uint8_t payload[16];
            for (int i = 0; i < 16; ++i)
                payload[i] = uint8_t(i + 1);
            const uint32_t definition = Kiv::Base::hashFnv1a(kDefinition);
            const uint32_t muzzle = Kiv::Base::hashFnv1a("Muzzle");
            // The gunner is both owner and launcher, the runner is the target. These ids fill
            // offsets 10, 18 and 26 of the expected packet.
            ActionFireProjectile fire(getWorldId(world.gunner), getWorldId(world.gunner), getWorldId(world.runner),
                                      definition, muzzle, 0x1234, 0x99, payload, kShotId, 0.0f, 3.0f, 1.5f);
            fire.setSpawnTag(3);
            fire.mSourceActorGuid = getWorldId(world.gunner);
            fire.execute(false);
            if (CShot* shot = findShotById(kShotId)) {
                // The watch can be attached only once the shot exists, so messages raised during
                // the launch itself would not be seen. gAlive is set by hand here, so that a shot
                // destroyed before the first checkpoint is still reported.
                createComponent(shot, CShotWatch::sTypeIndex);
                gAlive = true;
            }
            describeShot(trace, "launched");
            // The expected bytes are put together from fixed offsets, not with the packet's own
            // writer, so a change of the layout shows as a difference. Fields follow one another
            // without padding: the last one starts at 79 and takes 8 bytes, which gives 87.
            std::vector<uint8_t> fired(87);
            putLittle(fired, 0, 32, 2);
            putLittle(fired, 2, kShotId, 8);
            putLittle(fired, 10, getWorldId(world.gunner), 8);
            putLittle(fired, 18, getWorldId(world.gunner), 8);
            putLittle(fired, 26, getWorldId(world.runner), 8);
            putLittle(fired, 34, definition, 4);
            putLittle(fired, 38, muzzle, 4);
            putLittle(fired, 42, 0x1234, 4);
            putLittle(fired, 46, 0x99, 4);
            std::memcpy(&fired[50], payload, 16);
            // The spawn tag set above, which takes a single byte. That is why the floats after it
            // start at the odd offset 67.
            fired[66] = 3;
            putFloat(fired, 67, 0.0f);
            putFloat(fired, 71, 3.0f);
            putFloat(fired, 75, 1.5f);
            putLittle(fired, 79, getWorldId(world.gunner), 8);
            tracePackets(trace, connection, fired);

            runFrames(watch, world, frame, 8);
            trace.line("clear the hit actors");
            // A shot remembers whom it has hit. Emptying that set lets the runner count as a first
            // hit again if the two still touch in frames 9 to 11.
            if (CShot* shot = findShotById(kShotId))
                shot->clearHitActors();
            runFrames(watch, world, frame, 11);
            describeShot(trace, "before the detonation");

            trace.line("detonate ahead of the shot, final");
            // The muzzle is at x = 1, and ten frames at 0.3 units bring the shot to about x = 4.
            // The end point therefore lies slightly ahead of it, at the same height.
            const Vector3 end{4.1f, 1.0f, 0.0f};
            ActionDetonateProjectile detonate(kShotId, end, 0, true);
            detonate.mSourceActorGuid = getWorldId(world.gunner);
            detonate.execute(false);
            // Two bytes of packet number, eight of shot id, three half floats, one byte and eight
            // bytes of source actor: 2 + 8 + 6 + 1 + 8 = 25.
            std::vector<uint8_t> detonated(25);
            putLittle(detonated, 0, 35, 2);
            putLittle(detonated, 2, kShotId, 8);
            // The position travels as half floats, which lie 1/256 apart between 4 and 8. The
            // receiver cannot get 4.1 exactly, so the expected value has to go through the same
            // conversion.
            putLittle(detonated, 10, Kiv::Base::halfFromFloat(end.x), 2);
            putLittle(detonated, 12, Kiv::Base::halfFromFloat(end.y), 2);
            putLittle(detonated, 14, Kiv::Base::halfFromFloat(end.z), 2);
            detonated[16] = 0;
            putLittle(detonated, 17, getWorldId(world.gunner), 8);
            tracePackets(trace, connection, detonated);
            // Frames 12 to 15 give the shot time to stop, settle, send its finish message and be
            // destroyed.
            runFrames(watch, world, frame, 15);
            describeShot(trace, "after");
            trace.line("connection received %zu packets", connection.count());
        }
        // The checkpoint is static and would otherwise go on being called in later scenarios. It
        // is cleared even when the world could not be built.
        ScenarioWatch::setCheckpoint(nullptr);
    }
    // Done after the scene is gone, so no shot is left that was built from a definition. The next
    // scene folds the table again in registerBolt().
    clearShotDefinitions();
    trace.line("end");
    gpTrace = nullptr;
}

void replayProjectile(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    gpTrace = &trace;
    {
        ProjectileScene world;
        // The role is set before the scene is built, so the actors are spawned and the packets
        // handled as a client would.
        becomeReplayClient();
        RecordingConnection own;
        trace.line("client world");
        if (world.build(trace)) {
            // Received packets may leave their actions in the queue. Flushing it first means that
            // the shot is described after the packet has taken effect.
            own.feed(trace, frames, [&] {
                ActionQueue::flush();
                describeShot(trace, "  now");
            });
            // The connection holds what this process sent itself. A client that only follows the
            // server sends nothing, so 0 is expected.
            trace.line("own connection received %zu packets", own.count());
        }
    }
    // The router is a singleton and keeps its handlers after the world is gone, so they are
    // removed here before anything else runs in this process.
    PacketRouter::instance().unregisterAll();
    clearShotDefinitions();
    gpTrace = nullptr;
}

} // namespace Kiv::Testing
