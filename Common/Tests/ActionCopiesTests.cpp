// Copies of the game's actions into the action queue's arena: actor
// references keep their form, texts and lists get storage of the copy's
// own, embedded records are deep, the copy comes from the arena and the
// queue only ever destroys it in place.
#include "Common/Actions/ActionCopies.h"
#include "Common/Tests/GameStateProfiles.h"
#include "Common/Tests/SaveFileFixtures.h"

#include "KivGameplay/Common/Actions/ActionQueue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <typeinfo>
#include <vector>

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;

namespace {

// A weak target without an object: enough for a live handle.
class LoneTarget : public WeakTarget {
public:
    const Component* getObject() const override { return nullptr; }
    Component* getObject() override { return nullptr; }
};

template <class T>
T makeConstructed(ActorReference actor)
{
    // The branches are tried in order and the first constructor that fits is used, so a class that
    // accepts three references gets three, even if it also accepts one. An action with another
    // constructor shape falls through to T() and, without a default constructor, does not compile
    // until it gets a branch.
    if constexpr (std::is_constructible_v<T, ActorReference, ActorReference, ActorReference>)
        return T(actor, actor, actor);
    else if constexpr (std::is_constructible_v<T, ActorReference, ActorReference>)
        return T(actor, actor);
    else if constexpr (std::is_constructible_v<T, ActorReference, uint32_t, uint8_t, uint32_t, float>)
        return T(actor, 7u, uint8_t(1), 9u, 2.5f);
    else if constexpr (std::is_constructible_v<T, ActorReference, uint32_t, uint8_t>)
        return T(actor, 7u, uint8_t(1));
    else if constexpr (std::is_constructible_v<T, ActorReference, float>)
        return T(actor, 2.5f);
    else if constexpr (std::is_constructible_v<T, ActorReference>)
        return T(actor);
    else if constexpr (std::is_constructible_v<T, float>)
        return T(0.5f);
    else
        return T();
}

// The actor references a class lists, in order.
template <class T>
std::vector<const ActorReference*> referencesOf(const T& action)
{
    // The pointers lead into the action passed in and are good while it lives. Members are found
    // by name, so a reference under a name not listed here is neither set by makeSample() nor
    // checked in the copy.
    std::vector<const ActorReference*> references;
    if constexpr (requires { action.mActor; })
        references.push_back(&action.mActor);
    if constexpr (requires { action.mActor2; })
        references.push_back(&action.mActor2);
    if constexpr (requires { action.mActor3; })
        references.push_back(&action.mActor3);
    if constexpr (requires { action.mActorA; })
        references.push_back(&action.mActorA);
    if constexpr (requires { action.mActorB; })
        references.push_back(&action.mActorB);
    if constexpr (requires { action.mOwner; })
        references.push_back(&action.mOwner);
    if constexpr (requires { action.mCreated; })
        references.push_back(&action.mCreated);
    if constexpr (requires { action.mTarget; })
        references.push_back(&action.mTarget);
    if constexpr (requires { action.mBoss; })
        references.push_back(&action.mBoss);
    if constexpr (requires { action.mRecipient; })
        references.push_back(&action.mRecipient);
    return references;
}

// A sample whose every actor reference is the given one.
template <class T>
T makeSample(ActorReference actor)
{
    // The constructor sets just the references it takes; the loop covers the rest, so each listed
    // one holds a value the copy can be checked against. The const_cast is allowed because action
    // itself is not const.
    T action = makeConstructed<T>(actor);
    for (const ActorReference* reference : referencesOf(action))
        *const_cast<ActorReference*>(reference) = actor;
    return action;
}

class ActionCopiesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ActionQueue::create(false)); }
    void TearDown() override { ActionQueue::destroy(); }

    ActionQueue& queue() { return *ActionQueue::instance(); }

    // Clones the action between two arena markers and checks that the copy
    // lies between them, then hands it back (to be destroyed by the caller).
    template <class T>
    T* cloneInArena(const T& action)
    {
        // With the first marker at B and the second at A, the copy must start at B + 8 or later
        // and end at A or earlier. This relies on the three allocations coming from one block, in
        // rising order.
        auto* before = static_cast<uint8_t*>(ActionQueue::allocate(8, 8));
        GameplayAction* copy = action.clone(queue());
        auto* after = static_cast<uint8_t*>(ActionQueue::allocate(8, 8));
        EXPECT_NE(copy, nullptr);
        // Compares the dynamic type, which catches an action that merely inherits clone() and
        // would be copied as its base class.
        EXPECT_EQ(typeid(*copy), typeid(T));
        auto* bytes = reinterpret_cast<uint8_t*>(copy);
        EXPECT_GE(bytes, before + 8) << typeid(T).name();
        EXPECT_LE(bytes + sizeof(T), after) << typeid(T).name();
        EXPECT_EQ(reinterpret_cast<uintptr_t>(copy) % alignof(T), 0u);
        // The copy was not posted, so the queue does not know it; without destroyAction() its
        // texts and lists would leak.
        return static_cast<T*>(copy);
    }
};

} // namespace

