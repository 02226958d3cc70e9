// The game theme as start-up builds it ("kit-theme"): GameTheme::build on a
// fresh theme registry, then the theme's resources (the five tables in order,
// each read back after the whole build) and, per
// control class, its table of the theme: the class default and each style
// with its base, in the table's id order. Nothing is applied, so no record
// is built and no font or atlas is loaded.
#include "Client/UI/Kit/AbilityButtonStyles.h"
#include "Client/UI/Kit/GameTheme.h"
#include "Client/UI/Kit/HoldButton.h"
#include "Client/UI/Kit/HudStyles.h"
#include "Client/UI/Kit/MenuStyles.h"
#include "Client/UI/Kit/PlatformFamilyIcon.h"
#include "KivGameplay/Client/UI/BuffCounterControl.h"
#include "KivGameplay/Client/UI/GamertagLabel.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivGameplay/Client/UI/PlaqueWidget.h"
#include "KivUI/Controls/Button.h"
#include "KivUI/Controls/CheckBox.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/ImageButton.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/PanelButton.h"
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
#include "KivUI/StyleTable.h"
#include "KivUI/Theme.h"
#include "Testing/Scenarios/KitStyleClasses.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <iterator>

namespace Kiv::Testing {

namespace U = Kiv::UI;
namespace S = Kiv::Solvane;

void runKitTheme(ScenarioTrace& trace)
{
    U::destroyThemeRegistry();
    S::GameTheme::build();
    const uint32_t id = S::GameTheme::themeId;
    const U::Theme* theme = U::findTheme(id);
    trace.line("theme %s %08x current %08x", S::GameTheme::kThemeName, unsigned(id), unsigned(U::currentThemeId()));
    if (!theme) {
        trace.line("no theme");
        return;
    }
    // The three resource tables in their order, each value read back.
    struct ResourceTable {
        const char* mpName;
        const S::GameTheme::BaseResource* mpRows;
        size_t mCount;
    };
    const ResourceTable tables[] = {
        {"base", S::GameTheme::kBaseResources, std::size(S::GameTheme::kBaseResources)},
        {"common", S::GameTheme::kCommonResources, std::size(S::GameTheme::kCommonResources)},
        {"root", S::GameTheme::kRootResources, std::size(S::GameTheme::kRootResources)},
        {"menu", S::GameTheme::kMenuResources, std::size(S::GameTheme::kMenuResources)},
        {"hud", S::GameTheme::kHudResources, std::size(S::GameTheme::kHudResources)},
    };
    for (const ResourceTable& table : tables) {
        trace.line("resources %s %u", table.mpName, unsigned(table.mCount));
        for (size_t i = 0; i < table.mCount; ++i) {
            const char* value = theme->resource(table.mpRows[i].mpName);
            trace.line("  %s = %s", table.mpRows[i].mpName, value ? value : "(missing)");
        }
    }

    size_t classCount = 0;
    const KitStyleClass* classes = kitStyleClasses(classCount);
    for (size_t c = 0; c < classCount; ++c) {
        const KitStyleClass& row = classes[c];
        const U::StyleTable* table = row.mpRegistry->findTable(id);
        if (!table) {
            trace.line("class %s: no table", row.mpName);
            continue;
        }
        trace.line("class %s: default %08x, %u styles", row.mpName, unsigned(table->mDefaultStyleId),
                   unsigned(table->count()));
        for (uint32_t i = 0; i < table->count(); ++i) {
            const U::StyleRecord* record = table->mStyles[i];
            trace.line("  style %08x base %08x built %d", unsigned(record->mId), unsigned(record->mParentId),
                       record->mbBuilt ? 1 : 0);
        }
    }
    clearKitStyleClasses();
    U::destroyThemeRegistry();
    S::GameTheme::themeId = 0;
}

} // namespace Kiv::Testing
