/*
 * Tests script variables in three layers. applyToTable is called directly on a table, to fix what
 * each type and operation stores and whether it counts as a change. The registry then answers,
 * from a variable's flag and the process role, whether a change is to be sent. The request tests
 * join both on a scene with a hero: a request is built from a component, executed on the table of
 * its scope, and may leave a packet in the sink. Registry and roles belong to the process, so the
 * tests that touch them hold a RolesGuard.
 */
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Components/ComponentPool.h"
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
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScriptVariableRequests.h"
#include "KivGameplay/Common/Session/ScriptVariables.h"
#include "Testing/Scenarios/ActorScene.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingPacketSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using Kiv::Math::Vector2;
using Kiv::Math::Vector3;
namespace SV = Kiv::Gameplay::ScriptVariables;

namespace {

// A missing variable reads as T{}, so the tests that expect absence ask find instead. T has to
// match the stored type, as the bytes are copied unchecked.
template <class T>
T readValue(BehaviorMemory& table, uint32_t hash)
{
    T value{};
    if (const void* slot = table.find(hash, false))
        std::memcpy(&value, slot, sizeof(value));
    return value;
}

// Keeps the process roles and the registry of a test to itself.
class RolesGuard {
public:
    // Starts from an empty registry, because a variable registered by an earlier test would change
    // what replicationOf answers. The roles are saved here and put back by the destructor.
    RolesGuard() : mbServer(isServer()), mbClient(isClient()) { SV::clearRegistry(); }
    ~RolesGuard()
    {
        setServer(mbServer);
        setClient(mbClient);
        SV::clearRegistry();
    }
    // Server and client are separate flags, so both helpers set both. They save nothing
    // themselves; a living guard has to exist for the old roles to return.
    static void becomeServer()
    {
        setServer(true);
        setClient(false);
    }
    static void becomeClient()
    {
        setServer(false);
        setClient(true);
    }

private:
    bool mbServer;
    bool mbClient;
};

} // namespace

// ---------------------------------------------------------------- apply

TEST(ScriptVariablesApply, ChangesByTypeAndOperation)
{
    ScriptMemoryTable table;
    const uint32_t kInt = 1, kWide = 2, kFloat = 3, kName = 4, kPair = 5, kPoint = 6;

    // Adding 0 creates nothing; adding to a missing variable creates it.
    EXPECT_EQ(SV::applyToTable(&table, SV::kOpAdd, kInt, int32_t(0)), 0);
    EXPECT_EQ(table.find(kInt, false), nullptr);
    // The missing variable counts as 0, so 0 + 5 creates it with 5.
    EXPECT_EQ(SV::applyToTable(&table, SV::kOpAdd, kInt, int32_t(5)), 1);
    EXPECT_EQ(readValue<int32_t>(table, kInt), 5);

    EXPECT_EQ(SV::applyToTable(&table, SV::kOpAdd, kWide, uint64_t(0)), 0);
    // 2^40 does not fit in 32 bits, so the sum 2^40 + 3 below comes out right only if the whole
    // path is 64 bits wide.
    EXPECT_EQ(SV::applyToTable(&table, SV::kOpSet, kWide, uint64_t(1) << 40), 1);
    EXPECT_EQ(SV::applyToTable(&table, SV::kOpAdd, kWide, uint64_t(3)), 1);
    EXPECT_EQ(readValue<uint64_t>(table, kWide), (uint64_t(1) << 40) + 3);

    // A float set to its own value is no change; to another one it is.
    EXPECT_EQ(SV::applyToTable(&table, SV::kOpSet, kFloat, 2.5f), 1);
    EXPECT_EQ(SV::applyToTable(&table, SV::kOpSet, kFloat, 2.5f), 0);
    EXPECT_EQ(SV::applyToTable(&table, SV::kOpSet, kFloat, 3.0f), 1);
    EXPECT_EQ(SV::applyToTable(&table, SV::kOpAdd, kFloat, 0.0f), 0);
    EXPECT_EQ(readValue<float>(table, kFloat), 3.0f);

    // A hashed string has no addition: adding sets.
    EXPECT_EQ(SV::applyToTable(&table, SV::kOpSet, kName, HashedString{7}), 1);
    EXPECT_EQ(SV::applyToTable(&table, SV::kOpSet, kName, HashedString{7}), 0);
    // Adding 9 to the stored 7 gives 9, not 16, and counts as a change because the hashes differ.
    EXPECT_EQ(SV::applyToTable(&table, SV::kOpAdd, kName, HashedString{9}), 1);
    EXPECT_EQ(readValue<HashedString>(table, kName).mHash, 9u);

    // Adding (0, 0) to a pair counts as a change; adding (0, 0, 0) does not.
    EXPECT_EQ(SV::applyToTable(&table, SV::kOpSet, kPair, Vector2{1.0f, 2.0f}), 1);
    EXPECT_EQ(SV::applyToTable(&table, SV::kOpAdd, kPair, Vector2{0.0f, 0.0f}), 1);
    // (1, 2) + (1, -1) gives (2, 1), added component by component.
    EXPECT_EQ(SV::applyToTable(&table, SV::kOpAdd, kPair, Vector2{1.0f, -1.0f}), 1);
    EXPECT_EQ(readValue<Vector2>(table, kPair).x, 2.0f);
    EXPECT_EQ(readValue<Vector2>(table, kPair).y, 1.0f);
    EXPECT_EQ(SV::applyToTable(&table, SV::kOpAdd, kPoint, Vector3{0.0f, 0.0f, 0.0f}), 0);
    EXPECT_EQ(table.find(kPoint, false), nullptr);
    EXPECT_EQ(SV::applyToTable(&table, SV::kOpAdd, kPoint, Vector3{1.0f, 2.0f, 3.0f}), 1);
    EXPECT_EQ(SV::applyToTable(&table, SV::kOpSet, kPoint, Vector3{1.0f, 2.0f, 3.0f}), 0);
    // Differs from the stored point in z alone, so the comparison has to cover all three
    // components.
    EXPECT_EQ(SV::applyToTable(&table, SV::kOpSet, kPoint, Vector3{1.0f, 2.0f, 4.0f}), 1);

    // Removing answers the table; other codes set.
    EXPECT_EQ(SV::applyToTable(&table, SV::kOpRemove, kPoint, Vector3{}), 1);
    EXPECT_EQ(SV::applyToTable(&table, SV::kOpRemove, kPoint, Vector3{}), 0);
    // 7 stands for a code without a meaning of its own: it replaces 2^40 + 3 by 4 instead of being
    // refused.
    EXPECT_EQ(SV::applyToTable(&table, 7, kWide, uint64_t(4)), 1);
    EXPECT_EQ(readValue<uint64_t>(table, kWide), 4u);
    EXPECT_EQ(SV::applyToTable(nullptr, SV::kOpSet, kWide, uint64_t(4)), 0);
}

