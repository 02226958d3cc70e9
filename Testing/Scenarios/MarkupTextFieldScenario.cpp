// A markup page with a masked text field and a tooltip, on the UI bench at
// 60 fps: the tooltip is held by a tooltip holder and shown beside the
// field; the field is focused, typed into through the keyboard injection
// path, set in error by its setter name, cleared and left over eight frames.
// Every frame gives the field's visual state, its text, whether it is
// masked, the tooltip's visibility and side, and the editing events the
// field's three actions heard.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivUI/Controls/TextField.h"
#include "KivUI/Controls/Tooltip.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/TextFieldElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Platform/UIKit/KeyboardInjection.h"
#include "Platform/UIKit/RootView.h"
#include "Platform/UIKit/VirtualTextField.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"

#include <memory>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

// The field has to stay the first child of the box, since runMarkupTextField reaches it as the
// first child of the root's first child. The limit of six leaves room for the three digits typed
// later.
constexpr const char* kPage = "<LayoutNode><BoxLayout Direction=\"TOP_TO_BOTTOM\">"
                              "<TextField Name=\"Pin\" Secure=\"true\" PlaceholderText=\"PIN\" "
                              "MaximumCharacters=\"6\" Width=\"160\" Height=\"28\"/>"
                              "<Tooltip Name=\"Hint\"/>"
                              "</BoxLayout></LayoutNode>";

// Writes down each editing event the field's actions run for.
struct EventNote : public Kiv::UI::ActionElement {
    // Both pointers are kept as they are, so the vector has to outlive each use of the note. The
    // names passed in are string literals, which live for the whole program.
    EventNote(std::vector<std::string>* notes, const char* name) : mpNotes(notes), mpName(name) {}
    // The recording happens here, while the action is being asked for, and null is returned
    // because there is no action to run. An entry reads, for example,
    // "TextUpdated(UI::EVENT_TEXT_UPDATED)".
    Kiv::Composite::Action* createAction(Kiv::UI::ViewController*, Kiv::UI::BaseElement*, Kiv::Composite::Node*,
                                         Kiv::Composite::Event* event) override
    {
        // The null test comes first because the other branches read the event's id.
        const char* id = !event                                       ? "-"
                         : event->mId == Kiv::UI::EVENT_TEXT_BEGIN   ? "UI::EVENT_TEXT_BEGIN"
                         : event->mId == Kiv::UI::EVENT_TEXT_UPDATED ? "UI::EVENT_TEXT_UPDATED"
                         : event->mId == Kiv::UI::EVENT_TEXT_ENDED   ? "UI::EVENT_TEXT_ENDED"
                                                                     : "other";
        mpNotes->push_back(std::string(mpName) + "(" + id + ")");
        return nullptr;
    }
    std::vector<std::string>* mpNotes;
    const char* mpName;
};

// The bound is checked before the table is read, so an unknown state prints "?".
const char* stateName(uint8_t state)
{
    return state < Kiv::UI::TextField::kStateNameCount ? Kiv::UI::TextField::kStateNames[state] : "?";
}

// Builds the masked text itself, with one star per byte of the string, and does not read what the
// field draws. A secure field holding "12" gives "**".
std::string shownText(const Kiv::UI::TextField& field)
{
    const std::string text = field.text().str();
    return field.isSecure() ? std::string(text.size(), '*') : text;
}

// Joins the notes heard since the previous call with spaces and writes them with the field's and
// tooltip's state on one line.
void traceFrame(ScenarioTrace& trace, const UiHarness& harness, const Kiv::UI::TextField& field,
                const Kiv::UI::Tooltip& tooltip, std::vector<std::string>& notes)
{
    std::string heard;
    for (const std::string& note : notes)
        heard += (heard.empty() ? "" : " ") + note;
    // Emptied on each call, so an event appears only in the first frame line after it was heard.
    notes.clear();
    trace.line("frame %u state %s text \"%s\" shown \"%s\" masked %d error %d tooltip %s side %u events [%s]",
               harness.frame(), stateName(field.getState()), field.text().str().c_str(), shownText(field).c_str(),
               field.isSecure() ? 1 : 0, field.mInput.mbError, tooltip.isVisible() ? "shown" : "hidden",
               unsigned(tooltip.position()), heard.c_str());
}

} // namespace

