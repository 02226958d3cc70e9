// The heroes' records in the shipped data, loaded the way the program loads
// them: each hero's actor record names abilities its kit defines (the chain
// in the primary slot, the special in the special slot), the game's hero
// archetype builds the hero from it with its attributes, every buff the hero
// content defines has its descriptor, and the masteries' rows the kits read
// are there.
#include "Common/Behaviors/HeroBehaviors/Abilities_UlveyDorsk.h"
#include "Common/Behaviors/AI/DefaultAttributeSchema.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Models/ActorDefinition.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivRTTI/Schema/TypeInfo.h"
#include "Testing/HeroContent.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/RoleWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

using Kiv::Base::hashFnv1a;

// Ties a hero's record symbol to the prefix that its kit's names are built from. The prefix can't
// be had by trimming the asterisks: "*UlveyDorsk_Hero*" goes with "UlveyDorsk", which gives names
// such as "UlveyDorsk_Special".
struct Hero {
    const char* mpSymbol;
    const char* mpKit; // the prefix of the kit's definitions
};

// The tests loop over this table, so a hero added here is checked for its record, its spawn and
// its buffs with no further change.
const Hero kHeroes[] = {
    {"*Zevrakin*", "Zevrakin"},     {"*Jexamunde*", "Jexamunde"},         {"*Yuskavarin*", "Yuskavarin"},
    {"*Praxton*", "Praxton"},       {"*UlveyDorsk_Hero*", "UlveyDorsk"}, {"*Kettlejaw_Hero*", "Kettlejaw"},
};

// Walks the linked list of registered ability definitions. A definition without a name goes in as
// an empty string, and since a set folds duplicates together, looking a name up counts either 0 or
// 1.
std::set<std::string> linkedAbilities()
{
    std::set<std::string> names;
    for (auto* record = Kiv::Gameplay::getAbilityDefinitionList(); record; record = record->mpNext)
        names.insert(record->mpName ? record->mpName : "");
    return names;
}

// A buff of the hero content: a kit's own, the base buff, the ability
// announcements and effects, the combo trackers and the lifetime buffs.
bool isHeroBuff(const std::string& name)
{
    // rfind with position 0 matches only at the start of the name. The underscore after the kit
    // keeps out a longer word that merely begins with the kit's name. "Buff_Mastery_Kettlejaw_003"
    // already fails this prefix; the second condition drops names that have the prefix and hold
    // "Mastery" further on.
    for (const Hero& hero : kHeroes)
        if (name.rfind(std::string("Buff_") + hero.mpKit + "_", 0) == 0 && name.find("Mastery") == std::string::npos)
            return true;
    for (const char* family : {"Buff_AbilityEffect_", "Buff_PrimaryEffect_", "Buff_Effect_", "Buff_PrimaryComboTracker_"})
        if (name.rfind(family, 0) == 0)
            return true;
    return name == "Buff_Vonnel";
}

class HeroRecords : public ::testing::Test {
protected:
    // The world comes first because the lookups in the tests read the definition pools it loads.
    // If it isn't ready, the fatal assertion ends the set-up and the test body doesn't run.
    void SetUp() override
    {
        Kiv::Testing::RoleWorldOptions options;
        options.mbShippedData = true;
        mpWorld = std::make_unique<Kiv::Testing::RoleWorld>(Kiv::Solvane::GameRole::kHost, options);
        ASSERT_TRUE(mpWorld->ready());
        Kiv::Testing::linkHeroContent();
    }
    // The world goes before the log is read, so that an error logged during its teardown fails the
    // test too.
    void TearDown() override
    {
        mpWorld.reset();
        for (const Kiv::Testing::LoggedMessage& message : mLog.messages())
            EXPECT_LT(message.level, Kiv::Base::kLogError) << message.text;
    }

    // Finds the record by the hash of its symbol, asterisks included, and wraps the data with the
    // type the pool reports. Callers check isValid() before they read from the result.
    static Kiv::Solvane::ActorDefinition actorOf(const char* symbol)
    {
        const Kiv::RTTI::TypeInfo* type = nullptr;
        const void* data = Kiv::Gameplay::getDefinitionPools()->find(0, hashFnv1a(symbol), &type);
        return Kiv::Solvane::ActorDefinition::fromPool(data, type);
    }

