// A markup action sequence on the UI bench at 60 frames a second: the
// sequence and its steps are written as inline element texts, as a layout's
// attributes write them, and its action runs on a node. Each frame traces
// the node's position, alpha and scale; the dispatched event is a line of
// its own.
#include "KivComposite/Actions/Action.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivRTTI/Reflection/ITypeInfo.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUIML/Core/BaseProperty.h"
#include "KivUIML/Core/MarkupEvents.h"
#include "KivUIML/Elements/ActionElements.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"

#include <cstdint>
#include <memory>

namespace Kiv::Testing {

namespace {

// The element an inline element text makes; null (traced) when it makes none.
Kiv::UI::ActionElement* fromText(ScenarioTrace& trace, const char* text)
{
    Kiv::UI::BaseProperty property;
    Kiv::UI::ActionElement* element = nullptr;
    if (!property.parse(text) ||
        !property.resolve(nullptr, &element, Kiv::RTTI::typeOf<Kiv::UI::ActionElement*>()) || !element) {
        trace.line("no element from %s", text);
        return nullptr;
    }
    trace.line("element %s from %s", element->getTypeInfo()->getName(), text);
    return element;
}

struct Dispatched {
    ScenarioTrace* mpTrace;
    UiHarness* mpHarness;
};

// The event's name and the text it carries (a dispatch element's parameter).
void onDispatched(uint64_t stored, Kiv::Composite::Event& event, uint64_t)
{
    const Dispatched& seen = *reinterpret_cast<const Dispatched*>(uintptr_t(stored));
    const Kiv::Base::String* parameter =
        event.isType(Kiv::UI::MarkupEvent::kClassId) ? &static_cast<Kiv::UI::MarkupEvent&>(event).mText : nullptr;
    // Heard while the next frame is stepped.
    seen.mpTrace->line("frame %u node heard %s parameter \"%s\"", seen.mpHarness->frame() + 1,
                       UiHarness::eventName(event.mId), parameter ? parameter->c_str() : "(none)");
}

} // namespace

void runMarkupActions(ScenarioTrace& trace)
{
    Kiv::UI::registerUIMLCoreTypes();
    UiHarness harness(256, 128);

    std::unique_ptr<Kiv::UI::ActionElement> sequence(fromText(trace, "{Actions}"));
    if (!sequence)
        return;
    sequence->addChild(fromText(trace, "{MoveTo X=100 Y=0 Duration=0.5 Easing=EASE_OUT_QUAD}"));
    if (Kiv::UI::ActionElement* parallel = fromText(trace, "{ParallelActions}")) {
        parallel->addChild(fromText(trace, "{AlphaTo Alpha=0.5 Duration=0.25}"));
        parallel->addChild(fromText(trace, "{ScaleTo X=2 Y=2 Duration=0.25}"));
        sequence->addChild(parallel);
    }
    sequence->addChild(fromText(trace, "{Delay Duration=0.1}"));
    sequence->addChild(fromText(trace, "{Dispatch EventName=UI::EVENT_SCREEN_SHOW Parameter=Shop}"));

    Kiv::Composite::LayoutNode node;
    harness.add(node);
    Dispatched dispatched{&trace, &harness};
    node.addListener(Kiv::UI::EVENT_SCREEN_SHOW, Kiv::Composite::EventHandler::function(
                                                     &onDispatched, uint64_t(uintptr_t(&dispatched))));
    Kiv::Composite::Action* action = sequence->createAction(nullptr, sequence.get(), &node, nullptr);
    trace.line("action %s", action ? "built" : "none");
    node.runAction(action);
    for (uint32_t frame = 0; frame < 60 && node.hasActions(); ++frame) {
        harness.step();
        trace.line("frame %u position %.3f %.3f alpha %u scale %.3f %.3f", harness.frame(), node.mPosition.x,
                   node.mPosition.y, unsigned(node.getAlpha()), node.mScale.x, node.mScale.y);
    }
    trace.line("finished %s after frame %u", node.hasActions() ? "no" : "yes", harness.frame());
    node.stopAllActions();
}

} // namespace Kiv::Testing
