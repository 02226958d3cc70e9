// Sound banks and sound selectors from markup over eight frames on the UI
// bench: a theme document whose resources hold two banks and a selector,
// two views of a page holding a bank element and a button whose click
// plays a sound selector, opened, clicked and closed in turn, then the
// theme document released. The selector draws from a fixed sequence. Each
// frame prints the bank loads and unloads with the references left, and
// the sounds played.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivSound/SoundLayer.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/SoundSelectorElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/RecordingAudioEngine.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TempDir.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;

// The layouts prefix has to match the name mounted below. The same strings serve for writing the
// files and for asking for them.
constexpr const char* kTheme = "layouts://SoundTheme.xaml";
constexpr const char* kPage = "layouts://SoundPage.xaml";
// Menu.bank is named here and again in the page, so its count reflects both documents, while
// Common.bank belongs to the theme alone.
const char* const kThemeText =
    "<Application><Application.Resources>"
    "<SoundBank Path=\"build://Sound/Common.bank\"/><SoundBank Path=\"build://Sound/Menu.bank\" Async=\"true\"/>"
    "<SoundSelector Key=\"Alerts\"><Sound Source=\"ui/alert1\"/><Sound Source=\"ui/alert2\"/></SoundSelector>"
    "</Application.Resources></Application>";
const char* const kPageText =
    "<ContentPage><ContentPage.Resources><SoundSelector Key=\"Clicks\">ui/fallback<Sound Source=\"ui/click1\"/>"
    "<Sound Source=\"ui/click2\" Weight=\"3\"/><SoundSelector Source=\"ui/rare\" Weight=\"0.5\"><Sound Source=\"ui/never\"/>"
    "</SoundSelector></SoundSelector></ContentPage.Resources><BoxLayout><SoundBank Path=\"build://Sound/Menu.bank\"/>"
    "<PushButton Name=\"Play\" Width=\"40\" Height=\"20\"><PushButton.Clicked>"
    "<PlaySound Source=\"{Resource Clicks}\"/></PushButton.Clicked></PushButton>"
    "</BoxLayout></ContentPage>";

// The selectors' draws: fractions of 2^31 spread over the weights 1, 3, 0.5.
int fixedDraw()
{
    // As fractions these are 0.0625, 0.625, 0.992, 0.25 and 0.75. Scaled to the total weight of
    // 4.5 they are about 0.28, 2.81, 4.46, 1.13 and 3.38, which fall in the first, second, third,
    // second and second of the spans that end at 1, 4 and 4.5.
    static const int draws[] = {0x08000000, 0x50000000, 0x7f000000, 0x20000000, 0x60000000};
    // The position is kept between calls and shared by all callers, so the second view's clicks
    // carry on where the first view's stopped. The sixth call wraps to the first draw.
    static uint32_t next = 0;
    return draws[next++ % 5];
}

// Sends the click command straight to the button's node, so neither a mouse position nor a hit
// test is involved. A missing name or node is passed over quietly and shows only as a frame
// without sounds.
void clickPlay(Kiv::UI::ViewController& view)
{
    const Kiv::UI::NamedItem* named = view.findNamedItem(Kiv::Base::hashFnv1a("Play"));
    C::Node* button = named && named->mpItem ? named->mpItem->getNode() : nullptr;
    if (!button)
        return;
    C::Event click(Kiv::UI::EVENT_COMMAND_CLICK);
    button->sendEvent(click, false);
}

// The bank calls and sounds since the last frame.
void printFrame(ScenarioTrace& trace, UiHarness& harness, RecordingAudioEngine& engine, const char* what)
{
    harness.step();
    trace.line("frame %u: %s", harness.frame(), what);
    for (const std::string& call : Kiv::Sound::callRecord()) {
        // A backward search from position 0 can match only at the start, so this is a prefix test;
        // it drops the other recorded calls.
        if (call.rfind("loadBank", 0) != 0 && call.rfind("unloadBank", 0) != 0)
            continue;
        // The handle follows the arrow if there is one, else it is the last word: a record ending
        // in "-> 3" and one ending in " 3" both give 3.
        const size_t arrow = call.find(" -> ");
        const std::string handle =
            arrow != std::string::npos ? call.substr(arrow + 4) : call.substr(call.rfind(' ') + 1);
        const uint16_t bank = uint16_t(std::strtoul(handle.c_str(), nullptr, 10));
        // The count is read while printing, not when the call was made. Two calls on one bank in
        // the same frame therefore show the same final number.
        trace.line("  %s, references %u", call.c_str(), Kiv::Sound::bankReferences(bank));
    }
    // Emptied after printing, as the engine's requests are below, so the next frame lists only its
    // own calls.
    Kiv::Sound::clearCallRecord();
    for (const std::string& request : engine.mRequests)
        trace.line("  %s", request.c_str());
    engine.mRequests.clear();
}

} // namespace

