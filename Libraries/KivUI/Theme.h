#pragma once
// Themes: named groups of styles, each with a table of named resources
// (atlas and font paths, sound event names) that style builders and the
// markup layer look up. One registry per process, made at start-up; the
// first registered theme is the current one for the whole run. Frame thread
// only.
#include "KivBase/Containers/Array.h"

#include <cstdint>
#include <map>
#include <string>

namespace Kiv::UI {

class Theme {
public:
    explicit Theme(uint32_t id) : mId(id) {}

    // Inserts the name when missing (null counts as "") and sets its value
    // (null counts as "").
    void setResource(const char* name, const char* value);
    // The value, valid until the resource is set again or removed; null for
    // an unknown name.
    const char* resource(const char* name) const;
    void removeResource(const char* name);

    uint32_t getId() const { return mId; }

private:
    std::map<std::string, std::string> mResources;
    uint32_t mId;
};

struct ThemeRegistry {
    ~ThemeRegistry();

    // Ascending; themes[i] belongs to ids[i].
    Kiv::Base::Array<uint32_t> mThemeIds;
    Kiv::Base::Array<Theme*> mThemes;
    uint32_t mCurrentThemeId = 0;
};

// Makes the empty global registry (one made before is destroyed first).
void createThemeRegistry();
// Frees the registry and its themes; nothing without one.
void destroyThemeRegistry();
ThemeRegistry* getThemeRegistry();

// A new theme with no resources at its sorted place; the first one becomes
// current. The same id twice gives two entries. Null, with a log line,
// without a registry.
Theme* registerTheme(uint32_t id);
// Null for an unknown id or without a registry.
Theme* findTheme(uint32_t id);
// 0 while no theme is registered.
uint32_t currentThemeId();

} // namespace Kiv::UI
