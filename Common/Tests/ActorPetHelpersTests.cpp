// Actor attribute and definition queries, the HUD tables and upgrade level
// costs, pets, and the requests sent on a player's behalf, with the packets
// they replicate.
#include "Common/Actions/GameActions.h"
#include "Common/Components/CActorDelegate.h"
#include "Common/Components/CPet.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/Components/CSolvaneRoomRewardsManager.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/RogueHelpers.h"
#include "Common/Tests/DesignWorld.h"
#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Components/ComponentClass.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Actions/ActionQueue.h"
#include "KivGameplay/Common/Blocks/LevelLogicRunContext.h"
#include "KivGameplay/Common/Components/CAbility.h"
#include "KivGameplay/Common/Components/CAbilitySet.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CAttributeSet.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/World/ArchetypeRegistry.h"
#include "KivGameplay/Common/World/AttributeAggregator.h"
#include "KivGameplay/Common/World/AttributeDefinition.h"
#include "KivGameplay/Common/World/AttributeSchema.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivGameplay/Common/World/EvalContext.h"
#include "KivGameplay/Common/World/WorldRoles.h"
#include "Testing/DesignImage.h"
#include "Testing/LogCapture.h"
#include "Testing/RecordingPacketSink.h"
#include "Common/Tests/RoleScene.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/Scenarios/BuffDescriptors.h"
#include "Testing/Scenarios/FixtureAttributes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Testing::DesignWorld;

// Health (0), maximum health (1) and move speed (2, limits 1 to 9).
Kiv::Gameplay::CAttributeSet* addAttributes(CActor* actor, float health, float maximum)
{
    return Kiv::Testing::giveAttributes(actor, {{kAttributeHealthMax, maximum}, {kAttributeHealth, health}});
}

TEST(ActorHelpers, AttributeQueries)
{
    // Three cases side by side: bare gets no attributes from the test, hero has real values, and
    // empty has attributes whose values are 0.
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    CActor* bare = world.addPlayer();
    CActor* hero = world.addPlayer();
    CActor* empty = world.addPlayer();
    addAttributes(hero, 50.0f, 200.0f);
    addAttributes(empty, 0.0f, 0.0f);
    // The second call adds to what the actor already has: the health checks below still find 50 of
    // 200, which is 0.25.
    Kiv::Testing::giveAttributes(hero, {{kAttributeMoveSpeed, 5.0f}});

    EXPECT_FLOAT_EQ(ActorHelpers::healthFraction(hero), 0.25f);
    EXPECT_FLOAT_EQ(ActorHelpers::healthFraction(empty), 0.0f); // maximum 0: no division
    EXPECT_FLOAT_EQ(ActorHelpers::healthFraction(bare), 0.0f);
    EXPECT_FLOAT_EQ(ActorHelpers::maxHealth(hero), 200.0f);
    // Without attributes the maximum reads as 1, not 0, while the fraction above reads as 0. The
    // two fallbacks differ, so one cannot be worked out from the other.
    EXPECT_FLOAT_EQ(ActorHelpers::maxHealth(bare), 1.0f);

    // The speed with the game's limits of it.
    const ActorHelpers::AttributeRange speed = ActorHelpers::moveSpeedRange(hero, -1.0f, -2.0f, -3.0f, 4.0f);
    EXPECT_FLOAT_EQ(speed.mValue, 5.0f);
    EXPECT_FLOAT_EQ(speed.mMinimum, 1.0f);
    EXPECT_FLOAT_EQ(speed.mMaximum, 1000.0f);
    EXPECT_FLOAT_EQ(speed.mExtra, 4.0f);
    // The first three numbers are fallbacks for value, minimum and maximum, used when the actor
    // has no attribute to read. The fourth is passed through to mExtra in both cases, so it is 4
    // for hero and for bare.
    const ActorHelpers::AttributeRange fallback = ActorHelpers::moveSpeedRange(bare, -1.0f, -2.0f, -3.0f, 4.0f);
    EXPECT_FLOAT_EQ(fallback.mValue, -1.0f);
    EXPECT_FLOAT_EQ(fallback.mMinimum, -2.0f);
    EXPECT_FLOAT_EQ(fallback.mMaximum, -3.0f);
    EXPECT_FLOAT_EQ(fallback.mExtra, 4.0f);
}

