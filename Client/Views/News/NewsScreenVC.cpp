/*
 * Builds the news list and turns input into calls on the owner. Buttons and pad presses reach the
 * owner's paging, which comes back as selectItem; this toggles the row, the toggle group reports
 * the change, and onSelectItem asks the owner to show it. Rows are owned by mItems and the group
 * is a member, so both are attached to the node tree without passing ownership and are detached
 * before they are destroyed. The owner may be null, and the handlers and the poll then do nothing.
 */
#include "Client/Views/News/NewsScreenVC.h"

#include "Client/App/HostHooks.h"
#include "Client/Models/NewsModel.h"
#include "Client/Modules/ColourMarkup.h"
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/News/NewsItem.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Layout/Layout.h"
#include "KivComposite/Scheduler/Callable.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameEntry/Input/GamepadQueries.h"
#include "KivGameEntry/Input/InputTypes.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUI/Controls/ScrollView.h"
#include "KivUI/Controls/SelectItemEvent.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/Events/UIEventIds.h"

#include <algorithm>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
using Kiv::Base::WString;

namespace {

constexpr uint32_t kItemsName = Kiv::Base::hashFnv1a("Items");

// A button of any pad that went down in this poll.
bool pressed(uint32_t first, uint32_t second)
{
    return Kiv::Input::isGamepadButtonPressed(first, Kiv::Input::kAnyPad) ||
           Kiv::Input::isGamepadButtonPressed(second, Kiv::Input::kAnyPad);
}

} // namespace

NewsScreenVC::NewsScreenVC()
{
    setLayout(kLayoutPath);
    if (C::LayoutNode* view = getView()) {
        view->setFlag(C::kNodeHittable, true);
        view->addListener(C::eventIdFromName("OnBackButtonClicked"), C::EventHandler::member<&NewsScreenVC::onBack>(this));
        view->addListener(C::eventIdFromName("OnPrevClicked"), C::EventHandler::member<&NewsScreenVC::onPrevious>(this));
        view->addListener(C::eventIdFromName("OnNextClicked"), C::EventHandler::member<&NewsScreenVC::onNext>(this));
        view->addListener(Kiv::UI::EVENT_SELECT_ITEM, C::EventHandler::member<&NewsScreenVC::onSelectItem>(this));
        // The group's own selection events pass up through the view.
        mToggles.setFlag(C::kNodeOwnedByParent, false);
        // The group is a member of this object, so its ownership flag has to be cleared before the
        // view takes it as a child.
        view->addChild(&mToggles, true);
    }
    // Repeats with no interval, so the pad is read on every update; the destructor cancels it with
    // the same function and object pair.
    C::Scheduler::schedule(C::Callable::fromFunction(&NewsScreenVC::poll, this), nullptr, true, 0.0f);
    setUpConsoleBar();
    mBindings.activate(this);
}

NewsScreenVC::~NewsScreenVC()
{
    // The poll holds a raw pointer to this object, so it is cancelled before anything is taken
    // apart.
    C::Scheduler::cancel(C::Callable::fromFunction(&NewsScreenVC::poll, this));
    clearItems();
    mToggles.removeFromParent(false);
}

void NewsScreenVC::setUpConsoleBar()
{
    C::Node* bar = ConsoleBarElement::findIn(*this, Kiv::Base::hashFnv1a(kConsoleBarName));
    if (!bar)
        return;
    ConsoleBarElement::setOkVisible(bar, false);
    ConsoleBarElement::setBackVisible(bar, true);
    ConsoleBarElement::setTopButtonVisible(bar, false);
    ConsoleBarElement::setLeftButtonVisible(bar, false);
}

void NewsScreenVC::onAfterReload()
{
    // The bar's prompts are set on nodes of the layout, so a new layout needs them again.
    setUpConsoleBar();
    if (mpOwner)
        mpOwner->reload();
}

void NewsScreenVC::clearItems()
{
    // The group refers to toggles inside the rows, so it lets go of them before the rows are freed
    // at the end.
    mToggles.clear();
    C::Layout* list = document() ? findNamedEntry(&kItemsName) : nullptr;
    for (std::unique_ptr<NewsItem>& item : mItems) {
        if (C::LayoutNode* node = item->getView()) {
            if (list)
                list->removeNode(node);
            node->removeFromParent(false);
        }
    }
    mItems.clear();
}

