// The theme's plaque bars draining ("kit-plaque-bars"): a
// "plaquebar_solvane_health" bar and a "plaquebar_boss_portrait_health" bar,
// each of maximum 1000, over 90 frames of 0.05 s on the fake clock: a hit
// of 10 % at frame 5, of 40 % at frame 30, then a hit of 0.5 % every frame
// from frame 50 to 70. Per frame each bar's layer-0 value and drain and the
// two drain timers. On the UI bench with the HUD's shipped textures and the
// game's theme.
#include "Client/UI/Kit/GameTheme.h"
#include "KivBase/World/WorldFrame.h"
#include "KivComposite/Node/Node.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivUI/Theme.h"
#include "Testing/Scenarios/HudTextures.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"

#include <string>

namespace Kiv::Testing {

void runKitPlaqueBars(ScenarioTrace& trace)
{
    UiHarness harness{256, 128};
    std::string error;
    if (!addHudTextures(*harness.textures(), error)) {
        trace.line("%s", error.c_str());
        return;
    }
    Kiv::UI::createThemeRegistry();
    if (Kiv::Solvane::registerTheme() == 0) {
        trace.line("no theme");
        Kiv::UI::destroyThemeRegistry();
        return;
    }
    {
        constexpr float kDt = 0.05f;
        constexpr float kMaximum = 1000.0f;
        const char* styles[] = {"plaquebar_solvane_health", "plaquebar_boss_portrait_health"};
        Kiv::Composite::Node holder;
        harness.add(holder);
        Kiv::UI::PlaqueBar bars[2];
        for (uint32_t i = 0; i < 2; ++i) {
            holder.addChild(&bars[i], true);
            bars[i].setStyleName(styles[i]);
            trace.line("bar %u %s: style %s, %u layers", i, styles[i], bars[i].barStyle() ? "found" : "missing",
                       bars[i].slotCount());
            bars[i].setMaximum(0, kMaximum);
            bars[i].setValue(0, kMaximum, false);
        }
        float value = kMaximum;
        for (uint64_t frame = 1; frame <= 90; ++frame) {
            const char* hit = "";
            if (frame == 5) {
                value -= 0.1f * kMaximum;
                hit = " hit 10%";
            } else if (frame == 30) {
                value -= 0.4f * kMaximum;
                hit = " hit 40%";
            } else if (frame >= 50 && frame <= 70) {
                value -= 0.005f * kMaximum;
                hit = " hit 0.5%";
            }
            for (Kiv::UI::PlaqueBar& bar : bars)
                bar.setValue(0, value, true);
            Kiv::Gameplay::beginWorldFrame(50, 50, frame, kDt, kDt);
            holder.update(kDt);
            std::string line = "frame " + std::to_string(frame) + hit;
            for (const Kiv::UI::PlaqueBar& bar : bars) {
                char text[128];
                std::snprintf(text, sizeof text, " | %.1f drain %.1f delay %.2f wait %.2f", double(bar.slot(0).mValue),
                              double(bar.slot(0).mTrail), double(bar.trailDelayTimer()),
                              double(bar.trailWaitTimer()));
                line += text;
            }
            trace.line("%s", line.c_str());
        }
        for (Kiv::UI::PlaqueBar& bar : bars)
            bar.removeFromParent(false);
        holder.removeFromParent(false);
    }
    Kiv::UI::PlaqueBar::styles().clear();
    Kiv::UI::destroyThemeRegistry();
}

} // namespace Kiv::Testing