TEST(ActorHelpers, DefinitionTagsAndSymbol)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    Kiv::Testing::DesignImage image;
    // The image hands out records as offsets. Each tag is a 4-byte record of its own, and the
    // definition holds a list of the tags' offsets, so the tags have to be made before the list is
    // written.
    const uint32_t tagged = image.record(ActorLayout::kSize);
    std::vector<uint32_t> tags;
    for (int32_t tag : {3, 17}) {
        tags.push_back(image.record(4));
        image.i32(tags.back(), tag);
    }
    image.list(tagged + ActorLayout::kTags, tags);
    image.symbol(tagged, "Actor", "Tagged");
    image.symbol(image.record(ActorLayout::kSize), "Actor", "Untagged");
    ASSERT_TRUE(image.load());

    CActor* actor = world.addPlayer();
    // The definition is looked up by the hash of its symbol name, so changing the id on one and
    // the same actor is enough to go through the tagged, untagged and unknown cases.
    actor->mDefinitionId = hashFnv1a("Tagged");
    EXPECT_TRUE(ActorHelpers::definitionHasTag(actor, 17));
    EXPECT_TRUE(ActorHelpers::definitionHasTag(actor, 3));
    EXPECT_FALSE(ActorHelpers::definitionHasTag(actor, 4));
    EXPECT_EQ(ActorHelpers::definitionTagCount(actor), 2u);
    actor->mDefinitionId = hashFnv1a("Untagged"); // an empty tag list
    // Tag 0 is asked for on purpose: an empty list must not match it the way a zeroed entry would.
    EXPECT_FALSE(ActorHelpers::definitionHasTag(actor, 0));
    EXPECT_EQ(ActorHelpers::definitionTagCount(actor), 0u);
    actor->mDefinitionId = hashFnv1a("Missing");
    EXPECT_FALSE(ActorHelpers::definitionHasTag(actor, 3));
    EXPECT_EQ(ActorHelpers::definitionTagCount(actor), 0u);
    EXPECT_FALSE(ActorHelpers::definitionHasTag(nullptr, 3));
    EXPECT_EQ(ActorHelpers::definitionTagCount(nullptr), 0u);

    Kiv::Gameplay::EvalContext context;
    context.init(actor);
    // The symbol comes back although no definition of that name was loaded, so a non-zero result
    // does not prove that the definition exists. A null actor gives 0.
    EXPECT_EQ(ActorHelpers::definitionSymbol(context, actor), hashFnv1a("Missing"));
    EXPECT_EQ(ActorHelpers::definitionSymbol(context, nullptr), 0u);
}

TEST(HudHelpers, Tables)
{
    // Slots 4 and up give an empty string, also for the largest index, and not a null pointer, so
    // the result can be compared or printed without a check.
    const char* const names[] = {"primary", "special", "tool", "dash", "", ""};
    for (uint32_t slot = 0; slot < 6; ++slot)
        EXPECT_STREQ(HudHelpers::abilitySlotName(slot), names[slot]) << slot;
    EXPECT_STREQ(HudHelpers::abilitySlotName(0xffffffffu), "");

    // Types 2 to 5 have layers of their own. The values outside the table, 6 and -1, get layer 4,
    // the same as types 0 and 1.
    const int32_t layers[][2] = {{0, 4}, {1, 4}, {2, 0}, {3, 1}, {4, 3}, {5, 2}, {6, 4}, {-1, 4}};
    for (const auto& [type, layer] : layers)
        EXPECT_EQ(HudHelpers::layerForType(type), layer) << type;

    struct Bit {
        uint32_t mask;
        int32_t slot;
        bool set;
    };
    // The mask is read from the left: slot s is bit 3 - s. Slot 0 is therefore 0b1000, slot 1 is
    // 0b0100 and slot 3 is 0b0001. Slots outside 0..3 are never set, even with all four bits on.
    const Bit bits[] = {{0b1000, 0, true}, {0b1000, 3, false}, {0b1111, 4, false}, {0b0001, 3, true},
                        {0b0100, 1, true}, {0b1111, -1, false}};
    for (const Bit& bit : bits)
        EXPECT_EQ(HudHelpers::maskBit(bit.mask, bit.slot), bit.set) << bit.mask << " " << bit.slot;
}

