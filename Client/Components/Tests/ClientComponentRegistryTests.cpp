// The game's client component classes as the game's start-up registers
// them: their positions after every simulation class, their pools, phase
// handlers and message keys, the client's pool overrides, and the message
// keys' derivation from their names.
#include "Client/Components/CActorRepDeathSinker.h"
#include "Client/Components/CAimIndicator.h"
#include "Client/Components/GameBuffCounterPlaque.h"
#include "Client/Components/CCapturePointRep.h"
#include "Client/Components/CClientPlayerController.h"
#include "Client/Components/CClientTransformation.h"
#include "Client/Components/CFenActorRepDelegate.h"
#include "Client/Components/CFlexHexChoiceClient.h"
#include "Client/Components/CInMatchAnalytics.h"
#include "Client/Components/CPingPlaqueAttachment.h"
#include "Client/Components/CPlatformFamilyPlaqueIcon.h"
#include "Client/Components/CReticleIndicator.h"
#include "Client/Components/CRingIndicator.h"
#include "Client/Components/ClientComponentRegistry.h"
#include "Client/Components/CHeroAnimGraphController.h"
#include "Common/Components/CTransformation.h"
#include "Common/Components/SolvaneComponents.h"
#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/ClientMessages.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CAnimController.h"
#include "KivGameplay/Client/Presentation/CBuffCounterPlaque.h"
#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Client/Presentation/CSound2D.h"
#include "KivGameplay/Common/Actions/ActionEnterVisibilityVolume.h"
#include "KivGameplay/Common/Actions/ActionLeaveVisibilityVolume.h"
#include "KivGameplay/Common/Actions/ActorLifecycleEvents.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAimHandler.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

// One expected registration. The type index is held by address because it is assigned only when a
// registry is built, and can differ between registries; reading through the pointer gives the
// current value.
struct Row {
    const char* mpName;
    const uint32_t* mpTypeIndex;
    uint32_t mCapacity;
    std::vector<uint32_t> mSlots; // lifecycle handler slots, ascending
    std::vector<uint32_t> mKeys;  // message keys in the order they are added
};

// The registration table, written out from its own figures (not from the
// registry's tables).
const std::vector<Row>& rows()
{
    // The order of the rows is part of the expectation: row i must be the i-th class the client
    // registers. The capacities serve two tests, one with the client's overrides applied and one
    // without, so for these classes the default and the overridden size have to agree.
    static const std::vector<Row> kRows = {
        {"CAimIndicator", &Kiv::Solvane::CAimIndicator::sTypeIndex, 16, {4}, {}},
        {"CActorRepDeathSinker", &Kiv::Solvane::CActorRepDeathSinker::sTypeIndex, 576, {3}, {0x3e240678}},
        {"CBuffCounterPlaque", &Kiv::Solvane::CBuffCounterPlaque::sTypeIndex, 32, {1, 4}, {}},
        {"CCapturePointRep", &CCapturePointRep::sTypeIndex, 32, {4}, {}},
        {"CClientPlayerController", &CClientPlayerController::sTypeIndex, 4, {4},
         {0x443006e8, 0x4afa074c, 0x0d7402aa, 0x1d71043b}},
        {"CClientTransformation", &CClientTransformation::sTypeIndex, 4, {6}, {0x555f07dc}},
        {"CHeroAnimGraphController", &CHeroAnimGraphController::sTypeIndex, 32, {5},
         {0x236c04bd, 0x36110615, 0x1e770461, 0x4bf00742, 0x3f4306b5, 0x7a1f097c, 0x78d9096b, 0x19ce03f2, 0x0d7402aa,
          0x1d71043b, 0x355405f2, 0x357c0607}},
        {"CInMatchAnalytics", &CInMatchAnalytics::sTypeIndex, 4, {}, {0x3ced0663}},
        {"CFlexHexChoiceClient", &CFlexHexChoiceClient::sTypeIndex, 8, {4}, {0x0aec0272}},
        {"CPingPlaqueAttachment", &Kiv::Solvane::CPingPlaqueAttachment::sTypeIndex, 32, {1, 4}, {}},
        {"CPlatformFamilyPlaqueIcon", &CPlatformFamilyPlaqueIcon::sTypeIndex, 32, {}, {0x7824092f}},
        {"CRingIndicator", &Kiv::Solvane::CRingIndicator::sTypeIndex, 4, {}, {}},
        {"CReticleIndicator", &Kiv::Solvane::CReticleIndicator::sTypeIndex, 16, {}, {}},
        {"CFenActorRepDelegate", &CFenActorRepDelegate::sTypeIndex, 576, {4},
         {0x163803be, 0x156b0391, 0x236c04bd, 0x1e770461, 0x53ab0786, 0x7a1f097c, 0x78d9096b, 0x241504e2, 0x3f4306b5,
          0x43d306dd, 0x198503f1}},
    };
    return kRows;
}

