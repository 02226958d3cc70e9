// Design queries: run-modifier factors, session authority and host, level
// variables, locators and level-logic spawning, and the defaults a world
// without level, mode or session gives.
#include "Common/Helpers/AbilityTray.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Statics/SessionGlobals.h"
#include "Common/Tests/DesignWorld.h"

#include "KivBase/Events/EventBus.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CScriptMemory.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Kiv::Solvane;
using Kiv::Solvane::Testing::DesignWorld;

namespace {

// "Buff_Increase_AttackSpeed" is the shared buffs' definition and the two
// modifiers the hero core file's (each linked once).

const Kiv::Gameplay::BuffDescriptor kAttackSpeed{"Buff_Increase_AttackSpeed", 0, 20, 0, 0, {}, 0};
// Specials and utility each have their own descriptor, so a test can raise one factor while the
// other must stay at 1.
const Kiv::Gameplay::BuffDescriptor kSpecials{"Buff_Shimmering_Activated_Specials", 0, 10, 0, 0, {}, 0};
const Kiv::Gameplay::BuffDescriptor kUtility{"Buff_Shimmering_Activated_Utility", 0, 10, 0, 0, {}, 0};

} // namespace

// The damage factor adds 0.15 for each active power and does not compound: powers 1 and 3 give
// 1.3, not 1.15 * 1.15 = 1.3225. Thorn then multiplies by 1.35, and only when the caller passes
// true: 1.3 * 1.35 = 1.755. Attack time drops by 0.1 a stack, and pacing multiplies the result by
// 0.8.
TEST(RunModifiers, FactorsFollowTheActiveModifiers)
{
    struct Case {
        const char* name;
        // Level variables to write before the factors are read, as pairs of key and value; a flag
        // left out stays missing rather than 0.
        std::vector<std::pair<uint32_t, int32_t>> variables;
        int32_t attackSpeedStacks;
        // Expected from heroDamageFactor(false), which has to leave thorn out even when its
        // variable is set.
        float damage;
        // Expected from heroDamageFactor(true); it equals damage wherever thorn is not active.
        float damageWithThorn;
        float attackTime;
    };
    // The attack-time rows work out as 1 - 3 * 0.1 = 0.7, then 0.7 * 0.8 = 0.56 with pacing, and 1
    // - 12 * 0.1 = -0.2. The last row records that the factor is not clamped at zero, so a caller
    // can receive a negative one. The flag rows show that a modifier counts at the value 1, not at
    // just any nonzero value.
    const Case cases[] = {
        {"none", {}, 0, 1.0f, 1.0f, 1.0f},
        {"power 1 alone", {{kRogueVar_HasActivated_Shimmering_Power1, 1}}, 0, 1.15f, 1.15f, 1.0f},
        {"power 1 and 3 with thorn",
         {{kRogueVar_HasActivated_Shimmering_Power1, 1},
          {kRogueVar_HasActivated_Shimmering_Power3, 1},
          {kRogueVar_HasActivated_Shimmering_Thorn, 1}},
         0, 1.3f, 1.755f, 1.0f},
        {"all four powers",
         {{kRogueVar_HasActivated_Shimmering_Power1, 1},
          {kRogueVar_HasActivated_Shimmering_Power2, 1},
          {kRogueVar_HasActivated_Shimmering_Power3, 1},
          {kRogueVar_HasActivated_Shimmering_Power4, 1}},
         0, 1.6f, 1.6f, 1.0f},
        {"a flag holding 2 is inactive",
         {{kRogueVar_HasActivated_Shimmering_Power1, 2}, {kRogueVar_HasActivated_Shimmering_Thorn, 2}}, 0, 1.0f, 1.0f,
         1.0f},
        {"three attack-speed stacks", {}, 3, 1.0f, 1.0f, 0.7f},
        {"three stacks under pacing", {{kRogueVar_HasActivated_Shimmering_Pacing, 1}}, 3, 1.0f, 1.0f, 0.56f},
        {"twelve stacks have no bound", {}, 12, 1.0f, 1.0f, -0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row keeps the variables and stacks of one row from reaching the
        // next.
        DesignWorld world;
        ASSERT_TRUE(world.ready());
        // The level comes first because the variables written below belong to it.
        ASSERT_NE(world.addLevel(), nullptr);
        for (const auto& [key, value] : c.variables)
            world.setLevelInt(key, value);
        Kiv::Gameplay::CActor* hero = world.addPlayer();
        // Rows with 0 stacks leave the buff off entirely, so they cover a hero that has never had
        // it.
        if (c.attackSpeedStacks > 0)
            world.addBuff(hero, kAttackSpeed, c.attackSpeedStacks);
        EXPECT_FLOAT_EQ(RunModifiers::heroDamageFactor(false), c.damage);
        EXPECT_FLOAT_EQ(RunModifiers::heroDamageFactor(true), c.damageWithThorn);
        // An absolute tolerance is used because 1 - 1.2 cancels most of the digits: the rounding
        // error left over can exceed the few units in the last place that EXPECT_FLOAT_EQ allows
        // around -0.2.
        EXPECT_NEAR(RunModifiers::attackTimeFactor(hero), c.attackTime, 1e-6f);
    }
}

// Each factor is read twice, first with nothing active and then with its variable or buff present,
// so the second value can only come from what was set in between.
TEST(RunModifiers, ProjectionPizzaSpecialsAndUtility)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    ASSERT_NE(world.addLevel(), nullptr);
    Kiv::Gameplay::CActor* hero = world.addPlayer();
    Kiv::Gameplay::EvalContext ctx; // the callbacks ignore it

    EXPECT_FLOAT_EQ(RunModifiers::projectionFactor(ctx), 1.0f);
    EXPECT_FLOAT_EQ(RunModifiers::plunderedPizzaFactor(ctx), 1.0f);
    EXPECT_FLOAT_EQ(RunModifiers::specialsFactor(hero), 1.0f);
    EXPECT_FLOAT_EQ(RunModifiers::utilityFactor(hero), 1.0f);
    // Without a hero there is no buff to find, and the factor is the neutral 1 rather than 0,
    // which would wipe out whatever it multiplies.
    EXPECT_FLOAT_EQ(RunModifiers::specialsFactor(nullptr), 1.0f);

    world.setLevelInt(kRogueVar_HasActivated_Shimmering_Projection, 1);
    world.setLevelInt(kRogueVar_HasActivated_Shimmering_PlunderedPizza, 1);
    world.addBuff(hero, kSpecials, 1);
    EXPECT_FLOAT_EQ(RunModifiers::projectionFactor(ctx), 1.3f);
    EXPECT_FLOAT_EQ(RunModifiers::plunderedPizzaFactor(ctx), 0.5f);
    EXPECT_FLOAT_EQ(RunModifiers::specialsFactor(hero), 0.5f);
    // The specials buff is already on the hero here, so a utility factor still at 1 proves that
    // the two lookups do not share a buff.
    EXPECT_FLOAT_EQ(RunModifiers::utilityFactor(hero), 1.0f);
    world.addBuff(hero, kUtility, 1);
    EXPECT_FLOAT_EQ(RunModifiers::utilityFactor(hero), 0.5f);
    // Projection and plundered pizza are active at this point, yet neither enters the damage
    // factor, which depends on the powers and thorn.
    EXPECT_FLOAT_EQ(RunModifiers::heroDamageFactorWithThorn(ctx), 1.0f);
}

