// The script-variable actions of the five scopes: what changes, which
// message and game event follow, which packet goes out, and the receivers
// that apply a peer's packet once without sending it on.
#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityScript.h"
#include "KivGameplay/Common/Actions/ActionModifyActorScript.h"
#include "KivGameplay/Common/Actions/ActionModifyBuffScript.h"
#include "KivGameplay/Common/Actions/ActionModifyLevelScript.h"
#include "KivGameplay/Common/Actions/ActionModifyTeamScript.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketsClient.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/RecordingPacketSink.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/RecordingConnection.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

namespace {

// A child of the hero that records the three change messages.
class CVariableProbe : public Component {
public:
    // Starts as kNoTypeIndex, so registerProbeScene has to register the class before the fixture
    // can pass this index to createComponent.
    static uint32_t sTypeIndex;
};
uint32_t CVariableProbe::sTypeIndex = kNoTypeIndex;

struct Heard {
    uint32_t hash;
    void* subject; // the ability or buff; null for the actor's message
    uint32_t key;
};
// Global so that plain functions can write to them. Both lists outlast a test, so the fixture's
// constructor empties them first.
std::vector<Heard> gMessages;
std::vector<std::string> gEvents;

// Variadic arguments carry no type, so the hash alone tells whether a pointer stands before the
// key. The actor's message starts with the key; fetching a pointer there would consume it and
// leave the next read without an argument.
void recordMessage(Component*, uint32_t hash, ...)
{
    va_list arguments;
    va_start(arguments, hash);
    Heard heard{hash, nullptr, 0};
    if (hash != kMsgActorScriptVarChanged)
        heard.subject = va_arg(arguments, void*);
    heard.key = va_arg(arguments, uint32_t);
    va_end(arguments);
    gMessages.push_back(heard);
}

void registerProbeScene(ComponentRegistry& registry)
{
    registerGameplayComponents(registry);
    registerComponentClass<CVariableProbe>(registry, "CVariableProbe", 4);
    // One handler takes the three hashes, so gMessages keeps the order of arrival across
    // abilities, actors and buffs.
    for (uint32_t hash : {kMsgAbilityScriptVarChanged, kMsgActorScriptVarChanged, kMsgBuffScriptVarChanged})
        registry.addMessageHandler(hash, &recordMessage);
}

// The listeners write scope and key as text, so an expected event reads "level " + key, or "team 2
// " + key with the team's number. The table they receive is not looked at here.
void onActorVar(void*, CActor*, BehaviorMemory*, uint32_t key) { gEvents.push_back("actor " + std::to_string(key)); }
void onLevelVar(void*, BehaviorMemory*, uint32_t key) { gEvents.push_back("level " + std::to_string(key)); }
void onTeamVar(void*, int32_t team, BehaviorMemory*, uint32_t key)
{
    gEvents.push_back("team " + std::to_string(team) + " " + std::to_string(key));
}

// Copies the variable out of its slot without creating it. A null table or a missing variable
// gives T{}, so an expected zero would also pass for an absent variable; holds tells the two
// apart. T must have the size and layout of the stored type.
template <class T>
T readValue(BehaviorMemory* table, uint32_t hash)
{
    T value{};
    if (const void* slot = table ? table->find(hash, false) : nullptr)
        std::memcpy(&value, slot, sizeof(value));
    return value;
}

bool holds(BehaviorMemory* table, uint32_t hash) { return table && table->find(hash, false) != nullptr; }

constexpr uint32_t kKey = hashFnv1a("svTestKey");

// Builds a hero with an ability, a probe and a buff, and beside it a level with team 2. The
// members are public because the lambdas of the cases reach them through a VariableActionsTest
// reference, which a derived test class may not do with protected members.
class VariableActionsTest : public ::testing::Test {
public:
    // An ASSERT macro cannot be used in a constructor, so the steps here test the pointers they
    // build on and leave the later ones null. SetUp turns a missing part into a failure before the
    // test body runs.
    VariableActionsTest()
    {
        gMessages.clear();
        gEvents.clear();
        mpHero = mScene.spawnStandard("VarHero");
        if (mpHero)
            createComponent(mpHero, CVariableProbe::sTypeIndex);
        CAbilitySet* set = mpHero ? findChild<CAbilitySet>(mpHero) : nullptr;
        mpAbility = set ? set->findAbility(hashFnv1a("Bolt")) : nullptr;
        CBuffSet* buffs = mpHero ? findChild<CBuffSet>(mpHero) : nullptr;
        if (!buffs && mpHero)
            buffs = static_cast<CBuffSet*>(createComponent(mpHero, CBuffSet::sTypeIndex));
        if (buffs) {
            mpBuff = static_cast<CBuff*>(createComponent(buffs, CBuff::sTypeIndex));
            if (mpBuff) {
                mpBuff->init(0, "VarBuff", nullptr, 0, 1, -1.0f);
                buffs->appendBuff(mpBuff);
            }
        }
        mpLevel = static_cast<CLevel*>(spawnComponent(CLevel::sTypeIndex, nullptr));
        // The team is a child of the level, so a case that frees the level has to drop both
        // pointers.
        mpTeam = mpLevel ? static_cast<CTeam*>(createComponent(mpLevel, CTeam::sTypeIndex)) : nullptr;
        if (mpTeam) {
            mpTeam->setTeam(2);
            // Made here because a team action does not create it: the case with team 3 shows that
            // a team without memory stays unchanged. An actor's memory is created on demand.
            mpTeamTable = getOrAddScriptMemory(mpTeam);
        }
        Kiv::Base::gGameEventBus.subscribe(this, kEventOnModifyActorScriptVar, &onActorVar);
        Kiv::Base::gGameEventBus.subscribe(this, kEventOnModifyLevelScriptVar, &onLevelVar);
        Kiv::Base::gGameEventBus.subscribe(this, kEventOnModifyTeamScriptVar, &onTeamVar);
        setServer(true);
    }
    ~VariableActionsTest() override
    {
        // The bus is global and outlives the fixture. Subscriptions left behind would still fire
        // in later tests and hold the address of a destroyed fixture.
        Kiv::Base::gGameEventBus.unsubscribeAll(this);
        setServer(false);
    }

    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        ASSERT_TRUE(mpHero && mpAbility && mpBuff && mpLevel && mpTeam && mpTeamTable);
    }

