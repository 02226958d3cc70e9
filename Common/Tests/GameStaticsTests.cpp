/*
 * Pins the values of static tables, named hashes, colours and event ids, and the behaviour of the
 * session's player slots. Hash constants are checked against a local FNV-1a and event ids against
 * a local copy of their rule, so an edited name or a reordered table shows up as a mismatch. One
 * value is captured during static initialisation, before a test body can change it. The slot test
 * needs live actors, so it runs in a fixture that builds a world and resets the shared slots
 * afterwards.
 */
#include "Common/Models/AttributeSet.h"
#include "Common/Statics/GameStatics.h"
#include "Common/Statics/Palette.h"
#include "Common/Statics/SessionGlobals.h"
#include "Common/Tests/SolvaneWorld.h"

#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Shots/ShotDefinitions.h"
#include "KivGameplay/Common/World/Definitions.h"
#include "KivBase/Hash/Lookup2.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Navigation/NavigationEvents.h"
#include "KivUI/Events/UIEventIds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Kiv::Gameplay;
using namespace Kiv::Solvane;

namespace {

// 32-bit FNV-1a: each byte is XORed in before the multiplication, and the product wraps modulo
// 2^32. The loop takes unsigned char so that bytes from 0x80 up aren't sign-extended. Empty text
// gives the starting value 2166136261.
uint32_t referenceFnv1a(const std::string& text)
{
    uint32_t hash = 2166136261u;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

// The boss room keeps its last ambush layout for the process, so the layout
// the start-up steps leave is read here, before main, ahead of any test that
// runs an ambush.
const BossWaveState gBossWaveBeforeMain = GameStatics::bossWave();

} // namespace

TEST(GameStatics, DataSetUpBeforeMain)
{
    // The default room entry.
    const PlannedRoom& room = GameStatics::defaultRoom();
    // The room is compared as eighteen consecutive 32-bit integers in memory order, so adding,
    // moving or resizing a field shifts the indexes here. PlannedRoom has to cover at least the 72
    // bytes copied.
    const int32_t expected[18] = {-1, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0, 212, 0, 0, 0, 0, 0, -1};
    int32_t fields[18];
    std::memcpy(fields, &room, sizeof(fields));
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(fields[i], expected[i]) << "field " << i;

    // The consumed flags of the modifiers, by code.
    const char* const modifiers[kShimmeringCodeCount] = {
        "Storms", "Mice",   "Thorn",      "Pacing",   "Projection", "PlunderedPizza", "Paupers",
        "Power1", "Power2", "Power3",     "Power4",   "Protection", "Scarcity",       "Coffers",
        "Pockets", "Utility", "Specials", "Dashes", "StolenSlices",
    };
    // The position in the list is the code: code 0 must hold the hash of
    // "kRogueVar_HasConsumed_Shimmering_Storms". Inserting a name in the middle would shift every
    // later code.
    for (uint32_t code = 0; code < kShimmeringCodeCount; ++code)
        EXPECT_EQ(kConsumedShimmeringKeys[code],
                  referenceFnv1a(std::string("kRogueVar_HasConsumed_Shimmering_") + modifiers[code]))
            << modifiers[code];
    // One bit per code: the 19 names above give a mask of 0x7FFFF.
    EXPECT_EQ(kShimmeringCodeMask, (1u << kShimmeringCodeCount) - 1);

    const char* const gearKeys[kGearKeyCount] = {"xp",         "level",      "definition_id", "definition_id_debug",
                                                 "def_hash",   "item_instance_id", "item_id", "item_class",
                                                 "expiration", "display_name", "uses",      "tags",
                                                 "metadata"};
    for (uint32_t i = 0; i < kGearKeyCount; ++i)
        EXPECT_EQ(GameStatics::gearKey(i), gearKeys[i]);
    // An index just past the table gives an empty string, so callers can pass it without reading
    // beyond the end.
    EXPECT_EQ(GameStatics::gearKey(kGearKeyCount), "");

    EXPECT_EQ(GameStatics::narrativePath(), "Narrative/Narrative.response");
    EXPECT_EQ(GameStatics::narrativeBuildPath(), "build://Narrative/Narrative.response");
    EXPECT_EQ(GameStatics::narrativeAssetsPath(), "assets://Narrative/Narrative.response");

    EXPECT_EQ(GameStatics::gameModeName(kModeSewers), "*GameMode_Rogue_Sewers*");
    EXPECT_EQ(GameStatics::gameModeName(kModeThinPlaceBase), "*GameMode_Rogue_Thin_Place_Base*");
    // The stage is written as a plain decimal, so stage 0 gives "*GameMode_HomeLair_0*". One past
    // the last stage gives an empty string, as with the gear keys.
    for (uint32_t stage = 0; stage < kHomeLairStageCount; ++stage)
        EXPECT_EQ(GameStatics::homeLairMode(stage), "*GameMode_HomeLair_" + std::to_string(stage) + "*");
    EXPECT_EQ(GameStatics::homeLairMode(kHomeLairStageCount), "");
    EXPECT_EQ(GameStatics::heroSkin(0), "Skin_Hero_Yuskavarin");
    EXPECT_EQ(GameStatics::heroSkin(5), "Skin_Hero_Kettlejaw");

    EXPECT_TRUE(GameStatics::chapterPlan().mRooms.empty());
    EXPECT_EQ(GameStatics::emptyAttributeValues().count(), 0u);
    EXPECT_EQ(kDownVector.y, -1.0f);
    // Looks at the copy taken before main, because the live layout may have been changed by a test
    // that ran earlier.
    EXPECT_EQ(gBossWaveBeforeMain.mNames[9], 0u);
    EXPECT_EQ(kBuffVar_Aux, 0x1263F12Du);
}

TEST(GameStatics, LinkedDefinitionsFoundByNameAfterTheFold)
{
    // The fold comes first because the lookup that follows goes by hash among the registered
    // definitions.
    foldBuffDefinitions();
    EXPECT_TRUE(hasBuffDefinition(referenceFnv1a("Buff_Boss_DontSpawnAdds")));
    bool linked = false;
    // Walks the linked list by name before the shot definitions are folded. The null mpNext of the
    // last record ends the loop.
    for (const ShotDefinitionRecord* record = getShotDefinitionList(); record; record = record->mpNext)
        linked = linked || std::string(record->mpName) == "Shot_Rogue_PowerUpAdjustments_Flyout";
    EXPECT_TRUE(linked);
    foldShotDefinitions();
    // Without a shot the builder builds nothing.
    buildShot(referenceFnv1a("Shot_Rogue_PowerUpAdjustments_Flyout"), nullptr, nullptr);
}

// Gives each test a new world and two actors. SessionGlobals is a single shared object that
// outlives the fixture, so what a test puts in its slots has to be removed again.
class SessionGlobalsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mWorld.ready());
        // The loop variable is a reference to the pointer, so each spawned actor is stored in
        // mpActors itself. A fatal failure in SetUp keeps the test body from running with a null
        // actor.
        for (CActor*& actor : mpActors) {
            actor = static_cast<CActor*>(spawnComponent(CActor::sTypeIndex, nullptr));
            ASSERT_NE(actor, nullptr);
        }
    }
    // Runs before the fixture's members are destroyed, so the slots let go of their actors while
    // the world still exists.
    void TearDown() override { SessionGlobals::instance().reset(); }

    Kiv::Solvane::Testing::SolvaneWorld mWorld;
    CActor* mpActors[2] = {};
};

