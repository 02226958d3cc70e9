// What the victory screen gathers of a player besides its powers: the run
// modifiers (the listed modifier rewards whose buff the player carries with
// the modifier mark, in list order, then the level's portal modifiers whose
// variable holds 1) and the equipped artifact (of several, the last of the
// artifact list, at the player's level of it), on the record and in the
// view's widgets.
#include "Client/UI/GameMarkupTypes.h"
#include "Client/Views/EndRun/EndRunVictoryMC.h"
#include "Client/Views/EndRunVictory/EndRunVictoryVC.h"
#include "Client/Views/EndRunVictory/EndRunVictoryWidget.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "Common/Components/CPlayerInfo.h"
#include "Common/DesignData/DesignRecord.h"
#include "Common/Helpers/Archetypes.h"
#include "Common/Helpers/BuffDefinition.h"
#include "Common/Helpers/MenuPause.h"
#include "Common/Helpers/PlayerStats.h"
#include "Common/Models/ProgressionRecords.h"
#include "KivBase/Components/Component.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Components/CBuffSet.h"
#include "KivGameplay/Common/Components/ComponentHelpers.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivUIML/Elements/ViewController.h"
#include "Testing/DesignImage.h"
#include "Testing/RewardRecords.h"
#include "Testing/StoreWorld.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;

// Cuts each character to one byte, which is enough for the plain ASCII titles this fixture
// registers.
std::string narrow(const Kiv::Base::WString& text)
{
    std::string out;
    for (uint32_t i = 0; i < text.length(); ++i)
        out.push_back(char(*text.at(i)));
    return out;
}

// A buff carried by the player, with its marks.
struct Carried {
    // The buff's name, which is also the symbol expected on the record for a modifier or an
    // artifact.
    const char* mpBuff;
    // The symbol of the reward the buff is given under; the modifier list is made of these
    // symbols.
    const char* mpReward;
    // 0 leaves the buff unmarked, for the rows where a carried buff must not be collected.
    uint64_t mFlags;
};

// Taken from the definitions the game code uses, so a changed mark does not leave the tests with
// an old value.
constexpr uint64_t kModifier = EndRunVictoryMC::kModifierBuffTag;
constexpr uint64_t kArtifact = BuffKind::kArtifact;

