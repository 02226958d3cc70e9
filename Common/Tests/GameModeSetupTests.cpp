// What a new game mode puts into its level: level logic, spawn camps and
// outposts, with missing locators, bad entries and full pools.
#include "Common/Components/CCapturePoint.h"
#include "Common/Components/COutpost.h"
#include "Common/Components/COutpostLink.h"
#include "Common/Components/CSpawnCamp.h"
#include "Common/Helpers/GameModeSetup.h"
#include "Common/Helpers/LevelLoader.h"
#include "Common/Models/GameModeDefinition.h"
#include "Common/Tests/ArchetypeWorld.h"
#include "Common/Tests/LiveWorld.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Math/Random.h"
#include "KivGameplay/Common/Actions/ActionSetTeam.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "KivGameplay/Common/Components/CLevelLogic.h"
#include "KivGameplay/Common/Components/CLocatorSet.h"
#include "KivGameplay/Common/Components/CTeam.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Base::hashFnv1a;
using Kiv::Gameplay::CActor;
using Kiv::Gameplay::CLevel;
using Kiv::Gameplay::Component;
using Testing::ArchetypeWorld;
using Testing::Session;

// Walks the sibling chain under the parent and keeps the children that componentAs accepts as T.
// The result is a snapshot of borrowed pointers in sibling order, so take a new one after a call
// that adds children. The parent is dereferenced at once and must not be null.
template <class T>
std::vector<T*> childrenOf(const Component* parent)
{
    std::vector<T*> out;
    for (Component* child = parent->firstChild(); child; child = child->nextSibling())
        if (auto* typed = Kiv::Gameplay::componentAs<T>(child))
            out.push_back(typed);
    return out;
}

Kiv::Math::Matrix4 at(float x, float z) { return Kiv::Solvane::Testing::placedAt(x, z); }

// A record of `size` bytes whose pointer fields are written directly.
struct Bytes {
    // The buffer starts zeroed, so a field that a test never writes reads as a null pointer or 0.
    // The tests use this to leave fields out.
    explicit Bytes(uint32_t size) : mBytes(size, 0) {}
    // Copies the pointer value itself, not what it points to, so the target must outlive every
    // read of the record. memcpy avoids any alignment demand on the offset. Nothing checks the
    // range: offset plus pointer size must fit in the buffer.
    void pointer(uint32_t offset, const void* value) { std::memcpy(&mBytes[offset], &value, sizeof value); }
    void i32(uint32_t offset, int32_t value) { std::memcpy(&mBytes[offset], &value, sizeof value); }
    const uint8_t* data() const { return mBytes.data(); }
    DesignRecord record() const { return DesignRecord(mBytes.data(), uint32_t(mBytes.size())); }
    std::vector<uint8_t> mBytes;
};

// Builds a record with just the locator name and the kind filled in. The name may be null, and it
// is stored as a pointer, which is why callers pass string literals.
Bytes spawnCampEntry(const char* name, uint32_t kind)
{
    Bytes entry(SpawnCampLayout::kSize);
    entry.pointer(SpawnCampLayout::kLocatorName, name);
    entry.i32(SpawnCampLayout::kKind, int32_t(kind));
    return entry;
}

int fixedDraw() { return 3; }

