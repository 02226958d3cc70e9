/*
 * Builds a small world for enemy scenes, with a floor, walls, four tiers of enemies and a line of
 * heroes, then plays abilities in it and prints the result as text. A scene is run twice from the
 * same options and seed: runOnHost plays it while recording the frames a remote peer gets, and the
 * replay functions build the same stage as a client and feed it those frames. The constructor's
 * steps depend on each other's order, and a stage whose construction stopped early reports that it
 * is not ready. The room's origin, the floor's slot and the body scales are globals shared by the
 * helpers, and the random source and the presentation sink are global hooks, so one stage can
 * exist at a time.
 */
#include "Testing/Scenarios/EnemyStage.h"
#include "Testing/Scenarios/ShippedLevelLocators.h"

#include "Common/Blocks/DamageBlocks.h"
#include "Common/Blocks/TargetQueries.h"
#include "Common/Components/CCombatManager.h"
#include "Common/Helpers/ArchetypeParts.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/EnemyScaling.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivBase/World/WorldFrame.h"
#include "KivGameplay/Client/Presentation/PresentationLog.h"
#include "KivGameplay/Client/Presentation/PresentationBlocks.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/Abilities/AbilityControlElements.h"
#include "KivGameplay/Common/Abilities/FacingElement.h"
#include "KivGameplay/Common/GameplayBehaviors/AbilityBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/Dash.h"
#include "KivGameplay/Common/GameplayBehaviors/ShootProjectile.h"
#include "KivGameplay/Common/Abilities/WaitElements.h"
#include "Common/Components/CPet.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CActorDelegate.h"
#include "Common/Components/CSolvaneTagManager.h"
#include "KivGameplay/Common/Actions/ActionApplyBuff.h"
#include "KivGameplay/Common/Actions/ActionAutoMoveTo.h"
#include "KivGameplay/Common/Actions/ActionModifyAbilityCharge.h"
#include "KivGameplay/Common/Actions/ActionPlayAbility.h"
#include "KivGameplay/Common/Actions/ActionTeleport.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuff.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CCombatable.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CNavAgent.h"
#include "KivGameplay/Common/Components/CNavMesh.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/MovementControllers.h"
#include "KivGameplay/Common/Components/CPhysicsSimActor.h"
#include "KivGameplay/Common/World/CollisionWorld2D.h"
#include "KivGameplay/Common/GameplayBehaviors/AttributeBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/BuffBehaviors.h"
#include "KivGameplay/Common/GameplayBehaviors/SelectActors.h"
#include "KivGameplay/Common/GameplayBehaviors/SpawnParams.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivGameplay/Common/Session/ScratchArena.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/NavigationManager.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "Common/DesignData/StartupTypes.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "Testing/Scenarios/HexText.h"
#include "Testing/Scenarios/PacketNames.h"
#include "Testing/Scenarios/PeerReplay.h"
#include "Testing/Scenarios/RecordingConnection.h"
#include "Testing/TimeHooks.h"
#include "Testing/NavMeshBuilder.h"
#include "Testing/Scenarios/FloorMesh.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivRTTI/Schema/Engine/EngineTypes.h"
#include "KivVFS/FileSystem.h"
#include "Testing/ShippedData.h"
#include "Testing/DesignImage.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Common/Behaviors/AreaEffectBuffs/AreaRecords.h"
#include "Common/DesignData/DesignRecord.h"
#include "Testing/Scenarios/EnemyFixtureUnit.h"
#include "Testing/Scenarios/EnemyShotWatch.h"
#include "Testing/Scenarios/ScenarioProbe.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/SceneFighter.h"
#include "Testing/Scenarios/SceneTeardown.h"
#include "Testing/Scenarios/StageSounds.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "Testing/Scenarios/FixtureAttributes.h"
#include "Testing/SeededDraws.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Kiv::Testing::EnemyStage {

