// A markup switch styled by the application document's theme style "slide"
// (a slide of 0.25 s eased out quadratically, a track and a thumb of the UI
// fixture atlas), built into a 240 x 120 view by the document manager and
// tapped by the mouse on the UI bench. The trace gives what the style gave
// the switch's records, then per frame of the tap and of the 20 frames at 60
// fps that follow it the thumb position and the visual state.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Easing.h"
#include "KivComposite/Node/Node.h"
#include "KivUI/Controls/Switch.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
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

constexpr uint32_t kTheme = 0x5e1f;

// The SELECTED_UP state gives the track fill and the duration again with other values. The record
// lines can thus tell a state's own value from the style's: 2 seconds against 0.25.
constexpr const char* kApplication =
    "<Application><Application.Resources>"
    "<Style Key=\"slide\" TargetType=\"Switch\">"
    "<Setter Property=\"AnimationDuration\" Value=\"0.25\"/>"
    "<Setter Property=\"AnimationEasing\" Value=\"EASE_OUT_QUAD\"/>"
    "<Setter Property=\"TrackFillSource\" Value=\"build://UI/Plaque.tex:background\"/>"
    "<Setter Property=\"ThumbFillSource\" Value=\"build://UI/Plaque.tex:highlight\"/>"
    "<State Name=\"SELECTED_UP\"><Setter Property=\"TrackFillSource\" Value=\"build://UI/Plaque.tex:fill\"/>"
    "<Setter Property=\"AnimationDuration\" Value=\"2\"/></State>"
    "</Style></Application.Resources></Application>";

// The Style value must equal the Key above; the run compares the hash of the same word with the id
// of the style the switch ended up with.
constexpr const char* kPage = "<ContentPage><BoxLayout Direction=\"VERTICAL\">"
                              "<Switch Style=\"slide\" Width=\"96\" Height=\"24\"/>"
                              "</BoxLayout></ContentPage>";

// Writes the document compiled, as the content tool ships it.
bool put(ScenarioTrace& trace, const TempDir& folder, const char* url, const char* xml)
{
    std::string bytes, error;
    // Nothing is written if compiling fails. Only the compiler is handed the error string, so a
    // failed write is reported without a reason of its own.
    if (!compileUiml(xml, bytes, error) || !FontDocumentWriter::putHashed(folder.path(), url, bytes)) {
        trace.line("document %s not written: %s", url, error.c_str());
        return false;
    }
    return true;
}

// The switch has no name in the markup, so it is sought by type. The node itself is tried first,
// then each child's subtree in sibling order; the first match wins, and null means there is none.
Kiv::UI::Switch* findSwitch(Kiv::Composite::Node& node)
{
    if (auto* found = dynamic_cast<Kiv::UI::Switch*>(&node))
        return found;
    for (Kiv::Composite::Node* child = node.mpFirstChild; child; child = child->mpNextSibling)
        if (Kiv::UI::Switch* found = findSwitch(*child))
            return found;
    return nullptr;
}

// Compares the easing with entries of the shared table, so the trace can print a word instead of
// an address. A null easing is a case of its own, and a curve not listed here gives "other".
const char* easingName(Kiv::Composite::Easing easing)
{
    if (!easing)
        return "none";
    if (easing == Kiv::Math::Easing::kTable[Kiv::Math::Easing::kQuadOut])
        return "EASE_OUT_QUAD";
    if (easing == Kiv::Math::Easing::kTable[Kiv::Math::Easing::kLinear])
        return "EASE_LINEAR";
    return "other";
}

void traceFrame(ScenarioTrace& trace, const UiHarness& harness, const Kiv::UI::Switch& control)
{
    trace.line("frame %u thumb %.4f state %u toggled %d", harness.frame(), control.thumbPosition(),
               unsigned(control.getState()), control.isToggled() ? 1 : 0);
}

} // namespace

