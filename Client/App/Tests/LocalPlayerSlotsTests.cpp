/*
 * Pins down the two-way table between input devices and the four player slots, and the InputMap
 * that keeps an applied copy of it. The tests read slot-to-device and device-to-slot separately,
 * because assign, release and compact can leave the two directions disagreeing. Recorder, Adder
 * and MapCalls listen through a function and an object pointer, and what they heard tells a real
 * change from a refused one. The InputMap test needs to start with no instance alive and destroys
 * its own at the end.
 */
#include "Client/App/LocalPlayerSlots.h"
#include "Client/Modules/Controls/InputMap.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Kiv::Solvane::InputMap;
using Kiv::Solvane::LocalPlayerSlots;

// Doubles as the answer for an empty slot, so it can't be assigned as a device; 254 is the highest
// number that can.
constexpr uint8_t kFree = LocalPlayerSlots::kNoDevice;
constexpr uint8_t kKeyboard = LocalPlayerSlots::kKeyboardAndTouch;

// The devices of slots 0 to 3.
std::array<uint8_t, 4> slotsOf(const LocalPlayerSlots& slots)
{
    return {slots.deviceOfSlot(0), slots.deviceOfSlot(1), slots.deviceOfSlot(2), slots.deviceOfSlot(3)};
}

// Slot 0 is the leftmost digit, so "0100" means that slot 1 alone is used. It asks isSlotUsed
// rather than comparing devices, which checks the used flags independently of slotsOf.
std::string usedBits(const LocalPlayerSlots& slots)
{
    std::string bits;
    for (uint8_t slot = 0; slot < 4; ++slot)
        bits += slots.isSlotUsed(slot) ? '1' : '0';
    return bits;
}

// Records the slot layout at every call.
struct Recorder {
    std::vector<std::array<uint8_t, 4>> mCalls;
    // The map passes itself as the second argument, and the layout is copied at once, so each
    // entry shows the state in the middle of an operation and not just its result.
    static void heard(void* self, void* map)
    {
        static_cast<Recorder*>(self)->mCalls.push_back(slotsOf(*static_cast<LocalPlayerSlots*>(map)));
    }
    // Built anew at each call: listeners made from the same function and object compare equal,
    // which is how removeListener finds the one added earlier.
    LocalPlayerSlots::Listener listener() { return LocalPlayerSlots::Listener::fromFunction(&heard, this); }
};

TEST(LocalPlayerSlots, ANewMapHoldsNothing)
{
    LocalPlayerSlots slots;
    EXPECT_EQ(slotsOf(slots), (std::array<uint8_t, 4>{kFree, kFree, kFree, kFree}));
    EXPECT_EQ(usedBits(slots), "0000");
    EXPECT_FALSE(slots.hasGaps());
    for (uint8_t device : {0, 7, 254})
        EXPECT_EQ(slots.slotOfDevice(device), LocalPlayerSlots::kNoSlot) << int(device);
    // The keyboard-and-touch device reads slot 0, but has none of its own.
    EXPECT_EQ(slots.slotOfDevice(kKeyboard), 0);
    EXPECT_FALSE(slots.hasSlot(kKeyboard));
    EXPECT_EQ(slots.slotOfDevice(kFree), LocalPlayerSlots::kNoSlot);
    // Device 255 and slot 255 have no entries (one past the tables).
    EXPECT_FALSE(slots.hasSlot(kFree));
    EXPECT_EQ(slots.deviceOfSlot(255), kFree);
    EXPECT_FALSE(slots.isSlotUsed(255));
}