// Collects the phases in which a type does any work. A slot counts if it has either kind of
// handler, and the ascending walk lets the result be compared directly with a row's mSlots.
std::vector<uint32_t> slotsOf(const ComponentType& type)
{
    std::vector<uint32_t> slots;
    for (uint32_t slot = 0; slot < kPhaseCount; ++slot) {
        if (type.mInstanceHandlers[slot] || type.mBatchHandlers[slot])
            slots.push_back(slot);
    }
    return slots;
}

// Keeps the handlers in their stored order, so comparing with a row's mKeys checks the order of
// registration as well as the set of keys.
std::vector<uint32_t> keysOf(const ComponentType& type)
{
    std::vector<uint32_t> keys;
    for (uint32_t i = 0; i < type.mMessageHandlerCount; ++i)
        keys.push_back(type.mMessageHandlers[i].mHash);
    return keys;
}

// The first type of the table with the class name's key, as a search by
// name finds it.
uint32_t firstTypeNamed(const ComponentTypeTable& table, const char* name)
{
    // Names need not be unique, and the lowest index wins. That is how a search for
    // CBuffCounterPlaque ends at the engine's class although the game registers one of the same
    // name.
    for (uint32_t i = 0; i < table.mCount; ++i) {
        if (table.mpTypes[i].mNameHash == Kiv::Base::hashFnv1a(name))
            return i;
    }
    return kNoTypeIndex;
}

// Adler-32 over the name and its terminating zero byte.
uint32_t messageKey(const char* name)
{
    // The sums start at 1 and 0 and are reduced modulo 65521, the largest prime below 65536, so
    // each fits in its 16-bit half of the key.
    uint32_t a = 1;
    uint32_t b = 0;
    // Counting the terminator leaves the low half unchanged but adds it to the high half once
    // more. For "onAimAt" the low sum ends at 682 (0x2aa); the high sum is 2762 before the zero
    // byte and 3444 (0xd74) after it, giving 0x0d7402aa.
    const size_t length = std::strlen(name) + 1;
    for (size_t i = 0; i < length; ++i) {
        // The cast keeps bytes above 127 positive where char is signed.
        a = (a + uint8_t(name[i])) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

// Gives each test a freshly built host world, so the type indices and capacities are those of a
// complete start-up rather than of a registry filled by hand.
class ClientRegistry : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mWorld.ready()); }
    Kiv::Testing::RoleWorld mWorld{Kiv::Solvane::GameRole::kHost};
};

} // namespace

