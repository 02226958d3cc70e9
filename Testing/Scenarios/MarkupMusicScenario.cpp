// Music declared in a compiled layout and played by its music player with
// the game's audio engine: the document manager registers the layout's two
// tracks when it reads it, the view's player is switched through four
// states by name (a track, a selector choosing in turn twice, a state
// without music), and the view is closed and the document released. Each
// step prints the sound layer's music calls, the engine's current track and
// the music recorder's state: the game's music commands heard since the
// last step (the markup sends none: it plays through the engine directly)
// and what the engine reports playing.
#include "Client/App/SolvaneCompositeAudioEngine.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivSound/MusicPlayer.h"
#include "KivSound/SoundLayer.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/MemberSetters.h"
#include "KivUIML/Elements/MusicPlayerElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/MusicRecorder.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TempDir.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <cstdio>
#include <memory>
#include <string>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;

constexpr const char* kLayout = "layouts://MusicPage.xaml";
const char* const kPage =
    "<ContentPage><ContentPage.Resources>"
    "<Music Key=\"Lobby\"><Section Key=\"Loop\"><Part Main=\"build://Music/Lobby.wav\"/></Section></Music>"
    "<Music Key=\"Skirmish\"><Section Key=\"Loop\"><Part Main=\"build://Music/SkirmishA.wav\" Weight=\"2\"/>"
    "<Part Main=\"build://Music/SkirmishB.wav\" Tail=\"build://Music/SkirmishEnd.wav\" TransitionId=\"outro\"/>"
    "</Section></Music>"
    "<MusicSelector Key=\"Fights\" Mode=\"SEQUENTIAL\"><Track Name=\"Skirmish\"/><Track Name=\"Lobby\"/>"
    "</MusicSelector>"
    "</ContentPage.Resources>"
    "<BoxLayout><MusicPlayer Name=\"music\" State=\"menu\" StopOnDestroy=\"true\">"
    "<Option Condition=\"menu\" Target=\"Lobby\"/><Option Condition=\"fight\" Target=\"Fights\"/>"
    "</MusicPlayer></BoxLayout></ContentPage>";

// The engine's playing track, section and intensity depth, as the recorder
// reads it.
std::string engineState()
{
    const S::SolvaneCompositeAudioEngine* engine = S::SolvaneCompositeAudioEngine::get();
    if (!engine)
        return "no engine";
    return "\"" + engine->playingTrack() + "\" section \"" + engine->section() + "\" intensities " +
           std::to_string(engine->intensityStack().size());
}

// The music and bank calls since the last look, then the engine's track and
// the recorder's state.
void printStep(ScenarioTrace& trace, MusicRecorder& recorder, const char* step)
{
    trace.line("%s", step);
    // The engine fades its whole track list before each start: one line
    // for the run of fades.
    uint32_t fades = 0;
    const auto flushFades = [&] {
        if (fades)
            trace.line("  fadeOutMusicTrack of %u tracks over 0.5 s", fades);
        fades = 0;
    };
    for (const std::string& call : Kiv::Sound::callRecord()) {
        if (call.rfind("fadeOutMusicTrack", 0) == 0 && call.size() > 4 &&
            call.compare(call.size() - 4, 4, " 0.5") == 0) {
            ++fades;
            continue;
        }
        flushFades();
        if (call.find("Music") != std::string::npos)
            trace.line("  %s", call.c_str());
    }
    flushFades();
    Kiv::Sound::clearCallRecord();
    const uint16_t current = S::SolvaneCompositeAudioEngine::currentTrack();
    char id[8];
    std::snprintf(id, sizeof id, "%04x", unsigned(current));
    trace.line("  current track %s (Lobby %s, Skirmish %s)", current == Kiv::Sound::kNoMusic ? "none" : id,
               Kiv::Sound::musicTrackIdFromName("Lobby") == Kiv::Sound::kNoMusic ? "unknown" : "known",
               Kiv::Sound::musicTrackIdFromName("Skirmish") == Kiv::Sound::kNoMusic ? "unknown" : "known");
    trace.line("  music recorder: %zu game music commands, engine playing %s", recorder.commands().size(),
               engineState().c_str());
    for (const MusicCommand& command : recorder.commands())
        trace.line("    command %u \"%s\" -> %s", unsigned(command.command), command.name.c_str(),
                   command.state.c_str());
    recorder.clear();
}

void setState(Kiv::UI::ViewController& view, const char* state)
{
    const Kiv::UI::NamedItem* named = view.findNamedItem(Kiv::Base::hashFnv1a("music"));
    Kiv::UI::MemberSetter setter = Kiv::UI::findMemberSetter(Kiv::RTTI::typeOf<Kiv::UI::MusicPlayerElement>(),
                                                             Kiv::Base::hashFnv1a("mState"));
    if (named && setter) {
        const Kiv::Base::String text = state;
        setter(named->mpElement, named->mpItem, Kiv::RTTI::typeOf<Kiv::Base::String>(), &text, 0);
    }
}

} // namespace

void runMarkupMusic(ScenarioTrace& trace)
{
    Kiv::UI::registerUIMLCoreTypes();
    std::string bytes, error;
    if (!compileUiml(kPage, bytes, error)) {
        trace.line("page not compiled: %s", error.c_str());
        return;
    }
    UiHarness harness(256, 128);
    TempDir dir;
    Kiv::VFS::createFileSystem(false);
    Kiv::VFS::mount("layouts", dir.path().c_str(), false);
    FontDocumentWriter::putHashed(dir.path(), kLayout, bytes);
    Kiv::Sound::resetMusicPlayer();
    S::SolvaneCompositeAudioEngine::create();
    Kiv::UI::createThemeRegistry();
    Kiv::UI::registerTheme(1);
    Kiv::UI::UIMLDocumentManager* manager = Kiv::UI::UIMLDocumentManager::create();
    manager->setTheme(1);
    Kiv::Sound::setCallRecording(true);
    Kiv::Sound::clearCallRecord();
    // After the engine, so that its reader sees each command's effect.
    MusicRecorder recorder;
    recorder.setStateReader(&engineState);
    {
        Kiv::UI::ViewController view;
        view.setLayout(kLayout);
        printStep(trace, recorder, "open: the document's tracks are registered and state \"menu\" plays");
        for (const char* state : {"fight", "fight", "quiet", "menu"}) {
            setState(view, state);
            printStep(trace, recorder, (std::string("state \"") + state + "\"").c_str());
        }
    }
    printStep(trace, recorder, "view closed: stop on destroy");
    Kiv::UI::UIMLDocumentManager::destroy();
    printStep(trace, recorder, "document released");
    Kiv::Sound::setCallRecording(false);
    Kiv::UI::destroyThemeRegistry();
    S::SolvaneCompositeAudioEngine::destroy();
    Kiv::Sound::resetMusicPlayer();
    Kiv::VFS::destroyFileSystem();
}

} // namespace Kiv::Testing
