// The engine's client component types as the game's start-up registers
// them (after the engine's simulation types, before the game's, with the
// client's capacities), and the decorators through which the host's spawns
// get their presentation.
#include "Client/Components/ClientComponentRegistry.h"
#include "Common/Helpers/ChapterPlanPortals.h"
#include "Common/Statics/ComponentTypeSlots.h"
#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Components/ComponentRegistry.h"
#include "KivBase/Components/ComponentTable.h"
#include "KivBase/Components/ComponentType.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/ClientGameplay.h"
#include "KivGameplay/Client/ClientGameplayComponents.h"
#include "KivGameplay/Client/Presentation/CActorRep.h"
#include "KivGameplay/Client/Presentation/CAnimController.h"
#include "KivGameplay/Client/Presentation/CAnimGraph.h"
#include "KivGameplay/Client/Presentation/CAnimSet.h"
#include "KivGameplay/Client/Presentation/CAnimation.h"
#include "KivGameplay/Client/Presentation/CAudioListener.h"
#include "KivGameplay/Client/Presentation/CBuffCounterPlaque.h"
#include "KivGameplay/Client/Presentation/CCamera3D.h"
#include "KivGameplay/Client/Presentation/CCameraOverride.h"
#include "KivGameplay/Client/Presentation/CClientVisibility.h"
#include "KivGameplay/Client/Presentation/CFogOfWarRep.h"
#include "KivGameplay/Client/Presentation/CCamera.h"
#include "KivGameplay/Client/Presentation/CGlare.h"
#include "KivGameplay/Client/Presentation/CLevelRep.h"
#include "KivGameplay/Client/Presentation/CLight.h"
#include "KivGameplay/Client/Presentation/CMesh.h"
#include "KivGameplay/Client/Presentation/CPlaque.h"
#include "KivGameplay/Client/Presentation/CSound3D.h"
#include "KivGameplay/Client/Presentation/CParticleFX.h"
#include "KivGameplay/Client/Presentation/CShotRep.h"
#include "KivGameplay/Client/Presentation/CSound2D.h"
#include "KivGameplay/Client/Presentation/CTextOverlayPlaqueAttachment.h"
#include "KivGameplay/Client/Presentation/CWeather.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CShot.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Shots/ShotVisuals.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/LogCapture.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/SourceTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace Kiv::Gameplay;

namespace {

// The 23 statics in registration order.
uint32_t* const kStatics[] = {
    &CActorRep::sTypeIndex,
    &CAnimation::sTypeIndex,
    &CAnimController::sTypeIndex,
    &CAnimSet::sTypeIndex,
    &CAnimGraph::sTypeIndex,
    &CAudioListener::sTypeIndex,
    &CBuffCounterPlaque::sTypeIndex,
    &CClientVisibility::sTypeIndex,
    &CCamera::sTypeIndex,
    &CCamera3D::sTypeIndex,
    &CCameraOverride::sTypeIndex,
    &CFogOfWarRep::sTypeIndex,
    &CGlare::sTypeIndex,
    &CLevelRep::sTypeIndex,
    &CLight::sTypeIndex,
    &CParticleFX::sTypeIndex,
    &CPlaque::sTypeIndex,
    &CMesh::sTypeIndex,
    &CShotRep::sTypeIndex,
    &CSound2D::sTypeIndex,
    &CSound3D::sTypeIndex,
    &CTextOverlayPlaqueAttachment::sTypeIndex,
    &CWeather::sTypeIndex,
};
// The loops below run one counter up to kClientComponentTypeCount and use it on kStatics, the
// defaults and the names alike. A type added to only one side stops the build here instead of
// letting a loop read past an array's end.
static_assert(std::size(kStatics) == kClientComponentTypeCount);

// Writes the phase slots that hold a handler of the chosen kind in ascending order, each with a
// leading space: handlers in slots 0 and 3 give " 0 3". A type without any gives an empty string,
// so in the listing the next word follows directly.
std::string slotList(const ComponentType& type, bool batch)
{
    std::string out;
    for (uint32_t slot = 0; slot < kPhaseCount; ++slot)
        if (batch ? type.mBatchHandlers[slot] != nullptr : type.mInstanceHandlers[slot] != nullptr)
            out += " " + std::to_string(slot);
    return out;
}

// Uses the same format as slotList, read from the bits of mParallelMask: a mask of 5 gives " 0 2".
// The shift of a 32-bit one is defined only while kPhaseCount is at most 32.
std::string parallelList(const ComponentType& type)
{
    std::string out;
    for (uint32_t slot = 0; slot < kPhaseCount; ++slot)
        if (type.mParallelMask & (1u << slot))
            out += " " + std::to_string(slot);
    return out;
}

} // namespace

