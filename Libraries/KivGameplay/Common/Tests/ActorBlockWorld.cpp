/*
 * Builds the world that the actor-block tests run in and turns every applied gameplay action into
 * one line of text. The constructor creates the navigation manager, session, level and three
 * actors. SetUp checks that they exist, adds the floor mesh and the locators, and only then
 * registers the log with the action queue, so nothing applied during setup is recorded. From there
 * each dispatched action reaches onApplied, and a test collects the lines with take(). The
 * destructor unhooks the log first and then puts the shared state back.
 */
#include "KivGameplay/Common/Tests/ActorBlockWorld.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Matrix4.h"
#include "KivBase/World/WorldSetup.h"
#include "KivGameplay/Common/Actions/ActionActorCreate.h"
#include "KivGameplay/Common/Actions/ActionActorDestroy.h"
#include "KivGameplay/Common/Actions/ActionActorRevive.h"
#include "KivGameplay/Common/Actions/ActionActorSpawn.h"
#include "KivGameplay/Common/Actions/ActionHeroReady.h"
#include "KivGameplay/Common/Actions/ActionModifyActorScript.h"
#include "KivGameplay/Common/Actions/ActionModifyLevelScript.h"
#include "KivGameplay/Common/Actions/ActionModifyTeamScript.h"
#include "KivGameplay/Common/Actions/ActionSetInitialActorFlags.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Actions/ActionSetUniformColor.h"
#include "KivGameplay/Common/Actions/ActionShowFlyoutText.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Tests/FloorNavMesh.h"
#include "KivGameplay/Common/World/WorldRoles.h"

#include <cmath>
#include <cstdio>