// The steps build on one another: no session, then a session, then a lost authority, then the
// host's id. The order matters, since each expectation relies on the state that the steps before
// it left behind.
TEST(SessionQueries, AuthorityAndHost)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    // No session: authority, no session object, the flag false.
    EXPECT_TRUE(SessionHelpers::isAuthority());
    EXPECT_TRUE(SessionHelpers::isAuthorityCallback());
    EXPECT_FALSE(SessionHelpers::hasSessionObject());
    EXPECT_FALSE(SessionHelpers::authorityFlag());

    ASSERT_NE(world.addSession(), nullptr);
    EXPECT_TRUE(SessionHelpers::hasSessionObject());
    EXPECT_TRUE(SessionHelpers::isAuthority());
    // Adding a session does not raise the flag by itself; it stays false until the world switches
    // it on below.
    EXPECT_FALSE(SessionHelpers::authorityFlagCallback());
    world.mbSessionFlag = true;
    EXPECT_TRUE(SessionHelpers::authorityFlag());
    // The session flag is still true here, so a false authorityFlag() can only come from the
    // authority check in front of it.
    world.mbAuthority = false;
    EXPECT_FALSE(SessionHelpers::isAuthority());
    EXPECT_FALSE(SessionHelpers::authorityFlag()); // not the authority: the flag is not read

    // The host's id against local slot 0's.
    EXPECT_FALSE(SessionHelpers::isLocalPlayerHost()); // both empty
    // One known id is not enough: with the host's id still empty, the answer has to stay false.
    world.setLocalId("peer-a");
    EXPECT_FALSE(SessionHelpers::isLocalPlayerHost()); // the host is not known yet
    Kiv::Gameplay::CActor* host = world.addPlayer();
    world.makeHost(host, "peer-a");
    EXPECT_TRUE(SessionHelpers::isLocalPlayerHost());
    // The ids "peer-a2" and "peer-" differ from the local "peer-a" by one character more and one
    // less. They catch a comparison that stops at the shorter length and would accept a common
    // prefix.
    world.makeHost(host, "peer-a2");
    EXPECT_FALSE(SessionHelpers::isLocalPlayerHost());
    world.makeHost(host, "peer-");
    EXPECT_FALSE(SessionHelpers::isLocalPlayerHost());
    // The match is restored and asserted first, so the false after clearRememberedHost() comes
    // from the clearing and not from the earlier mismatch.
    world.makeHost(host, "peer-a");
    ASSERT_TRUE(SessionHelpers::isLocalPlayerHost());
    SessionHelpers::clearRememberedHost();
    EXPECT_FALSE(SessionHelpers::isLocalPlayerHost());
    EXPECT_TRUE(SessionGlobals::instance().isHostPlayerPresent()); // the host's actor is still known
}