// Each test runs the same path: SetUp loads the design records and the level, addPlayer makes the
// local player with its buffs, and starting the screen gathers the record, which is compared
// directly and through the widgets.
class EndRunVictoryCollectionTest : public Testing::HudMarkupTest {
protected:
    // Only the titles a test expects have a text. The ones for reward C and D, the portal Mice and
    // artifact 2 are left out, since those entries must not appear. In ART_TEXT, [VAR1] takes the
    // bonus for the artifact's level.
    EndRunVictoryCollectionTest()
        : HudMarkupTest({"UI/Layouts/EndRunVictory/EndRunVictory.xaml",
                         "UI/Layouts/EndRunVictory/EndRunVictoryDescriptions.xaml",
                         "UI/Layouts/EndRunVictory/EndRunVictoryStats.xaml",
                         "UI/Layouts/EndRunVictory/EndRunVictoryWidget.xaml", "UI/Layouts/Core/ConsoleBar.xaml"},
                        {{"TITLE_MOD_A", "Sturdy"},
                         {"TITLE_MOD_B", "Swift"},
                         {"TITLE_STORMS", "Storms"},
                         {"TITLE_ART_0", "Cover"},
                         {"TITLE_ART_1", "Medallion"},
                         {"ART_TEXT", "Adds [VAR1]"}},
                        1280, 720)
    {
    }
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        registerGameMarkupTypes();
        // Comes after the base SetUp because it adds a level to mWorld.
        loadDesign();
    }
    void TearDown() override
    {
        // The local player is global state that points at an actor of this test's world, so it is
        // cleared before the base tears the fixture down. The menu pause is left for the same
        // reason: it would carry over into the next test.
        G::ActorHelpers::setLocalPlayerActor(nullptr, 0, 0);
        MenuPause::leave();
        HudMarkupTest::TearDown();
    }
    // Rewards A to D (D not in the modifier list, C listed but never
    // carried; the list names B before A); the portals Storms (its variable
    // holds 1) and Mice (2); the artifacts 0 to 2, each a bonus of 2 a level.
    void loadDesign()
    {
        Kiv::Testing::DesignImage image;
        const std::pair<const char*, const char*> rewards[] = {
            {"*ModA*", "Buff_Mod_A"}, {"*ModB*", "Buff_Mod_B"}, {"*ModC*", "Buff_Mod_C"}, {"*ModD*", "Buff_Mod_D"}};
        for (const auto& [symbol, buff] : rewards) {
            Kiv::Testing::TestReward reward{symbol, buff};
            reward.kind = 2;
            const uint32_t at = Kiv::Testing::addReward(image, reward);
            // Index 4 of "*ModA*" is the letter A, giving "TITLE_MOD_A". A symbol of another shape
            // would break this.
            const std::string title = std::string("TITLE_MOD_") + symbol[4];
            image.text(at + RewardLayout::kTitleId, title);
            image.text(at + RewardLayout::kIconAtlas, "build://Icons.atlas");
            // The frame is named after the buff, so a test can tell from the icon alone which
            // reward an entry came from.
            image.text(at + RewardLayout::kIconFrame, buff);
        }
        const uint32_t list = image.record(8);
        // B stands before A on purpose: the records are made, and the buffs given, in the order A,
        // B, so a result of B, A can come only from this list.
        image.names(list, {"*ModB*", "*ModA*", "*ModC*"});
        image.keyed(list, "PermaUpgradeSet", EndRunVictoryMC::kModifierRewardList);

        const char* portals[] = {"*ModifierInfo_Portal_Storms*", "*ModifierInfo_Portal_Mice*"};
        const char* variables[] = {"kPortal_Storms", "kPortal_Mice"};
        for (int i = 0; i < 2; ++i) {
            const uint32_t at = image.record(ModifierInfoLayout::kSize);
            image.text(at + ModifierInfoLayout::kName, i == 0 ? "TITLE_STORMS" : "TITLE_MICE");
            // Ties the portal to the level variable that switches it on; the variable's name is
            // also the symbol expected on the record.
            image.text(at + ModifierInfoLayout::kLevelVariable, variables[i]);
            image.text(at + ModifierInfoLayout::kIconAtlas, "build://Icons.atlas");
            image.text(at + ModifierInfoLayout::kIconImage, "Portal");
            image.symbol(at, "ModifierInfo", portals[i]);
        }

        // Collects where each record lies in the image; the list below is built from these
        // positions, so the records must exist first.
        std::vector<uint32_t> artifacts;
        for (uint32_t i = 0; i < 3; ++i) {
            const std::string name = "Art_" + std::to_string(i);
            const uint32_t at = image.record(PermaUpgradeLayout::kSize);
            image.text(at + PermaUpgradeLayout::kName, name);
            image.text(at + PermaUpgradeLayout::kBuffName, "Buff_" + name);
            image.text(at + PermaUpgradeLayout::kTitleKey, "TITLE_ART_" + std::to_string(i));
            image.text(at + PermaUpgradeLayout::kDescriptionKey, "ART_TEXT");
            image.text(at + PermaUpgradeLayout::kIconAtlas, "build://Artifacts.atlas");
            image.text(at + PermaUpgradeLayout::kIconName, name);
            // With whole-number formatting the text shows 2 for each level: level 1 reads "Adds 2"
            // and level 3 reads "Adds 6".
            image.f32(at + PermaUpgradeLayout::kBonus, 2.0f);
            image.i32(at + PermaUpgradeLayout::kFormatType, 1); // whole numbers
            image.symbol(at, "PermaUpgrade", name);
            artifacts.push_back(at);
        }
        // The list travels as a record of the listed type: room for one after it.
        image.keyed(image.array(artifacts), "PermaUpgrade", kArtifactListSymbol);
        image.record(PermaUpgradeLayout::kSize);
        // Loaded once all records are written. A failed ASSERT returns from the function it stands
        // in, which works because this one returns void; addPlayer returns a pointer and so checks
        // with EXPECT and an explicit return.
        ASSERT_TRUE(image.load());
        ASSERT_NE(mWorld->addLevel(), nullptr);
        mWorld->setLevelInt(hashFnv1a("kPortal_Storms"), 1);
        // Holds 2 and not 0 to show that a portal counts only at exactly 1, not at any value that
        // is set.
        mWorld->setLevelInt(hashFnv1a("kPortal_Mice"), 2);
    }
    // The local player, made as the game spawns a hero, carrying the buffs.
    G::CActor* addPlayer(const std::vector<Carried>& carried)
    {
        G::CActor* actor = mWorld->addActor(Archetype::kPlayerHero);
        EXPECT_NE(actor, nullptr);
        if (!actor)
            return nullptr;
        // The id of a hero in the RunSummary table, where this symbol has index 1.
        actor->mDefinitionId = hashFnv1a("*Zevrakin*");
        G::changeWorldFlags(actor, 0x40000, true);
        G::createComponent(actor, CPlayerInfo::sTypeIndex);
        // Added only if the new actor does not already have one, so that the buffs do not end up
        // split between two sets.
        if (!G::findChild<G::CBuffSet>(actor))
            G::createComponent(actor, G::CBuffSet::sTypeIndex);
        for (const Carried& buff : carried) {
            G::CBuff* given =
                Testing::StoreWorld::giveRewardBuff(mDescriptors, actor, buff.mpBuff, buff.mpReward, 1);
            EXPECT_NE(given, nullptr) << buff.mpBuff;
            // The mark is put on after the buff is given, and an unmarked row skips the call.
            if (given && buff.mFlags)
                G::Component::setFlags(given, buff.mFlags, true);
        }
        // Done last, when the actor has its info and its buffs.
        G::ActorHelpers::setLocalPlayerActor(actor, 0, 0);
        return actor;
    }
    // Holds artifact Art_<i> at the stored level.
    static void hold(G::CActor* actor, uint32_t i, uint8_t level)
    {
        CPlayerInfo* info = PlayerInfo::find(actor);
        ASSERT_NE(info, nullptr);
        const uint32_t id = hashFnv1a(("Art_" + std::to_string(i)).c_str());
        // Finds the first id that is not smaller, which keeps the ids in ascending order: 20 put
        // into 10, 30 goes to index 1. The artifact must not be held yet, since an equal id would
        // be inserted a second time.
        uint32_t at = 0;
        while (at < info->mArtifactIds.count() && info->mArtifactIds[at] < id)
            ++at;
        info->mArtifactIds.insertAt(at, id);
        // Ids and levels are two parallel arrays, so both need the insert at the same index;
        // otherwise the levels would belong to the wrong artifacts.
        info->mArtifactCounts.insertAt(at, level);
    }
    static EndRunVictoryWidget* widget(const EndRunVictoryMC& screen, const char* name)
    {
        // The view is asked for only when a layout is loaded. Each step after that gives null if
        // the one before it did, so the caller's single null check covers a missing layout, a
        // missing name and an element of another kind.
        auto* root = screen.view()->document() ? dynamic_cast<Kiv::UI::ControllerView*>(screen.view()->getView())
                                               : nullptr;
        auto* element =
            root ? dynamic_cast<Kiv::UI::ControllerView*>(root->existingMember(hashFnv1a(name))) : nullptr;
        // The named element is only the host in the markup; the widget is the controller behind
        // it.
        return element ? dynamic_cast<EndRunVictoryWidget*>(element->controller()) : nullptr;
    }
    static std::vector<std::string> symbols(const std::vector<RunDetailsModifierEntry>& entries)
    {
        // Plain strings, so a whole list can be compared in one check that also prints both sides
        // when they differ.
        std::vector<std::string> out;
        for (const RunDetailsModifierEntry& entry : entries)
            out.push_back(entry.mSymbol.c_str());
        return out;
    }

    // Kept by the fixture so the descriptors last beyond addPlayer. Adding to the end of a deque
    // leaves its earlier elements where they are, whereas a vector could move them.
    std::deque<G::BuffDescriptor> mDescriptors;
};