namespace {

using namespace Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

// The walk mesh the shipped fighters name in their definitions; the floor
// carries its name, so the fighters' navigation agents find it.
constexpr const char* kFloorMesh = "Level_Walk_ocuunnop";
// Checked at compile time: the floor's name must hash to the default spawn mesh id, so changing
// one without the other stops the build.
static_assert(hashFnv1a(kFloorMesh) == kDefaultSpawnMeshId);
// Indexed by tier, like kTierNames. The plain tier has no buff, so code that walks this table must
// skip the null, as the constructor does, or start at kNonElite, as applyTiers does.
constexpr const char* kTierBuffs[kTierCount] = {nullptr, "Buff_ActorScaling_NonElite", "Buff_ActorScaling_Elite1",
                                                "Buff_ActorScaling_Elite2"};
constexpr const char* kTierNames[kTierCount] = {"Plain", "NonElite", "Elite1", "Elite2"};

using Kiv::Testing::seededDraw;

void registerStageComponents(ComponentRegistry& registry) { registerScenarioProbe(registry); }

// The first enemy of a tier has no suffix: tier 2 gives Enemy_Elite1 for index 0 and
// Enemy_Elite1_1 for index 1. The name serves to describe the actor, to spawn it, to label its
// state line and, hashed, to find its body scale, so all of these go through this function.
std::string enemyName(uint32_t tier, uint32_t index)
{
    return std::string("Enemy_") + kTierNames[tier] + (index ? "_" + std::to_string(index) : std::string());
}
std::string heroName(uint32_t index) { return "Hero_" + std::to_string(index); }

// Describes the fighters before any is spawned; the scene is constructed from this list. The
// constructor spawns them later under the same names, so the loops here and there must cover the
// same tiers, indices and heroes.
std::vector<TestActor> stageActors(const StageOptions& options)
{
    std::vector<TestActor> actors;
    for (uint32_t tier = 0; tier < kTierCount; ++tier)
        for (uint32_t i = 0; i < options.mEnemiesPerTier; ++i) {
            TestActor actor;
            actor.name = enemyName(tier, i);
            actor.navMesh = kFloorMesh;
            for (const std::string& name : options.mAbilities) {
                TestAbility ability(name);
                // play and playAtActor fill an ability to this maximum before each press, so a
                // scene can press it again and again.
                ability.maxCharges = 1000.0f;
                actor.abilities.push_back(ability);
            }
            for (const StageOptions::KeyedAbility& keyed : options.mKeyedAbilities) {
                TestAbility ability(keyed.mName, keyed.mKey);
                ability.maxCharges = 1000.0f;
                ability.baseRange = keyed.mRange;
                actor.abilities.push_back(ability);
            }
            for (const std::string& name : options.mDeathAbilities) {
                TestAbility ability(name);
                ability.maxCharges = 1000.0f;
                // Set for the death abilities alone; the other lists leave the flag at its
                // default.
                ability.usableWhileDisabled = true;
                actor.abilities.push_back(ability);
            }
            actors.push_back(actor);
        }
    for (uint32_t i = 0; i < options.mHeroes; ++i) {
        TestActor actor;
        actor.name = heroName(i);
        actor.navMesh = kFloorMesh;
        for (const StageOptions::KeyedAbility& keyed : options.mHeroAbilities) {
            TestAbility ability(keyed.mName, keyed.mKey);
            ability.maxCharges = 1000.0f;
            ability.baseRange = keyed.mRange;
            actor.abilities.push_back(ability);
        }
        actors.push_back(actor);
    }
    return actors;
}

// Enemy rows of four tiers 1.5 apart, the first 2.5 ahead of the heroes,
// who stand 2 apart on a line through the origin; later rows 1.5 further.
Kiv::Math::Vector3 enemyPlace(uint32_t tier, uint32_t index)
{
    // With tiers 0 to 3 the x values are -2.25, -0.75, 0.75 and 2.25, so a row is centred on the
    // room's origin. Index 1 stands at z 4.0, behind index 0 at 2.5.
    return {float(tier) * 1.5f - 2.25f, 0.0f, 2.5f + float(index) * 1.5f};
}
Kiv::Math::Vector3 heroPlace(uint32_t index, uint32_t count)
{
    // One hero stands at 0; three stand at -2, 0 and 2. The subtraction is unsigned, so count must
    // be at least 1, which holds because the call is made from the loop over the heroes.
    return {float(index) * 2.0f - float(count - 1), 0.0f, 0.0f};
}

// Set by layFloor and read by fighter when it gives a mover its mesh, so the floor must be laid
// before the first movable fighter is spawned.
int32_t gFloorSlot = -1;
// The origin of the stage's room in the world.
Kiv::Math::Vector3 gOrigin{0.0f, 0.0f, 0.0f};

// Shifts a place given relative to the room into world coordinates. Height is left as it is, since
// a room is moved along x and z alone.
Kiv::Math::Vector3 inRoom(const Kiv::Math::Vector3& at) { return {at.x + gOrigin.x, at.y, at.z + gOrigin.z}; }

// Creates the session, the level and the navigation manager the fighters rely on, then one mesh
// made of the main floor and the extra ones. It reads gOrigin, so that must be set first. A false
// return stops the stage's construction.
bool layFloor(const std::vector<StageOptions::Floor>& floors)
{
    auto* session = componentAs<CGameSession>(spawnComponent(CGameSession::sTypeIndex, nullptr));
    auto* level = componentAs<CLevel>(spawnComponent(CLevel::sTypeIndex, nullptr));
    // The combat manager the game's levels carry: the fighters' trees
    // spread themselves over the heroes through it.
    if (level)
        Kiv::Solvane::ArchetypeParts::add<Kiv::Solvane::CCombatManager>(level);
    NavigationManager* navigation = NavigationManager::create();
    if (!session || !level || !navigation)
        return false;
    session->setLevel(level);
    NavMeshBuilder builder;
    const float x = gOrigin.x, z = gOrigin.z;
    // The main floor is a square of 60 by 60 centred on the room's origin. Extra floors are given
    // relative to the room as well and carry their own height.
    builder.addFloor(x - 30.0f, z - 30.0f, x + 30.0f, z + 30.0f);
    for (const StageOptions::Floor& floor : floors)
        builder.addFloor(x + floor.mX0, z + floor.mZ0, x + floor.mX1, z + floor.mZ1, floor.mY);
    CNavMesh* mesh = addFloorMesh(level, navigation, builder);
    if (!mesh)
        return false;
    gFloorSlot = mesh->mSlot;
    return true;
}

// Turns each wall's centre line into a thin rectangle of two triangles in the collision world.
// With no walls it succeeds without needing that world at all; otherwise a missing world, a wall
// without length or a refused polygon stops it, and the walls added before stay.
bool raiseWalls(const std::vector<StageOptions::Wall>& walls)
{
    CollisionWorld2D* collision = currentCollisionWorld();
    for (const StageOptions::Wall& wall : walls) {
        const float dx = wall.mX1 - wall.mX0;
        const float dz = wall.mZ1 - wall.mZ0;
        const float length = std::sqrt(dx * dx + dz * dz);
        // The length divides the normal below, so a wall whose ends coincide is refused here.
        if (!collision || length <= 0.0f)
            return false;
        // The normal is scaled to 0.2 and applied to both sides, making the wall 0.4 thick. A wall
        // from (0, 0) to (4, 0) has a normal of (0, 0.2) and the corners (0, 0.2), (4, 0.2), (4,
        // -0.2) and (0, -0.2).
        const float nx = -dz / length * 0.2f;
        const float nz = dx / length * 0.2f;
        const float x0 = wall.mX0 + gOrigin.x, z0 = wall.mZ0 + gOrigin.z;
        const float x1 = wall.mX1 + gOrigin.x, z1 = wall.mZ1 + gOrigin.z;
        const Kiv::Math::Vector2 a{x0 + nx, z0 + nz}, b{x1 + nx, z1 + nz};
        const Kiv::Math::Vector2 c{x1 - nx, z1 - nz}, d{x0 - nx, z0 - nz};
        // The rectangle a, b, c, d is split along its diagonal from a to c.
        const Kiv::Math::Vector2 triangles[6] = {a, b, c, a, c, d};
        if (collision->addPolygon(0, 0, triangles, 6, wall.mMask) == CollisionWorld2D::kNoBody)
            return false;
    }
    return true;
}

// The body scales of the fighters born larger than 1.0, by definition id.
// The engine's standard actor is born at scale 1.0; the game's archetypes
// give a fighter its definition's body scale before its abilities are
// built. This decorator of the bare actor, which runs before the standard
// actor adds its ability set, stands in for that.
std::vector<std::pair<uint32_t, float>> gBodyScales;

// Matches the definition id the actor is born with, which for a stage enemy is the hash of its
// name; the constructor replaces some of these ids later, after the scale has been taken. Actors
// without an entry, the heroes among them, pass through unchanged.
Component* bornToScale(Component* object, const uint32_t*, const void*)
{
    if (auto* actor = componentAs<CActor>(object))
        for (const auto& [definition, scale] : gBodyScales)
            if (actor->mDefinitionId == definition)
                actor->setScale(scale);
    return object;
}

// The actor's SimpleActor definition, or null.
const ActorDefinition* definitionOf(const CActor* actor)
{
    // The record's type is compared before the cast, because an id can lead to a record of another
    // type, which must not be read as an actor definition. Missing pools or an unknown id give
    // null too.
    const DefinitionPools* pools = getDefinitionPools();
    const Kiv::RTTI::TypeInfo* type = nullptr;
    const void* record = pools ? pools->find(0, actor->mDefinitionId, &type) : nullptr;
    return record && type == &Kiv::RTTI::Engine::gSimpleActor.value ? static_cast<const ActorDefinition*>(record)
                                                                     : nullptr;
}

// A fighter of the stage takes damage through its combat component.
CActor* fighter(ActorScene& scene, const std::string& name, const Kiv::Math::Vector3& at, uint8_t team, bool movable)
{
    CActor* actor = spawnSceneFighter(scene, name.c_str(), at, team, Kiv::Solvane::kDefaultAttributeSchemaName);
    if (!actor)
        return nullptr;
    // Health 100 of 100 and a move speed of 5.
    setAttributeBases(findChild<CAttributeSet>(actor), {{Kiv::Solvane::kAttributeHealthMax, 100.0f},
                                                       {Kiv::Solvane::kAttributeHealth, 100.0f},
                                                       {Kiv::Solvane::kAttributeMoveSpeed, 5.0f}});
    // A stage that is not movable leaves its fighters without a movement controller and without a
    // body in the collision world.
    if (movable) {
        auto* mover =
            static_cast<MovementController*>(createComponent(actor, CMovementControllerAuthoritative::sTypeIndex));
        if (!mover)
            return nullptr;
        // The game's movement: the definition's agent settings and the
        // move-speed attribute as the speed.
        const ActorDefinition* definition = definitionOf(actor);
        // A fighter without an actor definition passes null for the agent settings. The definition
        // is looked up under the id the fighter has at this moment; ids assigned later by the
        // constructor do not change what is set here.
        Kiv::Solvane::initMovement(*mover, definition ? &definition->mNavAgent : nullptr, nullptr);
        mover->setNavMeshSlot(gFloorSlot);
        // A body in the collision world, for shots to touch.
        auto* body = static_cast<CPhysicsSimActor*>(createComponent(actor, CPhysicsSimActor::sTypeIndex));
        if (!body)
            return nullptr;
        body->init(actor->mRadius, 1.0f);
    }
    // Linked after the attribute bases above have been written. Unlike the mover and the body, a
    // combat component that cannot be created does not make the fighter fail.
    if (auto* combat = componentAs<CCombatable>(createComponent(actor, CCombatable::sTypeIndex)))
        combat->linkAttributeSet();
    return actor;
}

// Executes the action directly instead of putting it on a queue. The buff is named by hash, so its
// descriptor must have been loaded by the constructor beforehand.
void applyBuff(CActor* target, const char* buff)
{
    ActionApplyBuff(ActorReference(), ActorReference(target), hashFnv1a(buff), 0, 0, 0, 0, -1.0f, 1, 0.0f, 0.0f, 0.0f,
                    0, 0)
        .execute(false);
}

// Hashes each registered name until one matches, since the records are listed by name. recordText
// passes 0 for a buff that is not constant, which ends in the question mark like any unknown hash.
const char* buffName(uint32_t hash)
{
    for (const BuffDefinitionRecord* record = getBuffDefinitionList(); record; record = record->mpNext)
        if (hashFnv1a(record->mpName) == hash)
            return record->mpName;
    return "?";
}

// Gives the class name without its namespaces: Kiv::Gameplay::AB_If becomes AB_If. If demangling
// fails the raw type name is used, so the result is not empty. The demangler allocates its text
// with malloc, hence std::free, which also accepts null.
std::string typeName(const TimelineElement& element)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(element).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(element).name();
    std::free(demangled);
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// Meant for slots that hold a float: the constant's bits are printed as one, so 0x3fc00000 gives
// 1.5. Integer slots are read through asInt where they are printed. A callback is named but not
// called, as there is no timeline here to call it in.
std::string valueText(const TypedValue32& value)
{
    char text[48];
    if (value.kind() == kValueNone)
        return "-";
    if (value.kind() == kValueConstant) {
        std::snprintf(text, sizeof text, "%g", double(ValueWord{value.constant(), 0}.asFloat()));
        return text;
    }
    return "callback";
}

// Recognises two callbacks by address, so the trace tells which rule scales a radius instead of
// just saying that a callback does. Other values fall through to valueText.
std::string scaleText(const TypedValue32& value)
{
    using Fn = ValueWord (*)(TimelineContext&);
    const Fn fn = value.kind() == kValueNone ? nullptr : value.callbackAs<Fn>();
    if (fn == &Kiv::Solvane::EnemyScaling::projectionScale)
        return "projection";
    if (fn == &Kiv::Solvane::TargetQuery::radiusScale)
        return "hero radius";
    return valueText(value);
}

// Describes an element by the parameters it was built with, without running it. Each type is tried
// in turn and the first match returns; an element of no listed type gives an empty text, so its
// trace line shows the type name alone. Each text starts with a space because callers join it
// directly to that name. A new element type needs a branch here before its parameters show up.
std::string recordText(TimelineElement& element)
{
    char text[256];
    if (auto* apply = dynamic_cast<AB_ApplyBuff*>(&element)) {
        const uint32_t buff = apply->mParams.mBuff.kind() == kValueConstant ? apply->mParams.mBuff.constant() : 0;
        // Written first because the next step may append to the same buffer: it starts at the
        // current end and is given just the space that remains, so a long buff name shortens the
        // text instead of overrunning it.
        std::snprintf(text, sizeof text, " buff %s duration %s", buffName(buff),
                      valueText(apply->mParams.mDuration).c_str());
        // The fourth buff parameter, when given and not 0.
        if (apply->mParams.mIntParam1.kind() == kValueConstant && apply->mParams.mIntParam1.constant() != 0 &&
            buff != hashFnv1a("Buff_AreaEffect_PreSpawn"))
            std::snprintf(text + std::strlen(text), sizeof text - std::strlen(text), " target %d fourth %d",
                          int(apply->mParams.mTarget), ValueWord{apply->mParams.mIntParam1.constant(), 0}.asInt());
        // The area variables a zone's warning hands its area.
        if (buff == hashFnv1a("Buff_AreaEffect_PreSpawn"))
            return text + (" size tenths " + std::to_string(ValueWord{apply->mParams.mIntParam1.constant(), 0}.asInt()) +
                           " lifetime tenths " + std::to_string(ValueWord{apply->mParams.mIntParam2.constant(), 0}.asInt()) +
                           " lead " + valueText(apply->mParams.mFloatParam1) + " strength " +
                           valueText(apply->mParams.mFloatParam2));
        return text;
    }
    if (auto* select = dynamic_cast<AB_SelectActorsFromFilter*>(&element)) {
        const SelectActorsParams& p = select->mParams;
        std::snprintf(text, sizeof text, " radius %s scale %s flags 0x%llx", valueText(p.mRadius).c_str(),
                      scaleText(p.mRadiusScale).c_str(), static_cast<unsigned long long>(p.mRequiredFlags));
        return text;
    }
    if (auto* deal = dynamic_cast<Kiv::Solvane::AB_DealDamage*>(&element)) {
        std::snprintf(text, sizeof text, " amount %s flags 0x%llx target %d", valueText(deal->mParams.mAmount).c_str(),
                      static_cast<unsigned long long>(deal->mParams.mDamageFlags), int(deal->mParams.mTargetChoice));
        return text;
    }
    if (auto* scale = dynamic_cast<AB_ScaleActor*>(&element)) {
        std::snprintf(text, sizeof text, " scale %g", double(scale->mParams.mScale));
        return text;
    }
    if (auto* lock = dynamic_cast<AB_LockMovement*>(&element))
        return std::string(lock->mbLock ? " lock" : " unlock") + (lock->mbMovementOnly ? " movement only" : "");
    if (auto* lock = dynamic_cast<AB_LockAbilities*>(&element))
        return lock->mbLock ? " lock" : " unlock";
    if (auto* branch = dynamic_cast<AB_If*>(&element)) {
        // Lists the types of the then branch and merely counts the else branch, giving for example
        // " then AB_ApplyBuff AB_Sound2D (0 else)". The records of the inner elements come from
        // traceInner when a nested trace is asked for.
        std::string out = " then";
        for (TimelineElement* e = branch->mParams.mThen.mpFirst; e; e = e->mpNext)
            out += " " + typeName(*e);
        return out + " (" + std::to_string(branch->mParams.mElse.count()) + " else)";
    }
    // The factor is shown when one is set, so a wait of 0.3 prints " seconds 0.3" and a scaled one
    // " seconds 0.3 x callback".
    if (auto* wait = dynamic_cast<AB_Time*>(&element))
        return " seconds " + valueText(wait->mDuration.mValue) +
               (wait->mDuration.mFactor.isSet() ? " x " + valueText(wait->mDuration.mFactor) : std::string());
    if (auto* face = dynamic_cast<AB_SetFacingDirection*>(&element)) {
        const FacingParams& p = face->mParams;
        std::snprintf(text, sizeof text, " mode %d value %s range %g options %d%d%d%d", int(p.mMode),
                      valueText(p.mRate).c_str(), double(p.mLifetime), int(p.mbOptionA), int(p.mbOptionB),
                      int(p.mbOptionC), int(p.mbOptionD));
        return text;
    }
    if (auto* dash = dynamic_cast<AB_Dash*>(&element)) {
        const DashParams& p = dash->mParams;
        // The wall flag is stored as a skip and printed inverted, so "walls 1" means that the dash
        // checks for walls.
        std::snprintf(text, sizeof text, " destination %d distance %s rate %d %s x %s max %s nav %d walls %d wide %d memory 0x%08x",
                      int(p.mDestinationMode), valueText(p.mDistance).c_str(), int(p.mRateMode),
                      valueText(p.mRate).c_str(), valueText(p.mRateScale).c_str(),
                      valueText(p.mMaximumDistance).c_str(), int(p.mbFollowNavMesh), int(!p.mbSkipWallCheck),
                      int(p.mbWideWallCheck), p.mPositionVariable);
        return text;
    }
    if (auto* queue = dynamic_cast<AB_QueueAbility*>(&element)) {
        std::snprintf(text, sizeof text, " ability 0x%08x fallback %u range %s", queue->mParams.mAbility,
                      queue->mParams.mFallback, valueText(queue->mParams.mRange).c_str());
        return text;
    }
    if (auto* shoot = dynamic_cast<AB_ShootProjectile*>(&element)) {
        const ShootProjectileParams& p = shoot->mParams;
        // A shot or locator picked by a callback prints as 0x00000000, the same as a constant 0.
        std::snprintf(text, sizeof text, " shot 0x%08x locator 0x%08x aim %d",
                      p.mShot.kind() == kValueConstant ? p.mShot.constant() : 0u,
                      p.mLaunchLocator.kind() == kValueConstant ? p.mLaunchLocator.constant() : 0u, int(p.mAimMode));
        // The launch values, when the shot is handed any.
        if (p.mRadius.isSet() || p.mHeight.isSet())
            return text + (" a " + valueText(p.mRadius) + " b " + valueText(p.mHeight));
        return text;
    }
    if (auto* flash = dynamic_cast<AB_ShaderFlash*>(&element)) {
        std::snprintf(text, sizeof text, " timing %g %g %g", double(flash->mParams.mDuration),
                      double(flash->mParams.mStartValue), double(flash->mParams.mEndValue));
        return text;
    }
    if (auto* play = dynamic_cast<AB_PlayAnimation*>(&element)) {
        std::snprintf(text, sizeof text, " animation 0x%08x flags %d",
                      play->mParams.mAnimation.kind() == kValueConstant ? play->mParams.mAnimation.constant() : 0u,
                      int(play->mParams.mFlags));
        return text;
    }
    if (auto* sound = dynamic_cast<AB_Sound2D*>(&element))
        return std::string(" ") + (sound->mParams.mpEventPaths[0] ? sound->mParams.mpEventPaths[0] : "-");
    if (auto* pfx = dynamic_cast<AB_PlayPfx*>(&element)) {
        std::snprintf(text, sizeof text, " flags 0x%02x size %g %g", int(pfx->mParams.mFlags),
                      double(pfx->mParams.mSize[0]), double(pfx->mParams.mSize[1]));
        return std::string(" ") + (pfx->mParams.mpPath ? pfx->mParams.mpPath : "-") + text;
    }
    return "";
}

constexpr const char* kTuningRow = "*EnemyStage_Tuning*";

// The stage's fixture records, loaded before the enemies build their
// abilities: the areas, and the enemies' tuning row.
bool loadFixtureRecords(const StageOptions& options)
{
    // A stage without areas and with a tuning scale of 0 or less needs no records, which counts as
    // success.
    if (options.mAreas.empty() && options.mTuningScale <= 0.0f)
        return true;
    DesignImage image;
    for (const StageOptions::Area& area : options.mAreas) {
        // One record for each area, all with the same numbers: default damage 5, follow-up 2 and a
        // tick interval base of 0.5. The areas of a stage differ in their buff and their symbol.
        // The layout offsets must stay within the 96 bytes reserved here.
        const uint32_t at = image.record(96);
        image.text(at + Kiv::Solvane::AreaEffectBuffs::AoeLayout::kElementBuff, area.mBuff.c_str());
        image.f32(at + Kiv::Solvane::AreaEffectBuffs::AoeLayout::kDefaultDamage, 5.0f);
        image.f32(at + Kiv::Solvane::AreaEffectBuffs::AoeLayout::kDefaultFollowUp, 2.0f);
        image.f32(at + Kiv::Solvane::AreaEffectBuffs::AoeLayout::kTickIntervalBase, 0.5f);
        image.symbol(at, "AOE", area.mSymbol.c_str());
    }
    if (options.mTuningScale > 0.0f) {
        // Only the body scale is written to this row. The constructor points the enemies at it by
        // the hash of kTuningRow, so the symbol and that hash must come from the same constant.
        const uint32_t row = image.record(512);
        image.f32(row + Kiv::Solvane::ActorLayout::kBodyScale, options.mTuningScale);
        image.symbol(row, "Actor", kTuningRow);
    }
    return image.load();
}

} // namespace

