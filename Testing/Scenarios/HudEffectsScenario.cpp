// The in-game HUD node's own effects on the UI bench (2048 x 1024, a fake
// clock at 60 frames a second), frame by frame: the menu collapse and its
// restore (the ability tray's alpha, the boss column's alpha and position),
// a second open, the two waiting overlays shown and hidden (a 0 s hide
// too), the respawn grading's weights in the world view over the blend-in
// and the reset, and the death fade.
#include "Client/Flows/InGame/InGameHUDVC.h"
#include "KivComposite/Nodes/ClipNode.h"
#include "KivGameplay/Client/Camera/GameWorldView.h"
#include "Testing/Scenarios/HudTextures.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <string>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;
namespace G = Kiv::Gameplay;
using Kiv::Solvane::InGameHUDVC;

float alphaOf(const C::Node& node) { return float(node.getAlpha()) / 255.0f; }

// Frames until the seconds are over, one line each.
template <class Line>
void frames(UiHarness& harness, float seconds, const Line& line)
{
    const uint32_t count = uint32_t(seconds * 60.0f + 0.5f);
    for (uint32_t frame = 1; frame <= count; ++frame) {
        harness.step();
        line(frame);
    }
}

void traceMenu(ScenarioTrace& trace, UiHarness& harness, InGameHUDVC& hud, bool open, float seconds)
{
    hud.setMenuOpen(open);
    trace.line("setMenuOpen %s: menu open %d", open ? "true" : "false", int(hud.isMenuOpen()));
    C::LayoutNode& column = hud.getBossBarColumn();
    frames(harness, seconds, [&](uint32_t frame) {
        trace.line("frame %2u tray alpha %.3f column alpha %.3f position %.2f %.2f", frame,
                   alphaOf(*hud.getAbilityTray()), alphaOf(column), column.mPosition.x, column.mPosition.y);
    });
}

void traceOverlay(ScenarioTrace& trace, UiHarness& harness, InGameHUDVC& hud, uint32_t index, bool show,
                  float seconds)
{
    const char* name = index == 0 ? "players" : "host";
    if (index == 0)
        hud.setWaitingForPlayersVisible(show, seconds);
    else
        hud.setWaitingForHostVisible(show, seconds);
    C::LayoutNode* view = index == 0 ? hud.getWaitingForPlayersView() : hud.getWaitingForHostView();
    trace.line("waiting for %s %s over %.2f s", name, show ? "shown" : "hidden", double(seconds));
    frames(harness, seconds + 2.0f / 60.0f, [&](uint32_t frame) {
        trace.line("frame %2u alpha %.3f visible %d", frame, alphaOf(*view), int(view->isVisible()));
    });
}

void traceGrading(ScenarioTrace& trace, UiHarness& harness, G::GameWorldView& view, float seconds, uint32_t every)
{
    const C::GradedViewRTNode& node = view.worldNode();
    uint32_t frame = 0;
    frames(harness, seconds, [&](uint32_t at) {
        frame = at;
        if (at % every == 0)
            trace.line("frame %3u respawn weight %.3f level weight %.3f", at,
                       node.getWeight(InGameHUDVC::kRespawnLutLayer), node.getWeight(InGameHUDVC::kLevelLutLayer));
    });
    (void)frame;
}

} // namespace

void runHudEffects(ScenarioTrace& trace)
{
    UiHarness harness(2048, 1024);
    std::string error;
    if (!addHudTextures(*harness.textures(), error))
        trace.line("%s", error.c_str());
    InGameHUDVC hud;
    // Touch control: the tray's container is active and the tray runs its
    // fades.
    hud.buildLayout(false, InGameHUDVC::InputFacts{8, false, true, 1, false});
    hud.setElementVisible(InGameHUDVC::kAllElements, true, false);
    // The overlays' elements off: every apply of the mask hides them.
    hud.setElementVisible(33, false, false);
    hud.setElementVisible(40, false, false);
    hud.setWaitingForPlayersVisible(false, 0.0f);
    hud.setWaitingForHostVisible(false, 0.0f);
    harness.host(hud);
    harness.step();

    trace.line("== menu");
    traceMenu(trace, harness, hud, true, 0.55f);
    traceMenu(trace, harness, hud, false, 0.55f);
    hud.setMenuOpen(true);
    hud.setMenuOpen(true);
    trace.line("setMenuOpen true twice: tray actions %d", int(hud.getAbilityTray()->hasActions()));
    frames(harness, 0.55f, [](uint32_t) {});
    trace.line("after 0.55 s: tray alpha %.3f column position %.2f %.2f", alphaOf(*hud.getAbilityTray()),
               hud.getBossBarColumn().mPosition.x, hud.getBossBarColumn().mPosition.y);

    trace.line("== waiting overlays");
    traceOverlay(trace, harness, hud, 0, true, 0.2f);
    traceOverlay(trace, harness, hud, 0, false, 0.2f);
    traceOverlay(trace, harness, hud, 1, true, 0.2f);
    traceOverlay(trace, harness, hud, 1, false, 0.0f);

    trace.line("== grading and death fade without a world view");
    hud.installRespawnGrading();
    hud.showDeathFade();
    trace.line("installed %d death fade visible %d", int(hud.isRespawnGradingInstalled()),
               int(hud.getDeathFade().isVisible()));

    trace.line("== grading");
    G::GameWorldView view;
    view.setSize(512, 256);
    harness.add(view);
    hud.setGameWorldView(&view);
    // The level's own grading, at full weight (the respawn table stands in
    // for its texels).
    view.addColorLutLayer(hud.getRespawnLut().readyTexture(), InGameHUDVC::kLevelLutLayer, 1.0f);
    hud.installRespawnGrading();
    hud.installRespawnGrading();
    trace.line("installed %d layers %u", int(hud.isRespawnGradingInstalled()),
               unsigned(view.worldNode().lookupTables().size()));
    hud.blendInRespawnGrading();
    trace.line("blend in");
    traceGrading(trace, harness, view, 6.2f, 15);
    hud.resetRespawnGrading();
    trace.line("reset");
    traceGrading(trace, harness, view, 0.05f, 1);

    trace.line("== death fade");
    hud.showDeathFade();
    C::RectNode& fade = hud.getDeathFade();
    frames(harness, 4.0f, [&](uint32_t frame) {
        if (frame % 15 == 0)
            trace.line("frame %3u death fade alpha %.3f visible %d", frame, alphaOf(fade), int(fade.isVisible()));
    });
    hud.setGameWorldView(nullptr);
    view.detach(false, false);
    harness.unhost(hud);
}

} // namespace Kiv::Testing