TEST(UpgradeCosts, LevelCostReadsOnlyTheList)
{
    struct Level {
        int32_t level;
        int32_t currency;
        int32_t amount;
    };
    // levelCost reads the list entries through raw pointers by the design data's layout, so the
    // local struct must have the same size for the test's values to be found.
    static_assert(sizeof(Level) == PermanentUpgradeLevelLayout::kSize);
    const Level coins{1, 3, 250};
    const Level unpriced{2, 21, 40};
    // The list has no count; a null pointer ends it.
    const void* const levels[] = {&coins, &unpriced, nullptr};

    int32_t currency = -1;
    int32_t amount = -1;
    // Index 2 is the end marker. There is no entry to read, so the outputs keep the -1 they came
    // with.
    EXPECT_FALSE(UpgradeCosts::levelCost(levels, 2, currency, amount));
    EXPECT_EQ(currency, -1);
    EXPECT_EQ(amount, -1);
    // The search has to walk the list from its start: indexing straight to entry 7 would read
    // beyond the array of three.
    EXPECT_FALSE(UpgradeCosts::levelCost(levels, 7, currency, amount)); // stops at the list's end
    EXPECT_EQ(currency, -1);
    // The argument is a position counted from 0, while the entry's own level number starts at 1,
    // so position 0 yields the cost of level 1.
    EXPECT_TRUE(UpgradeCosts::levelCost(levels, 0, currency, amount));
    EXPECT_EQ(currency, 3);
    EXPECT_EQ(amount, 250);
    // Here the result is false as well, yet the outputs have been written. A caller has to go by
    // the result and not by whether the numbers changed.
    EXPECT_FALSE(UpgradeCosts::levelCost(levels, 1, currency, amount));
    EXPECT_EQ(currency, 21);
    EXPECT_EQ(amount, 40);
    EXPECT_FALSE(UpgradeCosts::levelCost(nullptr, 0, currency, amount));
}

// ------------------------------------------------------------------- pets

Kiv::Gameplay::Component* createDrone(const uint32_t*, const void*)
{
    // The drone is spawned without a parent and gets a buff set as its child, so that a buff can
    // be applied to it. The set is added just when the spawn gave a component.
    auto* drone = Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr);
    if (drone)
        Kiv::Gameplay::createComponent(drone, Kiv::Gameplay::CBuffSet::sTypeIndex);
    return drone;
}

// The definition record needs a build function; an empty one gives a buff that adds nothing of its
// own.
void buildDeployBuff(Kiv::Gameplay::CBuff*) {}

// The deploy buff, linked into the buff definitions once per process.
void linkDeployBuff()
{
    // Linking hands over the record's address, so the record is static and lives on after the test
    // that linked it. The flag keeps later tests from linking the same record a second time.
    static Kiv::Gameplay::BuffDefinitionRecord sRecord{"Buff_Drone_Deploy", &buildDeployBuff, nullptr};
    static bool sLinked = false;
    if (!sLinked) {
        Kiv::Gameplay::linkBuffDefinition(&sRecord);
        sLinked = true;
    }
    // Folding stands outside the guard and is done for each PetWorld, also when the record was
    // linked earlier.
    Kiv::Gameplay::foldBuffDefinitions();
}

// A world with a session and its level, an owner on team 3 at (4, 0, 2),
// and the drone archetype.
struct PetWorld {
    PetWorld()
    {
        // The fatal assertions of the test library cannot be used in a constructor, so each step
        // is gathered in mReady and the test asserts it once.
        mReady = world.ready();
        Kiv::Gameplay::CLevel* level = world.addLevel();
        // Creating actors by action needs a session; the test without one below shows that the
        // deployment stops there.
        world.addSession()->setLevel(level);
        owner = world.addPlayer();
        owner->mTeam = 3;
        // The drone is made where its owner stands, and the deploy test finds it at x = 4 and z =
        // 2.
        owner->setTransformFromFacing({4.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 1.0f});
        Kiv::Gameplay::ArchetypeRegistry* registry = Kiv::Gameplay::getArchetypeRegistry();
        mReady = mReady && registry;
        if (registry)
            registry->registerFactory(PetHelpers::kDroneArchetype, &createDrone);
        linkDeployBuff();
        // Runs last, and is skipped if an earlier step has already failed.
        mReady = mReady && Kiv::Testing::loadBuffDescriptors({{"Buff_Drone_Deploy"}});
    }

    DesignWorld world;
    CActor* owner = nullptr;
    bool mReady = false;
};

