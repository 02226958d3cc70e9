// The chain abilities of the five kits: the steps each chain's memory names
// (a kit without a fourth step leaves that entry out, so the selector reads
// no ability for it) and the start condition on the primary slot.
#include "Common/Behaviors/HeroBehaviors/Abilities_Jexamunde.h"
#include "Common/Behaviors/HeroBehaviors/Abilities_Kettlejaw.h"
#include "Common/Behaviors/HeroBehaviors/Abilities_Praxton.h"
#include "Common/Behaviors/HeroBehaviors/Abilities_UlveyDorsk.h"
#include "Common/Behaviors/HeroBehaviors/Abilities_Yuskavarin.h"
#include "Common/Tests/HeroKitWorld.h"
#include "KivGameplay/Common/Behavior/BehaviorMemory.h"

#include <cstring>
#include <string>

using namespace Kiv::Solvane;
using Kiv::Base::hashFnv1a;
using Kiv::Solvane::Testing::HeroKitWorld;

namespace {

// Links the five kits' definitions into the shared hero world and lets a test read the ability
// hashes that a built chain keeps in its script memory.
class HeroKitChainTest : public HeroKitWorld {
protected:
    void SetUp() override
    {
        // All five kits are linked ahead of the base set-up, the same order the shot fixture uses;
        // a further kit belongs above the base call too.
        Jexamunde::linkDefinitions();
        Yuskavarin::linkDefinitions();
        Praxton::linkDefinitions();
        UlveyDorsk::linkDefinitions();
        Kettlejaw::linkDefinitions();
        HeroKitWorld::SetUp();
    }

    // The ability hash the chain's memory holds for the key; 0 when none.
    uint32_t entry(Kiv::Gameplay::CAbility* chain, const char* key)
    {
        // A null chain, a chain without memory and a missing key all give 0, so callers need no
        // checks of their own. The slot is an untyped pointer, hence the copy by memcpy.
        Kiv::Gameplay::BehaviorMemory* memory = chain ? chain->getScriptMemory() : nullptr;
        uint32_t value = 0;
        if (const void* slot = memory ? memory->find(hashFnv1a(key), false) : nullptr)
            std::memcpy(&value, slot, sizeof value);
        return value;
    }
};

} // namespace

TEST_F(HeroKitChainTest, EachChainNamesItsOwnStepsAndNoMissingFourth)
{
    struct Case {
        const char* mpHero;
        bool mbFourthStep;
    };
    // Only Jexamunde and Praxton have a fourth step. The flag decides whether Chain4 must hold a
    // hash or must read as 0.
    const Case cases[] = {
        {"Jexamunde", true}, {"Yuskavarin", false}, {"Praxton", true}, {"UlveyDorsk", false}, {"Kettlejaw", false},
    };
    for (const Case& c : cases) {
        const std::string hero = c.mpHero;
        Kiv::Gameplay::CAbility* chain = build((hero + "_Attack_Chain").c_str());
        // Fatal because the timeline is read through the pointer on the next line.
        ASSERT_NE(chain, nullptr) << hero;
        EXPECT_EQ(chain->mTimeline.count(), 1u) << hero;
        // Memory keys are the same for all heroes while the values carry the hero's name: for
        // Praxton, key "Chain2" must hold the hash of "Praxton_Attack_Chain2".
        for (const char* step : {"1", "2", "3"})
            EXPECT_EQ(entry(chain, (std::string("Chain") + step).c_str()),
                      hashFnv1a((hero + "_Attack_Chain" + step).c_str()))
                << hero << " step " << step;
        EXPECT_EQ(entry(chain, "DashAttack"), hashFnv1a((hero + "_DashAttack").c_str())) << hero;
        // Expecting 0 for the three-step kits catches an entry that names an ability the kit does
        // not have.
        EXPECT_EQ(entry(chain, "Chain4"), c.mbFourthStep ? hashFnv1a((hero + "_Attack_Chain4").c_str()) : 0u) << hero;
    }
}

TEST_F(HeroKitChainTest, EveryAbilityRunsToItsEndWithEnemiesInReachOrWithout)
{
    // Lists the steps, dash attacks and specials but not the five selecting chains. The kits with
    // four steps give six names each and the other three give five, 27 in total. A new step has to
    // be added here by hand to be covered.
    const char* abilities[] = {
        "Jexamunde_Attack_Chain1",   "Jexamunde_Attack_Chain2",  "Jexamunde_Attack_Chain3",
        "Jexamunde_Attack_Chain4",   "Jexamunde_DashAttack",     "Jexamunde_Special",
        "Yuskavarin_Attack_Chain1",  "Yuskavarin_Attack_Chain2", "Yuskavarin_Attack_Chain3",
        "Yuskavarin_DashAttack",     "Yuskavarin_Special",       "Praxton_Attack_Chain1",
        "Praxton_Attack_Chain2",     "Praxton_Attack_Chain3",    "Praxton_Attack_Chain4",
        "Praxton_DashAttack",        "Praxton_Special",          "UlveyDorsk_Attack_Chain1",
        "UlveyDorsk_Attack_Chain2",  "UlveyDorsk_Attack_Chain3", "UlveyDorsk_DashAttack",
        "UlveyDorsk_Special",        "Kettlejaw_Attack_Chain1",  "Kettlejaw_Attack_Chain2",
        "Kettlejaw_Attack_Chain3",   "Kettlejaw_DashAttack",     "Kettlejaw_Special",
    };
    // This pass must come before the enemies are created, since it covers abilities that find
    // nobody to strike. Time advances by a thirtieth of a second per frame, and a result of 0
    // frames counts as a failure.
    for (const char* name : abilities)
        EXPECT_GT(framesToFinish(name, 1.0f / 30.0f), 0u) << name << " alone";
    // The enemies stand about 1.2, 2.5 and 6.1 units from the origin, so abilities of differing
    // reach meet differing numbers of them.
    ASSERT_NE(enemy({1.2f, 0, 0}, 0.4f), nullptr);
    ASSERT_NE(enemy({2.5f, 0, 0.5f}, 0.4f), nullptr);
    ASSERT_NE(enemy({6.0f, 0, -1.0f}, 0.4f), nullptr);
    // Granted after the first pass, so only the runs among enemies have this buff on the hero.
    mWorld.grant(mpHero, "Buff_Mastery_Kettlejaw_010");
    for (const char* name : abilities)
        EXPECT_GT(framesToFinish(name, 1.0f / 30.0f), 0u) << name << " among enemies";
}
