// A host applies, to one actor with abilities Bolt (key Primary) and Nova
// (key Secondary) and two buffs, each ability modifier action, the free-use
// and alias actions and a custom buff event, then tries a built-in buff
// event, which is refused and sends nothing. The trace shows each packet's
// bytes, checked against arrays written from the packets' layouts, and the
// changed values. The replay runs in a second process as the client would:
// the recorded frames go through the router into the client's handlers and
// the same values follow, with nothing sent back.
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityMaxCharges.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityMaxCooldowns.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityRange.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionSetAbilityCostIsFree.h"
#include "KivGameplay/Common/Actions/ActionSignalBuffEvent.h"
#include "KivGameplay/Common/Actions/ActionSwapAbilityAlias.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Buffs/ScriptEventRecords.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilityCharge.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"

#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

using namespace Kiv::Gameplay;

// The scene subscribes its buffs with this hash and the host signals the same one, so both sides
// agree on the event without a shared table.
constexpr uint32_t kCustomEvent = Kiv::Base::hashFnv1a("onShieldBroken");
const uint32_t kPrimary = Kiv::Base::hashFnv1a("Primary");
const uint32_t kSecondary = Kiv::Base::hashFnv1a("Secondary");

// Bolt gets its own charges, cooldown and range so that each modifier has a known start to change.
// Nova sets only a range of 6, enough to show which changes reach an ability other than Bolt.
TestActor moddedDefinition()
{
    TestAbility bolt("Bolt", "Primary");
    bolt.maxCharges = 2.0f;
    bolt.useCooldown = 1.0f;
    bolt.baseRange = 4.0f;
    TestAbility nova("Nova", "Secondary");
    nova.baseRange = 6.0f;
    TestActor actor;
    actor.name = "Modded";
    actor.abilities = {bolt, nova};
    return actor;
}

// The buff handler is a plain function subscribed without context, so it finds the trace here.
// Both entry points set this before they build a scene.
ScenarioTrace* gpTrace = nullptr;

void onCustomEvent(LocalEventHandler*, Component* owner, uint32_t*, void* argument)
{
    // The argument points to an 8-byte word that holds the record's address, not to the record
    // itself. The word is copied out first and then turned into a pointer.
    uint64_t word = 0;
    std::memcpy(&word, argument, sizeof word);
    const auto* record = reinterpret_cast<const CustomEventRecord*>(uintptr_t(word));
    gpTrace->line("  %s got onShieldBroken: responsible %llu, flag %u, words %u %u, floats %g %g, word %u",
                  gpTrace->nameOf(owner).c_str(), static_cast<unsigned long long>(record->mAuthorityActorId),
                  unsigned(record->mbCarriesValues), record->mWord1, record->mWord2, double(record->mFloat1),
                  double(record->mFloat2), record->mWord3);
}

