// The game theme's push button heard ("kit-button-sound"): two runs of one
// second at 60 fps on the UI bench, each with its own mix, through the
// client's audio engine. In the first a "pushbutton_solvane" is tapped
// (pressed at frame 20, released at frame 24, where its trigger sound,
// "Sound_Button_Trigger", plays); in the second nothing is tapped and
// "event:/UI/UI_Pause_Minor", the resource's value, starts directly on the
// sound layer in frame 24. The event is a fixture tone (1 kHz, 0.25 s), so
// the mix shows it. The trace gives each run's sound calls, length and
// first sounding frame, then whether the two mixes are equal sample for
// sample. The tapped run's mix is the scenario's own (its WAV and digest).
#include "Client/UI/Kit/GameTheme.h"
#include "KivBase/Text/WString.h"
#include "KivSound/SoundLayer.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Theme.h"
#include "Platform/FMOD/FMODHost.h"
#include "Testing/FixtureSoundBank.h"
#include "Testing/MemoryAudioSink.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/Scenarios/MusicEngineScope.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/ShippedData.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

constexpr const char* kTriggerEvent = "event:/UI/UI_Pause_Minor";
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr uint32_t kFrames = 60;
constexpr uint32_t kPressFrame = 20;
constexpr uint32_t kReleaseFrame = 24;

// One run into its own mix: tapped, or the event started directly.
std::vector<float> playOnce(ScenarioTrace& trace, bool tap)
{
    auto mix = std::make_shared<MemoryAudioSink>();
    Kiv::Platform::FMODHost::setSinkOverride(mix);
    // The button's pictures and fonts are the build's packed data.
    const bool mounted = mountShippedData();
    {
        UiHarness harness(512, 256);
        serveShippedPictures(*harness.textures());
        MusicEngineScope music;
        FixtureSoundBank sounds;
        const bool audible = sounds.setAudibleEvent(kTriggerEvent, 0.25f, 1000.0, 0.5f) != Kiv::Sound::kNoBank;
        Kiv::UI::destroyThemeRegistry();
        Kiv::Solvane::GameTheme::build();
        Kiv::UI::PushButton button;
        button.setStyleName("pushbutton_solvane");
        button.setText(Kiv::Base::WString("Play"));
        button.setSize(256.0f, 96.0f);
        button.setPosition({128.0f, 80.0f});
        harness.add(button);
        trace.line("%s run: data %s, event %s, button style %08x sound on trigger \"%s\"", tap ? "tapped" : "direct",
                   mounted ? "mounted" : "missing", audible ? "loaded" : "missing",
                   button.mpStyle ? unsigned(button.mpStyle->mId) : 0u,
                   button.currentButtonStyle() ? button.currentButtonStyle()->mSoundOnTrigger.c_str() : "");
        Kiv::Sound::setCallRecording(true);
        Kiv::Sound::clearCallRecord();
        for (uint32_t frame = 0; frame < kFrames; ++frame) {
            if (tap && frame == kPressFrame)
                harness.press(256.0f, 128.0f);
            if (tap && frame == kReleaseFrame)
                harness.release(256.0f, 128.0f);
            harness.step(1, 60.0f);
            if (!tap && frame == kReleaseFrame) {
                const uint16_t event = Kiv::Sound::loadEvent(kTriggerEvent, 0);
                Kiv::Sound::playEvent(event, 1.0f);
            }
            Kiv::Sound::update(kFrameSeconds);
            Kiv::Solvane::SolvaneCompositeAudioEngine::update(kFrameSeconds);
            for (const std::string& call : Kiv::Sound::callRecord())
                if (call.rfind("setEventVolume", 0) != 0)
                    trace.line("  frame %u sound: %s", unsigned(frame), call.c_str());
            Kiv::Sound::clearCallRecord();
        }
        Kiv::Sound::setCallRecording(false);
        button.removeFromParent(false);
        clearThemeStyles();
        Kiv::UI::destroyThemeRegistry();
        Kiv::Solvane::GameTheme::themeId = 0;
    }
    if (mounted)
        unmountShippedData();
    Kiv::Platform::FMODHost::setSinkOverride(nullptr);
    const std::vector<float>& samples = mix->samples();
    size_t first = samples.size();
    float peak = 0.0f;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] != 0.0f && first == samples.size())
            first = i;
        peak = std::fmax(peak, std::fabs(samples[i]));
    }
    trace.line("  mix of %zu frames, first sound at frame %zu (%.4f s), peak %.3f", samples.size() / 2, first / 2,
               double(first / 2) / 48000.0, double(peak));
    return samples;
}

} // namespace

void runKitButtonSound(ScenarioTrace& trace)
{
    // The runner's mix, which gets the tapped run's.
    const std::shared_ptr<Kiv::Platform::AudioOutput::AudioSink> outer = Kiv::Platform::FMODHost::takeSink();
    const std::vector<float> tapped = playOnce(trace, true);
    const std::vector<float> direct = playOnce(trace, false);
    size_t differing = 0;
    for (size_t i = 0; i < tapped.size() && i < direct.size(); ++i)
        differing += tapped[i] != direct[i] ? 1 : 0;
    trace.line("mixes %s: %zu and %zu samples, %zu differ", tapped == direct ? "equal" : "differ", tapped.size(),
               direct.size(), differing);
    Kiv::Platform::FMODHost::setSinkOverride(outer);
    if (outer && !tapped.empty())
        outer->write(tapped.data(), uint32_t(tapped.size() / 2));
}

} // namespace Kiv::Testing
