// Two markup panel buttons of one application style "face" in a 240 x 120
// view on the UI bench at 60 frames a second. The style's template shows a
// caption bound to "Title" (each button gives its own as an extra
// attribute) and a state line bound to "Glow", which the style's value map
// sets per state; both bounces are on. Over ten frames the first button is
// pressed and released by the mouse, then the second is disabled by its
// setter name and pressed. Every frame gives each button's visual state,
// the texts its face shows, its content node's scale (the bounce) and the
// click events.
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Node/Node.h"
#include "KivUI/Controls/Label.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/MarkupPanelButton.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TempDir.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <cmath>
#include <string>

namespace Kiv::Testing {

namespace {

using Kiv::UI::MarkupPanelButton;

// The same number is given to the registry and to the document manager; the two have to agree for
// the manager to work in the registered theme.
constexpr uint32_t kTheme = 0x9b17;

// "Title" has no setter here, so its text comes from each button's own attribute. "Glow" has the
// base value "off" and its own values for DOWN and DISABLED alone, so the second label tells which
// of the state entries is in force.
constexpr const char* kApplication =
    "<Application><Application.Resources>"
    "<Style Key=\"face\" TargetType=\"PanelButton\">"
    "<Setter Property=\"TriggeredBounce\" Value=\"true\"/>"
    "<Setter Property=\"ReleasedBounce\" Value=\"true\"/>"
    "<Setter Property=\"Glow\" Value=\"off\"/>"
    "<State Name=\"DOWN\"><Setter Property=\"Glow\" Value=\"on\"/></State>"
    "<State Name=\"DISABLED\"><Setter Property=\"Glow\" Value=\"dim\"/></State>"
    "<Style.Template><BoxLayout Direction=\"VERTICAL\">"
    "<Label Name=\"Caption\" Text=\"{Binding Path=Title}\"/>"
    "<Label Name=\"State\" Text=\"{Binding Path=Glow}\"/>"
    "</BoxLayout></Style.Template></Style>"
    "</Application.Resources></Application>";

// Two buttons of 96 take 192 of the view's 240 units, so both fit side by side and can be hit. The
// run finds them by the names A and B, and the style name has to match the key in the application
// document.
constexpr const char* kPage = "<ContentPage><BoxLayout Direction=\"HORIZONTAL\">"
                              "<PanelButton Name=\"A\" Style=\"face\" Title=\"Play\" Width=\"96\" Height=\"48\"/>"
                              "<PanelButton Name=\"B\" Style=\"face\" Title=\"Shop\" Width=\"96\" Height=\"48\"/>"
                              "</BoxLayout></ContentPage>";

bool put(ScenarioTrace& trace, const TempDir& folder, const char* url, const char* xml)
{
    std::string bytes, error;
    // A document that does not compile is never written, as the second call is skipped. The error
    // text is the compiler's; the writer reports only by its result.
    if (!compileUiml(xml, bytes, error) || !FontDocumentWriter::putHashed(folder.path(), url, bytes)) {
        trace.line("document %s not written: %s", url, error.c_str());
        return false;
    }
    return true;
}

// Gives "-" when there is no face view, no node of that name or a node that is not a label, so a
// label that exists but is empty still reads differently in the trace.
std::string text(Kiv::UI::ViewController* face, const char* name)
{
    auto* label = face ? dynamic_cast<Kiv::UI::Label*>(face->findInstanceNode(name)) : nullptr;
    return label ? label->getText().str().c_str() : "-";
}

// Asks the button for its content node and face view on every call, so it does not hold on to
// pointers from an earlier frame. A scale of 0 stands for no content node, and the bounce is read
// from the x axis alone.
void traceButton(ScenarioTrace& trace, const char* name, MarkupPanelButton& button)
{
    const Kiv::Composite::LayoutNode* content = button.content();
    trace.line("  %s state %u enabled %d face \"%s\" \"%s\" scale %.4f", name, unsigned(button.getState()),
               button.isEnabled() ? 1 : 0, text(button.contentView(), "Caption").c_str(),
               text(button.contentView(), "State").c_str(), content ? content->mScale.x : 0.0f);
}

// Rounds down to whole units: corners (10, 21) and (107, 69) give 58.5 and 45, so the point is
// (58, 45).
Kiv::Math::Vector2 centre(Kiv::Composite::Node& node)
{
    Kiv::Math::Vector2 topLeft, bottomRight;
    node.getPixelRect(topLeft, bottomRight);
    return {std::floor((topLeft.x + bottomRight.x) / 2), std::floor((topLeft.y + bottomRight.y) / 2)};
}

} // namespace

// The theme registry and the document manager are set up before the view and torn down after it,
// which is why the view has a block of its own.
void runMarkupPanelButton(ScenarioTrace& trace)
{
    Kiv::UI::registerUIMLCoreTypes();
    UiHarness harness(240, 120);
    TempDir folder;
    // Both documents are written before the file system, registry and manager are created, so
    // returning here leaves none of those to destroy.
    if (!put(trace, folder, "ui://App.xaml", kApplication) || !put(trace, folder, "ui://Buttons.xaml", kPage))
        return;
    Kiv::VFS::createFileSystem(false);
    Kiv::VFS::mount("ui", folder.path().c_str(), false);
    Kiv::UI::createThemeRegistry();
    Kiv::UI::registerTheme(kTheme);
    Kiv::UI::UIMLDocumentManager* documents = Kiv::UI::UIMLDocumentManager::create();
    documents->setTheme(kTheme);
    // Set before the page is loaded, because the style "face" that both buttons name is declared
    // in the application document.
    documents->setApplicationDocument("Solvane", "ui://App.xaml");
    {
        Kiv::UI::ViewController view;
        view.getView()->setSize(240.0f, 120.0f);
        view.getView()->setPosition({120.0f, 60.0f});
        harness.add(*view.getView());
        // The page was stored with its .xaml ending and is asked for without it, so the load also
        // depends on the ending being supplied on the way. The next traced line tells whether a
        // document was found.
        view.setLayout("ui://Buttons");
        auto* a = dynamic_cast<MarkupPanelButton*>(view.findInstanceNode("A"));
        auto* b = dynamic_cast<MarkupPanelButton*>(view.findInstanceNode("B"));
        trace.line("page %s, buttons %s", view.document() ? "loaded" : "missing", a && b ? "built" : "missing");
        if (a && b) {
            harness.setSink([&trace](const std::string& line) { trace.line("  %s", line.c_str()); });
            harness.record(*view.getView(), "view", {Kiv::UI::EVENT_COMMAND_CLICK});
            // The layout pass has to run once before the centres are taken. They are then kept for
            // all ten frames, so the bounce's scaling does not shift where the mouse goes.
            harness.step();
            const Kiv::Math::Vector2 atA = centre(*a);
            const Kiv::Math::Vector2 atB = centre(*b);
            for (uint32_t frame = 0; frame < 10; ++frame) {
                std::string input;
                // Input is given before the frame's step, so its effect can show in the same
                // frame's lines. A is down for the steps of frames 1, 2 and 3 and is released
                // ahead of the step of frame 4.
                switch (frame) {
                case 1: harness.press(atA.x, atA.y); input = "press A"; break;
                case 4: harness.release(atA.x, atA.y); input = "release A"; break;
                case 6: {
                    const Kiv::UI::NamedItem* item = view.findNamedItem(Kiv::Base::hashFnv1a("B"));
                    const uint32_t key = Kiv::Base::hashFnv1a("SetEnabled");
                    const Kiv::Base::String off("false");
                    // Each part guards the next, so an item that was not recorded, or that has no
                    // element, is reported as refused in the same way as a setter that answers
                    // false.
                    const bool set = item && item->mpElement &&
                                     item->mpElement->invokeSetter(&view, item->mpItem, &key, &off, nullptr);
                    input = set ? "SetEnabled false on B" : "SetEnabled refused";
                    break;
                }
                // B is pressed one frame after it was disabled, so a step has passed in which its
                // face can change to the DISABLED values before the mouse arrives.
                case 7: harness.press(atB.x, atB.y); input = "press B"; break;
                case 8: harness.release(atB.x, atB.y); input = "release B"; break;
                default: break;
                }
                // Written before the step so that click events, which reach the trace through the
                // sink during the step, are listed under their own frame.
                trace.line("frame %u%s%s", harness.frame(), input.empty() ? "" : " ", input.c_str());
                harness.step();
                traceButton(trace, "A", *a);
                traceButton(trace, "B", *b);
            }
            // The sink holds a reference to the trace and is dropped once the frames are done.
            harness.setSink(nullptr);
        }
        view.getView()->removeFromParent(false);
    }
    Kiv::UI::UIMLDocumentManager::destroy();
    // The style table is reached through a static call and is not tied to this view, so it is
    // emptied here to keep "face" from staying behind for a later run.
    MarkupPanelButton::styles().clear();
    Kiv::UI::destroyThemeRegistry();
    Kiv::VFS::destroyFileSystem();
}

} // namespace Kiv::Testing
