// The HUD's and the menus' style registrations in their order
// ("kit-hud-styles", "kit-menu-styles"): GameTheme::build on a fresh theme
// registry, heard by the style registry's watcher, then the one
// registration run again on the built theme and heard alone. The trace
// gives the registration's resources read back in their table order, one
// line per style registered (class, name or id, base, and whether the base
// is a style of that class) and per class default, in the order they were
// made, whether that run is the same as the build's own, then each class's
// default after it. Nothing is applied, so no record is built.
#include "Client/UI/Kit/AbilityButtonStyles.h"
#include "Client/UI/Kit/GameTheme.h"
#include "Client/UI/Kit/HudStyles.h"
#include "Client/UI/Kit/MenuStyles.h"
#include "Client/UI/Kit/PlaqueBarStyles.h"
#include "Client/UI/Kit/PlaqueStyles.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivUI/StyleTable.h"
#include "KivUI/Theme.h"
#include "Testing/Scenarios/KitStyleClasses.h"
#include "Testing/Scenarios/ScenarioTrace.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace Kiv::Testing {

namespace {

namespace U = Kiv::UI;
namespace S = Kiv::Solvane;

struct Heard {
    const U::ClassStyleRegistry* mpRegistry;
    uint32_t mId;
    uint32_t mParentId;
    std::string mName;
    std::string mParentName;
    bool mbDefault;