// Writes the lowest byte first: 44 with width 2 becomes 2c 00. Nothing checks the bounds, so the
// caller sizes the array to hold at + width bytes, and width stays at 8 or less.
void putLittle(std::vector<uint8_t>& bytes, size_t at, uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// The scene both processes build: the same actor and buffs, so the same
// world ids.
struct ModifiersScene {
    ActorScene scene{{moddedDefinition()}, Kiv::Testing::SceneRole{&registerScenarioProbe}};
    CActor* actor = nullptr;
    CAbilitySet* set = nullptr;
    CAbility* bolt = nullptr;
    CAbility* nova = nullptr;

    // The member pointers may be used only after this returns true. The host and the replay both
    // call it, and the order of creation must stay the same in both, because the recorded packets
    // name the actor by its world id.
    bool build(ScenarioTrace& trace)
    {
        if (!scene.loaded()) {
            trace.line("world not loaded");
            return false;
        }
        actor = scene.spawnStandard("Modded");
        set = actor ? findChild<CAbilitySet>(actor) : nullptr;
        CBuffSet* buffs = actor ? findChild<CBuffSet>(actor) : nullptr;
        // A definition without buffs may spawn an actor that has no buff set, so one is created
        // when none is found.
        if (!buffs && actor)
            buffs = static_cast<CBuffSet*>(createComponent(actor, CBuffSet::sTypeIndex));
        // Looked up by name, not by key, so the two pointers still mean Bolt and Nova after the
        // keys are swapped.
        bolt = set ? set->findChildAbility(Kiv::Base::hashFnv1a("Bolt")) : nullptr;
        nova = set ? set->findChildAbility(Kiv::Base::hashFnv1a("Nova")) : nullptr;
        // A failed spawn also ends here, since a null actor leaves the set, the abilities and the
        // buffs null.
        if (!bolt || !nova || !buffs) {
            trace.line("spawn failed");
            return false;
        }
        trace.setName(actor, "modded");
        // Two buffs, so the trace can show that one signal reaches more than a single buff.
        for (const char* name : {"Shield", "Ward"}) {
            auto* buff = static_cast<CBuff*>(createComponent(buffs, CBuff::sTypeIndex));
            if (!buff) {
                trace.line("no buff");
                return false;
            }
            buff->init(0, name, nullptr, 0, 1, -1.0f);
            buffs->appendBuff(buff);
            buff->mEvents.subscribe(kCustomEvent, LocalEventHandler::make(nullptr, 0, &onCustomEvent));
            // The same handler listens to the engine's own event too, so a delivery of the refused
            // signal would leave a line in the trace.
            buff->mEvents.subscribe(BuffEvents::kOnReceiveDamage, LocalEventHandler::make(nullptr, 0, &onCustomEvent));
            trace.setName(buff, std::string("buff ") + name);
        }
        trace.line("modded %012llx", static_cast<unsigned long long>(getWorldId(actor)));
        return true;
    }

    void values(ScenarioTrace& trace) const
    {
        // An ability may have no charge component; -999 is then printed, which can't be mistaken
        // for a real count of free uses.
        CAbilityCharge* charge = bolt->getCharge();
        trace.line("  values: Bolt range %g, max charges %g, use cooldown %g, free uses %d; Nova range %g, max "
                   "charges %g; Primary is %s",
                   double(bolt->getRange()), double(bolt->getMaxCharges()), double(bolt->getUseCooldown()),
                   charge ? charge->mFreeUse : -999, double(nova->getRange()), double(nova->getMaxCharges()),
                   set->getKeyOfAbility(bolt->getId()) == kPrimary ? "Bolt" : "Nova");
    }
};

// Traces the packets the connection got since the last call; the first new
// one is compared with the expected bytes when they are given.
size_t gSeen = 0;
void tracePackets(ScenarioTrace& trace, const RecordingConnection& connection, const std::vector<uint8_t>& expected)
{
    const std::vector<SentPacket> packets = connection.packets();
    if (packets.size() == gSeen)
        trace.line("  nothing sent");
    for (size_t i = gSeen; i < packets.size(); ++i) {
        trace.line("  sent %s: %s", packets[i].name.c_str(), Kiv::Testing::hexPacked(packets[i].bytes).c_str());
        // Only the first new packet is compared. When a step sends two, the second appears as hex
        // alone, and an empty array turns the comparison off.
        if (i == gSeen && !expected.empty())
            trace.line("  %s its layout", packets[i].bytes == expected ? "matches" : "DIFFERS FROM");
    }
    gSeen = packets.size();
}

} // namespace