    // Declared ahead of the world, so the capture is built before it and destroyed after it.
    Kiv::Testing::LogCapture mLog;
    std::unique_ptr<Kiv::Testing::RoleWorld> mpWorld;
};

} // namespace

TEST_F(HeroRecords, EachHeroNamesAbilitiesItsKitDefines)
{
    const std::set<std::string> linked = linkedAbilities();
    for (const Hero& hero : kHeroes) {
        SCOPED_TRACE(hero.mpSymbol);
        const Kiv::Solvane::ActorDefinition actor = actorOf(hero.mpSymbol);
        ASSERT_TRUE(actor.isValid());
        EXPECT_TRUE(actor.hasAttributes());
        EXPECT_GT(actor.bodyRadius(), 0.0f);
        EXPECT_GT(actor.moveSpeed(), 0.0f);
        // Both stay empty when no ability has the matching key, and the comparisons after the loop
        // then fail. If two abilities share a key, the later one is kept.
        std::string primary, special;
        bool ownTransition = false;
        for (uint32_t i = 0; i < actor.abilityCount(); ++i) {
            const Kiv::Gameplay::AbilityDefinition* ability = actor.ability(i);
            ASSERT_NE(ability, nullptr);
            const std::string name = ability->mpName ? ability->mpName : "";
            EXPECT_EQ(linked.count(name), 1u) << name << " is no linked ability";
            EXPECT_GE(ability->mCharge.mMaxCharges, 1.0f) << name;
            const std::string key = ability->mpDefaultKeyName ? ability->mpDefaultKeyName : "";
            if (key == "primary")
                primary = name;
            if (key == "special")
                special = name;
            // Once set, the flag stays set, so the transition may stand anywhere in the list. For
            // the first hero the name is "Vonnel_RoomTransition_Zevrakin".
            ownTransition |= name == std::string("Vonnel_RoomTransition_") + hero.mpKit;
        }
        EXPECT_EQ(primary, std::string(hero.mpKit) + "_Attack_Chain");
        EXPECT_EQ(special, std::string(hero.mpKit) + "_Special");
        EXPECT_TRUE(ownTransition);
    }
}

TEST_F(HeroRecords, TheHeroArchetypeBuildsEachHeroWithItsAttributesAndAbilities)
{
    Kiv::Gameplay::ArchetypeRegistry* registry = Kiv::Gameplay::getArchetypeRegistry();
    ASSERT_NE(registry, nullptr);
    for (const Hero& hero : kHeroes) {
        SCOPED_TRACE(hero.mpSymbol);
        const Kiv::Solvane::ActorDefinition record = actorOf(hero.mpSymbol);
        ASSERT_TRUE(record.isValid());
        // The spawn gets the same symbol hash that actorOf() looks up, so the built actor can be
        // compared with the record read above.
        const Kiv::Gameplay::ActorSpawnParams params{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, hashFnv1a(hero.mpSymbol)};
        auto* actor = Kiv::Gameplay::componentAs<Kiv::Gameplay::CActor>(
            registry->spawn(Kiv::Solvane::Archetype::kServerHero, &params, nullptr));
        ASSERT_NE(actor, nullptr);
        EXPECT_FLOAT_EQ(actor->mRadius, record.bodyRadius());
        // Links an attribute id on the actor to the index of the record's pair that holds its
        // value.
        struct Attribute {
            uint32_t mId;
            uint32_t mPair;
        };
        for (const Attribute& attribute : {Attribute{Kiv::Solvane::kAttributeHealth, 0},
                                           Attribute{Kiv::Solvane::kAttributeAttackPrimary, 3},
                                           Attribute{Kiv::Solvane::kAttributeAttackChainEnd, 4},
                                           Attribute{Kiv::Solvane::kAttributeAttackSpecial, 5},
                                           Attribute{Kiv::Solvane::kAttributeAreaPrimary, 6},
                                           Attribute{Kiv::Solvane::kAttributeAreaSpecial, 7}}) {
            const float expected = record.attribute(attribute.mPair).mFirst;
            // Without this check, a record value of 0 would agree with an attribute that was never
            // filled in.
            EXPECT_GT(expected, 0.0f) << attribute.mId;
            EXPECT_FLOAT_EQ(Kiv::Gameplay::getAttributeVector(actor, attribute.mId).x, expected) << attribute.mId;
        }
        auto* abilities = Kiv::Gameplay::findChild<Kiv::Gameplay::CAbilitySet>(actor);
        ASSERT_NE(abilities, nullptr);
        for (const char* suffix : {"_Attack_Chain", "_Attack_Chain1", "_DashAttack", "_Special"}) {
            const std::string name = std::string(hero.mpKit) + suffix;
            EXPECT_NE(abilities->findAbility(hashFnv1a(name.c_str())), nullptr) << name;
        }
        // The set is also searched by slot name, the key the record gives its chain ability, and
        // not just by definition name.
        EXPECT_NE(abilities->findAbility(hashFnv1a("primary")), nullptr);
        // Freed at once, so that the next hero spawns at the origin without this one.
        Kiv::Gameplay::freeComponentNow(actor);
    }
}

