/*
 * Turns plain test descriptions of actors into a definition blob, sets up a gameplay world, and
 * loads the blob into the world's definition pool 0. A scene starts its world either directly
 * through the gameplay setup calls or through a RoleWorld, and mpWorld records which, so the
 * destructor knows how to take it down. Actors must be loaded before they are spawned, since a
 * spawn names its definition only by hash. The scene role kept here is process-wide state, apart
 * from any one scene.
 */
#include "Testing/Scenarios/ActorScene.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/DataMgr/DefinitionPoolOps.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/World/DefinitionPools.h"
#include "KivBase/World/WorldFrame.h"
#include "KivBase/World/WorldSetup.h"
#include "KivGameplay/Common/Components/ActorDefinition.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Components/GameplayComponents.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/Archetypes.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "KivGameplay/Common/World/WorldSession.h"
#include "KivRTTI/Data/DefinitionPool.h"
#include "Testing/BlobWriter.h"

#include <cstddef>
#include <cstring>

namespace Kiv::Testing {

namespace {

constexpr uint32_t kWorldBlockSize = 24u << 20;
// Room for the shipped buffs and lists the content scenarios load.
constexpr uint32_t kDefinitionBytes = 4u << 20;

Kiv::Solvane::GameRole gSceneRole = Kiv::Solvane::GameRole::kHost;

// An image being laid out: records at aligned offsets, pointer fields
// recorded as patches.
class Image {
public:
    // Pads to the alignment, then appends zeroed bytes: with 13 bytes present and alignment 8, the
    // record starts at 16. It returns an offset and not a pointer because a later append may move
    // mBytes. Fields that nobody writes stay zero.
    uint32_t reserve(uint32_t size, uint32_t alignment = 8)
    {
        while (mBytes.size() % alignment)
            mBytes.push_back('\0');
        const auto offset = static_cast<uint32_t>(mBytes.size());
        mBytes.append(size, '\0');
        return offset;
    }
    void putFloat(uint32_t offset, float value) { std::memcpy(&mBytes[offset], &value, 4); }
    void putByte(uint32_t offset, uint8_t value) { mBytes[offset] = static_cast<char>(value); }
    // Only notes the pair of offsets; the slot's own bytes stay zero in mBytes until the patches
    // are applied.
    void pointTo(uint32_t slot, uint32_t target) { mPatches.push_back({slot, target}); }
    // A text field: the string is appended and the slot points at it.
    void putText(uint32_t slot, const std::string& text)
    {
        // Without a patch the slot stays zero, so an empty text becomes a null pointer and not a
        // pointer to an empty string.
        if (text.empty())
            return;
        // Text needs no alignment; the next record's reserve pads back to 8. The extra byte holds
        // the terminator.
        const uint32_t at = reserve(static_cast<uint32_t>(text.size() + 1), 1);
        std::memcpy(&mBytes[at], text.c_str(), text.size() + 1);
        pointTo(slot, at);
    }
    // A list field: a null-terminated array of pointers to the records.
    void putList(uint32_t slot, const std::vector<uint32_t>& records)
    {
        // Two records take 24 bytes: two patched pointers and a last eight bytes left zero as the
        // terminator.
        const uint32_t list = reserve(static_cast<uint32_t>(8 * (records.size() + 1)));
        for (size_t i = 0; i < records.size(); ++i)
            pointTo(list + static_cast<uint32_t>(8 * i), records[i]);
        pointTo(slot, list);
    }