// Seeds before installing the source, so the first draw already follows the seed. The object must
// be created before the stage for the draws made during construction to repeat as well; host and
// client both do so, with the same seed.
SeededDraws::SeededDraws(uint32_t seed)
{
    Kiv::Testing::seedDraws(seed);
    Kiv::Base::setRandomSource(&seededDraw);
}
SeededDraws::~SeededDraws() { Kiv::Base::setRandomSource(nullptr); }

// Each failed step returns at once and leaves mbReady unset, so a caller must ask ready() before
// using the stage. The scene member is built from the actor descriptions before this body runs,
// and its result is checked along with the floor.
Stage::Stage(const StageOptions& options)
    : scene(stageActors(options), SceneRole{&registerStageComponents}), mEnemiesPerTier(options.mEnemiesPerTier)
{
    // First of all, because the floor, the walls and each fighter's place are computed from it.
    gOrigin = {options.mRoom.mX, 0.0f, options.mRoom.mZ};
    if (!scene.loaded() || !layFloor(options.mFloors))
        return;
    if (!raiseWalls(options.mWalls))
        return;
    // The content builds the abilities the actors are spawned with.
    EnemyFixtureUnit::linkDefinitions();
    // The definitions are linked first and folded next, and all of this comes before the first
    // spawn, since a spawned fighter's abilities are built from them.
    foldAbilityDefinitions();
    foldBuffDefinitions();
    foldShotDefinitions();
    if (!loadFixtureRecords(options))
        return;
    const bool inShippedRoom = !options.mRoom.mLevelUrl.empty();
    // Any one of shipped documents, shipped props or a shipped room needs the data mounted. The
    // hold is a member, so it lasts as long as the stage and not just for this constructor.
    if (!options.mShippedDocuments.empty() || options.mbShippedProps || inShippedRoom) {
        mpDataHold = std::make_unique<ShippedDataHold>();
        if (!mpDataHold->mounted())
            return;
    }
    // Zero placed locators or zero loaded meshes count as failure. If the locators fail, the
    // meshes are not tried.
    if (inShippedRoom &&
        (placeShippedLocators(options.mRoom.mLevelUrl.c_str(), options.mRoom.mLevelName.c_str()) == 0 ||
         loadShippedNavMeshes(options.mRoom.mLevelUrl.c_str(), options.mRoom.mLevelName.c_str()) == 0))
        return;
    // Loads the documents before any fighter exists. Without this flag the same list is loaded
    // near the end, after the definition ids have been set; it is not loaded in both places.
    if (options.mbShippedDocumentsFirst && !options.mShippedDocuments.empty() &&
        !loadShippedDocumentsIntoWorld(options.mShippedDocuments))
        return;
    // Filled before the fighters are spawned, because bornToScale reads it during the spawn. Tiers
    // at scale 1.0 get no entry: with two enemies per tier and 1.5 for the last tier alone, the
    // list holds two entries.
    gBodyScales.clear();
    for (uint32_t tier = 0; tier < kTierCount; ++tier)
        if (options.mBodyScales[tier] != 1.0f)
            for (uint32_t i = 0; i < options.mEnemiesPerTier; ++i)
                gBodyScales.emplace_back(hashFnv1a(enemyName(tier, i).c_str()), options.mBodyScales[tier]);
    if (!gBodyScales.empty()) {
        if (ArchetypeRegistry* registry = getArchetypeRegistry())
            registry->addDecorator(BareActorArchetype, &bornToScale);
    }
    for (uint32_t tier = 0; tier < kTierCount; ++tier)
        for (uint32_t i = 0; i < options.mEnemiesPerTier; ++i) {
            // Spawned tier by tier, the order enemy() relies on to compute an index. Enemies are
            // on team 2 and the heroes on team 1.
            CActor* actor = fighter(scene, enemyName(tier, i), inRoom(enemyPlace(tier, i)), 2, options.mbMovable);
            if (!actor)
                return;
            // Turned toward negative z, where the heroes stand.
            actor->setTransformFromFacing(inRoom(enemyPlace(tier, i)), {0.0f, 0.0f, -1.0f});
            mEnemies.push_back(actor);
            // The handle list grows in step with the pointer list, so one index serves both; the
            // handle later tells whether the pointer may still be used.
            mEnemyHandles.emplace_back(actor);
        }
    for (uint32_t i = 0; i < options.mHeroes; ++i) {
        CActor* actor = fighter(scene, heroName(i), inRoom(heroPlace(i, options.mHeroes)), 1, options.mbMovable);
        if (!actor)
            return;
        // The player components are created for the heroes on request. One that cannot be created
        // ends the construction before the hero is listed.
        if (options.mbHeroPlayers && (!createComponent(actor, Kiv::Solvane::CPlayerInfo::sTypeIndex) ||
                                      !createComponent(actor, Kiv::Solvane::CSolvaneTagManager::sTypeIndex)))
            return;
        if (options.mbHeroDelegates && !createComponent(actor, Kiv::Solvane::CActorDelegate::sTypeIndex))
            return;
        mHeroes.push_back(actor);
        mHeroHandles.emplace_back(actor);
    }
    // All descriptors are gathered first and loaded in one call: the tier buffs, the fixture's
    // own, then those the options name. Names with no shipped descriptor come back in the
    // unshipped list and get one made up.
    std::vector<TestBuff> descriptors;
    for (const char* tierBuff : kTierBuffs)
        if (tierBuff)
            descriptors.push_back({tierBuff, 0, 1, true});
    for (const BuffDefinitionRecord& record : EnemyFixtureUnit::buffLinks())
        descriptors.push_back({record.mpName, 0, 1, true});
    // The game's own descriptors where it ships them, so the stack counts
    // are its own; the stage's made-up ones for the rest.
    std::vector<std::string> unshipped;
    for (const TestBuff& shipped : shippedBuffs(options.mBuffs, &unshipped))
        descriptors.push_back(shipped);
    for (const std::string& name : unshipped)
        descriptors.push_back({name, 0, 9, true});
    if (!loadBuffDescriptors(descriptors))
        return;
    // The enemies' tuning row is the fixture's.
    if (options.mTuningScale > 0.0f)
        for (CActor* enemy : mEnemies)
            enemy->mDefinitionId = hashFnv1a(kTuningRow);
    // Comes after the tuning row, so a definition named for a tier wins over it. The list may be
    // shorter than the number of tiers, and an empty name leaves the id alone. With two enemies
    // per tier, the second enemy of tier 3 is at 3 x 2 + 1 = 7.
    for (uint32_t tier = 0; tier < kTierCount && tier < options.mDefinitions.size(); ++tier)
        if (!options.mDefinitions[tier].empty())
            for (uint32_t i = 0; i < options.mEnemiesPerTier; ++i)
                mEnemies[size_t(tier) * options.mEnemiesPerTier + i]->mDefinitionId =
                    hashFnv1a(options.mDefinitions[tier].c_str());
    std::vector<std::string> documents;
    if (!options.mbShippedDocumentsFirst)
        documents = options.mShippedDocuments;
    // Put at the front, so the props are loaded before the documents that the options name.
    if (options.mbShippedProps)
        documents.insert(documents.begin(), "build://Definitions/Actors/Props.def");
    if (!documents.empty() && !loadShippedDocumentsIntoWorld(documents))
        return;
    // Reached when no step above has returned, which is what ready() reports.
    mbReady = true;
}