void runMarkupTextField(ScenarioTrace& trace)
{
    // The root view is shared state, so it is reset here and again at the end to keep one run's
    // keyboard state out of the next.
    Kiv::Platform::RootView::shared().reset();
    Kiv::UI::registerUIMLCoreTypes();
    UiHarness harness(240, 120);
    // The registry is there before any control is built and is destroyed only after the block
    // below has ended the view's life.
    Kiv::UI::createThemeRegistry();
    Kiv::UI::registerTheme(Kiv::Base::hashFnv1a("markup-textfield"));
    {
        Kiv::UI::UIMLDocument document;
        Kiv::UI::UIMLTextDataLoader reader;
        const std::string xml = kPage;
        document.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        Kiv::UI::TextFieldElement* element = nullptr;
        // Each level is tested for being empty before its first child is read; the short circuit
        // makes the chained indexing possible.
        if (document.mpRoot && !document.mpRoot->children().empty() &&
            !document.mpRoot->children()[0]->children().empty())
            element = dynamic_cast<Kiv::UI::TextFieldElement*>(document.mpRoot->children()[0]->children()[0]);
        trace.line("page %s, field element %s", document.mpRoot ? "read" : "missing", element ? "found" : "missing");
        if (!element)
            return;
        std::vector<std::string> notes;
        // Each slot gets a note with its own name, so the trace tells which action ran as well as
        // which event it received. They are set before the view is instantiated from the element.
        element->mTextEditStart.mpAction = new EventNote(&notes, "TextEditStart");
        element->mTextUpdated.mpAction = new EventNote(&notes, "TextUpdated");
        element->mTextEditEnd.mpAction = new EventNote(&notes, "TextEditEnd");

        Kiv::UI::ViewController view;
        view.instantiate(&document);
        harness.host(*view.getView());
        auto* field = dynamic_cast<Kiv::UI::TextField*>(view.findInstanceNode("Pin"));
        auto* tooltip = dynamic_cast<Kiv::UI::Tooltip*>(view.findInstanceNode("Hint"));
        trace.line("field %s, tooltip %s", field ? "built" : "missing", tooltip ? "built" : "missing");
        if (field && tooltip) {
            // A style id of 0 on the tooltip means it has none of its own, and the default id is
            // printed instead.
            trace.line("field limit %u placeholder \"%s\" tooltip style %08x", unsigned(field->mInput.mMaxCharacters),
                       field->mInput.mPlaceholderNode.layout().getText().str().c_str(),
                       unsigned(tooltip->mStyleId ? tooltip->mStyleId : tooltip->defaultStyleId()));
            // The holder points at a tooltip that belongs to the view, so it lives in this inner
            // block and is cleared before the view is taken down.
            Kiv::UI::TooltipHolder holder;
            holder.setTooltip(tooltip, false, false);
            harness.step();
            traceFrame(trace, harness, *field, *tooltip, notes);

            trace.line("-- the holder shows the tooltip below the field");
            // The side asked for here can be compared with the "side" number in the frame lines.
            holder.showTooltip(Kiv::Base::WString("Six digits"), field, Kiv::UI::TooltipRequest{7},
                               Kiv::UI::Tooltip::kBelow, false);
            harness.step();
            traceFrame(trace, harness, *field, *tooltip, notes);

            trace.line("-- the field is focused and the keyboard taken");
            // The field starts editing before the keyboard is begun, and the platform's text field
            // is read only after both. Its secure flag shows whether the markup's Secure attribute
            // reached the platform widget.
            field->beginEditing();
            const bool begun = Kiv::Platform::injectTextBegin();
            const Kiv::Platform::VirtualTextField* widget = Kiv::Platform::RootView::shared().topTextField();
            trace.line("keyboard %s secure %d", begun && widget ? "up" : "missing",
                       widget && widget->isSecureTextEntry() ? 1 : 0);
            harness.step();
            traceFrame(trace, harness, *field, *tooltip, notes);

            trace.line("-- typing 1, 2, 3, one a frame");
            // A step after each digit gives every keystroke its own frame line, so the text can be
            // followed as it grows from "1" to "12" to "123".
            for (const char* typed : {"1", "2", "3"}) {
                Kiv::Platform::injectTextType(typed);
                harness.step();
                traceFrame(trace, harness, *field, *tooltip, notes);
            }

            trace.line("-- SetError true by name");
            const uint32_t errorKey = Kiv::Base::hashFnv1a("SetError");
            const Kiv::Base::String on("true");
            // The setter is chosen by the hash of its name and the value is passed as text, the
            // same form in which markup attributes are written.
            element->invokeSetter(&view, view.findItemByPath("Pin"), &errorKey, &on, nullptr);
            harness.step();
            traceFrame(trace, harness, *field, *tooltip, notes);

            trace.line("-- SetText empty by name, SetSecure false, the keyboard dismissed");
            const uint32_t textKey = Kiv::Base::hashFnv1a("SetText");
            const uint32_t secureKey = Kiv::Base::hashFnv1a("SetSecure");
            const Kiv::Base::String empty("");
            const Kiv::Base::String off("false");
            // No step separates these three calls, so the cleared text, the lifted mask and the
            // end of typing all fall in the same frame.
            element->invokeSetter(&view, view.findItemByPath("Pin"), &textKey, &empty, nullptr);
            element->invokeSetter(&view, view.findItemByPath("Pin"), &secureKey, &off, nullptr);
            Kiv::Platform::injectTextEnd();
            // Several frames are traced so that state changes that do not finish within one step
            // are recorded too.
            for (int frame = 0; frame < 8; ++frame) {
                harness.step();
                traceFrame(trace, harness, *field, *tooltip, notes);
            }
            // Lets go of the tooltip while the view that contains it is still built.
            holder.clearTooltip();
        }
        // The view leaves the harness before its contents are torn down, and the document outlives
        // both steps.
        harness.unhost(*view.getView());
        view.instantiate(nullptr);
    }
    Kiv::UI::destroyThemeRegistry();
    Kiv::Platform::RootView::shared().reset();
}

} // namespace Kiv::Testing