TEST_F(EndRunVictoryCollectionTest, TheRunModifiersAreTheListedRewardsCarriedThenTheLevelsPortals)
{
    // The expected symbols are buff names for rewards and the level variable's name for a portal.
    // Storms closes each list because SetUp switches it on for the whole test.
    const struct {
        const char* mpCase;
        std::vector<Carried> mCarried;
        std::vector<std::string> mModifiers;
    } rows[] = {
        {"the list's order, not the buffs'",
         {{"Buff_Mod_A", "*ModA*", kModifier}, {"Buff_Mod_B", "*ModB*", kModifier}},
         {"Buff_Mod_B", "Buff_Mod_A", "kPortal_Storms"}},
        {"a listed reward's buff without the modifier mark is none",
         {{"Buff_Mod_A", "*ModA*", 0}, {"Buff_Mod_B", "*ModB*", kModifier}},
         {"Buff_Mod_B", "kPortal_Storms"}},
        {"a marked buff whose reward is not listed is none", {{"Buff_Mod_D", "*ModD*", kModifier}}, {"kPortal_Storms"}},
        {"no buffs: the portals only", {}, {"kPortal_Storms"}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mpCase);
        G::CActor* player = addPlayer(r.mCarried);
        ASSERT_NE(player, nullptr);
        {
            // The scope ends the screen before the row's player is changed and the pause is left.
            EndRunVictoryMC screen;
            screen.start();
            ASSERT_NE(screen.current(), nullptr);
            // Comparing the full lists checks the order, the missing entries and the unwanted ones
            // at once.
            EXPECT_EQ(symbols(screen.current()->mModifiers), r.mModifiers);
            // The first modifier in the first place of the list.
            EndRunVictoryWidget* first = widget(screen, "ModifierWidget_0");
            ASSERT_NE(first, nullptr);
            // The expected list is never empty, as the Storms portal is in each row, so front() is
            // valid.
            EXPECT_EQ(std::string(first->mDefinitionName.c_str()), r.mModifiers.front());
        }
        // The loop does not remove the actor from mWorld, so the flag set by addPlayer is taken
        // off before the next row adds a player of its own.
        G::changeWorldFlags(player, 0x40000, false);
        MenuPause::leave();
    }
}