// Registered alone into a registry without overrides (after an earlier
// world's positions are forgotten), the types take the positions 0 to 22 and the
// classes' own capacities. Then the game's world: the same types follow the
// engine's 45, with the client's capacities, against the listing written
// from the type table.
TEST(ClientComponentTypes, RegistrationMatchesTheGoldenListing)
{
    // The statics are shared by the whole test program and outlive each world. Reset first, they
    // can't pass the checks below with a position an earlier test left in them.
    for (uint32_t* slot : kStatics)
        *slot = kNoTypeIndex;

    // Filled in kStatics order, so entry i belongs to the same type as table position first + i
    // and can be printed beside that type's capacity in the game's world.
    std::vector<uint32_t> defaults;
    {
        // Both registrations write the same statics, so the bare one has to finish first. From the
        // world's creation on, the statics hold the positions in the game's table, which the rest
        // of the test reads.
        ComponentRegistry bare;
        registerClientComponents(bare);
        ASSERT_EQ(bare.typeCount(), kClientComponentTypeCount);
        for (uint32_t i = 0; i < kClientComponentTypeCount; ++i) {
            EXPECT_EQ(*kStatics[i], i);
            defaults.push_back(bare.types()[i].capacity());
        }
    }

    Kiv::Testing::RoleWorld world{Kiv::Solvane::GameRole::kHost};
    ASSERT_TRUE(world.ready());
    const ComponentTypeTable table = getComponentTypes();
    // CActorRep is the first entry of kStatics, so its position is the offset of the whole block.
    // Entry 17, CMesh, is expected at 45 + 17 = 62, and the last, CWeather, at 67.
    const uint32_t first = CActorRep::sTypeIndex;
    ASSERT_EQ(first, 45u) << "the engine's simulation types come first";
    // Fatal because the loop reads the table up to first + 22: with a start of 45 the table must
    // hold at least 68 types.
    ASSERT_LE(first + kClientComponentTypeCount, table.mCount);
    std::string listing;
    for (uint32_t i = 0; i < kClientComponentTypeCount; ++i) {
        const ComponentType& type = table.mpTypes[first + i];
        // The position is checked from both sides: the class's static, through which code finds
        // its type, and the index stored in the registered type must name the same table entry.
        EXPECT_EQ(*kStatics[i], first + i);
        EXPECT_EQ(type.mTypeIndex, first + i);
        char line[160];
        // Stays null when the registered hash isn't that of the expected name. The line then shows
        // "?" and the golden comparison fails at that type, with the hash found printed next to
        // it.
        const char* name = nullptr;
        // The name from the hash: the golden names each type.
        static const char* const kNames[] = {
            "CActorRep",       "CAnimation",   "CAnimController",    "CAnimSet",          "CAnimGraph",
            "CAudioListener",  "CBuffCounterPlaque", "CClientVisibility", "CCamera",    "CCamera3D",
            "CCameraOverride", "CFogOfWarRep", "CGlare",             "CLevelRep",         "CLight",
            "CParticleFX",     "CPlaque",      "CMesh",              "CShotRep",          "CSound2D",
            "CSound3D",        "CTextOverlayPlaqueAttachment",       "CWeather",
        };
        if (type.mNameHash == Kiv::Base::hashFnv1a(kNames[i]))
            name = kNames[i];
        // The widths are part of the golden text. The name column of 29 holds the longest name,
        // CTextOverlayPlaqueAttachment with 28 characters, and the hash is padded to eight hex
        // digits, so changing a width changes every line.
        std::snprintf(line, sizeof line, "%2u %-29s %08x game %5u default %5u slots", first + i, name ? name : "?",
                      type.mNameHash, type.capacity(), defaults[i]);
        // Copies the buffer into the listing before the loop below reuses it for the message
        // hashes.
        listing += line + slotList(type, false) + " parallel" + parallelList(type) + " batch" + slotList(type, true) +
                   " messages";
        // The hashes are printed in the order the type holds its handlers, unsorted, so a changed
        // handler order shows up in the comparison as well as an added or removed message.
        for (uint32_t m = 0; m < type.mMessageHandlerCount; ++m) {
            std::snprintf(line, sizeof line, " %08x", type.mMessageHandlers[m].mHash);
            listing += line;
        }
        listing += "\n";
    }
    // The game's client classes come last, each with its own default (no
    // override but the death sinker's, which equals its default).
    uint32_t gameCount = 0;
    // The call sets gameCount through its reference, so it has to come before firstGame is worked
    // out. The block is located from the end of the table: with 70 types and 2 rows it would start
    // at 68.
    const Kiv::Solvane::ClientComponentRow* game = Kiv::Solvane::clientComponentRows(gameCount);
    const uint32_t firstGame = table.mCount - gameCount;
    for (uint32_t i = 0; i < gameCount; ++i) {
        const ComponentType& type = table.mpTypes[firstGame + i];
        char line[160];
        // Here the expected name comes from the game's own row, so a row whose order differs from
        // the registration order prints "?" instead of a wrong name.
        const bool named = type.mNameHash == Kiv::Base::hashFnv1a(game[i].mpName);
        // These types weren't in the bare registry, so the default column is taken from the row's
        // mDefaultCapacity and not from the defaults gathered above.
        std::snprintf(line, sizeof line, "%2u %-29s %08x game %5u default %5u slots", firstGame + i,
                      named ? game[i].mpName : "?", type.mNameHash, type.capacity(), game[i].mDefaultCapacity);
        listing += line + slotList(type, false) + " parallel" + parallelList(type) + " batch" + slotList(type, true) +
                   " messages";
        for (uint32_t m = 0; m < type.mMessageHandlerCount; ++m) {
            std::snprintf(line, sizeof line, " %08x", type.mMessageHandlers[m].mHash);
            listing += line;
        }
        listing += "\n";
    }
    const std::string path = Kiv::Testing::sourcePath("Client/App/Tests/Golden/client_component_types.txt");
    std::ifstream file(path);
    // Fatal, so that a golden file that can't be opened is reported by its path and not as a
    // difference in every line.
    ASSERT_TRUE(file.good()) << path;
    const std::string golden((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The texts are compared byte for byte, line ends included. On a mismatch the whole listing is
    // printed, so an intended change to the types can be carried over into the golden file from
    // the output.
    EXPECT_EQ(listing, golden) << "listing:\n" << listing;

    // The mesh follows the plaque and the particle effect.
    EXPECT_GT(CMesh::sTypeIndex, CPlaque::sTypeIndex);
    EXPECT_GT(CMesh::sTypeIndex, CParticleFX::sTypeIndex);
}

// Finds each row's type by the hash of its name and compares the capacity in force after start-up
// with the row's. A misspelt name in the capacity table hashes to something no type has and fails
// at the null check, instead of silently leaving a type at its default.
TEST(ClientComponentTypes, TheClientsCapacitiesAreSetBeforeTheTypesRegister)
{
    Kiv::Testing::RoleWorld world{Kiv::Solvane::GameRole::kHost};
    ASSERT_TRUE(world.ready());
    const ComponentTypeTable table = getComponentTypes();
    uint32_t count = 0;
    const Kiv::Solvane::ClientComponentCapacity* capacities = Kiv::Solvane::clientComponentCapacities(count);
    // Adding or removing a capacity row means changing this number too. With 18 rows for 23
    // presentation types, at least five of them have no row; the golden listing above covers their
    // capacities.
    ASSERT_EQ(count, 18u);
    for (uint32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(capacities[i].mpName);
        const uint32_t hash = Kiv::Base::hashFnv1a(capacities[i].mpName);
        const ComponentType* found = nullptr;
        // The search runs to the end of the table, so if two types shared a hash, the last one
        // would be compared.
        for (uint32_t t = 0; t < table.mCount; ++t)
            if (table.mpTypes[t].mNameHash == hash)
                found = &table.mpTypes[t];
        // Fatal because the next line reads through the pointer; SCOPED_TRACE adds the row's name
        // to the failure.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->capacity(), capacities[i].mCapacity);
    }
}

// The game's simulation finds the level's presentation by its name.
TEST(ClientComponentTypes, TheClientClassNamesFindTheirRegisteredTypes)
{
    Kiv::Testing::RoleWorld world{Kiv::Solvane::GameRole::kHost};
    ASSERT_TRUE(world.ready());
    const ComponentTypeTable table = getComponentTypes();
    for (const char* name : Kiv::Solvane::kClientComponentTypeNames) {
        SCOPED_TRACE(name);
        // All matches are counted instead of stopping at the first, so two types under one hash
        // fail the test. The index starts at kNoTypeIndex, which makes a name without any match
        // fail the second check as well.
        uint32_t matches = 0;
        uint32_t index = kNoTypeIndex;
        for (uint32_t t = 0; t < table.mCount; ++t)
            if (table.mpTypes[t].mNameHash == Kiv::Base::hashFnv1a(name))
                ++matches, index = t;
        EXPECT_EQ(matches, 1u);
        // Each listed name is held to the same class, so a name of another client class added to
        // kClientComponentTypeNames fails here until the test tells them apart.
        EXPECT_EQ(index, CLevelRep::sTypeIndex);
    }
    // Pins the spelling itself, since a lookup by hash gives no hint of how a wrong name differs.
    EXPECT_STREQ(Kiv::Solvane::RogueWeather::kLevelRepName, "CLevelRep");
}

// --- Decorators ------------------------------------------------------------------

namespace {

// GoogleTest builds a new fixture for each test, so each one has its own scene with a host role
// and a single actor definition, "Presented". The tests pass the hash of that name as the
// definition id of the actors they spawn.
class ClientDecorators : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps GoogleTest from running the test's body, so no test works on
    // a scene that didn't load.
    void SetUp() override { ASSERT_TRUE(mScene.loaded()); }

    // Walks the sibling list of direct children only; a component further down isn't counted. The
    // parent must not be null, and a parent without children gives 0.
    static uint32_t childrenOfType(const Component* parent, uint32_t typeIndex)
    {
        uint32_t count = 0;
        for (const Component* child = parent->firstChild(); child; child = child->nextSibling())
            if (isOfType(child, typeIndex))
                ++count;
        return count;
    }

    Kiv::Testing::ActorScene mScene{{Kiv::Testing::bodilessActor("Presented")},
                                    Kiv::Testing::SceneRole{nullptr, Kiv::Solvane::GameRole::kHost}};
};

// Has the signature the registry expects of a factory but ignores both arguments and makes a team.
// The last test installs it to hand the bare-actor decorator an object that is no actor.
Component* makeTeam(const uint32_t*, const void*) { return spawnComponent(CTeam::sTypeIndex, nullptr); }

} // namespace

// Spawns through the registry and calls no decorator itself, so a presentation child found under
// an object shows that the spawn ran the decorator registered for its archetype.
TEST_F(ClientDecorators, EverySpawnGetsItsPresentation)
{
    ArchetypeRegistry* registry = getArchetypeRegistry();
    ASSERT_NE(registry, nullptr);
    // At least one is asked for and not exactly one, so a further decorator on an archetype
    // doesn't break the test. The id is printed in hex when the check fails.
    for (uint32_t id : {BareActorArchetype, StandardActorArchetype, LevelArchetype, ShotArchetype})
        EXPECT_GE(registry->decoratorCount(id), 1u) << std::hex << id;

    // The last value is the definition id. It has to be the hash of the fixture's actor name,
    // because findActorDefinition looks it up again below.
    const ActorSpawnParams params{{0, 0, 0}, {0, 0, 1}, Kiv::Base::hashFnv1a("Presented")};
    struct Case {
        const char* mpName;
        uint32_t mArchetype;
    };
    for (const Case& c : {Case{"bare actor", BareActorArchetype}, Case{"standard actor", StandardActorArchetype}}) {
        SCOPED_TRACE(c.mpName);
        auto* actor = componentAs<CActor>(registry->spawn(c.mArchetype, &params, nullptr));
        ASSERT_NE(actor, nullptr);
        // Exactly one: a standard actor must not gather a second representation on its way through
        // the decorators.
        EXPECT_EQ(childrenOfType(actor, CActorRep::sTypeIndex), 1u);
        const CActorRep* rep = CActorRep::of(actor);
        ASSERT_NE(rep, nullptr);
        const ActorDefinition* definition = findActorDefinition(params.mDefinitionId);
        ASSERT_NE(definition, nullptr);
        // Compares addresses, not contents: the representation has to point at the very record
        // inside the definition. The casts to void bring both sides to one type.
        EXPECT_EQ(static_cast<const void*>(rep->mpDefinition), static_cast<const void*>(definition->mRepresentation));
    }

    // The registry takes its spawn parameters untyped, and each archetype reads them in its own
    // form. For a level that is a plain 32-bit id, for actors and shots a struct, so parameters of
    // another archetype would be misread.
    const uint32_t levelId = 7;
    auto* level = componentAs<CLevel>(registry->spawn(LevelArchetype, &levelId, nullptr));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(childrenOfType(level, CLevelRep::sTypeIndex), 1u);

    ShotSpawnParams shot;
    shot.mMotionKind = 99; // left unlaunched
    auto* made = componentAs<CShot>(registry->spawn(ShotArchetype, &shot, nullptr));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(childrenOfType(made, CShotRep::sTypeIndex), 1u);
}

// A shot of the game's content, launched through the archetype, is shown
// from the record its definition filled.
TEST_F(ClientDecorators, AGameShotIsPresentedFromItsDefinitionsRecord)
{
    ShotSpawnParams params;
    params.mMotionKind = CShot::kInDirection;
    params.mStart = {0.0f, 1.0f, 0.0f};
    params.mTarget = {1.0f, 0.0f, 0.0f};
    // The expected effect path, colours, layer and release mode below all come from this content
    // record, so an edit to that shot's data also changes what this test has to expect.
    params.mShotDefinitionId = Kiv::Base::hashFnv1a("Shot_Rogue_PowerUpAdjustments_Flyout");
    auto* shot = componentAs<CShot>(getArchetypeRegistry()->spawn(ShotArchetype, &params, nullptr));
    ASSERT_NE(shot, nullptr);
    CShotRep* rep = findChild<CShotRep>(shot);
    ASSERT_NE(rep, nullptr);
    // Both this pointer and the representation are checked fatally, since the following lines read
    // through them.
    ASSERT_NE(shot->mpPresentation, nullptr);
    EXPECT_STREQ(shot->mpPresentation->mpProjectileEffect, "build://Effects/UI/RewardDrop_Shot/RewardDrop_Shot.pfx");
    CParticleFX* flying = rep->effect(CShotRep::kFlyingA);
    ASSERT_NE(flying, nullptr) << "the projectile effect flies with the shot";
    EXPECT_EQ(flying->colour(), 0xffcbc0ffu) << "tinted with the record's first colour";
    EXPECT_EQ(flying->layer(), 9u);
    EXPECT_EQ(rep->mReleaseModes[1], 1);
    EXPECT_EQ(rep->mHitColours[0], 0xff00ff00u);
    // A slot without an effect answers null, so a user of effect() has to check the result before
    // reading from it.
    for (auto which : {CShotRep::kFlyingB, CShotRep::kFlyingC, CShotRep::kBeam, CShotRep::kShadow})
        EXPECT_EQ(rep->effect(which), nullptr);
}

// Separates the two ways a decorator can end. An object of the wrong class gives null, which
// aborts the spawn; a representation that can't be created for lack of room leaves the object
// alive without one.
TEST_F(ClientDecorators, WrongClassesAbortAndFullPoolsAddNothing)
{
    ArchetypeRegistry* registry = getArchetypeRegistry();
    ASSERT_NE(registry, nullptr);
    // Each decorator refuses an object of another class.
    Component* team = spawnComponent(CTeam::sTypeIndex, nullptr);
    ASSERT_NE(team, nullptr);
    // The decorators are called directly because a normal spawn would hand them an object of the
    // right class. Null is the refusal, and the registry passes it on to whoever asked for the
    // spawn.
    EXPECT_EQ(ClientWorld::decorateBareActor(team, &BareActorArchetype, nullptr), nullptr);
    EXPECT_EQ(ClientWorld::decorateStandardActor(team, &StandardActorArchetype, nullptr), nullptr);
    EXPECT_EQ(ClientWorld::decorateLevel(team, &LevelArchetype, nullptr), nullptr);
    EXPECT_EQ(ClientWorld::decorateShot(team, &ShotArchetype, nullptr), nullptr);
    // A refusal must also leave the object as it was, with no actor representation added before
    // the class was checked.
    EXPECT_EQ(childrenOfType(team, CActorRep::sTypeIndex), 0u);

    // The standard-actor decorator attaches the actor's controller again.
    const ActorSpawnParams params{{0, 0, 0}, {0, 0, 1}, Kiv::Base::hashFnv1a("Presented")};
    auto* actor = componentAs<CActor>(registry->spawn(BareActorArchetype, &params, nullptr));
    ASSERT_NE(actor, nullptr);
    // The actor is spawned as a bare one and given its controller by hand, so the standard-actor
    // decorator meets a controller that is already there and must keep it bound to the same actor.
    auto* controller = componentAs<CAnimController>(createComponent(actor, CAnimController::sTypeIndex));
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(ClientWorld::decorateStandardActor(actor, &StandardActorArchetype, &params), actor);
    EXPECT_EQ(controller->mActor.resolve(), actor) << "attached: it keeps its actor";

    // A shot spawned with every representation taken exists without one.
    while (spawnComponent(CShotRep::sTypeIndex, nullptr)) {
    }
    // The loop above ends when spawnComponent returns null, which is when no further CShotRep can
    // be made. It relies on a limited pool.
    ShotSpawnParams shot;
    shot.mMotionKind = 99;
    auto* bare = componentAs<CShot>(registry->spawn(ShotArchetype, &shot, nullptr));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(childrenOfType(bare, CShotRep::sTypeIndex), 0u);

    // A bare-actor factory that makes something else aborts the spawn.
    Kiv::Testing::LogCapture log; // the factory's replacement is reported
    // Has to stay the last step: from here on, each bare actor this registry spawns comes out of
    // makeTeam. The decorator then refuses the team, and the spawn returns null.
    registry->registerFactory(BareActorArchetype, &makeTeam);
    EXPECT_EQ(registry->spawn(BareActorArchetype, &params, nullptr), nullptr);
}
