// The news model: the entries of the catalogue with their texts and read
// marks, the marks kept across restarts in the user settings, new entries
// of a grown catalogue unread, and the unread count on the badge.
#include "Client/App/Settings/ClientSettings.h"
#include "Client/Helpers/CommaList.h"
#include "Client/Models/NewsModel.h"
#include "Client/UI/Kit/BadgeTopicRegistry.h"
#include "KivBase/Events/EventBus.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "Testing/StringsWriter.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

// Every count the news badge is told.
class RecordingObserver : public NoticeTopicSubscriber {
public:
    // Reads the count inside the callback, so the list keeps the value at the moment of each
    // notification, and its length tells how often the topic spoke.
    void onCountChanged() override { mHeard.push_back(count()); }
    std::vector<int32_t> mHeard;
};

// "change_12" .. "change_0" (or from `first` down).
std::vector<std::string> idsFrom(int32_t first)
{
    std::vector<std::string> ids;
    // Runs down to 0 inclusive, so a start of 12 gives 13 ids; a negative start gives an empty
    // list.
    for (int32_t n = first; n >= 0; --n)
        ids.push_back("change_" + std::to_string(n));
    return ids;
}

class NewsModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        loadTexts("en", "");
        BadgeTopicRegistry::create();
        // The registry has to exist before a subscription can be made. A failed ASSERT in SetUp
        // keeps the test body from running without its observer.
        ASSERT_TRUE(BadgeTopicRegistry::subscribe(&mBadge, NewsModel::kBadgePath));
        // Drops whatever the subscription itself may have reported, so the tests see just the
        // counts their own model causes.
        mBadge.mHeard.clear();
    }
    void TearDown() override
    {
        // The model goes first, while the registry and the texts it was built on still exist; then
        // the observer leaves the registry before that is destroyed. Tests that destroyed the
        // model themselves arrive here too, so a second destroy must be harmless.
        NewsModel::destroy();
        BadgeTopicRegistry::unsubscribe(&mBadge);
        BadgeTopicRegistry::destroy();
        Kiv::Base::Localization::shutdown();
    }
    // The texts of the 15 entries a test catalogue may have, as "<prefix>k
    // title" and so on, in a table of that name made the default.
    static void loadTexts(const char* table, const std::string& prefix)
    {
        Kiv::Base::Localization::init();
        std::string data;
        for (int k = 1; k <= 15; ++k)
            for (const char* part : {"TITLE", "LIST", "BODY"}) {
                const std::string key = "NEWS_" + std::to_string(k) + "_" + part;
                data += Kiv::Testing::stringsRecord(key, prefix + key);
            }
        Kiv::Base::Localization::loadTable(table, data.data(), uint32_t(data.size()), false);
        Kiv::Base::Localization::setDefaultTable(table);
    }
    // A catalogue of `count` entries for this platform; entry k of the
    // built-in ones keeps its texts, so a grown catalogue adds new entries
    // before them.
    static std::vector<NewsSource> catalogue(int count)
    {
        std::vector<NewsSource> sources;
        for (int k = count; k >= 1; --k) {
            // Turns the position into the text number. With 15 entries, k = 15 and 14 keep their
            // own numbers, then k = 13 gives 1 and k = 1 gives 13, so the order is 15, 14, 1, 2 up
            // to 13. With 13 entries it is 1 to 13.
            const int own = k <= 13 ? 14 - k : k;
            sources.push_back({hash("NEWS_" + std::to_string(own) + "_TITLE"), hash("NEWS_" + std::to_string(own) + "_LIST"),
                               hash("NEWS_" + std::to_string(own) + "_BODY"), 7});
        }
        return sources;
    }
    static uint32_t hash(const std::string& key) { return Kiv::Base::hashFnv1a(key.c_str()); }
    // Keeps catalogue order. It dereferences the entry array, which is null without a model, so
    // call it between create and destroy.
    static std::vector<std::string> unreadIds()
    {
        std::vector<std::string> ids;
        for (const NewsEntry& entry : *NewsModel::getEntryArray())
            if (!entry.mbRead)
                ids.push_back(entry.mId);
        return ids;
    }
    // Reads the setting instead of the model, which shows what the next create will find.
    static std::vector<std::string> storedUnread()
    {
        return splitCommaList(ClientSettings::userText("unread_items"));
    }
    static int32_t badge() { return BadgeTopicRegistry::get()->at(NewsModel::kBadgePath).mTotal; }

    // A member, so it outlives every destroy and create within one test; that is what lets a test
    // play a restart.
    Kiv::Testing::UserSettingsFile mUser;
    RecordingObserver mBadge;
};

