// A markup list of five items, the fourth disabled, in single selection on
// the UI bench at 60 fps, with actions for its select and deselect events.
// Over ten frames items are tapped with the mouse and the list's selection
// mode is switched by its name to "SELECT_MULTI" and back to
// "SELECT_SINGLE" (the mode has no setter, so a named set answers false).
// Every frame gives the selected indices, the list's events and the
// actions run.
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Node/Node.h"
#include "KivUI/Controls/List.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Elements/LayoutItemValues.h"
#include "KivUIML/Elements/ListElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/Scenarios/MarkupActionNote.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"

#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;
using Kiv::UI::List;

// The first child of the root has to stay the list, since the run takes the list element from
// children()[0], and the name "Menu" has to stay too, since both the built node and the named item
// are looked up by its hash. Item indices in the taps follow the order here, so "Locked" is index
// 3.
constexpr const char* kPage =
    "<LayoutNode>"
    "<List Name=\"Menu\" SelectionMode=\"SELECT_SINGLE\" Spacing=\"2\" Width=\"200\" Height=\"120\">"
    "<ListItem Label=\"Play\" Width=\"180\" Height=\"20\"/>"
    "<ListItem Label=\"Store\" Width=\"180\" Height=\"20\"/>"
    "<ListItem Label=\"Settings\" Width=\"180\" Height=\"20\"/>"
    "<ListItem Label=\"Locked\" Enabled=\"false\" Width=\"180\" Height=\"20\"/>"
    "<ListItem Label=\"Quit\" Width=\"180\" Height=\"20\"/>"
    "</List></LayoutNode>";

// Holds references only and owns nothing, so it is made once the list and its element are known to
// exist, and is used while the view, document and notes are still in scope.
struct Bench {
    ScenarioTrace& mTrace;
    UiHarness& mHarness;
    Kiv::UI::ViewController& mView;
    List& mList;
    Kiv::UI::ListElement& mElement;
    std::vector<std::string>& mNotes;

    // Builds the list of indices by asking the list about each item in turn. A comma goes in only
    // when an index is already there, so items 0 and 4 give "0,4" and no selection gives an empty
    // pair of brackets.
    void frame()
    {
        std::string selected;
        for (uint32_t i = 0; i < mList.itemCount(); ++i)
            if (mList.isItemSelected(i))
                selected += (selected.empty() ? "" : ",") + std::to_string(i);
        mTrace.line("frame %u mode %u selected [%s] actions [%s]", mHarness.frame(), unsigned(mList.selectionMode()),
                    selected.c_str(), takeNotes(mNotes).c_str());
    }

    // Goes through the harness's mouse input, not the list's own methods, so hit testing and the
    // enabled state play their part. Press and release each get a step of their own, so the
    // control sees them in separate frames, and only the state after the second step is traced.
    void tap(uint32_t index)
    {
        const List::Entry* entry = mList.entry(index);
        // A missing entry ends the tap before any step, so no time passes and no frame line is
        // written for it.
        if (!entry || !entry->mpControl) {
            mTrace.line("-- item %u missing", index);
            return;
        }
        Kiv::Math::Vector2 topLeft, bottomRight;
        entry->mpControl->getPixelRect(topLeft, bottomRight);
        // The middle of the rectangle is the point tapped: corners (10, 20) and (190, 40) would
        // give (100, 30). The corners are read anew for each tap, so the point follows the list's
        // current layout.
        const float x = (topLeft.x + bottomRight.x) / 2, y = (topLeft.y + bottomRight.y) / 2;
        mTrace.line("-- tap item %u at (%.0f, %.0f)", index, x, y);
        mHarness.press(x, y);
        mHarness.step();
        mHarness.release(x, y);
        mHarness.step();
        frame();
    }

