// The buff set: applies by stacking mode, lookups, relays into every buff,
// announcements of new buffs, and the sweep of ended buffs.
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Components/BuffGameEvents.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/ComponentMessages.h"
#include "KivGameplay/Common/Components/LocalEventTable.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/Tests/BuffWorld.h"
#include "KivGameplay/Common/World/Definitions.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using namespace BuffWorld;
using Kiv::Testing::BuffRecorder;

namespace {

using Names = std::vector<std::string>;
using BuffSetTest = BuffWorldTest;

// A handler noting the buffs it ran for, in order.
void noteOwner(LocalEventHandler* handler, Component* owner, uint32_t*, void*)
{
    static_cast<std::vector<Component*>*>(handler->target())->push_back(owner);
}

} // namespace

TEST_F(BuffSetTest, StackingModesDecideBetweenReapplyAndANewBuff)
{
    struct Case {
        const char* buff;
        uint32_t buffsAfterThree; // applies by hero, foe, hero
        uint32_t firstStacks;
    };
    const Case cases[] = {{kPlain, 1, 3}, {kMine, 2, 2}, {kEach, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buff);
        CBuffSet* set = buffsOf(mpFoe);
        bool created[3] = {};
        CBuff* first = apply(mpFoe, c.buff, 1, -1.0f, mpHero, &created[0]);
        CBuff* second = apply(mpFoe, c.buff, 1, -1.0f, mpFoe, &created[1]);
        CBuff* third = apply(mpFoe, c.buff, 1, -1.0f, mpHero, &created[2]);
        ASSERT_TRUE(first && second && third);
        EXPECT_TRUE(created[0]);
        EXPECT_EQ(set->getCount(), c.buffsAfterThree);
        EXPECT_EQ(first->getStackCount(), c.firstStacks);
        EXPECT_EQ(first->getInstigatorId(), getWorldId(mpHero)); // a reapply keeps the first instigator
        EXPECT_EQ(set->getStacks(tagOf(c.buff)), c.firstStacks);
        uint64_t id = 0;
        EXPECT_EQ(set->hasBuffFrom(tagOf(c.buff), getWorldId(mpFoe), &id), c.buffsAfterThree > 1);
        EXPECT_EQ(id, c.buffsAfterThree > 1 ? getWorldId(second) : 0u);
        std::vector<CBuff*> found;
        EXPECT_EQ(set->collectByTag(tagOf(c.buff), 0, found, 2), c.buffsAfterThree < 2 ? 1u : 2u);
        EXPECT_EQ(found[0], first);
        set->cancelByTag(tagOf(c.buff));
        EXPECT_FALSE(set->hasBuff(tagOf(c.buff)));
        EXPECT_EQ(set->getCount(), c.buffsAfterThree); // until the sweep
        frame(0.5f);
        EXPECT_EQ(set->getCount(), 0u);
    }
}

