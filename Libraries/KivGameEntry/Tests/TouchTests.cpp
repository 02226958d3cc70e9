// The touch pointer: the touch callback's pending records, the poll's ages,
// clean ends and compaction, and the touch queries.
#include "KivGameEntry/Input/Input.h"
#include "KivGameEntry/Input/InputDevices.h"
#include "KivGameEntry/Input/PlatformTouch.h"
#include "KivGameEntry/Input/PointerManager.h"
#include "KivGameEntry/Input/PointerQueries.h"
#include "KivGameEntry/Tests/ScriptedDevices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <thread>
#include <vector>

using namespace Kiv::Input;

namespace {

// Fingers are identified by address only.
struct Fingers {
    // Forty bytes give forty distinct addresses. The highest index used by the tests is 34, and
    // the bytes themselves carry no meaning.
    char mIds[40] = {};
    const void* operator[](int i) const { return &mIds[i]; }
};

// Passes a set of one touch straight to the registered callback, which is fetched anew on each
// call, so input must have been initialised with the pointer. The touch stays pending until the
// next updateInput(). A failed assertion returns from this helper only; the calling test goes on.
void send(const void* id, TouchPhase phase, float x = 0.0f, float y = 0.0f, uint32_t taps = 1,
          float scale = 1.0f) {
    PlatformTouch touch;
    touch.mpTouch = id;
    touch.mPhase = phase;
    touch.mX = x;
    touch.mY = y;
    touch.mTapCount = taps;
    TouchCallback callback = getTouchCallback();
    ASSERT_NE(callback, nullptr);
    callback(&touch, 1, scale);
}

// Searches by finger, because the index taken by getTouch() counts occupied slots and may differ
// from the slot number. Returns null when the finger is not among the touches of the last poll.
const TouchRecord* findTouch(const void* id) {
    for (uint32_t i = 0; i < getTouchCount(); ++i) {
        const TouchRecord* record = getTouch(i);
        if (record != nullptr && record->mpTouch == id) {
            return record;
        }
    }
    return nullptr;
}

// Each test gets freshly initialised input and shuts it down afterwards, so neither current nor
// pending touches pass from one test to the next.
class TouchFixture : public ::testing::Test {
protected:
    void SetUp() override { initInput(kDefaultInputFlags); }
    void TearDown() override { shutdownInput(); }

    // Gives access to the raw slots, including the free ones that getTouch() skips. It
    // dereferences the device pointer, so it is for use between SetUp and TearDown.
    PointerManager& pointer() { return *gInputDevices.mpPointer; }

    Fingers mFingers;
};

using Touch = TouchFixture;

} // namespace

// Both phases arrive before the first poll. The tap must still be reported as down once, so the
// first poll shows down and ended together, the second ended alone, and the third nothing.
TEST_F(Touch, TapBetweenPollsIsSeenDownThenEndedThenGone) {
    send(mFingers[0], TouchPhase::Began, 10.0f, 20.0f);
    send(mFingers[0], TouchPhase::Ended, 10.0f, 20.0f);

    updateInput();
    EXPECT_EQ(getInputKindsThisFrame(), INPUT_KIND_TOUCH);
    ASSERT_EQ(getTouchCount(), 1u);
    const TouchRecord* first = getTouch(0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isDown());
    EXPECT_TRUE(first->isEnded());
    EXPECT_EQ(first->mpTouch, mFingers[0]);

    updateInput();
    EXPECT_EQ(getInputKindsThisFrame(), INPUT_KIND_TOUCH);
    ASSERT_EQ(getTouchCount(), 1u);
    const TouchRecord* second = getTouch(0);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->isDown());
    EXPECT_TRUE(second->isEnded());

    updateInput();
    EXPECT_EQ(getInputKindsThisFrame(), 0);
    EXPECT_EQ(getTouchCount(), 0u);
    EXPECT_EQ(getTouch(0), nullptr);

    // The slot is free again.
    send(mFingers[1], TouchPhase::Began);
    updateInput();
    EXPECT_EQ(pointer().getCurrent(0).mpTouch, mFingers[1]);
}

