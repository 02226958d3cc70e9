// The character selection's view over the shipped layout, presented as the
// flows present the selection: what a click, a touch, a confirm press, a
// pointer hover and directional focus on a card do, the busy and taken
// states, the hero texts and flags, the selection sounds, the hero gates,
// and layouts that lack members.
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/SelectCharacter/SelectCharacterMC.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Root/AudioEngine.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUI/Controls/Button.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/WaitingSymbol.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

// Each test puts a character selection on screen, or builds a bare view or controller, drives it
// through the view's own methods or node events, and compares two ordered logs: the controller's
// reports and the audio double's lines. Most tests start from present(), which empties both logs
// after opening, so what they then read is the effect of their own steps. Tests that loop over
// cases dismiss the popup and step the harness before the next round. Tests that need another
// layout serve changed markup first, since the view reads its document while it is being built.
constexpr const char* kVariant = "build://UI/Layouts/SelectCharacter/Variant.xaml";

// The events played and stopped, in order.
class RecordingAudio : public C::AudioEngine {
public:
    // The overrides with empty bodies leave no trace, so an expectation over mLines speaks for
    // named events only and says nothing of music or of playSound.
    void playMusic(const char*, float) override {}
    void stopMusic(const char*) override {}
    void setMusicVolume(float) override {}
    void fadeMusicVolume(float, float) override {}
    void fadeMusicVolume2(float, float) override {}
    void fadeMusicOut(float) override {}
    uint16_t playSound(const char*, bool, bool, float) override { return 0; }
    void stopSound(uint16_t, float) override {}
    uint16_t playEvent(const char* name, bool, float volume) override
    {
        // Full volume adds nothing to the line, so comparing with the bare event name also checks
        // the volume. The exact float comparison is sound because 1.0f is passed through and not
        // calculated.
        mLines.push_back(std::string(name) + (volume == 1.0f ? "" : " at another volume"));
        // The handle is the number of lines so far, stops included. The first event gets 1,
        // stopping it logs "stop 1", and the event after that gets 3. Clearing mLines starts the
        // numbers again, so handles are distinct only between two clears.
        return uint16_t(mLines.size());
    }
    void stopEvent(uint16_t handle) override { mLines.push_back("stop " + std::to_string(handle)); }
    void switchMusic(uint16_t, float) override {}

    std::vector<std::string> mLines;
};