// A session component alone is not enough: the query also needs the object behind mpDelegate, so
// the test removes that object while the component stays.
TEST(SessionQueries, GameSessionComponentNeedsItsSessionObject)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    EXPECT_FALSE(hasGameSessionComponent());
    Kiv::Gameplay::CGameSession* session = world.addSession();
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(hasGameSessionComponent());
    Kiv::Gameplay::GameSessionDelegate* object = session->mpDelegate;
    session->mpDelegate = nullptr;
    EXPECT_FALSE(hasGameSessionComponent());
    // The pointer goes back before the world is destroyed, so that teardown finds the session as
    // addSession() left it.
    session->mpDelegate = object;
}

// Only index 1 of the session object's mode queries counts, and only while
// the session and its object exist.
TEST(SessionQueries, ModeQueryOneNeedsTheSessionObject)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    EXPECT_FALSE(gameSessionModeQuery1()); // no session
    Kiv::Gameplay::CGameSession* session = world.addSession();
    ASSERT_NE(session, nullptr);
    // The cast is unchecked and relies on addSession() installing a SwitchableSession; a world
    // that installs another delegate type would make the write to mbModeQuery1 undefined
    // behaviour.
    auto* object = static_cast<Testing::SwitchableSession*>(session->mpDelegate);
    EXPECT_FALSE(gameSessionModeQuery1());
    object->mbModeQuery1 = true;
    EXPECT_TRUE(gameSessionModeQuery1());
    // The object keeps mbModeQuery1 at true while detached, so the false below comes from the
    // missing delegate and not from the switch.
    session->mpDelegate = nullptr;
    EXPECT_FALSE(gameSessionModeQuery1());
    session->mpDelegate = object;
    // The qualified name bypasses the override and calls the base class directly. It answers false
    // although mbModeQuery1 is still true, so the true above came from the override.
    EXPECT_FALSE(object->Kiv::Gameplay::GameSessionDelegate::modeQuery(1)) << "the engine's default answer";
}

// Index 4 is the answer for every type without a button, below the range (-1, 0, 1) as well as
// above it (6). Types 4 and 5 map crosswise, to 3 and 2, so the index cannot be computed as type -
// 2.
TEST(AbilityTray, TypesTwoToFiveOwnAButton)
{
    const std::pair<int32_t, int32_t> cases[] = {{-1, 4}, {0, 4}, {1, 4}, {2, 0}, {3, 1}, {4, 3}, {5, 2}, {6, 4}};
    for (const auto& [type, index] : cases)
        EXPECT_EQ(abilityTypeToTrayIndex(type), index) << type;
}