TEST(PetHelpers, DeployDroneOnTheServerRunsFiveActionsInOrder)
{
    PetWorld pets;
    ASSERT_TRUE(pets.mReady);
    Kiv::Gameplay::setServer(true);
    Kiv::Testing::RecordingPacketSink sink;

    EXPECT_EQ(PetHelpers::deployDrone(pets.owner, hashFnv1a("Drone_Definition")), 1);

    // The names are in the order of sending. The team is set between the creation and the spawn,
    // and the pet is linked before the buff is applied.
    const std::vector<std::string> names = sink.names();
    ASSERT_EQ(names.size(), 5u) << ::testing::PrintToString(names);
    EXPECT_EQ(names[0], "PktActorCreate");
    EXPECT_EQ(names[1], "PktSetTeam");
    EXPECT_EQ(names[2], "PktActorSpawn");
    EXPECT_EQ(names[3], "PktInitializePet");
    // rfind from position 0 is a prefix test, so the name may carry an addition after
    // PktApplyBuff.
    EXPECT_EQ(names[4].rfind("PktApplyBuff", 0), 0u);

    // The test adds no CPet to the owner, so the deployment has made the link itself.
    CPet* link = Kiv::Gameplay::findChild<CPet>(pets.owner);
    ASSERT_NE(link, nullptr);
    CActor* drone = link->pet();
    ASSERT_NE(drone, nullptr);
    EXPECT_EQ(drone->mTeam, 3);
    EXPECT_FLOAT_EQ(drone->getPosition().x, 4.0f);
    EXPECT_FLOAT_EQ(drone->getPosition().z, 2.0f);
    EXPECT_EQ(drone->mArchetypeId, PetHelpers::kDroneArchetype);
    // The fourth packet, with its id in bytes 0 and 1, the owner's world id from byte 2 and the
    // pet's from byte 10.
    const std::vector<uint8_t> pet = sink.packets()[3].bytes;
    ASSERT_EQ(pet.size(), ActionInitializePet::kPacketSize);
    EXPECT_EQ(Kiv::Base::readU16(pet.data()), ActionInitializePet::kPacketId);
    EXPECT_EQ(Kiv::Base::readU64(pet.data() + 2), Kiv::Gameplay::getWorldId(pets.owner));
    EXPECT_EQ(Kiv::Base::readU64(pet.data() + 10), Kiv::Gameplay::getWorldId(drone));

    // A second drone power while the first drone stands: no second drone is
    // made (the link would refuse it, leaving it no one's), nothing is sent
    // and the first stays the pet.
    const auto actors = [] {
        std::vector<Kiv::Gameplay::Component*> all(64);
        return Kiv::Gameplay::enumerateComponents(all.data(), uint32_t(all.size()), CActor::sTypeIndex, false);
    };
    // Taken after the first deployment, so it includes the first drone, and any further actor
    // would raise the count.
    const uint32_t before = actors();
    const size_t sent = sink.count();
    // Capturing starts here, so messages from the first deployment cannot answer the checks below.
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    EXPECT_EQ(PetHelpers::deployDrone(pets.owner, hashFnv1a("Drone_Definition")), 0);
    // Actions may still wait in the queue. The flush carries them out first, so a creation that
    // was merely queued would show in the counts.
    Kiv::Gameplay::ActionQueue::flush();
    EXPECT_EQ(actors(), before);
    EXPECT_EQ(sink.count(), sent);
    EXPECT_EQ(link->pet(), drone);
    // The second request must be turned down before it reaches the link: the link's own error
    // stays out of the log and the earlier message stands in it.
    EXPECT_FALSE(log.contains("Pet already initialized for player actor"));
    EXPECT_TRUE(log.contains("already has a pet"));

    // Once the pet is dismissed, a drone is deployed again.
    const uint64_t first = Kiv::Gameplay::getWorldId(drone);
    PetHelpers::dismissPet(pets.owner);
    // Dismissing and deploying are separated by a flush, so the old drone's destruction has been
    // carried out before the next one is asked for.
    Kiv::Gameplay::ActionQueue::flush();
    EXPECT_EQ(PetHelpers::deployDrone(pets.owner, hashFnv1a("Drone_Definition")), 1);
    ASSERT_NE(link->pet(), nullptr);
    EXPECT_NE(Kiv::Gameplay::getWorldId(link->pet()), first);
}