void runMarkupSwitch(ScenarioTrace& trace)
{
    Kiv::UI::registerUIMLCoreTypes();
    UiHarness harness(240, 120);
    TempDir folder;
    // The second document is not tried if the first fails. Returning here is early enough that no
    // file system, registry or manager needs destroying.
    if (!put(trace, folder, "ui://App.xaml", kApplication) || !put(trace, folder, "ui://Page.xaml", kPage))
        return;
    Kiv::VFS::createFileSystem(false);
    Kiv::VFS::mount("ui", folder.path().c_str(), false);
    Kiv::UI::createThemeRegistry();
    // The theme is registered before the manager is told to use it, and the application document
    // is set once the theme is chosen.
    Kiv::UI::registerTheme(kTheme);
    Kiv::UI::UIMLDocumentManager* documents = Kiv::UI::UIMLDocumentManager::create();
    documents->setTheme(kTheme);
    documents->setApplicationDocument("Solvane", "ui://App.xaml");
    {
        // The inner block ends the view's life before the manager, which supplied its document, is
        // destroyed.
        Kiv::UI::ViewController view;
        // The view is anchored at its centre: placed there, it covers the
        // bench.
        view.getView()->setSize(240.0f, 120.0f);
        // Half of 240 by 120 on each side of (120, 60) spans 0 to 240 and 0 to 120, so bench
        // coordinates and view coordinates agree.
        view.getView()->setPosition({120.0f, 60.0f});
        harness.add(*view.getView());
        // Asked for without the .xaml ending under which it was written; the trace line below
        // tells whether it was found.
        view.setLayout("ui://Page");
        Kiv::UI::Switch* control = findSwitch(*view.getView());
        trace.line("page %s, switch %s", view.document() ? "loaded" : "missing", control ? "built" : "missing");
        if (control) {
            // The records, the switch's place and the thumb's rectangle are read only after these
            // frames, once the layout has run.
            harness.step(2);
            // The pointer is tested first, as a switch without a style has no id to compare.
            const bool styled = control->mpStyle && control->mpStyle->mId == Kiv::Base::hashFnv1a("slide");
            trace.line("style slide %s", styled ? "applied" : "missing");
            // With no matching style the condition fails at once, so no record is read through a
            // style that is not there.
            for (uint8_t state = 0; styled && state < Kiv::UI::SwitchStyleStates::kStateCount; ++state) {
                const Kiv::UI::SwitchStyle* look = control->stateStyle(state);
                trace.line("record %u duration %.3f easing %s track %s thumb %s", unsigned(state),
                           look->mAnimationDuration, easingName(look->mpEasing),
                           look->mTrack.hasContent() ? "set" : "none", look->mThumb.hasContent() ? "set" : "none");
            }
            // A reference, not a copy, so it follows the control. The tap point is worked out from
            // it once, before the tap, and stays put while the thumb slides.
            const Kiv::UI::SwitchRect& thumb = control->mThumbRect;
            trace.line("switch at %.1f %.1f size %.1f x %.1f, thumb at %.1f %.1f size %.1f", control->mPosition.x,
                       control->mPosition.y, control->mWidth, control->mHeight, thumb.mX, thumb.mY, thumb.mWidth);
            traceFrame(trace, harness, *control);
            // On the thumb, at its centre.
            const float x = std::floor(thumb.mX + thumb.mWidth * 0.5f);
            // Rounded down to a whole point, as x is: a top of 48.5 and a height of 24 give 60.5,
            // hence 60.
            const float y = std::floor(thumb.mY + thumb.mHeight * 0.5f);
            trace.line("-- hover, press and release at %.0f %.0f", x, y);
            // Hover, press and release fall in separate frames, so the visual state each one leads
            // to gets its own line.
            harness.hover(x, y);
            harness.step();
            traceFrame(trace, harness, *control);
            harness.press(x, y);
            harness.step();
            traceFrame(trace, harness, *control);
            harness.release(x, y);
            // The first pass also handles the release, which has no step of its own. At 60 fps a
            // slide of 0.25 seconds takes 15 frames, so 20 show it come to rest; one of 2 seconds
            // would need 120 and still be moving at the end.
            for (int frame = 0; frame < 20; ++frame) {
                harness.step();
                traceFrame(trace, harness, *control);
            }
        }
        // Outside the condition because the view was added whether or not a switch was found, and
        // it has to leave the harness before it is destroyed.
        view.getView()->removeFromParent(false);
    }
    // Taken down in the reverse order of creation: the manager, then the themes it works with,
    // then the file system.
    Kiv::UI::UIMLDocumentManager::destroy();
    Kiv::UI::destroyThemeRegistry();
    Kiv::VFS::destroyFileSystem();
}

} // namespace Kiv::Testing