TEST_F(SessionGlobalsTest, SlotsFillClearAndForgetTheDead)
{
    SessionGlobals& globals = SessionGlobals::instance();
    for (uint32_t i = 0; i < SessionGlobals::kSlotCount; ++i) {
        EXPECT_EQ(globals.slot(i)->mActor.target(), nullptr);
        EXPECT_TRUE(globals.slot(i)->mName.empty());
    }
    // Valid indexes run from 0 to kSlotCount - 1; the count itself gives null.
    EXPECT_EQ(globals.slot(SessionGlobals::kSlotCount), nullptr);
    // The host is kept in slot 0, which the checks on slot(0) below rely on. Slot 1 stays empty
    // between host and guest.
    globals.setHostPlayer(mpActors[0], "host");
    globals.setSlot(2, mpActors[1], "guest");
    globals.setSlot(SessionGlobals::kSlotCount, mpActors[1], "nobody"); // ignored
    EXPECT_TRUE(globals.isPlayerSlotActor(mpActors[0]));
    EXPECT_TRUE(globals.isPlayerSlotActor(mpActors[1]));
    // A null actor is no match, even though the unused slots have a null target too.
    EXPECT_FALSE(globals.isPlayerSlotActor(nullptr));

    // Clears the host's name but keeps the actor, so the host still counts as a slot actor. Slot 2
    // isn't touched.
    globals.clearHostPlayerId();
    EXPECT_TRUE(globals.slot(0)->mName.empty());
    EXPECT_EQ(globals.hostPlayerHandle().target(), mpActors[0]);
    EXPECT_EQ(globals.slot(2)->mName, "guest");

    // A destroyed actor's slot is emptied by the membership test.
    freeComponentNow(mpActors[1]);
    EXPECT_FALSE(globals.isPlayerSlotActor(mpActors[1]));
    EXPECT_EQ(globals.slot(2)->mActor.target(), nullptr);
    EXPECT_TRUE(globals.isPlayerSlotActor(mpActors[0]));

    globals.reset();
    for (uint32_t i = 0; i < SessionGlobals::kSlotCount; ++i) {
        EXPECT_EQ(globals.slot(i)->mActor.target(), nullptr);
        // Checking the serial as well shows that reset puts the handle back to its unset state; a
        // null target alone would also fit a handle whose actor had died.
        EXPECT_EQ(globals.slot(i)->mActor.serial(), kInvalidSerial);
        EXPECT_TRUE(globals.slot(i)->mName.empty());
    }
    EXPECT_FALSE(globals.isPlayerSlotActor(mpActors[0]));
}

