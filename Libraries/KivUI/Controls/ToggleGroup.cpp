/*
 * Keeps a list of toggles and one pointer to the current member. Two paths run side by side:
 * select moves the pointer and toggles the members concerned, while onMemberSelectItem reports a
 * member's event as the group's own and reads the pointer without moving it. add ties a member to
 * the group by back pointer and listener, and clear undoes both.
 */
#include "KivUI/Controls/ToggleGroup.h"

#include "KivBase/Log/Log.h"
#include "KivUI/Controls/ListenerBinding.h"
#include "KivUI/Controls/SelectItemEvent.h"
#include "KivUI/Controls/Toggleable.h"
#include "KivUI/Events/UIEventIds.h"

namespace Kiv::UI {

ToggleGroup::~ToggleGroup()
{
    clear();
    mMembers.release();
}

void ToggleGroup::add(Toggleable* toggle, int32_t index)
{
    if (!toggle)
        return;
    // A failed append returns before the toggle learns of the group, so no toggle points at a
    // group whose clear could not reach it.
    if (!mMembers.add(toggle)) {
        KIV_LOG(Kiv::Base::kLogError, "ToggleGroup: out of memory adding a member");
        return;
    }
    toggle->setGroup(this);
    // The index is widened through uint32_t so that a negative one is not sign-extended: -1
    // travels as 4294967295.
    if (Kiv::Composite::Node* node = toggle->getUserData())
        node->addListener(EVENT_SELECT_ITEM, kindHandler<&EVENT_SELECT, &ToggleGroup::onMemberSelectItem>(this),
                          uint64_t(uint32_t(index)));
    if (toggle->isToggled()) {
        if (mpCurrent)
            toggle->setToggled(false, false);
        else
            mpCurrent = toggle;
    }
}

void ToggleGroup::clear()
{
    mpCurrent = nullptr;
    for (Toggleable* toggle : mMembers) {
        toggle->setGroup(nullptr);
        if (Kiv::Composite::Node* node = toggle->getUserData())
            node->removeListeners(EVENT_SELECT_ITEM, this);
    }
    mMembers.clear();
}

void ToggleGroup::forget(const Toggleable* toggle)
{
    if (mpCurrent == toggle)
        mpCurrent = nullptr;
    const int32_t index = indexOf(toggle);
    if (index >= 0)
        mMembers.eraseAt(uint32_t(index));
}

int32_t ToggleGroup::indexOf(const Toggleable* toggle) const
{
    for (uint32_t i = 0; i < mMembers.count(); ++i)
        if (mMembers[i] == toggle)
            return int32_t(i);
    return -1;
}

void ToggleGroup::select(int32_t index, bool userInitiated)
{
    // The previous member keeps its toggled state here.
    if (index < 0 || uint32_t(index) >= mMembers.count()) {
        mpCurrent = nullptr;
        return;
    }
    Toggleable* chosen = mMembers[uint32_t(index)];
    if (chosen == mpCurrent)
        return;
    if (Toggleable* previous = mpCurrent)
        previous->setToggled(false, userInitiated);
    // Set before the new member is toggled, so an event it sends during setToggled already finds
    // it as the current one.
    mpCurrent = chosen;
    if (!chosen->isToggled())
        chosen->setToggled(true, userInitiated);
}

void ToggleGroup::onMemberSelectItem(Kiv::Composite::Event& event, int32_t index)
{
    const auto& heard = static_cast<const SelectItemEvent&>(event);
    Kiv::Composite::Node* sender = mpCurrent ? mpCurrent->getUserData() : nullptr;
    SelectItemEvent selected(EVENT_SELECT_ITEM, heard.data(), heard.isUserInitiated(), sender, index);
    sendEvent(selected, true);
}

} // namespace Kiv::UI
