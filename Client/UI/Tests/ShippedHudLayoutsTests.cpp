// The HUD's shipped layouts read with the game's markup types: each holds
// the elements and the animations its view plays, and its labels take the
// texts the view pushes.
#include "Client/UI/GameMarkupTypes.h"
#include "Client/UI/Kit/HoldButton.h"
#include "Client/Views/HUD/HUDAnnouncement.h"
#include "Client/Views/HUD/HUDFlexHexPopup.h"
#include "Client/Views/HUD/HUDPlayerReminder.h"
#include "Client/Views/HUD/HUDNarrativeDialog.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Actions/Action.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/SourceTree.h"
#include "Testing/UiHarness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Kiv::Base::hashFnv1a;
namespace C = Kiv::Composite;
namespace U = Kiv::UI;

// The markup types, a theme and the shipped document of the layout.
class ShippedLayoutFixture : public ::testing::Test {
protected:
    // Sets up everything a layout needs in order: harness, core types, game types, theme registry,
    // theme, then the parsed document. Derived fixtures call it before they create their widget,
    // since instantiating the widget needs mDocument.
    void read(const char* path)
    {
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(512, 256);
        U::registerUIMLCoreTypes();
        Kiv::Solvane::registerGameMarkupTypes();
        U::createThemeRegistry();
        ASSERT_NE(U::registerTheme(hashFnv1a("shipped-hud-test")), nullptr);
        // Binary mode keeps the file's bytes unchanged, so the size handed to the reader is the
        // size of what is on disk.
        std::ifstream in(Kiv::Testing::sourcePath(path), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const std::string xml = text.str();
        mDocument = std::make_unique<U::UIMLDocument>();
        U::UIMLTextDataLoader reader;
        mDocument->mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        ASSERT_NE(mDocument->mpRoot, nullptr);
    }
    // Undoes read() in reverse: the document, the theme registry, then the harness everything was
    // built under. Derived fixtures must drop their widgets before calling it.
    void release()
    {
        mDocument.reset();
        U::destroyThemeRegistry();
        mpHarness.reset();
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::unique_ptr<U::UIMLDocument> mDocument;
};

class ShippedPopupLayoutTest : public ShippedLayoutFixture {
protected:
    void SetUp() override
    {
        read("Data/UI/Layouts/HUD/HUDFlexHexPopup.xaml");
        mpPopup = std::make_unique<Kiv::Solvane::HUDFlexHexPopup>();
        // The popup receives a plain pointer and the fixture keeps ownership, so the document has
        // to outlive the popup's use of it.
        mpPopup->instantiate(mDocument.get());
    }
    void TearDown() override
    {
        // Detaches the popup from the document while both still exist; release() frees the
        // document afterwards.
        if (mpPopup)
            mpPopup->instantiate(nullptr);
        mpPopup.reset();
        release();
    }

    std::unique_ptr<Kiv::Solvane::HUDFlexHexPopup> mpPopup;
};

TEST_F(ShippedPopupLayoutTest, HoldsItsElementsAndTheFade)
{
    for (const char* name : {"Root", "FlexIconImage", "HexIconImage", "FlexTitleLabel", "HexTitleLabel",
                             "FlexDescLabel", "HexDescLabel", "Prev", "Confirm", "Next"})
        EXPECT_NE(mpPopup->findNamedNode(hashFnv1a(name)), nullptr) << name;
    // playActionOnNode takes the address of the animation's hash, so the hash needs a named
    // variable.
    const uint32_t fadeIn = hashFnv1a(Kiv::Solvane::HUDFlexHexPopup::kFadeIn);
    C::Action* fade = mpPopup->playActionOnNode(mpPopup->findNamedNode(hashFnv1a("Root")), &fadeIn);
    EXPECT_NE(fade, nullptr);
    // The returned action has to be released by the caller. The check above does not stop the test
    // on failure, hence the guard against null.
    if (fade)
        C::Action::release(fade);
}

TEST_F(ShippedPopupLayoutTest, ItsLabelsTakeThePushedTexts)
{
    // Each value's own name doubles as its text. A label bound to the wrong value, such as
    // FlexTitleLabel bound to "HexTitle", would therefore not show the expected "FlexTitle".
    const struct {
        const char* mpValue;
        const char* mpLabel;
    } cases[] = {{"FlexTitle", "FlexTitleLabel"}, {"HexTitle", "HexTitleLabel"},
                 {"FlexDesc", "FlexDescLabel"},   {"HexDesc", "HexDescLabel"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpValue);
        const Kiv::Base::WString text(c.mpValue);
        // The value travels as an untyped address plus its type, so the two must agree: a WString
        // here, a bool for the visibility switches further down.
        mpPopup->setValue(c.mpValue, &text, Kiv::RTTI::typeOf<Kiv::Base::WString>());
        auto* label = dynamic_cast<U::Label*>(mpPopup->findNamedNode(hashFnv1a(c.mpLabel)));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getText().str(), c.mpValue);
    }
}

class ShippedDialogueLayoutTest : public ShippedLayoutFixture {
protected:
    void SetUp() override
    {
        read("Data/UI/Layouts/HUD/HUDNarrativeDialog.xaml");
        mpBox = std::make_unique<Kiv::Solvane::HUDNarrativeDialog>(nullptr);
        mpBox->instantiate(mDocument.get());
    }
    void TearDown() override
    {
        // Same order as for the popup: detach from the document, destroy the box, then release
        // what read() made.
        if (mpBox)
            mpBox->instantiate(nullptr);
        mpBox.reset();
        release();
    }