    bool operator==(const Heard& other) const = default;
};

struct Listener {
    std::vector<Heard> mHeard;
    // Every name heard, by its id, to name the styles known by id.
    std::map<uint32_t, std::string> mNames;
};

void hear(void* context, const U::StyleRegistration& registration)
{
    auto* listener = static_cast<Listener*>(context);
    Heard heard{registration.mpRegistry, registration.mId, registration.mParentId,
                registration.mpName ? registration.mpName : "", registration.mpParentName ? registration.mpParentName : "",
                registration.mbDefault};
    if (registration.mpName)
        listener->mNames[registration.mId] = registration.mpName;
    listener->mHeard.push_back(std::move(heard));
}

std::string styleText(const Listener& listener, uint32_t id, const std::string& name)
{
    char hex[16];
    std::snprintf(hex, sizeof(hex), "%08x", unsigned(id));
    if (!name.empty())
        return "\"" + name + "\"";
    const auto known = listener.mNames.find(id);
    return known == listener.mNames.end() ? std::string(hex) : std::string(hex) + " (\"" + known->second + "\")";
}

// Names of styles registered by id or only named as a base or default,
// from the kit's own tables and the engine's class styles, to print beside
// their ids.
void addKnownNames(std::map<uint32_t, std::string>& names)
{
    auto add = [&names](const char* name) {
        if (name && *name)
            names.emplace(Kiv::Base::hashFnv1a(name), name);
    };
    for (const char* name : {"label", "image", "pushbutton_minimal", "pushbutton_solvane", "gamertag",
                             "platformfamilyicon", "gamertag_default", "platformfamilyicon_default",
                             "progressbar", "plaquelabel_solvane_self", "plaquelabel_solvane_name_only",
                             "plaqueattachment_solvane_hasdialog"})
        add(name);
    for (const auto& entry : S::GameTheme::kClassDefaults)
        add(entry.mpStyle);
    for (const auto& entry : S::GameTheme::kMenuClassDefaults)
        add(entry.mpStyle);
    add(S::kPlaqueLabelDefaultStyle);
    add(S::kBuffCounterDefaultStyle);
    add(S::GameTheme::kPlaqueBarDefault);
    for (uint32_t i = 0; i < S::AbilityButtonStyle::registrationCount(); ++i)
        add(S::AbilityButtonStyle::registration(i).mpName);
    add(S::AbilityButtonStyle::kClassStyle);
}

using Registration = void (*)(U::Theme* theme);

void runStyleRegistration(ScenarioTrace& trace, const char* what, Registration registration,
                          const S::GameTheme::BaseResource* resources, size_t resourceCount)
{
    U::destroyThemeRegistry();
    Listener build;
    U::setStyleRegistrationWatcher(&hear, &build);
    S::GameTheme::build();
    U::setStyleRegistrationWatcher(nullptr, nullptr);
    const uint32_t themeId = S::GameTheme::themeId;
    U::Theme* theme = U::findTheme(themeId);
    if (!theme) {
        trace.line("no theme");
        return;
    }

    Listener alone;
    alone.mNames = build.mNames;
    addKnownNames(alone.mNames);
    U::setStyleRegistrationWatcher(&hear, &alone);
    registration(theme);
    U::setStyleRegistrationWatcher(nullptr, nullptr);

    trace.line("%s registration: %u resources, %u registrations", what, unsigned(resourceCount),
               unsigned(alone.mHeard.size()));
    for (size_t i = 0; i < resourceCount; ++i) {
        const char* value = theme->resource(resources[i].mpName);
        trace.line("resource %s = %s", resources[i].mpName, value ? value : "(missing)");
    }
    for (size_t i = 0; i < alone.mHeard.size(); ++i) {
        const Heard& heard = alone.mHeard[i];
        const char* className = kitStyleClassName(heard.mpRegistry);
        const std::string style = styleText(alone, heard.mId, heard.mName);
        if (heard.mbDefault) {
            trace.line("%3u %s default %s", unsigned(i + 1), className, style.c_str());
            continue;
        }
        if (heard.mParentId == 0) {
            trace.line("%3u %s %s base none", unsigned(i + 1), className, style.c_str());
            continue;
        }
        U::StyleTable* table = const_cast<U::ClassStyleRegistry*>(heard.mpRegistry)->findTable(themeId);
        const bool resolves = table && table->contains(heard.mParentId);
        trace.line("%3u %s %s base %s%s", unsigned(i + 1), className, style.c_str(),
                   styleText(alone, heard.mParentId, heard.mParentName).c_str(),
                   resolves ? "" : " (no such style of the class: no base)");
    }
    // The build ran this registration last among its own: the run alone is
    // the tail of the build's.
    const bool tail = build.mHeard.size() >= alone.mHeard.size() &&
                      std::equal(alone.mHeard.begin(), alone.mHeard.end(),
                                 build.mHeard.end() - std::ptrdiff_t(alone.mHeard.size()));
    const bool within = std::search(build.mHeard.begin(), build.mHeard.end(), alone.mHeard.begin(),
                                    alone.mHeard.end()) != build.mHeard.end();
    trace.line("the build made these registrations in this order: %s%s", within ? "yes" : "no",
               tail ? ", at its end" : "");

    size_t classCount = 0;
    const KitStyleClass* classes = kitStyleClasses(classCount);
    for (size_t c = 0; c < classCount; ++c) {
        const U::StyleTable* table = classes[c].mpRegistry->findTable(themeId);
        if (!table || table->mDefaultStyleId == 0)
            continue;
        trace.line("class %s default %s%s", classes[c].mpName, styleText(alone, table->mDefaultStyleId, "").c_str(),
                   table->contains(table->mDefaultStyleId) ? "" : " (not registered)");
    }
    clearKitStyleClasses();
    U::destroyThemeRegistry();
    S::GameTheme::themeId = 0;
}

} // namespace

void runKitHudStyles(ScenarioTrace& trace)
{
    runStyleRegistration(trace, "hud", &S::GameTheme::registerHudStyles, S::GameTheme::kHudResources,
                         std::size(S::GameTheme::kHudResources));
}

void runKitMenuStyles(ScenarioTrace& trace)
{
    runStyleRegistration(trace, "menu", &S::GameTheme::registerMenuStyles, S::GameTheme::kMenuResources,
                         std::size(S::GameTheme::kMenuResources));
}

} // namespace Kiv::Testing
