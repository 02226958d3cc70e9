/*
 * Binds the layout's currency items to toggle buttons and turns their events into calls on the
 * owner. bindElements() fills three vectors that share one index, and that index travels as the
 * user value of each button's listeners, so a handler can find its item, button and item number. A
 * player's click goes to the owner's select(), which answers through showSelected(); a focus move
 * goes to scrollIntoView(). Around a reload the group is emptied first and the elements are bound
 * again afterwards.
 */
#include "Client/Views/Popups/InfoPopupVC.h"

#include "Client/UI/Kit/WidgetElements.h"
#include "KivBase/Strings/String.h"
#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Root/AudioEngine.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivSound/SoundLayer.h"
#include "KivUI/Controls/ScrollView.h"
#include "KivUI/Controls/SelectItemEvent.h"
#include "KivUI/Controls/ToggleButton.h"

#include <algorithm>
#include <cstdio>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;
using Kiv::Base::WString;

namespace {

const uint32_t kCloseEvent = C::eventIdFromName(InfoPopupVC::kCloseClicked);
const uint32_t kDarkVeilEvent = C::eventIdFromName(InfoPopupVC::kDarkVeilClicked);
// The focus engine moved the focus.
constexpr int32_t kFocusEngineSource = 4;

std::string itemName(int32_t number)
{
    // The longest name needs 24 characters: 12 for the word, up to 11 for a signed 32-bit number,
    // and the terminator.
    char name[32];
    std::snprintf(name, sizeof name, InfoPopupVC::kItemFormat, number);
    return name;
}

} // namespace

InfoPopupVC::InfoPopupVC() : mFeedbackSound(Kiv::Sound::kNoEvent)
{
    setLayout(kLayoutPath);
    if (C::LayoutNode* view = getView()) {
        view->setFlag(C::kNodeHittable, true);
        view->addListener(kCloseEvent, C::EventHandler::member<&InfoPopupVC::onCloseEvent>(this));
        view->addListener(kDarkVeilEvent, C::EventHandler::member<&InfoPopupVC::onDarkVeilEvent>(this));
    }
    bindElements();
    playFeedbackSound();
}

// The group lets its members go before the view's nodes are destroyed.
InfoPopupVC::~InfoPopupVC() { mGroup.clear(); }

// Runs at construction and after each reload, so the old pointers are dropped first. A missing
// item ends the search, while an item without a toggle button is passed over: with items 0, 1 and
// 2 and no button in item 1, two buttons are kept and mItemNumbers holds 0 and 2.
void InfoPopupVC::bindElements()
{
    mItems.clear();
    mButtons.clear();
    mItemNumbers.clear();
    mpScrollView = dynamic_cast<Kiv::UI::ScrollView*>(findNamedNode(kScrollViewName));
    for (int32_t number = 0;; ++number) {
        const std::string name = itemName(number);
        C::Node* item = findInstanceNode(name.c_str());
        if (!item)
            break;
        auto* button = dynamic_cast<Kiv::UI::ToggleButton*>(findInstanceNode((name + "/Button").c_str()));
        if (!button)
            continue;
        mGroup.add(button, number);
        // mItems.size() is the index this button is about to get; adding the listeners after the
        // push_back calls would make it one too high.
        button->addListener(Kiv::UI::EVENT_HOVER_CHANGED, C::EventHandler::member<&InfoPopupVC::onHoverChanged>(this),
                            uint64_t(mItems.size()));
        button->addListener(Kiv::UI::EVENT_SELECT_ITEM,
                            C::EventHandler::member<&InfoPopupVC::onCurrencyItemClicked>(this), uint64_t(mItems.size()));
        mButtons.push_back(button);
        mItems.push_back(item);
        mItemNumbers.push_back(number);
    }
    // Not the player's choice: the layout's defaults stay until the model
    // fills the items.
    if (!mButtons.empty())
        mButtons.front()->setToggled(true, false);
    mpConsoleBar = ConsoleBarElement::findIn(*this, kConsoleBarName);
    if (mpConsoleBar) {
        ConsoleBarElement::setOkVisible(mpConsoleBar, false);
        ConsoleBarElement::setLeftButtonVisible(mpConsoleBar, false);
        ConsoleBarElement::setTopButtonVisible(mpConsoleBar, false);
    }
    mBindings.activate(this);
}

// The group must let go of the old buttons while they still exist; bindElements() does not clear
// it.
void InfoPopupVC::onBeforeReload() { mGroup.clear(); }