void runMarkupSounds(ScenarioTrace& trace)
{
    Kiv::UI::registerUIMLCoreTypes();
    std::string theme, page, error;
    // Both documents are compiled before the file system, the registry and the manager exist, so
    // this return has nothing to take down.
    if (!compileUiml(kThemeText, theme, error) || !compileUiml(kPageText, page, error)) {
        trace.line("documents not compiled: %s", error.c_str());
        return;
    }
    UiHarness harness(256, 128);
    TempDir dir;
    Kiv::VFS::createFileSystem(false);
    Kiv::VFS::mount("layouts", dir.path().c_str(), false);
    FontDocumentWriter::putHashed(dir.path(), kTheme, theme);
    FontDocumentWriter::putHashed(dir.path(), kPage, page);
    Kiv::UI::createThemeRegistry();
    Kiv::UI::registerTheme(1);
    Kiv::UI::UIMLDocumentManager* manager = Kiv::UI::UIMLDocumentManager::create();
    manager->setTheme(1);
    // The random source is shared by the whole program, so the old one is kept and put back at the
    // end.
    Kiv::Base::RandomSource previous = Kiv::Base::getRandomSource();
    Kiv::Base::setRandomSource(&fixedDraw);
    RecordingAudioEngine engine;
    Kiv::Sound::setCallRecording(true);
    // Drops anything recorded so far, so the first frame starts with the theme document's own
    // loads.
    Kiv::Sound::clearCallRecord();

    // Read before any view is opened, which keeps the theme's bank loads in a frame apart from the
    // page's.
    const Kiv::UI::UIMLDocument* themeDocument = manager->getDocument(kTheme);
    printFrame(trace, harness, engine, "theme document read");
    trace.line("  theme document %s", themeDocument && themeDocument->mpRoot ? "held" : "missing");
    // Held by pointer so that each view can be closed at a chosen frame instead of at the end of
    // the scope.
    auto first = std::make_unique<Kiv::UI::ViewController>();
    first->setLayout(kPage);
    harness.add(*first->getView());
    printFrame(trace, harness, engine, "first view opened");
    auto second = std::make_unique<Kiv::UI::ViewController>();
    second->setLayout(kPage);
    harness.add(*second->getView());
    printFrame(trace, harness, engine, "second view opened");
    clickPlay(*first);
    clickPlay(*first);
    printFrame(trace, harness, engine, "first view clicked twice");
    clickPlay(*second);
    clickPlay(*second);
    clickPlay(*second);
    printFrame(trace, harness, engine, "second view clicked three times");
    // The node leaves the harness's tree before the view that owns it is destroyed.
    first->getView()->removeFromParent(false);
    first.reset();
    printFrame(trace, harness, engine, "first view closed");
    second->getView()->removeFromParent(false);
    second.reset();
    printFrame(trace, harness, engine, "second view closed");
    // Destroyed while recording is still on, since the unloads of the documents' banks belong in
    // the last frame. The theme document pointer must not be used from here on.
    Kiv::UI::UIMLDocumentManager::destroy();
    printFrame(trace, harness, engine, "documents released");

    // Recording goes off only after the last frame is printed; what follows puts back the shared
    // state for whatever runs next.
    Kiv::Sound::setCallRecording(false);
    Kiv::Sound::clearCallRecord();
    Kiv::Base::setRandomSource(previous);
    Kiv::UI::destroyThemeRegistry();
    Kiv::VFS::destroyFileSystem();
}

} // namespace Kiv::Testing