TEST_F(NewsModelTest, AFirstRunLeavesEveryEntryUnreadAndStoresThem)
{
    NewsModel::create();
    const std::vector<NewsEntry>* entries = NewsModel::getEntryArray();
    ASSERT_NE(entries, nullptr);
    // An ASSERT, because front() and back() below need entries to be there.
    ASSERT_EQ(entries->size(), 13u) << "the entries of this platform";
    EXPECT_EQ(NewsModel::getEntries(), entries->data());
    EXPECT_EQ(unreadIds(), idsFrom(12)) << "newest first, numbered down to 0";
    EXPECT_EQ(entries->front().mTitle.str(), "NEWS_1_TITLE");
    EXPECT_EQ(entries->front().mListText.str(), "NEWS_1_LIST");
    EXPECT_EQ(entries->back().mContent.str(), "NEWS_13_BODY");
    // This is the number of entries, one more than the highest id, change_12.
    EXPECT_EQ(ClientSettings::maxChangeItem(), 13);
    std::vector<std::string> stored = idsFrom(12);
    // Text order differs from number order: change_10, change_11 and change_12 come between
    // change_1 and change_2.
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(storedUnread(), stored) << "in text order";
    EXPECT_EQ(badge(), 13);
    // One notification for the whole build, not one for each entry.
    EXPECT_EQ(mBadge.mHeard, (std::vector<int32_t>{13}));
}

TEST_F(NewsModelTest, AnOpenedEntryStaysReadAfterARestart)
{
    NewsModel::create();
    NewsModel::markRead("change_12");
    EXPECT_EQ(badge(), 12);
    NewsModel::destroy();
    EXPECT_EQ(NewsModel::getEntries(), nullptr);
    EXPECT_EQ(NewsModel::getEntryArray(), nullptr);
    // Forgets the counts 13 and 12 heard so far, so the check for silence below covers the second
    // create alone. It also shows that the topic still held 12 after the destroy.
    mBadge.mHeard.clear();
    NewsModel::create();
    EXPECT_EQ(unreadIds(), idsFrom(11));
    // The pointer is to the first entry, change_12, the one that was opened.
    EXPECT_EQ(NewsModel::getEntries()->mbRead, 1);
    EXPECT_EQ(badge(), 12);
    EXPECT_TRUE(mBadge.mHeard.empty()) << "the same count tells nobody";
}

// A later build with two more entries: they are unread and first, the
// others keep their marks.
TEST_F(NewsModelTest, EntriesOfAGrownCatalogueAreUnread)
{
    const std::vector<NewsSource> thirteen = catalogue(13);
    NewsModel::create(thirteen.data(), uint32_t(thirteen.size()));
    // The newest, one in the middle and the oldest, so a shift of the marks by the two added
    // entries would show at either end.
    for (const char* id : {"change_12", "change_5", "change_0"})
        NewsModel::markRead(id);
    NewsModel::destroy();

    const std::vector<NewsSource> fifteen = catalogue(15);
    NewsModel::create(fifteen.data(), uint32_t(fifteen.size()));
    const std::vector<NewsEntry>& entries = *NewsModel::getEntryArray();
    ASSERT_EQ(entries.size(), 15u);
    // Ids count down from the size less one, so entries added in front leave the older ids alone:
    // the old first entry moves to index 2 and is still 14 - 2 = change_12. The stored marks rely
    // on this.
    EXPECT_EQ(entries[0].mId, "change_14");
    EXPECT_EQ(entries[1].mId, "change_13");
    EXPECT_EQ(entries[0].mTitle.str(), "NEWS_15_TITLE");
    EXPECT_EQ(entries[2].mTitle.str(), "NEWS_1_TITLE") << "the old first entry keeps its texts";
    std::vector<std::string> unread = idsFrom(14);
    std::erase_if(unread, [](const std::string& id) { return id == "change_12" || id == "change_5" || id == "change_0"; });
    EXPECT_EQ(unreadIds(), unread);
    EXPECT_EQ(ClientSettings::maxChangeItem(), 15);
    // 15 entries less the 3 opened ones.
    EXPECT_EQ(badge(), 12);
}

