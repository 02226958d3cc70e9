// The two-boss fight's, Zorva's, the GrimVelk mech's and the astral wraith's
// timelines as their builders make them on
// a fixture owner: every element in order with its record, against a golden
// file (KIV_WRITE_GOLDEN=1 writes it anew). Tazlo's attack and finisher,
// the chase, the deaths, Wendolvast's leap, rocket and mortars with one
// shell list, the fight's stuns and phase-end scenes with the gauntlet's
// explosion, Zorva's enrages, death, fire bomb and flame wall, the mech's
// rotate, slam, shotgun, cutter, hover, turbo jet, decisions and openings, and
// the wraith's casts, an explosion, teleports, swipes, spawn and despawn.
#include "Common/Behaviors/MonsterBehaviors/Abilities_AstralWraith.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_GrimVelkMech.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_TandW_Bossfight.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Tazlo.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Wendolvast.h"
#include "Common/Behaviors/MonsterBehaviors/Abilities_Boss_Zorva.h"
#include "Common/Tests/BlockRecorder.h"
#include "Common/Tests/ContentWorld.h"
#include "Common/Tests/TimelineKindRecorder.h"
#include "KivBase/Arena/LinearArena.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Abilities/TimelineElement.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/GameplayBehaviors/BehaviorLists.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "Testing/SourceTree.h"
#include "Testing/SeededDraws.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
namespace G = Kiv::Gameplay;
namespace Kinds = Kiv::Testing::TimelineKinds;

using Kiv::Testing::seededDraw;

class BossKitSkeletons : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        Kinds::registerRecorders();
        mpOwner = mWorld.addActor(0, {0.0f, 0.0f, 0.0f}, 2);
        ASSERT_NE(mpOwner, nullptr);
        // The fire barrage draws its shells' flight times from the C
        // library's generator as it is built: from the generator's first
        // state (that of seed 1), whatever the process drew before.
        std::srand(1);
        Kiv::Testing::seedDraws(0x5eed);
        Kiv::Base::setRandomSource(&seededDraw);
    }
    void TearDown() override
    {
        Kiv::Base::setRandomSource(nullptr);
        Testing::clearRegistries();
        Kinds::forget();
    }

    static const G::AbilityDefinitionRecord* find(std::span<const G::AbilityDefinitionRecord> table, const char* name)
    {
        for (const G::AbilityDefinitionRecord& record : table)
            if (std::string(record.mpName) == name)
                return &record;
        return nullptr;
    }

    std::vector<std::string> build(std::span<const G::AbilityDefinitionRecord> table, const char* name)
    {
        const G::AbilityDefinitionRecord* record = find(table, name);
        G::CAbility* built = record ? mWorld.addAbility(mpOwner, hashFnv1a(name)) : nullptr;
        if (!built)
            return {};
        record->mpBuilder(built);
        return Kinds::lines(built->mTimeline);
    }

    Testing::ContentWorld mWorld;
    G::CActor* mpOwner = nullptr;
};

void dump(std::ostringstream& out, const char* name, const std::vector<std::string>& lines)
{
    out << "== " << name << " (" << lines.size() << " elements)\n";
    for (const std::string& line : lines)
        out << "  " << line << "\n";
}

