// The main menu's root tab bar heard ("kit-tab-sound"): on the UI bench at
// 60 fps with the build's packed data (the theme's tone under
// "build://Sounds/MenuSounds/UI_FrontEnd_Switch.mp3"), the client's
// composite audio engine and the sound layer mixing into a sink of its own,
// a root tab bar of three tabs whose second tab the mouse taps at frame 20.
// The same bench is run again with no tap, the file played directly on the
// sound layer at the frame the tap's sound started. The trace gives the
// tab selected, the frame each sound started and the sound calls, then
// whether the two mixes are equal sample for sample, and where they are
// heard.
#include "Client/App/SolvaneCompositeAudioEngine.h"
#include "Client/UI/Kit/AbilityButtonStyles.h"
#include "Client/UI/Kit/GameTheme.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivSound/SoundLayer.h"
#include "KivUI/Controls/TabBar.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/Theme.h"
#include "Platform/FMOD/FMODHost.h"
#include "Testing/FixtureSoundBank.h"
#include "Testing/MemoryAudioSink.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/Scenarios/KitStyleClasses.h"
#include "Testing/Scenarios/MusicEngineScope.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/ShippedData.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace S = Kiv::Solvane;
namespace U = Kiv::UI;

constexpr const char* kSwitchSound = "build://Sounds/MenuSounds/UI_FrontEnd_Switch.mp3";
constexpr uint32_t kFrames = 60;
constexpr uint32_t kTapFrame = 20;
constexpr float kFrameSeconds = 1.0f / 60.0f;
// The composite audio engine's mode of a one-shot 2D sound.
constexpr int32_t kSound2D = 3;

struct Heard {
    std::vector<float> mSamples;
    // The first frame after whose step a sound was played; -1: none.
    int32_t mSoundFrame = -1;
    int32_t mSelected = -1;
    std::vector<std::string> mCalls;
};

// One run of the bench. tap: the mouse taps the second tab at kTapFrame;
// else directFrame >= 0 plays the switch sound on the layer after that
// frame's step.
Heard runBench(bool tap, int32_t directFrame)
{
    Heard heard;
    auto mix = std::make_shared<MemoryAudioSink>();
    Kiv::Platform::FMODHost::setSinkOverride(mix);
    {
        LayerMixClock clock;
        Kiv::Sound::init(nullptr, 0, 0);
        {
            MusicEngineScope music;
            UiHarness harness(512, 256);
            serveShippedPictures(*harness.textures());
            if (S::registerTheme() != 0) {
                U::TabBar tabs;
                tabs.setStyleName("tabbar_mainMenu_rootTabBar");
                tabs.setSize(480.0f, 160.0f);
                tabs.setPosition({16.0f, 48.0f});
                harness.add(tabs);
                std::vector<Kiv::Composite::Node*> buttons;
                for (const char* caption : {"Play", "Heroes", "Store"})
                    buttons.push_back(
                        dynamic_cast<Kiv::Composite::Node*>(tabs.addTab(Kiv::Base::WString(caption), "", "", "")));
                tabs.selectTab(0, false);
                Kiv::Sound::setCallRecording(true);
                Kiv::Sound::clearCallRecord();
                for (uint32_t frame = 0; frame < kFrames; ++frame) {
                    if (tap && buttons[1] && (frame == kTapFrame || frame == kTapFrame + 1)) {
                        const auto& world = buttons[1]->getWorldTransform();
                        const Kiv::Math::Vector2 size = buttons[1]->getSize();
                        const float x = world.mTopLeft.x + 0.5f * size.x * world.mScale.x;
                        const float y = world.mTopLeft.y + 0.5f * size.y * world.mScale.y;
                        if (frame == kTapFrame)
                            harness.press(x, y);
                        else
                            harness.release(x, y);
                    }
                    harness.step(1, 60.0f);
                    if (!tap && int32_t(frame) == directFrame)
                        Kiv::Sound::playSound(Kiv::Sound::loadSound(kSwitchSound, kSound2D, 0), 1.0f);
                    for (const std::string& call : Kiv::Sound::callRecord()) {
                        if (heard.mSoundFrame < 0 && call.find("playSound") != std::string::npos)
                            heard.mSoundFrame = int32_t(frame);
                        heard.mCalls.push_back("frame " + std::to_string(frame) + ": " + call);
                    }
                    Kiv::Sound::clearCallRecord();
                    Kiv::Sound::update(kFrameSeconds);
                    S::SolvaneCompositeAudioEngine::update(kFrameSeconds);
                }
                Kiv::Sound::setCallRecording(false);
                heard.mSelected = tabs.selectedIndex();
                tabs.removeFromParent(false);
            }
            S::AbilityButtonStyle::styles().clear();
            clearKitStyleClasses();
            clearThemeStyles();
            U::destroyThemeRegistry();
        }
        Kiv::Sound::shutdown();
    }
    Kiv::Platform::FMODHost::setSinkOverride(nullptr);
    heard.mSamples = mix->samples();
    return heard;
}

// The first and last frames (48000 a second, two channels) above silence.
std::pair<int64_t, int64_t> audible(const std::vector<float>& samples)
{
    int64_t first = -1, last = -1;
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::fabs(samples[i]) > 0.0f) {
            if (first < 0)
                first = int64_t(i / 2);
            last = int64_t(i / 2);
        }
    return {first, last};
}

} // namespace

void runKitTabSound(ScenarioTrace& trace)
{
    if (!mountShippedData()) {
        trace.line("no packed data");
        return;
    }
    const Heard tapped = runBench(true, -1);
    trace.line("tapped run: tab %d selected, the sound started after frame %d's step", int(tapped.mSelected),
               int(tapped.mSoundFrame));
    for (const std::string& call : tapped.mCalls)
        trace.line("  %s", call.c_str());
    const Heard direct = runBench(false, tapped.mSoundFrame);
    trace.line("direct run: tab %d selected, the file played after frame %d's step", int(direct.mSelected),
               int(direct.mSoundFrame));
    for (const std::string& call : direct.mCalls)
        trace.line("  %s", call.c_str());
    const auto [first, last] = audible(tapped.mSamples);
    trace.line("tapped mix: %zu frames, heard from frame %lld to %lld", tapped.mSamples.size() / 2,
               static_cast<long long>(first), static_cast<long long>(last));
    const bool same = !tapped.mSamples.empty() && tapped.mSamples == direct.mSamples;
    trace.line("the two mixes are equal sample for sample: %s", same ? "yes" : "NO");
    unmountShippedData();
}

} // namespace Kiv::Testing