TEST(LocalPlayerSlots, AssignAndReleaseTellTheListenersOfEachChange)
{
    LocalPlayerSlots slots;
    Recorder recorder;
    slots.addListener(recorder.listener());

    // Refused: no device, or a slot past the four.
    for (auto [device, slot] : std::vector<std::pair<uint8_t, uint8_t>>{{kFree, 0}, {3, 4}, {3, 255}, {0, 200}})
        slots.assign(device, slot);
    LocalPlayerSlots fresh;
    // Comparing with an untouched map also catches a refused assign that wrote a device entry,
    // which reading the slots alone would not show.
    EXPECT_TRUE(slots.equals(fresh));
    EXPECT_EQ(slots.deviceOfSlot(4), kFree);
    EXPECT_FALSE(slots.isSlotUsed(4));
    EXPECT_FALSE(slots.hasSlot(3));
    EXPECT_EQ(usedBits(slots), "0000");
    EXPECT_TRUE(recorder.mCalls.empty());

    slots.assign(2, 1);
    EXPECT_EQ(slots.deviceOfSlot(1), 2);
    EXPECT_EQ(slots.slotOfDevice(2), 1);
    EXPECT_TRUE(slots.hasSlot(2));
    EXPECT_EQ(usedBits(slots), "0100");
    // The slot's previous device keeps its own entry.
    slots.assign(5, 1);
    EXPECT_EQ(slots.deviceOfSlot(1), 5);
    EXPECT_EQ(slots.slotOfDevice(2), 1);
    // Replacing device 2 by device 5 counts as one change, not as a release followed by an assign.
    EXPECT_EQ(recorder.mCalls.size(), 2u);

    // Release goes from the device's entry to its slot: device 5 reads slot 1, so slot 1 becomes
    // free.
    slots.release(5);
    EXPECT_EQ(slots.deviceOfSlot(1), kFree);
    EXPECT_EQ(slots.slotOfDevice(5), LocalPlayerSlots::kNoSlot);
    EXPECT_EQ(usedBits(slots), "0000");
    EXPECT_EQ(recorder.mCalls.size(), 3u);
    // A device without a slot and device 255 release nothing.
    slots.release(6);
    slots.release(kFree);
    EXPECT_EQ(recorder.mCalls.size(), 3u);

    EXPECT_TRUE(slots.removeListener(recorder.listener()));
    EXPECT_FALSE(slots.removeListener(recorder.listener()));
    slots.assign(1, 0);
    EXPECT_EQ(recorder.mCalls.size(), 3u);
}

TEST(LocalPlayerSlots, TheKeyboardAndTouchDeviceAlwaysReleasesSlotZero)
{
    LocalPlayerSlots slots;
    Recorder recorder;
    slots.addListener(recorder.listener());
    slots.assign(3, 0);
    // Slot 0 holds device 3 here, yet it is freed: release follows the slot this device reads,
    // which is 0, and does not check who holds it.
    slots.release(kKeyboard);
    EXPECT_EQ(slots.deviceOfSlot(0), kFree);
    EXPECT_FALSE(slots.isSlotUsed(0));
    EXPECT_EQ(slots.slotOfDevice(3), 0); // the controller keeps its entry
    // With slot 0 already free it still counts as a change.
    slots.release(kKeyboard);
    EXPECT_EQ(recorder.mCalls.size(), 3u);
}

TEST(LocalPlayerSlots, GapsAreUsedSlotsThatDoNotStartAtZeroOrRunOn)
{
    // The used slots to fill and whether hasGaps must report a gap for them.
    struct Case {
        std::vector<uint8_t> used;
        bool gaps;
    };
    const Case cases[] = {
        {{}, false},     {{0}, false},    {{0, 1}, false}, {{0, 1, 2}, false}, {{0, 1, 2, 3}, false},
        {{1}, true},     {{0, 2}, true},  {{1, 2}, true},  {{3}, true},        {{0, 1, 3}, true},
    };
    for (const Case& c : cases) {
        LocalPlayerSlots slots;
        // Adding 10 gives each slot its own device: the case {0, 2} assigns devices 10 and 12,
        // reads "1010" and has a gap at slot 1.
        for (uint8_t slot : c.used)
            slots.assign(uint8_t(slot + 10), slot);
        EXPECT_EQ(slots.hasGaps(), c.gaps) << usedBits(slots);
    }
}