// Checks the layout of the whole type table: the last simulation class marks the border,
// everything before it belongs to the engine or the simulation, and the rest must match the rows
// one for one. A class added to the client's registration needs a row here at the same position.
TEST_F(ClientRegistry, TheFourteenClassesFollowEverySimulationClassInTableOrder)
{
    const ComponentTypeTable table = getComponentTypes();
    uint32_t commonCount = 0;
    // The call fills commonCount, which the next line needs to find the last row.
    const Kiv::Solvane::CommonComponentRow* common = Kiv::Solvane::commonComponentRows(commonCount);
    const uint32_t lastCommon = firstTypeNamed(table, common[commonCount - 1].mpName);
    ASSERT_NE(lastCommon, kNoTypeIndex);
    // Adding 1 turns the comparison into "at or before", since the last class is itself in this
    // loop.
    for (uint32_t i = 0; i < commonCount; ++i)
        EXPECT_LT(firstTypeNamed(table, common[i].mpName), lastCommon + 1) << common[i].mpName;
    EXPECT_LT(CActorRep::sTypeIndex, lastCommon) << "the engine's client classes come before the game's";

    // With the last simulation class at index 99, for example, the game's classes would take 100
    // to 113 and the table would hold 114 types. The check is fatal because the loop below indexes
    // the table up to that end.
    ASSERT_EQ(table.mCount, lastCommon + 1 + rows().size()) << "nothing registers after the game's client classes";
    uint32_t tableCount = 0;
    // The registry's own table is compared with the expected rows too, so a difference between
    // what it lists and what was registered shows up. Its size is checked first, as the loop
    // indexes it by row.
    const Kiv::Solvane::ClientComponentRow* table14 = Kiv::Solvane::clientComponentRows(tableCount);
    ASSERT_EQ(tableCount, rows().size());
    for (uint32_t i = 0; i < rows().size(); ++i) {
        const Row& row = rows()[i];
        SCOPED_TRACE(row.mpName);
        const uint32_t index = lastCommon + 1 + i;
        EXPECT_EQ(*row.mpTypeIndex, index);
        const ComponentType& type = table.mpTypes[index];
        EXPECT_EQ(type.mTypeIndex, index);
        EXPECT_EQ(type.mNameHash, Kiv::Base::hashFnv1a(row.mpName));
        EXPECT_EQ(type.capacity(), row.mCapacity);
        // Equality of the whole list makes an extra handler fail just as a missing one does.
        EXPECT_EQ(slotsOf(type), row.mSlots);
        EXPECT_EQ(type.mParallelMask, 0u) << "every phase runs on the frame thread";
        EXPECT_EQ(keysOf(type), row.mKeys);
        // slotsOf also accepts batch handlers, so this separately demands a per-instance handler
        // in each expected slot.
        for (uint32_t slot : row.mSlots)
            EXPECT_NE(type.mInstanceHandlers[slot], nullptr) << "slot " << slot;
        EXPECT_STREQ(table14[i].mpName, row.mpName);
        EXPECT_EQ(table14[i].mDefaultCapacity, row.mCapacity);
    }
}

// Having no handlers must not keep a class out of the table: the type has to exist, with every
// phase slot and the message list empty.
TEST_F(ClientRegistry, TheIndicatorsWithoutHandlersRegisterNone)
{
    for (const uint32_t index : {Kiv::Solvane::CRingIndicator::sTypeIndex, Kiv::Solvane::CReticleIndicator::sTypeIndex}) {
        const ComponentType* type = getComponentType(index);
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(slotsOf(*type).empty());
        EXPECT_EQ(type->mMessageHandlerCount, 0u);
    }
}

TEST_F(ClientRegistry, TheClientsPoolOverridesHold)
{
    struct Pool {
        uint32_t mTypeIndex;
        uint32_t mCapacity;
    };
    // Built inside the test because the indices are valid only once SetUp has created the world; a
    // table initialised earlier would copy unassigned values.
    const Pool pools[] = {
        {CActorRep::sTypeIndex, 576},
        {CMesh::sTypeIndex, 10240},
        {Kiv::Solvane::CActorRepDeathSinker::sTypeIndex, 576},
        {CSound2D::sTypeIndex, 128},
    };
    // Asks for the capacity in force in the running world, so it covers the overrides being
    // applied at start-up and not just being listed.
    for (const Pool& pool : pools)
        EXPECT_EQ(getComponentTypeCapacity(pool.mTypeIndex), pool.mCapacity) << pool.mTypeIndex;
}

