/*
 * Turns a list of texts into grid buttons and a button click into listener calls followed by a
 * deferred close. The texts are the lasting state; the grid, scroll view and button pointers are
 * looked up or made again on each rebuild. Both button events arrive in one handler, which gets
 * the option index bound at placement. The close runs from an updater that points back at the
 * picker, so whichever of the two ends first must cut the link.
 */
#include "Client/Views/Settings/OptionsVC.h"

#include "KivComposite/Events/Event.h"
#include "KivComposite/Events/EventHandler.h"
#include "KivComposite/Events/EventId.h"
#include "KivComposite/Events/UIEvents.h"
#include "KivComposite/Layout/LayoutGrid.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Controls/ScrollView.h"
#include "KivUI/Popups/PopupManager.h"

#include <algorithm>

namespace Kiv::Solvane {

namespace C = Kiv::Composite;

// The deferred close after an activation.
class OptionsDismissal : public C::Updater {
public:
    explicit OptionsDismissal(OptionsVC* picker) : mpPicker(picker) {}
    bool step() override
    {
        // Cleared before the dismissal, because that may destroy the picker, whose destructor
        // would otherwise unregister this updater in the middle of its own step.
        mpPicker->mpDismissal = nullptr;
        if (Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get())
            popups->dismissPopup(mpPicker->getView());
        return true;
    }
    const void* target() const override { return mpPicker; }

private:
    OptionsVC* mpPicker;
};

OptionsVC::OptionsVC()
{
    setLayout(kLayoutPath);
    rebuild();
}

OptionsVC::~OptionsVC()
{
    // A pending dismissal holds a raw pointer to this picker and must not step once the picker is
    // gone.
    if (mpDismissal)
        C::unregisterUpdater(mpDismissal);
    mpDismissal = nullptr;
}

void OptionsVC::findElements()
{
    const uint32_t gridName = kGridName;
    // A node of another type casts to null and is treated like a missing one.
    mpGrid = document() ? dynamic_cast<C::LayoutGrid*>(findNamedEntry(&gridName)) : nullptr;
    mpScrollView = document() ? dynamic_cast<Kiv::UI::ScrollView*>(findNamedNode(kScrollViewName)) : nullptr;
}

void OptionsVC::rebuild()
{
    findElements();
    activate(this);
    std::vector<Kiv::Base::WString> texts;
    // addOption appends to mOptions, so the texts are moved out first; the indices then start at 0
    // again. The old buttons belong to their parent, so only the pointers are dropped.
    texts.swap(mOptions);
    mButtons.clear();
    for (const Kiv::Base::WString& text : texts)
        addOption(text);
}

void OptionsVC::setRows(uint8_t rows)
{
    mRows = rows;
    mbAutomaticRows = false;
}

void OptionsVC::addOption(const Kiv::Base::WString& text)
{
    const uint32_t index = uint32_t(mOptions.size());
    mOptions.push_back(text);
    if (!mpGrid)
        return;
    if (mbAutomaticRows)
        mRows = uint8_t(mOptions.size());
    placeOption(index);
}

void OptionsVC::placeOption(uint32_t index)
{
    auto* button = new Kiv::UI::PushButton();
    static_cast<C::Node*>(button)->setFlag(C::kNodeOwnedByParent, true);
    button->setLayoutFlags(kButtonLayoutFlags);
    button->setStyleName(kButtonStyle);
    button->setText(mOptions[index]);
    button->setNameHash(uint16_t(index));
    button->addListener(Kiv::UI::EVENT_COMMAND_CLICK, C::EventHandler::member<&OptionsVC::onButtonEvent>(this), index);
    button->addListener(Kiv::UI::EVENT_HOVER_CHANGED, C::EventHandler::member<&OptionsVC::onButtonEvent>(this), index);
    // Filled row by row: with 3 columns, index 7 lands in column 1, row 2. Zero columns puts
    // everything in one row instead of dividing by zero.
    const int32_t column = mColumns ? int32_t(index % mColumns) : int32_t(index);
    const int32_t row = mColumns ? int32_t(index / mColumns) : 0;
    mpGrid->addNode(button, column, row, C::Alignment(kButtonAlignment));
    mButtons.push_back(button);
}

void OptionsVC::onButtonEvent(C::Event& event, uint64_t index)
{
    if (event.mId == Kiv::UI::EVENT_COMMAND_CLICK)
        onOptionActivated(uint32_t(index));
    else if (event.mId == Kiv::UI::EVENT_HOVER_CHANGED)
        onOptionHoverChanged(event, uint32_t(index));
}

void OptionsVC::addListener(const Listener& listener)
{
    if (std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

void OptionsVC::onOptionActivated(uint32_t index)
{
    // A second activation before the picker has closed is not the player's
    // choice any more.
    if (mpDismissal)
        return;
    // Called from a copy, since a callback that adds a listener could reallocate the vector during
    // the loop.
    const std::vector<Listener> listeners = mListeners;
    for (const Listener& listener : listeners)
        if (listener.mpCallback)
            listener.mpCallback(listener.mpObject, &index);
    mpDismissal = C::registerUpdater(new OptionsDismissal(this));
}

void OptionsVC::onOptionHoverChanged(C::Event& event, uint32_t)
{
    if (!event.isType(C::HoverEvent::sClassId))
        return;
    const auto& hover = static_cast<const C::HoverEvent&>(event);
    if (hover.mValue == 4 && hover.mHovering)
        scrollIntoView(event.mpTarget);
}

void OptionsVC::scrollIntoView(C::Node* button)
{
    if (!mpScrollView || !button)
        return;
    const float visible = mpScrollView->getSize().y;
    const float range = std::max(0.0f, mpScrollView->contentSize().y - visible);
    const float top = button->localToWorld({0.0f, 0.0f}).y - mpScrollView->mContent.localToWorld({0.0f, 0.0f}).y;
    // Aims the button's top at the middle of the visible part, within the scroll range. With 400
    // visible of 1000, a top at 500 gives 300, one at 100 gives 0 and one at 900 gives 600.
    const float p = std::clamp(top - visible * 0.5f, 0.0f, range);
    mpScrollView->scrollTo(nullptr, {0.0f, -p}, kScrollSeconds);
}

} // namespace Kiv::Solvane
