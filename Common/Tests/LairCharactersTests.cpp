// The home lair's characters and arrivals as the lair modes start them
// ("HomeLair_RuleSet_ActorSpawn"): each hero who becomes ready is counted,
// placed at its own spot and welcomed once per visit; the extra tutorial's
// step follows the welcome chain; the characters no player plays are placed
// from the NPC manifest on every arrival, the played ones never; a missing
// manifest entry places nobody with one Warning; the narrative appearance
// hides and freezes its bearer, then shows it with the portal effect.
#include "Common/Behaviors/BlockRegistration.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_LairCharacters.h"
#include "Common/Behaviors/LevelLogic/LevelLogic_RogueChapterRooms.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/ComponentTriggers.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/DesignHelpers.h"
#include "Common/Helpers/LairHelpers.h"
#include "Common/Helpers/PlayerInfoOps.h"
#include "Common/Helpers/PlayerStatistics.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Models/GameStateRecord.h"
#include "Common/Statics/LevelVariableKeys.h"
#include "Common/Tests/ArchetypeWorld.h"
#include "Common/Tests/GameBlockRegistration.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "Common/Tests/EventListener.h"
#include "Common/Tests/LiveWorld.h"
#include "KivBase/Components/ComponentIterator.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Actions/ActionActorCreate.h"
#include "KivGameplay/Common/Blocks/BlockRegistries.h"
#include "KivGameplay/Common/Buffs/BuffEvents.h"
#include "KivGameplay/Common/Components/ActorFlags.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/ConditionBehaviors.h"
#include "KivGameplay/Common/LevelLogic/LevelLogicCallbacks.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ActorQuery.h"
#include "KivGameplay/Common/World/BuildingBlockRegistry.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/DesignImage.h"
#include "Testing/Scenarios/RoleWorld.h"
#include "Common/DesignData/DesignTypeRegistration.h"
#include "KivBase/World/DefinitionPools.h"
#include "Testing/LogCapture.h"
#include "Testing/SeededDraws.h"
#include "Testing/Scenarios/BuffDescriptors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
namespace L = Kiv::Solvane::LairHelpers;
using Kiv::Base::hashFnv1a;

const char* const kBuffs[] = {
    "Buff_Vonnel", "Buff_LairNPC", "Buff_Intangibility", "Buff_Invulnerability", "Buff_HidePlaque",
    "Buff_HasDialog", "Buff_Rogue_Interactable_Npc", "Buff_Shop_Effect", "Buff_Transition_Fade",
    "Buff_HomeLair_NarrativeSpawnEffect", "Buff_HideMesh", "Buff_LockMovement", "Buff_PlayerFacing_DisablePrimary",
    "Buff_PlayerFacing_DisableSpecial", "Buff_PlayerFacing_DisableDash", "Buff_PlayerFacing_DisableTool",
    "Buff_VonnelPortal_Out_FX", "Buff_ExtraTutorial_SecondDragon", "Buff_ExtraTutorial_Dreamer",
    "Buff_ExtraTutorial_Artifact", "Buff_HideHeroIndicator",
};

// Each name gets an actor definition in the test's image, so that it can be created. The last one
// has no entry in the manifest: the family moment is placed by the number of scenes seen.
const char* const kActors[] = {
    "*Yuskavarin_LairIdle*", "*Zevrakin_LairIdle*", "*Praxton_LairIdle*", "*Jexamunde_LairIdle*",
    "*Ilvra_LairIdle*",      "*Kettlejaw_LairIdle*", "*UlveyDorsk_LairIdle*", "*Ostravel_FamilyMoment*",
};

// The characters a full manifest holds and where their one layout stands.
struct Character {
    // The hashed symbol is the key of the manifest entry and is also compared with the played
    // heroes. The actor is the definition that gets created, the locator the place where it
    // stands, and mX tells that place from the others.
    const char* mpSymbol;
    const char* mpActor;
    const char* mpLocator;
    float mX;
};
// All these places lie at z -5 and the heroes' spots at z 5, and no two rows share an x, so one
// coordinate is enough to tell who stands where. The 12 of the last row is not where that
// character ends up: it is placed at the stage's spot instead.
const Character kCharacters[] = {
    {"*Yuskavarin*", "*Yuskavarin_LairIdle*", "Npc_Yuskavarin", -9.0f},
    {"*Zevrakin*", "*Zevrakin_LairIdle*", "Npc_Zevrakin", -6.0f},
    {"*Praxton*", "*Praxton_LairIdle*", "Npc_Praxton", -3.0f},
    {"*Jexamunde*", "*Jexamunde_LairIdle*", "Npc_Jexamunde", 3.0f},
    {"*Ilvra*", "*Ilvra_LairIdle*", "Npc_Ilvra", 6.0f},
    {"*Kettlejaw*", "*Kettlejaw_LairIdle*", "Npc_Kettlejaw", 9.0f},
    {"*UlveyDorsk*", "*UlveyDorsk_LairIdle*", "Npc_UlveyDorsk", 12.0f},
};