TEST_F(ActionCopiesTest, EveryActionCopiesItsBaseAndItsActorReferences)
{
    LoneTarget target;
    const uint64_t guid = 0x123456789abcull;
    size_t kinds = 0;
    // The lambda runs once per listed type. A failed ASSERT returns from the lambda and so ends
    // just that type's checks.
    forEachActionType(GameActionTypes{}, [&]<class T>() {
        SCOPED_TRACE(typeid(T).name());
        ++kinds;
        struct Case {
            const char* name;
            ActorReference reference;
        };
        const Case cases[] = {
            {"unresolved GUID", ActorReference::fromGuid(guid)},
            {"live handle", ActorReference(WeakHandle(&target))},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Heap blocks come in no address order, so the markers only
            // bracket the copy within one block: start each case on an
            // emptied arena rather than wherever the earlier kinds left it.
            ActionQueue::clear(true);
            T action = makeSample<T>(c.reference);
            // The base's fields get recognizable values, so one left out of a copy shows up. The
            // completion function is there to be compared as a pointer.
            action.mSourceActorGuid = 77;
            action.mOriginPeer = 3;
            action.mbReplicate = 0;
            action.mpfnOnComplete = [](void*, GameplayAction*) {};
            std::memset(action.mCompletionData, 0x5a, sizeof(action.mCompletionData));
            T* copy = cloneInArena(action);
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->mSourceActorGuid, 77u);
            EXPECT_EQ(copy->mOriginPeer, 3);
            EXPECT_EQ(copy->mbReplicate, 0);
            EXPECT_EQ(copy->mpfnOnComplete, action.mpfnOnComplete);
            EXPECT_EQ(std::memcmp(copy->mCompletionData, action.mCompletionData, sizeof(action.mCompletionData)), 0);
            for (const ActorReference* reference : referencesOf(*copy)) {
                if (c.reference.isGuid()) {
                    EXPECT_TRUE(reference->isGuid());
                    EXPECT_EQ(reference->guid(), guid);
                    // Copying must not resolve the GUID: the handle stays without a valid serial.
                    EXPECT_EQ(reference->handle().serial(), kInvalidSerial);
                } else {
                    EXPECT_FALSE(reference->isGuid());
                    EXPECT_EQ(reference->handle().target(), &target);
                    EXPECT_EQ(reference->handle().serial(), target.serial());
                }
            }
            // Runs the destructor in place; the memory itself stays with the arena until that is
            // cleared.
            destroyAction(*copy);
        }
    });
    // Guards against a walk that skipped types, which would pass the checks above without running
    // them.
    EXPECT_EQ(kinds, GameActionTypes::kCount);
}