// The scale multiplies the coordinates: 5 and 6 at scale 2 are stored as 10 and 12. The age is the
// number of polls that have seen the touch, starting at 1.
TEST_F(Touch, HeldTouchAgesMovesAndEndsCleanly) {
    send(mFingers[0], TouchPhase::Began, 5.0f, 6.0f, 1, 2.0f);
    for (uint32_t poll = 1; poll <= 3; ++poll) {
        updateInput();
        const TouchRecord* record = getTouch(0);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->getAge(), poll);
        EXPECT_TRUE(record->isDown());
        EXPECT_FALSE(record->isEnded());
    }
    const TouchRecord* record = getTouch(0);
    EXPECT_FLOAT_EQ(record->mX, 10.0f);
    EXPECT_FLOAT_EQ(record->mY, 12.0f);
    // The deltas compare with the previous poll, so a finger that rests has none.
    EXPECT_EQ(record->mDx, 0.0f);

    send(mFingers[0], TouchPhase::Moved, 7.0f, 4.0f, 1, 2.0f);
    updateInput();
    record = getTouch(0);
    EXPECT_FLOAT_EQ(record->mX, 14.0f);
    EXPECT_FLOAT_EQ(record->mY, 8.0f);
    // 14 - 10 gives 4 and 8 - 12 gives -4, so the deltas are in scaled units too.
    EXPECT_FLOAT_EQ(record->mDx, 4.0f);
    EXPECT_FLOAT_EQ(record->mDy, -4.0f);
    // Three polls in the loop and this one: a move does not restart the age.
    EXPECT_EQ(record->getAge(), 4u);

    // A cancelled touch ends like a lifted one, and its last position still counts: y goes from 8
    // to 5 * 2 = 10, a delta of 2.
    send(mFingers[0], TouchPhase::Cancelled, 7.0f, 5.0f, 1, 2.0f);
    updateInput();
    ASSERT_EQ(getTouchCount(), 1u);
    record = getTouch(0);
    EXPECT_FALSE(record->isDown());
    EXPECT_TRUE(record->isEnded());
    EXPECT_FLOAT_EQ(record->mDy, 2.0f);

    // Later phases of an ended touch are ignored.
    send(mFingers[0], TouchPhase::Moved, 100.0f, 100.0f);
    // The touch had been seen down before it ended, so unlike the quick tap it needs just one poll
    // as ended and is gone on this one.
    updateInput();
    EXPECT_EQ(getTouchCount(), 0u);
    updateInput();
    EXPECT_EQ(getTouchCount(), 0u);
    EXPECT_EQ(pointer().getCurrent(0).mpTouch, nullptr);
    EXPECT_EQ(pointer().getCurrent(0).mState, 0u);
}

// The bit follows the parity of the tap count, not the value two: 4 and 0 set it as well, 1 and 3
// do not.
TEST_F(Touch, EvenTapCountSetsTheDoubleTapBit) {
    const struct {
        uint32_t mTaps;
        bool mEven;
    } cases[] = {{1, false}, {2, true}, {3, false}, {4, true}, {0, true}};
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        send(mFingers[i], TouchPhase::Began, 0.0f, 0.0f, cases[i].mTaps);
    }
    updateInput();
    ASSERT_EQ(getTouchCount(), std::size(cases));
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        const TouchRecord* record = findTouch(mFingers[i]);
        ASSERT_NE(record, nullptr) << i;
        EXPECT_EQ(record->isEvenTap(), cases[i].mEven) << cases[i].mTaps;
        // Within the low three bits a new touch has the down bit (1), plus 2 for an even count,
        // giving 3. The remaining masked bit must be clear.
        EXPECT_EQ(record->mState & 7u, cases[i].mEven ? 3u : 1u);
    }
}