namespace Kiv::Gameplay::ActorBlockTests {

using Kiv::Math::Vector2;
using Kiv::Math::Vector3;

namespace {

// One decimal, and no negative zero.
std::string number(float value)
{
    // Rounding happens here and not in the format: round() takes halves away from zero, so 0.25
    // becomes 2.5, then 3, then "0.3", where "%.1f" alone would print "0.2".
    char text[32];
    const float rounded = std::round(value * 10.0f) / 10.0f;
    // -0.04 rounds to -0.0, which compares equal to 0.0f, so the positive literal is printed and
    // the line reads "0.0".
    std::snprintf(text, sizeof(text), "%.1f", rounded == 0.0f ? 0.0f : rounded);
    return text;
}

std::string vector(const Vector3& v) { return "(" + number(v.x) + " " + number(v.y) + " " + number(v.z) + ")"; }

// One overload for each variable type, so that describeVariable can format its operand by overload
// resolution. A new variable type needs an overload here and a call in onApplied.
std::string operand(int32_t value) { return std::to_string(value); }
std::string operand(uint64_t value) { return std::to_string(value); }
std::string operand(float value) { return number(value); }
std::string operand(HashedString value) { return std::to_string(value.mHash); }
std::string operand(const Vector2& value) { return "(" + number(value.x) + " " + number(value.y) + ")"; }
std::string operand(const Vector3& value) { return vector(value); }

// Tries the level, team and actor form of a script-variable action for one operand type. Each T
// gives unrelated action classes, so a float action is not matched by the int32_t call. When
// nothing matches, line stays untouched and false lets the caller try the next type.
template <class T>
bool describeVariable(const GameplayAction& action, std::string& line)
{
    if (const auto* level = dynamic_cast<const ActionModifyLevelScript<T>*>(&action)) {
        line = "level-var " + std::to_string(level->mOperation) + " " + operand(level->mOperand);
        return true;
    }
    if (const auto* team = dynamic_cast<const ActionModifyTeamScript<T>*>(&action)) {
        line = "team-var " + std::to_string(team->mTeam) + " " + std::to_string(team->mOperation) + " " +
               operand(team->mOperand);
        return true;
    }
    if (const auto* actor = dynamic_cast<const ActionModifyActorScript<T>*>(&action)) {
        line = "actor-var " + std::to_string(actor->mOperation) + " " + operand(actor->mOperand);
        return true;
    }
    return false;
}

} // namespace

uint32_t hashOf(const char* name) { return Kiv::Base::hashFnv1a(name); }

void ActionLog::onApplied(const GameplayAction& action)
{
    char hex[16];
    std::string line;
    if (const auto* create = dynamic_cast<const ActionActorCreate*>(&action)) {
        std::snprintf(hex, sizeof(hex), "0x%08x", create->mDesignKey);
        line = std::string("create ") + hex;
    } else if (const auto* flags = dynamic_cast<const ActionSetInitialActorFlags*>(&action)) {
        line = "flags " + std::to_string(flags->mFlags);
    } else if (const auto* team = dynamic_cast<const ActionSetTeam*>(&action)) {
        line = "team " + std::to_string(team->mTeam);
    } else if (dynamic_cast<const ActionHeroReady*>(&action)) {
        line = "hero";
    } else if (const auto* spawn = dynamic_cast<const ActionActorSpawn*>(&action)) {
        line = "spawn " + vector(spawn->mPosition) + " " + vector(spawn->mFacing) + " " +
               std::to_string(spawn->mSpawnFlags);
    } else if (const auto* color = dynamic_cast<const ActionSetUniformColor*>(&action)) {
        line = "color " + number(color->mColor[0]) + " " + number(color->mColor[1]) + " " + number(color->mColor[2]);
    } else if (const auto* revive = dynamic_cast<const ActionActorRevive*>(&action)) {
        line = "revive " + std::to_string(revive->mReviveMode);
    } else if (const auto* destroy = dynamic_cast<const ActionActorDestroy*>(&action)) {
        line = "destroy " + std::to_string(destroy->mbNotifySiblings);
    } else if (const auto* flyout = dynamic_cast<const ActionShowFlyoutText*>(&action)) {
        // The condition does the work: the first describeVariable that matches fills line and ends
        // the chain. Only when all six types fail is the action logged as "other", so the log
        // keeps one line per action and positions in it stay meaningful.
        line = "flyout " + std::to_string(flyout->mFlyoutKind) + " " + std::to_string(flyout->mFlyoutValue);
    } else if (!describeVariable<int32_t>(action, line) && !describeVariable<uint64_t>(action, line) &&
               !describeVariable<float>(action, line) && !describeVariable<HashedString>(action, line) &&
               !describeVariable<Vector2>(action, line) && !describeVariable<Vector3>(action, line)) {
        line = "other";
    }
    mLines.push_back(line);
}

std::vector<std::string> ActionLog::take()
{
    // The swap leaves mLines empty, so a second call returns only what was applied in between.
    std::vector<std::string> lines;
    lines.swap(mLines);
    return lines;
}

ActorBlockWorld::ActorBlockWorld()
    : mScene({{"Hero", 0.5f, {}, {}, ""}, {"Grunt", 0.5f, {}, {}, ""}, {"Minion", 0.5f, {}, {}, ""}})
{
    // Local players live outside the fixture, so entries left by an earlier test would carry over.
    ActorHelpers::clearLocalPlayers();
    setServer(true);
    setClient(true);
    mpManager = NavigationManager::create();
    mpSession = componentAs<CGameSession>(spawnComponent(CGameSession::sTypeIndex, nullptr));
    mpLevel = componentAs<CLevel>(spawnComponent(CLevel::sTypeIndex, nullptr));
    // A constructor cannot use the ASSERT macros, so failed spawns are only stepped around here
    // and reported by SetUp.
    if (mpSession)
        mpSession->setLevel(mpLevel);
    mpHero = mScene.spawnStandard("Hero", {1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f});
    mpGruntA = mScene.spawnStandard("Grunt", {-3.0f, 0.0f, 0.0f});
    mpGruntB = mScene.spawnStandard("Grunt", {0.0f, 0.0f, -3.0f});
    const std::pair<CActor*, uint8_t> teams[] = {{mpHero, 3}, {mpGruntA, 1}, {mpGruntB, 2}};
    for (const auto& [actor, team] : teams) {
        if (actor)
            actor->mTeam = team;
    }
}

ActorBlockWorld::~ActorBlockWorld()
{
    // The queue points at mLog, which dies with this fixture, so the pointer goes before anything
    // else is torn down.
    ActionQueue::setDispatchObserver(nullptr);
    ActorHelpers::clearLocalPlayers();
    setNetworkedSession(false);
    resetWorld(); // the meshes go before the manager
    NavigationManager::destroy();
}

void ActorBlockWorld::SetUp()
{
    ASSERT_TRUE(mScene.loaded());
    ASSERT_TRUE(mpManager && mpSession && mpLevel && mpLevel->getLocatorSet());
    ASSERT_TRUE(mpHero && mpGruntA && mpGruntB);
    // A fatal failure inside a helper only leaves the helper; this wrapper makes SetUp stop as
    // well.
    ASSERT_NO_FATAL_FAILURE(
        Kiv::Testing::addFloorNavMesh(mpManager, mpLevel, {-10.0f, -10.0f, 10.0f, 10.0f}, kDefaultSpawnMeshId));
    // The four corners are equally far from the origin (about 2.83) but not from the hero at (1,
    // 0, 1): Pack1 is 1.41 away, Pack2 and Pack4 3.16, Pack3 4.24.
    addLevelLocator("Pack1", {2.0f, 0.0f, 2.0f}, "Pack");
    addLevelLocator("Pack2", {-2.0f, 0.0f, 2.0f}, "Pack");
    addLevelLocator("Pack3", {-2.0f, 0.0f, -2.0f}, "Pack");
    addLevelLocator("Pack4", {2.0f, 0.0f, -2.0f}, "Pack");
    // Ring: distances 1, 1.5, 3, 4, 4.5, 6, 7, 8, 9, 9.5 from the origin.
    const Vector3 ring[] = {{1.0f, 0.0f, 0.0f},  {0.0f, 0.0f, 1.5f}, {3.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 4.0f},
                            {-4.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 6.0f}, {7.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -8.0f},
                            {-9.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 9.5f}};
    // The points are sorted by distance, so the digit in the name is also the rank: Ring0 is the
    // nearest to the origin, Ring9 the farthest.
    for (int i = 0; i < 10; ++i)
        addLevelLocator(("Ring" + std::to_string(i)).c_str(), ring[i], "Ring");
    addLevelLocator("Gate", {5.0f, 0.0f, 5.0f}, nullptr);
    ActionQueue::setDispatchObserver(&mLog);
}

void ActorBlockWorld::addLevelLocator(const char* name, const Vector3& at, const char* group)
{
    // Identity rotation, with the translation in the last four elements.
    Kiv::Math::Matrix4 transform = {{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, at.x, at.y,
                                     at.z, 1.0f}};
    CLocatorSet* locators = mpLevel->getLocatorSet();
    locators->setLocator(hashOf(name), transform, 0, true);
    // Members of a group share one alias hash, so "Pack" stands for four locators. Without a
    // group, as for "Gate", the locator goes by its own name alone.
    if (group)
        locators->addAlias(hashOf(name), hashOf(group));
}

} // namespace Kiv::Gameplay::ActorBlockTests
