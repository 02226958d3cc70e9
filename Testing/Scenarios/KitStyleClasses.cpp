/*
 * Keeps one fixed table that pairs each control class's style registry with a printable name, and
 * answers every request from it. The lookup by registry and the clearing both walk the same rows
 * that callers receive, so a class added to the table is covered by all three. Registries are held
 * by address and belong to their classes, so clearing them changes state shared with everything
 * else that uses those classes. Row order shows in the traces, because the style registrations
 * scenario prints the class defaults by walking the table.
 */
#include "Testing/Scenarios/KitStyleClasses.h"

#include "Client/UI/Kit/AbilityButtonStyles.h"
#include "Client/UI/Kit/HoldButton.h"
#include "Client/UI/Kit/PlatformFamilyIcon.h"
#include "KivGameplay/Client/UI/BuffCounterControl.h"
#include "KivGameplay/Client/UI/GamertagLabel.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivGameplay/Client/UI/PlaqueWidget.h"
#include "KivUI/Controls/Button.h"
#include "KivUI/Controls/CheckBox.h"
#include "KivUI/Controls/Dropdown.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/ImageButton.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/List.h"
#include "KivUI/Controls/PanelButton.h"
#include "KivUI/Controls/ProgressBar.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Controls/RadioButton.h"
#include "KivUI/Controls/Slider.h"
#include "KivUI/Controls/Switch.h"
#include "KivUI/Controls/TabBar.h"
#include "KivUI/Controls/TabNavigator.h"
#include "KivUI/Controls/TextField.h"
#include "KivUI/Controls/TextInput.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/Controls/Tooltip.h"

#include <cstring>
#include <iterator>

namespace Kiv::Testing {

namespace {

namespace U = Kiv::UI;
namespace S = Kiv::Solvane;

const KitStyleClass* classes(size_t& count)
{
    // Being a local static, the table is built once, on the first call, and each styles() is
    // called then and not at program start. The pointer handed out stays valid for later calls.
    static const KitStyleClass kClasses[] = {
        {"Image", &U::Image::styles()},
        {"Label", &U::Label::styles()},
        {"Button", &U::Button::styles()},
        {"PushButton", &U::PushButton::styles()},
        {"PanelButton", &U::PanelButton::styles()},
        {"ImageButton", &U::ImageButton::styles()},
        {"ToggleButton", &U::ToggleButton::styles()},
        {"CheckBox", &U::CheckBox::styles()},
        {"RadioButton", &U::RadioButton::styles()},
        {"Switch", &U::Switch::styles()},
        {"Slider", &U::Slider::styles()},
        {"Tooltip", &U::Tooltip::styles()},
        {"TabBar", &U::TabBar::styles()},
        {"TabNavigator", &U::TabNavigator::styles()},
        {"TextInput", &U::TextInput::styles()},
        {"TextField", &U::TextField::styles()},
        {"ProgressBar", &U::ProgressBar::styles()},
        {"Dropdown", &U::Dropdown::styles()},
        {"List", &U::List::styles()},
        {"ListItem", &U::ListItem::styles()},
        {"HoldButton", &S::HoldButton::styles()},
        {"PlatformFamilyIcon", &S::PlatformFamilyIcon::styles()},
        {"AbilityButton", &S::AbilityButtonStyle::styles()},
        {"Gamertag", &Kiv::Gameplay::GamertagLabel::styles()},
        {"Plaque", &Kiv::Gameplay::PlaqueWidget::styles()},
        {"PlaqueLabel", &Kiv::Gameplay::PlaqueLabel::styles()},
        {"PlaqueBar", &U::PlaqueBar::styles()},
        {"BuffCounter", &Kiv::Gameplay::BuffCounterControl::styles()},
    };
    // Taken from the array itself, so a new row needs no other change.
    count = std::size(kClasses);
    return kClasses;
}

} // namespace

const KitStyleClass* kitStyleClasses(size_t& count) { return classes(count); }

// Compares addresses, not contents, in a linear scan. Two registries with the same styles are
// still told apart.
const char* kitStyleClassName(const Kiv::UI::ClassStyleRegistry* registry)
{
    size_t count = 0;
    const KitStyleClass* list = classes(count);
    for (size_t i = 0; i < count; ++i)
        if (list[i].mpRegistry == registry)
            return list[i].mpName;
    // A null registry ends here too, since each row holds the address of a real object.
    return "?";
}

void clearKitStyleClasses()
{
    size_t count = 0;
    const KitStyleClass* list = classes(count);
    // The rows are const but the registries they point to are not. Only the registries' contents
    // go; the table keeps its rows, so names can still be looked up afterwards.
    for (size_t i = 0; i < count; ++i)
        list[i].mpRegistry->clear();
}

} // namespace Kiv::Testing