void NewsScreenVC::addItem(const NewsEntry& entry)
{
    C::Layout* list = document() ? findNamedEntry(&kItemsName) : nullptr;
    auto* box = dynamic_cast<C::LayoutBox*>(list);
    if (!box)
        return;
    auto item = std::make_unique<NewsItem>();
    item->setId(entry.mId);
    item->setTitle(entry.mTitle);
    item->setSummary(entry.mListText);
    item->setUnread(!entry.mbRead);
    if (Kiv::UI::ToggleButton* toggle = item->toggle()) {
        // Taken before the add, so the third toggle gets 2. Selection events bring this index to
        // showItem, so it must equal the row's place in mItems, which holds while each row has a
        // toggle.
        const int32_t index = int32_t(mToggles.count());
        mToggles.add(toggle, index);
        // The first entry becomes the group's selected one, toggled on.
        if (index == 0)
            mToggles.select(0, false);
    }
    if (C::LayoutNode* node = item->getView()) {
        // The NewsItem keeps its view node, so the list must not delete it with its own.
        node->setFlag(C::kNodeOwnedByParent, false);
        box->addNode(node);
    }
    mItems.push_back(std::move(item));
}

void NewsScreenVC::showDetail(const WString& title, const WString& body)
{
    // Markup is applied in place, so the caller's text is copied first.
    WString marked = body;
    ColourMarkup::apply(marked);
    if (document()) {
        setValue("ItemTitle", &title, Kiv::RTTI::typeOf<WString>());
        setValue("ItemContent", &marked, Kiv::RTTI::typeOf<WString>());
    }
    // A new body starts at its top, wherever the previous one was scrolled.
    if (auto* pane = document() ? dynamic_cast<Kiv::UI::ScrollView*>(findNamedNode(Kiv::Base::hashFnv1a("ContentScrollView"))) : nullptr)
        pane->scrollTo(nullptr, Kiv::Math::Vector2{0.0f, 0.0f}, 0.0f);
}

void NewsScreenVC::selectItem(uint32_t index)
{
    NewsItem* entry = item(index);
    if (!entry)
        return;
    if (Kiv::UI::ToggleButton* toggle = entry->toggle())
        toggle->setToggled(true, true);
    entry->setUnread(false);
    traceLine("news item %u selected, toggle %d on", unsigned(index), int(mToggles.indexOf(mToggles.current())));
    auto* list = document() ? dynamic_cast<Kiv::UI::ScrollView*>(findNamedNode(Kiv::Base::hashFnv1a("ScrollView"))) : nullptr;
    const C::LayoutNode* node = entry->getView();
    if (!list || !node)
        return;
    // The entry's top edge at the top, never past the end of the list.
    const float end = std::max(0.0f, list->contentSize().y - list->getSize().y);
    // With content 1000 high in a view 400 high, end is 600: a row at 250 scrolls to 250, one at
    // 700 only to 600. A list shorter than the view gives end 0. The scroll position is the
    // negated offset.
    const float offset = std::min(node->mPosition.y, end);
    list->scrollTo(nullptr, Kiv::Math::Vector2{0.0f, -offset}, kScrollSeconds);
}

void NewsScreenVC::markRead(uint32_t index)
{
    if (NewsItem* entry = item(index))
        entry->setUnread(false);
}

void NewsScreenVC::onSelectItem(C::Event& event, uint64_t)
{
    // The type check has to come before the cast to SelectItemEvent below, which itself checks
    // nothing.
    if (!mpOwner || !event.isType(Kiv::UI::EVENT_SELECT))
        return;
    // The group passes on every member's change: the one turned off as well
    // as the one turned on, and only the latter is shown; the first entry's
    // toggle turned on as the list is built is the screen's own (its open
    // shows that entry already).
    const auto& selected = static_cast<const Kiv::UI::SelectItemEvent&>(event);
    if (selected.data() != 0 && selected.isUserInitiated())
        mpOwner->showItem(selected.mIndex);
}

void NewsScreenVC::onBack(C::Event&, uint64_t)
{
    if (mpOwner)
        mpOwner->back();
}

void NewsScreenVC::onPrevious(C::Event&, uint64_t)
{
    if (mpOwner)
        mpOwner->previous();
}

void NewsScreenVC::onNext(C::Event&, uint64_t)
{
    if (mpOwner)
        mpOwner->next();
}

void NewsScreenVC::poll(void* self, void*) { static_cast<NewsScreenVC*>(self)->pollController(); }

void NewsScreenVC::pollController()
{
    if (!mpOwner || !Kiv::Input::hasGamepads() || !Kiv::Input::isGamepadConnected(Kiv::Input::kAnyPad))
        return;
    // Forward wins when both directions go down in the same poll, so one poll pages by one entry
    // at most.
    if (pressed(Kiv::Input::GAMEPAD_BUTTON_D_DOWN, Kiv::Input::GAMEPAD_BUTTON_RBUMP))
        mpOwner->next();
    else if (pressed(Kiv::Input::GAMEPAD_BUTTON_D_UP, Kiv::Input::GAMEPAD_BUTTON_LBUMP))
        mpOwner->previous();
}

} // namespace Kiv::Solvane
