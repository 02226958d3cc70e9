// The currency information popup heard ("currency-popup-sound"): on the UI
// bench at 60 fps with the build's packed data (the compiled layouts and
// the master bank), the client's composite audio engine and the sound layer
// mixing into the run's sink, the popup is opened as a spending screen
// opens it and closed quickly, twice: opened at frame 10, its close button
// and then its dark veil answered in frame 14 (the second request of one
// popup closes nothing more but still sounds; the popup is gone with the
// frame); opened again at frame 60 and closed at frame 64. Each opening and each close request starts
// the popup's feedback sound, and each start of one popup stops that
// popup's sound before; the second popup's start leaves the first one's
// last sound alone. The trace gives each step, the sound layer's calls by
// frame, the live popups, and the mix's sounding spans; the mix is the
// sound golden.
#include "Client/App/SolvaneCompositeAudioEngine.h"
#include "Client/UI/GameMarkupTypes.h"
#include "Client/Views/Navigation/ScreenEntries.h"
#include "Client/Views/Popups/InfoPopupMC.h"
#include "Client/Views/Popups/InfoPopupVC.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Root/AudioEngine.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivSound/SoundLayer.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Platform/FMOD/FMODHost.h"
#include "Testing/MemoryAudioSink.h"
#include "Testing/Scenarios/MusicEngineScope.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/Scenarios/StageSounds.h"
#include "Testing/ShippedData.h"
#include "Testing/UiHarness.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;
namespace S = Kiv::Solvane;

constexpr float kFps = 60.0f;
constexpr uint32_t kFrames = 120;
constexpr uint32_t kFirstOpen = 10;
constexpr uint32_t kFirstClose = 14;
constexpr uint32_t kSecondOpen = 60;
constexpr uint32_t kSecondClose = 64;

S::InfoPopupMC* open(ScenarioTrace& trace, uint32_t frame)
{
    S::ScreenPopup<S::InfoPopupMC>* popup = S::presentScreenPopup<S::InfoPopupMC>(true, true, false);
    S::InfoPopupMC* model = popup ? popup->controller() : nullptr;
    trace.line("frame %u: the currency information opens: %s, %u live", unsigned(frame),
               model && model->view() ? "shown" : "MISSING", unsigned(S::InfoPopupMC::liveCount()));
    return model;
}

void request(ScenarioTrace& trace, uint32_t frame, S::InfoPopupMC* model, const char* what)
{
    if (!model || !model->view()) {
        trace.line("frame %u: no popup for its %s", unsigned(frame), what);
        return;
    }
    C::Event event(C::eventIdFromName(S::InfoPopupVC::kCloseClicked));
    if (std::string(what) == "close button")
        model->view()->onCloseEvent(event, 0);
    else
        model->view()->onDarkVeilEvent(event, 0);
    trace.line("frame %u: its %s: dismissed %s", unsigned(frame), what, model->isDismissed() ? "yes" : "no");
}

struct Span {
    size_t mFirst = 0;
    size_t mLast = 0;
};

// The spans of the mix where either channel sounds, in frames of 48,000 a
// second: a span ends after 480 silent frames (10 ms). Then whether the two
// popups sound the same, sample for sample from each span's start: each
// opening's sound was cut by its close request's 4 frames later, and the
// first popup's second request, in the same frame, cut the first request's
// at once; a sound left playing would add to the first span.
void traceSpans(ScenarioTrace& trace, const std::vector<float>& samples)
{
    constexpr size_t kGap = 480;
    const size_t frames = samples.size() / 2;
    std::vector<Span> spans;
    bool in = false;
    for (size_t i = 0; i < frames; ++i) {
        const bool sounds = samples[2 * i] != 0.0f || samples[2 * i + 1] != 0.0f;
        if (sounds) {
            if (!in)
                spans.push_back({i, i});
            in = true;
            spans.back().mLast = i;
        } else if (in && i - spans.back().mLast > kGap) {
            in = false;
        }
    }
    for (const Span& span : spans)
        trace.line("  heard from frame %zu (%.3f s) to %zu (%.3f s)", span.mFirst, double(span.mFirst) / 48000.0,
                   span.mLast, double(span.mLast) / 48000.0);
    trace.line("mix of %zu frames, %zu sounding spans", frames, spans.size());
    if (spans.size() != 2)
        return;
    const size_t length = std::max(spans[0].mLast - spans[0].mFirst, spans[1].mLast - spans[1].mFirst) + 1;
    size_t differing = 0;
    for (size_t i = 0; i < 2 * length && 2 * spans[1].mFirst + i < samples.size(); ++i)
        differing += samples[2 * spans[0].mFirst + i] != samples[2 * spans[1].mFirst + i] ? 1 : 0;
    trace.line("the two popups sound the same sample for sample: %s (%zu of %zu samples differ)",
               differing == 0 ? "yes" : "no", differing, 2 * length);
}

} // namespace