// Reads are checked without a level, with a level that lacks the variable, after writes, and once
// the level is being destroyed. The default -7 is a value that nothing here stores, so seeing it
// proves that no variable was found.
TEST(LevelVariables, ReadsDefaultsAndSetsThroughTheAction)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    EXPECT_EQ(LevelVariables::getInt(RogueVar_CurrentChapter, -7), -7); // no level
    EXPECT_FLOAT_EQ(LevelVariables::getFloat(RogueVar_CurrentChapter, 2.5f), 2.5f);
    EXPECT_TRUE(LevelVariables::isMirefangFlagClear());
    LevelVariables::setInt(RogueVar_CurrentChapter, 3); // nothing to write into
    ASSERT_NE(world.addLevel(), nullptr);
    // The write made before the level existed was dropped, not kept for later: the new level still
    // answers with the default.
    EXPECT_EQ(LevelVariables::getInt(RogueVar_CurrentChapter, -7), -7);

    int published = 0;
    // The handler has to be a plain function pointer and so cannot capture the local counter; it
    // reaches the counter through this static. The static outlives the call, which is why it is
    // assigned separately on the next line instead of by its initializer, which would run only
    // once.
    static int* spPublished = nullptr;
    spPublished = &published;
    const uint32_t modifyKey = Kiv::Base::hashFnv1a("gameEvent_onModifyLevelScriptVar");
    // The counter's address doubles as the subscriber's identity, and unsubscribeAll() below must
    // be given the same address.
    Kiv::Base::gGameEventBus.subscribeAny(&published, modifyKey,
                                          reinterpret_cast<Kiv::Base::EventBus::AnyHandler>(+[](void*) {
                                              ++*spPublished;
                                          }),
                                          0, nullptr, nullptr);

    LevelVariables::setInt(RogueVar_CurrentChapter, 3);
    EXPECT_EQ(LevelVariables::getInt(RogueVar_CurrentChapter, 0), 3);
    LevelVariables::setFloat(kRogueVar_CurrentRoomWeather, 0.25f);
    EXPECT_FLOAT_EQ(LevelVariables::getFloat(kRogueVar_CurrentRoomWeather, 0.0f), 0.25f);
    // A name is stored in an integer cell. 0xabcdef01 has its top bit set and reads back as a
    // negative int32_t, hence the cast to unsigned before comparing.
    LevelVariables::setName(kRogueVar_RoomId, 0xabcdef01u);
    EXPECT_EQ(static_cast<uint32_t>(LevelVariables::getInt(kRogueVar_RoomId, 0)), 0xabcdef01u);
    // The count is compared with this snapshot and not with a fixed number, so the check does not
    // depend on how many events the writes above publish.
    const int afterWrites = published;
    // An equal value changes nothing and publishes nothing.
    LevelVariables::setInt(RogueVar_CurrentChapter, 3);
    EXPECT_EQ(published, afterWrites);
    // The bus is global and would keep the handler past this test; a later event would then write
    // through spPublished into a dead stack variable.
    Kiv::Base::gGameEventBus.unsubscribeAll(&published);

    // A flag stored as 0 reads as clear, just like the missing flag earlier; the value 1 ends
    // that.
    world.setLevelInt(LevelVariables::kMirefangFlagVariable, 0);
    EXPECT_TRUE(LevelVariables::isMirefangFlagClear());
    world.setLevelInt(LevelVariables::kMirefangFlagVariable, 1);
    EXPECT_FALSE(LevelVariables::isMirefangFlagClear());

    // findInt: null for a missing variable, the cell of a present one (a
    // variable at 0 included).
    EXPECT_EQ(LevelVariables::findInt(0x7585F095u), nullptr);
    world.setLevelInt(0x7585F095u, 0);
    const int32_t* gate = LevelVariables::findInt(0x7585F095u);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(*gate, 0);
    // The cell is looked up again after the write, so the check does not rely on the earlier
    // pointer still being valid.
    world.setLevelInt(0x7585F095u, -4);
    EXPECT_EQ(*LevelVariables::findInt(0x7585F095u), -4);

    // A level waiting for its destruction holds no variables.
    world.mpLevel->destroy(0);
    // This variable held -4 and the chapter held 3 a moment ago, so null and -7 show that the
    // dying level is skipped rather than read.
    EXPECT_EQ(LevelVariables::findInt(0x7585F095u), nullptr);
    EXPECT_EQ(LevelVariables::getInt(RogueVar_CurrentChapter, -7), -7);
    EXPECT_TRUE(LevelVariables::isMirefangFlagClear());
}

