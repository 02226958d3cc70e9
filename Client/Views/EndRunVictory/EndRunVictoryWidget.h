#pragma once
// One item of a player's run on the end-of-run screens: a power, a power
// slot, a modifier or the artifact, shown from
// "build://UI/Layouts/EndRunVictory/EndRunVictoryWidget.xaml" as its icon
// ("WidgetIcon", atlas ":" icon; an empty icon is "Item_PowerSlot", an
// empty atlas "build://MenuImages.atlas"), its name ("WidgetText"), its
// level ("WidgetLevel" "Lv %u", "LevelVisible" when not 0) and its
// remaining duration ("WidgetDuration" in colour markup, "DurationVisible"
// above 0). A press ("OnWidgetButtonClicked") goes to the selection receiver
// while the widget shows an item; focus on "WidgetButton" shows the back
// image ("ShowBackImage"). Values reach the layout only while it is shown.
// Frame thread only.
#include "Client/Helpers/RunDetailsEntries.h"
#include "Client/UI/Kit/UIMLSupport/EndRunVictoryElement.h"
#include "Client/Views/EndRunVictory/ItemIconSize.h"
#include "KivBase/Strings/String.h"
#include "KivBase/Text/WString.h"
#include "KivUIML/Elements/ViewController.h"

#include <cstdint>
#include <functional>

namespace Kiv::Composite {
class Event;
class LayoutNode;
} // namespace Kiv::Composite

namespace Kiv::Solvane {

class EndRunVictoryWidget : public Kiv::UI::ViewController, public ItemIconCard {
public:
    static constexpr const char* kLayoutPath = "build://UI/Layouts/EndRunVictory/EndRunVictoryWidget.xaml";
    static constexpr const char* kDefaultIcon = ItemContent::kDefaultIcon;
    static constexpr const char* kDefaultAtlas = ItemContent::kDefaultAtlas;
    using SelectionReceiver = std::function<void(EndRunVictoryWidget&)>;

    EndRunVictoryWidget();
    ~EndRunVictoryWidget() override;

    void setIconSize(IconSize size) { Kiv::Solvane::setIconSize(*this, mIconSize, size); }
    void setItemIconSize(uint32_t width, uint32_t height) override { setIconSize({width, height}); }
    // The markup's defaults: stores the three values and refreshes.
    void setDefaults(const Kiv::Base::String& atlas, const Kiv::Base::String& icon, const Kiv::Base::WString& text);
    void setItem(const Kiv::Base::String& atlas, const Kiv::Base::String& icon,
                 const Kiv::Base::WString& name) override
    {
        setDefaults(atlas, icon, name);
    }
    // The empty-slot look: the default icon and no name; the level and the
    // duration on the layout stay as the last refresh left them.
    void clear();
    // A power (its family, level and parameters) or a modifier-shaped entry
    // (a modifier or the artifact: its duration, no family).
    void showPower(const RunDetailsPowerEntry& entry);
    void showModifier(const RunDetailsModifierEntry& entry);
    // The word of the power family (1 to 12), empty for any other; kept in
    // mCategoryText.
    const Kiv::Base::WString& categoryText();
    void refresh();
    // The family word of a code; null outside 1 to 12.
    static const char* familyWord(int32_t family);

    // The markup element's creator over this view; a second call changes
    // nothing. True when it is in place.
    static bool registerMarkup();

    SelectionReceiver mSelectionReceiver;
    Kiv::Composite::LayoutNode* mpWidgetButton = nullptr;
    Kiv::Base::String mAtlas;
    Kiv::Base::String mIcon;
    Kiv::Base::WString mText;
    Kiv::Base::String mDefinitionName;
    Kiv::Base::WString mDescription;
    int32_t mValue = 0;
    int32_t mFamily = 0;
    Kiv::Base::WString mCategoryText;
    bool mbShowsItem = false;
    bool mbShowsModifier = false;
    IconSize mIconSize{0, 0};
    uint32_t mLevel = 0;
    int32_t mDuration = 0;

protected:
    // A new instance of the layout: the button is found again and every
    // value pushed again.
    void onAfterReload() override;

private:
    void findButton();
    void onClicked(Kiv::Composite::Event& event, uint64_t userValue);
    void onHoverChanged(Kiv::Composite::Event& event, uint64_t userValue);
    template <class T>
    void put(const char* name, const T& value);
};

} // namespace Kiv::Solvane