// Runs a table of entries against one level. Kind 0 expects the locator with that exact name, kind
// 1 every locator sharing the name as an alias, and kind 2 one drawn member of that group. Camps
// pile up from row to row, and the pool check after the table depends on that total.
TEST(GameModeSetup, SpawnCampsByKindAndLocator)
{
    // Set before the world is built. The capacity has to lie above the 260 camps the table places,
    // yet low enough that one more group placement fills the pool.
    Testing::gSpawnCampCapacity = 300;
    {
        ArchetypeWorld world(Session::Simulating);
        ASSERT_TRUE(world.ready());
        auto* level = Kiv::Gameplay::componentAs<CLevel>(Kiv::Gameplay::spawnComponent(CLevel::sTypeIndex, nullptr));
        ASSERT_NE(level, nullptr);
        Kiv::Gameplay::CLocatorSet* locators = level->getLocatorSet();
        ASSERT_NE(locators, nullptr);
        // 300 members under one alias exceed the 256 camps that a single entry is expected to
        // place, so the first row tests that cap while the pool still has room.
        for (uint32_t i = 0; i < 300; ++i) {
            const uint32_t name = hashFnv1a(("Camp_" + std::to_string(i)).c_str());
            locators->setLocator(name, at(float(i), 0.0f), 0, true);
            locators->addAlias(name, hashFnv1a("Group300"));
        }
        locators->setLocator(hashFnv1a("Single"), at(-4.0f, 9.0f), 0, true);
        for (float x : {10.0f, 20.0f}) {
            const uint32_t name = hashFnv1a(x == 10.0f ? "Pair_A" : "Pair_B");
            locators->setLocator(name, at(x, 1.0f), 0, true);
            locators->addAlias(name, hashFnv1a("Pair"));
        }
        // The source is global state, so it is put back to null once the table is done.
        Kiv::Base::setRandomSource(&fixedDraw); // 3 % 2 picks the second member

        struct Case {
            const char* name;
            uint32_t kind;
            uint32_t placed;
            float firstX; // of the first new camp
        };
        // The "Single" locator has no alias, so kind 1 finds no group under that name and places
        // nothing, although kind 0 finds it. Kind 3 matches none of the handled kinds and also
        // places nothing.
        const Case cases[] = {
            {"Group300", 1, 256, 0.0f}, {"Single", 0, 1, -4.0f}, {"Pair", 2, 1, 20.0f}, {"Pair", 1, 2, 10.0f},
            {"Missing", 0, 0, 0.0f},    {"Missing", 1, 0, 0.0f}, {"Missing", 2, 0, 0.0f}, {"Single", 1, 0, 0.0f},
            {"Single", 3, 0, 0.0f},     {"", 0, 0, 0.0f},        {nullptr, 2, 0, 0.0f},
        };
        for (const Case& row : cases) {
            SCOPED_TRACE(testing::Message() << (row.name ? row.name : "(null)") << " kind " << row.kind);
            const Bytes entry = spawnCampEntry(row.name, row.kind);
            // Counted before the call, so the check below also catches a camp that was created but
            // not reported in the return value, including in the rows that expect 0.
            const size_t before = childrenOf<CSpawnCamp>(level).size();
            EXPECT_EQ(placeSpawnCamp(entry.record(), level), row.placed);
            std::vector<CSpawnCamp*> camps = childrenOf<CSpawnCamp>(level);
            ASSERT_EQ(camps.size(), before + row.placed);
            std::vector<float> xs;
            for (CSpawnCamp* camp : camps) {
                if (camp->mpDefinition == entry.data())
                    xs.push_back(camp->mTransform.m[12]);
            }
            ASSERT_EQ(xs.size(), row.placed);
            if (row.placed) {
                // Taking the smallest x keeps the check independent of sibling order. For "Pair"
                // with kind 1 the camps stand at 10 and 20, giving 10; with kind 2 only the drawn
                // one at 20 exists.
                EXPECT_FLOAT_EQ(*std::min_element(xs.begin(), xs.end()), row.firstX);
                for (CSpawnCamp* camp : camps) {
                    if (camp->mpDefinition == entry.data()) {
                        // The camp holds its place twice, as a position and as the translation in
                        // its transform, and both must agree.
                        EXPECT_FLOAT_EQ(camp->mPosition.x, camp->mTransform.m[12]);
                    }
                }
            }
        }
        Kiv::Base::setRandomSource(nullptr);

        // A full pool places what fits; bad arguments place nothing.
        Kiv::Testing::LogCapture log;
        // The table has placed 256 + 1 + 1 + 2 = 260 camps, so the next group entry gets the
        // remaining 40 of its members and the entry after it gets none.
        const size_t used = childrenOf<CSpawnCamp>(level).size();
        EXPECT_EQ(placeSpawnCamp(spawnCampEntry("Group300", 1).record(), level), 300 - used);
        EXPECT_EQ(placeSpawnCamp(spawnCampEntry("Single", 0).record(), level), 0u);
        EXPECT_EQ(placeSpawnCamp(spawnCampEntry("Single", 0).record(), nullptr), 0u);
        EXPECT_EQ(placeSpawnCamp(DesignRecord(), level), 0u);
    }
    // Reset only after the braces above have closed and destroyed the world that ran with the
    // raised capacity.
    Testing::gSpawnCampCapacity = 0;
}