// ---------------------------------------------------------------- registry

TEST(ScriptVariablesRegistry, ReplicationByFlagAndRole)
{
    RolesGuard guard;
    const uint32_t never = SV::registerVariable("SV_Never", SV::kTypeInt, SV::kReplicateNever);
    const uint32_t fromServer = SV::registerVariable("SV_FromServer", SV::kTypeFloat, SV::kReplicateFromServer);
    const uint32_t fromClient = SV::registerVariable("SV_FromClient", SV::kTypeVec3, SV::kReplicateFromClient);
    EXPECT_EQ(never, hashFnv1a("SV_Never"));

    struct Case {
        uint32_t hash;
        bool server;
        // 0x100 marks a registered variable, and the lowest bit says that the current role sends
        // it. A variable registered for the server gives 0x101 there and 0x100 elsewhere; an
        // unregistered one gives 0. Callers can thus tell "registered, do not send" from
        // "unknown", where their own default decides.
        uint16_t expected;
    };
    const Case cases[] = {
        {hashFnv1a("SV_Unregistered"), true, 0},   {hashFnv1a("SV_Unregistered"), false, 0},
        {never, true, 0x100},                      {never, false, 0x100},
        {fromServer, true, 0x101},                 {fromServer, false, 0x100},
        {fromClient, true, 0x100},                 {fromClient, false, 0x101},
    };
    for (const Case& c : cases) {
        // Varies the server role only; the client role keeps the value it had when the test began.
        setServer(c.server);
        EXPECT_EQ(SV::replicationOf(c.hash), c.expected) << std::hex << c.hash << " server " << c.server;
    }
    uint8_t type = 0xff;
    EXPECT_TRUE(SV::typeOf(fromClient, &type));
    EXPECT_EQ(type, SV::kTypeVec3);
    EXPECT_FALSE(SV::typeOf(hashFnv1a("SV_Unregistered"), &type));
    EXPECT_TRUE(SV::registryIsUnique());
    SV::registerVariable("SV_Never", SV::kTypeInt, SV::kReplicateNever); // not checked
    // The repeated name is stored as a fourth entry, not refused or merged. Only registryIsUnique
    // notices it, so registering the same variable twice does not fail by itself.
    EXPECT_EQ(SV::registeredCount(), 4u);
    EXPECT_FALSE(SV::registryIsUnique());
}