    std::string mBytes;
    std::vector<BlobWriter::Patch> mPatches;
};

} // namespace

// Lays the actors out one after another in a single image, each record followed by the texts,
// locators and abilities it points at. Offsets are collected on the way, because a list can be
// written only once its entries have their places.
std::string actorDefinitionBlob(const std::vector<TestActor>& actors)
{
    Image image;
    std::vector<uint32_t> actorOffsets;
    for (const TestActor& actor : actors) {
        // The size must cover the last field written below, the ability list pointer at 144, which
        // ends exactly at 152.
        const uint32_t at = image.reserve(152);
        actorOffsets.push_back(at);
        image.putFloat(at, actor.radius);
        image.putText(at + 96, actor.navMesh);

        std::vector<uint32_t> locators;
        for (const TestLocator& entry : actor.locators) {
            const uint32_t locator = image.reserve(88);
            locators.push_back(locator);
            image.putText(locator, entry.name);
            // A locator has five alias slots, at 8 to 40, directly before the floats at 48. A
            // sixth alias would overwrite those, so extra ones are dropped.
            for (size_t i = 0; i < entry.aliases.size() && i < 5; ++i)
                image.putText(locator + 8 + static_cast<uint32_t>(8 * i), entry.aliases[i]);
            const float values[9] = {entry.position.x, entry.position.y, entry.position.z, entry.rotation.x,
                                     entry.rotation.y, entry.rotation.z, 1.0f, 1.0f, 1.0f};
            for (int i = 0; i < 9; ++i)
                image.putFloat(locator + 48 + 4 * i, values[i]);
        }
        // With no locators the field stays null; putList would otherwise point it at a list
        // holding just a terminator.
        if (!actor.locators.empty())
            image.putList(at + 88, locators);

        std::vector<uint32_t> abilities;
        for (const TestAbility& entry : actor.abilities) {
            const uint32_t ability = image.reserve(272);
            abilities.push_back(ability);
            image.putText(ability, entry.name);
            image.putText(ability + 8, entry.key);
            image.putText(ability + 64, entry.charge);
            // Five floats from 72 end at 92, where the two flag bytes follow, so a sixth value
            // would run into them.
            const float charge[5] = {entry.maxCharges, entry.refillAmount, entry.rechargeDuration,
                                     entry.refillCooldown, entry.useCooldown};
            for (int i = 0; i < 5; ++i)
                image.putFloat(ability + 72 + 4 * i, charge[i]);
            image.putByte(ability + 92, entry.startsEmpty ? 1 : 0);
            image.putByte(ability + 93, entry.consumeWhole ? 1 : 0);
            std::memcpy(&image.mBytes[ability + 96], &entry.rounding, 4);
            using Kiv::Gameplay::AbilityDefinition;
            // From here the offsets follow AbilityDefinition when its layout changes. The literal
            // offsets above and the record size of 272 do not, and have to be kept in step by
            // hand.
            image.putByte(ability + offsetof(AbilityDefinition, mbExclusive), entry.exclusive ? 1 : 0);
            image.putByte(ability + offsetof(AbilityDefinition, mbIgnoresSetBlock), entry.ignoresSetBlock ? 1 : 0);
            image.putByte(ability + offsetof(AbilityDefinition, mbUsableWhileDisabled),
                          entry.usableWhileDisabled ? 1 : 0);
            image.putFloat(ability + offsetof(AbilityDefinition, mBaseRange), entry.baseRange);
            std::memcpy(&image.mBytes[ability + offsetof(AbilityDefinition, mAimMode)], &entry.aimMode, 4);
            image.putFloat(ability + offsetof(AbilityDefinition, mAimConeAngle), entry.aimConeAngle);
            image.putFloat(ability + offsetof(AbilityDefinition, mAimPriorityConeAngle), entry.aimPriorityConeAngle);
            image.putFloat(ability + offsetof(AbilityDefinition, mInputBufferTime), entry.inputBufferTime);
            image.putByte(ability + offsetof(AbilityDefinition, mbRepeatWhileHeld), entry.repeatWhileHeld ? 1 : 0);
            image.putByte(ability + offsetof(AbilityDefinition, mbChainDash), entry.chainDash ? 1 : 0);
            std::memcpy(&image.mBytes[ability + offsetof(AbilityDefinition, mAimIndicatorShape)],
                        &entry.aimIndicatorShape, 4);
            image.putFloat(ability + offsetof(AbilityDefinition, mAimIndicatorWidth), entry.aimIndicatorWidth);
            image.putFloat(ability + offsetof(AbilityDefinition, mAimIndicatorAngle), entry.aimIndicatorAngle);
            image.putFloat(ability + offsetof(AbilityDefinition, mAimIndicatorRadius), entry.aimIndicatorRadius);
        }
        if (!actor.abilities.empty())
            image.putList(at + 144, abilities);
    }

    BlobWriter writer;
    writer.addImage(image.mBytes);
    writer.addPatches(image.mPatches);
    // The name registered here is the one a caller later passes to spawnStandardActor.
    for (size_t i = 0; i < actors.size(); ++i)
        writer.addSymbol(actorOffsets[i], BlobWriter::typeHash("SimpleActor"), actors[i].name);
    return writer.bytes();
}

Kiv::Solvane::GameRole sceneRole() { return gSceneRole; }

void setSceneRole(Kiv::Solvane::GameRole role) { gSceneRole = role; }

// Defaults go in first, since setting them later would undo the three fields chosen here.
Kiv::Gameplay::WorldConfig clientWorldConfig()
{
    Kiv::Gameplay::WorldConfig config;
    config.setDefaults();
    config.immediateActions = 1;
    config.localPlayerAuthority = 1;
    config.networkedSession = 0;
    return config;
}

// Builds the world by hand and leaves mpWorld null, which the destructor reads as its cue to undo
// these steps itself. A null registration falls back to the standard gameplay components. Loading
// comes last because it needs the definition pools of a running world.
ActorScene::ActorScene(const std::vector<TestActor>& actors, Registration registration)
{
    using namespace Kiv::Gameplay;
    setDefinitionPoolOps(Kiv::DataMgr::definitionPoolOps());
    initGameplayWorld(kWorldBlockSize, registration ? registration : &registerGameplayComponents, false,
                      kDefinitionBytes, kDefinitionBytes);
    startWorld(clientWorldConfig());
    registerBuiltinArchetypes();
    loadActors(actors);
}

// Leaves the setup to a RoleWorld. If that is not ready, no actors are loaded, so callers check
// loaded() before they spawn.
ActorScene::ActorScene(const std::vector<TestActor>& actors, const SceneRole& start)
{
    RoleWorldOptions options;
    options.mpTestTypes = start.mpTestTypes;
    options.mBlockBytes = kWorldBlockSize;
    options.mDefinitionBytes = kDefinitionBytes;
    options.mbShippedData = start.mbShippedData;
    mpWorld = std::make_unique<RoleWorld>(start.mRole, options);
    if (mpWorld->ready())
        loadActors(actors);
}

// Records failure in mbLoaded instead of reporting it: missing pools, a missing pool 0 or a
// refused blob all leave it false.
void ActorScene::loadActors(const std::vector<TestActor>& actors)
{
    const std::string blob = actorDefinitionBlob(actors);
    Kiv::Gameplay::DefinitionPools* pools = Kiv::Gameplay::getDefinitionPools();
    Kiv::Gameplay::DefinitionPool* pool = pools ? pools->pool(0) : nullptr;
    mbLoaded = pool && pool->loadBlob(blob.data(), blob.size());
}

ActorScene::~ActorScene()
{
    using namespace Kiv::Gameplay;
    // The RoleWorld takes down what it set up; returning here keeps the manual steps below from
    // running on top of that.
    if (mpWorld) {
        mpWorld.reset();
        return;
    }
    // Undoes the direct setup in reverse: the world stops before it is shut down, and the pool
    // operations are removed only after that.
    stopWorld();
    resetWorld();
    shutdownGameplayWorld();
    setDefinitionPoolOps(nullptr);
    // These flags belong to the process and not to the scene, so they are cleared to keep the next
    // scene from inheriting them.
    setServer(false);
    setClient(false);
    setLocalPlayerAuthority(false);
    setNetworkedSession(false);
}

// Needs a running world; without an archetype registry it returns null. The definition travels
// only as the hash of its name, so the spelling must match the loaded actor's exactly.
Kiv::Gameplay::CActor* spawnStandardActor(const std::string& definition, const Kiv::Math::Vector3& position,
                                          const Kiv::Math::Vector3& facing)
{
    using namespace Kiv::Gameplay;
    ArchetypeRegistry* registry = getArchetypeRegistry();
    if (!registry)
        return nullptr;
    const ActorSpawnParams params{position, facing, Kiv::Base::hashFnv1a(definition.c_str())};
    return componentAs<CActor>(registry->spawn(StandardActorArchetype, &params, nullptr));
}

Kiv::Gameplay::CActor* ActorScene::spawnStandard(const std::string& definition, const Kiv::Math::Vector3& position,
                                                 const Kiv::Math::Vector3& facing)
{
    return spawnStandardActor(definition, position, facing);
}

// Steps the frame number by one and passes the time on in two forms. The millisecond count is cut
// to a whole number, so a delta of 0.0166 gives 16 ms while the float keeps the fraction. The
// delta must not be negative, as the count is unsigned.
void ActorScene::advance(float delta)
{
    const auto milliseconds = static_cast<uint64_t>(delta * 1000.0f);
    Kiv::Gameplay::beginWorldFrame(milliseconds, milliseconds, Kiv::Gameplay::getFrameNumber() + 1, delta, delta);
}

} // namespace Kiv::Testing