TEST(GameModeSetup, LevelLogicStartsFromTheThreeListsInOrder)
{
    ArchetypeWorld world(Session::Simulating);
    ASSERT_TRUE(world.ready());
    auto* level = Kiv::Gameplay::componentAs<CLevel>(Kiv::Gameplay::spawnComponent(CLevel::sTypeIndex, nullptr));
    ASSERT_NE(level, nullptr);

    // Each element's address serves as a logic record whose first field is the name pointer.
    const char* named[] = {"Logic_A", "", nullptr, "Logic_B", "Logic_C"};
    // A null pointer in the list ends it. That differs from &named[2] in the other list, which is
    // a real entry whose name happens to be null and which still starts a logic.
    const void* first[] = {&named[0], &named[1], nullptr};
    const void* third[] = {&named[3], &named[2], &named[4], nullptr};
    Bytes mode(GameModeLayout::kSize);
    mode.pointer(GameModeLayout::kLevelLogicLists, first);
    // The list pointers lie 8 bytes apart, so + 16 is the third. The second stays null from the
    // zeroed buffer, and the third must still be read after it.
    mode.pointer(GameModeLayout::kLevelLogicLists + 16, third);
    EXPECT_EQ(startGameModeLevelLogic(GameModeDefinition(mode.data()), level), 5u);

    std::vector<Kiv::Gameplay::CLevelLogic*> logic = childrenOf<Kiv::Gameplay::CLevelLogic>(level);
    // World ids stand in for creation order here, so the tag comparison tests the order in which
    // the logics were started, whatever order the children are linked in.
    std::sort(logic.begin(), logic.end(), [](const auto* a, const auto* b) {
        return Kiv::Gameplay::getWorldId(a) < Kiv::Gameplay::getWorldId(b);
    });
    std::vector<uint32_t> tags;
    for (const auto* each : logic)
        tags.push_back(Kiv::Gameplay::getSlotTag(each));
    // Entries without a usable name still get a component, tagged 0. Reading the first list and
    // then the third gives A, 0, B, 0, C.
    EXPECT_EQ(tags, (std::vector<uint32_t>{hashFnv1a("Logic_A"), 0, hashFnv1a("Logic_B"), 0, hashFnv1a("Logic_C")}));

    EXPECT_EQ(startGameModeLevelLogic(GameModeDefinition(mode.data()), nullptr), 0u);
    EXPECT_EQ(startGameModeLevelLogic(GameModeDefinition(), level), 0u);
    // The count is still 5, so the two rejected calls created nothing.
    EXPECT_EQ(childrenOf<Kiv::Gameplay::CLevelLogic>(level).size(), 5u);
}

// What the outposts told the world.
struct Observed {
    std::vector<std::pair<CActor*, int32_t>> teams;
    std::vector<std::pair<uint32_t, Kiv::Gameplay::WeakTarget*>> events;

    // Static because the bus takes a plain function and hands back the subscriber as an untyped
    // pointer, which must be the Observed that was registered.
    static void onTeamSet(void* self, CActor* actor, int32_t team)
    {
        static_cast<Observed*>(self)->teams.emplace_back(actor, team);
    }
    // The hash arrives by pointer and is copied out at once. The recorded target is null when the
    // event carries no team in its third handle.
    static void onEvent(Kiv::Gameplay::LocalEventHandler* handler, Component*, uint32_t* hash, void* argument)
    {
        auto* args = static_cast<Kiv::Gameplay::LevelEventArgs*>(argument);
        static_cast<Observed*>(handler->target())->events.emplace_back(*hash, args->mActorC.target());
    }
};

// One readable row per outpost, turned into a raw record further down. A null or empty string
// stands for a field that is not set.
struct OutpostEntry {
    int32_t team;
    const char* locator;
    const char* event;
    const char* text1;
    const char* text2;
};

