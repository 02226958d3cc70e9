#pragma once
// The game's news: what is new in this build, from the catalogue built into
// the program. Each entry has its localised title, list line and body and a
// read mark; the marks survive restarts in the user settings
// "max_change_item" (how many entries the last rebuild knew) and
// "unread_items" (the ids of the unread ones), and the unread count is the
// badge counter "news/unread". One model between create and destroy; the
// texts follow the language ("clientevent_onLanguageChanged"). Frame
// thread only.
#include "KivBase/Text/WString.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kiv::Solvane {

struct NewsEntry {
    // "change_<number>": the first entry has the highest number, the last 0.
    std::string mId;
    Kiv::Base::WString mTitle;
    Kiv::Base::WString mListText;
    Kiv::Base::WString mContent;
    uint8_t mbRead = 0;
};

// One entry of the catalogue: the text ids of its title, list line and
// body, and the platforms it is shown on.
struct NewsSource {
    uint32_t mTitle;
    uint32_t mListText;
    uint32_t mContent;
    uint32_t mPlatforms;
};

namespace NewsModel {

inline constexpr const char* kBadgePath = "news/unread";
inline constexpr const char* kLanguageChangedEvent = "clientevent_onLanguageChanged";
// The platform bits of this build: an entry is shown when its mask holds
// any of them.
inline constexpr uint32_t kPlatformBits = 7;
inline constexpr uint32_t kCatalogueSize = 22;

// The catalogue built into the program, newest first.
extern const NewsSource kCatalogue[kCatalogueSize];

// Makes the model (once) over the built-in catalogue or the given one,
// subscribes to the language change and rebuilds.
void create();
void create(const NewsSource* catalogue, uint32_t count);
// Unsubscribes and frees the entries; nothing without a model.
void destroy();
bool exists();

// The first entry, null without a model or entries; the entries in
// catalogue order, null without a model. Valid while the model lives.
const NewsEntry* getEntries();
const std::vector<NewsEntry>* getEntryArray();
// The number of unread entries; 0 without a model.
int32_t unreadCount();

// Marks the entry of exactly that id read, stores the ids of the entries
// still unread and sets the badge. Nothing for an unknown id, an entry read
// already or without a model.
void markRead(const std::string& id);
// The texts in the current language; the marks are recomputed from the
// settings.
void onLanguageChanged();
// The entries from the catalogue with the current texts and the read marks
// from the settings; new entries join the unread ones. Stores both settings
// and sets the badge.
void rebuild();

} // namespace NewsModel

} // namespace Kiv::Solvane