void InfoPopupVC::onAfterReload() { bindElements(); }

void InfoPopupVC::fillItems(const std::vector<CurrencyInfoTexts>& entries)
{
    const size_t shown = std::min(entries.size(), mButtons.size());
    for (size_t i = 0; i < shown; ++i) {
        const std::string prefix = itemName(mItemNumbers[i]) + "/";
        // setValue takes an address together with its type, so the two have to match; that is why
        // the icon is first copied from std::string into a Kiv String.
        setValue((prefix + "Name").c_str(), &entries[i].mName, Kiv::RTTI::typeOf<WString>());
        setValue((prefix + "Description").c_str(), &entries[i].mDescription, Kiv::RTTI::typeOf<WString>());
        const Kiv::Base::String icon(entries[i].mIcon.c_str());
        setValue((prefix + "Icon").c_str(), &icon, Kiv::RTTI::typeOf<Kiv::Base::String>());
    }
}

void InfoPopupVC::showSelected(const CurrencyInfoTexts& entry)
{
    setValue("CurrencyNameSelected", &entry.mName, Kiv::RTTI::typeOf<WString>());
    const Kiv::Base::String icon(entry.mIcon.c_str());
    setValue("CurrencyIconSelected", &icon, Kiv::RTTI::typeOf<Kiv::Base::String>());
    setValue("CurrencyLongDescription", &entry.mLongDescription, Kiv::RTTI::typeOf<WString>());
}

void InfoPopupVC::onCurrencyItemClicked(C::Event& event, uint64_t index)
{
    if (!mpOwner || index >= mButtons.size() || !event.isType(Kiv::UI::EVENT_SELECT))
        return;
    // Only the player's clicks choose; the button the group turned off as
    // another was chosen says nothing.
    Kiv::UI::ToggleButton* clicked = mButtons[size_t(index)];
    if (!static_cast<const Kiv::UI::SelectItemEvent&>(event).isUserInitiated() || !clicked->isToggled())
        return;
    // The selected currency stays selected when it is clicked again.
    for (Kiv::UI::ToggleButton* button : mButtons)
        button->setTurnOnOnly(button == clicked);
    mpOwner->select(mItemNumbers[size_t(index)]);
}

void InfoPopupVC::onHoverChanged(C::Event& event, uint64_t index)
{
    if (!event.isType(C::HoverEvent::sClassId) || index >= mItems.size())
        return;
    const auto& hover = static_cast<const C::HoverEvent&>(event);
    // Only focus arriving from the focus engine scrolls; other hover sources and focus leaving the
    // item do nothing.
    if (hover.mValue == kFocusEngineSource && hover.mHovering)
        scrollIntoView(mItems[size_t(index)]);
}

void InfoPopupVC::scrollIntoView(C::Node* item)
{
    if (!mpScrollView || !item)
        return;
    const float visible = mpScrollView->getSize().y;
    // Never below 0, since std::clamp needs its upper bound at or above the lower one; content
    // shorter than the view then stays at the top.
    const float range = std::max(0.0f, mpScrollView->contentSize().y - visible);
    // Both positions are in world space, so their difference is the item's offset inside the
    // content, whatever the current scroll.
    const float top = item->localToWorld({0.0f, 0.0f}).y - mpScrollView->mContent.localToWorld({0.0f, 0.0f}).y;
    // With 400 visible of 1000, range is 600: a top of 500 scrolls to 300, 100 gives -100 and
    // becomes 0, and 900 gives 700 and becomes 600.
    const float p = std::clamp(top - visible * 0.5f, 0.0f, range);
    mpScrollView->scrollTo(nullptr, {0.0f, -p}, kScrollSeconds);
}

void InfoPopupVC::onCloseEvent(C::Event&, uint64_t)
{
    if (mpOwner)
        mpOwner->onCloseClicked();
    // Played after the owner's call, so the view must outlive the dismissal request made there.
    playFeedbackSound();
}

void InfoPopupVC::onDarkVeilEvent(C::Event&, uint64_t)
{
    if (mpOwner)
        mpOwner->onDarkVeilClicked();
    playFeedbackSound();
}

void InfoPopupVC::playFeedbackSound()
{
    C::AudioEngine* engine = C::getAudioEngine();
    if (!engine)
        return;
    if (mFeedbackSound != Kiv::Sound::kNoEvent)
        engine->stopEvent(mFeedbackSound);
    mFeedbackSound = engine->playEvent(kFeedbackSound, false, 1.0f);
}

} // namespace Kiv::Solvane