void runCurrencyPopupSound(ScenarioTrace& trace)
{
    // The runner's mix, which gets this run's.
    const std::shared_ptr<Kiv::Platform::AudioOutput::AudioSink> outer = Kiv::Platform::FMODHost::takeSink();
    auto mix = std::make_shared<MemoryAudioSink>();
    Kiv::Platform::FMODHost::setSinkOverride(mix);
    UiHarness harness(1600, 900);
    // The data stays for the whole run, past the master bank's unload.
    ShippedDataHold data;
    if (!data.mounted()) {
        trace.line("the build's data is not there");
        Kiv::Platform::FMODHost::setSinkOverride(outer);
        return;
    }
    C::LayoutPool::create();
    Kiv::UI::registerUIMLCoreTypes();
    S::registerGameMarkupTypes();
    C::createPostedTaskList();
    Kiv::UI::UIMLDocumentManager::create();
    Kiv::Base::Localization::init();
    Kiv::Sound::init(nullptr, 0, 0);
    {
        StageSounds sounds;
        MusicEngineScope music;
        // The engine's set-up registers every music track of the data with
        // the layer; those calls are not this run's.
        Kiv::Sound::clearCallRecord();
        Kiv::UI::PopupManager* popups = Kiv::UI::createPopupManager(&harness.root());
        trace.line("audio engine %s, popups %s, feedback \"%s\" %s",
                   C::getAudioEngine() == &music.mEngine ? "the client's" : "OTHER", popups ? "up" : "MISSING",
                   S::InfoPopupVC::kFeedbackSound,
                   Kiv::Sound::loadEvent(S::InfoPopupVC::kFeedbackSound, 0) != Kiv::Sound::kNoEvent ? "in the bank"
                                                                                                   : "MISSING");
        S::InfoPopupMC* shown = nullptr;
        for (uint32_t frame = 0; frame < kFrames && popups; ++frame) {
            if (frame == kFirstOpen || frame == kSecondOpen)
                shown = open(trace, frame);
            if (frame == kFirstClose || frame == kSecondClose)
                request(trace, frame, shown, "close button");
            if (frame == kFirstClose)
                request(trace, frame, shown, "dark veil");
            harness.step(1, kFps);
            StageSounds::update(trace, 1.0f / kFps, frame);
            S::SolvaneCompositeAudioEngine::update(1.0f / kFps);
            if (frame == kFirstClose + 30 || frame == kSecondClose + 30)
                trace.line("frame %u: %u live, %u popups", unsigned(frame), unsigned(S::InfoPopupMC::liveCount()),
                           unsigned(popups->popupCount()));
        }
        if (popups) {
            popups->dismissAll();
            harness.step(2, kFps);
            Kiv::UI::destroyPopupManager();
        }
    }
    Kiv::Sound::shutdown();
    Kiv::Base::Localization::shutdown();
    Kiv::UI::UIMLDocumentManager::destroy();
    C::destroyPostedTaskList();
    C::LayoutPool::destroy();
    Kiv::Platform::FMODHost::setSinkOverride(outer);
    traceSpans(trace, mix->samples());
    if (outer && !mix->samples().empty())
        outer->write(mix->samples().data(), uint32_t(mix->samples().size() / 2));
}

} // namespace Kiv::Testing