// Slot numbers and query indices part ways here. A slot whose touch has ended stays taken until
// that end was polled, and the gap it leaves is closed one poll later.
TEST_F(Touch, QueriesSkipFreeSlotsAndPendingRecordsCompact) {
    send(mFingers[0], TouchPhase::Began, 1.0f, 0.0f);
    send(mFingers[1], TouchPhase::Began, 2.0f, 0.0f);
    // Two polls make sure finger 1 has been seen down, so its end takes the clean path and not
    // that of a tap between polls.
    updateInput();
    updateInput();
    send(mFingers[1], TouchPhase::Ended, 2.0f, 0.0f);
    updateInput(); // finger 1 seen ended once; its slot stays reserved
    ASSERT_EQ(getTouchCount(), 2u);
    EXPECT_FALSE(getTouch(1)->isDown());

    // Slot 1 is still reserved for the ended finger, so the new finger goes to slot 2.
    send(mFingers[2], TouchPhase::Began, 3.0f, 0.0f);
    updateInput(); // slots 0 and 2 hold touches, slot 1 is free
    ASSERT_EQ(getTouchCount(), 2u);
    EXPECT_EQ(pointer().getCurrent(1).mpTouch, nullptr);
    EXPECT_EQ(pointer().getCurrent(2).mpTouch, mFingers[2]);
    // Query index 1 means the second occupied slot, here slot 2. With two touches present, index 2
    // is past the end and yields null.
    ASSERT_NE(getTouch(1), nullptr);
    EXPECT_EQ(getTouch(1)->mpTouch, mFingers[2]);
    EXPECT_FLOAT_EQ(getTouch(1)->mX, 3.0f);
    EXPECT_EQ(getTouch(2), nullptr);

    updateInput(); // compacted: finger 2 now in slot 1, its age carried along
    EXPECT_EQ(pointer().getCurrent(1).mpTouch, mFingers[2]);
    // First seen on the previous poll with age 1, now 2: moving to another slot does not make it a
    // new touch.
    EXPECT_EQ(pointer().getCurrent(1).getAge(), 2u);
    EXPECT_EQ(pointer().getCurrent(2).mpTouch, nullptr);
    EXPECT_EQ(getTouch(1)->mpTouch, mFingers[2]);

    // The moved finger is still found by its later phases.
    send(mFingers[2], TouchPhase::Moved, 4.0f, 0.0f);
    updateInput();
    EXPECT_FLOAT_EQ(getTouch(1)->mX, 4.0f);
    EXPECT_FLOAT_EQ(getTouch(1)->mDx, 1.0f);
}

// Fingers 0 to 32 are 33 touches for 32 slots, so the last one finds no room and is dropped, not
// queued.
TEST_F(Touch, FingersBeyondThirtyTwoAreIgnoredUntilASlotFrees) {
    for (int i = 0; i < 33; ++i) {
        send(mFingers[i], TouchPhase::Began, static_cast<float>(i), 0.0f);
    }
    updateInput();
    EXPECT_EQ(getTouchCount(), PointerManager::kSlotCount);
    EXPECT_EQ(findTouch(mFingers[32]), nullptr);
    // The ignored finger's later phases change nothing.
    send(mFingers[32], TouchPhase::Moved, 99.0f, 0.0f);
    send(mFingers[32], TouchPhase::Ended, 99.0f, 0.0f);
    updateInput();
    EXPECT_EQ(getTouchCount(), 32u);
    EXPECT_EQ(findTouch(mFingers[32]), nullptr);
    // The touches in the slots keep their order and positions, so x still equals the index and the
    // 99 has reached none of them.
    for (uint32_t i = 0; i < 32; ++i) {
        EXPECT_FLOAT_EQ(getTouch(i)->mX, static_cast<float>(i));
    }

    // The end alone does not free the slot. The next poll reports finger 5 as ended, still 32
    // touches, and only the one after drops to 31. Finger 33 began in between and is lost for
    // good, while finger 34 begins after the slot is free and gets in.
    send(mFingers[5], TouchPhase::Ended, 5.0f, 0.0f);
    send(mFingers[33], TouchPhase::Began); // the slot is still reserved
    updateInput();
    EXPECT_EQ(getTouchCount(), 32u);
    updateInput();
    EXPECT_EQ(getTouchCount(), 31u);
    send(mFingers[34], TouchPhase::Began, 34.0f, 0.0f);
    updateInput();
    EXPECT_EQ(getTouchCount(), 32u);
    EXPECT_NE(findTouch(mFingers[34]), nullptr);
    EXPECT_EQ(findTouch(mFingers[33]), nullptr);
}

