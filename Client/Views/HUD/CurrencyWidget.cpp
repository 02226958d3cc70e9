/*
 * Keeps a map of wanted currency kinds and a map of the child views that can show them, and brings
 * the two together in refresh. Setting a kind, changing the player slot or a model event reads the
 * amounts from the local player's actor and then asks for a refresh. Requests collapse into one
 * scheduled callback through mbRefreshScheduled. Each entry remembers the amount it last
 * displayed, which decides whether a gain or a loss is animated.
 */
#include "Client/Views/HUD/CurrencyWidget.h"

#include "Client/Helpers/TextTokens.h"
#include "Common/Helpers/PlayerStats.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameplay/Common/Components/CActor.h"
#include "KivGameplay/Common/Session/ActorHelpers.h"
#include "KivRTTI/Reflection/TypeOf.h"
#include "KivUIML/Core/UIMLDocumentManager.h"

#include <cstdio>
#include <string>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

CurrencyWidget::CurrencyWidget()
{
    // Without a document manager no layout is set; the binding below copes with a missing view by
    // storing nulls.
    if (Kiv::UI::UIMLDocumentManager::get())
        setLayout(kLayoutPath);
    Kiv::Base::gClientEventBus.subscribe(this, kModelUpdatedKey, &onModelUpdatedEvent, 0, "CurrencyWidget",
                                         "onModelUpdated");
    // A virtual call from a constructor runs this class's version, even when a derived class
    // overrides it.
    bindCurrencyViews();
}

CurrencyWidget::~CurrencyWidget()
{
    // The scheduled callback carries a raw pointer to this widget, so it must not outlive it.
    C::Scheduler::cancelAllFor(this);
    Kiv::Base::gClientEventBus.unsubscribeAll(this);
}

void CurrencyWidget::bindCurrencyViews()
{
    mViews.clear();
    Kiv::UI::ControllerView* view = getView();
    for (uint32_t kind = 0; kind < kKindCount; ++kind) {
        char name[32];
        std::snprintf(name, sizeof(name), kViewFormat, int(kind));
        // A missing member and a member of another type both end as null here, and refresh skips
        // those kinds. The longest name, "VirtualCurrency_20", takes 19 bytes with its terminator.
        mViews[kind] =
            dynamic_cast<Kiv::UI::ControllerView*>(view ? view->existingMember(Kiv::Base::hashFnv1a(name)) : nullptr);
    }
    scheduleRefresh();
}

Kiv::UI::ControllerView* CurrencyWidget::currencyView(uint32_t kind) const
{
    const auto found = mViews.find(kind);
    return found == mViews.end() ? nullptr : found->second;
}

// Both calls may ask for a refresh; the second request finds the flag set and adds nothing.
void CurrencyWidget::setPlayerSlot(uint32_t slot)
{
    mPlayerSlot = slot;
    bindCurrencyViews();
    readAmounts();
}

void CurrencyWidget::setCurrency(uint32_t kind, bool visible)
{
    // Replacing the whole entry also clears mbShownOnce, so the next refresh shows the amount
    // without an animation.
    Entry entry;
    entry.mbVisible = visible;
    mEntries[kind] = entry;
    readAmounts();
}

void CurrencyWidget::hideAll()
{
    for (auto& [kind, entry] : mEntries)
        entry.mbVisible = false;
    scheduleRefresh();
}

void CurrencyWidget::onModelUpdated() { readAmounts(); }

void CurrencyWidget::onModelUpdatedEvent(void* self) { static_cast<CurrencyWidget*>(self)->onModelUpdated(); }

void CurrencyWidget::readAmounts()
{
    // With no actor for the slot, the entries keep their last amounts and no refresh is requested.
    const uint32_t slot = mPlayerSlot == kNoSlot ? 0 : mPlayerSlot;
    Kiv::Gameplay::CActor* actor = Kiv::Gameplay::ActorHelpers::getLocalPlayerActor(slot);
    if (!actor)
        return;
    for (auto& [kind, entry] : mEntries)
        entry.mAmount = PlayerInfo::getStat(actor, kind);
    scheduleRefresh();
}

void CurrencyWidget::scheduleRefresh()
{
    if (mbRefreshScheduled)
        return;
    mbRefreshScheduled = true;
    // The zero delay still goes through the scheduler, so several changes in a row are drawn
    // together.
    C::Scheduler::schedule(C::Callable::fromFunction(&onRefreshDue, this), nullptr, false, 0.0f);
}

void CurrencyWidget::onRefreshDue(void* self, void*) { static_cast<CurrencyWidget*>(self)->refresh(); }

void CurrencyWidget::refresh()
{
    // Cleared first, so that a request made while the views are being updated schedules another
    // refresh.
    mbRefreshScheduled = false;
    ++mRefreshes;
    for (const auto& [kind, view] : mViews) {
        Kiv::UI::ViewController* child = view ? view->controller() : nullptr;
        if (!view)
            continue;
        std::string icon;
        formatSymbolPair(kind, icon);
        if (child && child->document()) {
            const Kiv::Base::String value(icon);
            child->setValue("CurrencyIcon", &value, Kiv::RTTI::typeOf<Kiv::Base::String>());
        }
        // A view whose kind was never set is hidden, though its icon has already been filled in.
        const auto found = mEntries.find(kind);
        if (found == mEntries.end()) {
            view->setFlag(C::kNodeVisible, false);
            continue;
        }
        Entry& entry = found->second;
        view->setFlag(C::kNodeVisible, entry.mbVisible);
        if (child && child->document())
            child->setValue("CurrencyTextValue", &entry.mAmount, Kiv::RTTI::typeOf<int32_t>());
        // The first refresh after the kind was set shows its amount as it
        // is, 0 included, so that the next change animates.
        if (entry.mAmount != entry.mShown && entry.mbShownOnce && child) {
            // Going from 100 shown to 150 plays the gain, from 150 to 120 the loss.
            const uint32_t animation =
                Kiv::Base::hashFnv1a(entry.mShown < entry.mAmount ? kGainAnimation : kLoseAnimation);
            child->playAction(view, &animation, false);
        }
        // Recorded whether or not an animation played, so the same difference is not animated
        // again by the next refresh.
        entry.mShown = entry.mAmount;
        entry.mbShownOnce = true;
    }
}

} // namespace Kiv::Solvane
