// The markup toggles page (Testing/MarkupTogglesPage.h) in a 480 x 256 view
// of the built-in theme at 60 fps: a tab bar of three buttons and a group
// of three toggle buttons with a fourth toggle of its own, built from
// markup text, then tapped with the mouse and toggled by name over eight
// steps. Each step traces the bar's selected index, the toggles' selection,
// the group's size and current member; every select event heard on the way
// is a line with its data, user flag, sender and index.
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/MarkupTogglesPage.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"

#include <string>

namespace Kiv::Testing {

void runMarkupToggles(ScenarioTrace& trace)
{
    Kiv::UI::registerUIMLCoreTypes();
    UiHarness harness(kTogglesPageWidth, kTogglesPageHeight);
    UiThemeAssets assets(harness);
    if (!assets.ok() || assets.registerTheme() == 0) {
        trace.line("theme missing");
        return;
    }
    TogglesPage page(harness, [&trace](const std::string& text) { trace.line("%s", text.c_str()); });
    if (!page.build()) {
        trace.line("page missing");
        return;
    }
    page.run();
}

} // namespace Kiv::Testing
