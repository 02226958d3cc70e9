/*
 * Sets up two boss rooms from fixed coordinates and passes each locator through
 * placeBossRoomLocator, which writes it into the live level's locator set. The Mirefang room goes
 * by name, hashed with FNV-1a in placeNamed, while the Morthane room uses ids that its encounter
 * already defines. Without a live level or a locator set nothing is placed and nothing is
 * reported, so the level has to exist first.
 */
#include "Testing/Scenarios/BossRoomLocators.h"

#include "Common/Behaviors/LevelLogic/LevelLogic_RogueBoss_Morthane.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Matrix4.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"

#include <string>

namespace Kiv::Testing {

namespace {

void placeNamed(const std::string& name, float x, float z, std::initializer_list<const char*> groups = {})
{
    placeBossRoomLocator(Kiv::Base::hashFnv1a(name.c_str()), x, z, groups);
}

} // namespace

void placeBossRoomLocator(uint32_t id, float x, float z, std::initializer_list<const char*> groups)
{
    Kiv::Gameplay::CLevel* level = Kiv::Gameplay::CLevel::findLive();
    Kiv::Gameplay::CLocatorSet* locators = level ? level->getLocatorSet() : nullptr;
    if (!locators)
        return;
    Kiv::Math::Matrix4 at{};
    // Identity rotation and scale; elements 12 and 14 carry x and z, and 13 stays zero, which
    // keeps the locator at height 0.
    at.m[0] = at.m[5] = at.m[10] = at.m[15] = 1.0f;
    at.m[12] = x;
    at.m[14] = z;
    locators->setLocator(id, at, 0, true);
    // Group names are hashed like locator names, so one group name can stand for several locators.
    for (const char* group : groups)
        locators->addAlias(id, Kiv::Base::hashFnv1a(group));
}

void placeMirefangBossRoom()
{
    placeNamed("MirefangBossSpawnLocator_TTZi22", 150.0f, 158.0f);
    placeNamed("MirefangAllySpawnLocator_mudf09", 146.0f, 156.0f);
    placeNamed("MirefangAllyOutro_A", 141.0f, 161.0f, {"MirefangAllyOutroLocators_bKAxSZ"});
    placeNamed("MirefangAllyOutro_B", 159.0f, 161.0f, {"MirefangAllyOutroLocators_bKAxSZ"});
    placeNamed("Ambush_North", 150.0f, 168.0f, {"ch1BossRoom_In", "ch1BossRoom_North_In"});
    placeNamed("Ambush_East", 168.0f, 150.0f, {"ch1BossRoom_In", "ch1BossRoom_East_In"});
    placeNamed("Ambush_South", 150.0f, 134.0f, {"ch1BossRoom_In", "ch1BossRoom_South_In"});
    placeNamed("Ambush_West", 132.0f, 150.0f, {"ch1BossRoom_In", "ch1BossRoom_West_In"});
    for (int lane = 0; lane < 7; ++lane) {
        const std::string letter(1, char('A' + lane));
        const float along = 135.0f + 5.0f * float(lane);
        placeNamed("ch1BossRoom_North_Out_" + letter, along, 169.0f, {"ch1BossRoom_North_Out", "ch1BossRoom_Out"});
        placeNamed("ch1BossRoom_South_Out_" + letter, along, 131.0f, {"ch1BossRoom_South_Out", "ch1BossRoom_Out"});
        // North and south have seven lanes, A to G, at x 135 to 165. West and east stop at F, with
        // z from 137.5 to 162.5 in the same steps of 5.
        if (lane == 6)
            continue;
        const float across = 137.5f + 5.0f * float(lane);
        placeNamed("ch1BossRoom_West_Out_" + letter, 131.0f, across, {"ch1BossRoom_West_Out", "ch1BossRoom_Out"});
        placeNamed("ch1BossRoom_East_Out_" + letter, 169.0f, across, {"ch1BossRoom_East_Out", "ch1BossRoom_Out"});
    }
}

void placeMorthaneBossRoom()
{
    namespace M = Kiv::Solvane::MorthaneEncounter;
    placeBossRoomLocator(M::kStartLocator, 150.0f, 160.0f);
    placeBossRoomLocator(M::kVortexLocator, 150.0f, 152.0f);
}

} // namespace Kiv::Testing
