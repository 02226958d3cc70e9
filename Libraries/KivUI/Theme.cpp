/*
 * Holds the process-wide theme registry and the lookups into it. The registry keeps two parallel
 * arrays, ids and themes, sorted by id, so a binary-style search on the ids gives the index into
 * both. It must be created before themes are registered, and it owns them: destroying it
 * invalidates the theme pointers handed out.
 */
#include "KivUI/Theme.h"

#include "KivBase/Containers/InterpolationSearch.h"
#include "KivBase/Log/Log.h"

namespace Kiv::UI {

namespace {

ThemeRegistry* gpThemeRegistry = nullptr;

const char* orEmpty(const char* text) { return text ? text : ""; }

} // namespace

void Theme::setResource(const char* name, const char* value) { mResources[orEmpty(name)] = orEmpty(value); }

const char* Theme::resource(const char* name) const
{
    const auto found = mResources.find(orEmpty(name));
    return found == mResources.end() ? nullptr : found->second.c_str();
}

void Theme::removeResource(const char* name) { mResources.erase(orEmpty(name)); }

ThemeRegistry::~ThemeRegistry()
{
    for (Theme* theme : mThemes)
        delete theme;
}

void createThemeRegistry()
{
    destroyThemeRegistry();
    gpThemeRegistry = new ThemeRegistry;
}

void destroyThemeRegistry()
{
    delete gpThemeRegistry;
    gpThemeRegistry = nullptr;
}

ThemeRegistry* getThemeRegistry() { return gpThemeRegistry; }

Theme* registerTheme(uint32_t id)
{
    ThemeRegistry* registry = gpThemeRegistry;
    if (!registry) {
        KIV_LOG(Kiv::Base::kLogError, "Theme: no registry to register theme %08x in", id);
        return nullptr;
    }
    // The search result doubles as the insertion point that keeps the ids ascending.
    const uint32_t at = Kiv::Base::interpolationSearch(registry->mThemeIds.data(), registry->mThemeIds.count(), id);
    Theme* theme = new Theme(id);
    if (!registry->mThemeIds.insertAt(at, id)) {
        delete theme;
        return nullptr;
    }
    // The id is already in its array, so a failure here has to take it out again or the two arrays
    // would no longer line up.
    if (!registry->mThemes.insertAt(at, theme)) {
        registry->mThemeIds.eraseAt(at);
        delete theme;
        return nullptr;
    }
    if (registry->mCurrentThemeId == 0)
        registry->mCurrentThemeId = id;
    return theme;
}

Theme* findTheme(uint32_t id)
{
    ThemeRegistry* registry = gpThemeRegistry;
    if (!registry)
        return nullptr;
    const uint32_t at = Kiv::Base::interpolationSearch(registry->mThemeIds.data(), registry->mThemeIds.count(), id);
    // For an unknown id the search still yields a position, possibly one past the end, hence both
    // checks.
    if (at < registry->mThemeIds.count() && registry->mThemeIds[at] == id)
        return registry->mThemes[at];
    return nullptr;
}

uint32_t currentThemeId() { return gpThemeRegistry ? gpThemeRegistry->mCurrentThemeId : 0; }

} // namespace Kiv::UI