    std::unique_ptr<Kiv::Solvane::HUDNarrativeDialog> mpBox;
};

TEST_F(ShippedDialogueLayoutTest, HoldsItsElementsAndEveryAnimationOnItsElement)
{
    for (const char* name : {"NarrativeBackdrop", "NarrativePanel", "HeroRoot", "BossRoot", "SpeakerMessageHero",
                             "SpeakerMessageBoss", "TapArea"})
        EXPECT_NE(mpBox->findNamedNode(hashFnv1a(name)), nullptr) << name;
    // Each animation is paired with the element it is played on, since playActionOnNode needs
    // both; finding the names separately would not show that they fit together.
    const struct {
        const char* mpElement;
        const char* mpAnimation;
    } animations[] = {{"NarrativeBackdrop", "BackdropOpen"}, {"NarrativeBackdrop", "BackdropClose"},
                      {"NarrativePanel", "PanelOpen"},       {"NarrativePanel", "PanelClose"},
                      {"HeroRoot", "HeroSpeakerIn"},         {"HeroRoot", "HeroSpeakerOut"},
                      {"BossRoot", "BossSpeakerIn"},         {"BossRoot", "BossSpeakerOut"},
                      {"HeroRoot", "HideInstant"}};
    for (const auto& a : animations) {
        SCOPED_TRACE(a.mpAnimation);
        const uint32_t hash = hashFnv1a(a.mpAnimation);
        // A null result means the animation could not be started on that element. A started one is
        // released at once, because only its existence matters here.
        C::Action* action = mpBox->playActionOnNode(mpBox->findNamedNode(hashFnv1a(a.mpElement)), &hash);
        EXPECT_NE(action, nullptr);
        if (action)
            C::Action::release(action);
    }
}

TEST_F(ShippedDialogueLayoutTest, TheLineIsTypedIntoTheSpeakersSideOnly)
{
    auto* hero = dynamic_cast<U::Label*>(mpBox->findNamedNode(hashFnv1a("SpeakerMessageHero")));
    auto* boss = dynamic_cast<U::Label*>(mpBox->findNamedNode(hashFnv1a("SpeakerMessageBoss")));
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(boss, nullptr);
    mpBox->setSpeakerSide(Kiv::Solvane::HUDNarrativeDialog::kBossSide, true);
    // The whole text is set in one go and typing only reveals it. No frame is stepped before the
    // checks, so the label already holds "Hello" with 0 characters visible.
    mpBox->typeText(Kiv::Base::WString("Hello"), 0.3f);
    EXPECT_EQ(boss->getText().str(), "Hello");
    EXPECT_EQ(boss->visibleCharacters(), 0);
    EXPECT_EQ(hero->getText().str(), "");
    mpBox->finishTyping();
    // Finishing sets the count to -1 and not to the text's length of 5.
    EXPECT_EQ(boss->visibleCharacters(), -1);
}

// The banners: each layout's labels take the texts their widget pushes, and
// the announcement's glyph and hints follow their switches.
class ShippedBannerLayoutTest : public ShippedLayoutFixture {
protected:
    // A test opens only one of the two widgets, and resetting the other, empty pointer does
    // nothing. The widgets go before the announcer and the document they were working with.
    void TearDown() override
    {
        mpAnnouncement.reset();
        mpReminder.reset();
        // The announcer is reached through a static instance, so it is destroyed here to keep one
        // test's banner from reaching the next.
        Kiv::Solvane::Announcer::destroy();
        release();
    }
    // Reads the layout, then creates and instantiates the widget. The pointer is a fixture member
    // passed by reference, so TearDown destroys the widget even when the test stops early.
    template <class Widget>
    void open(std::unique_ptr<Widget>& widget, const char* path)
    {
        read(path);
        widget = std::make_unique<Widget>();
        widget->instantiate(mDocument.get());
    }
    // Pushes the value's own name as its text and expects the label to show it. Taking the base
    // ViewController lets both banner widgets use the same check.
    static void expectLabel(U::ViewController& view, const char* value, const char* label)
    {
        SCOPED_TRACE(value);
        const Kiv::Base::WString text(value);
        view.setValue(value, &text, Kiv::RTTI::typeOf<Kiv::Base::WString>());
        auto* found = dynamic_cast<U::Label*>(view.findNamedNode(hashFnv1a(label)));
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->getText().str(), value);
    }