TEST(ScriptVariablesRegistry, ThousandRandomNamesAreFoundAgain)
{
    RolesGuard guard;
    setServer(true);
    // The fixed seed gives the same names in each run, so a failed lookup can be repeated.
    std::mt19937 random(17);
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i) {
        names.push_back("Var_" + std::to_string(random()));
        // The flag runs through 0, 1, 2. On a server only flag 1 sends, so entry 0 is expected to
        // give 0x100, entry 1 0x101 and entry 2 0x100 again.
        SV::registerVariable(names.back().c_str(), SV::kTypeInt, static_cast<uint8_t>(i % 3));
    }
    ASSERT_EQ(SV::registeredCount(), 1000u);
    for (size_t i = 0; i < names.size(); ++i) {
        const uint16_t expected = 0x100 | (i % 3 == 1 ? 1 : 0);
        ASSERT_EQ(SV::replicationOf(hashFnv1a(names[i].c_str())), expected) << names[i];
    }
    // The ends of the hash range, never registered here.
    EXPECT_EQ(SV::replicationOf(0), 0);
    EXPECT_EQ(SV::replicationOf(0xffffffffu), 0);
    EXPECT_EQ(SV::replicationOf(hashFnv1a("Var_missing")), 0);
}

TEST(ScriptVariablesRegistry, EmptyRegistryKnowsNothing)
{
    RolesGuard guard;
    EXPECT_EQ(SV::replicationOf(hashFnv1a("Anything")), 0);
    EXPECT_EQ(SV::registeredCount(), 0u);
}

// ---------------------------------------------------------------- requests

namespace {

// Offers a hero, its ability and a buff appended to the hero's own buff set. No role is chosen
// here; a test that depends on one has to call becomeServer or becomeClient itself.
class ScriptRequestTest : public ::testing::Test {
protected:
    ScriptRequestTest()
    {
        mpHero = mScene.spawnStandard("SvHero");
        CAbilitySet* set = mpHero ? findChild<CAbilitySet>(mpHero) : nullptr;
        mpAbility = set ? set->findAbility(hashFnv1a("Bolt")) : nullptr;
        CBuffSet* buffs = mpHero ? findChild<CBuffSet>(mpHero) : nullptr;
        if (buffs) {
            mpBuff = static_cast<CBuff*>(createComponent(buffs, CBuff::sTypeIndex));
            if (mpBuff) {
                mpBuff->init(0, "SvBuff", nullptr, 0, 1, -1.0f);
                buffs->appendBuff(mpBuff);
            }
        }
    }

    void SetUp() override
    {
        ASSERT_TRUE(mScene.loaded());
        ASSERT_NE(mpHero, nullptr);
        ASSERT_NE(mpAbility, nullptr);
        ASSERT_NE(mpBuff, nullptr);
    }

    // Gives a vector that compares with mSink.names(). The call's parentheses also keep the commas
    // of the list from splitting the arguments of EXPECT_EQ.
    static std::vector<std::string> names(std::initializer_list<const char*> list) { return {list.begin(), list.end()}; }

    // Declared first, so it is built before the scene and destroyed after it: the roles return
    // once the scene is gone.
    RolesGuard mRoles;
    Kiv::Testing::ActorScene mScene{{{"SvHero", 0.5f, {}, {{"Bolt", ""}}, ""}}};
    Kiv::Testing::RecordingPacketSink mSink;
    CActor* mpHero = nullptr;
    CAbility* mpAbility = nullptr;
    CBuff* mpBuff = nullptr;
};

} // namespace

TEST_F(ScriptRequestTest, ClientOnlyVariableTravelsFromClientsOnly)
{
    const uint32_t hash = SV::registerVariable("SvClientSide", SV::kTypeInt, SV::kReplicateFromClient);
    RolesGuard::becomeClient();
    // The client's own hero.
    ActorHelpers::setLocalPlayerActor(mpHero, 0, ActorHelpers::kNoPlayerIndex);
    // The last argument is the default for unregistered variables. This one is registered, so the
    // packet goes out although false is passed.
    SV::modifyActorVariable(mpHero, SV::kOpSet, hash, int32_t(3), 0, false);
    // The local players are shared state that RolesGuard does not restore, so they are cleared
    // before the checks.
    ActorHelpers::clearLocalPlayers();
    EXPECT_EQ(mSink.names(), names({"PktModifyActorScriptInt"}));
    mSink.clear();
    RolesGuard::becomeServer();
    // The reverse: true is passed, but the registration keeps the server from sending. The table
    // still changes to 4.
    SV::modifyActorVariable(mpHero, SV::kOpSet, hash, int32_t(4), 0, true);
    EXPECT_EQ(mSink.count(), 0u);
    EXPECT_EQ(readValue<int32_t>(*findScriptMemory(mpHero), hash), 4);
}

