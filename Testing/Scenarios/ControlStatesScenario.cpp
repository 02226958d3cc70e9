// A themed test control on the fake clock: attached under a screen node, it
// goes through the states 0, 1, 2, 2, 7 one frame each and is renamed to
// another style on the last frame. Every style-state event the control
// receives is one trace line; its parent listens too and must hear nothing.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Time/Clock.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUI/Controls/Control.h"
#include "KivUI/Events/UIEventIds.h"
#include "KivUI/Theme.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/TimeHooks.h"
#include "Testing/UiStyleFixtures.h"

#include <cstdio>
#include <string>

namespace Kiv::Testing {

namespace {

constexpr uint32_t kFrames = 5;
constexpr uint64_t kFrameTicks = 16666667; // 1/60 s of nanosecond ticks
// The repeated 2 shows what setting an unchanged state does. A larger kFrames without more values
// would add frames with state 0.
constexpr uint8_t kStates[kFrames] = {0, 1, 2, 2, 7};

// Listeners get this by address, so it must outlive them. mpFrame points at the running counter,
// which lets each event print the frame it arrives in.
struct EventLine {
    ScenarioTrace* mpTrace;
    const char* mpNodeName;
    const uint32_t* mpFrame;
};

const char* eventName(uint32_t id)
{
    for (const Kiv::UI::UIEventName& entry : Kiv::UI::kUIEventNames)
        if (entry.mId == id)
            return entry.mpName;
    return "?";
}

// The first argument is the EventLine address packed by listen. The cast to StyleStateEvent relies
// on listen subscribing to the two style-state events and nothing else.
void onStateEvent(uint64_t stored, Kiv::Composite::Event& event, uint64_t)
{
    const EventLine& line = *reinterpret_cast<const EventLine*>(uintptr_t(stored));
    const auto& state = static_cast<const Kiv::UI::StyleStateEvent&>(event);
    line.mpTrace->line("frame %u %s %s value=%d state=%u style=%08x data=%u handled=%u", *line.mpFrame,
                       line.mpNodeName, eventName(event.mId), event.mValue, state.mState, state.mStyleId,
                       uint32_t(uintptr_t(event.getData())), uint32_t(event.isHandled()));
}

void listen(Kiv::Composite::Node& node, const EventLine& line)
{
    const auto handler = Kiv::Composite::EventHandler::function(&onStateEvent, uint64_t(uintptr_t(&line)));
    node.addListener(Kiv::UI::EVENT_STYLE_STATE_DEACTIVATED, handler);
    node.addListener(Kiv::UI::EVENT_STYLE_STATE_ACTIVATED, handler);
}

std::string styleOf(TestControl& control)
{
    if (!control.mpStyle)
        return "none";
    char id[16];
    std::snprintf(id, sizeof id, "%08x", control.mpStyle->mId);
    return std::string(id) + " built=" + control.data()->mBuilt;
}

} // namespace

void runControlStates(ScenarioTrace& trace)
{
    ScopedTimebase timebase(1, 1, true);
    Kiv::UI::createThemeRegistry();
    registerTestTheme();
    trace.line("theme %08x current=%08x", Kiv::Base::hashFnv1a("test-theme"), Kiv::UI::currentThemeId());

    uint32_t frame = 0;
    const EventLine controlLine{&trace, "control", &frame};
    const EventLine screenLine{&trace, "screen", &frame};
    {
        Kiv::Composite::LayoutNode screen;
        TestControl control;
        listen(control, controlLine);
        listen(screen, screenLine);
        // The style is named while the control has no parent, so the trace lines around addChild
        // show it without and with the attachment.
        control.setStyleName("accent");
        trace.line("before attach style %s", styleOf(control).c_str());
        screen.addChild(&control, true);
        trace.line("attached style %s", styleOf(control).c_str());

        uint64_t last = 0;
        // A first reading makes the first dt one frame, 16666667 ticks or about 0.0167 s, and not
        // the whole clock value.
        Kiv::Base::highResTicks(last);
        // Counts with the outer variable that both EventLines point to; a counter local to the
        // loop would leave the events at frame 0.
        for (frame = 0; frame < kFrames; ++frame) {
            timebase.advance(kFrameTicks);
            uint64_t now = 0;
            Kiv::Base::highResTicks(now);
            const float dt = static_cast<float>(Kiv::Base::ticksToSeconds(now - last));
            last = now;
            control.setState(kStates[frame], frame + 1);
            // On frame 4 the rename follows the change to state 7, and the same layout pass then
            // meets both.
            if (frame + 1 == kFrames)
                control.setStyleName("plain");
            screen.runLayoutPass(dt);
            trace.line("frame %u state=%u style %s refreshes=%u layout=%u", frame, control.getState(),
                       styleOf(control).c_str(), control.mRefreshes, uint32_t(control.isLayoutRequested()));
        }
        // Both nodes are locals and the control is destroyed first, so it leaves the tree before
        // the screen could hold a dead child.
        control.removeFromParent(false);
    }
    // The style table is shared and outlives the run; it is emptied once the control is gone and
    // before the registry goes.
    TestControl::styles().clear();
    Kiv::UI::destroyThemeRegistry();
}

} // namespace Kiv::Testing