// Left to the scene to call, so that on the host the buffs are applied while the watch and the
// remote connection are already recording. The replay does not call it: its enemies get their
// buffs from the recorded frames.
void Stage::applyTiers()
{
    for (uint32_t tier = kNonElite; tier < kTierCount; ++tier)
        for (uint32_t i = 0; i < mEnemiesPerTier; ++i)
            applyBuff(enemy(tier, i), kTierBuffs[tier]);
}

// Takes a place relative to the room, like the options do, and a facing that needs no shift. The
// navigation agent holds a position of its own, so it is set too; otherwise it could still steer
// from the old place.
void Stage::place(CActor* actor, const Kiv::Math::Vector3& at, const Kiv::Math::Vector3& facing)
{
    if (!actor)
        return;
    const Kiv::Math::Vector3 there = inRoom(at);
    ActionTeleport(ActorReference(actor), there, facing, -1, 0.0f).execute(false);
    if (auto* agent = findChild<CNavAgent>(actor))
        agent->setPosition(there);
}

Kiv::Math::Vector3 Stage::origin() { return gOrigin; }

// The members, the scene and the data hold among them, are destroyed after this body, so the
// navigation manager and the definitions are cleared while they still exist. The origin goes back
// to zero for whatever is built next without a room.
Stage::~Stage()
{
    gOrigin = {0.0f, 0.0f, 0.0f};
    gBodyScales.clear();
    NavigationManager::destroy();
    clearSceneDefinitions();
}