    std::unique_ptr<Kiv::Solvane::HUDAnnouncement> mpAnnouncement;
    std::unique_ptr<Kiv::Solvane::HUDPlayerReminder> mpReminder;
};

TEST_F(ShippedBannerLayoutTest, TheAnnouncementShowsItsTextsGlyphAndHints)
{
    open(mpAnnouncement, "Data/UI/Layouts/HUD/HUDAnnouncement.xaml");
    expectLabel(*mpAnnouncement, "Text", "Title");
    expectLabel(*mpAnnouncement, "SubText", "SubTitle");
    const struct {
        const char* mpValue;
        const char* mpElement;
    } switches[] = {{"HasText", "Title"},
                    {"HasSubText", "SubTitle"},
                    {"HasGlyph", "Glyph"},
                    {"ShowWASKeyRow", "WASKeyRow"},
                    {"ShowLeftMouseButtonGlyph", "LeftMouseButtonGlyph"},
                    {"ShowRightMouseButtonGlyph", "RightMouseButtonGlyph"}};
    for (const auto& s : switches) {
        SCOPED_TRACE(s.mpValue);
        C::Node* element = mpAnnouncement->findNamedNode(hashFnv1a(s.mpElement));
        ASSERT_NE(element, nullptr);
        // Both states are tried, hidden first, so an element that ignores its switch fails one of
        // the two checks whatever its initial state is.
        for (bool on : {false, true}) {
            mpAnnouncement->setValue(s.mpValue, &on, Kiv::RTTI::typeOf<bool>());
            EXPECT_EQ(element->isVisible(), on);
        }
    }
}

// A banner without an input intent shows no glyph and none of the hints,
// though the hints have no value of their own until a banner pushes one.
TEST_F(ShippedBannerLayoutTest, ABannerWithoutAnIntentHidesTheGlyphAndEveryHint)
{
    open(mpAnnouncement, "Data/UI/Layouts/HUD/HUDAnnouncement.xaml");
    // Only a title and a duration are filled in; the record keeps its default for the input
    // intent, which is the case under test.
    Kiv::Solvane::AnnouncementRecord record;
    record.mTitleKey = "ANY_TITLE";
    record.mDuration = 3.0f;
    // The record goes to the shared announcer and not to the widget, so this also covers the path
    // from the announcer to the opened banner.
    Kiv::Solvane::Announcer::instance()->show(record);
    // The banner itself must be showing, or hidden hints would prove nothing.
    ASSERT_TRUE(mpAnnouncement->isVisible());
    for (const char* name : {"Glyph", "WASKeyRow", "LeftMouseButtonGlyph", "RightMouseButtonGlyph"}) {
        SCOPED_TRACE(name);
        C::Node* element = mpAnnouncement->findNamedNode(hashFnv1a(name));
        ASSERT_NE(element, nullptr);
        EXPECT_FALSE(element->isVisible());
    }
}

