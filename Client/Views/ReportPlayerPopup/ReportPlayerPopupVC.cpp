/*
 * Binds the popup's layout to its owner: close, veil and report events are forwarded directly,
 * while option events go through the toggle group. An option event by itself only changes the
 * group; the reason reaches the owner from onOptionSelected, which listens to the toggles. A
 * reload empties the group, binds the new nodes and resets the owner's reason.
 */
#include "Client/Views/ReportPlayerPopup/ReportPlayerPopupVC.h"

#include "Client/UI/Kit/WidgetElements.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUI/Controls/Button.h"
#include "KivUI/Controls/SelectItemEvent.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/Events/UIEventIds.h"

#include <cstdio>
#include <string>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

namespace {

const uint32_t kCloseEvent = C::eventIdFromName("OnCloseClicked");
const uint32_t kDarkVeilEvent = C::eventIdFromName("OnDarkVeilClicked");
const uint32_t kReportEvent = C::eventIdFromName("OnCTA");
const uint32_t kOptionEvents[] = {C::eventIdFromName("OnOption0Clicked"), C::eventIdFromName("OnOption1Clicked"),
                                  C::eventIdFromName("OnOption2Clicked")};
// The node flag every control sets when it is made.
constexpr uint64_t kControlFlag = 32;

std::string optionName(int32_t index)
{
    // Room for any index: the prefix has 12 characters, an int32_t prints at most 11 and the
    // terminator takes one, 24 in all.
    char name[32];
    std::snprintf(name, sizeof name, ReportPlayerPopupVC::kOptionFormat, index);
    return name;
}

} // namespace

ReportPlayerPopupVC::ReportPlayerPopupVC()
{
    setLayout(kLayoutPath);
    // Has to follow setLayout, since it looks its nodes up in the loaded layout.
    bindElements();
    if (C::LayoutNode* view = getView()) {
        view->setFlag(C::kNodeHittable, true);
        view->addListener(kCloseEvent, C::EventHandler::member<&ReportPlayerPopupVC::onCloseEvent>(this));
        view->addListener(kDarkVeilEvent, C::EventHandler::member<&ReportPlayerPopupVC::onDarkVeilEvent>(this));
        view->addListener(kReportEvent, C::EventHandler::member<&ReportPlayerPopupVC::onReportEvent>(this));
        // The loop index travels as the listener's user value, so one handler serves all three
        // events: "OnOption2Clicked" arrives with 2.
        for (uint32_t i = 0; i < std::size(kOptionEvents); ++i)
            view->addListener(kOptionEvents[i], C::EventHandler::member<&ReportPlayerPopupVC::onOptionEvent>(this), i);
    }
}

// The group lets its members go before the view's nodes are destroyed.
ReportPlayerPopupVC::~ReportPlayerPopupVC() { mGroup.clear(); }

void ReportPlayerPopupVC::bindElements()
{
    mOptions.clear();
    mpConsoleBar = ConsoleBarElement::findIn(*this, kConsoleBarName);
    if (mpConsoleBar)
        ConsoleBarElement::showOkAndBack(mpConsoleBar, false);
    // The number i is at once the name suffix, the group key, the listener's value and the
    // position in mOptions, and onOptionSelected relies on that. A gap therefore ends the search:
    // with options 0, 1 and 3 in the layout, two are bound. A node of another type ends it too.
    for (int32_t i = 0;; ++i) {
        auto* option = dynamic_cast<Kiv::UI::ToggleButton*>(findInstanceNode(optionName(i).c_str()));
        if (!option)
            break;
        mGroup.add(option, i);
        option->addListener(Kiv::UI::EVENT_SELECT_ITEM,
                            C::EventHandler::member<&ReportPlayerPopupVC::onOptionSelected>(this), uint64_t(i));
        mOptions.push_back(option);
    }
    mpReportButton = findNamedNode(kReportButtonName);
    mBindings.activate(this);
}

// bindElements clears mOptions but not the group, so the old members have to leave here; otherwise
// the new options would be added beside them.
void ReportPlayerPopupVC::onBeforeReload() { mGroup.clear(); }

void ReportPlayerPopupVC::onAfterReload()
{
    bindElements();
    // The value 3 equals ReportPlayerPopupMC::kNoReason. The reloaded options have not been picked
    // from, so a reason kept from before would let a report through without a new choice.
    if (mpOwner)
        mpOwner->setReason(3);
}

void ReportPlayerPopupVC::selectOption(int32_t index)
{
    if (index >= 0 && size_t(index) < mOptions.size())
        mGroup.select(index, true);
}

void ReportPlayerPopupVC::onOptionEvent(C::Event&, uint64_t index) { selectOption(int32_t(index)); }

void ReportPlayerPopupVC::onOptionSelected(C::Event& event, uint64_t index)
{
    // Only the option turned on names the reason.
    if (!event.isType(Kiv::UI::EVENT_SELECT) || index >= mOptions.size() || !mOptions[size_t(index)]->isToggled())
        return;
    // The cast gives null for a missing button or a node of another type; the reason below is
    // still passed on.
    if (auto* button = dynamic_cast<Kiv::UI::Button*>(mpReportButton)) {
        button->setEnabled(true);
        static_cast<C::Node*>(button)->setFlag(kControlFlag, true);
        button->setStyleId(kDefaultStyle);
    }
    if (mpOwner)
        mpOwner->setReason(int32_t(index));
}

void ReportPlayerPopupVC::onCloseEvent(C::Event&, uint64_t)
{
    if (mpOwner)
        mpOwner->onCloseClicked();
}

void ReportPlayerPopupVC::onDarkVeilEvent(C::Event&, uint64_t)
{
    if (mpOwner)
        mpOwner->onDarkVeilClicked();
}

void ReportPlayerPopupVC::onReportEvent(C::Event&, uint64_t)
{
    if (mpOwner)
        mpOwner->onReportClicked();
}

} // namespace Kiv::Solvane