CActor* Stage::enemy(uint32_t tier, uint32_t index) const
{
    // Both bounds are checked apart from the total, because an index of 2 with two enemies per
    // tier would otherwise land on the next tier's first enemy. The check against the list's size
    // covers a stage that stopped while spawning.
    const size_t at = size_t(tier) * mEnemiesPerTier + index;
    if (tier >= kTierCount || index >= mEnemiesPerTier || at >= mEnemies.size())
        return nullptr;
    // The stored pointer is handed out while its handle still resolves, so an enemy that has left
    // the world yields null and not a stale pointer. Callers must expect null in the middle of a
    // scene.
    return mEnemyHandles[at].resolve() ? mEnemies[at] : nullptr;
}
CActor* Stage::hero(uint32_t index) const
{
    return index < mHeroes.size() && mHeroHandles[index].resolve() ? mHeroes[index] : nullptr;
}

void Stage::nameActors(ScenarioTrace& trace) const
{
    for (uint32_t tier = 0; tier < kTierCount; ++tier)
        for (uint32_t i = 0; i < mEnemiesPerTier; ++i)
            if (CActor* actor = enemy(tier, i))
                trace.setName(actor, enemyName(tier, i).c_str());
    for (uint32_t i = 0; i < mHeroes.size(); ++i)
        if (CActor* actor = hero(i))
            trace.setName(actor, heroName(i).c_str());
}