    // Looked up at each call, since the hero may get its memory from an action in the middle of a
    // test. The result can be null, which readValue and holds accept.
    BehaviorMemory* actorTable() { return findScriptMemory(mpHero); }
    BehaviorMemory* abilityTable() { return mpAbility->getScriptMemory(); }
    BehaviorMemory* buffTable() { return &mpBuff->mVariables; }
    BehaviorMemory* levelTable() { return &mpLevel->mVariables; }
    uint64_t buffId() const { return getWorldId(mpBuff); }

    // Empties what was observed and leaves the tables alone. Called between preparation and
    // action, it makes the counts that follow belong to the action.
    void forget()
    {
        gMessages.clear();
        gEvents.clear();
        mSink.clear();
    }

    Kiv::Testing::ActorScene mScene{{{"VarHero", 0.5f, {}, {{"Bolt", ""}}, ""}}, &registerProbeScene};
    Kiv::Testing::RecordingPacketSink mSink;
    CActor* mpHero = nullptr;
    CAbility* mpAbility = nullptr;
    CBuff* mpBuff = nullptr;
    CLevel* mpLevel = nullptr;
    CTeam* mpTeam = nullptr;
    BehaviorMemory* mpTeamTable = nullptr;
};

// Fills the table with other keys until it holds no more.
void fill(BehaviorMemory* table)
{
    // find with true creates a missing entry and answers null when there is no room, which ends
    // the loop whatever the capacity is. The clean-up in EdgeCases removes the same keys, 1 to
    // 999, so both ranges have to change together.
    for (uint32_t key = 1; key < 1000; ++key) {
        if (!table->find(key, true))
            return;
    }
}

} // namespace