TEST(LocalPlayerSlots, CompactMovesDevicesTowardsSlotZeroInItsExactOrder)
{
    constexpr uint8_t kA = 4;
    constexpr uint8_t kB = 6;
    LocalPlayerSlots slots;
    slots.assign(kA, 1);
    slots.assign(kB, 2);
    // Added after the two assigns, so the recorded calls are those of compact alone.
    Recorder recorder;
    slots.addListener(recorder.listener());
    slots.compact();
    // A to slot 0; B swapped into slot 0 and A to slot 2; A to slot 1.
    const std::vector<std::array<uint8_t, 4>> expected = {
        {kA, kFree, kB, kFree}, {kB, kFree, kA, kFree}, {kB, kA, kFree, kFree}};
    // Each step is announced separately, so listeners see the intermediate layouts. The final
    // order is B, A although A started in the lower slot: compacting does not keep the players'
    // order.
    EXPECT_EQ(recorder.mCalls, expected);
    EXPECT_EQ(slots.slotOfDevice(kA), 1);
    EXPECT_EQ(slots.slotOfDevice(kB), 0);
    EXPECT_EQ(usedBits(slots), "1100");
    EXPECT_FALSE(slots.hasGaps());
    // Nothing more to close.
    slots.compact();
    EXPECT_EQ(recorder.mCalls.size(), 3u);
}

TEST(LocalPlayerSlots, CompactUpdatesOnlyTheEntriesOfControllers)
{
    // Device 9 and the keyboard-and-touch device move, their entries stay.
    LocalPlayerSlots slots;
    slots.assign(kKeyboard, 2);
    slots.assign(9, 3);
    slots.compact();
    EXPECT_EQ(slotsOf(slots), (std::array<uint8_t, 4>{9, kKeyboard, kFree, kFree}));
    EXPECT_EQ(usedBits(slots), "1100");
    // Device 9 now sits in slot 0 while its own entry still says 3, so after a compact the two
    // directions can't be used interchangeably for such a device.
    EXPECT_EQ(slots.slotOfDevice(9), 3);
    EXPECT_EQ(slots.slotOfDevice(kKeyboard), 0);
    // True because of the entry the assign wrote; the slot 0 read above would come back without
    // one too.
    EXPECT_TRUE(slots.hasSlot(kKeyboard));
}

TEST(LocalPlayerSlots, CopiesCompareEveryDeviceEntry)
{
    LocalPlayerSlots live;
    Recorder recorder;
    live.addListener(recorder.listener());
    live.assign(1, 0);
    live.assign(2, 1);

    LocalPlayerSlots copy;
    copy.copyFrom(live);
    EXPECT_TRUE(copy.equals(live));
    EXPECT_EQ(slotsOf(copy), slotsOf(live));
    EXPECT_EQ(usedBits(copy), "1100");
    // Only the assignment is copied. A copy that took the listeners along would call them for its
    // own changes.
    EXPECT_EQ(copy.listenerCount(), 0u);

    // Copying a map onto itself must leave its content as it was.
    copy.copyFrom(copy);
    EXPECT_TRUE(copy.equals(live));
    EXPECT_EQ(slotsOf(copy), slotsOf(live));

    // Two maps that differ in the keyboard-and-touch device's entry alone
    // (releasing it frees slot 0, not the slot it was given).
    LocalPlayerSlots a;
    LocalPlayerSlots b;
    a.assign(kKeyboard, 1);
    b.assign(kKeyboard, 1);
    EXPECT_TRUE(a.equals(b));
    // Slot 1 keeps the device in both maps, and slot 0 was free already. Only the device's own
    // entry in the first map is cleared, so the slots and used bits match while equals must still
    // say no.
    a.release(kKeyboard);
    EXPECT_EQ(slotsOf(a), slotsOf(b));
    EXPECT_EQ(usedBits(a), usedBits(b));
    EXPECT_FALSE(a.equals(b));
    // And so is one in the last device's.
    LocalPlayerSlots c;
    LocalPlayerSlots d;
    d.assign(254, 0);
    EXPECT_FALSE(c.equals(d));
}

// A listener that, while being called, adds another one and removes itself. mpSlots has to be set
// before the first round, as heard uses it unchecked.
struct Adder {
    LocalPlayerSlots* mpSlots = nullptr;
    Recorder mLate;
    int mCalls = 0;
    static void heard(void* self, void*)
    {
        auto* adder = static_cast<Adder*>(self);
        ++adder->mCalls;
        adder->mpSlots->addListener(adder->mLate.listener());
        // Removing itself keeps this to a single run; otherwise every later round would add mLate
        // again.
        adder->mpSlots->removeListener(LocalPlayerSlots::Listener::fromFunction(&heard, self));
    }
};