CAbility* Stage::ability(CActor* actor, const char* name)
{
    CAbilitySet* set = actor ? findChild<CAbilitySet>(actor) : nullptr;
    return set ? set->findChildAbility(hashFnv1a(name)) : nullptr;
}

// Builds an ability's timeline again in place, for instance after a value its builder reads has
// changed. The old elements are cleared first, so the new ones do not follow them. An ability the
// actor does not have gives null and changes nothing.
CAbility* Stage::rebuild(CActor* actor, const char* name)
{
    CAbility* built = ability(actor, name);
    if (!built)
        return nullptr;
    built->mTimeline.clear();
    ScratchArena scope{};
    // The scratch arena is opened on the ability's own arena for the length of the build and
    // closed right after, so the two calls must stay paired around buildAbility.
    ScratchArena::open(&scope, &built->mArena);
    buildAbility(built, name);
    ScratchArena::close(&scope);
    return built;
}

void Stage::play(CActor* enemy, const char* name, CActor* target)
{
    if (!enemy || !name)
        return;
    // Sets the charges to the maximum before the press, so earlier presses do not hold this one
    // back. A name the actor has no ability for skips this step, yet the play action below is
    // still executed with its hash.
    if (CAbility* pressed = ability(enemy, name))
        ActionModifyAbilityCharge(ActorReference(enemy), ActionModifyAbilityCharge::kSet, getSlotTag(pressed),
                                  ActionModifyAbilityCharge::kNoRounding, false, pressed->getMaxCharges())
            .execute(false);
    // The action needs a position even without a target, so the enemy's own is used then.
    const Kiv::Math::Vector3 at = target ? target->getPosition() : enemy->getPosition();
    ActorReference aim(target);
    ActionPlayAbility(ActorReference(enemy), aim, at, int32_t(hashFnv1a(name))).execute(false);
}

// Differs from play in the action it makes: the target is given as an actor alone, with no
// position beside it. Without a target it hands over to play, which has a position to fall back
// on.
void Stage::playAtActor(CActor* enemy, const char* name, CActor* target)
{
    if (!enemy || !name || !target) {
        play(enemy, name, target);
        return;
    }
    if (CAbility* pressed = ability(enemy, name))
        ActionModifyAbilityCharge(ActorReference(enemy), ActionModifyAbilityCharge::kSet, getSlotTag(pressed),
                                  ActionModifyAbilityCharge::kNoRounding, false, pressed->getMaxCharges())
            .execute(false);
    ActionPlayAbility(ActorReference(enemy), ActorReference(target), int32_t(hashFnv1a(name))).execute(false);
}

void Stage::frame(float delta)
{
    // The scene's clock is advanced first, so the world frame that follows runs at the new time.
    scene.advance(delta);
    runWorldFrame();
}

std::string Stage::actorLine(const char* label, CActor* actor)
{
    if (!actor)
        return std::string("  ") + label + " gone";
    char head[128];
    if (!actor) {
        std::snprintf(head, sizeof head, "  %s gone", label);
        return head;
    }
    // Gives lines such as "  Hero_0 health 85.00 buffs Buff_X x2". The word buffs stays even when
    // none is active, and inactive or unnamed buffs are left out.
    std::snprintf(head, sizeof head, "  %s health %.2f buffs", label, double(getAttributeVector(actor, 0).x));
    std::string line = head;
    if (CBuffSet* set = actor ? findBuffSet(actor) : nullptr)
        for (CBuff* buff = set->mpFirst; buff; buff = buff->mpNext)
            if (buff->isActive() && buff->getName())
                line += std::string(" ") + buff->getName() + " x" + std::to_string(buff->getStackCount());
    return line;
}

// One line for each fighter in a fixed order, enemies by tier and then heroes. A fighter that is
// gone keeps its line, so the lines of host and client can be compared one by one. A hero with a
// pet adds a line after its own.
std::vector<std::string> Stage::state() const
{
    std::vector<std::string> lines;
    for (uint32_t tier = 0; tier < kTierCount; ++tier)
        for (uint32_t i = 0; i < mEnemiesPerTier; ++i)
            lines.push_back(actorLine(enemyName(tier, i).c_str(), enemy(tier, i)));
    for (uint32_t i = 0; i < mHeroes.size(); ++i) {
        CActor* actor = hero(i);
        lines.push_back(actorLine(heroName(i).c_str(), actor));
        // The hero's pet, when its pet link holds one: its world id and
        // place, then its health and buffs.
        auto* link = actor ? findChild<Kiv::Solvane::CPet>(actor) : nullptr;
        if (CActor* pet = link ? link->pet() : nullptr) {
            const Kiv::Math::Vector3 at = pet->getPosition();
            char label[96];
            std::snprintf(label, sizeof label, "%s's pet %llx at (%.2f %.2f)", heroName(i).c_str(),
                          static_cast<unsigned long long>(getWorldId(pet)), double(at.x), double(at.z));
            lines.push_back(actorLine(label, pet));
        }
    }
    return lines;
}