// Runs the same entries as server and as client. Outposts, capture points and teams must come out
// the same in both passes; only the level events depend on being the server.
TEST(GameModeSetup, OutpostsPlaceCapturePointsTeamsAndEvents)
{
    for (const bool server : {true, false}) {
        SCOPED_TRACE(server ? "server" : "client");
        ArchetypeWorld world(Session::Simulating);
        ASSERT_TRUE(world.ready());
        Kiv::Testing::DesignImage image;
        // The outpost records name this definition, so the image has to be loaded before the
        // outposts are placed.
        image.symbol(image.record(CapturePointLayout::kSize), "CapturePoint", "Point_Outpost");
        ASSERT_TRUE(image.load());
        LevelDescription description;
        description.mLevelId = hashFnv1a("Level_Outposts");
        // Gives the level a CTeam for team 2 alone, so team 2 can be found later while team 255
        // has no component to hand to an event.
        description.mTeams = {2};
        CLevel* level = LevelLoader::load(description);
        ASSERT_NE(level, nullptr);
        level->getLocatorSet()->setLocator(hashFnv1a("Post_A"), at(5.0f, 6.0f), 0, true);
        Kiv::Gameplay::setServer(server);

        Observed observed;
        Kiv::Base::gGameEventBus.subscribe(&observed, Kiv::Gameplay::ActionSetTeam::kEventOnTeamSet,
                                           &Observed::onTeamSet);
        auto* logic = Kiv::Gameplay::componentAs<Kiv::Gameplay::CLevelLogic>(
            Kiv::Gameplay::createComponent(level, Kiv::Gameplay::CLevelLogic::sTypeIndex));
        ASSERT_NE(logic, nullptr);
        // Subscribed before placement, because the events are raised during that call. "Evt_D" is
        // included although it must not fire, so that a wrongly sent one would be recorded.
        for (const char* event : {"Evt_A", "Evt_B", "Evt_C", "Evt_D", "Evt_E"})
            logic->mEvents.subscribe(hashFnv1a(event),
                                     Kiv::Gameplay::LocalEventHandler::make(&observed, 0, &Observed::onEvent));

        const OutpostEntry entries[] = {
            {0, "Post_A", "Evt_A", "Flag", ""},   // no team action
            {-1, "Post_A", "Evt_B", nullptr, "Banner"}, // team 255, an empty third handle
            {2, "Post_A", "Evt_C", nullptr, nullptr},   // team 2 and its CTeam
            {2, "Nowhere", "Evt_D", nullptr, nullptr},  // skipped whole
            {2, "", "Evt_E", nullptr, nullptr},         // no capture point, the event all the same
            {0, "Post_A", "", nullptr, nullptr},        // no event
        };
        std::vector<Bytes> records;
        std::vector<const void*> list;
        for (const OutpostEntry& entry : entries) {
            Bytes record(OutpostLayout::kSize);
            record.i32(OutpostLayout::kTeam, entry.team);
            record.pointer(OutpostLayout::kLocatorName, entry.locator);
            record.pointer(OutpostLayout::kDefinitionName, "Point_Outpost");
            record.pointer(OutpostLayout::kLevelEventName, entry.event);
            record.pointer(OutpostLayout::kFirstDisplayText, entry.text1);
            record.pointer(OutpostLayout::kSecondDisplayText, entry.text2);
            records.push_back(record);
        }
        // Pointers are taken from the stored copies in a second loop, since the loop's local
        // record has its own buffer that dies with each turn. The same addresses identify the
        // outposts below.
        for (const Bytes& record : records)
            list.push_back(record.data());
        list.push_back(nullptr);
        Bytes mode(GameModeLayout::kSize);
        // Taken after the terminating null is added, because a growing vector may move its
        // storage.
        mode.pointer(GameModeLayout::kOutposts, list.data());

        placeOutposts(GameModeDefinition(mode.data()), level);

        std::vector<COutpost*> outposts = childrenOf<COutpost>(level);
        // All six entries get an outpost component, even the one whose locator is missing; that
        // one just has no capture point, team or event.
        ASSERT_EQ(outposts.size(), 6u);
        // Indices into the entries: 3 names a locator that does not exist and 4 names none.
        const std::vector<size_t> withPoint = {0, 1, 2, 5};
        std::vector<CActor*> points;
        for (size_t i = 0; i < records.size(); ++i) {
            auto found = std::find_if(outposts.begin(), outposts.end(),
                                      [&](const COutpost* outpost) { return outpost->mpDefinition == records[i].data(); });
            ASSERT_NE(found, outposts.end()) << i;
            const bool placed = std::find(withPoint.begin(), withPoint.end(), i) != withPoint.end();
            ASSERT_EQ((*found)->mCapturePoints.size(), placed ? 1u : 0u) << i;
            if (!placed)
                continue;
            auto* actor = Kiv::Gameplay::componentAs<CActor>((*found)->mCapturePoints[0].resolve());
            ASSERT_NE(actor, nullptr) << i;
            // The skipped entries leave no gap, so points[0] to points[2] belong to entries 0 to
            // 2, while points[3] belongs to entry 5.
            points.push_back(actor);
            EXPECT_EQ(actor->mArchetypeId, Archetype::kOutpostCapturePoint);
            EXPECT_EQ(actor->mDefinitionId, hashFnv1a("Point_Outpost"));
            EXPECT_FLOAT_EQ(actor->getPosition().x, 5.0f);
            EXPECT_FLOAT_EQ(actor->getPosition().z, 6.0f);
            auto* link = Kiv::Gameplay::findChild<COutpostLink>(actor);
            ASSERT_NE(link, nullptr);
            EXPECT_EQ(link->mpOutpost, *found);
        }
        auto* first = Kiv::Gameplay::findChild<CCapturePoint>(points[0]);
        auto* second = Kiv::Gameplay::findChild<CCapturePoint>(points[1]);
        ASSERT_TRUE(first && second);
        // Each text keeps its own slot: an unset first text leaves slot 0 null and does not pull
        // the second one forward.
        EXPECT_STREQ(first->mpLevelEvents[0], "Flag");
        EXPECT_EQ(first->mpLevelEvents[1], nullptr);
        EXPECT_EQ(second->mpLevelEvents[0], nullptr);
        EXPECT_STREQ(second->mpLevelEvents[1], "Banner");

        // Entry 1 has team -1, whose low byte is 255. Entries 3 and 4 ask for team 2 but have no
        // capture point to assign, so they add no team action.
        EXPECT_EQ(observed.teams, (std::vector<std::pair<CActor*, int32_t>>{{points[1], 255}, {points[2], 2}}));
        EXPECT_EQ(points[1]->mTeam, 255);
        EXPECT_EQ(points[2]->mTeam, 2);
        Kiv::Gameplay::WeakTarget* teamTwo = Kiv::Gameplay::CTeam::findByTeam(2);
        ASSERT_NE(teamTwo, nullptr);
        using Events = std::vector<std::pair<uint32_t, Kiv::Gameplay::WeakTarget*>>;
        // "Evt_E" carries team two although its outpost has no capture point, so the event's team
        // comes from the entry and not from a placed actor. "Evt_B" carries null because team 255
        // has no CTeam.
        EXPECT_EQ(observed.events, server ? (Events{{hashFnv1a("Evt_A"), nullptr},
                                                    {hashFnv1a("Evt_B"), nullptr},
                                                    {hashFnv1a("Evt_C"), teamTwo},
                                                    {hashFnv1a("Evt_E"), teamTwo}})
                                          : Events{});
        // The bus is global and outlives this pass, whereas the observer is a local, so its
        // subscription must go before the scope ends.
        Kiv::Base::gGameEventBus.unsubscribeAll(&observed);

        // Bad arguments do nothing.
        placeOutposts(GameModeDefinition(mode.data()), nullptr);
        placeOutposts(GameModeDefinition(), level);
        EXPECT_EQ(childrenOf<COutpost>(level).size(), 6u);
    }
}

} // namespace
} // namespace Kiv::Solvane
