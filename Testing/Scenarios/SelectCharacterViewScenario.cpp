// The character selection's view from its shipped layout on the UI bench at
// 60 fps on the fake clock ("select-character-view"), presented as the
// flows present the selection, with a recording audio engine: a touch on
// card 3, a confirm press while hero 1 is shown and while a gated hero is
// shown, pointer hover and directional focus, busy, taken and free again,
// selectHero(6), hero 2's texts and flags, heroes 4 and 5's tool, and the
// gates unmet, met, on a hero without a gate and gate 3. Lines give the
// view's reports, the sounds played and stopped and what the view shows.
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/SelectCharacter/SelectCharacterMC.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Root/AudioEngine.h"
#include "KivComposite/Root/RootServices.h"
#include "KivUI/Controls/Button.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/WaitingSymbol.h"
#include "KivUI/Popups/PopupManager.h"
#include "Testing/Scenarios/HudMarkupScope.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/ShippedData.h"
#include "Testing/UiHarness.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;
namespace S = Kiv::Solvane;

// Presents the selection popup on a UI harness and drives its view directly, printing what the
// view shows after each step. runSelectCharacterView installs a constant random source and
// RecordingAudio as the global audio engine, then creates the popup manager, presents the popup
// and hands its controller to a Bench. runView triggers buttons, hover and view methods through
// that Bench, whose state() prints and clears the controller's reports before it reads the nodes.
// RecordingAudio writes into the same trace, so sounds stand between the steps around them.
// Tear-down runs in the reverse order, with the globals reset last.
class RecordingAudio : public C::AudioEngine {
public:
    explicit RecordingAudio(ScenarioTrace& trace) : mTrace(trace) {}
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
        mTrace.line("  sound %s at %.2f", name, double(volume));
        // Handles count up from 1, so the number in a "sound stopped" line points back to a played
        // event: 2 is the second "sound" line of the run.
        return ++mHandle;
    }
    void stopEvent(uint16_t handle) override { mTrace.line("  sound stopped %u", unsigned(handle)); }
    void switchMusic(uint16_t, float) override {}

    ScenarioTrace& mTrace;
    uint16_t mHandle = 0;
};

// A constant in place of a random draw, so that whatever is picked through this source comes out
// the same on each run.
int drawOne() { return 1; }

struct Bench {
    ScenarioTrace& mTrace;
    UiHarness& mHarness;
    S::SelectCharacterMC* mpMc = nullptr;

    S::SelectCharacterVC* view() const { return mpMc->view(); }
    // Joins the reports with commas, then clears them, so each line holds only what came in since
    // the previous call. A step without reports prints [].
    void reports(const char* what)
    {
        std::string line;
        for (const std::string& report : mpMc->reports())
            line += (line.empty() ? "" : ", ") + report;
        mTrace.line("frame %u %s: reports [%s]", mHarness.frame(), what, line.c_str());
        mpMc->clearReports();
    }
    // A node that does not exist counts as not shown, so a 0 in the trace can mean hidden or
    // absent.
    bool shown(const std::string& name) const
    {
        C::Node* node = view()->findInstanceNode(name);
        return node && node->isVisible();
    }
    std::string text(const char* name) const
    {
        auto* label = dynamic_cast<Kiv::UI::Label*>(view()->findInstanceNode(name));
        return label ? label->getText().str() : "<none>";
    }
    // One digit per card in the order of kCardNames, read from the node named after the card plus
    // "Lit". With only the fourth card lit the string starts with 0001.
    std::string lit() const
    {
        std::string out;
        for (const char* card : S::SelectCharacterVC::kCardNames)
            out += shown(std::string(card) + "Lit") ? '1' : '0';
        return out;
    }
    // Gives the first card that is a hover node, or -1. Pointer hover and directional focus both
    // show up here, because runView sets both through setHoverNode.
    int32_t focused() const
    {
        for (int32_t k = 0; k < 6; ++k)
            if (view()->cards()[k] && C::isHoverNode(view()->cards()[k]))
                return k;
        return -1;
    }
    // The button is looked up by the FNV-1a hash of its name. Without a bar or without that member
    // the answer is false, the same as for a hidden button.
    bool okShown() const
    {
        auto* bar = static_cast<Kiv::UI::ControllerView*>(view()->consoleBar());
        C::Node* ok = bar ? bar->existingMember(Kiv::Base::hashFnv1a(S::ConsoleBarElement::kOkayButton)) : nullptr;
        return ok && ok->isVisible();
    }
    void state(const char* what)
    {
        reports(what);
        mTrace.line("  lit %s focus %d select %d ok %d container %s criteria \"%s\"", lit().c_str(), focused(),
                    int(view()->isSelectEnabled()), int(okShown()), text("ButtonContainerIndexText").c_str(),
                    text("TutorialCriteria").c_str());
    }
    Kiv::UI::Button* card(int32_t k) const { return dynamic_cast<Kiv::UI::Button*>(view()->cards()[k]); }
};

