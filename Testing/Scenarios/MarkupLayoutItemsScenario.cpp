// A page of nested layout nodes in a 320 x 240 view hosted as a screen is:
// a header, a panel carrying a row of a push button and a tagged node (in a
// node of the row's own, as the panel has a second child) and a badge placed
// by its margins, and a hidden footer, with size policies, anchors, user
// tags and focus links; the push button names a page style whose "Hover" state has an
// action for entering and one for leaving. After one layout pass the item
// tree is traced (frame, flags, layout word, tag and focus neighbours); then
// the button changes state three times (to HOVER with the data flag, to
// DOWN, to HOVER without it) and each style action the view hears is traced
// with the button's alpha after the next frame.
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivUI/Controls/Control.h"
#include "KivUIML/Core/BaseProperty.h"
#include "KivUIML/Core/MarkupEvents.h"
#include "KivUIML/Core/UIMLEvents.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/FocusElement.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/Scenarios/MarkupTrace.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"

#include <string>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;

const char* const kPage =
    "<ContentPage><ContentPage.Resources>"
    "<Style Key=\"Glow\" TargetType=\"PushButton\"><State Name=\"Hover\" "
    "Activated=\"{AlphaTo Alpha=0.5 Duration=0}\" Deactivated=\"{AlphaTo Alpha=1 Duration=0}\"/></Style>"
    "</ContentPage.Resources>"
    "<BoxLayout Direction=\"VERTICAL\">"
    "<LayoutNode Name=\"Header\" UserTag=\"header\" Height=\"40\" SizePolicyH=\"EXPANDING\" Anchor=\"0,0\"/>"
    "<LayoutNode Name=\"Panel\" UserTag=\"panel\" SizePolicy=\"EXPANDING\">"
    "<BoxLayout Direction=\"HORIZONTAL\" Margins=\"8,0,8,0\">"
    "<PushButton Name=\"Ok\" UserTag=\"ok\" Style=\"Glow\" Width=\"80\" Height=\"30\" Alignment=\"ALIGN_TOP_LEFT\"/>"
    "<LayoutNode Name=\"Cancel\" UserTag=\"cancel\" Width=\"60\" MinHeight=\"20\" SizePolicyV=\"EXPANDING\" "
    "Anchor=\"1,1\" Alignment=\"ALIGN_BOTTOM_RIGHT\"/>"
    "</BoxLayout>"
    "<LayoutNode Name=\"Badge\" UserTag=\"badge\" Width=\"20\" Height=\"20\" Margins=\"2.9,3,0,0\" MarginTop=\"6\" "
    "Alignment=\"ALIGN_TOP_LEFT\"/>"
    "</LayoutNode>"
    "<LayoutNode Name=\"Footer\" UserTag=\"footer\" Visible=\"false\" LayoutWhenHidden=\"true\" MinHeight=\"20\" "
    "MaxWidth=\"200\" SizePolicyV=\"FIXED\" Alignment=\"ALIGN_BOTTOM_RIGHT\" UseForChildBounds=\"false\"/>"
    "</BoxLayout></ContentPage>";

// The layout item element of the name in the element tree, or null.
Kiv::UI::LayoutNodeElement* findElement(Kiv::UI::BaseElement* element, const char* name)
{
    if (!element)
        return nullptr;
    auto* item = dynamic_cast<Kiv::UI::LayoutNodeElement*>(element);
    if (item && item->mName.mHash == Kiv::Base::hashFnv1a(name))
        return item;
    for (Kiv::UI::BaseElement* child : element->children())
        if (Kiv::UI::LayoutNodeElement* found = findElement(child, name))
            return found;
    return nullptr;
}

struct Heard {
    ScenarioTrace* mpTrace;
};

// One line per style action the view hears: the action's markup and the tag
// of the node it runs on.
void onStyleAction(uint64_t stored, C::Event& event, uint64_t)
{
    if (!event.isType(Kiv::UI::kEventStyleAction))
        return;
    const auto& record = static_cast<const Kiv::UI::StyleActionEvent&>(event);
    const auto* action = static_cast<const Kiv::UI::EventAction*>(record.getData());
    reinterpret_cast<Heard*>(uintptr_t(stored))
        ->mpTrace->line("style action %s on %04x", action ? action->mProperty.text().c_str() : "(none)",
                        record.mpTargetNode ? unsigned(record.mpTargetNode->getNameHash()) : 0u);
}

} // namespace

void runMarkupLayoutItems(ScenarioTrace& trace)
{
    Kiv::UI::registerUIMLCoreTypes();
    UiHarness harness(320, 240);
    Kiv::UI::UIMLTextDataLoader reader;
    const std::string xml(kPage);
    Kiv::UI::UIMLDocument document;
    document.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    trace.line("page %s", document.mpRoot ? "read" : "missing");
    if (!document.mpRoot)
        return;

    // Focus links are given to the elements as a focus element would: by
    // name, by a path through an element that embeds no view (none), an
    // unknown name (none) and an empty name (the neighbour is kept).
    Kiv::UI::FocusElement headerFocus, okFocus, cancelFocus;
    headerFocus.mDown = "Ok";
    okFocus.mUp = "Header";
    okFocus.mRight = "Cancel";
    okFocus.mDown = "Nowhere";
    cancelFocus.mLeft = "Ok";
    cancelFocus.mUp = "Panel/Header";
    const struct {
        const char* mName;
        Kiv::UI::FocusElement* mpFocus;
    } links[] = {{"Header", &headerFocus}, {"Ok", &okFocus}, {"Cancel", &cancelFocus}};
    for (const auto& link : links)
        if (Kiv::UI::LayoutNodeElement* element = findElement(document.mpRoot, link.mName))
            element->mFocus = link.mpFocus;

    {
        Kiv::UI::ViewController view;
        Heard heard{&trace};
        view.getView()->addListener(Kiv::UI::kEventStyleAction,
                                    C::EventHandler::function(&onStyleAction, uint64_t(uintptr_t(&heard))));
        harness.host(*view.getView());
        view.instantiate(&document);
        harness.step();
        trace.line("laid out");
        traceItemTree(trace, *view.getView());

        const Kiv::UI::NamedItem* ok = view.findNamedItem(Kiv::Base::hashFnv1a("Ok"));
        auto* button = ok && ok->mpItem ? dynamic_cast<Kiv::UI::Control*>(ok->mpItem->getNode()) : nullptr;
        trace.line("button %s", button ? "found" : "missing");
        if (button) {
            const struct {
                uint8_t mState;
                uint32_t mData;
            } changes[] = {{3, 1}, {1, 1}, {3, 0}};
            for (const auto& change : changes) {
                trace.line("state %u data %u", unsigned(change.mState), unsigned(change.mData));
                button->setState(change.mState, change.mData);
                harness.step();
                trace.line("alpha %u", unsigned(button->getAlpha()));
            }
        }
        harness.unhost(*view.getView());
    }
    for (const auto& link : links)
        if (Kiv::UI::LayoutNodeElement* element = findElement(document.mpRoot, link.mName))
            element->mFocus = nullptr;
}

} // namespace Kiv::Testing
