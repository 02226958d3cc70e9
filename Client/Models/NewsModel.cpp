/*
 * Turns a catalogue of text ids into localised news entries and tracks which are unread. create
 * filters the catalogue by platform once, and rebuild then fills the entries from that filtered
 * list, at creation and again on each language change. Read marks are worked out from two user
 * settings and written back, by rebuild and by markRead, and both finish by updating the badge
 * from the entries.
 */
#include "Client/Models/NewsModel.h"

#include "Client/App/Settings/ClientSettings.h"
#include "Client/UI/Kit/BadgeTopicRegistry.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivBase/Strings/Format.h"

#include <set>

namespace Kiv::Solvane {

using Kiv::Base::hashFnv1a;

// Entries 14 to 22 belong to other platforms.
const NewsSource NewsModel::kCatalogue[NewsModel::kCatalogueSize] = {
    {hashFnv1a("NEWS_1_TITLE"), hashFnv1a("NEWS_1_LIST"), hashFnv1a("NEWS_1_BODY"), 7},
    {hashFnv1a("NEWS_2_TITLE"), hashFnv1a("NEWS_2_LIST"), hashFnv1a("NEWS_2_BODY"), 7},
    {hashFnv1a("NEWS_3_TITLE"), hashFnv1a("NEWS_3_LIST"), hashFnv1a("NEWS_3_BODY"), 7},
    {hashFnv1a("NEWS_4_TITLE"), hashFnv1a("NEWS_4_LIST"), hashFnv1a("NEWS_4_BODY"), 7},
    {hashFnv1a("NEWS_5_TITLE"), hashFnv1a("NEWS_5_LIST"), hashFnv1a("NEWS_5_BODY"), 7},
    {hashFnv1a("NEWS_6_TITLE"), hashFnv1a("NEWS_6_LIST"), hashFnv1a("NEWS_6_BODY"), 7},
    {hashFnv1a("NEWS_7_TITLE"), hashFnv1a("NEWS_7_LIST"), hashFnv1a("NEWS_7_BODY"), 7},
    {hashFnv1a("NEWS_8_TITLE"), hashFnv1a("NEWS_8_LIST"), hashFnv1a("NEWS_8_BODY"), 7},
    {hashFnv1a("NEWS_9_TITLE"), hashFnv1a("NEWS_9_LIST"), hashFnv1a("NEWS_9_BODY"), 7},
    {hashFnv1a("NEWS_10_TITLE"), hashFnv1a("NEWS_10_LIST"), hashFnv1a("NEWS_10_BODY"), 7},
    {hashFnv1a("NEWS_11_TITLE"), hashFnv1a("NEWS_11_LIST"), hashFnv1a("NEWS_11_BODY"), 7},
    {hashFnv1a("NEWS_12_TITLE"), hashFnv1a("NEWS_12_LIST"), hashFnv1a("NEWS_12_BODY"), 7},
    {hashFnv1a("NEWS_13_TITLE"), hashFnv1a("NEWS_13_LIST"), hashFnv1a("NEWS_13_BODY"), 7},
    {hashFnv1a("NEWS_14_TITLE"), hashFnv1a("NEWS_14_LIST"), hashFnv1a("NEWS_14_BODY"), 8},
    {hashFnv1a("NEWS_15_TITLE"), hashFnv1a("NEWS_15_LIST"), hashFnv1a("NEWS_15_BODY"), 8},
    {hashFnv1a("NEWS_16_TITLE"), hashFnv1a("NEWS_16_LIST"), hashFnv1a("NEWS_16_BODY"), 8},
    {hashFnv1a("NEWS_17_TITLE"), hashFnv1a("NEWS_17_LIST"), hashFnv1a("NEWS_17_BODY"), 8},
    {hashFnv1a("NEWS_18_TITLE"), hashFnv1a("NEWS_18_LIST"), hashFnv1a("NEWS_18_BODY"), 8},
    {hashFnv1a("NEWS_19_TITLE"), hashFnv1a("NEWS_19_LIST"), hashFnv1a("NEWS_19_BODY"), 8},
    {hashFnv1a("NEWS_20_TITLE"), hashFnv1a("NEWS_20_LIST"), hashFnv1a("NEWS_20_BODY"), 8},
    {hashFnv1a("NEWS_21_TITLE"), hashFnv1a("NEWS_21_LIST"), hashFnv1a("NEWS_21_BODY"), 8},
    {hashFnv1a("NEWS_22_TITLE"), hashFnv1a("NEWS_22_LIST"), hashFnv1a("NEWS_22_BODY"), 8},
};

namespace NewsModel {

namespace {

// mSources is filled in create and stays fixed; mEntries runs parallel to it, index for index.
struct Model {
    std::vector<NewsSource> mSources;
    std::vector<NewsEntry> mEntries;
};

Model* gpModel = nullptr;

void onLanguageEvent(void*) { onLanguageChanged(); }

void setBadge()
{
    BadgeTopicRegistry::setCount(kBadgePath, unreadCount());
}

} // namespace

void create() { create(kCatalogue, kCatalogueSize); }

void create(const NewsSource* catalogue, uint32_t count)
{
    if (gpModel)
        return;
    gpModel = new Model();
    // A null catalogue gives a model without entries. In the built-in one, mask 7 passes the test
    // and mask 8 does not (8 & 7 is 0), which leaves 13 sources.
    for (uint32_t i = 0; catalogue && i < count; ++i)
        if (catalogue[i].mPlatforms & kPlatformBits)
            gpModel->mSources.push_back(catalogue[i]);
    Kiv::Base::gClientEventBus.subscribe(gpModel, hashFnv1a(kLanguageChangedEvent), &onLanguageEvent, 0, "NewsModel",
                                         kLanguageChangedEvent);
    // Needs gpModel and its sources in place, since rebuild returns at once without a model.
    rebuild();
}

void destroy()
{
    if (!gpModel)
        return;
    Kiv::Base::gClientEventBus.unsubscribeAll(gpModel);
    delete gpModel;
    gpModel = nullptr;
}

bool exists() { return gpModel != nullptr; }

const NewsEntry* getEntries()
{
    return gpModel && !gpModel->mEntries.empty() ? gpModel->mEntries.data() : nullptr;
}

const std::vector<NewsEntry>* getEntryArray() { return gpModel ? &gpModel->mEntries : nullptr; }

int32_t unreadCount()
{
    int32_t unread = 0;
    if (gpModel)
        for (const NewsEntry& entry : gpModel->mEntries)
            unread += entry.mbRead ? 0 : 1;
    return unread;
}

void rebuild()
{
    if (!gpModel)
        return;
    const auto count = int32_t(gpModel->mSources.size());
    // The source count does not change after create, so later rebuilds overwrite the entries in
    // place and pointers from getEntries stay valid.
    gpModel->mEntries.resize(size_t(count));
    const int32_t known = ClientSettings::maxChangeItem();
    // A working copy that only gains ids below, so stored ids without a matching entry are kept
    // here.
    std::set<std::string> unread = ClientSettings::unreadItems();
    for (int32_t j = 0; j < count; ++j) {
        const NewsSource& source = gpModel->mSources[size_t(j)];
        NewsEntry& entry = gpModel->mEntries[size_t(j)];
        entry.mTitle = Kiv::Base::getLocalizedText(source.mTitle);
        entry.mListText = Kiv::Base::getLocalizedText(source.mListText);
        entry.mContent = Kiv::Base::getLocalizedText(source.mContent);
        // Numbers count from the end of the list, so an entry added at the front leaves the older
        // ids unchanged. With 13 sources, index 0 gets 12 and index 12 gets 0.
        const int32_t number = count - 1 - j;
        Kiv::Base::formatString(entry.mId, "change_%d", number);
        // Numbers below the stored count were known before and follow the unread set; the others
        // are new. With 12 stored and 13 sources, only change_12 is new.
        if (number < known) {
            entry.mbRead = unread.count(entry.mId) ? 0 : 1;
        } else {
            entry.mbRead = 0;
            unread.insert(entry.mId);
        }
    }
    // From the next rebuild on, every current number is below this count, so a new entry stays
    // unread only because its id was put in the set.
    ClientSettings::setMaxChangeItem(count);
    ClientSettings::setUnreadItems(unread);
    setBadge();
}

void markRead(const std::string& id)
{
    if (!gpModel)
        return;
    NewsEntry* found = nullptr;
    for (NewsEntry& entry : gpModel->mEntries)
        if (entry.mId == id) {
            found = &entry;
            break;
        }
    // Returning here also avoids writing the settings and badge when nothing changes.
    if (!found || found->mbRead)
        return;
    found->mbRead = 1;
    // The set is built afresh from the entries, after the mark above, so ids that match no current
    // entry drop out of the setting.
    std::set<std::string> unread;
    for (const NewsEntry& entry : gpModel->mEntries)
        if (!entry.mbRead)
            unread.insert(entry.mId);
    ClientSettings::setUnreadItems(unread);
    setBadge();
}

void onLanguageChanged() { rebuild(); }

} // namespace NewsModel

} // namespace Kiv::Solvane
