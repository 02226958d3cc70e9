// Copies of the saved records, as the client's models and the game state
// use them: element by element, independent of their source, unchanged by
// assignment to themselves; a guest's run keeps its version.
#include "Common/Models/GameStateRecord.h"
#include "Common/Models/RecordArray.h"
#include "Common/Tests/GameStateProfiles.h"
#include "Common/Tests/SaveFileFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Kiv::Solvane;
using Kiv::Solvane::Testing::makeProfile;
using Kiv::Solvane::Testing::readRecordText;
using Kiv::Solvane::Testing::recordText;

namespace {

// Assigns the record to itself through a second name.
template <class T>
void assignToItself(T& record)
{
    // The second name makes both sides of the assignment the same object without writing record =
    // record, which some compilers warn about.
    T& alias = record;
    record = alias;
}

} // namespace

// A copy that empties its target before reading the source would lose everything here, because
// target and source are one object. Every level is tried, from the whole state down to a single
// list.
TEST(SaveRecordCopies, AssigningARecordToItselfChangesNothing)
{
    GameStateRecord state = makeProfile();
    // This reference and the co-op one point into the state's own containers and are used after
    // the state has been assigned to itself, so that assignment must leave the entries where they
    // are.
    RunIdRecord& guest = state.mGuests.begin()->second;
    // Set to a distinct value and checked by itself at the end, in addition to the text
    // comparison.
    guest.mVersion = 3;
    RunHashRecord& coop = state.mCoop.begin()->second;
    // The record is held by reference, so its text after assign() shows the live object. For the
    // enhancement list the record is the run that contains it.
    struct Case {
        const char* name;
        const SaveRecord& record;
        std::function<void()> assign;
    };
    const Case cases[] = {
        {"game state", state, [&] { assignToItself(state); }},
        {"guest run", guest, [&] { assignToItself(guest); }},
        {"co-op entry", coop, [&] { assignToItself(coop); }},
        {"lifetime", state.mLifetime, [&] { assignToItself(state.mLifetime); }},
        {"player run", state.mRun, [&] { assignToItself(state.mRun); }},
        {"attribute set", state.mRun.mStats, [&] { assignToItself(state.mRun.mStats); }},
        {"run", state.mLevel, [&] { assignToItself(state.mLevel); }},
        {"run, assign", state.mLevel, [&] { state.mLevel.assign(state.mLevel); }},
        {"facts", state.mLifetime.mNarrative, [&] { assignToItself(state.mLifetime.mNarrative); }},
        {"facts, assign", state.mLifetime.mNarrative,
         [&] { state.mLifetime.mNarrative.assign(state.mLifetime.mNarrative); }},
        {"artifact levels", state.mLifetime.mArtifactInventory,
         [&] { assignToItself(state.mLifetime.mArtifactInventory); }},
        {"enhancement list", state.mRun,
         [&] { EXPECT_TRUE(copyArray(state.mRun.mEnhancements, state.mRun.mEnhancements)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = recordText(c.record);
        // Makes sure there is real content to lose: an empty record would come through any faulty
        // self-assignment unchanged.
        ASSERT_GT(before.size(), 20u);
        c.assign();
        EXPECT_EQ(recordText(c.record), before);
    }
    EXPECT_EQ(guest.mVersion, 3);
}

TEST(SaveRecordCopies, CopiesAreDeepAndElementByElement)
{
    GameStateRecord source = makeProfile();
    // The text is taken before anything changes and serves as the fixed reference for both copies.
    const std::string text = recordText(source);
    // Copy construction and assignment are separate code paths, so each gets its own object.
    GameStateRecord constructed(source);
    GameStateRecord assigned;
    assigned = source;

    // Change every list of the source: the copies keep what they copied.
    source.mRun.mEnhancements[0].mLevel = 99;
    // The element is changed first and the list cleared afterwards. A copy sharing the elements
    // would show level 99, and one sharing the list would come out empty.
    source.mRun.mEnhancements.clear();
    source.mLifetime.mUpgrades[3].mLevel = -5;
    source.mLifetime.mStats.setValue(1, 0, 12345.0f);
    source.mLifetime.mArtifactInventory.add(0x1234u, 9);
    source.mLevel.mRoomSequenceElements[0].mRoomId = 77;
    // Reaches through a container entry into a nested record, so a copy that is deep just at the
    // top level would fail here.
    source.mGuests.begin()->second.mRun.mStats.setValue(2, 0, -1.0f);
    source.mCoop.begin()->second.mLifetime.mUpgrades.clear();
    for (const GameStateRecord* copy : {&constructed, &assigned}) {
        EXPECT_EQ(recordText(*copy), text);
        // Clearing the source must not shorten the copies: they keep the profile's 8 enhancements
        // and 64 upgrades.
        EXPECT_EQ(copy->mRun.mEnhancements.count(), 8u);
        EXPECT_EQ(copy->mLifetime.mUpgrades.count(), 64u);
    }
    // Proves that the changes above are visible in the text at all. Without it the equal copies
    // would mean nothing.
    EXPECT_NE(recordText(source), text);
}

TEST(SaveRecordCopies, GuestRunCopiesCarryTheirVersion)
{
    RunIdRecord guest;
    // The guest record and the run inside it each have a version. They get different numbers, 5
    // and 2, so that copying one into the other would be noticed.
    guest.mVersion = 5;
    guest.mUuid = "guest-7";
    guest.mRun.mHero = 0xabcdef01u;
    guest.mRun.mVersion = 2;

    const RunIdRecord constructed(guest);
    RunIdRecord assigned;
    assigned = guest;
    // The cast gives both pointers the same type, which the braced list needs: one object is const
    // and the other is not.
    for (const RunIdRecord* copy : {&constructed, static_cast<const RunIdRecord*>(&assigned)}) {
        EXPECT_EQ(copy->mVersion, 5);
        EXPECT_EQ(copy->mRun.mVersion, 2);
        EXPECT_EQ(copy->mUuid, "guest-7");
        EXPECT_EQ(copy->mRun.mHero, 0xabcdef01u);
        EXPECT_EQ(recordText(*copy), recordText(guest));
    }
}

TEST(SaveRecordCopies, ReadGuestsAndCoopEntriesAreStoredAsCopies)
{
    const GameStateRecord profile = makeProfile();
    GameStateRecord state;
    // The target already holds a guest under the key "guest-0", with a different hero. Reading
    // must replace that entry, since keeping the old one would leave hero 1 in place.
    RunIdRecord stale;
    stale.mUuid = "guest-0";
    stale.mRun.mHero = 1;
    state.mGuests.emplace(stale.mUuid, stale);
    readRecordText(state, recordText(profile));
    // Equal sizes rule out leftovers and doubles, and the comparisons that follow check the
    // contents entry by entry.
    ASSERT_EQ(state.mGuests.size(), profile.mGuests.size());
    EXPECT_EQ(recordText(state.mGuests.at("guest-0")), recordText(profile.mGuests.at("guest-0")));
    ASSERT_EQ(state.mCoop.size(), profile.mCoop.size());
    for (const auto& [hash, entry] : profile.mCoop)
        EXPECT_EQ(recordText(state.mCoop.at(hash)), recordText(entry));
}