Kiv::Math::Matrix4 at(float x, float z) { return Kiv::Solvane::Testing::placedAt(x, z); }

// The lair on a headless level with the game's blocks: the heroes' spots,
// the NPCs' places and the fifth hero's stage spots; the manifest with one
// layout for each character (some left out when asked), the NPCs'
// definitions; heroes of the given symbols, the first the local player's,
// each arriving dead (not yet in play).
class CharacterLair {
public:
    // Malformed entries: Kettlejaw's has an empty list of layouts, Ilvra's
    // layout holds a character without an actor and one without a locator.
    CharacterLair(std::vector<uint32_t> heroes, std::vector<const char*> leftOut = {}, bool authority = true,
                  bool malformed = false)
    {
        // The layouts' draws come from a seeded sequence of the test's own:
        // the process's generator is left as the other tests find it.
        Kiv::Testing::seedDraws(1);
        // The old source is kept before it is replaced, and the destructor puts it back.
        mPreviousSource = Kiv::Base::getRandomSource();
        Kiv::Base::setRandomSource(&Kiv::Testing::seededDraw);
        // The server flag is set for every lair, also when authority is false; that case is made
        // through the world's own flag on the next line.
        G::setServer(true);
        mWorld.mbAuthority = authority;
        EXPECT_TRUE(mWorld.addModeSession({std::begin(kBuffs), std::end(kBuffs)}));
        Kiv::Testing::DesignImage image;
        for (const char* name : kActors) {
            Testing::ActorFixture actor;
            actor.name = name;
            Testing::writeActor(image, actor);
        }
        std::vector<uint32_t> entries;
        for (const Character& character : kCharacters) {
            // The names are compared as text, since equal literals need not share an address.
            if (std::find_if(leftOut.begin(), leftOut.end(), [&](const char* name) {
                    return std::string(name) == character.mpSymbol;
                }) != leftOut.end())
                continue;
            const std::string symbol = character.mpSymbol;
            // One character record holds an actor and a locator. A layout is a list of such
            // records and an entry a list of layouts, so the image is built from the inside
            // outwards, each list naming records that exist already.
            const uint32_t one = image.record(LairNpcCharacterRecordLayout::kSize);
            image.text(one + LairNpcCharacterRecordLayout::kActor, character.mpActor);
            image.text(one + LairNpcCharacterRecordLayout::kLocator, character.mpLocator);
            std::vector<uint32_t> characters{one};
            if (malformed && symbol == "*Ilvra*") {
                const uint32_t noActor = image.record(LairNpcCharacterRecordLayout::kSize);
                image.text(noActor + LairNpcCharacterRecordLayout::kLocator, character.mpLocator);
                const uint32_t noLocator = image.record(LairNpcCharacterRecordLayout::kSize);
                image.text(noLocator + LairNpcCharacterRecordLayout::kActor, character.mpActor);
                // The whole record stands between the two broken ones, so it is placed only if the
                // reader goes on after a character it can't use.
                characters = {noActor, one, noLocator};
            }
            const uint32_t layout = image.record(LairNpcCharacterLayoutLayout::kSize);
            image.list(layout + LairNpcCharacterLayoutLayout::kCharacters, characters);
            const uint32_t entry = image.record(LairNpcDefLayout::kSize);
            // The key is the symbol's hash, stored through a signed field; the shipped manifest is
            // read back below as unsigned, which gives the same bits.
            image.i32(entry + LairNpcDefLayout::kKey, static_cast<int32_t>(hashFnv1a(character.mpSymbol)));
            // The entry is still written, with an empty list. That is a different case from a
            // character left out, which has no entry at all.
            if (malformed && symbol == "*Kettlejaw*")
                image.list(entry + LairNpcDefLayout::kLayouts, {});
            else
                image.list(entry + LairNpcDefLayout::kLayouts, {layout});
            entries.push_back(entry);
        }
        const uint32_t manifest = image.record(LairNpcManifestLayout::kSize);
        image.list(manifest + LairNpcManifestLayout::kEntries, entries);
        image.symbol(manifest, "LairNpcManifest", L::kManifest);
        // The image is loaded only when the manifest and all it refers to have been written.
        EXPECT_TRUE(image.load());

        G::CLocatorSet* locators = mWorld.mpLevel ? mWorld.mpLevel->getLocatorSet() : nullptr;
        // ASSERT returns from a function and can't be used in a constructor, so a missing locator
        // set is reported here and then stepped round by the check that follows.
        EXPECT_NE(locators, nullptr);
        if (locators) {
            // Each spot has an x of its own, so a test can read from the position which spot was
            // used. The spot at 20 is where the fifth hero's character stands, and 30 belongs to
            // the mentor's family moment.
            const std::pair<uint32_t, float> spots[] = {
                {L::kZevrakinSpot, 1.0f},  {L::kPraxtonSpot, 2.0f},        {L::kYuskavarinSpot, 3.0f},
                {L::kJexamundeSpot, 4.0f}, {L::kFifthHeroSpot, 5.0f},      {0x65A03269u, 20.0f},
                {0x62A02DB0u, 21.0f},      {L::kMentorFamilyMomentSpot, 30.0f},
            };
            for (const auto& [spot, x] : spots)
                locators->setLocator(spot, at(x, 5.0f), 0, true);
            for (const Character& character : kCharacters)
                locators->setLocator(hashFnv1a(character.mpLocator), at(character.mX, -5.0f), 0, true);
        }
        // The registries are emptied before the game's blocks go in, so nothing left by another
        // test is mixed with them. Folding the buffs and registering the logic definitions follow,
        // once the blocks are there.
        Testing::clearRegistries();
        Testing::registerGameLevelAndBuffBlocks();
        G::foldBuffDefinitions();
        G::LevelLogicDefinitionRegistry::registerAll();
        for (size_t i = 0; i < heroes.size(); ++i) {
            // The heroes wait at x -20 and up, z -20, far from every spot, so a hero who was not
            // placed can be recognised by its position.
            G::CActor* hero = mWorld.addActor(0, {-20.0f + float(i), 0.0f, -20.0f});
            hero->mDefinitionId = heroes[i];
            G::changeWorldFlags(hero, G::ActorQuery::kStateFlag0 | G::ActorQuery::kStateFlag5, true);
            Testing::applyListedBuff(hero, "Buff_Vonnel");
            // The hero is marked dead until its arrival, and the ready event is what clears the
            // flag. Tests that skip the event clear it by hand.
            G::changeWorldFlags(hero, G::kActorFlagDead, true);
            // The run and lifetime statistics and the station level are read through this
            // component, so each hero needs one before the logic starts.
            G::createComponent(hero, CPlayerInfo::sTypeIndex);
            mHeroes.push_back(hero);
        }
        if (!mHeroes.empty()) {
            // Only the first hero is local. The tests that look at what the local player sees
            // therefore read mHeroes[0].
            G::ActorHelpers::setLocalPlayerActor(mHeroes[0], 0, 0);
            G::changeWorldFlags(mHeroes[0], G::kActorFlagLocalPlayer, true);
        }
        // The list of heard events is shared by all tests. Clearing it last drops what earlier
        // tests and the set-up itself have raised.
        Testing::heardEvents().clear();
    }
    ~CharacterLair()
    {
        // All that follows is state of the process and not of this object: random source, server
        // flag, local players, registries and the scene count in the game state record. Left as
        // they are, they would change the tests that run later.
        Kiv::Base::setRandomSource(mPreviousSource);
        G::setServer(false);
        G::ActorHelpers::clearLocalPlayers();
        Testing::clearRegistries();
        GameStateRecord::instance()->mLifetime.mStats.setValue(LairHelpers::kStatCinematicScene, 0, 0.0f);
    }
    // A copy would undo the shared state a second time when it is destroyed.
    CharacterLair(const CharacterLair&) = delete;
    CharacterLair& operator=(const CharacterLair&) = delete;