TEST_F(ScriptRequestTest, UnregisteredVariablesFollowTheDefault)
{
    const uint32_t hash = hashFnv1a("SvFree");
    // Without a registration the last argument decides: this call sends, the next does not. Both
    // change the table, so 1.5 + 1.5 gives 3.
    SV::modifyActorVariable(mpHero, SV::kOpAdd, hash, 1.5f, 0, true);
    SV::modifyActorVariable(mpHero, SV::kOpAdd, hash, 1.5f, 0, false);
    EXPECT_EQ(mSink.names(), names({"PktModifyActorScriptFloat"}));
    EXPECT_EQ(readValue<float>(*findScriptMemory(mpHero), hash), 3.0f);
    // No change: nothing sent.
    SV::modifyActorVariable(mpHero, SV::kOpAdd, hash, 0.0f, 0, true);
    EXPECT_EQ(mSink.count(), 1u);
}

TEST_F(ScriptRequestTest, RequestsCarryTheirAddressesAndTag)
{
    const uint32_t hash = hashFnv1a("SvAddressed");
    const uint64_t tag = 0x0000123456789abcull;

    auto ability = SV::buildAbilityRequest(mpAbility, SV::kOpAdd, hash, HashedString{5}, tag);
    ASSERT_TRUE(ability.has_value());
    EXPECT_EQ(ability->mAbilityId, getSlotTag(mpAbility));
    EXPECT_EQ(ability->mOperation, SV::kOpSet); // hashed strings of abilities are set
    EXPECT_EQ(ability->mSourceActorGuid, tag);
    EXPECT_EQ(ability->mpActor.resolve(), mpHero);
    auto abilityInt = SV::buildAbilityRequest(mpAbility, SV::kOpAdd, hash, int32_t(1), tag);
    EXPECT_EQ(abilityInt->mOperation, SV::kOpAdd);

    auto buff = SV::buildBuffRequest(mpBuff, SV::kOpRemove, hash, Vector2{1.0f, 1.0f}, tag);
    ASSERT_TRUE(buff.has_value());
    EXPECT_EQ(buff->mBuffGuid, getWorldId(mpBuff));
    // Without this line, two zeros would satisfy the one above.
    EXPECT_NE(buff->mBuffGuid, 0u);
    EXPECT_EQ(buff->mOperation, SV::kOpRemove);
    EXPECT_EQ(buff->mSourceActorGuid, tag);

    auto actor = SV::buildActorRequest(mpHero, SV::kOpAdd, hash, uint64_t(9), tag);
    ASSERT_TRUE(actor.has_value());
    EXPECT_EQ(actor->mSourceActorGuid, tag);

    // Executed, each lands in its own table.
    SV::modifyAbilityVariable(mpAbility, SV::kOpAdd, hash, int32_t(6), tag, true);
    SV::modifyBuffVariable(mpBuff, SV::kOpSet, hash, Vector3{1.0f, 2.0f, 3.0f}, tag, true);
    // hash + 1 keeps the Int stored under hash intact. False is the default for an unregistered
    // variable, so no third packet appears in the names below.
    SV::modifyAbilityVariable(mpAbility, SV::kOpAdd, hash + 1, HashedString{4}, tag, false);
    EXPECT_EQ(readValue<int32_t>(*mpAbility->getScriptMemory(), hash), 6);
    EXPECT_EQ(readValue<HashedString>(*mpAbility->getScriptMemory(), hash + 1).mHash, 4u);
    EXPECT_EQ(readValue<Vector3>(mpBuff->mVariables, hash).z, 3.0f);
    EXPECT_EQ(mSink.names(), names({"PktModifyAbilityScriptInt", "PktModifyBuffScriptVector3"}));

    // The ability packet: id 67, the actor, the ability's id, the key, the
    // value, the operation and the tag.
    const std::vector<uint8_t> bytes = mSink.packets()[0].bytes;
    // The fields are packed without gaps: 2 + 8 + 4 + 4 + 4 + 1 + 8 = 31 bytes. The offsets read
    // below are the running sums 0, 2, 10, 14, 18, 22 and 23.
    ASSERT_GE(bytes.size(), 31u);
    auto read = [&bytes](size_t at, size_t width) {
        uint64_t value = 0;
        // Copies a narrow field into the first bytes of a zeroed 64-bit value, which gives the
        // right number where the low byte comes first.
        std::memcpy(&value, bytes.data() + at, width);
        return value;
    };
    EXPECT_EQ(read(0, 2), 67u);
    // The mask keeps the low 48 bits of the eight-byte field; the upper 16 are not compared.
    EXPECT_EQ(read(2, 8) & 0xffffffffffffull, getWorldId(mpHero));
    EXPECT_EQ(read(10, 4), getSlotTag(mpAbility));
    EXPECT_EQ(read(14, 4), hash);
    EXPECT_EQ(read(18, 4), 6u);
    EXPECT_EQ(read(22, 1), SV::kOpAdd);
    EXPECT_EQ(read(23, 8), tag);
}