TEST(PetHelpers, DeployDroneMakesTheDroneOfTheGivenArchetype)
{
    PetWorld pets;
    ASSERT_TRUE(pets.mReady);
    constexpr uint32_t kOtherArchetype = 0x5e00d0e1;
    // The registry is used without a null check because mReady is false when there is none. Both
    // archetypes share one factory, so the drone's mArchetypeId is what tells them apart.
    Kiv::Gameplay::getArchetypeRegistry()->registerFactory(kOtherArchetype, &createDrone);
    Kiv::Gameplay::setServer(true);
    EXPECT_EQ(PetHelpers::deployDrone(pets.owner, hashFnv1a("Drone_Definition"), kOtherArchetype), 1);
    CPet* link = Kiv::Gameplay::findChild<CPet>(pets.owner);
    ASSERT_NE(link, nullptr);
    ASSERT_NE(link->pet(), nullptr);
    EXPECT_EQ(link->pet()->mArchetypeId, kOtherArchetype);
}

TEST(PetHelpers, DeployDroneOffTheServerDoesNothing)
{
    PetWorld pets;
    ASSERT_TRUE(pets.mReady);
    Kiv::Gameplay::setServer(false);
    Kiv::Gameplay::setClient(true);
    Kiv::Testing::RecordingPacketSink sink;
    EXPECT_EQ(PetHelpers::deployDrone(pets.owner, hashFnv1a("Drone_Definition")), 0);
    EXPECT_EQ(sink.count(), 0u);
    // Not even an empty link is left on the owner: the role is tested before anything is created.
    EXPECT_EQ(Kiv::Gameplay::findChild<CPet>(pets.owner), nullptr);
}

TEST(PetHelpers, DeployDroneWithoutACreatedActorStops)
{
    DesignWorld world; // no session: nothing can be created
    ASSERT_TRUE(world.ready());
    Kiv::Gameplay::setServer(true);
    CActor* owner = world.addPlayer();
    Kiv::Testing::RecordingPacketSink sink;
    // The first step fails, and the steps that depend on the new actor are not tried, so no packet
    // at all goes out.
    EXPECT_EQ(PetHelpers::deployDrone(owner, 1), 0);
    EXPECT_EQ(sink.count(), 0u);
}

TEST(PetHelpers, DismissPet)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    CActor* owner = world.addPlayer();
    CActor* pet = world.addPlayer();
    Kiv::Gameplay::setServer(true);
    Kiv::Testing::RecordingPacketSink sink;

    PetHelpers::dismissPet(owner); // no CPet
    PetHelpers::dismissPet(nullptr);
    auto* link = Kiv::Gameplay::componentAs<CPet>(Kiv::Gameplay::createComponent(owner, CPet::sTypeIndex));
    ASSERT_NE(link, nullptr);
    PetHelpers::dismissPet(owner); // no pet
    EXPECT_EQ(sink.count(), 0u);

    // The sink is already recording here, and the single packet found at the end is the destroy.
    // With true, execute links the pet without sending anything.
    ActionInitializePet(owner, pet).execute(true);
    ASSERT_EQ(link->pet(), pet);
    const uint64_t petId = Kiv::Gameplay::getWorldId(pet);
    PetHelpers::dismissPet(owner);
    EXPECT_EQ(link->pet(), nullptr);
    // The handle is checked beside pet(), because pet() also gives null for a pet that is pending
    // its destruction; that alone would not show that the link was cleared.
    EXPECT_EQ(link->mPet.target(), nullptr);
    EXPECT_TRUE(pet->isPendingDestroy());
    const std::vector<Kiv::Testing::SentPacket> packets = sink.packets();
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0].name, "PktActorDestroy");
    // Two bytes of packet id and eight of the actor's world id.
    ASSERT_EQ(packets[0].bytes.size(), 10u);
    EXPECT_EQ(Kiv::Base::readU16(packets[0].bytes.data()), 9);
    EXPECT_EQ(Kiv::Base::readU64(packets[0].bytes.data() + 2), petId);
}

// A client applies the host's destroy of the old pet and its link of the
// new one in one frame: the old pet, pending its release, no longer holds
// the place, and the new one links without the error.
TEST(PetHelpers, APetOnItsWayOutMakesRoomForTheNext)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    CActor* owner = world.addPlayer();
    CActor* old = world.addPlayer();
    CActor* next = world.addPlayer();
    Kiv::Gameplay::setServer(false);
    Kiv::Gameplay::setClient(true);
    ActionInitializePet(owner, old).apply();
    auto* link = Kiv::Gameplay::findChild<CPet>(owner);
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(link->pet(), old);
    // destroy marks the actor and does not free it yet, so the pointer can still be asked whether
    // it is pending.
    old->destroy(0);
    ASSERT_TRUE(old->isPendingDestroy());
    EXPECT_EQ(link->pet(), nullptr);
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);
    ActionInitializePet(owner, next).apply();
    EXPECT_EQ(link->pet(), next);
    EXPECT_FALSE(log.contains("Pet already initialized for player actor"));
    // The roles are global, so they are put back for the tests that follow.
    Kiv::Gameplay::setClient(false);
    Kiv::Gameplay::setServer(true);
}