    // The logic is created on the level, started with the rule set, and given a listener for the
    // end of the first welcome step. The flush carries out what the start has queued, so a test
    // sees the finished state. Callers check the result for null.
    G::CLevelLogic* start(const char* definition = L::kActorSpawn)
    {
        mpLogic = G::componentAs<G::CLevelLogic>(G::createComponent(mWorld.mpLevel, G::CLevelLogic::sTypeIndex));
        if (mpLogic) {
            mpLogic->start(nullptr, hashFnv1a(definition));
            Testing::buildEventListener(mpLogic, {LairHelpers::LogicEvent_LairWelcomeStep1Done});
        }
        G::ActionQueue::flush();
        return mpLogic;
    }
    // Publishing only tells the logic; what it queues in answer is carried out by the flush. No
    // time passes here, so effects with a delay show only after runFor.
    void ready(G::CActor* hero)
    {
        Kiv::Base::gGameEventBus.publish(G::kEventOnHeroReady, hero);
        G::ActionQueue::flush();
    }
    // As with ready(), the queue is emptied before returning, so the direct effects of the event
    // can be checked at once.
    void raise(uint32_t event)
    {
        ComponentTriggers::raiseOnAll(event, nullptr);
        G::ActionQueue::flush();
    }
    void runFor(float seconds) { Kiv::Solvane::Testing::runWorldFor(seconds); }
    // The live actors of the definition, west to east.
    static std::vector<G::CActor*> actorsOf(const char* definition)
    {
        return Kiv::Solvane::Testing::liveActorsOf(definition);
    }
    static int32_t stacks(G::CActor* actor, const char* buff)
    {
        // A negative count is turned into 0, so the tests can compare an absent buff with plain 0.
        const int32_t count = G::getBuffStacks(actor, hashFnv1a(buff));
        return count < 0 ? 0 : count;
    }
    static bool dead(G::CActor* actor) { return (G::getWorldFlags(actor) & G::kActorFlagDead) != 0; }