void runModifiers(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    gpTrace = &trace;
    // The count belongs to the connection made below, which starts with no packets. A packet sent
    // while the scene is built would therefore be the first one compared with the charges array.
    gSeen = 0;
    ModifiersScene world;
    // Server and client together make this process the host.
    setServer(true);
    setClient(true);
    RecordingConnection connection;
    connection.recordFramesOf(trace, "modifiers");
    trace.line("setup");
    if (!world.build(trace))
        return;
    world.values(trace);
    const uint64_t guid = getWorldId(world.actor);
    const uint32_t boltId = world.bolt->getId();

    trace.line("max charges of Bolt: add 1");
    ActionModifyAbilityMaxCharges(world.actor, 1, boltId, 0, 1.0f).execute(false);
    // The array starts as zeros, so bytes 17 to 24, which nothing writes, are expected to be zero.
    // The value at 15 is a half float: 0x3c00 has exponent 15, the bias, which gives 1.0.
    std::vector<uint8_t> charges(25);
    putLittle(charges, 0, 44, 2);
    putLittle(charges, 2, guid, 8);
    charges[10] = 1;
    putLittle(charges, 11, boltId, 4);
    putLittle(charges, 15, 0x3c00, 2); // 1.0
    tracePackets(trace, connection, charges);
    world.values(trace);

    trace.line("use cooldown of Bolt: override 0.5");
    // The second of the three flags picks the use cooldown; the expected packet carries that
    // choice in its last byte.
    ActionModifyAbilityMaxCooldowns(world.actor, 3, boltId, false, true, false, 0.5f).execute(false);
    std::vector<uint8_t> cooldowns(26);
    putLittle(cooldowns, 0, 43, 2);
    putLittle(cooldowns, 2, guid, 8);
    cooldowns[10] = 3;
    putLittle(cooldowns, 11, boltId, 4);
    putLittle(cooldowns, 15, 0x3800, 2); // 0.5
    cooldowns[25] = 2;                   // the use cooldown
    tracePackets(trace, connection, cooldowns);
    world.values(trace);

    trace.line("range of every ability: override 1.9, floor");
    // No ability is named here, so the layout expects kAllAbilities where the other packets hold
    // Bolt's id. The packet carries the floored value, not 1.9.
    ActionModifyAbilityRange(world.actor, 3, 2, 1.9f).execute(false);
    std::vector<uint8_t> range(25);
    putLittle(range, 0, 45, 2);
    putLittle(range, 2, guid, 8);
    range[10] = 3;
    putLittle(range, 11, kAllAbilities, 4);
    putLittle(range, 15, 0x3c00, 2); // 1.0 after the floor
    tracePackets(trace, connection, range);
    world.values(trace);

    trace.line("free uses of Bolt: 3, then one less");
    ActionSetAbilityCostIsFree(world.actor, int32_t(boltId), 3).execute(false);
    // The number is a change, not a total: 3 and then -1 leave two more free uses than before.
    // Both calls come before the trace, so the array below describes the first.
    ActionSetAbilityCostIsFree(world.actor, int32_t(boltId), -1).execute(false);
    std::vector<uint8_t> free(16);
    putLittle(free, 0, 42, 2);
    putLittle(free, 2, guid, 8);
    putLittle(free, 10, boltId, 4);
    putLittle(free, 14, 3, 2);
    tracePackets(trace, connection, free);
    world.values(trace);

    trace.line("swap Primary and Secondary");
    // Bolt starts on Primary, so the swap turns the end of the values line from Bolt to Nova.
    ActionSwapAbilityAlias(world.actor, int32_t(kPrimary), int32_t(kSecondary)).execute(false);
    std::vector<uint8_t> swap(18);
    putLittle(swap, 0, 64, 2);
    putLittle(swap, 2, guid, 8);
    putLittle(swap, 10, kPrimary, 4);
    putLittle(swap, 14, kSecondary, 4);
    tracePackets(trace, connection, swap);
    world.values(trace);

    trace.line("onShieldBroken to every buff");
    // Each 64-bit argument packs two 32-bit values, low half first: 1 and 2 in the first, then
    // 0x3fc00000 (1.5) and 0xc0000000 (-2).
    ActionSignalBuffEvent(world.actor, kCustomEvent, 1, 0x0000000200000001ull, 0xc00000003fc00000ull, 7)
        .execute(false);
    // Bytes 10 to 17 stay zero, because this call names no more than the actor, the event and its
    // values.
    std::vector<uint8_t> signal(43);
    putLittle(signal, 0, 52, 2);
    putLittle(signal, 2, guid, 8);
    putLittle(signal, 18, kCustomEvent, 4);
    signal[22] = 1;
    putLittle(signal, 23, 0x0000000200000001ull, 8);
    putLittle(signal, 31, 0xc00000003fc00000ull, 8); // 1.5 and -2 as floats
    putLittle(signal, 39, 7, 4);
    tracePackets(trace, connection, signal);

    trace.line("onReceiveDamage to every buff: the engine's own event");
    // The expected error is announced before the action runs, since the refusal reports it during
    // execute.
    trace.expectError("refused the engine's own event", 1);
    ActionSignalBuffEvent(world.actor, BuffEvents::kOnReceiveDamage, 1, 1, 2, 3).execute(false);
    tracePackets(trace, connection, {});
    trace.line("connection received %zu packets", connection.count());
    trace.line("end");
    gpTrace = nullptr;
}

void replayModifiers(ScenarioTrace& trace, const std::string& frames)
{
    ScopedTimebase timebase(1, 1, true);
    gpTrace = &trace;
    {
        // The inner scope destroys the connection and then the world before the router's handlers
        // are removed.
        ModifiersScene world;
        // The role changes before build, so the actor and buffs are already made as a client's.
        becomeReplayClient();
        RecordingConnection own;
        trace.line("client world");
        if (world.build(trace)) {
            world.values(trace);
            own.feed(trace, frames, [&] {
                // Flushing first lets actions queued by the packet handlers run, so the values
                // printed next include them.
                ActionQueue::flush();
                world.values(trace);
            });
            trace.line("own connection received %zu packets", own.count());
        }
    }
    PacketRouter::instance().unregisterAll();
    gpTrace = nullptr;
}

} // namespace Kiv::Testing