// Reads the whole file into one string. A file that cannot be opened gives an empty string and no
// error, so callers look for the markup they need and assert that it was found before they edit
// it.
std::string sourceText(const std::string& path)
{
    std::ifstream file(Kiv::Testing::sourcePath(path));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A constant source makes a random pick repeatable however many draws come before it.
int drawSeven() { return 7; }

class SelectCharacterViewTest : public Testing::HudMarkupTest {
protected:
    // The right-hand texts are what the tests expect to read back from the labels, for example
    // "Praxton" as the name of hero 2. Changing one here means changing the expectation too.
    SelectCharacterViewTest()
        : HudMarkupTest({"UI/Layouts/SelectCharacter/SelectCharacter.xaml", "UI/Layouts/Core/ConsoleBar.xaml"},
                        {{"UI_SELECT", "Select"},
                         {"UI_CHARACTER_NAME_01", "Yuskavarin"},
                         {"#0A171D61", "Praxton"},
                         {"UI_CHARACTER_DESCRIPTION_03", "A tinkerer."},
                         {"#46988956", "Turret Drop"},
                         {"#103820C1", "Overclock"},
                         {"#159BE147", "Wrench"},
                         {"#EE84BAFC", "Heavy Fists"},
                         {"#1A801E8F", "Gate one text"},
                         {"#BBAC94F0", "Gate two text"}},
                        1600, 900)
    {
    }
    void SetUp() override
    {
        // The base comes first because the popup manager is created over the harness's root. The
        // console bar's element type has to be registered before a selection is presented, since
        // the layout contains a ConsoleBar element.
        HudMarkupTest::SetUp();
        Kiv::UI::registerElementType<ConsoleBarElement>(hashFnv1a("ConsoleBar"));
        mpPopups = Kiv::UI::createPopupManager(&mHarness.root());
        // A fatal failure here leaves SetUp before the audio engine is set, but googletest still
        // runs TearDown. That is why TearDown asks whether a popup manager exists.
        ASSERT_NE(mpPopups, nullptr);
        C::setAudioEngine(&mAudio);
    }
    void TearDown() override
    {
        // The engine and both random sources are process-wide, while mAudio dies with the fixture.
        // Leaving them set would give the next test a dangling engine pointer or the constant
        // draws of drawSeven.
        C::setAudioEngine(nullptr);
        Kiv::Base::setRandomSource(nullptr);
        Kiv::Base::setPresentationRandomSource(nullptr);
        if (Kiv::UI::PopupManager::get())
            Kiv::UI::destroyPopupManager();
        // The base goes last, as the popup manager destroyed above was built over its harness.
        HudMarkupTest::TearDown();
    }
    // Opens a selection, lets two frames pass and only then clears both logs, so the opening's own
    // reports and sound do not mix with a test's. Gives null when no popup came up, which callers
    // must assert before using the result.
    SelectCharacterMC* present()
    {
        ScreenPopup<SelectCharacterMC>* popup = presentScreenPopup<SelectCharacterMC>(true, true, false);
        mHarness.step(2);
        SelectCharacterMC* mc = popup ? popup->controller() : nullptr;
        if (mc)
            mc->clearReports();
        mAudio.mLines.clear();
        return mc;
    }
    // A missing node counts as not visible. A true result therefore proves that the node exists,
    // while a false one does not.
    static bool shown(SelectCharacterMC* mc, const std::string& name)
    {
        C::Node* node = mc->view()->findInstanceNode(name);
        return node && node->isVisible();
    }
    static std::string text(SelectCharacterMC* mc, const char* name)
    {
        auto* label = dynamic_cast<Kiv::UI::Label*>(mc->view()->findInstanceNode(name));
        return label ? label->getText().str() : "<none>";
    }
    // The index runs from 0 to 5 and is not checked. The result is null when the slot is empty or
    // holds something other than a button, so callers use it directly only with the shipped
    // layout.
    static Kiv::UI::Button* card(SelectCharacterMC* mc, int32_t index)
    {
        return dynamic_cast<Kiv::UI::Button*>(mc->view()->cards()[index]);
    }
    // Reads all the cards' highlights in card order. Comparing the result with litOnly() checks
    // both that the right card is lit and that no other one is.
    static std::vector<bool> lit(SelectCharacterMC* mc)
    {
        std::vector<bool> out;
        for (const char* name : SelectCharacterVC::kCardNames)
            out.push_back(shown(mc, std::string(name) + "Lit"));
        return out;
    }
    // Needs an index from 0 to 5, as the write is unchecked. For example, litOnly(3) is false,
    // false, false, true, false, false.
    static std::vector<bool> litOnly(int32_t index)
    {
        std::vector<bool> out(6, false);
        out[index] = true;
        return out;
    }
    static bool okShown(SelectCharacterMC* mc)
    {
        // The cast is unchecked and keeps a null bar null. A layout without a console bar, or a
        // bar without the okay button, then counts as the prompt not being shown.
        auto* bar = static_cast<Kiv::UI::ControllerView*>(mc->view()->consoleBar());
        C::Node* ok = bar ? bar->existingMember(hashFnv1a(ConsoleBarElement::kOkayButton)) : nullptr;
        return ok && ok->isVisible();
    }

    Kiv::UI::PopupManager* mpPopups = nullptr;
    RecordingAudio mAudio;
};

TEST_F(SelectCharacterViewTest, OpeningShowsHeroZeroSilentlyAfterTheSnapshotSound)
{
    // Presented directly because present() would wipe the very logs this test reads. No frame is
    // stepped here either, so the reports and the sound must be there as soon as the popup is
    // returned.
    ScreenPopup<SelectCharacterMC>* popup = presentScreenPopup<SelectCharacterMC>(true, true, false);
    ASSERT_NE(popup, nullptr);
    SelectCharacterMC* mc = popup->controller();
    ASSERT_NE(mc->view()->document(), nullptr);
    // One entry and no more: hero 0's own selection sound, which a click on its card does play,
    // must not follow the snapshot sound.
    EXPECT_EQ(mAudio.mLines, (std::vector<std::string>{SelectCharacterVC::kSnapshotSound}));
    EXPECT_EQ(mc->reports(), (std::vector<std::string>{"chosen 0", "shown 0"}));
    EXPECT_EQ(lit(mc), litOnly(0));
    EXPECT_EQ(text(mc, "Name"), "Yuskavarin");
    for (int32_t k = 0; k < 6; ++k)
        EXPECT_NE(mc->view()->cards()[k], nullptr) << k;
    EXPECT_NE(mc->view()->selectButton(), nullptr);
    EXPECT_NE(mc->view()->spinner(), nullptr);
    EXPECT_NE(mc->view()->busyOverlay(), nullptr);
    EXPECT_NE(mc->view()->consoleBar(), nullptr);
}

TEST_F(SelectCharacterViewTest, AClickOrATouchOnACardPresentsItsHero)
{
    struct Case {
        int32_t mKind;
        int32_t mCard;
        const char* mSound;
    };
    // Hero 5 is left out because its voice line depends on a random pick, which has its own test.
    // The row for card 0 clicks the hero already on show, and that still reports and plays its
    // sound.
    for (const Case& row : {Case{C::kPointerTouch, 3, "event:/UI/JEXIE_VONNEL_SELECT"},
                            Case{C::kPointerMouse, 0, "event:/UI/YUSKI_VONNEL SELECT"},
                            Case{C::kPointerTouch, 4, "event:/UI/ULVEY_VONNEL SELECT"},
                            Case{C::kPointerMouse, 1, "event:/UI/ZEV_VONNEL_SELECT"},
                            Case{C::kPointerTouch, 2, "event:/UI/PRAX_VONNEL_SELECT"}}) {
        SCOPED_TRACE(row.mCard);
        SelectCharacterMC* mc = present();
        ASSERT_NE(mc, nullptr);
        card(mc, row.mCard)->trigger(row.mKind);
        mHarness.step(3);
        const std::string index = std::to_string(row.mCard);
        EXPECT_EQ(mc->reports(), (std::vector<std::string>{"chosen " + index, "shown " + index}));
        EXPECT_EQ(lit(mc), litOnly(row.mCard));
        EXPECT_EQ(mAudio.mLines, (std::vector<std::string>{row.mSound}));
        // The click must also move the hover to the clicked card, so that directional input
        // carries on from there.
        EXPECT_EQ(C::getHoverNode(), mc->view()->cards()[row.mCard]);
        mpPopups->dismissAll();
        // The frames give the dismissed popup time to finish closing before the next round
        // presents its own.
        mHarness.step(40);
    }
}

// The voice line is presentation: its pick comes from the presentation's
// sequence, and the simulation's next draw is the one it would have been
// without the card shown.
TEST_F(SelectCharacterViewTest, HeroFivePicksItsVoiceLineFromThePresentationSequence)
{
    Kiv::Base::setRandomSource(nullptr);
    Kiv::Base::setPresentationRandomSource(&drawSeven);
    // Seeding twice with the same value replays the same sequence. The first pass learns the draw
    // to expect; the second starts before the selection opens, so a simulation draw made while
    // opening or clicking would shift the sequence and show up in the last check.
    std::srand(4242);
    const int expected = Kiv::Base::drawRandom();
    std::srand(4242);
    SelectCharacterMC* mc = present();
    ASSERT_NE(mc, nullptr);
    card(mc, 5)->trigger(C::kPointerTouch);
    mHarness.step(3);
    EXPECT_EQ(mAudio.mLines, (std::vector<std::string>{
                                 "event:/VO/ALLIES/KETTLEJAW/DLC_B/BANTER_FOLLOWUP_KETTLEJAW_JOINS_ALLFOUR_KETTLEJAW_001"}));
    EXPECT_EQ(Kiv::Base::drawRandom(), expected);
}

TEST_F(SelectCharacterViewTest, AConfirmPressSelectsTheShownHeroOnlyWhenItIsSelectable)
{
    struct Case {
        int32_t mShown;
        bool mbGateMet;
        std::vector<std::string> mReports;
    };
    const Case rows[] = {
        // Hero 1 has no gate: any card's confirm selects it.
        {1, false, {"select"}},
        // Hero 4 is held back until its gate is met.
        {4, false, {"chosen 3", "shown 3"}},
        {4, true, {"select"}},
    };
    for (const Case& row : rows) {
        SCOPED_TRACE(row.mShown);
        SelectCharacterMC* mc = present();
        ASSERT_NE(mc, nullptr);
        // Both gates are set before the hero is selected because the view applies a gate's state
        // when it shows a hero. Setting them afterwards would leave hero 4 as the opening state
        // had it.
        mc->view()->setHeroGate(1, row.mbGateMet);
        mc->view()->setHeroGate(2, row.mbGateMet);
        mc->view()->selectHero(row.mShown);
        mc->clearReports();
        // Card 3 is never the hero on show, so the reports tell the outcomes apart: "select" takes
        // the shown hero, while "chosen 3" and "shown 3" mean the press only switched to the
        // pressed card.
        card(mc, 3)->trigger(C::kPointerFocusClick);
        mHarness.step(3);
        EXPECT_EQ(mc->reports(), row.mReports);
        mpPopups->dismissAll();
        mHarness.step(40);
    }
}

TEST_F(SelectCharacterViewTest, PointerHoverSwitchesNothingDirectionalFocusDoes)
{
    SelectCharacterMC* mc = present();
    ASSERT_NE(mc, nullptr);
    // The kind passed with the hover decides, not the node: the mouse kind on card 2 leaves hero 0
    // showing, while the focus kind on card 4 switches to hero 4.
    C::setHoverNode(mc->view()->cards()[2], C::kPointerMouse);
    EXPECT_EQ(mc->reports(), std::vector<std::string>{});
    EXPECT_EQ(lit(mc), litOnly(0));
    C::setHoverNode(mc->view()->cards()[4], C::kPointerFocusClick);
    mHarness.step(1);
    EXPECT_EQ(mc->reports(), (std::vector<std::string>{"chosen 4", "shown 4"}));
    EXPECT_EQ(lit(mc), litOnly(4));
    // Busy, the select button is disabled and focus moves nothing.
    mc->clearReports();
    // The log is cleared before this call, so the empty log below also shows that going busy
    // reports nothing by itself.
    mc->view()->setBusy(true);
    C::setHoverNode(mc->view()->cards()[1], C::kPointerFocusClick);
    mHarness.step(1);
    EXPECT_EQ(mc->reports(), std::vector<std::string>{});
}

TEST_F(SelectCharacterViewTest, BusyDisablesTheCardsAndTheSelectButtonAndRunsTheSpinner)
{
    SelectCharacterMC* mc = present();
    ASSERT_NE(mc, nullptr);
    // The second round runs on the same view, which proves that leaving the busy state undoes it.
    // Hero 0 is on show and has no gate, so nothing else holds the select button back.
    for (bool busy : {true, false}) {
        SCOPED_TRACE(busy);
        mc->view()->setBusy(busy);
        for (int32_t k = 0; k < 6; ++k)
            EXPECT_EQ(card(mc, k)->isEnabled(), !busy) << k;
        EXPECT_EQ(dynamic_cast<Kiv::UI::Button*>(mc->view()->selectButton())->isEnabled(), !busy);
        auto* spin = dynamic_cast<Kiv::UI::WaitingSymbol*>(mc->view()->spinner());
        ASSERT_NE(spin, nullptr);
        EXPECT_EQ(spin->isVisible(), busy);
        // Visible and running are checked apart, because a spinner could be hidden and still be
        // animating.
        EXPECT_EQ(spin->isRunning(), busy);
    }
}

TEST_F(SelectCharacterViewTest, AUsedHeroIsDisabledAndMarkedUntilFreedAgain)
{
    SelectCharacterMC* mc = present();
    ASSERT_NE(mc, nullptr);
    for (bool used : {true, false}) {
        SCOPED_TRACE(used);
        // Heroes count from 0 while the node names count from one, so hero 2 belongs to
        // "CharacterThree". Its neighbour is checked as well, to catch a mark that lands one card
        // off.
        mc->view()->setHeroUsed(2, used);
        EXPECT_EQ(card(mc, 2)->isEnabled(), !used);
        EXPECT_EQ(shown(mc, "CharacterThreeUsed"), used);
        EXPECT_TRUE(card(mc, 1)->isEnabled());
        EXPECT_FALSE(shown(mc, "CharacterTwoUsed"));
    }
}

TEST_F(SelectCharacterViewTest, SelectHeroOutsideOneToFiveShowsHeroZeroSilently)
{
    // Covers one past the last hero, a negative index, hero 0 itself and a far value.
    for (int32_t index : {6, -1, 0, 99}) {
        SCOPED_TRACE(index);
        SelectCharacterMC* mc = present();
        ASSERT_NE(mc, nullptr);
        // Moving to hero 3 first makes the return to hero 0 a real change. The audio log is not
        // cleared after this call, so the empty log below covers it too: selectHero() plays
        // nothing for hero 3 either.
        mc->view()->selectHero(3);
        mc->clearReports();
        mc->view()->selectHero(index);
        EXPECT_EQ(mc->reports(), (std::vector<std::string>{"chosen 0", "shown 0"}));
        EXPECT_EQ(lit(mc), litOnly(0));
        EXPECT_EQ(mAudio.mLines, std::vector<std::string>{});
        mpPopups->dismissAll();
        mHarness.step(40);
    }
}

TEST_F(SelectCharacterViewTest, HeroTwoWritesItsTextsAndOnlyItsFlags)
{
    SelectCharacterMC* mc = present();
    ASSERT_NE(mc, nullptr);
    mc->view()->selectHero(2);
    EXPECT_EQ(text(mc, "Name"), "Praxton");
    EXPECT_EQ(text(mc, "Description"), "A tinkerer.");
    EXPECT_EQ(text(mc, "PowerupName1"), "Turret Drop");
    EXPECT_EQ(text(mc, "PowerupName2"), "Overclock");
    EXPECT_EQ(text(mc, "ToolNameText"), "Wrench");
    // Without design definitions the descriptions are empty.
    EXPECT_EQ(text(mc, "PowerupDescription1"), "");
    EXPECT_EQ(text(mc, "ToolDescriptionText"), "");
    // Looks at 24 nodes, four prefixes with six numbers each. Only those ending in 2, such as
    // "Portrait2", may be visible, so a flag left on from hero 0 at opening fails here.
    for (const char* prefix : {"PowerIconOne", "PowerIconTwo", "ToolIcon", "Portrait"})
        for (int32_t k = 0; k < 6; ++k)
            EXPECT_EQ(shown(mc, prefix + std::to_string(k)), k == 2) << prefix << k;
    const auto& texts = mc->view()->heroTexts();
    ASSERT_EQ(texts.size(), 6u);
    // The order matters, as entries are compared by position, and so does the spelling: the
    // comparison is case-sensitive, and "PowerupName_1" and "PowerUpDescription_1" differ in one
    // capital.
    const char* properties[] = {"CharacterName", "CharacterDescription", "PowerupName_1", "PowerUpDescription_1",
                                "PowerupName_2", "PowerUpDescription_2", "ToolName",      "ToolDescription"};
    for (const auto& [index, entries] : texts) {
        ASSERT_EQ(entries.size(), 8u) << index;
        for (uint32_t i = 0; i < 8; ++i)
            EXPECT_STREQ(entries[i].mpProperty, properties[i]) << index;
    }
    // Heroes 4 and 5 share their tool's name.
    mc->view()->selectHero(4);
    EXPECT_EQ(text(mc, "ToolNameText"), "Heavy Fists");
    mc->view()->selectHero(5);
    EXPECT_EQ(text(mc, "ToolNameText"), "Heavy Fists");
}

TEST_F(SelectCharacterViewTest, TheGatesDecideTheButtonContainerTheCriteriaAndTheOkPrompt)
{
    struct Case {
        const char* mpName;
        int32_t mHero;
        bool mbSetGate;
        bool mbMet;
        const char* mContainer;
        const char* mCriteria;
        bool mbOk;
        bool mbSelectEnabled;
    };
    // An unmet gate gives container "1" with no okay prompt and a disabled select button; a met
    // gate or no gate gives "0" with both available. The criteria text follows the gate's
    // existence and not its state, so hero 4 keeps "Gate one text" once the gate is met, while
    // hero 0 has none.
    const Case rows[] = {
        // The model sets both gates from the save as it opens: no progress.
        {"gate one unmet at opening", 4, false, false, "1", "Gate one text", false, false},
        {"gate one unmet", 4, true, false, "1", "Gate one text", false, false},
        {"gate two unmet", 5, true, false, "1", "Gate two text", false, false},
        {"gate one met", 4, true, true, "0", "Gate one text", true, true},
        {"no gate", 0, true, false, "0", "", true, true},
    };
    for (const Case& row : rows) {
        SCOPED_TRACE(row.mpName);
        SelectCharacterMC* mc = present();
        ASSERT_NE(mc, nullptr);
        // Without this step the row tests the gates just as opening left them. Setting both is
        // enough for any row, since gate 1 holds hero 4 and gate 2 holds hero 5.
        if (row.mbSetGate) {
            mc->view()->setHeroGate(1, row.mbMet);
            mc->view()->setHeroGate(2, row.mbMet);
        }
        mc->view()->selectHero(row.mHero);
        EXPECT_EQ(text(mc, "ButtonContainerIndexText"), row.mContainer);
        EXPECT_EQ(text(mc, "TutorialCriteria"), row.mCriteria);
        EXPECT_EQ(okShown(mc), row.mbOk);
        EXPECT_EQ(mc->view()->isSelectEnabled(), row.mbSelectEnabled);
        mpPopups->dismissAll();
        mHarness.step(40);
    }
}

TEST_F(SelectCharacterViewTest, AGateUpdateWaitsForTheNextHeroAndAnUnknownGateChangesNothing)
{
    SelectCharacterMC* mc = present();
    ASSERT_NE(mc, nullptr);
    mc->view()->selectHero(4);
    EXPECT_FALSE(okShown(mc));
    // The new state is stored but the prompt stays hidden until a hero is shown again. Selecting
    // the same hero a second time is enough to apply it.
    mc->view()->setHeroGate(1, true);
    EXPECT_FALSE(okShown(mc));
    mc->view()->selectHero(4);
    EXPECT_TRUE(okShown(mc));
    // The auto without a reference takes a copy, so the later calls cannot change what is compared
    // against. It is taken after gate 1 was met, so that state has to survive as well.
    const auto before = mc->view()->heroGates();
    mc->view()->setHeroGate(3, true);
    mc->view()->setHeroGate(0, true);
    // The size check catches a call that adds an entry for gate 3 or gate 0, which the loop over
    // the old entries would not notice.
    ASSERT_EQ(mc->view()->heroGates().size(), before.size());
    for (const auto& [number, gate] : before) {
        const HeroGate& now = mc->view()->heroGates().at(number);
        EXPECT_EQ(now.mHeroIndex, gate.mHeroIndex);
        EXPECT_EQ(now.mbCriteriaMet, gate.mbCriteriaMet);
        EXPECT_EQ(now.mButtonContainerIndex, gate.mButtonContainerIndex);
    }
    EXPECT_EQ(before.at(1).mHeroIndex, 4);
    EXPECT_EQ(before.at(2).mHeroIndex, 5);
}

// A layout of which both gates name hero 4 and that has no container
// indices: gate 1 decides, and every container index is 0.
TEST_F(SelectCharacterViewTest, WhenBothGatesNameOneHeroGateOneDecides)
{
    std::string xml = sourceText("Data/UI/Layouts/SelectCharacter/SelectCharacter.xaml");
    const std::string two = "<Int Key=\"GatedHeroTwoIndex\" Value=\"5\"/>";
    // The text must match the shipped markup exactly. The assertion stops the test before
    // replace() is given npos, which would throw.
    ASSERT_NE(xml.find(two), std::string::npos);
    xml.replace(xml.find(two), two.size(), "<Int Key=\"GatedHeroTwoIndex\" Value=\"4\"/>");
    // Served before present(), because the view loads its layout when it is created.
    serve("build://UI/Layouts/SelectCharacter/SelectCharacter.xaml", xml);
    SelectCharacterMC* mc = present();
    ASSERT_NE(mc, nullptr);
    mc->view()->setHeroGate(1, true);
    // The gates disagree on purpose: if gate 2 decided, the prompt would be hidden and the select
    // button disabled.
    mc->view()->setHeroGate(2, false);
    mc->view()->selectHero(4);
    EXPECT_TRUE(okShown(mc));
    EXPECT_TRUE(mc->view()->isSelectEnabled());
    EXPECT_EQ(text(mc, "TutorialCriteria"), "Gate one text");
    // Hero 5 has no gate now.
    mc->view()->selectHero(5);
    EXPECT_TRUE(okShown(mc));
}

// Layouts that lack one named member: every step that needs it is left
// out, the others still run.
TEST_F(SelectCharacterViewTest, ALayoutMissingAMemberLeavesItsStepsOut)
{
    const std::string shipped = sourceText("Data/UI/Layouts/SelectCharacter/SelectCharacter.xaml");
    const char* markers[] = {"<PushButton Name=\"CharacterThree\"", "<PushButton Name=\"SelectButton\"",
                             "<WaitingSymbol Name=\"Spin\"",        "<LayoutNode Name=\"BusyOverlay\"",
                             "<ConsoleBar Name=\"ConsoleBar\"",     "<Rect Name=\"Glow1\""};
    for (const char* marker : markers) {
        SCOPED_TRACE(marker);
        // Each round edits a fresh copy of the shipped text, so exactly one member is missing at a
        // time.
        std::string xml = shipped;
        const size_t start = xml.find(marker);
        ASSERT_NE(start, std::string::npos);
        const bool button = std::string(marker).find("PushButton") != std::string::npos;
        // A push button is cut through its closing tag, as it has content; the others end at the
        // first "/>" after the marker. This holds only while no push button contains another and
        // the other marked elements have no children.
        const size_t end = button ? xml.find("</PushButton>", start) + std::string("</PushButton>").size()
                                  : xml.find("/>", start) + 2;
        xml.erase(start, end - start);
        serve("build://UI/Layouts/SelectCharacter/SelectCharacter.xaml", xml);
        SelectCharacterMC* mc = present();
        ASSERT_NE(mc, nullptr);
        SelectCharacterVC* view = mc->view();
        ASSERT_NE(view->document(), nullptr);
        const std::string tag(marker);
        const size_t nameStart = tag.find("Name=\"") + 6;
        // Takes what stands between the quotes. For the marker of Glow1 the name starts at 12 and
        // the marker is 18 long, so 18 - 12 - 1 = 5 characters remain: "Glow1".
        const std::string name = tag.substr(nameStart, tag.size() - nameStart - 1);
        EXPECT_EQ(view->findNamedItem(hashFnv1a(name.c_str())), nullptr) << name;
        // The list keeps its six slots even when a card is gone, so an index goes on meaning the
        // same hero. Code that uses a slot must therefore check it for null.
        EXPECT_EQ(view->cards().size(), 6u);
        view->setBusy(true);
        view->setBusy(false);
        view->setHeroUsed(2, true);
        view->setHeroUsed(2, false);
        view->setHeroGate(1, false);
        view->applyHeroGates();
        view->setCoop(2);
        for (int32_t k = 0; k < 6; ++k)
            view->selectHero(k);
        // The last report proves that selectHero() ran through to its end for hero 5 and did not
        // stop at the missing member.
        EXPECT_EQ(mc->reports().back(), "shown 5");
        if (view->cards()[1])
            dynamic_cast<Kiv::UI::Button*>(view->cards()[1])->trigger(C::kPointerFocusClick);
        mHarness.step(3);
        mpPopups->dismissAll();
        mHarness.step(40);
        // Drops the loaded documents so that the next round reads the markup it serves and not the
        // one already loaded under the same path.
        Kiv::UI::UIMLDocumentManager::get()->dropDocuments();
    }
}

// Without an owner or an audio engine the view's own steps run and nothing
// is reported or played.
TEST_F(SelectCharacterViewTest, NoOwnerAndNoAudioEngineAreHarmless)
{
    C::setAudioEngine(nullptr);
    SelectCharacterVC view;
    for (int32_t k = 0; k < 6; ++k) {
        // The event's value carries the pointer kind, here a touch, the kind that elsewhere makes
        // a card report and play a sound.
        C::Event event(0);
        event.mValue = C::kPointerTouch;
        view.onCharacterClicked(k, event, false);
    }
    view.setBusy(true);
    view.setCoop(1);
    // A value of 1 does not count as co-op.
    EXPECT_FALSE(view.isCoop());
    EXPECT_EQ(mAudio.mLines, std::vector<std::string>{});
}

// A layout without members or resources: hero 0 is gated by both gates,
// every container index is 0, and every step runs without its elements.
TEST_F(SelectCharacterViewTest, AnEmptyLayoutGatesHeroZeroAndLeavesEveryElementOut)
{
    serve("build://UI/Layouts/SelectCharacter/SelectCharacter.xaml", "<ContentPage/>");
    SelectCharacterVC empty;
    ASSERT_NE(empty.document(), nullptr);
    EXPECT_EQ(empty.selectButton(), nullptr);
    empty.selectHero(3);
    empty.setHeroUsed(3, true);
    empty.setHeroGate(1, true);
    // Without the layout's index values both gates fall back to hero 0, which makes the normally
    // ungated hero a gated one.
    EXPECT_EQ(empty.heroGates().at(1).mHeroIndex, 0);
    EXPECT_EQ(empty.heroGates().at(2).mHeroIndex, 0);
    EXPECT_EQ(empty.heroGates().at(1).mButtonContainerIndex, 0);
    // Gate 1 decides for hero 0.
    empty.selectHero(0);
    // Gate 2 was never set as met here, so an enabled selection shows that gate 1 alone was
    // consulted.
    EXPECT_TRUE(empty.isSelectEnabled());
    empty.setHeroGate(1, false);
    // Hero 0 has to be shown again for the changed gate to take effect.
    empty.selectHero(0);
    EXPECT_FALSE(empty.isSelectEnabled());
    empty.setBusy(true);
    empty.applyHeroGates();
}

// A call to action always reaches the owner; from an element tagged "0"
// it leaves the screen, unless a popup is open (the selection shown in a
// popup stays).
TEST_F(SelectCharacterViewTest, ACallToActionTaggedZeroLeavesOnlyWithoutAPopup)
{
    struct Case {
        const char* mpTag;
        bool mbInPopup;
        std::vector<std::string> mReports;
    };
    const Case rows[] = {
        {"0", false, {"cta", "exit"}},
        {"1", false, {"cta"}},
        {"0", true, {"cta"}},
    };
    for (const Case& row : rows) {
        SCOPED_TRACE(std::string(row.mpTag) + (row.mbInPopup ? " in a popup" : ""));
        // A controller built on its own gives the case without a popup. It has not been through
        // present(), so its log is cleared below before the call.
        SelectCharacterMC owner;
        SelectCharacterMC* mc = &owner;
        if (row.mbInPopup)
            mc = present();
        ASSERT_NE(mc, nullptr);
        mc->clearReports();
        C::Node target;
        // The tag is stored in the node's name hash in the form userTagOf() gives.
        target.setNameHash(Kiv::UI::userTagOf(row.mpTag));
        C::Event event(C::eventIdFromName("OnCTA"));
        // The event only points at the node, which lives until the end of the round and so
        // outlasts the call.
        event.mpTarget = &target;
        mc->view()->onCallToAction(event);
        EXPECT_EQ(mc->reports(), row.mReports);
        mpPopups->dismissAll();
        mHarness.step(40);
    }
}

TEST(DescribeDefinitionTest, NoDefinitionGivesTheEmptyText)
{
    // The first id has a description once the build's definitions are loaded. This test uses no
    // fixture and loads none, so even that id gives the empty text, as do zero and the largest
    // value.
    for (uint32_t hash : {0x5E15CBE1u, 0u, 0xFFFFFFFFu})
        EXPECT_TRUE(describeDefinition(hash).isEmpty()) << hash;
}

} // namespace
} // namespace Kiv::Solvane