// Each case: a preparation, one action executed with replication, and what
// must follow.
TEST_F(VariableActionsTest, EdgeCases)
{
    // A null prepare or check is skipped. The changed flag has to agree with what was sent and
    // heard: a case that expects 0 also expects no packet, message or event.
    struct Case {
        const char* name;
        std::function<void(VariableActionsTest&)> prepare;
        std::function<uint8_t(VariableActionsTest&)> act; // mbChanged
        uint8_t changed;
        std::vector<std::string> packets;
        // Abilities and buffs report a change by message, levels and teams by event, and the actor
        // by both, so an actor change expects 1 here and one entry in events.
        size_t messages;
        std::vector<std::string> events;
        std::function<bool(VariableActionsTest&)> check;
    };
    const std::string key = std::to_string(kKey);
    // The cases run in order on one fixture. The last one frees the level, which is not built
    // again, so a case that needs the level or a team has to stand before it.
    const std::vector<Case> cases = {
        {"add 0 to a missing Int creates nothing", nullptr,
         [](VariableActionsTest& t) {
             // The number before the key is the operation: 0 removes, 1 sets, 2 adds. A missing
             // variable counts as 0, so adding 0 has nothing to store and no entry may appear.
             ActionModifyActorScriptInt action(t.mpHero, 2, kKey, 0);
             // False lets the packet out; the preparations pass true, which changes the table
             // without sending.
             action.execute(false);
             return action.mbChanged;
         },
         0, {}, 0, {}, [](VariableActionsTest& t) { return !holds(t.actorTable(), kKey); }},
        {"add (0, 0) to an existing two-float variable is a change",
         [](VariableActionsTest&) { ActionModifyLevelScriptVector2(1, kKey, Vector2{1.0f, 2.0f}).execute(true); },
         [](VariableActionsTest&) {
             // (1, 2) + (0, 0) is still (1, 2), yet the two-float type reports a change, sends and
             // raises its event. A shortcut for adding zero, as Int has, would break this case.
             ActionModifyLevelScriptVector2 action(2, kKey, Vector2{0.0f, 0.0f});
             action.execute(false);
             return action.mbChanged;
         },
         1, {"PktModifyLevelScriptVector2"}, 0, {"level " + key},
         [](VariableActionsTest& t) { return readValue<Vector2>(t.levelTable(), kKey).y == 2.0f; }},
        {"a hashed string set to its current hash changes nothing",
         [](VariableActionsTest&) { ActionModifyTeamScriptHashedString(2, 1, kKey, HashedString{5}).execute(true); },
         [](VariableActionsTest&) {
             ActionModifyTeamScriptHashedString action(2, 1, kKey, HashedString{5});
             action.execute(false);
             return action.mbChanged;
         },
         0, {}, 0, {}, nullptr},
        {"operation 2 on a hashed string replaces it",
         [](VariableActionsTest&) { ActionModifyTeamScriptHashedString(2, 1, kKey, HashedString{5}).execute(true); },
         [](VariableActionsTest&) {
             // Hashes have no sum: adding 7 to 5 stores 7, not 12.
             ActionModifyTeamScriptHashedString action(2, 2, kKey, HashedString{7});
             action.execute(false);
             return action.mbChanged;
         },
         1, {"PktModifyTeamScriptHashedString"}, 0, {"team 2 " + key},
         [](VariableActionsTest& t) { return readValue<uint32_t>(t.mpTeamTable, kKey) == 7u; }},
        {"a removal the table reports sends",
         [](VariableActionsTest&) { ActionModifyLevelScriptFloat(1, kKey, 1.5f).execute(true); },
         [](VariableActionsTest&) {
             // The preparation stored 1.5, so there is an entry to remove. The check uses holds,
             // because reading 0 would not prove that the entry is gone.
             ActionModifyLevelScriptFloat action(0, kKey, 0.0f);
             action.execute(false);
             return action.mbChanged;
         },
         1, {"PktModifyLevelScriptFloat"}, 0, {"level " + key},
         [](VariableActionsTest& t) { return !holds(t.levelTable(), kKey); }},
        {"removing an absent variable sends nothing", nullptr,
         [](VariableActionsTest& t) {
             ActionModifyBuffScriptInt action(t.mpHero, t.buffId(), 0, kKey, 0);
             action.execute(false);
             return action.mbChanged;
         },
         0, {}, 0, {}, nullptr},
        {"operation 2 on a missing variable creates it", nullptr,
         [](VariableActionsTest& t) {
             // 0 + 0x100000000 has only bit 32 set, so a value cut to 32 bits on the way would
             // read back as 0 and fail the check.
             ActionModifyBuffScriptUint64 action(t.mpHero, t.buffId(), 2, kKey, 0x100000000ull);
             action.execute(false);
             return action.mbChanged;
         },
         1, {"PktModifyBuffScriptUint64"}, 1, {},
         [](VariableActionsTest& t) { return readValue<uint64_t>(t.buffTable(), kKey) == 0x100000000ull; }},
        {"an ability the set lacks does nothing", nullptr,
         [](VariableActionsTest& t) {
             ActionModifyAbilityScriptInt action(t.mpHero, hashFnv1a("NoSuchAbility"), 1, kKey, 4);
             action.execute(false);
             return action.mbChanged;
         },
         0, {}, 0, {}, nullptr},
        {"an ability variable changes the ability's table", nullptr,
         [](VariableActionsTest& t) {
             ActionModifyAbilityScriptFloat action(t.mpHero, t.mpAbility->getId(), 1, kKey, 2.5f);
             action.execute(false);
             return action.mbChanged;
         },
         1, {"PktModifyAbilityScriptFloat"}, 1, {},
         [](VariableActionsTest& t) { return readValue<float>(t.abilityTable(), kKey) == 2.5f; }},
        {"an actor without memory gets it first", nullptr,
         [](VariableActionsTest& t) {
             // The clean-up removes variables, not the memory that holds them, so this case covers
             // the first creation only while no earlier case has given the hero memory. The
             // full-table case, which creates it in its preparation, therefore stands later.
             ActionModifyActorScriptInt action(t.mpHero, 1, kKey, 9);
             action.execute(false);
             return action.mbChanged;
         },
         1, {"PktModifyActorScriptInt"}, 1, {"actor " + key},
         [](VariableActionsTest& t) { return readValue<int32_t>(t.actorTable(), kKey) == 9; }},
        {"a buff that ended but is still in its set changes",
         [](VariableActionsTest& t) { t.mpBuff->end(); },
         [](VariableActionsTest& t) {
             // The buff was ended in the preparation and is not renewed, so later cases work on an
             // ended buff too. Its id still leads to it because the set holds it.
             ActionModifyBuffScriptFloat action(t.mpHero, t.buffId(), 1, kKey, 4.0f);
             action.execute(false);
             return action.mbChanged;
         },
         1, {"PktModifyBuffScriptFloat"}, 1, {},
         [](VariableActionsTest& t) { return readValue<float>(t.buffTable(), kKey) == 4.0f; }},
        {"an unknown actor id does nothing", nullptr,
         [](VariableActionsTest&) {
             ActionModifyActorScriptInt action(ActorReference::fromGuid(0x0000deadbeef), 1, kKey, 3);
             action.execute(false);
             return action.mbChanged;
         },
         0, {}, 0, {}, nullptr},
        {"a full actor table changes nothing", [](VariableActionsTest& t) { fill(getOrAddScriptMemory(t.mpHero)); },
         [](VariableActionsTest& t) {
             // The table has neither an entry for kKey nor room for one. mbChanged has to stay 0,
             // or a packet would tell peers of a value the sender does not hold.
             ActionModifyActorScriptInt action(t.mpHero, 1, kKey, 3);
             action.execute(false);
             return action.mbChanged;
         },
         0, {}, 0, {}, [](VariableActionsTest& t) { return !holds(t.actorTable(), kKey); }},
        {"a full buff table changes nothing", [](VariableActionsTest& t) { fill(t.buffTable()); },
         [](VariableActionsTest& t) {
             ActionModifyBuffScriptInt action(t.mpHero, t.buffId(), 2, kKey, 3);
             action.execute(false);
             return action.mbChanged;
         },
         0, {}, 0, {}, nullptr},
        {"team -1 changes nothing", nullptr,
         [](VariableActionsTest&) {
             ActionModifyTeamScriptInt action(-1, 1, kKey, 3);
             action.execute(false);
             return action.mbChanged;
         },
         0, {}, 0, {}, nullptr},
        {"an unknown team changes nothing", nullptr,
         [](VariableActionsTest&) {
             ActionModifyTeamScriptInt action(5, 1, kKey, 3);
             action.execute(false);
             return action.mbChanged;
         },
         0, {}, 0, {}, nullptr},
        {"a team without memory changes nothing",
         [](VariableActionsTest& t) {
             // Team 3 exists but gets no script memory, which separates this case from the unknown
             // team 5 before it.
             auto* other = static_cast<CTeam*>(createComponent(t.mpLevel, CTeam::sTypeIndex));
             if (other)
                 other->setTeam(3);
         },
         [](VariableActionsTest&) {
             ActionModifyTeamScriptInt action(3, 1, kKey, 3);
             action.execute(false);
             return action.mbChanged;
         },
         0, {}, 0, {}, nullptr},
        {"a level action without a level changes nothing",
         [](VariableActionsTest& t) {
             // The team goes with its level. The null mpLevel also makes the clean-up skip
             // mpTeamTable, which belonged to the freed team.
             freeComponentNow(t.mpLevel);
             t.mpLevel = nullptr;
             t.mpTeam = nullptr;
         },
         [](VariableActionsTest&) {
             ActionModifyLevelScriptInt action(1, kKey, 3);
             action.execute(false);
             return action.mbChanged;
         },
         0, {}, 0, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VariableActionsTest& fixture = *this;
        if (c.prepare)
            c.prepare(fixture);
        // Has to follow the preparation: a local-only change raises its message and event too, and
        // they would be counted as the action's.
        forget();
        EXPECT_EQ(c.act(fixture), c.changed);
        EXPECT_EQ(mSink.names(), c.packets);
        EXPECT_EQ(gMessages.size(), c.messages);
        EXPECT_EQ(gEvents, c.events);
        if (c.check) {
            EXPECT_TRUE(c.check(fixture));
        }
        // Undo what the case left behind.
        if (mpLevel) {
            // The cases share kKey, so a value left in a table would turn a later case about a
            // missing variable into one about an existing variable.
            levelTable()->remove(kKey);
            mpTeamTable->remove(kKey);
        }
        if (BehaviorMemory* table = actorTable())
            table->remove(kKey);
        buffTable()->remove(kKey);
        abilityTable()->remove(kKey);
        // fill stops at a capacity not known here, so the whole range is removed. The team's and
        // the ability's tables are left out because no case fills them.
        for (uint32_t filler = 1; filler < 1000; ++filler) {
            if (actorTable())
                actorTable()->remove(filler);
            buffTable()->remove(filler);
            if (mpLevel)
                levelTable()->remove(filler);
        }
    }
}

TEST_F(VariableActionsTest, MessagesNameTheAbilityOrBuffAndTheKey)
{
    ActionModifyAbilityScriptHashedString(mpHero, mpAbility->getId(), 1, kKey, HashedString{3}).execute(false);
    ActionModifyBuffScriptVector3(mpHero, buffId(), 1, kKey, Vector3{1.0f, 0.0f, 0.0f}).execute(false);
    ActionModifyActorScriptUint64(mpHero, 1, kKey, 8).execute(false);
    ASSERT_EQ(gMessages.size(), 3u);
    EXPECT_EQ(gMessages[0].hash, kMsgAbilityScriptVarChanged);
    EXPECT_EQ(gMessages[0].subject, static_cast<void*>(mpAbility));
    EXPECT_EQ(gMessages[1].hash, kMsgBuffScriptVarChanged);
    EXPECT_EQ(gMessages[1].subject, static_cast<void*>(mpBuff));
    EXPECT_EQ(gMessages[2].hash, kMsgActorScriptVarChanged);
    for (const Heard& heard : gMessages)
        EXPECT_EQ(heard.key, kKey);
    // Local-only: the same change, nothing sent.
    forget();
    // Operation 2 on the stored 8 gives 9. Only the packet is held back; the actor's event is
    // still raised, which the last line counts.
    ActionModifyActorScriptUint64(mpHero, 2, kKey, 1).execute(true);
    EXPECT_EQ(mSink.count(), 0u);
    EXPECT_EQ(readValue<uint64_t>(actorTable(), kKey), 9u);
    EXPECT_EQ(gEvents.size(), 1u);
}

// What the host sends, a client's router applies once and never sends on;
// the vector packets are dropped.
TEST_F(VariableActionsTest, ReceivedPacketsApplyOnceAndSendNothing)
{
    std::vector<std::vector<uint8_t>> packets;
    auto capture = [&] {
        for (const Kiv::Testing::SentPacket& packet : mSink.packets())
            packets.push_back(packet.bytes);
        mSink.clear();
    };
    const uint32_t ability = mpAbility->getId();
    // The key offset stands for the type: 0 Int, 1 Uint64, 2 Float, 3 hashed string, 4 the
    // vectors. Operation 1 throughout makes the replayed values independent of earlier content.
    ActionModifyAbilityScriptInt(mpHero, ability, 1, kKey, -4).execute(false);
    ActionModifyAbilityScriptUint64(mpHero, ability, 1, kKey + 1, 5).execute(false);
    ActionModifyAbilityScriptFloat(mpHero, ability, 1, kKey + 2, 0.25f).execute(false);
    ActionModifyAbilityScriptHashedString(mpHero, ability, 1, kKey + 3, HashedString{77}).execute(false);
    ActionModifyActorScriptInt(mpHero, 1, kKey, 11).execute(false);
    ActionModifyActorScriptHashedString(mpHero, 1, kKey + 3, HashedString{78}).execute(false);
    ActionModifyBuffScriptFloat(mpHero, buffId(), 1, kKey + 2, 1.75f).execute(false);
    ActionModifyBuffScriptUint64(mpHero, buffId(), 1, kKey + 1, 6).execute(false);
    ActionModifyLevelScriptUint64(1, kKey + 1, 0xffffffffffull).execute(false);
    ActionModifyLevelScriptInt(1, kKey, 12).execute(false);
    ActionModifyTeamScriptFloat(2, 1, kKey + 2, -3.5f).execute(false);
    ActionModifyTeamScriptInt(2, 1, kKey, 13).execute(false);
    ActionModifyActorScriptVector3(mpHero, 1, kKey + 4, Vector3{1.0f, 2.0f, 3.0f}).execute(false);
    ActionModifyLevelScriptVector2(1, kKey + 4, Vector2{1.0f, 2.0f}).execute(false);
    capture();
    ASSERT_EQ(packets.size(), 14u);

    // Empty the tables, then replay the packets as a client would.
    for (BehaviorMemory* table : {abilityTable(), actorTable(), buffTable(), levelTable(), mpTeamTable})
        for (uint32_t k = kKey; k < kKey + 5; ++k)
            table->remove(k);
    // Drops what the sending half raised, so the counts at the end come from the replay alone.
    forget();
    setServer(false);
    setClient(true);
    registerClientPackets();
    {
        Kiv::Testing::RecordingConnection connection;
        PacketRouter& router = PacketRouter::instance();
        for (const std::vector<uint8_t>& packet : packets) {
            // encode is not passed the size of frame, so the array has to be large enough for the
            // longest encoded packet of this test.
            uint8_t frame[128];
            uint32_t total = 0;
            ASSERT_TRUE(router.codec().encode(packet.data(), uint32_t(packet.size()), frame, total));
            // receive has to answer total, the length of the whole frame, for the vector packets
            // too, although no receiver handles them.
            EXPECT_EQ(router.receive(connection.id(), frame, total), total);
        }
        EXPECT_EQ(connection.count(), 0u);
    }
    // The router is one instance for the process, so the client's receivers would otherwise stay
    // registered for the tests that follow.
    PacketRouter::instance().unregisterAll();
    setClient(false);
    EXPECT_EQ(mSink.count(), 0u);

    EXPECT_EQ(readValue<int32_t>(abilityTable(), kKey), -4);
    EXPECT_EQ(readValue<uint64_t>(abilityTable(), kKey + 1), 5u);
    EXPECT_EQ(readValue<float>(abilityTable(), kKey + 2), 0.25f);
    EXPECT_EQ(readValue<uint32_t>(abilityTable(), kKey + 3), 77u);
    EXPECT_EQ(readValue<int32_t>(actorTable(), kKey), 11);
    EXPECT_EQ(readValue<uint32_t>(actorTable(), kKey + 3), 78u);
    EXPECT_EQ(readValue<float>(buffTable(), kKey + 2), 1.75f);
    EXPECT_EQ(readValue<uint64_t>(buffTable(), kKey + 1), 6u);
    EXPECT_EQ(readValue<uint64_t>(levelTable(), kKey + 1), 0xffffffffffull);
    EXPECT_EQ(readValue<int32_t>(levelTable(), kKey), 12);
    EXPECT_EQ(readValue<float>(mpTeamTable, kKey + 2), -3.5f);
    EXPECT_EQ(readValue<int32_t>(mpTeamTable, kKey), 13);
    // The vector packets have no receiver.
    EXPECT_FALSE(holds(actorTable(), kKey + 4));
    EXPECT_FALSE(holds(levelTable(), kKey + 4));
    // The client's listeners heard of its own changes.
    EXPECT_EQ(gMessages.size(), 8u);
    // Actor changes count in both lists: 4 ability + 2 buff + 2 actor messages make 8, and 2 actor
    // + 2 level + 2 team events make 6. A vector packet that was applied would raise these
    // numbers.
    EXPECT_EQ(gEvents.size(), 6u);
}
