// The credits heard ("credits-music"): on the UI bench at 60 fps with the
// build's packed data (the compiled layouts and the music parts), the
// client's composite audio engine and the sound layer mixing into the run's
// sink, the menu music plays as the home screen starts it; after 2 s the
// settings open the credits (the credits track takes over), and after 8 s
// the credits close (the menu track comes back). Each second the trace
// gives the engine's track and every track that plays; the run's mix is the
// sound golden.
#include "Client/App/SolvaneCompositeAudioEngine.h"
#include "Client/UI/GameMarkupTypes.h"
#include "Client/Views/Navigation/ScreenEntries.h"
#include "Client/Views/Settings/CreditsVC.h"
#include "Client/Views/Settings/SettingsMC.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/AudioEngine.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivSound/MusicPlayer.h"
#include "KivSound/SoundLayer.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/FixtureSoundBank.h"
#include "Testing/Scenarios/MusicEngineScope.h"
#include "Testing/Scenarios/MusicTrackLines.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/ShippedData.h"
#include "Testing/UiHarness.h"
#include "Testing/UserSettingsFile.h"

#include <cstdint>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;

constexpr float kFps = 60.0f;
constexpr uint32_t kFramesPerSecond = 60;
constexpr uint32_t kOpenSecond = 2;
constexpr uint32_t kCloseSecond = 8;
constexpr uint32_t kSeconds = 12;
// The home screen's own track (the out-of-game screens' music after the
// first visit).
constexpr const char* kMenuTrack = "track_menu_main";

void traceSecond(ScenarioTrace& trace, uint32_t second, const S::SolvaneCompositeAudioEngine& engine)
{
    trace.line("%u s: music \"%s\"", second, engine.playingTrack().c_str());
    traceMusicTracks(trace);
}

} // namespace

void runCreditsMusic(ScenarioTrace& trace)
{
    UiHarness harness(1600, 900);
    Kiv::Composite::LayoutPool::create();
    Kiv::UI::registerUIMLCoreTypes();
    S::registerGameMarkupTypes();
    if (!mountShippedData()) {
        trace.line("the build's data is not there");
        Kiv::Composite::LayoutPool::destroy();
        return;
    }
    Kiv::Composite::createPostedTaskList();
    Kiv::UI::UIMLDocumentManager::create();
    Kiv::Base::Localization::init();
    {
        LayerMixClock clock;
        Kiv::Sound::init(nullptr, 0, 0);
        {
            MusicEngineScope music;
            UserSettingsFile user;
            Kiv::UI::PopupManager* popups = Kiv::UI::createPopupManager(&harness.root());
            Kiv::Composite::AudioEngine* engine = Kiv::Composite::getAudioEngine();
            trace.line("audio engine %s, popups %s", engine == &music.mEngine ? "the client's" : "OTHER",
                       popups ? "up" : "MISSING");
            if (engine && popups) {
                engine->playMusic(kMenuTrack, -1.0f);
                S::ScreenPopup<S::CreditsVC>* credits = nullptr;
                for (uint32_t second = 0; second < kSeconds; ++second) {
                    if (second == kOpenSecond) {
                        S::ScreenPopup<S::SettingsMC>* settings = S::presentScreenPopup<S::SettingsMC>(true, true, false);
                        if (settings) {
                            settings->controller()->setScreenOptions(S::SettingsMC::kHomeOptions);
                            settings->controller()->openCredits();
                        }
                        credits = dynamic_cast<S::ScreenPopup<S::CreditsVC>*>(popups->topPopupObject());
                        trace.line("%u s: the settings open the credits: settings %s, credits %s", second,
                                   settings ? "up" : "MISSING", credits ? "on top" : "MISSING");
                    }
                    if (second == kCloseSecond) {
                        if (credits)
                            popups->dismissPopup(credits->controller()->getView());
                        trace.line("%u s: the credits close", second);
                    }
                    for (uint32_t frame = 0; frame < kFramesPerSecond; ++frame) {
                        harness.step(1, kFps);
                        Kiv::Sound::update(1.0f / kFps);
                        S::SolvaneCompositeAudioEngine::update(1.0f / kFps);
                    }
                    if (second == kCloseSecond)
                        trace.line("%u s: popups %u, settings on top %s", second + 1, popups->popupCount(),
                                   dynamic_cast<S::ScreenPopup<S::SettingsMC>*>(popups->topPopupObject()) ? "yes"
                                                                                                           : "no");
                    traceSecond(trace, second + 1, music.mEngine);
                }
                popups->dismissAll();
                harness.step(2, kFps);
            }
            if (popups)
                Kiv::UI::destroyPopupManager();
        }
        Kiv::Sound::shutdown();
    }
    Kiv::Base::Localization::shutdown();
    Kiv::UI::UIMLDocumentManager::destroy();
    Kiv::Composite::destroyPostedTaskList();
    unmountShippedData();
    Kiv::Composite::LayoutPool::destroy();
}

} // namespace Kiv::Testing