namespace {
// Walks the then branches and behaviour lists inside an element, going two spaces deeper at each
// level. Else branches are not walked; recordText has given their count.
void traceInner(ScenarioTrace& trace, TimelineElement* first, const std::string& indent)
{
    for (TimelineElement* element = first; element; element = element->mpNext) {
        trace.line("%s%s%s", indent.c_str(), typeName(*element).c_str(), recordText(*element).c_str());
        if (auto* branch = dynamic_cast<AB_If*>(element))
            traceInner(trace, branch->mParams.mThen.mpFirst, indent + "  ");
        if (auto* list = dynamic_cast<AB_BehaviorList*>(element))
            traceInner(trace, list->mList.mpFirst, indent + "  ");
    }
}
} // namespace

std::string Stage::elementKind(const TimelineElement& element) { return typeName(element); }

// Counts from 1, as traceTimeline does, so "element 3 AB_Time" names the same element in both. An
// ability that is not running, or whose current element is not in the top list, gives an empty
// text.
std::string Stage::currentElement(const CAbility* ability)
{
    if (!ability || !ability->isRunning())
        return {};
    uint32_t index = 0;
    for (const TimelineElement* element = ability->mTimeline.mpFirst; element; element = element->mpNext) {
        ++index;
        if (element == ability->mTimeline.mpCurrent)
            return "element " + std::to_string(index) + " " + typeName(*element);
    }
    return {};
}

// Prints the timeline as it is built at this moment, whether or not the ability is running. The
// closing count covers the top list alone, even when nested elements are printed between.
void Stage::traceTimeline(ScenarioTrace& trace, CAbility* ability, bool nested)
{
    if (!ability) {
        trace.line("  no ability");
        return;
    }
    uint32_t index = 0;
    for (TimelineElement* element = ability->mTimeline.mpFirst; element; element = element->mpNext) {
        trace.line("  element %u %s%s", ++index, typeName(*element).c_str(), recordText(*element).c_str());
        if (!nested)
            continue;
        if (auto* branch = dynamic_cast<AB_If*>(element))
            traceInner(trace, branch->mParams.mThen.mpFirst, "      ");
        if (auto* list = dynamic_cast<AB_BehaviorList*>(element))
            traceInner(trace, list->mList.mpFirst, "      ");
    }
    trace.line("  %u elements", index);
}

namespace {
// Unlike recordText, this evaluates the values, callbacks included, so the trace shows the numbers
// the effect would get for this owner. An unset slot prints 0.
void traceEffect(ScenarioTrace& trace, const char* where, const PfxParams& pfx, TimelineContext& context,
                 CActor* owner)
{
    const std::string path = pfx.mpPath ? pfx.mpPath : "-";
    const size_t slash = path.rfind('/');
    const auto slot = [&](const TypedValue32& value) {
        return value.kind() == kValueNone ? 0.0 : double(value.evaluateFloatInTimeline(context, owner));
    };
    // Byte 0 is the lowest: the bytes 1, 2, 3, 4 print as 0x04030201. Each is widened before its
    // shift, so the highest one does not run into the sign bit of an int.
    const uint32_t colour = uint32_t(pfx.mColor[0]) | uint32_t(pfx.mColor[1]) << 8 | uint32_t(pfx.mColor[2]) << 16 |
                            uint32_t(pfx.mColor[3]) << 24;
    // The path is cut to its last part, "a/b/fire" to "fire". A path without a slash is printed
    // whole.
    trace.line("  %s effect %s joint 0x%08x colour 0x%08x Color2 0x%08x flags 0x%02x values %g %g %g", where,
               path.substr(slash == std::string::npos ? 0 : slash + 1).c_str(), pfx.mJointHash, colour,
               pfx.mColorParameters[0], int(pfx.mFlags), slot(pfx.mScale), slot(pfx.mRadiusFactor),
               slot(pfx.mSpeed));
}
} // namespace

void Stage::traceEffects(ScenarioTrace& trace, CAbility* ability)
{
    if (!ability)
        return;
    // A context made for this ability at time 0 lets the callbacks be evaluated without playing
    // it. They see the world as it is now, so the scene's state at the call affects the numbers.
    TimelineContext context;
    context.init(ability, 0.0f);
    CActor* owner = context.getOwnerActor();
    uint32_t index = 0;
    for (TimelineElement* element = ability->mTimeline.mpFirst; element; element = element->mpNext) {
        // Counted for each element, not just for effects, so the numbers agree with traceTimeline.
        // Effects inside a branch carry the number of the branch.
        ++index;
        char where[32];
        std::snprintf(where, sizeof where, "element %u", index);
        if (auto* pfx = dynamic_cast<AB_PlayPfx*>(element))
            traceEffect(trace, where, pfx->mParams, context, owner);
        if (auto* branch = dynamic_cast<AB_If*>(element))
            for (TimelineElement* inner = branch->mParams.mThen.mpFirst; inner; inner = inner->mpNext) {
                if (auto* pfx = dynamic_cast<AB_PlayPfx*>(inner))
                    traceEffect(trace, where, pfx->mParams, context, owner);
                // A warning's buff: its size values as the indicator takes them.
                if (auto* list = dynamic_cast<AB_BehaviorList*>(inner))
                    for (TimelineElement* e = list->mList.mpFirst; e; e = e->mpNext)
                        if (auto* apply = dynamic_cast<AB_ApplyBuff*>(e)) {
                            const auto value = [&](const TypedValue32& v) {
                                return v.kind() == kValueNone ? 0.0 : double(v.evaluateFloatInTimeline(context, owner));
                            };
                            trace.line("  %s warning values %g %g %g", where, value(apply->mParams.mFloatParam1),
                                       value(apply->mParams.mFloatParam2), value(apply->mParams.mFloatParam3));
                        }
            }
    }
}

// The sink is a plain function with a user pointer, so the object comes back through self. Without
// a clock each line is printed under the watch's phase. With one, a line gets the time, and
// refreshes that repeat are dropped.
void Stage::PresentationTrace::note(void* self, const char* line)
{
    auto* sink = static_cast<PresentationTrace*>(self);
    if (!sink->mpClock) {
        sink->mTrace.line("  %s presentation: %s", ScenarioWatch::phase(), line);
        return;
    }
    const std::string text = line;
    if (text.rfind("pfx refresh ", 0) == 0) {
        // The key is the text before " colour ", so each effect remembers its own last refresh.
        // The same line again prints nothing, and one whose colour or later values differ prints.
        // A key seen for the first time holds an empty text, which cannot equal the line.
        std::string& last = sink->mRefreshes[text.substr(0, text.find(" colour "))];
        if (last == text)
            return;
        last = text;
    }
    sink->mTrace.line("  %.2f s presentation: %s", double(*sink->mpClock), line);
}