TEST_F(ShippedBannerLayoutTest, TheReminderShowsItsLabel)
{
    open(mpReminder, "Data/UI/Layouts/HUD/HUDPlayerReminder.xaml");
    expectLabel(*mpReminder, "Label", "ReminderLabel");
}

// The hold-to-skip button shows with "IsHoldToSkipVisible" and, held for its
// time, tells the box the sequence ends.
TEST_F(ShippedDialogueLayoutTest, TheHoldToSkipButtonFollowsItsValueAndEndsTheSequence)
{
    // The cast checks that the markup's element really became a HoldButton, whose holdTime and
    // onUpdate are needed below.
    auto* hold = dynamic_cast<Kiv::Solvane::HoldButton*>(mpBox->findNamedNode(hashFnv1a("HoldToSkip")));
    ASSERT_NE(hold, nullptr) << "a hold button";
    for (bool on : {true, false}) {
        mpBox->setHoldToSkipVisible(on);
        EXPECT_EQ(hold->isVisible(), on);
    }
    struct Log {
        int mEnds = 0;
        void onEnd(C::Event&, uint64_t) { ++mEnds; }
    } log;
    // The listener sits on the box's root view, so the count rises only if the layout turns the
    // finished hold into the end-of-sequence event there.
    mpBox->getView()->addListener(C::eventIdFromName(Kiv::Solvane::HUDNarrativeDialog::kEndSequenceEvent),
                                  C::EventHandler::member<&Log::onEnd>(&log));
    // The view joins the harness so that stepping a frame runs its queued actions; without this
    // the dispatched event would not arrive.
    mpHarness->add(*mpBox->getView());
    // The pressed flag is set by hand in place of a pointer press, and the hold's time is then fed
    // through onUpdate.
    hold->mButtonFlags |= U::Button::kFlagPressed;
    hold->onUpdate(hold->holdTime() * 0.5f);
    // A frame is stepped after the first half as well, so that an event dispatched too early would
    // be delivered and counted before the check for 0.
    mpHarness->step(1, 60.0f);
    EXPECT_EQ(log.mEnds, 0);
    // The second half brings the fed time to the full holdTime(): with a hold of 2 seconds, 1 and
    // 1.
    hold->onUpdate(hold->holdTime() * 0.5f);
    // The layout's dispatch runs as an action of the next frame.
    mpHarness->step(1, 60.0f);
    EXPECT_EQ(log.mEnds, 1);
    // The view belongs to mpBox and was only lent to the harness, so it leaves the scene before
    // TearDown destroys the box.
    mpBox->getView()->removeFromParent(false);
}

// A line with pose -1 hides the panel; the next speaker shows it again.
TEST_F(ShippedDialogueLayoutTest, TheNextSpeakerShowsTheHiddenPanelAgain)
{
    C::Node* panel = mpBox->findNamedNode(hashFnv1a("NarrativePanel"));
    ASSERT_NE(panel, nullptr);
    // The panel has to start out visible, otherwise the check after hideAll would pass without
    // hideAll doing anything.
    EXPECT_TRUE(panel->isVisible());
    mpBox->hideAll();
    EXPECT_FALSE(panel->isVisible());
    // Choosing a side is enough to bring the panel back; no text is typed and no animation is
    // started by the test.
    mpBox->setSpeakerSide(Kiv::Solvane::HUDNarrativeDialog::kHeroSide, true);
    EXPECT_TRUE(panel->isVisible());
}

} // namespace