TEST(LocalPlayerSlots, ListenersMayChangeTheListDuringARound)
{
    LocalPlayerSlots slots;
    Adder adder;
    adder.mpSlots = &slots;
    Recorder after;
    slots.addListener(LocalPlayerSlots::Listener::fromFunction(&Adder::heard, &adder));
    slots.addListener(after.listener());
    slots.assign(0, 0);
    // The removed listener's neighbour still hears this round; the added
    // one only the next.
    EXPECT_EQ(adder.mCalls, 1);
    // The neighbour would be skipped if the removal shifted the list under the running round.
    EXPECT_EQ(after.mCalls.size(), 1u);
    EXPECT_TRUE(adder.mLate.mCalls.empty());
    slots.assign(1, 1);
    // In the second round the removed listener stays at 1, the neighbour reaches 2 and the late
    // one hears its first call.
    EXPECT_EQ(adder.mCalls, 1);
    EXPECT_EQ(after.mCalls.size(), 2u);
    EXPECT_EQ(adder.mLate.mCalls.size(), 1u);
}

// The range is checked, not masked: 7 has its two low bits set and would read 3 under a mask, but
// must read 0.
TEST(LocalPlayerSlots, TheDeviceKindReadsZeroToThreeAsStoredAndTheRestAsZero)
{
    const std::pair<uint32_t, uint8_t> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 0}, {7, 0}, {255, 0}, {1000, 0}};
    for (auto [stored, read] : cases)
        EXPECT_EQ(Kiv::Solvane::readInputDeviceKind(stored), read) << stored;
}

struct MapCalls {
    int mCalls = 0;
    static void heard(void* self, void*) { ++static_cast<MapCalls*>(self)->mCalls; }
};

TEST(InputMap, KeepsACopyOfTheAssignmentAndTellsOnlyOfChanges)
{
    // The instance is shared by the whole process, so one left over from another test would stop
    // this test here.
    ASSERT_EQ(InputMap::get(), nullptr);
    InputMap* map = InputMap::create();
    // A second create hands back the existing instance instead of replacing it, so listeners and
    // state survive it.
    EXPECT_EQ(InputMap::create(), map);
    MapCalls calls;
    map->addListener(InputMap::Listener::fromFunction(&MapCalls::heard, &calls));

    LocalPlayerSlots live;
    // An empty assignment equals the one a new map starts with, so applying it is no change and
    // calls nobody.
    EXPECT_FALSE(map->setPlayerDevices(live));
    live.assign(3, 0);
    live.assign(kKeyboard, 1);
    EXPECT_TRUE(map->setPlayerDevices(live));
    EXPECT_FALSE(map->setPlayerDevices(live));
    // Two assigns on the live map arrive as one call, because the comparison happens when the
    // whole assignment is applied; the repeated apply adds none.
    EXPECT_EQ(calls.mCalls, 1);
    EXPECT_EQ(map->deviceOfSlot(0), 3);
    EXPECT_EQ(map->deviceOfSlot(1), kKeyboard);
    EXPECT_TRUE(map->isSlotAssigned(1));
    EXPECT_FALSE(map->isSlotAssigned(2));
    // The copy is the map's own: later changes to the live map wait for
    // the next apply.
    live.release(3);
    EXPECT_EQ(map->deviceOfSlot(0), 3);
    EXPECT_TRUE(map->setPlayerDevices(live));
    EXPECT_EQ(calls.mCalls, 2);
    EXPECT_EQ(map->deviceOfSlot(0), kFree);

    // Without a device used yet the kind reads 0; above 3 also 0.
    EXPECT_EQ(map->storedDeviceKind(), InputMap::kNoDeviceKind);
    EXPECT_EQ(map->inputDeviceKind(), 0);
    map->setDeviceKind(2);
    EXPECT_EQ(map->inputDeviceKind(), 2);
    map->setDeviceKind(7);
    EXPECT_EQ(map->inputDeviceKind(), 0);
    // The raw value is kept as set; the limit applies only when the kind is read through
    // inputDeviceKind.
    EXPECT_EQ(map->storedDeviceKind(), 7);

    InputMap::destroy();
    EXPECT_EQ(InputMap::get(), nullptr);
    // Destroying without an instance must do nothing.
    InputMap::destroy();
}

} // namespace