// There is one sink for the whole process: a second trace would take over from the first, and the
// end of either clears it. The clock is kept as a pointer and read at each line, so it must
// outlive this object.
Stage::PresentationTrace::PresentationTrace(ScenarioTrace& trace, const float* clock) : mTrace(trace), mpClock(clock)
{
    PresentationLog::setSink(&note, this);
}
Stage::PresentationTrace::~PresentationTrace() { PresentationLog::setSink(nullptr, nullptr); }

void watchPeer(ScenarioTrace& trace, RecordingConnection& remote, const char* scenario, CActor* hero)
{
    // Recording and observer are in place before the peer is added, so packets sent because of its
    // arrival are caught too. The observer holds the trace by reference, so the trace must outlive
    // the connection.
    remote.recordFramesOf(trace, scenario);
    remote.setObserver([&trace](const RecordingConnection& self, const SentPacket& packet) {
        // Engine packets are named from their bytes; the others fall back to the name the
        // connection recorded.
        const char* name = enginePacketName(packet.bytes);
        trace.line("  %s connection %d got %s: %s", ScenarioWatch::phase(), int(self.id()),
                   name ? name : packet.name.c_str(), hexPacked(packet.bytes).c_str());
    });
    PeerInfo peer;
    peer.mActor = getWorldId(hero);
    PeerInfoManager::addPeer(remote.id(), peer);
}

void traceState(ScenarioTrace& trace, const Stage& stage)
{
    for (const std::string& line : stage.state())
        trace.line("%s", line.c_str());
}

// The queue has one dispatch observer, so two of these must not overlap: the later one replaces
// the first, and whichever ends clears it.
MoveTrace::MoveTrace(ScenarioTrace& trace) : mTrace(trace) { ActionQueue::setDispatchObserver(this); }
MoveTrace::~MoveTrace() { ActionQueue::setDispatchObserver(nullptr); }

void MoveTrace::onApplied(const GameplayAction& action)
{
    if (const auto* move = dynamic_cast<const ActionAutoMoveTo*>(&action))
        mTrace.line("  move kind %u to (%.2f %.2f) value %.2f", move->mMoveKind, double(move->mDestination.x),
                    double(move->mDestination.z), double(move->mMoveValue));
}

// Plays a scene as server and client in one process. The roles are set before the stage is built,
// and the inner block destroys the stage before they are taken back. A stage that is not ready
// leaves one line in the trace and the scene is not called.
void runOnHost(ScenarioTrace& trace, const StageOptions& options, uint32_t seed, const char* scenario,
               const std::function<void(Stage& stage, ScenarioWatch& watch)>& scene)
{
    ScopedTimebase timebase(1, 1, true);
    Kiv::Solvane::registerStartupTypes();
    setServer(true);
    setClient(true);
    SeededDraws draws(seed);
    {
        Stage stage(options);
        trace.line("host world");
        if (!stage.ready()) {
            trace.line("stage could not be built");
        } else {
            // The actors are named before the presentation sink and the watch start, so the first
            // recorded lines can already use the names.
            stage.nameActors(trace);
            Stage::PresentationTrace presentation(trace);
            ScenarioWatch watch(trace);
            watch.followClock(timebase);
            RecordingConnection remote;
            watchPeer(trace, remote, scenario, stage.hero());
            scene(stage, watch);
            trace.line("connection %d received %zu packets", int(remote.id()), remote.count());
            // The peers are removed while the recording connection still exists, since it goes out
            // of scope at the end of this branch.
            PeerInfoManager::removeAll();
        }
        ActorHelpers::clearLocalPlayers();
    }
    setServer(false);
    setClient(false);
}

namespace {

// The client's side of a stage scene; with a shot watch, each frame's state
// also lists the shots that appeared, and the count seen closes the trace.
void replayOnClient(ScenarioTrace& trace, const std::string& frames, const StageOptions& options, uint32_t seed,
                    float delta, uint32_t runOnFrames, EnemyShotWatch* shots, bool mixSounds = false)
{
    // Must be given the options and seed the host ran with: the frames refer to actors that this
    // stage has to have built in the same way.
    ScopedTimebase timebase(1, 1, true);
    Kiv::Solvane::registerStartupTypes();
    SeededDraws draws(seed);
    {
        Stage stage(options);
        trace.line("client world of the hero");
        if (!stage.ready()) {
            trace.line("stage could not be built");
        } else {
            stage.nameActors(trace);
            Stage::PresentationTrace presentation(trace);
            // Calling this does more than read: each call makes the shot watch look once, so shots
            // are found and dropped at the pace of the calls. The look gets no trace, because its
            // lines are returned with the state lines instead.
            auto state = [&] {
                if (shots)
                    shots->look(nullptr, getWorldTime());
                std::vector<std::string> lines = stage.state();
                if (shots) {
                    const std::vector<std::string> paths = shots->pathLines();
                    lines.insert(lines.end(), paths.begin(), paths.end());
                }
                return lines;
            };
            // Created just when sounds are mixed, and after the stage, whose construction sets the
            // origin handed over here. Being optional, it otherwise stays empty and eachFrame does
            // nothing.
            std::optional<StageSounds> sounds;
            if (mixSounds)
                sounds.emplace(Stage::origin());
            const auto eachFrame = [&] {
                if (sounds)
                    StageSounds::update(trace, delta);
            };
            // Passes pointers and functions that refer to locals of this block, so they hold for
            // the length of this call.
            replayToPeer(trace, frames, {&stage.scene, stage.hero(), state, delta, runOnFrames, eachFrame});
            if (shots)
                trace.line("the client saw %u shots", shots->seenCount());
        }
        ActorHelpers::clearLocalPlayers();
        // Both clean-ups run before the inner block ends and the stage is destroyed, on the path
        // of a stage that was not ready as well.
        PacketRouter::instance().unregisterAll();
    }
    setClient(false);
}

} // namespace

void replayStage(ScenarioTrace& trace, const std::string& frames, const StageOptions& options, uint32_t seed,
                 float delta, uint32_t runOnFrames)
{
    replayOnClient(trace, frames, options, seed, delta, runOnFrames, nullptr);
}

void replayStageWatchingShots(ScenarioTrace& trace, const std::string& frames, const StageOptions& options,
                              uint32_t seed, float delta, uint32_t runOnFrames)
{
    // A new watch for each replay, so shot numbers start at 0 as they do with a new watch on the
    // host.
    EnemyShotWatch shots;
    replayOnClient(trace, frames, options, seed, delta, runOnFrames, &shots);
}

void replayStageMixingSounds(ScenarioTrace& trace, const std::string& frames, const StageOptions& options,
                             uint32_t seed, float delta, uint32_t runOnFrames)
{
    replayOnClient(trace, frames, options, seed, delta, runOnFrames, nullptr, true);
}

} // namespace Kiv::Testing::EnemyStage
