/*
 * Turns popup and analytics screen events into host trace lines. Presented popups wait in
 * mPresented until update() writes them, while dismissals and screen events are written as they
 * arrive. A screen line can therefore come before that of a popup presented earlier in the same
 * frame.
 */
#include "Client/App/UiTraceLines.h"

#include "Client/App/HostHooks.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Scheduler/Callable.h"
#include "KivUI/Popups/Popup.h"
#include "KivUI/Popups/PopupManager.h"

#include <algorithm>
#include <cstdint>

namespace Kiv::Solvane {

namespace {

constexpr uint32_t kScreenEnter = Kiv::Base::hashFnv1a("clientevent_AnalyticsScreenEnter");
constexpr uint32_t kScreenClosed = Kiv::Base::hashFnv1a("clientevent_AnalyticsScreenClosed");
constexpr const char* kSubscriber = "UiTraceLines";

const char* nameOf(const Kiv::UI::Popup* popup)
{
    return popup && !popup->identifier().empty() ? popup->identifier().c_str() : "(unnamed)";
}

} // namespace

// The manager and the bus hold this object's address, so it must leave both before it goes.
UiTraceLines::~UiTraceLines() { detach(); }

void UiTraceLines::attach(Kiv::UI::PopupManager* popups)
{
    // Detaching first keeps a repeated attach from registering the same listeners twice.
    detach();
    mpPopups = popups;
    if (mpPopups) {
        mpPopups->addPresentListener(Kiv::Composite::Callable::fromFunction(&onPresented, this));
        mpPopups->addDismissListener(Kiv::Composite::Callable::fromFunction(&onDismissed, this));
    }
    Kiv::Base::gClientEventBus.subscribe(this, kScreenEnter, &onScreenEnter, 0, kSubscriber);
    Kiv::Base::gClientEventBus.subscribe(this, kScreenClosed, &onScreenClosed, 0, kSubscriber);
    mbSubscribed = true;
}

void UiTraceLines::detach()
{
    // Written before the listeners go: mPresented holds plain pointers, and without onDismissed()
    // a popup that has gone would stay in the list.
    update();
    if (mpPopups) {
        // Built from the same function and object as in attach(), which is what identifies the
        // listener to remove. The manager must still exist here.
        mpPopups->removePresentListener(Kiv::Composite::Callable::fromFunction(&onPresented, this));
        mpPopups->removeDismissListener(Kiv::Composite::Callable::fromFunction(&onDismissed, this));
        mpPopups = nullptr;
    }
    if (mbSubscribed) {
        Kiv::Base::gClientEventBus.unsubscribe(this, kScreenEnter);
        Kiv::Base::gClientEventBus.unsubscribe(this, kScreenClosed);
        mbSubscribed = false;
    }
}

void UiTraceLines::update()
{
    for (const Kiv::UI::Popup* popup : mPresented)
        traceLine("ui popup presented %s", nameOf(popup));
    mPresented.clear();
}

void UiTraceLines::onPresented(void* self, void* popup)
{
    auto* lines = static_cast<UiTraceLines*>(self);
    auto* shown = static_cast<Kiv::UI::Popup*>(popup);
    // A popup presented again while still waiting gets one line, not two.
    if (shown && std::find(lines->mPresented.begin(), lines->mPresented.end(), shown) == lines->mPresented.end())
        lines->mPresented.push_back(shown);
}

void UiTraceLines::onDismissed(void* self, void* popup)
{
    auto* lines = static_cast<UiTraceLines*>(self);
    auto* gone = static_cast<Kiv::UI::Popup*>(popup);
    // One dismissed before the next frame is named as presented first.
    const auto waiting = std::find(lines->mPresented.begin(), lines->mPresented.end(), gone);
    if (waiting != lines->mPresented.end()) {
        traceLine("ui popup presented %s", nameOf(gone));
        // Taken out so that update() neither repeats the line nor reads a popup that may no longer
        // exist.
        lines->mPresented.erase(waiting);
    }
    traceLine("ui popup dismissed %s", nameOf(gone));
}

void UiTraceLines::onScreenEnter(void*, const char* name)
{
    traceLine("ui screen entered %s", name ? name : "");
}

void UiTraceLines::onScreenClosed(void*, const char* name)
{
    traceLine("ui screen left %s", name ? name : "");
}

} // namespace Kiv::Solvane