void runView(Bench& bench)
{
    S::SelectCharacterVC* view = bench.view();
    bench.state("opened");
    bench.card(3)->trigger(C::kPointerTouch);
    // Triggers and hover changes get three frames before the state is read. The selectHero calls
    // get none, so their lines show what changes within the call itself.
    bench.mHarness.step(3);
    bench.state("touch on card 3");
    view->selectHero(1);
    bench.state("hero 1 shown");
    bench.card(3)->trigger(C::kPointerFocusClick);
    bench.mHarness.step(3);
    bench.state("confirm on card 3 with hero 1 selectable");
    view->selectHero(4);
    bench.state("hero 4 shown behind its gate");
    bench.card(3)->trigger(C::kPointerFocusClick);
    bench.mHarness.step(3);
    bench.state("confirm on card 3 with hero 4 gated");
    C::setHoverNode(view->cards()[5], C::kPointerMouse);
    bench.mHarness.step(3);
    bench.state("pointer hover on card 5");
    C::setHoverNode(view->cards()[2], C::kPointerFocusClick);
    bench.mHarness.step(3);
    bench.state("directional focus on card 2");
    // True comes first and false second, so the view is free again for the steps that follow.
    for (bool busy : {true, false}) {
        view->setBusy(busy);
        auto* spin = dynamic_cast<Kiv::UI::WaitingSymbol*>(view->spinner());
        bench.mTrace.line("frame %u busy %d: card 0 enabled %d, select enabled %d, spin shown %d running %d",
                          bench.mHarness.frame(), int(busy), int(bench.card(0)->isEnabled()),
                          int(dynamic_cast<Kiv::UI::Button*>(view->selectButton())->isEnabled()),
                          int(spin && spin->isVisible()), int(spin && spin->isRunning()));
    }
    // The argument counts heroes from 0 while the node name counts from one, so hero 1 is marked
    // by CharacterTwoUsed.
    for (bool used : {true, false}) {
        view->setHeroUsed(1, used);
        bench.mTrace.line("frame %u hero 1 used %d: card enabled %d, marked %d", bench.mHarness.frame(), int(used),
                          int(bench.card(1)->isEnabled()), int(bench.shown("CharacterTwoUsed")));
    }
    // The cards run from 0 to 5, so 6 is one past the last hero.
    view->selectHero(6);
    bench.state("selectHero(6)");
    view->selectHero(2);
    bench.state("hero 2");
    bench.mTrace.line("  texts \"%s\" \"%s\" \"%s\" \"%s\" \"%s\"", bench.text("Name").c_str(),
                      bench.text("Description").c_str(), bench.text("PowerupName1").c_str(),
                      bench.text("PowerupName2").c_str(), bench.text("ToolNameText").c_str());
    std::string flags;
    // Prefix and hero number make the node name, as in PowerIconOne2. Each prefix gives six
    // digits, so a flag shown for hero 2 alone reads 001000.
    for (const char* prefix : {"PowerIconOne", "PowerIconTwo", "ToolIcon", "Portrait"}) {
        flags += std::string(" ") + prefix + " ";
        for (int32_t k = 0; k < 6; ++k)
            flags += bench.shown(prefix + std::to_string(k)) ? '1' : '0';
    }
    bench.mTrace.line("  flags%s", flags.c_str());
    for (int32_t hero : {4, 5}) {
        bench.card(hero)->trigger(C::kPointerTouch);
        bench.mHarness.step(3);
        bench.state(hero == 4 ? "touch on card 4" : "touch on card 5");
        bench.mTrace.line("  tool \"%s\"", bench.text("ToolNameText").c_str());
    }
    view->setHeroGate(1, true);
    view->setHeroGate(2, true);
    view->selectHero(4);
    bench.state("gates met, hero 4");
    view->selectHero(0);
    bench.state("hero 0 without a gate");
    view->setHeroGate(1, false);
    view->selectHero(4);
    bench.state("gate 1 unmet, hero 4");
    // Gate 1 is met again first, so this state differs from the "gates met" one only by gate 3.
    view->setHeroGate(1, true);
    view->setHeroGate(3, false);
    view->selectHero(4);
    bench.state("gate 3 set unmet, hero 4");
}

} // namespace

void runSelectCharacterView(ScenarioTrace& trace)
{
    if (!mountShippedData()) {
        trace.line("no shipped data");
        return;
    }
    Kiv::Base::setRandomSource(&drawOne);
    RecordingAudio audio(trace);
    // The engine is a global pointer to a local object, so it must be set before the popup opens
    // and cleared before this function returns.
    C::setAudioEngine(&audio);
    {
        UiHarness harness(1600, 900);
        HudMarkupScope markup;
        trace.line("markup ready: %d", markup.ok());
        // The bench's theme has no image for the spinner's dots.
        trace.expectError("Rasterizer: no file data for texture 00000000", 2);
        Kiv::UI::createPopupManager(&harness.root());
        S::ScreenPopup<S::SelectCharacterMC>* popup = S::presentScreenPopup<S::SelectCharacterMC>(true, true, false);
        if (popup) {
            harness.step(2);
            Bench bench{trace, harness, popup->controller()};
            runView(bench);
        } else {
            trace.line("no selection");
        }
        Kiv::UI::PopupManager::get()->dismissAll();
        // The dismissed popup gets 40 frames to close while its manager still exists. The manager
        // then goes before the harness, whose root it was created on.
        harness.step(40);
        Kiv::UI::destroyPopupManager();
        harness.step(1);
    }
    C::setAudioEngine(nullptr);
    Kiv::Base::setRandomSource(nullptr);
}

} // namespace Kiv::Testing