TEST_F(ScriptRequestTest, ComponentsWithoutAnActorRequestNothing)
{
    // Spawned without a parent, so there is no actor above it that a request could name.
    Component* orphan = spawnComponent(CAbility::sTypeIndex, nullptr);
    ASSERT_NE(orphan, nullptr);
    const uint32_t hash = hashFnv1a("SvOrphan");
    EXPECT_FALSE(SV::buildAbilityRequest(orphan, SV::kOpSet, hash, int32_t(1), 0).has_value());
    EXPECT_FALSE(SV::buildBuffRequest(orphan, SV::kOpSet, hash, int32_t(1), 0).has_value());
    EXPECT_FALSE(SV::buildActorRequest(orphan, SV::kOpSet, hash, int32_t(1), 0).has_value());
    // The default is true and the variable unregistered, so a request that was built after all
    // could show up in the sink.
    SV::modifyAbilityVariable(orphan, SV::kOpSet, hash, int32_t(1), 0, true);
    SV::modifyBuffVariable(nullptr, SV::kOpSet, hash, int32_t(1), 0, true);
    SV::modifyActorVariable(orphan, SV::kOpSet, hash, int32_t(1), 0, true);
    EXPECT_EQ(mSink.count(), 0u);
}

TEST_F(ScriptRequestTest, LevelAndTeamRequests)
{
    auto* level = static_cast<CLevel*>(spawnComponent(CLevel::sTypeIndex, nullptr));
    auto* team = static_cast<CTeam*>(spawnComponent(CTeam::sTypeIndex, level));
    ASSERT_TRUE(level && team);
    team->setTeam(2);
    BehaviorMemory* teamTable = getOrAddScriptMemory(team);
    ASSERT_NE(teamTable, nullptr);
    RolesGuard::becomeServer();
    const uint32_t shared = SV::registerVariable("SvShared", SV::kTypeInt, SV::kReplicateFromServer);
    const uint32_t local = hashFnv1a("SvLocal");

    // Level and team calls take no default. The registered variable is sent, the unregistered one
    // changes the table only, so two calls in each scope leave one packet each.
    SV::modifyLevelVariable(SV::kOpAdd, shared, int32_t(2));
    SV::modifyLevelVariable(SV::kOpAdd, local, int32_t(2));
    EXPECT_EQ(readValue<int32_t>(level->mVariables, shared), 2);
    EXPECT_EQ(readValue<int32_t>(level->mVariables, local), 2);
    SV::modifyTeamVariable(2, SV::kOpAdd, shared, int32_t(5));
    SV::modifyTeamVariable(2, SV::kOpAdd, local, int32_t(5)); // unregistered Int: local
    EXPECT_EQ(readValue<int32_t>(*teamTable, shared), 5);
    EXPECT_EQ(readValue<int32_t>(*teamTable, local), 5);
    EXPECT_EQ(mSink.names(), names({"PktModifyLevelScriptInt", "PktModifyTeamScriptInt"}));

    // A team request of another type needs a registration: an error, no request.
    Kiv::Testing::LogCapture log;
    // Int is the type that a team accepts unregistered. The float stops at the missing
    // registration, before the table is touched.
    SV::modifyTeamVariable(2, SV::kOpSet, local, 1.0f);
    EXPECT_TRUE(log.contains("not registered"));
    EXPECT_EQ(teamTable->find(local, false) != nullptr, true); // the Int stays
    // A float 1.0 written over the Int would read back as 0x3f800000, so 5 shows that the slot was
    // left alone.
    EXPECT_EQ(readValue<int32_t>(*teamTable, local), 5);
    // Teams that do not exist change nothing and send nothing.
    mSink.clear();
    // Uses the registered variable, so it is the missing team and not the registry that stops the
    // packet.
    SV::modifyTeamVariable(3, SV::kOpAdd, shared, int32_t(1));
    SV::modifyTeamVariable(255, SV::kOpAdd, shared, int32_t(1));
    EXPECT_EQ(mSink.count(), 0u);
}