// The same key 5 is used for a logic's table and for an actor's component table. Both give the
// caller's default when the owner or the key is missing.
TEST(ScriptMemory, LogicAndComponentTables)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    Kiv::Gameplay::LevelLogicRunContext context;
    EXPECT_EQ(ScriptMemory::getInt(context, 5, 9), 9); // no owner
    // With no owner there is no table to write into; the call has to return without effect.
    ScriptMemory::setInt(context, 5, 1);

    Kiv::Gameplay::CLevel* level = world.addLevel();
    ASSERT_NE(level, nullptr);
    auto* logic = Kiv::Gameplay::componentAs<Kiv::Gameplay::CLevelLogic>(
        Kiv::Gameplay::createComponent(level, Kiv::Gameplay::CLevelLogic::sTypeIndex));
    ASSERT_NE(logic, nullptr);
    context.mpOwner = logic;
    // The owner now exists but key 5 has not been written, so the default 9 still applies.
    EXPECT_EQ(ScriptMemory::getInt(context, 5, 9), 9);
    ScriptMemory::setInt(context, 5, 42);
    EXPECT_EQ(ScriptMemory::getInt(context, 5, 9), 42);

    Kiv::Gameplay::CActor* actor = world.addPlayer();
    EXPECT_EQ(ScriptMemory::getComponentInt(actor, 5, -1), -1);
    // A read must not add the memory component as a side effect, or merely asking for a value
    // would change the actor.
    EXPECT_EQ(Kiv::Gameplay::findScriptMemory(actor), nullptr); // not created by the read
    // The write side does create the memory on demand; after it, key 5 holds 17 and the same read
    // finds it.
    Kiv::Gameplay::ScriptVariables::applyToTable(Kiv::Gameplay::getOrAddScriptMemory(actor), 1, 5, 17);
    EXPECT_EQ(ScriptMemory::getComponentInt(actor, 5, -1), 17);
    EXPECT_EQ(ScriptMemory::getComponentInt(nullptr, 5, -1), -1);
}

// Locators are looked up by name hash in the level's set. Spawned logic is checked by counting
// components, since spawnLevelLogic() returns nothing to test.
TEST(LevelHelpers, LocatorsAndSpawnedLogic)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    const uint32_t door = Kiv::Base::hashFnv1a("Door");
    EXPECT_FALSE(LevelHelpers::hasLocator(door)); // no level
    LevelHelpers::spawnLevelLogic(1, {});         // no level: nothing

    Kiv::Gameplay::CLevel* level = world.addLevel();
    ASSERT_NE(level, nullptr);
    ASSERT_NE(level->getLocatorSet(), nullptr);
    EXPECT_FALSE(LevelHelpers::hasLocator(door)); // empty set
    level->getLocatorSet()->setLocator(door, Kiv::Math::Matrix4{}, 0, true);
    EXPECT_TRUE(LevelHelpers::hasLocator(door));
    EXPECT_FALSE(LevelHelpers::hasLocator(Kiv::Base::hashFnv1a("Window")));

    // Counts the logic components by enumerating them into a scratch buffer of 4096 pointers; only
    // the returned count is used.
    auto logicCount = [] {
        std::vector<Kiv::Gameplay::Component*> all(4096);
        return Kiv::Gameplay::enumerateComponents(all.data(), 4096, Kiv::Gameplay::CLevelLogic::sTypeIndex, true);
    };
    const uint32_t before = logicCount();
    LevelLogicPayload payload;
    for (uint32_t i = 0; i < 6; ++i)
        payload.mWords[i] = 100 + i;
    payload.mValue = 7;
    // The component is created even though no logic goes by this name, so the count rises by
    // exactly one.
    LevelHelpers::spawnLevelLogic(Kiv::Base::hashFnv1a("NoSuchLogic"), payload);
    EXPECT_EQ(logicCount(), before + 1);

    // Fill the pool: a further spawn does nothing.
    while (Kiv::Gameplay::createComponent(level, Kiv::Gameplay::CLevelLogic::sTypeIndex)) {
    }
    // Taken once createComponent() has returned null, so the next spawn meets a full pool and must
    // cope with getting no component.
    const uint32_t full = logicCount();
    LevelHelpers::spawnLevelLogic(1, payload);
    EXPECT_EQ(logicCount(), full);
}