TEST(GameStatics, NamedHashesEqualTheHashOfTheirFullSymbols)
{
    const struct {
        uint32_t mValue;
        const char* mpName;
    } cases[] = {
        {kModifierInfo_Portal_Thorn, "*ModifierInfo_Portal_Thorn*"},
        {kModifierInfo_Portal_Pacing, "*ModifierInfo_Portal_Pacing*"},
        {kModifierInfo_Portal_Paupers, "*ModifierInfo_Portal_Paupers*"},
        {kModifierInfo_Portal_Power1, "*ModifierInfo_Portal_Power1*"},
        {kModifierInfo_Portal_Power2, "*ModifierInfo_Portal_Power2*"},
        {kModifierInfo_Portal_Power3, "*ModifierInfo_Portal_Power3*"},
        {kModifierInfo_Portal_Power4, "*ModifierInfo_Portal_Power4*"},
        {kModifierInfo_Portal_Projection, "*ModifierInfo_Portal_Projection*"},
        {kModifierInfo_Portal_Protection, "*ModifierInfo_Portal_Protection*"},
        {kModifierInfo_Portal_Storms, "*ModifierInfo_Portal_Storms*"},
        {kBuff_Knockback_Marker, "Buff_Knockback_Marker"},
        {kBuff_BlockerEjection_Marker, "Buff_BlockerEjection_Marker"},
        {kResponse_RunsStarted, "RunsStarted"},
        {kLevelEvent_RoomClear, "RoomClear"},
    };
    // Each row hashes the full text as given. The portal modifiers carry asterisks at both ends,
    // while the buff, response and event names don't.
    for (const auto& row : cases)
        EXPECT_EQ(row.mValue, referenceFnv1a(row.mpName)) << row.mpName;
    // The asterisks belong to the symbol.
    EXPECT_NE(kModifierInfo_Portal_Thorn, referenceFnv1a("ModifierInfo_Portal_Thorn"));
    // The shimmering table keeps its order with the named entries in it.
    EXPECT_EQ(SharedHeaderConstants::kPortalModifierHashes[0], kModifierInfo_Portal_Storms);
    // Indexes follow the shimmering codes, where Storms is 0 and Protection is 11.
    EXPECT_EQ(SharedHeaderConstants::kPortalModifierHashes[11], kModifierInfo_Portal_Protection);
}

// The value highlight of the upgrade texts is the 47th colour, the second
// of the two "{ 255, 214, 113, 255}".
TEST(GameStatics, TheFortySeventhColourIsTheSecondGold)
{
    // The index counts from zero, so 46 is the 47th colour.
    const Kiv::Base::WString& text = Palette::colorText(46);
    EXPECT_EQ(text.str(), "{ 255, 214, 113, 255}");
    // The text lists red, green, blue and alpha, but the packed value has alpha in the top byte
    // and red in the lowest: 0xFF is 255, 0x71 is 113, 0xD6 is 214 and 0xFF is 255. Swapping the
    // byte order would exchange red and blue.
    EXPECT_EQ(Palette::kColors[46], 0xFF71D6FFu);
    // Index 30 has the same text, so the text alone can't tell the two entries apart.
    EXPECT_EQ(Palette::colorText(30).str(), text.str());
}