TEST_F(BuffSetTest, AppliesThatMakeNothing)
{
    struct Case {
        const char* name;
        const char* buff;
        int32_t stacks;
        bool made;
        uint32_t stacksAfter;
    };
    const Case cases[] = {
        {"no stacks, removed at zero", kPlain, 0, false, 0},
        {"negative stacks", kKeep, -1, false, 0},
        {"no stacks, kept at zero", kKeep, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool created = !c.made;
        CBuff* buff = apply(mpHero, c.buff, c.stacks, -1.0f, nullptr, &created);
        EXPECT_EQ(created, c.made);
        EXPECT_EQ(buff != nullptr, c.made);
        if (buff) {
            EXPECT_EQ(buff->getStackCount(), c.stacksAfter);
        }
    }
    // Without a descriptor nothing is made.
    bool created = true;
    BuffApplyArgs args;
    EXPECT_EQ(buffsOf(mpHero)->applyBuff(created, args), nullptr);
    EXPECT_FALSE(created);
}

TEST_F(BuffSetTest, ABuffCancelledInItsOwnApplyIsStillReturned)
{
    BuffRecorder::hook() = [](CBuff* buff, uint32_t hash, uint64_t) {
        if (hash == BuffEvents::kOnApply)
            buff->cancel();
    };
    bool created = false;
    CBuff* buff = apply(mpHero, kKeep, 1, -1.0f, nullptr, &created);
    ASSERT_NE(buff, nullptr);
    EXPECT_TRUE(created);
    EXPECT_FALSE(buff->isActive());
    EXPECT_FALSE(buffsOf(mpHero)->hasBuff(tagOf(kKeep)));
    EXPECT_EQ(buffsOf(mpHero)->findByNetId(getWorldId(buff)), buff);
    EXPECT_EQ(BuffRecorder::names(buff), (Names{"onApply", "onCancel", "onEnd"}));
    frame(0.5f);
    EXPECT_EQ(buffsOf(mpHero)->getCount(), 0u);
}

TEST_F(BuffSetTest, NewBuffsAreAnnouncedOldestFirstAndToTheInstigatorsBuffs)
{
    CBuff* older = apply(mpFoe, kEach, 1);
    CBuff* old = apply(mpFoe, kEach, 1);
    CBuff* heros = apply(mpHero, kKeep, 1);
    ASSERT_TRUE(older && old && heros);
    BuffRecorder::reset();
    CBuff* fresh = apply(mpFoe, kEach, 1, -1.0f, mpHero);
    ASSERT_NE(fresh, nullptr);
    std::vector<CBuff*> order;
    for (const auto& seen : BuffRecorder::log()) {
        if (seen.mHash == BuffEvents::kOnReceiveBuff) {
            order.push_back(seen.mpBuff);
            EXPECT_EQ(seen.mArgument, reinterpret_cast<uintptr_t>(fresh));
        }
    }
    EXPECT_EQ(order, (std::vector<CBuff*>{older, old, fresh}));
    EXPECT_EQ(BuffRecorder::names(heros), (Names{"onBuffAppliedByInstigator"}));
}

TEST_F(BuffSetTest, LookupsByWorldIdSeeEndedBuffsUntilTheSweep)
{
    CBuffSet* set = buffsOf(mpHero);
    CBuff* first = apply(mpHero, kEach, 2, 3.0f);
    CBuff* second = apply(mpHero, kEach, 4, 5.0f);
    ASSERT_TRUE(first && second);
    const uint64_t id = getWorldId(first);
    EXPECT_EQ(set->getNetIdAt(1), getWorldId(second));
    EXPECT_EQ(set->getNetIdAt(2), 0u);
    EXPECT_EQ(set->getStacksByNetId(getWorldId(second)), 4u);
    EXPECT_EQ(set->getMaxStacksByNetId(id), 5u);
    EXPECT_EQ(set->getRemainingByNetId(id), 3.0f);
    EXPECT_EQ(set->getRemainingByNetId(0x7777), 0.0f);
    uint64_t ids[3] = {9, 9, 9};
    EXPECT_EQ(set->collectNetIds(tagOf(kEach), 0, ids, 3), 2u);
    EXPECT_EQ(ids[0], id);
    EXPECT_EQ(ids[2], 0u);
    EXPECT_TRUE(set->hasBuffNamed(kEach));
    EXPECT_FALSE(set->hasBuffNamed(kKeep));

    set->removeStacksByNetId(id, 1);
    EXPECT_EQ(first->getStackCount(), 1u);
    first->end();
    EXPECT_FALSE(set->isActiveByNetId(id));
    EXPECT_EQ(set->findByNetId(id), first);
    EXPECT_EQ(set->getNetId(tagOf(kEach)), getWorldId(second));
    EXPECT_EQ(set->listBuffs(), (std::vector<CBuff*>{first, second}));
    frame(0.5f);
    EXPECT_EQ(set->findByNetId(id), nullptr);
    EXPECT_EQ(set->listBuffs(), (std::vector<CBuff*>{second}));
}

// A replicated apply names the buff by the authority's world id: the same id
// is a reapply of the copy held here; another id means the authority's copy
// had ended (by its own clock, ahead of this one) and a new buff was made,
// so the stale copy ends and the new one takes the id with its own stacks.
TEST_F(BuffSetTest, AReplicatedApplyUnderAnotherIdReplacesTheStaleCopy)
{
    struct Case {
        const char* name;
        const char* buff;
        uint64_t secondId; // 0: a local apply; 1: the first buff's id; else another id
        bool replaced;
        uint32_t stacksAfter;
    };
    constexpr uint64_t kFirstId = 0x5100;
    constexpr uint64_t kOtherId = 0x5200;
    const Case cases[] = {
        {"one per name, the same id", kPlain, 1, false, 2},
        {"one per name, another id", kPlain, kOtherId, true, 1},
        {"one per name, a local apply", kPlain, 0, false, 2},
        {"one per instigator, another id", kMine, kOtherId, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBuffSet* set = buffsOf(mpFoe);
        BuffApplyArgs args;
        args.mInstigatorId = getWorldId(mpHero);
        args.mpDescriptor = static_cast<const BuffDescriptor*>(findNamedDefinition(tagOf(c.buff), "*AllBuffs*"));
        args.mStacks = 1;
        args.mDuration = 0.5f;
        args.mWorldId = kFirstId;
        bool created = false;
        CBuff* first = set->applyBuff(created, args);
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(getWorldId(first), kFirstId);
        args.mWorldId = c.secondId == 1 ? kFirstId : c.secondId;
        CBuff* second = set->applyBuff(created, args);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(created, c.replaced);
        EXPECT_EQ(second != first, c.replaced);
        EXPECT_EQ(first->isActive(), !c.replaced);
        EXPECT_EQ(getWorldId(second), c.replaced ? kOtherId : kFirstId);
        EXPECT_EQ(set->getStacks(tagOf(c.buff)), c.stacksAfter);
        EXPECT_EQ(set->getNetId(tagOf(c.buff)), getWorldId(second));
        frame(0.1f);
        EXPECT_EQ(set->getCount(), 1u); // the stale copy is swept
        set->cancelByTag(tagOf(c.buff));
        frame(0.1f);
    }
}

TEST_F(BuffSetTest, ABuffThatTimesOutLeavesTheListInTheSameFrame)
{
    CBuff* buff = apply(mpHero, kKeep, 1, 0.5f);
    ASSERT_NE(buff, nullptr);
    frame(0.5f);
    EXPECT_EQ(buffsOf(mpHero)->getCount(), 0u);
}

TEST_F(BuffSetTest, MessagesAndGameEventsReachEveryBuff)
{
    CBuff* first = apply(mpHero, kEach, 1);
    CBuff* second = apply(mpHero, kEach, 1);
    CBuff* foes = apply(mpFoe, kEach, 1);
    ASSERT_TRUE(first && second && foes);
    BuffRecorder::reset();
    CBuffSet* set = buffsOf(mpHero);
    sendMessage(set, 0x43d306dd, static_cast<void*>(set)); // MsgAbilityActivate
    sendMessage(set, 0x156b0391);                            // MsgTeamSet
    const uint8_t key[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    uint64_t aimRecord[3] = {};
    BuffRecorder::hook() = [&](CBuff*, uint32_t hash, uint64_t argument) {
        if (hash == BuffEvents::kOnAbilityAimAt)
            std::memcpy(aimRecord, reinterpret_cast<const void*>(static_cast<uintptr_t>(argument)), 24);
    };
    sendMessage(set, 0x0d7402aa, key, static_cast<Component*>(set), 1); // MsgAbilityAimAt
    const uint64_t heroId = getWorldId(mpHero);
    const uint64_t otherId = getWorldId(mpFoe);
    Kiv::Base::gGameEventBus.publish(BuffGameEvents::kOnPrePlayerLeave, "uuid", &heroId, uint8_t(0));
    Kiv::Base::gGameEventBus.publish(BuffGameEvents::kOnPrePlayerLeave, "uuid", &otherId, uint8_t(0));
    PeerInfo peer;
    peer.mActor = heroId;
    Kiv::Base::gGameEventBus.publish(BuffGameEvents::kOnPeerInfoChanged, &peer);
    const Names expected = {"onAbilityActivate", "onTeamSet", "onAbilityAimAt", "onPrePlayerLeave",
                            "onPeerInfoChanged"};
    EXPECT_EQ(BuffRecorder::names(first), expected);
    EXPECT_EQ(BuffRecorder::names(second), expected);
    EXPECT_EQ(BuffRecorder::names(foes), (Names{"onPrePlayerLeave"}));
    EXPECT_EQ(aimRecord[0], 0x0807060504030201ull);
    EXPECT_EQ(aimRecord[1] & 0xffffffffu, 0x0c0b0a09u);
    EXPECT_EQ(aimRecord[2], reinterpret_cast<uintptr_t>(set));
}

// A raise skips sets and buffs by their event bits: whichever way a buff
// came to listen (before it was linked or after), and after a listener left,
// the buffs that listen are reached in list order and no other handler runs.
TEST_F(BuffSetTest, CustomEventsReachTheListeningBuffsHoweverTheyCameToListen)
{
    CBuff* first = apply(mpFoe, kEach, 1);
    CBuff* second = apply(mpFoe, kEach, 1);
    CBuff* third = apply(mpFoe, kEach, 1);
    ASSERT_TRUE(first && second && third);
    CBuffSet* set = buffsOf(mpFoe);
    const uint32_t late = Kiv::Base::hashFnv1a("Test_Custom_Late");
    const uint32_t early = Kiv::Base::hashFnv1a("Test_Custom_Early");
    // Shares its bit with `late` and has no handler anywhere.
    const uint32_t neighbour = late ^ 1u;
    ASSERT_EQ(eventHashBit(neighbour), eventHashBit(late));
    std::vector<Component*> reached;
    const LocalEventHandler note = LocalEventHandler::make(&reached, 0, &noteOwner);
    // Listening once linked: the first and the third buff.
    first->mEvents.subscribe(late, note);
    third->mEvents.subscribe(late, note);
    // Listening before being linked: the second buff, taken out and put back.
    set->unlinkBuff(second);
    second->mEvents.subscribe(early, note);
    set->appendBuff(second);

    struct Step {
        const char* name;
        uint32_t event;
        std::vector<Component*> expected;
    };
    const auto raiseAll = [&](const Step& step) {
        SCOPED_TRACE(step.name);
        reached.clear();
        set->raiseOnAll(step.event, 0);
        EXPECT_EQ(reached, step.expected);
    };
    raiseAll({"subscribed once linked", late, {first, third}});
    raiseAll({"subscribed before the link", early, {second}});
    raiseAll({"an event sharing a listened bit", neighbour, {}});
    // The first buff leaves: the set's bits are rebuilt from those left, so
    // the third buff still hears `late`.
    set->unlinkBuff(first);
    raiseAll({"a listener left, another stays", late, {third}});
    raiseAll({"the other buffs' events stay", early, {second}});
    set->appendBuff(first);
    raiseAll({"relinked at the tail", late, {third, first}});
    // The only listener of `early` leaves: nothing hears it, on the set or
    // on the buff raised alone.
    set->unlinkBuff(second);
    raiseAll({"no listener left", early, {}});
    reached.clear();
    third->raiseEvent(neighbour, 0, true);
    EXPECT_TRUE(reached.empty());
    third->raiseEvent(late, 0, true);
    EXPECT_EQ(reached, std::vector<Component*>{third});
    set->appendBuff(second);
}