TEST(PartyHelpers, CountsHeroFlagsOfFlaggedActors)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    // Both outputs start at 9, so the zeros below prove that the function overwrites them instead
    // of adding to what the caller passed in.
    uint32_t first = 9;
    uint32_t second = 9;
    PartyHelpers::countHeroFlags(first, second);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 0u);
    Kiv::Gameplay::CActor* a = world.addPlayer();
    Kiv::Gameplay::CActor* b = world.addPlayer();
    Kiv::Gameplay::CActor* c = world.addPlayer();
    Kiv::Gameplay::CActor* d = world.addPlayer();
    // State flags 5 and 17 are required by every query's defaults.
    Kiv::Gameplay::changeWorldFlags(a, 0x21 | 0x20000 | 0x40000, true);
    // Masks 0x40000 and 0x80000 are bits 18 and 19. This actor carries both, while the one before
    // has only bit 18 and the one after only bit 19. The offered actors thus hold four such marks,
    // yet the totals add up to 3, so the result is not a plain count per bit.
    Kiv::Gameplay::changeWorldFlags(b, 0x21 | 0x20000 | 0x40000 | 0x80000, true);
    Kiv::Gameplay::changeWorldFlags(c, 0x21 | 0x20000 | 0x80000, true);
    Kiv::Gameplay::changeWorldFlags(d, 0x20020 | 0x40000, true); // not offered: no flag 0
    PartyHelpers::countHeroFlags(first, second);
    EXPECT_EQ(first, 2u);
    EXPECT_EQ(second, 1u);
}

// Every query without a level, a mode or a session answers its default.
TEST(DesignQueries, MissingComponentsGiveTheDefaults)
{
    struct Case {
        bool level;
        bool mode;
        bool session;
    };
    // Every row leaves out at least one of the three parts, so no row describes a complete game.
    const Case cases[] = {{false, false, false}, {true, false, false}, {false, true, false},
                          {false, false, true},  {true, true, false},  {true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << c.mode << c.session);
        DesignWorld world;
        ASSERT_TRUE(world.ready());
        if (c.level)
            world.addLevel();
        if (c.mode)
            world.addMode();
        if (c.session)
            world.addSession();
        // The presence of a mode is the one answer that varies with the row; the expectations
        // after the next line are the same for all six.
        EXPECT_EQ(GameModeHelpers::currentMode() != nullptr, c.mode);
        EXPECT_EQ(GameModeHelpers::currentModeOrNull() != nullptr, c.mode);
        // A mode just added has kind 0, the same answer as no mode at all, so callers cannot tell
        // the two apart by kind.
        EXPECT_EQ(GameModeHelpers::modeKind(), 0);
        EXPECT_FALSE(GameModeHelpers::hasModeVariant());
        EXPECT_FALSE(GameModeHelpers::isArenaKind());
        EXPECT_FALSE(GameModeHelpers::flag564());
        EXPECT_FALSE(GameModeHelpers::isUnlockAll());
        // Authority defaults to true, unlike the other session queries: a game without a session
        // has to be able to run its own logic.
        EXPECT_TRUE(SessionHelpers::isAuthority());
        EXPECT_EQ(LevelVariables::getInt(RogueVar_CurrentChapter, 4), 4);
        EXPECT_FALSE(LevelVariables::hasActivatedShimmeringThorn());
        // True asks for thorn as well, and with no variables to read the factor is still the
        // neutral 1.
        EXPECT_FLOAT_EQ(RunModifiers::heroDamageFactor(true), 1.0f);
        EXPECT_FLOAT_EQ(RunModifiers::attackTimeFactor(nullptr), 1.0f);
        EXPECT_FALSE(LevelHelpers::hasLocator(1));
        EXPECT_FALSE(ChapterHelpers::isLateChapter());
        EXPECT_FALSE(ArenaHelpers::isStage1());
        EXPECT_FALSE(ArenaHelpers::isStage3or4());
        EXPECT_EQ(PlayerInfo::artifactCount(nullptr), 0u);
        EXPECT_TRUE(RunGuards::isSaveMismatch()); // kind 0: a mode that continues no save
        Kiv::Gameplay::LevelLogicRunContext context;
        EXPECT_FALSE(RunGuards::hasHostLeft(context));
        EXPECT_FALSE(SessionGlobals::instance().isHostPlayerPresent());
    }
}