TEST_F(HeroRecords, EveryBuffOfTheHeroContentHasItsDescriptor)
{
    // Counts the matches, so that a list with no hero buffs fails instead of passing with nothing
    // checked.
    uint32_t checked = 0;
    for (auto* record = Kiv::Gameplay::getBuffDefinitionList(); record; record = record->mpNext) {
        const std::string name = record->mpName ? record->mpName : "";
        if (!isHeroBuff(name))
            continue;
        ++checked;
        EXPECT_NE(Kiv::Gameplay::findNamedDefinition(hashFnv1a(name.c_str()), "*AllBuffs*"), nullptr)
            << name << " has no descriptor";
    }
    EXPECT_GT(checked, 0u);
    // The run flow's descriptors stay found beside the heroes'.
    EXPECT_NE(Kiv::Gameplay::findNamedDefinition(hashFnv1a("Buff_ShowVictoryScreen"), "*AllBuffs*"), nullptr);
}

TEST_F(HeroRecords, TheMasteryRowsTheKitsReadKeepTheirKitsInRange)
{
    // Entry 16 of each row is the magnitude the kit reads.
    auto magnitude = [](const char* symbol) {
        const Kiv::RTTI::TypeInfo* type = nullptr;
        const auto* data =
            static_cast<const float*>(Kiv::Gameplay::getDefinitionPools()->find(0, hashFnv1a(symbol), &type));
        EXPECT_NE(data, nullptr) << symbol;
        EXPECT_TRUE(type && type->size() >= 17u * 4u) << symbol;
        // Index 16 is the seventeenth float, so the row needs at least 17 * 4 = 68 bytes. A
        // missing or shorter row is never read: it yields -1, which fails the lower bound each
        // caller checks. The checks above are non-fatal because a fatal assertion can't be used in
        // a function that returns a value.
        return data && type && type->size() >= 17u * 4u ? data[16] : -1.0f;
    };
    // The special's slowdown (-0.2) eased by the mastery stays a slowdown.
    const float slow = magnitude("*Buff_Mastery_Kettlejaw_003*");
    EXPECT_GE(slow, 0.0f);
    // At the limit, -0.2 + 0.2 = 0 leaves no slowdown; 0.25 would give +0.05 and speed the target
    // up.
    EXPECT_LE(slow, 0.2f);
    // Damage and area fractions added.
    EXPECT_GT(magnitude("*Buff_Mastery_Kettlejaw_007*"), 0.0f);
    EXPECT_GT(magnitude("*Buff_Mastery_Kettlejaw_008*"), 0.0f);
    // Pucks exist for ricochet counts up to 5.
    const float ricochets = magnitude("*Buff_Mastery_UlveyDorsk_006*");
    EXPECT_GT(ricochets, 0.0f);
    // The limit is tested on the count the kit's own function makes from the magnitude, not on the
    // raw float in the row.
    EXPECT_LE(Kiv::Solvane::UlveyDorsk::ricochetCount(true, ricochets), 5);
}