TEST_F(ActionCopiesTest, ListsAreCopiedToExactlyTheirCount)
{
    // The braces matter: with parentheses around ActorReference() this line would declare a
    // function.
    ActionSetArtifactInventory empty{ActorReference()};
    ActionSetArtifactInventory* emptyCopy = cloneInArena(empty);
    EXPECT_EQ(emptyCopy->mValues32.count(), 0u);
    EXPECT_EQ(emptyCopy->mValues32.capacity(), 0u);
    EXPECT_EQ(emptyCopy->mValues32.data(), nullptr);
    EXPECT_EQ(emptyCopy->mValues8.data(), nullptr);
    destroyAction(*emptyCopy);

    ActionLocalActorLists lists{ActorReference()};
    // The source has room for 10 and holds 3, so a capacity of 3 in the copy shows that it is
    // sized by count and not by the source's capacity.
    ASSERT_TRUE(lists.mValues64.reserve(10));
    for (uint64_t value : {5ull, 6ull, 7ull})
        lists.mValues64.add(value);
    lists.mValues32b = {1, 2};
    ActionLocalActorLists* copy = cloneInArena(lists);
    EXPECT_EQ(copy->mValues64.count(), 3u);
    EXPECT_EQ(copy->mValues64.capacity(), 3u);
    EXPECT_NE(copy->mValues64.data(), lists.mValues64.data());
    EXPECT_EQ(copy->mValues64, lists.mValues64);
    EXPECT_EQ(copy->mValues32b, lists.mValues32b);
    EXPECT_EQ(copy->mValues32.data(), nullptr);
    destroyAction(*copy);
    // Destroying the copy leaves the source's lists alone.
    EXPECT_EQ(lists.mValues64.count(), 3u);
    EXPECT_EQ(lists.mValues64[2], 7u);
}

TEST_F(ActionCopiesTest, ACopyOwnsItsTexts)
{
    ActionArenaAnalyticsFlexHexOffered offered;
    offered.mNames[0] = std::string(200, 'o'); // heap-held
    // Short enough for the string's own buffer and in a later element, so both kinds of storage
    // and more than the first entry are covered.
    offered.mNames[5] = "short";
    ActionSetPlayerName named{ActorReference()};
    named.mName.assign("Wide name of the player");

    auto* offeredCopy = cloneInArena(offered);
    auto* namedCopy = cloneInArena(named);
    EXPECT_EQ(offeredCopy->mNames[0], offered.mNames[0]);
    EXPECT_NE(offeredCopy->mNames[0].data(), offered.mNames[0].data());
    EXPECT_EQ(offeredCopy->mNames[5], "short");
    EXPECT_TRUE(namedCopy->mName.equals(named.mName));
    EXPECT_NE(namedCopy->mName.units(), named.mName.units());
    // Destroyed before the sources are read again: if a copy shared a buffer with its source, the
    // last two checks would read freed text.
    destroyAction(*offeredCopy);
    destroyAction(*namedCopy);
    EXPECT_EQ(offered.mNames[0], std::string(200, 'o'));
    EXPECT_EQ(named.mName.str(), "Wide name of the player");
}

TEST_F(ActionCopiesTest, TheSaveActionCopiesItsGameStateDeep)
{
    ActionSaveGameState save(ActorReference::fromGuid(5), Kiv::Solvane::Testing::makeProfile());
    save.mRecordSize = 321;
    // Taken before the clone, since the later changes to save would alter it.
    const std::string original = Kiv::Solvane::Testing::recordText(save.mState);
    ActionSaveGameState* copy = cloneInArena(save);
    EXPECT_EQ(Kiv::Solvane::Testing::recordText(copy->mState), original);
    EXPECT_EQ(copy->mRecordSize, 321);
    // A changed string and an emptied list in the source would show in the copy if it shared that
    // storage.
    save.mState.mLevel.mLevelName = "changed after the copy";
    save.mState.mGuests.clear();
    EXPECT_EQ(Kiv::Solvane::Testing::recordText(copy->mState), original);
    destroyAction(*copy);
}

