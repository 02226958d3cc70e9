// Three radio buttons in one toggle group on the UI bench at 60 frames a
// second: the mouse taps the third, the third again and the first, then the
// group's choice is cleared with select(-1). Each visual-state change, each
// select-item event a radio sends and each event of the group (with its
// sender, index and whether a user caused it) is a trace line, and so is
// the group's current member after each step.
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUI/Controls/RadioButton.h"
#include "KivUI/Controls/SelectItemEvent.h"
#include "KivUI/Controls/ToggleGroup.h"
#include "KivUI/Events/UIEventIds.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/UiHarness.h"

#include <cstdint>
#include <string>

namespace Kiv::Testing {

namespace {

using Kiv::UI::RadioButton;
using Kiv::UI::SelectItemEvent;
using Kiv::UI::ToggleGroup;

constexpr uint32_t kRadioCount = 3;

struct Bench {
    ScenarioTrace* mpTrace;
    UiHarness* mpHarness;
    RadioButton* mpRadios[kRadioCount];
    ToggleGroup* mpGroup;

    std::string nameOf(const Kiv::Composite::Node* node) const
    {
        if (!node)
            return "none";
        for (uint32_t i = 0; i < kRadioCount; ++i)
            if (node == mpRadios[i])
                return "radio" + std::to_string(i);
        return "?";
    }
};

struct Watch {
    Bench* mpBench;
    std::string mName;
    int mLast = -1;
};

void onState(void* data, uint8_t state)
{
    Watch& watch = *static_cast<Watch*>(data);
    if (watch.mLast == state)
        return;
    watch.mLast = state;
    watch.mpBench->mpTrace->line("frame %u %s state=%u", watch.mpBench->mpHarness->frame(), watch.mName.c_str(),
                                 state);
}

void onSelect(uint64_t stored, Kiv::Composite::Event& event, uint64_t)
{
    Watch& watch = *reinterpret_cast<Watch*>(uintptr_t(stored));
    const Bench& bench = *watch.mpBench;
    if (!event.isType(Kiv::UI::EVENT_SELECT))
        return;
    const auto& select = static_cast<const SelectItemEvent&>(event);
    bench.mpTrace->line("frame %u %s UI::EVENT_SELECT_ITEM data=%u user=%u sender=%s index=%d",
                        bench.mpHarness->frame(), watch.mName.c_str(), select.data(),
                        uint32_t(select.isUserInitiated()), bench.nameOf(select.mpSender).c_str(), select.mIndex);
}

void traceCurrent(const Bench& bench)
{
    const Kiv::UI::Toggleable* current = bench.mpGroup->current();
    bench.mpTrace->line("frame %u group current=%s toggled=%u%u%u", bench.mpHarness->frame(),
                        bench.nameOf(current ? current->getUserData() : nullptr).c_str(),
                        uint32_t(bench.mpRadios[0]->isToggled()), uint32_t(bench.mpRadios[1]->isToggled()),
                        uint32_t(bench.mpRadios[2]->isToggled()));
}

void tap(Bench& bench, uint32_t index)
{
    const RadioButton& radio = *bench.mpRadios[index];
    const float x = radio.mPosition.x + 25.0f, y = radio.mPosition.y + 20.0f;
    bench.mpTrace->line("-- tap radio%u", index);
    // The mouse comes over the radio first, then presses.
    bench.mpHarness->hover(x, y);
    bench.mpHarness->step();
    bench.mpHarness->press(x, y);
    bench.mpHarness->step();
    bench.mpHarness->release(x, y);
    bench.mpHarness->step();
    // The mouse moves away so that the focused look does not linger.
    bench.mpHarness->hover(250, 120);
    bench.mpHarness->step();
    traceCurrent(bench);
}

} // namespace

void runToggleGroup(ScenarioTrace& trace)
{
    UiHarness harness(256, 128);
    {
        Kiv::Composite::LayoutNode parent;
        ToggleGroup group;
        RadioButton radios[kRadioCount];
        Bench bench{&trace, &harness, {&radios[0], &radios[1], &radios[2]}, &group};
        Watch states[kRadioCount] = {{&bench, "radio0"}, {&bench, "radio1"}, {&bench, "radio2"}};
        Watch selects[kRadioCount] = {{&bench, "radio0"}, {&bench, "radio1"}, {&bench, "radio2"}};
        Watch groupWatch{&bench, "group"};
        harness.add(parent);
        harness.add(group);
        for (uint32_t i = 0; i < kRadioCount; ++i) {
            RadioButton& radio = radios[i];
            radio.mStateListener = {&onState, &states[i]};
            parent.addChild(&radio, true);
            radio.setPosition({20.0f + 70.0f * float(i), 20.0f});
            radio.setSize(50, 40);
            group.add(&radio, int32_t(i));
            // After the group's listener, so the radio's own line comes first.
            radio.addListener(Kiv::UI::EVENT_SELECT_ITEM,
                              Kiv::Composite::EventHandler::function(&onSelect, uint64_t(uintptr_t(&selects[i]))));
        }
        group.addListener(Kiv::UI::EVENT_SELECT_ITEM,
                          Kiv::Composite::EventHandler::function(&onSelect, uint64_t(uintptr_t(&groupWatch))));
        harness.step();
        traceCurrent(bench);

        tap(bench, 2);
        tap(bench, 2);
        tap(bench, 0);

        trace.line("-- group select(-1)");
        group.select(-1, false);
        harness.step();
        traceCurrent(bench);

        group.clear();
        for (RadioButton& radio : radios)
            radio.removeFromParent(false);
        group.removeFromParent(false);
        parent.removeFromParent(false);
    }
}

} // namespace Kiv::Testing