TEST_F(Touch, SeveralTouchesInOneSet) {
    PlatformTouch set[3];
    for (int i = 0; i < 3; ++i) {
        set[i].mpTouch = mFingers[i];
        set[i].mPhase = TouchPhase::Began;
        set[i].mX = static_cast<float>(i);
    }
    // One scale applies to the whole set: x values 0, 1 and 2 become 0, 3 and 6.
    getTouchCallback()(set, 3, 3.0f);
    // A null set must be ignored even with a count of 3, leaving the touches already pending
    // untouched.
    getTouchCallback()(nullptr, 3, 1.0f); // nothing to read
    updateInput();
    ASSERT_EQ(getTouchCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(getTouch(i)->mpTouch, mFingers[static_cast<int>(i)]);
        EXPECT_FLOAT_EQ(getTouch(i)->mX, 3.0f * static_cast<float>(i));
    }
}

// Finger 0 is current and finger 1 only pending when the reset comes. The poll after it shows that
// the pending record was dropped too and does not surface late.
TEST_F(Touch, ResetClearsCurrentAndPending) {
    send(mFingers[0], TouchPhase::Began);
    updateInput();
    send(mFingers[1], TouchPhase::Began);
    ASSERT_EQ(getTouchCount(), 1u);
    resetInput();
    EXPECT_EQ(getTouchCount(), 0u);
    EXPECT_EQ(getTouch(0), nullptr);
    updateInput();
    EXPECT_EQ(getTouchCount(), 0u);
    EXPECT_EQ(getInputKindsThisFrame(), 0);
    // A forgotten finger's end finds nothing.
    send(mFingers[0], TouchPhase::Ended);
    updateInput();
    EXPECT_EQ(getTouchCount(), 0u);
}

TEST_F(Touch, KindListenersRunOncePerChange) {
    struct Counter {
        std::vector<uint16_t> mKinds;
        static void onKinds(const Callback* self, const void* kinds, const void*, const void*, const void*) {
            // The kinds arrive as a pointer to a 16-bit mask, and the value is copied into the
            // list during the call.
            static_cast<Counter*>(self->mpObject)->mKinds.push_back(*static_cast<const uint16_t*>(kinds));
        }
    } counter;
    // A keyboard frame first, so touch is a change.
    Kiv::Testing::ScriptedKeyboard* keyboard = Kiv::Testing::ScriptedKeyboard::install();
    keyboard->press(4);
    updateInput();
    // No poll follows here, so the release is taken up by the first touch frame, which must still
    // report touch alone.
    keyboard->release(4);
    ASSERT_EQ(getLastInputKinds(), INPUT_KIND_KEYBOARD);
    const Callback callback{&counter, nullptr, &Counter::onKinds};
    addInputKindListener(callback);
    addInputKindListener(callback); // equal: kept once

    send(mFingers[0], TouchPhase::Began);
    // Four frames with the finger held add a single entry, since the kind changes only on the
    // first.
    for (int frame = 0; frame < 4; ++frame) {
        updateInput();
        EXPECT_EQ(getInputKindsThisFrame(), INPUT_KIND_TOUCH);
    }
    send(mFingers[0], TouchPhase::Ended);
    updateInput(); // seen ended
    EXPECT_EQ(getInputKindsThisFrame(), INPUT_KIND_TOUCH);
    updateInput(); // gone: no input, no change
    EXPECT_EQ(getInputKindsThisFrame(), 0);
    // One entry also proves that registering the equal callback twice did not double the calls,
    // and that the empty frame caused none.
    EXPECT_EQ(counter.mKinds, std::vector<uint16_t>{INPUT_KIND_TOUCH});

    keyboard->press(4);
    updateInput();
    EXPECT_EQ(counter.mKinds, (std::vector<uint16_t>{INPUT_KIND_TOUCH, INPUT_KIND_KEYBOARD}));
}