TEST_F(NewsModelTest, ALanguageChangeReplacesTheTextsAndKeepsTheMarks)
{
    NewsModel::create();
    NewsModel::markRead("change_3");
    loadTexts("de", "de:");
    // The event is published under the hash of its name. The model has to fetch the texts again on
    // it, since its entries were filled from the "en" table.
    Kiv::Base::gClientEventBus.publish(Kiv::Base::hashFnv1a(NewsModel::kLanguageChangedEvent));
    const std::vector<NewsEntry>& entries = *NewsModel::getEntryArray();
    for (const NewsEntry& entry : entries) {
        // rfind with position 0 looks at the start of the text alone, so a result of 0 means the
        // text begins with the prefix.
        EXPECT_EQ(entry.mTitle.str().rfind("de:NEWS_", 0), 0u) << entry.mId;
        EXPECT_EQ(entry.mListText.str().rfind("de:NEWS_", 0), 0u) << entry.mId;
        EXPECT_EQ(entry.mContent.str().rfind("de:NEWS_", 0), 0u) << entry.mId;
        EXPECT_EQ(entry.mbRead, entry.mId == "change_3" ? 1 : 0) << entry.mId;
    }
    EXPECT_EQ(badge(), 12);
    // Gone: the event reaches nothing.
    NewsModel::destroy();
    Kiv::Base::gClientEventBus.publish(Kiv::Base::hashFnv1a(NewsModel::kLanguageChangedEvent));
    // A late event must not bring the model back either.
    EXPECT_FALSE(NewsModel::exists());
}

TEST_F(NewsModelTest, MarkingAnUnknownOrReadEntryChangesNothing)
{
    NewsModel::create();
    NewsModel::markRead("change_7");
    // The text of the whole settings file, so a change to any setting there would be noticed, not
    // just one to the unread list.
    const std::string stored = mUser.text();
    mBadge.mHeard.clear();
    // Ids are compared exactly: a trailing space or other letter case matches no entry, so
    // change_6 stays unread.
    for (const char* id : {"change_7", "change_99", "", "change_7 ", "CHANGE_6"})
        NewsModel::markRead(id);
    EXPECT_EQ(mUser.text(), stored);
    EXPECT_TRUE(mBadge.mHeard.empty());
    EXPECT_EQ(badge(), 12);
}

// Ids of entries the build no longer has stay in the setting until an
// entry is opened, which stores only the current unread ones.
TEST_F(NewsModelTest, StoredIdsOfNoEntryStayUntilAnEntryIsOpened)
{
    // Both settings must be in place before create reads them. With 13 entries already known, none
    // counts as new, and the stored list alone decides what is unread; without this the entries
    // would be unread as on a first run.
    ClientSettings::setMaxChangeItem(13);
    ClientSettings::setUnreadItems({"change_4", "old_item"});
    NewsModel::create();
    EXPECT_EQ(unreadIds(), (std::vector<std::string>{"change_4"}));
    // Creating the model took change_4 from the list but did not write the list back.
    EXPECT_EQ(storedUnread(), (std::vector<std::string>{"change_4", "old_item"}));
    EXPECT_EQ(badge(), 1);
    // No current entry is unread after this, so the list is stored empty and old_item goes with
    // it.
    NewsModel::markRead("change_4");
    EXPECT_TRUE(storedUnread().empty());
    EXPECT_EQ(badge(), 0);
}

// Uses no fixture, so neither the badge registry nor the texts are set up here; the calls have to
// manage without them.
TEST(NewsModelWithoutModel, EveryCallIsNeutral)
{
    Kiv::Testing::UserSettingsFile user;
    // Also makes sure that no model is left over from elsewhere in the process.
    NewsModel::destroy();
    NewsModel::markRead("change_1");
    NewsModel::rebuild();
    NewsModel::onLanguageChanged();
    EXPECT_EQ(NewsModel::getEntries(), nullptr);
    EXPECT_EQ(NewsModel::getEntryArray(), nullptr);
    EXPECT_EQ(NewsModel::unreadCount(), 0);
    EXPECT_EQ(user.text(), "");
}

} // namespace
} // namespace Kiv::Solvane