TEST_F(EndRunVictoryCollectionTest, AModifierShowsItsRewardsOrItsPortalsTitleAndIcon)
{
    G::CActor* player = addPlayer({{"Buff_Mod_A", "*ModA*", kModifier}});
    ASSERT_NE(player, nullptr);
    EndRunVictoryMC screen;
    screen.start();
    ASSERT_NE(screen.current(), nullptr);
    const std::vector<RunDetailsModifierEntry>& modifiers = screen.current()->mModifiers;
    // An ASSERT, because the checks below index both entries: the reward first, then the portal.
    ASSERT_EQ(modifiers.size(), 2u);
    EXPECT_EQ(narrow(modifiers[0].mName), "Sturdy");
    EXPECT_EQ(std::string(modifiers[0].mIcon.c_str()), "Buff_Mod_A");
    EXPECT_EQ(modifiers[0].mDuration, 0u);
    EXPECT_EQ(narrow(modifiers[1].mName), "Storms");
    EXPECT_EQ(std::string(modifiers[1].mIcon.c_str()), "Portal");
    EXPECT_EQ(modifiers[1].mDuration, 0u);
}

TEST_F(EndRunVictoryCollectionTest, TheArtifactIsTheLastListedOneCarriedAtThePlayersLevel)
{
    // A held level of 0 means the artifact is not put into the player's info; the screen then
    // shows it at level 1, "Adds 2". The row with two artifacts gives Art_1 before Art_0, so
    // picking the buff given last would yield "Cover" and not "Medallion".
    const struct {
        const char* mpCase;
        std::vector<Carried> mCarried;
        uint8_t mHeldLevel; // of the artifact expected
        const char* mpSymbol; // "" for none
        const char* mpName;
        const char* mpText;
    } rows[] = {
        {"none carried", {}, 0, "", "", ""},
        {"one carried, not held: level 1", {{"Buff_Art_0", "*Art0*", kArtifact}}, 0, "Buff_Art_0", "Cover", "Adds 2"},
        {"two carried: the later of the list",
         {{"Buff_Art_1", "*Art1*", kArtifact}, {"Buff_Art_0", "*Art0*", kArtifact}},
         3,
         "Buff_Art_1",
         "Medallion",
         "Adds 6"},
        {"held at level 1 shows level 1", {{"Buff_Art_1", "*Art1*", kArtifact}}, 1, "Buff_Art_1", "Medallion",
         "Adds 2"},
        {"a buff of the artifact without the artifact mark is none", {{"Buff_Art_1", "*Art1*", 0}}, 2, "", "", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mpCase);
        G::CActor* player = addPlayer(r.mCarried);
        ASSERT_NE(player, nullptr);
        // Art_1 is held unless the row expects Art_0. The last row expects nothing, so it holds
        // Art_1 at level 2, the same artifact whose buff it carries unmarked: holding it does not
        // make it count as equipped.
        if (r.mHeldLevel)
            hold(player, std::string(r.mpSymbol) == "Buff_Art_0" ? 0 : 1, r.mHeldLevel);
        {
            EndRunVictoryMC screen;
            screen.start();
            ASSERT_NE(screen.current(), nullptr);
            const RunDetailsModifierEntry& artifact = screen.current()->mArtifact;
            // With nothing equipped the entry is still there, with empty texts, so the same
            // comparisons serve for those rows.
            EXPECT_EQ(std::string(artifact.mSymbol.c_str()), r.mpSymbol);
            EXPECT_EQ(narrow(artifact.mName), r.mpName);
            EXPECT_EQ(narrow(artifact.mDescription), r.mpText);
            EndRunVictoryWidget* shown = widget(screen, "ArtifactWidget");
            ASSERT_NE(shown, nullptr);
            // The widget exists even without an artifact; its text is then expected to be empty.
            EXPECT_EQ(narrow(shown->mText), r.mpName);
        }
        // Same clean-up as in the modifier rows: the old player loses its flag before the next one
        // is made.
        G::changeWorldFlags(player, 0x40000, false);
        MenuPause::leave();
    }
}

} // namespace
} // namespace Kiv::Solvane