// Runs without the fixture, so the first checks are made with no devices at all: the queries must
// answer with null, false or 0. Initialising motion alone must not provide a touch callback
// either.
TEST(TouchDevice, CallbackLivesWithThePointer) {
    EXPECT_EQ(getTouchCallback(), nullptr);
    EXPECT_FALSE(hasPointer());
    EXPECT_EQ(getTouchCount(), 0u);
    EXPECT_EQ(getTouch(0), nullptr);

    initInput(INPUT_INIT_MOTION);
    EXPECT_EQ(getTouchCallback(), nullptr);
    shutdownInput();

    initInput(INPUT_INIT_POINTER);
    EXPECT_TRUE(hasPointer());
    EXPECT_NE(getTouchCallback(), nullptr);
    shutdownInput();
    EXPECT_FALSE(hasPointer());
    EXPECT_EQ(getTouchCallback(), nullptr);
}

// Touches arrive on the main thread while the frame thread polls: every
// hand-over goes through the pointer's mutex and no finger is seen in a
// state it never had.
TEST(TouchConcurrency, FeedingWhilePolling) {
    initInput(INPUT_INIT_POINTER);
    // Twice as many fingers as slots, so the feeder can fill them all and have touches refused
    // while polls are running.
    constexpr int kFingers = 64;
    constexpr int kRounds = 40;
    static char ids[kFingers];
    std::atomic<bool> done{false};

    std::thread mainThread([&done] {
        for (int round = 0; round < kRounds; ++round) {
            for (int f = 0; f < kFingers; ++f) {
                PlatformTouch touch;
                touch.mpTouch = &ids[f];
                touch.mPhase = TouchPhase::Began;
                // x repeats the finger's index, so each record can be checked on its own: a record
                // mixing two fingers would have an x that does not match its address.
                touch.mX = static_cast<float>(f);
                getTouchCallback()(&touch, 1, 1.0f);
                touch.mPhase = TouchPhase::Moved;
                touch.mY = static_cast<float>(round);
                getTouchCallback()(&touch, 1, 1.0f);
                touch.mPhase = (f % 2) ? TouchPhase::Ended : TouchPhase::Cancelled;
                getTouchCallback()(&touch, 1, 1.0f);
            }
        }
        done.store(true);
    });

    uint32_t maxCount = 0;
    int polls = 0;
    bool bad = false;
    // The feeder may finish before the loop starts; the second condition still guarantees one
    // poll.
    while (!done.load() || polls < 1) {
        updateInput();
        ++polls;
        // Callbacks write pending records only. The current ones change in updateInput() on this
        // thread, so count and records hold still while the loop reads them.
        const uint32_t count = getTouchCount();
        maxCount = std::max(maxCount, count);
        for (uint32_t i = 0; i < count; ++i) {
            const TouchRecord* record = getTouch(i);
            if (record == nullptr) {
                bad = true;
                continue;
            }
            const auto* id = static_cast<const char*>(record->mpTouch);
            if (id < ids || id >= ids + kFingers || record->mX != static_cast<float>(id - ids)) {
                bad = true;
            }
        }
    }
    // After the join no more touches can arrive, so the closing polls have a fixed amount left to
    // drain.
    mainThread.join();
    EXPECT_FALSE(bad);
    EXPECT_LE(maxCount, PointerManager::kSlotCount);
    // Every finger has ended: at most three polls see the last of them.
    for (int i = 0; i < 3; ++i) {
        updateInput();
    }
    EXPECT_EQ(getTouchCount(), 0u);
    shutdownInput();
}
