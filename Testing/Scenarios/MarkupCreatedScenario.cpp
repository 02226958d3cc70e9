// The action a compiled page declares for a layout node's creation, played
// on the node on the UI bench at 60 frames a second: a move, a fade eased
// out with overshoot, a shake (its draws from a fixed source) and a
// dispatched event. Each frame traces the node's position and alpha; the
// dispatched event is a line of its own.
#include "KivBase/Math/Random.h"
#include "KivComposite/Actions/Action.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/BaseProperty.h"
#include "KivUIML/Core/MarkupEvents.h"
#include "KivUIML/Core/UIMLBinaryDataLoader.h"
#include "KivUIML/Elements/LayoutElements.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kiv::Testing {

namespace {

// The page: one layout node whose creation runs the sequence.
const char* const kPage = "<ContentPage><LayoutNode><LayoutNode.Created>"
                          "<MoveBy X=\"40\" Y=\"-20\" Duration=\"0.2\"/>"
                          "<AlphaTo Alpha=\"0.25\" Duration=\"0.1\" Easing=\"EASE_OUT_BACK\"/>"
                          "<Shake StrengthStart=\"6\" StrengthEnd=\"2\" Frequency=\"20\" Duration=\"0.15\"/>"
                          "<Dispatch EventName=\"UI::EVENT_SCREEN_SHOW\" Parameter=\"Created\"/>"
                          "</LayoutNode.Created></LayoutNode></ContentPage>";

// A fixed sequence of draws for the shake.
uint32_t gDraw = 0;
int fixedDraw()
{
    static const int draws[] = {3, 11, 7, 14, 1, 9, 5, 12};
    return draws[gDraw++ % (sizeof draws / sizeof draws[0])];
}

struct Dispatched {
    ScenarioTrace* mpTrace;
    UiHarness* mpHarness;
};

void onDispatched(uint64_t stored, Kiv::Composite::Event& event, uint64_t)
{
    const Dispatched& seen = *reinterpret_cast<const Dispatched*>(uintptr_t(stored));
    const char* text =
        event.isType(Kiv::UI::MarkupEvent::kClassId) ? static_cast<Kiv::UI::MarkupEvent&>(event).mText.c_str() : "(none)";
    seen.mpTrace->line("frame %u node heard %s text \"%s\"", seen.mpHarness->frame() + 1,
                       UiHarness::eventName(event.mId), text);
}

} // namespace

void runMarkupCreated(ScenarioTrace& trace)
{
    Kiv::UI::registerUIMLCoreTypes();
    std::string bytes, error;
    if (!compileUiml(kPage, bytes, error)) {
        trace.line("page not compiled: %s", error.c_str());
        return;
    }
    Kiv::UI::UIMLBinaryDataLoader reader;
    std::unique_ptr<Kiv::UI::BaseElement> page(
        reader.read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    Kiv::UI::LayoutNodeElement* element = nullptr;
    if (page && !page->children().empty())
        element = dynamic_cast<Kiv::UI::LayoutNodeElement*>(page->children().front());
    auto* created = element ? dynamic_cast<Kiv::UI::ActionElement*>(element->mCreated.mpAction) : nullptr;
    if (!created) {
        trace.line("no creation action in the page");
        return;
    }
    trace.line("page %s, node %s, creation %s with %zu steps", page->getTypeInfo()->getName(),
               element->getTypeInfo()->getName(), created->getTypeInfo()->getName(), created->children().size());

    UiHarness harness(256, 128);
    Kiv::Base::RandomSource previous = Kiv::Base::getPresentationRandomSource();
    gDraw = 0;
    Kiv::Base::setPresentationRandomSource(&fixedDraw);

    Kiv::UI::ViewController view;
    Kiv::Composite::LayoutNode node;
    node.setPosition({100.0f, 50.0f});
    harness.add(node);
    Dispatched dispatched{&trace, &harness};
    node.addListener(Kiv::UI::uiEventId("UI::EVENT_SCREEN_SHOW"),
                     Kiv::Composite::EventHandler::function(&onDispatched, uint64_t(uintptr_t(&dispatched))));
    Kiv::Composite::Action* action = created->createAction(&view, element, &node, nullptr);
    trace.line("action %s", action ? "made" : "none");
    node.runAction(action);
    for (uint32_t frame = 0; frame < 30; ++frame) {
        harness.step();
        trace.line("frame %u position %.3f %.3f alpha %u%s", harness.frame(), node.mPosition.x, node.mPosition.y,
                   unsigned(node.getAlpha()), node.hasActions() ? "" : " done");
    }
    node.stopAllActions();
    Kiv::Base::setPresentationRandomSource(previous);
}

} // namespace Kiv::Testing