// Two classes share one name and therefore one name hash. Code that wants the game's class must
// use its sTypeIndex, since a lookup by name gives the engine's.
TEST_F(ClientRegistry, TwoBuffCounterPlaquesKeepTheirOwnIndexAndTheNameFindsTheEngines)
{
    const ComponentTypeTable table = getComponentTypes();
    // The unqualified name is the engine's class, through the using directive at the top; the
    // game's class needs its namespace spelled out.
    const uint32_t engine = CBuffCounterPlaque::sTypeIndex;
    const uint32_t game = Kiv::Solvane::CBuffCounterPlaque::sTypeIndex;
    ASSERT_NE(engine, game);
    uint32_t named = 0;
    // Counts all matches instead of stopping at the first, which shows that the second
    // registration neither replaced the first nor was dropped.
    for (uint32_t i = 0; i < table.mCount; ++i)
        named += table.mpTypes[i].mNameHash == Kiv::Base::hashFnv1a("CBuffCounterPlaque") ? 1 : 0;
    EXPECT_EQ(named, 2u);
    // The differing sizes show that capacity is kept per type: a value shared through the name
    // would make both equal.
    EXPECT_EQ(getComponentTypeCapacity(engine), 128u);
    EXPECT_EQ(getComponentTypeCapacity(game), 32u);
    EXPECT_EQ(firstTypeNamed(table, "CBuffCounterPlaque"), engine);
    EXPECT_LT(engine, game);
}

namespace {

// An empty component that can be registered under any name, so capacities can be tested without
// the real classes.
class NamedProbe : public Component {
public:
    static uint32_t sTypeIndex;
};
uint32_t NamedProbe::sTypeIndex = kNoTypeIndex;

} // namespace

// The first override for a name wins: a value set before the client's
// table keeps its place, and setting the table twice changes nothing.
TEST(ClientPoolCapacities, TheFirstOverrideWinsAndASecondCallChangesNothing)
{
    ComponentRegistry registry;
    // Set ahead of the client's table, so 7 has to survive the table's own entry for CMesh, which
    // gives 10240 in a normal world.
    registry.setCapacityOverride(Kiv::Base::hashFnv1a("CMesh"), 7);
    Kiv::Solvane::setClientPoolCapacities(registry);
    Kiv::Solvane::setClientPoolCapacities(registry);
    struct Case {
        const char* mpName;
        uint32_t mCapacity;
    };
    // CMesh shows the earlier override, the next four the client's values, and NotOverridden falls
    // back to the default of 3 passed at registration.
    const Case cases[] = {{"CMesh", 7}, {"CActorRep", 576}, {"CActorRepDeathSinker", 576}, {"CSound2D", 128},
                          {"CCamera", 1}, {"NotOverridden", 3}};
    for (const Case& entry : cases) {
        // Registration comes after the overrides because the capacity is looked up by name at that
        // point. The returned index is used, as the probe's single static cannot hold one index
        // for each of the six names.
        const uint32_t index = registerComponentClass<NamedProbe>(registry, entry.mpName, 3);
        ASSERT_NE(index, ComponentRegistry::kNoType);
        EXPECT_EQ(registry.types()[index].capacity(), entry.mCapacity) << entry.mpName;
    }
    uint32_t count = 0;
    Kiv::Solvane::clientComponentCapacities(count);
    EXPECT_EQ(count, 18u);
    // The registry is local to this test, so no index into it may remain in the static.
    NamedProbe::sTypeIndex = kNoTypeIndex;
}

