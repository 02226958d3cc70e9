#pragma once
// One item of a run's details: a power, a power slot, a run modifier or an
// artifact, shown from "build://UI/Layouts/RunDetails/RunDetailsWidget.xaml"
// as its icon (at the icon size the screen gives), its name, its level and
// its remaining duration. A press on it ("OnWidgetButtonClicked") goes to the
// owner's selection callback while the widget holds a power or a modifier;
// focus on its "WidgetButton" shows the back image. Values reach the layout
// only while it is shown. Frame thread only.
#include "Client/Helpers/RunDetailsEntries.h"
#include "Client/UI/Kit/UIMLSupport/EndRunVictoryElement.h"
#include "Client/UI/Kit/UIMLSupport/RunDetailsElement.h"
#include "Client/Views/EndRunVictory/ItemIconSize.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>

namespace Kiv::Composite {
class Event;
class LayoutNode;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

class RunDetailsWidget : public Kiv::UI::ViewController, public ItemIconCard, public ItemFocusCard {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/RunDetails/RunDetailsWidget.xaml";
    static constexpr const char* kEmptyIcon = ItemContent::kDefaultIcon;
    static constexpr const char* kEmptyAtlas = ItemContent::kDefaultAtlas;
    // The owner's answer to a press: the selection target and the widget.
    using SelectionCallback = void (*)(void* target, RunDetailsWidget* widget);
    static constexpr uint32_t kCategoryCount = 14;

    RunDetailsWidget();
    ~RunDetailsWidget() override;

    void setIconSize(IconSize size) { Kiv::Solvane::setIconSize(*this, mIconSize, size); }
    void setItemIconSize(uint32_t width, uint32_t height) override { setIconSize({width, height}); }
    void setItem(const Kiv::Base::String& atlas, const Kiv::Base::String& icon,
                 const Kiv::Base::WString& name) override
    {
        set(atlas, icon, name);
    }

    // The fall-back image, no text, level or duration; no longer pressable.
    void setEmpty();
    // An image and a name; level and duration cleared.
    void set(const Kiv::Base::String& atlas, const Kiv::Base::String& icon, const Kiv::Base::WString& text);
    void setPower(const RunDetailsPowerEntry& entry);
    void setModifier(const RunDetailsModifierEntry& entry);
    void setAcceptsFocus(bool on) override;
    // The label of the category (1 to 14), empty for any other; kept in
    // mCategoryText.
    const Kiv::Base::WString& categoryText();
    void refresh();
    // The label keys of categories 1 to 14.
    static const char* categoryKey(uint32_t category);

    // The markup element's creator over this view; a second call changes
    // nothing. True when it is in place.
    static bool registerMarkup();

    void* mpSelectionTarget = nullptr;
    uint64_t mSelectionArgument = 0;
    SelectionCallback mpSelectionCallback = nullptr;
    Kiv::Composite::LayoutNode* mpWidgetButton = nullptr;
    Kiv::Base::String mAtlas;
    Kiv::Base::String mIcon;
    Kiv::Base::WString mText;
    Kiv::Base::String mSymbol;
    Kiv::Base::WString mDescription;
    uint32_t mSubKind = 0;
    uint32_t mCategory = 0;
    Kiv::Base::WString mCategoryText;
    uint32_t mSlot = 0;
    uint8_t mAcceptsSelection = 0;
    uint8_t mIsModifier = 0;
    RewardDefinitionView mReward;
    uint32_t mLevel = 0;
    uint32_t mDuration = 0;
    IconSize mIconSize{0, 0};

protected:
    // A new instance of the layout: the button is found again.
    void onAfterReload() override;

private:
    void findButton();
    void onClicked(Kiv::Composite::Event& event, uint64_t userValue);
    void onHoverChanged(Kiv::Composite::Event& event, uint64_t userValue);
    template <class T>
    void put(const char* name, const T& value);
};

} // namespace Kiv::Solvane