    void switchMode(const char* mode)
    {
        const uint32_t key = Kiv::Base::hashFnv1a("SetSelectionMode");
        const Kiv::Base::String text(mode);
        const Kiv::UI::NamedItem* named = mView.findNamedItem(Kiv::Base::hashFnv1a("Menu"));
        // The item check comes first, so a name the view has not recorded answers false without a
        // call. The key and the text are passed by address and have to live until the call
        // returns.
        const bool byAccessor = named && named->mpElement->invokeSetter(&mView, named->mpItem, &key, &text, nullptr);
        // The mode has no setter: its name is read into the element's member
        // and the list is given the mode it names.
        const bool read = mElement.mSelectionMode.parse(mode);
        mTrace.line("-- mode %s (SetSelectionMode answers %d, read %d)", mode, byAccessor ? 1 : 0, read ? 1 : 0);
        // Runs whatever the two answers were, so the line traced just before is where a mode name
        // that did not parse shows up. The element's member is resolved against the view to the
        // enum type the list takes.
        mList.setSelectionMode(Kiv::UI::effectiveValue(mElement.mSelectionMode, &mView,
                                                        Kiv::RTTI::typeOf<List::SelectionMode>()));
        mHarness.step();
        frame();
    }
};

} // namespace

// Makes ten frame lines out of 17 steps: one step before any input, two for each of the seven taps
// and one for each of the two mode switches.
void runMarkupLists(ScenarioTrace& trace)
{
    Kiv::UI::registerUIMLCoreTypes();
    UiHarness harness(256, 128);
    {
        Kiv::UI::UIMLDocument document;
        Kiv::UI::UIMLTextDataLoader reader;
        const std::string xml = kPage;
        document.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        Kiv::UI::ListElement* element = nullptr;
        // The empty check guards the index, and the cast leaves null when the first child is some
        // other element. In either case the view is never instantiated and the list is traced as
        // missing.
        if (document.mpRoot && !document.mpRoot->children().empty())
            element = dynamic_cast<Kiv::UI::ListElement*>(document.mpRoot->children()[0]);
        trace.line("page %s, list element %s", document.mpRoot ? "read" : "missing", element ? "found" : "missing");
        std::vector<std::string> notes;
        Kiv::UI::ViewController view;
        if (element) {
            // The actions go on the element before the view is instantiated from it. They keep the
            // address of the notes, which are declared ahead of the view and so outlive it.
            element->mItemSelected.mpAction = new MarkupActionNote(&notes, "ItemSelected");
            element->mItemDeselected.mpAction = new MarkupActionNote(&notes, "ItemDeselected");
            view.instantiate(&document);
        }
        auto* list = dynamic_cast<List*>(view.findNamedNode(Kiv::Base::hashFnv1a("Menu")));
        trace.line("list %s, items %u", list ? "built" : "missing", list ? list->itemCount() : 0u);
        if (list && element) {
            for (uint32_t i = 0; i < list->itemCount(); ++i) {
                const List::Entry* entry = list->entry(i);
                const auto* item = dynamic_cast<const Kiv::UI::ListItem*>(entry->mpControl);
                // An enabled value of -1 means the entry's control is not a ListItem, which keeps
                // it apart from a disabled item's 0.
                trace.line("item %u selectable %u enabled %d hittable %d", i, unsigned(entry->mbSelectable),
                           item ? int(item->isEnabled()) : -1,
                           entry->mpControl->hasFlag(C::kNodeHittable) ? 1 : 0);
            }
            harness.host(*view.getView());
            Bench bench{trace, harness, view, *list, *element, notes};
            // One step has to pass before the first tap, because the taps aim at rectangles that
            // the layout pass sets.
            harness.step();
            bench.frame();

            bench.tap(0);
            bench.tap(2);
            // Index 3 is the disabled item, tapped while item 2 was the last one tapped, so the
            // trace shows whether the selection moves.
            bench.tap(3);
            bench.switchMode("SELECT_MULTI");
            bench.tap(0);
            bench.tap(4);
            // Item 0 is tapped a second time in multi mode with item 4 tapped in between, which
            // shows what a repeated tap does to one item while others may be selected.
            bench.tap(0);
            bench.tap(1);
            bench.switchMode("SELECT_SINGLE");
            harness.unhost(*view.getView());
        }
        // The view lets go of the document while the document is still alive.
        view.instantiate(nullptr);
    }
}

} // namespace Kiv::Testing