TEST_F(ActionCopiesTest, TheLoadoutActionCopiesItsGearDeep)
{
    LoadoutRecord loadout;
    loadout.mId = 0xfeedull;
    for (uint32_t i = 0; i < LoadoutRecord::kSlotCount; ++i) {
        GearSlot& slot = loadout.mSlots[i];
        // Each slot gets its own values, so a slot skipped or copied from another index breaks the
        // comparison. Even slot 0 gets nonzero numbers: level 2 and block byte 1.
        slot.mItem.mItemId = "item-" + std::to_string(i) + std::string(40, 'x');
        slot.mItem.mTags = {"a-long-tag-that-lives-on-the-heap-" + std::to_string(i), "b"};
        slot.mItem.mLevel = int32_t(i) + 2;
        slot.mText = std::string(30, 't');
        slot.mValue = i;
        slot.mBlock[15] = uint8_t(i + 1);
    }
    ActionSetLoadout action(ActorReference(), loadout);
    ActionSetLoadout* copy = cloneInArena(action);
    EXPECT_EQ(copy->mLoadout, loadout);
    EXPECT_EQ(copy->mLoadout.mSlots[1].mItem.mTags.capacity(), 2u);
    EXPECT_NE(copy->mLoadout.mSlots[1].mItem.mTags.data(), action.mLoadout.mSlots[1].mItem.mTags.data());
    destroyAction(*copy);
    EXPECT_EQ(action.mLoadout, loadout);
}

TEST(GearSlotCopies, AssignmentReusesStorageAndSelfAssignmentKeepsEverything)
{
    GearSlot slot;
    slot.mItem.mItemId = std::string(50, 'i');
    slot.mItem.mTags = {std::string(40, 'g'), "x"};
    slot.mText = std::string(50, 's');
    slot.mValue = 99;
    slot.mBlock[0] = 4;
    const GearSlot expected = slot;
    const char* text = slot.mText.data();
    const std::string* tags = slot.mItem.mTags.data();

    // An assignment that cleared its target before reading the source would leave an empty slot
    // here. The unchanged addresses show that the storage was not replaced.
    GearSlot& alias = slot;
    slot = alias;
    EXPECT_EQ(slot, expected);
    EXPECT_EQ(slot.mText.data(), text);
    EXPECT_EQ(slot.mItem.mTags.data(), tags);

    // Into a slot with room of its own: the heap texts are reused.
    GearSlot other;
    // Room for 60 characters is enough for the 50 to come, so the string can keep its buffer and
    // its address.
    other.mText = std::string(60, 'o');
    const char* otherText = other.mText.data();
    other = slot;
    EXPECT_EQ(other, expected);
    EXPECT_EQ(other.mText.data(), otherText);
}

namespace {

// Counted apart because destroying an arena copy in place raises the first alone, while a delete
// raises both.
int gCountingDestroyed = 0;
int gCountingDeleted = 0;

class CountingAction : public ActionSetPlayerInfo {
public:
    CountingAction() : ActionSetPlayerInfo(ActorReference()) {}
    CountingAction(const CountingAction&) = default;
    ~CountingAction() override { ++gCountingDestroyed; }
    // With a virtual destructor, a delete through a base pointer finds the operator of the real
    // class, so deleting a CountingAction through its base is counted too.
    static void operator delete(void* memory)
    {
        ++gCountingDeleted;
        ::operator delete(memory);
    }
    // Without this override the inherited clone() would make an ActionSetPlayerInfo, and
    // destroying that copy would not be counted.
    GameplayAction* clone(ActionQueue& queue) const override { return cloneAs(queue, *this); }
};

} // namespace

TEST_F(ActionCopiesTest, TheQueueOnlyDestroysItsCopies)
{
    gCountingDestroyed = 0;
    gCountingDeleted = 0;
    {
        CountingAction action;
        action.mPeerId = std::string(100, 'q');
        // The queue gets a copy: action keeps its own text, and flush() destroys the copy while
        // action is still alive.
        action.post(true, false);
        EXPECT_EQ(queue().pendingCount(), 1u);
        ActionQueue::flush();
        EXPECT_EQ(gCountingDestroyed, 1); // the copy, in place
        EXPECT_EQ(gCountingDeleted, 0);
        EXPECT_EQ(action.mPeerId, std::string(100, 'q'));
    }
    // The end of the block destroyed action itself, which is the second count.
    EXPECT_EQ(gCountingDestroyed, 2);
    // An action made with new is destroyed and freed.
    deletingDestroyAction(new CountingAction());
    EXPECT_EQ(gCountingDestroyed, 3);
    EXPECT_EQ(gCountingDeleted, 1);
}