    Kiv::Base::RandomSource mPreviousSource = nullptr;
    Testing::ContentWorld mWorld;
    std::vector<G::CActor*> mHeroes;
    G::CLevelLogic* mpLogic = nullptr;
};

const uint32_t kZevrakin = hashFnv1a("*Zevrakin*");
const uint32_t kPraxton = hashFnv1a("*Praxton*");

// ---- arrival ---------------------------------------------------------------------

TEST(LairArrival, EachHeroComesIntoPlayAtItsOwnSpot)
{
    // Several symbols lead to one spot: both of Zevrakin's to x 1, and the fifth hero's two and
    // the sixth's to x 5. The unknown symbol in the last row keeps the starting x of -20.
    const struct {
        const char* what;
        uint32_t symbol;
        float x; // where the hero stands afterwards
    } rows[] = {
        {"Zevrakin", kZevrakin, 1.0f},
        {"Zevrakin by the second symbol", L::kZevrakinAltSymbol, 1.0f},
        {"Praxton", kPraxton, 2.0f},
        {"Yuskavarin by the second symbol", L::kYuskavarinAltSymbol, 3.0f},
        {"Jexamunde", hashFnv1a("*Jexamunde*"), 4.0f},
        {"the fifth hero", L::kFifthHeroSymbol, 5.0f},
        {"the game's own fifth hero", hashFnv1a("*UlveyDorsk_Hero*"), 5.0f},
        {"the sixth hero", L::kSixthHeroAltSymbol, 5.0f},
        {"a hero of no known kind stays where it is", 0x12345678u, -20.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row has a lair of its own, because a hero placed by one row would otherwise still
        // be there and be counted in the next.
        CharacterLair lair({row.symbol});
        ASSERT_NE(lair.start(), nullptr);
        G::CActor* hero = lair.mHeroes[0];
        lair.ready(hero);
        EXPECT_FLOAT_EQ(hero->getPosition().x, row.x);
        // -20 is both the starting place and the sign of the row without a spot; that row makes no
        // claim about the dead flag or z.
        if (row.x != -20.0f) {
            EXPECT_FALSE(CharacterLair::dead(hero));
            EXPECT_FLOAT_EQ(hero->getPosition().z, 5.0f);
        }
        // The count goes up for the unknown hero as well: counting does not depend on finding a
        // spot.
        EXPECT_EQ(LevelVariables::getInt(L::kScriptVar_HeroesPresent, -1), 1);
    }
}

TEST(LairArrival, TwoHeroesAreWelcomedOnceAndBothCounted)
{
    CharacterLair lair({kZevrakin, kPraxton});
    ASSERT_NE(lair.start(), nullptr);
    // Counter and pending flag are set after start(), so the test does not depend on the values
    // the start leaves in them.
    LevelVariables::setInt(L::kScriptVar_HeroesPresent, 0);
    LevelVariables::setInt(L::kScriptVar_LairWelcomePending, 1);
    lair.ready(lair.mHeroes[0]);
    lair.runFor(0.2f);
    // No line matches the welcome: its done event follows at once, so the
    // chain goes on.
    EXPECT_EQ(Testing::heardEvents(), std::vector<uint32_t>{LairHelpers::LogicEvent_LairWelcomeStep1Done});
    // The flag is used up by the first hero. That is why the second arrival adds to the count of
    // heroes but not to the list of events.
    EXPECT_EQ(LevelVariables::getInt(L::kScriptVar_LairWelcomePending, -1), 0);
    lair.ready(lair.mHeroes[1]);
    lair.runFor(0.2f);
    EXPECT_EQ(Testing::heardEvents().size(), 1u) << "the second hero is not welcomed again";
    EXPECT_EQ(LevelVariables::getInt(L::kScriptVar_HeroesPresent, -1), 2);
    for (G::CActor* hero : lair.mHeroes)
        EXPECT_EQ(CharacterLair::stacks(hero, "Buff_Transition_Fade"), 1);
    // The heroes in play while the welcome is pending appear with the
    // narrative effect; the second was not yet in play.
    EXPECT_EQ(CharacterLair::stacks(lair.mHeroes[0], L::kNarrativeSpawnEffect), 1);
    EXPECT_EQ(CharacterLair::stacks(lair.mHeroes[1], L::kNarrativeSpawnEffect), 0);
}

TEST(LairArrival, TheRunsCoinCountersStartAtZero)
{
    CharacterLair lair({kZevrakin});
    CPlayerInfo* info = PlayerInfo::find(lair.mHeroes[0]);
    ASSERT_NE(info, nullptr);
    // Both counters get a value first, since a zero that was there from the beginning would prove
    // no reset.
    info->mRunStats.setValue(0, 0, 42.0f);
    info->mRunStats.setValue(1, 0, 17.0f);
    ASSERT_NE(lair.start(), nullptr);
    lair.ready(lair.mHeroes[0]);
    EXPECT_EQ(info->mRunStats.getValue(0, 0), 0.0f);
    EXPECT_EQ(info->mRunStats.getValue(1, 0), 0.0f);
}

// The lair's heroes use the stations at level 1, enough for the lair's
// artifact cabinet and not for a break room's.
TEST(LairArrival, AReadyHeroGetsStationLevelOne)
{
    CharacterLair lair({kZevrakin, kPraxton});
    ASSERT_NE(lair.start(), nullptr);
    EXPECT_EQ(PlayerInfo::stationLevel(lair.mHeroes[0]), 0);
    lair.ready(lair.mHeroes[0]);
    EXPECT_EQ(PlayerInfo::stationLevel(lair.mHeroes[0]), 1);
    // The level is given when a hero becomes ready and to that hero alone; the other one is in the
    // lair already and still has none.
    EXPECT_EQ(PlayerInfo::stationLevel(lair.mHeroes[1]), 0);
}

// ---- the extra tutorial ------------------------------------------------------------

TEST(LairArrival, TheWelcomesEndStartsAtMostOneExtraTutorialStep)
{
    const struct {
        const char* what;
        bool authority;
        float runs, spentDragon, spentDreamer;
        const char* buff; // null: none
        uint32_t variable;
    } rows[] = {
        {"first run, 10 dragon coins spent", true, 1.0f, 10.0f, 0.0f, "Buff_ExtraTutorial_SecondDragon",
         L::kScriptVar_ExtraTutorial_SecondDragonActive},
        {"first run, 11 spent: the dreamer check, not due", true, 1.0f, 11.0f, 0.0f, nullptr, 0},
        {"third run, no dreamer coins spent", true, 3.0f, 0.0f, 0.0f, "Buff_ExtraTutorial_Dreamer",
         L::kScriptVar_ExtraTutorial_DreamerActive},
        {"a peer without authority", false, 1.0f, 0.0f, 0.0f, nullptr, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        CharacterLair lair({kZevrakin}, {}, row.authority);
        CPlayerInfo* info = PlayerInfo::find(lair.mHeroes[0]);
        ASSERT_NE(info, nullptr);
        // The statistics must be in place before the welcome ends, because the step is chosen at
        // that moment.
        info->mLifetimeStats.setValue(10, 0, row.runs);
        info->mLifetimeStats.setValue(3, 0, row.spentDragon);
        info->mLifetimeStats.setValue(5, 0, row.spentDreamer);
        ASSERT_NE(lair.start(), nullptr);
        lair.ready(lair.mHeroes[0]);
        lair.runFor(0.2f);
        // The buff is put on so that its removal can be seen. The end of the welcome takes it off
        // in every row, also without authority and without a tutorial step.
        Testing::applyListedBuff(lair.mHeroes[0], "Buff_HideHeroIndicator");
        // Both variables are cleared just before the event, so a 1 read afterwards comes from the
        // event.
        LevelVariables::setInt(L::kScriptVar_ExtraTutorial_SecondDragonActive, 0);
        LevelVariables::setInt(L::kScriptVar_ExtraTutorial_DreamerActive, 0);
        lair.raise(L::LogicEvent_OnLairWelcomeDone);
        EXPECT_EQ(CharacterLair::stacks(lair.mHeroes[0], "Buff_HideHeroIndicator"), 0);
        // The variable is set at once, while the buff follows about a second later. Rows that
        // start nothing have 0 here and no variable to look at.
        if (row.variable) {
            EXPECT_EQ(LevelVariables::getInt(row.variable, -1), 1);
        }
        // The delay is caught from both sides: nothing yet after 0.9 s, and the buff is there
        // after 1.1 s.
        lair.runFor(0.9f);
        for (const char* buff : {"Buff_ExtraTutorial_SecondDragon", "Buff_ExtraTutorial_Dreamer"})
            EXPECT_EQ(CharacterLair::stacks(lair.mHeroes[0], buff), 0) << buff << " before its second";
        lair.runFor(0.2f);
        // All three steps are checked, so a second step started along with the right one would be
        // noticed. The artifact step is due in none of the rows.
        for (const char* buff : {"Buff_ExtraTutorial_SecondDragon", "Buff_ExtraTutorial_Dreamer",
                                 "Buff_ExtraTutorial_Artifact"})
            EXPECT_EQ(CharacterLair::stacks(lair.mHeroes[0], buff),
                      row.buff && std::string(row.buff) == buff ? 1 : 0)
                << buff;
    }
}

// ---- the NPCs ------------------------------------------------------------------------

TEST(LairCharacters, TheCharactersNoPlayerPlaysArePlacedAndProtected)
{
    CharacterLair lair({kZevrakin, kPraxton});
    ASSERT_NE(lair.start(), nullptr);
    // Only the first hero becomes ready. Praxton is in the world but has not arrived, and still
    // counts as played, so no character is placed for him.
    lair.ready(lair.mHeroes[0]);
    lair.runFor(0.1f);
    for (const Character& character : kCharacters) {
        SCOPED_TRACE(character.mpSymbol);
        const std::vector<G::CActor*> placed = CharacterLair::actorsOf(character.mpActor);
        const bool played = hashFnv1a(character.mpSymbol) == kZevrakin || hashFnv1a(character.mpSymbol) == kPraxton;
        // The assertion also guards the access to the first element below.
        ASSERT_EQ(placed.size(), played ? 0u : 1u);
        if (played)
            continue;
        G::CActor* npc = placed[0];
        // The slot tag is the character's symbol and not the name of the idle actor, so others can
        // look the character up by who it is.
        EXPECT_EQ(G::getSlotTag(npc), hashFnv1a(character.mpSymbol)) << "named by the character";
        for (const char* buff : {"Buff_LairNPC", "Buff_Intangibility", "Buff_Invulnerability"})
            EXPECT_EQ(CharacterLair::stacks(npc, buff), 1) << buff;
        // Its manifest locator stands at x 12; landing at 20 shows that the stage's spot wins over
        // the manifest for this one character.
        if (hashFnv1a(character.mpSymbol) == hashFnv1a("*UlveyDorsk*"))
            EXPECT_FLOAT_EQ(npc->getPosition().x, 20.0f) << "the fifth hero stands at the stage's spot";
        else
            EXPECT_FLOAT_EQ(npc->getPosition().x, character.mX);
    }
}

TEST(LairCharacters, EveryArrivalPlacesTheCharactersAgain)
{
    CharacterLair lair({kZevrakin, kPraxton});
    ASSERT_NE(lair.start(), nullptr);
    lair.ready(lair.mHeroes[0]);
    lair.runFor(0.1f);
    const std::vector<G::CActor*> first = CharacterLair::actorsOf("*Yuskavarin_LairIdle*");
    ASSERT_EQ(first.size(), 1u);
    // A mark on the first placement: the new one does not carry it.
    Testing::applyListedBuff(first[0], "Buff_HideMesh");
    ASSERT_EQ(CharacterLair::stacks(first[0], "Buff_HideMesh"), 1);
    // The second arrival destroys the first set and places a new one. Exactly one actor without
    // the mark proves both halves: a kept one would still carry it, and a missing removal would
    // leave two.
    lair.ready(lair.mHeroes[1]);
    lair.runFor(0.1f);
    const std::vector<G::CActor*> second = CharacterLair::actorsOf("*Yuskavarin_LairIdle*");
    ASSERT_EQ(second.size(), 1u) << "destroyed and placed again, never doubled";
    EXPECT_EQ(CharacterLair::stacks(second[0], "Buff_HideMesh"), 0);
    EXPECT_EQ(CharacterLair::stacks(second[0], "Buff_LairNPC"), 1);
}

TEST(LairCharacters, AMissingEntryPlacesNobodyWithOneWarning)
{
    // The capture begins before the lair exists, so a message logged while it is built or started
    // is not lost.
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    CharacterLair lair({kZevrakin}, {"*Ilvra*"});
    ASSERT_NE(lair.start(), nullptr);
    char key[16];
    // The message names the character by the hash of its symbol, so the test searches for that
    // number in hexadecimal. The text takes eleven characters with its terminator and fits the
    // buffer.
    std::snprintf(key, sizeof key, "0x%08x", static_cast<unsigned>(hashFnv1a("*Ilvra*")));
    size_t warnings = 0;
    for (const auto& message : log.messages())
        if (message.text.find(key) != std::string::npos)
            ++warnings;
    // The count is taken before any hero arrives, so the warning belongs to the start of the
    // logic.
    EXPECT_EQ(warnings, 1u);
    lair.ready(lair.mHeroes[0]);
    lair.runFor(0.1f);
    EXPECT_TRUE(CharacterLair::actorsOf("*Ilvra_LairIdle*").empty());
    EXPECT_EQ(CharacterLair::actorsOf("*Kettlejaw_LairIdle*").size(), 1u) << "the others stand";
}

TEST(LairCharacters, MalformedEntriesPlaceWhatTheyCan)
{
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    // The last argument asks for the malformed entries; nobody is left out and the lair has
    // authority.
    CharacterLair lair({kZevrakin}, {}, true, true);
    ASSERT_NE(lair.start(), nullptr);
    char key[16];
    std::snprintf(key, sizeof key, "0x%08x", static_cast<unsigned>(hashFnv1a("*Kettlejaw*")));
    EXPECT_TRUE(log.contains(key)) << "an entry without layouts is named";
    lair.ready(lair.mHeroes[0]);
    lair.runFor(0.1f);
    EXPECT_TRUE(CharacterLair::actorsOf("*Kettlejaw_LairIdle*").empty());
    // The character without an actor is skipped; the one without a locator
    // finds no spot and stands nowhere; the whole one stands at its place.
    const std::vector<G::CActor*> ilvra = CharacterLair::actorsOf("*Ilvra_LairIdle*");
    // Three records name this character or its place, and just one of them is complete, so one
    // actor is the right number.
    ASSERT_EQ(ilvra.size(), 1u);
    EXPECT_FLOAT_EQ(ilvra[0]->getPosition().x, 6.0f);
}

TEST(LairCharacters, TheMentorsFamilyMomentStandsOnceEverySceneWasSeen)
{
    // Seven scenes are one too few and the eighth brings the mentor, so the two values lie on
    // either side of the limit.
    for (float scenes : {7.0f, 8.0f}) {
        SCOPED_TRACE(scenes);
        CharacterLair lair({kZevrakin});
        // The count is in the shared game state record, so it is written after the lair is built
        // and before the logic starts; the lair's destructor sets it back to 0.
        GameStateRecord::instance()->mLifetime.mStats.setValue(LairHelpers::kStatCinematicScene, 0, scenes);
        ASSERT_NE(lair.start(), nullptr);
        lair.ready(lair.mHeroes[0]);
        lair.runFor(0.1f);
        const std::vector<G::CActor*> mentor = CharacterLair::actorsOf(L::kMentorFamilyMoment);
        ASSERT_EQ(mentor.size(), scenes > 7.0f ? 1u : 0u);
        if (!mentor.empty()) {
            EXPECT_FLOAT_EQ(mentor[0]->getPosition().x, 30.0f);
            EXPECT_EQ(CharacterLair::stacks(mentor[0], "Buff_HidePlaque"), 1);
            EXPECT_EQ(CharacterLair::stacks(mentor[0], "Buff_LairNPC"), 1);
        }
    }
}

// ---- the narrative appearance and the small conditions -------------------------------

TEST(LairCharacters, TheNarrativeAppearanceHidesAndFreezesThenStepsOutOfAPortal)
{
    CharacterLair lair({kZevrakin});
    ASSERT_NE(lair.start(), nullptr);
    G::CActor* hero = lair.mHeroes[0];
    // The flag is cleared by hand and ready() is not called, so the effects of an arrival don't
    // mix with the one buff under test.
    G::changeWorldFlags(hero, G::kActorFlagDead, false);
    // The appearance gets 0.5 s. While it lasts the hero carries all the buffs listed below; its
    // end takes them off and starts the portal effect.
    Testing::applyListedBuff(hero, L::kNarrativeSpawnEffect, 0.5f);
    G::ActionQueue::flush();
    const char* const held[] = {"Buff_HideMesh", "Buff_HidePlaque", "Buff_LockMovement",
                                "Buff_PlayerFacing_DisablePrimary", "Buff_PlayerFacing_DisableSpecial",
                                "Buff_PlayerFacing_DisableDash", "Buff_PlayerFacing_DisableTool"};
    for (const char* buff : held)
        EXPECT_EQ(CharacterLair::stacks(hero, buff), 1) << buff;
    // The portal must wait for the end, or it would play while the hero is still hidden.
    EXPECT_EQ(CharacterLair::stacks(hero, "Buff_VonnelPortal_Out_FX"), 0);
    // 0.6 s is a little more than the buff's 0.5 s, so its end has been worked through.
    lair.runFor(0.6f);
    for (const char* buff : held)
        EXPECT_EQ(CharacterLair::stacks(hero, buff), 0) << buff << " after the end";
    EXPECT_EQ(CharacterLair::stacks(hero, "Buff_VonnelPortal_Out_FX"), 1);
}

TEST(LairChecks, CharactersArePresentByDefinitionOrBySpawnName)
{
    CharacterLair lair({kZevrakin});
    // No logic is started in this test: the checks look at the actors in the world alone.
    EXPECT_TRUE(L::isZevrakinPresent());
    EXPECT_FALSE(L::isPraxtonPresent());
    EXPECT_FALSE(L::isIlvraPresent());
    G::CActor* named = lair.mWorld.addActor(0, {0.0f, 0.0f, 0.0f});
    // This actor has no hero's definition and is found by its slot tag, the same name the placed
    // characters carry. The fifth hero below is found the other way, by definition id.
    G::setSlotTag(named, hashFnv1a("*Ilvra*"));
    EXPECT_TRUE(L::isIlvraPresent());
    EXPECT_FALSE(L::isFifthHeroPresent());
    lair.mWorld.addActor(0, {0.0f, 0.0f, 0.0f})->mDefinitionId = L::kFifthHeroSymbol;
    EXPECT_TRUE(L::isFifthHeroPresent());
}

TEST(LairChecks, UnseenArtifactsRaiseTheirEventOnlyWhenThereAreAny)
{
    CharacterLair lair({kZevrakin});
    ASSERT_NE(lair.start(), nullptr);
    // The listener that start() builds is for the welcome, so this event needs one of its own.
    Testing::buildEventListener(lair.mpLogic, {L::LogicEvent_OnUnseenArtifacts});
    CPlayerInfo* info = PlayerInfo::find(lair.mHeroes[0]);
    ASSERT_NE(info, nullptr);
    static G::LevelLogicRunContext context;
    // A value of 1 means seen. The other artifacts have no entry at all and don't count as unseen
    // either: an artifact is reported only when its entry exists and holds 0.
    info->mLifetimeStats.setValue(L::kStatArtifactSeen, 26, 1.0f);
    EXPECT_TRUE(L::unseenArtifacts().empty());
    L::raiseUnseenArtifacts(context);
    G::ActionQueue::flush();
    EXPECT_TRUE(Testing::heardEvents().empty());
    // The entries are written as 27 and then 12 and come back as 12, 27: the list is ordered by
    // artifact and not by the time of writing.
    info->mLifetimeStats.setValue(L::kStatArtifactSeen, 27, 0.0f);
    info->mLifetimeStats.setValue(L::kStatArtifactSeen, 12, 0.0f);
    EXPECT_EQ(L::unseenArtifacts(), (std::vector<uint32_t>{12u, 27u}));
    L::raiseUnseenArtifacts(context);
    G::ActionQueue::flush();
    EXPECT_EQ(Testing::heardEvents(), std::vector<uint32_t>{L::LogicEvent_OnUnseenArtifacts});
    G::ActorHelpers::clearLocalPlayers();
    EXPECT_TRUE(L::unseenArtifacts().empty()) << "no local player";
}

TEST(LairChecks, TheAstralMentorIsDueOnlyBeforeTheLastSceneAndWithItsEntry)
{
    CharacterLair lair({kZevrakin});
    // The test level's character table holds no entry for the astral form.
    for (float scenes : {0.0f, 7.0f, 8.0f}) {
        GameStateRecord::instance()->mLifetime.mStats.setValue(LairHelpers::kStatCinematicScene, 0, scenes);
        // At 0 and 7 scenes the last one is still to come, so there the answer is false only for
        // want of the table entry; at 8 the scene count is against it as well.
        EXPECT_FALSE(L::isAstralMentorDue()) << scenes;
    }
}

// ---- the shipped manifest ------------------------------------------------------------

TEST(LairCharacters, TheShippedManifestHoldsALayoutForEveryCharacter)
{
    Kiv::Testing::RoleWorldOptions options;
    // This world reads the shipped data, not the image that CharacterLair builds, so the test
    // fails when the real manifest loses a character.
    options.mbShippedData = true;
    Kiv::Testing::RoleWorld world{GameRole::kHost, options};
    const Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    ASSERT_NE(pools, nullptr);
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* data = pools->find(0, hashFnv1a(L::kManifest), &type);
    // The record is made only for data of the manifest's type, so the check that follows covers a
    // missing symbol as well as one of another type.
    const DesignRecord manifest = DesignRecord::ofType(data, type, DesignTypes::gLairNpcManifest.value);
    ASSERT_TRUE(manifest.isValid()) << "data " << data;
    std::vector<uint32_t> keys;
    for (uint32_t i = 0; i < manifest.listCount(LairNpcManifestLayout::kEntries); ++i) {
        const DesignRecord entry(manifest.listAt(LairNpcManifestLayout::kEntries, i), LairNpcDefLayout::kSize);
        // An entry without layouts would place nobody, as the malformed case above shows.
        EXPECT_GT(entry.listCount(LairNpcDefLayout::kLayouts), 0u) << i;
        keys.push_back(entry.readU32(LairNpcDefLayout::kKey));
    }
    // The shipped manifest may hold further entries and any order; what matters is that none of
    // these characters is missing.
    for (const Character& character : kCharacters)
        EXPECT_NE(std::find(keys.begin(), keys.end(), hashFnv1a(character.mpSymbol)), keys.end())
            << character.mpSymbol;
}

} // namespace
} // namespace Kiv::Solvane