TEST(PetHelpers, DismissPetOffTheServerDoesNothing)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    CActor* owner = world.addPlayer();
    CActor* pet = world.addPlayer();
    auto* link = Kiv::Gameplay::componentAs<CPet>(Kiv::Gameplay::createComponent(owner, CPet::sTypeIndex));
    ASSERT_NE(link, nullptr);
    // The link is made as the server and the role is changed afterwards, so the dismissal meets a
    // real pet and the role is the one thing that can stop it.
    Kiv::Gameplay::setServer(true);
    ActionInitializePet(owner, pet).execute(true);
    ASSERT_EQ(link->pet(), pet);
    Kiv::Gameplay::setServer(false);
    Kiv::Gameplay::setClient(true);
    Kiv::Testing::RecordingPacketSink sink;
    PetHelpers::dismissPet(owner);
    EXPECT_EQ(link->pet(), pet);
    EXPECT_FALSE(pet->isPendingDestroy());
    EXPECT_EQ(sink.count(), 0u);
    Kiv::Gameplay::setClient(false);
    Kiv::Gameplay::setServer(true);
}

// --------------------------------------------------------------- requests

TEST(RewardRequests, RoomAndShopCarryTheirSource)
{
    Testing::SolvaneWorld world;
    ASSERT_TRUE(world.ready());
    Kiv::Gameplay::setServer(true);
    auto* player = Kiv::Gameplay::componentAs<CActor>(Kiv::Gameplay::spawnComponent(CActor::sTypeIndex, nullptr));
    // The requests take the player's info component, while the manager keeps its cache by actor,
    // so the helpers have to go from the info to its owner.
    auto* info = Kiv::Gameplay::createComponent(player, CPlayerInfo::sTypeIndex);
    auto* manager = Kiv::Gameplay::componentAs<CSolvaneRoomRewardsManager>(
        Kiv::Gameplay::spawnComponent(CSolvaneRoomRewardsManager::sTypeIndex, nullptr));
    ASSERT_NE(manager, nullptr);
    Kiv::Testing::RecordingPacketSink sink;
    Kiv::Testing::LogCapture log(Kiv::Testing::LogCapture::kAllLevels);

    RewardRequests::requestRoomRewards(info);
    EXPECT_EQ(manager->cachedSource(player), 1);
    RewardRequests::requestShopRewards(info);
    // The rewards cached by the room request have source 1. The shop request finds them, logs the
    // mismatch and replaces them with source 2.
    EXPECT_EQ(manager->cachedSource(player), 2);
    EXPECT_TRUE(log.contains("Cached rewards came from wrong source (not SHOP)"));

    // The server carries its own player's requests out: none is sent.
    EXPECT_EQ(sink.count(), 0u);

    // Off the server the manager is not asked; the request travels to it.
    Kiv::Gameplay::setServer(false);
    RewardRequests::requestRoomRewards(info);
    RewardRequests::requestShopRewards(info);
    EXPECT_EQ(manager->cachedSource(player), 2);
    const std::vector<Kiv::Testing::SentPacket> packets = sink.packets();
    ASSERT_EQ(packets.size(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        const std::vector<uint8_t>& bytes = packets[i].bytes;
        EXPECT_EQ(packets[i].name, "PktRequestRewards");
        ASSERT_EQ(bytes.size(), ActionRequestRewards::kPacketSize);
        EXPECT_EQ(Kiv::Base::readU16(bytes.data()), 202);
        EXPECT_EQ(Kiv::Base::readU64(bytes.data() + 2), Kiv::Gameplay::getWorldId(player));
        // The source follows the two-byte packet id and the eight-byte player id: 1 for the room
        // request, sent first, and 2 for the shop.
        EXPECT_EQ(bytes[10], i + 1);
    }
}

TEST(TutorialHelpers, FocusSelectsTheNamedAbilityAndASecondRunClearsIt)
{
    using Kiv::Testing::TestActor;
    TestActor hero;
    hero.name = "Hero";
    hero.abilities = {{"Ability_Primary"}, {"Ability_Dash"}};
    Kiv::Solvane::Testing::RoleScene scene({hero});
    ASSERT_TRUE(scene.loaded());
    CActor* actor = scene.spawnStandard("Hero");
    ASSERT_NE(actor, nullptr);
    // The selection goes through the actor's delegate.
    ASSERT_NE(Kiv::Gameplay::createComponent(actor, CActorDelegate::sTypeIndex), nullptr);
    auto* abilities = Kiv::Gameplay::findChild<Kiv::Gameplay::CAbilitySet>(actor);
    ASSERT_NE(abilities, nullptr);
    ASSERT_EQ(abilities->mAbilityCount, 2);
    Kiv::Gameplay::CAbility* primary = abilities->mAbilities[0];
    Kiv::Gameplay::CAbility* dash = abilities->mAbilities[1];
    // An ability counts as selected when the lowest bit of its world flags is set.
    const auto selected = [](Kiv::Gameplay::CAbility* ability) {
        return (Kiv::Gameplay::getWorldFlags(ability) & 1) != 0;
    };

    TutorialHelpers::focusAbility(actor, hashFnv1a("Ability_Dash"));
    EXPECT_TRUE(selected(dash));
    EXPECT_FALSE(selected(primary));
    // A second run clears what is selected (and selects nothing new).
    TutorialHelpers::focusAbility(actor, hashFnv1a("Ability_Dash"));
    EXPECT_FALSE(selected(dash));
    EXPECT_FALSE(selected(primary));
    // The run before left nothing selected, so this one selects again. The calls alternate between
    // selecting and clearing, whichever ability they name.
    TutorialHelpers::focusAbility(actor, hashFnv1a("Ability_Primary"));
    EXPECT_TRUE(selected(primary));
    EXPECT_FALSE(selected(dash));
    // Without a delegate nothing changes.
    Kiv::Gameplay::freeComponentNow(Kiv::Gameplay::findChild<CActorDelegate>(actor));
    TutorialHelpers::focusAbility(actor, hashFnv1a("Ability_Primary"));
    // With a delegate this run would have cleared the selection, so a primary that is still
    // selected shows that nothing was done.
    EXPECT_TRUE(selected(primary));
}

TEST(SessionHelpers, RemoveSelectedPlayersSkipsStaleHandles)
{
    DesignWorld world;
    ASSERT_TRUE(world.ready());
    Kiv::Gameplay::LevelLogicRunContext context;
    const char* const ids[] = {"peer-a", "peer-b", "peer-c"};
    CActor* players[3];
    for (uint32_t i = 0; i < 3; ++i) {
        CPlayerInfo* info = nullptr;
        players[i] = world.addPlayer(&info);
        info->mPeerId = ids[i];
        context.mSelection.add(players[i]);
    }
    players[1]->resetSerial(); // died: its handle no longer resolves
    Kiv::Testing::RecordingPacketSink sink;

    // The result counts the entries of the selection, the stale one included, so it is 3 although
    // two packets are sent.
    EXPECT_EQ(SessionHelpers::removeSelectedPlayers(context), 3);

    const std::vector<Kiv::Testing::SentPacket> packets = sink.packets();
    ASSERT_EQ(packets.size(), 2u);
    const char* const expected[] = {"peer-a", "peer-c"};
    for (uint32_t i = 0; i < 2; ++i) {
        const std::vector<uint8_t>& bytes = packets[i].bytes;
        EXPECT_EQ(packets[i].name, "PktPlayerLeave");
        // The packet id takes bytes 0 and 1, the peer id a fixed field of 37 bytes from 2 to 38,
        // then come eight bytes from 39 and a last one at 47: 2 + 37 + 8 + 1 = 48.
        ASSERT_EQ(bytes.size(), 48u);
        EXPECT_EQ(Kiv::Base::readU16(bytes.data()), 6);
        EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 2), expected[i]);
        EXPECT_EQ(Kiv::Base::readU64(bytes.data() + 39), 0u);
        EXPECT_EQ(bytes[47], 6);
    }
    EXPECT_EQ(context.mSelection.handleIndex(1).target(), nullptr); // the stale entry was reset
}

} // namespace
} // namespace Kiv::Solvane