// Outside registerClientComponents the classes' routines have no registry
// and register nothing; inside it they register into the registry given.
TEST(ClientComponentRegistration, TheRoutinesRegisterOnlyIntoTheRegistryBeingBuilt)
{
    // Remembered rather than assumed, because a world built by an earlier test may have left an
    // index here.
    const uint32_t before = Kiv::Solvane::CAimIndicator::sTypeIndex;
    EXPECT_EQ(Kiv::Solvane::clientRegistrationTarget(), nullptr);
    Kiv::Solvane::CAimIndicator::registerComponent();
    EXPECT_EQ(Kiv::Solvane::CAimIndicator::sTypeIndex, before);

    // Registering into this local registry overwrites the real classes' static indices, which
    // would point into a destroyed registry after the test; the loop at the end therefore resets
    // them all.
    ComponentRegistry registry;
    Kiv::Solvane::registerClientComponents(registry);
    // The target is set only for the duration of the call, so a later stray registerComponent has
    // nowhere to go.
    EXPECT_EQ(Kiv::Solvane::clientRegistrationTarget(), nullptr);
    // Fatal, because the loop reads the registry's types by row index.
    ASSERT_EQ(registry.typeCount(), rows().size());
    for (uint32_t i = 0; i < rows().size(); ++i) {
        // With no simulation classes registered first, the indices start at 0 and equal the row
        // numbers.
        EXPECT_EQ(*rows()[i].mpTypeIndex, i) << rows()[i].mpName;
        EXPECT_EQ(registry.types()[i].capacity(), rows()[i].mCapacity) << "no override: the default";
    }
    // The next world registers again and sets the indices anew.
    for (const Row& row : rows())
        *const_cast<uint32_t*>(row.mpTypeIndex) = kNoTypeIndex;
}

// Ties together three things that must agree: the message's name, the key written out here and the
// constant the code sends or handles. The constants' identifiers often differ from the names, as
// with kMsgForceDeath and "onActorDeath", and it is the name that determines the key.
TEST(ClientMessageKeys, EachKeyIsTheChecksumOfItsName)
{
    struct Key {
        const char* mpName;
        uint32_t mKey;
        uint32_t mConstant;
    };
    const Key keys[] = {
        {"onActorDeath", 0x236c04bd, ActorLifecycle::kMsgForceDeath},
        {"onHeroReady", 0x1e770461, ActorLifecycle::kMsgHeroReady},
        {"onAimAt", 0x0d7402aa, CAimHandler::kMsgAbilityAimAt},
        {"onAimCancel", 0x1d71043b, CAimHandler::kMsgAimCancel},
        {"onEnterVisibilityVolume", 0x7a1f097c, ActionEnterVisibilityVolume::kMessage},
        {"onLeaveVisibilityVolume", 0x78d9096b, ActionLeaveVisibilityVolume::kMessage},
        {"onSetScale", 0x19ce03f2, CActor::kMsgActorScaleChanged},
        {"onAbilityCancel", 0x355405f2, CAbility::kMsgAbilityCancel},
        {"onLockAnimation", 0x357c0607, CAnimController::kMsgFreezeAnimation},
        {"onAnimRequested", 0x36110615, MsgPlayAnimation},
        {"onTransformation", 0x3f4306b5, Kiv::Solvane::CTransformation::kMsgFormChanged},
    };
    for (const Key& key : keys) {
        // The computed value is checked against the literal first, so a failure tells a wrong name
        // or literal from a constant that has drifted.
        EXPECT_EQ(messageKey(key.mpName), key.mKey) << key.mpName;
        EXPECT_EQ(key.mConstant, key.mKey) << key.mpName;
    }
    // The weapon-type key is a fixed value, not the checksum of its name.
    EXPECT_EQ(CHeroAnimGraphController::kMsgWeaponTypeChanged, 0x4bf00742u);
    // Guards the exception: deriving this key from the name like the others would change its
    // value, and it would no longer match the key listed for CHeroAnimGraphController.
    EXPECT_NE(messageKey("onWeaponTypeChanged"), 0x4bf00742u);
}