TEST_F(BossKitSkeletons, EveryNamedTimelineBuildsItsElementsInOrder)
{
    const auto tazlo = Tazlo::links().mAbilities;
    const auto wendolvast = Wendolvast::links().mAbilities;
    const auto fight = TWBossfight::links().mAbilities;
    const auto zorva = Zorva::links().mAbilities;
    const auto mech = GrimVelkMech::links().mAbilities;
    const auto wraith = AstralWraith::links().mAbilities;
    const struct {
        std::span<const G::AbilityDefinitionRecord> mTable;
        const char* mpName;
        size_t mCount;
    } cases[] = {
        {tazlo, "Tazlo_Attack", 0},
        {tazlo, "Tazlo_AttackFinisher", 0},
        // 17 of wind-up, one per step, 3 of ending.
        {tazlo, "Tazlo_Chase", 17 + 33 + 3},
        {tazlo, "Tazlo_Chase_Enraged", 17 + 43 + 3},
        {tazlo, "Boss_Tazlo_Death", 18},
        {wendolvast, "Boss_Wendolvast_Death", 18},
        {wendolvast, "Wendolvast_PowerBounce_Attack", 24},
        {wendolvast, "Boss_Wendolvast_Airburst_Skill", 15},
        {wendolvast, "Boss_Wendolvast_FireBarrage", 61},
        {wendolvast, "Boss_Wendolvast_BigShot", 22},
        {fight, "Tazlo_Stunned", 8},
        {fight, "Wendolvast_Stunned", 8},
        {fight, "Tazlo_Phase1_End_RunToBarricade", 12},
        {fight, "Wendolvast_Phase1_End_RunToBarricade", 12},
        {fight, "Tazlo_Phase1_End_BeDumb", 6},
        {fight, "Wendolvast_Phase1_End_ShootNibbot", 21},
        {fight, "Tazlo_Phase1_End_DepartToFinalRoom", 14},
        {fight, "Wendolvast_Phase1_End_DepartToFinalRoom", 14},
        {fight, "Improved_ExplosiveCharge_Gauntlet", 11},
        // The strikes deal the cone hit's own flags, whatever the record's word.
        {zorva, "Zorva_Attack", 0},
        {zorva, "Zorva_Enrage", 25},
        {zorva, "Zorva_Enrage_Kunai", 56},
        {zorva, "Zorva_Enrage_HardMode", 28},
        {zorva, "Boss_Zorva_Death", 19},
        {zorva, "Zorva_FireBomb", 22},
        {zorva, "Zorva_FlameWall", 17},
        {mech, "GrimVelkMech_Rotate", 11},
        {mech, "GrimVelkMech_LaserSlam", 0},
        {mech, "GrimVelkMech_ShotgunBlast", 0},
        {mech, "GrimVelkMech_PrecisionCutter", 0},
        {mech, "GrimVelkMech_Hover", 0},
        {mech, "GrimVelkMech_TurboJet", 0},
        {mech, "GrimVelkMech_WillBurnout", 0},
        {mech, "GrimVelkMech_WillBoomBeam", 0},
        {mech, "GrimVelkMech_EnrageAbility", 0},
        {mech, "GrimVelkMech_TurboJetBurnout", 0},
        {mech, "GrimVelkMech_TurboJetBoomBeam", 0},
        {mech, "GrimVelkMech_TurboJetBurnoutEnrage", 0},
        // Three element branches each.
        {wraith, "Astral_LightCast", 3},
        {wraith, "Astral_HeavyCast", 3},
        {wraith, "HeavyCast_Explosion_Water", 2},
        {wraith, "Astral_Teleport", 20},
        {wraith, "Astral_Teleport_Aggressive", 17},
        {wraith, "Astral_Teleport_Evasive", 20},
        {wraith, "Astral_CloseCombat", 18},
        {wraith, "Astral_CloseCombat_Aggressive", 19},
        {wraith, "Astral_Spawn", 8},
        {wraith, "GracefulDespawn_AstralWraith", 15},
    };
    std::ostringstream out;
    out << "# The two-boss fight's, Zorva's, the mech's and the astral wraith's timelines as built on a\n"
           "# fixture owner:\n"
           "# each element in order with its record (nested lists in brackets).\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpName);
        const std::vector<std::string> lines = build(c.mTable, c.mpName);
        EXPECT_FALSE(lines.empty());
        if (c.mCount != 0) {
            EXPECT_EQ(lines.size(), c.mCount);
        }
        dump(out, c.mpName, lines);
    }
    // One shell of the barrage, as the phase-end barrage builds it.
    Kiv::Base::LinearArena arena{&Kiv::Base::LinearArena::growHeap, 16384};
    G::ScratchArena scope{};
    G::ScratchArena::open(&scope, &arena);
    {
        const G::TimelineElementList shell = Wendolvast::fireBarrageShellList(
            2.5f, 1.2f, 1.2f, 0.0f, &Wendolvast::Callbacks::randomPointNearTarget, 1.0f);
        std::vector<std::string> lines;
        for (const G::TimelineElement* e = shell.mpFirst; e; e = e->mpNext) {
            const std::string record = Kinds::recordOf(e);
            lines.push_back(Kinds::kindOf(e) + (record.empty() ? "" : " " + record));
        }
        EXPECT_EQ(lines.size(), 7u);
        dump(out, "fireBarrageShellList (2.5, 1.2, 1.2, 0)", lines);
    }
    G::ScratchArena::close(&scope);
    arena.reset(false);

    const std::string text = out.str();
    EXPECT_EQ(text.find("\n  ?"), std::string::npos) << "an element kind the recorder does not know";
    const std::string path = Kiv::Testing::sourcePath("Common/Tests/BossKitSkeletons.golden");
    if (std::getenv("KIV_WRITE_GOLDEN"))
        std::ofstream(path) << text;
    std::ifstream in(path);
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(text, golden.str());
}

} // namespace
} // namespace Kiv::Solvane