// The two portal-modifier patterns are the hashes of their texts, the
// combined one of the six names in their order, each counter at zero.
TEST(GameStatics, PortalPatternsAreTheHashesOfTheirTexts)
{
    EXPECT_EQ(SharedHeaderConstants::gPortalScarcityPattern.mHash, referenceFnv1a("*ModifierInfo_Portal_Scarcity*"));
    EXPECT_EQ(SharedHeaderConstants::gPortalScarcityPattern.mCount, 0u);
    // The six names, asterisks included, are joined without a separator and hashed as one string.
    // Their order matters, since another order gives another hash.
    std::string combined;
    for (const char* name : {"Coffers", "Pockets", "Utility", "Specials", "Dashes", "StolenSlices"})
        combined += std::string("*ModifierInfo_Portal_") + name + "*";
    EXPECT_EQ(std::string(SharedHeaderConstants::kPortalCombinedPatternText), combined);
    EXPECT_EQ(SharedHeaderConstants::gPortalCombinedPattern.mHash, referenceFnv1a(combined));
    EXPECT_EQ(SharedHeaderConstants::gPortalCombinedPattern.mCount, 0u);
    // Scarcity has code 12, so its pattern hash must equal that table entry.
    EXPECT_EQ(SharedHeaderConstants::kPortalModifierHashes[12], SharedHeaderConstants::gPortalScarcityPattern.mHash);
}

// The navigation and popup events: lookup2 of the name with 0x12345678,
// masked to 24 bits, plus 128; the composite layer's ids and the UI's agree.
TEST(GameStatics, NavigationAndPopupEventIdsFollowTheEventIdRule)
{
    // The mask leaves at most 0xFFFFFF and the sum starts at 128, so ids fall between 128 and
    // 16777343 and values below 128 can't occur.
    const auto rule = [](const std::string& name) {
        return (Kiv::Base::hashLookup2(name.data(), uint32_t(name.size()), 0x12345678u) & 0xFFFFFFu) + 128u;
    };
    struct Case {
        const char* mpName;
        uint32_t mUi;
        uint32_t mComposite;
    };
    // The name is hashed exactly as written, which for the two popup events includes the "UI::"
    // prefix. Those two rows repeat the UI id in the composite column, so their second comparison
    // holds by itself.
    const Case cases[] = {
        {"EVENT_NAVIGATION_WAS_POPPED", Kiv::UI::EVENT_NAVIGATION_WAS_POPPED, Kiv::Composite::EVENT_NAVIGATION_WAS_POPPED},
        {"EVENT_NAVIGATION_WAS_PUSHED", Kiv::UI::EVENT_NAVIGATION_WAS_PUSHED, Kiv::Composite::EVENT_NAVIGATION_WAS_PUSHED},
        {"EVENT_NAVIGATION_WILL_POP", Kiv::UI::EVENT_NAVIGATION_WILL_POP, Kiv::Composite::EVENT_NAVIGATION_WILL_POP},
        {"EVENT_DISMISS_NAVIGATION", Kiv::UI::EVENT_DISMISS_NAVIGATION, Kiv::Composite::EVENT_DISMISS_NAVIGATION},
        {"EVENT_DISMISS_ALL_NAVIGATION", Kiv::UI::EVENT_DISMISS_ALL_NAVIGATION,
         Kiv::Composite::EVENT_DISMISS_ALL_NAVIGATION},
        {"EVENT_VISIBILITY_CHANGED", Kiv::UI::EVENT_VISIBILITY_CHANGED, Kiv::Composite::EVENT_VISIBILITY_CHANGED},
        {"UI::EVENT_REQUEST_DISMISS_POPUP", Kiv::UI::EVENT_REQUEST_DISMISS_POPUP, Kiv::UI::EVENT_REQUEST_DISMISS_POPUP},
        {"UI::EVENT_POPUP_CLOSED", Kiv::UI::EVENT_POPUP_CLOSED, Kiv::UI::EVENT_POPUP_CLOSED},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.mUi, rule(c.mpName)) << c.mpName;
        EXPECT_EQ(c.mComposite, c.mUi) << c.mpName;
    }
}
