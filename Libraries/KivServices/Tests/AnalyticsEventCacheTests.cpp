// The analytics disk cache on a folder of its own: batches of 500, what a
// flush collects or clears, and what the recovery scan takes up.
#include "KivServices/AnalyticsEventCache.h"
#include "Testing/TempDir.h"
#include "Testing/TimeHooks.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace Kiv::Services;

namespace {

// The wall clock stands at this second for a whole test, so an age built from it, such as kNow -
// 86399, is exact.
constexpr uint64_t kNow = 1700000000;
// The recovery test varies this name: one character fewer or more gives a length that the scan
// ignores.
constexpr char kName[] = "0b4a2f4e-5d7c-4e0a-9a1b-3c2d1e0f9a8b";

// The text holds no comma, which is what lets commas() count the events of a joined body.
std::string eventText(int index) { return "{\"n\":" + std::to_string(index) + "}"; }

class AnalyticsEventCacheTest : public ::testing::Test {
protected:
    // The names keep their "gec." prefix, whereas batchNames() and mName leave it out, so add it
    // before comparing the two.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const std::string& name : mDir.entries()) {
            if (name.compare(0, 4, "gec.") == 0)
                names.push_back(name);
        }
        return names;
    }
    // A file as an earlier process would have left it.
    void leave(const std::string& name, uint64_t created, int events, const std::string& extra = "") const
    {
        // The format is the creation time in decimal on a line of its own, then one event per
        // line. The extra text is appended as given, with no newline added, so a case can end in a
        // half-written line.
        std::string text = std::to_string(created) + "\n";
        for (int i = 0; i < events; ++i)
            text += eventText(i) + "\n";
        // A failed ASSERT here leaves this helper, not the test that called it.
        ASSERT_TRUE(mDir.write("gec." + name, text + extra));
    }

    Kiv::Testing::TempDir mDir;
    Kiv::Testing::ScopedWallClock mWall{double(kNow)};
};

size_t commas(const std::string& text) { return size_t(std::count(text.begin(), text.end(), ',')); }

} // namespace

TEST_F(AnalyticsEventCacheTest, TheFiveHundredthEventClosesABatchAndTheNextOpensANewFile)
{
    AnalyticsEventCache cache(mDir.path());
    for (int i = 0; i < 500; ++i)
        ASSERT_TRUE(cache.append(eventText(i)));
    ASSERT_EQ(cache.batchNames().size(), 1u);
    EXPECT_EQ(cache.writerName(), "") << "rotation closes the writer";
    const std::string full = cache.batchNames()[0];
    ASSERT_TRUE(cache.append(eventText(500)));
    EXPECT_NE(cache.writerName(), full);
    EXPECT_EQ(files().size(), 2u);
    // The full file holds its header and 500 lines.
    uint64_t created = 0;
    std::vector<std::string> lines;
    ASSERT_TRUE(readAnalyticsCacheFile(mDir.file("gec." + full), created, lines));
    EXPECT_EQ(created, kNow);
    EXPECT_EQ(lines.size(), 500u);

    const std::vector<AnalyticsUpload> uploads = cache.collect();
    ASSERT_EQ(uploads.size(), 2u);
    // The order of the uploads is not assumed, so the full batch is found by its name.
    const AnalyticsUpload& batch = uploads[0].mName == full ? uploads[0] : uploads[1];
    const AnalyticsUpload& rest = uploads[0].mName == full ? uploads[1] : uploads[0];
    EXPECT_EQ(batch.mBody.compare(0, 12, "{\"events\": ["), 0);
    EXPECT_EQ(batch.mBody.substr(batch.mBody.size() - 2), "]}");
    // 500 events are joined by 499 commas; neither the wrapper nor an event's text adds one.
    EXPECT_EQ(commas(batch.mBody), 499u);
    EXPECT_EQ(rest.mBody, "{\"events\": [{\"n\":500}]}");
}

TEST_F(AnalyticsEventCacheTest, CollectQueuesEachBatchOnceUntilItsTransferFails)
{
    AnalyticsEventCache cache(mDir.path());
    for (int i = 0; i < 500; ++i)
        cache.append(eventText(i));
    // The writer closed at 500: the flush finds none and leaves no empty file.
    ASSERT_EQ(cache.collect().size(), 1u);
    EXPECT_EQ(files().size(), 1u);
    // This opens a second file, so the next collect meets one batch in flight and one new.
    cache.append(eventText(1));
    const std::vector<AnalyticsUpload> second = cache.collect();
    ASSERT_EQ(second.size(), 1u) << "the batch in flight is not queued again";
    EXPECT_TRUE(cache.collect().empty());
    // A transport failure: file and batch stay and the next flush sends it.
    cache.batchResult(second[0].mName, false);
    // The first batch has had no result and is still in flight, so just the failed one comes back.
    ASSERT_EQ(cache.collect().size(), 1u);
    EXPECT_EQ(files().size(), 2u);
    // Delivered: batch and file go; an unknown name changes nothing.
    cache.batchResult(second[0].mName, true);
    cache.batchResult("not-a-batch", true);
    // What remains is the first batch, whose transfer has not been reported.
    EXPECT_EQ(files().size(), 1u);
    EXPECT_EQ(cache.batchNames().size(), 1u);
}

TEST_F(AnalyticsEventCacheTest, ClearingKeepsOrDeletesTheFiles)
{
    {
        AnalyticsEventCache cache(mDir.path());
        cache.append(eventText(1));
        cache.clear(false);
        EXPECT_TRUE(cache.batchNames().empty());
        EXPECT_EQ(files().size(), 1u) << "undecided: the file stays";
        // Letting go also closed the writer: this event starts a second file instead of going on
        // in the first.
        cache.append(eventText(2));
        EXPECT_EQ(files().size(), 2u);
        // Refused: every file goes, the one let go of before included.
        cache.clear(true);
        EXPECT_TRUE(files().empty());
    }
    // A cache that goes keeps the files of its events.
    {
        // The inner scope destroys the cache before the files are counted.
        AnalyticsEventCache cache(mDir.path());
        cache.append(eventText(3));
    }
    EXPECT_EQ(files().size(), 1u);
}

TEST_F(AnalyticsEventCacheTest, AFolderThatCannotBeWrittenStillCountsTheEvents)
{
    ASSERT_TRUE(mDir.write("plain", "a file, not a folder"));
    // Nothing can be created below a plain file, whatever the user's rights, so this fails for
    // root too, which permission bits would not ensure.
    AnalyticsEventCache cache(mDir.file("plain") + "/");
    cache.append(eventText(1));
    cache.append(eventText(2));
    const std::vector<AnalyticsUpload> uploads = cache.collect();
    ASSERT_EQ(uploads.size(), 1u);
    // Both events come back although no file could hold them, so the body does not depend on the
    // disk.
    EXPECT_EQ(uploads[0].mBody, "{\"events\": [{\"n\":1},{\"n\":2}]}");
}

TEST_F(AnalyticsEventCacheTest, TheRecoveryScanTakesUpWhatIsYoungerThanADay)
{
    struct Case {
        const char* mpName;
        uint64_t mCreated;
        int mEvents;
        std::string mExtra;
        // Otherwise the number of events the batch's body must hold, which can differ from the
        // number written.
        int mBatchEvents; // -1: deleted
    };
    std::string name = kName;
    // Replacing the last character keeps the length, so the scan still takes the name for a cache
    // file. named('b') gives kName itself.
    auto named = [&](char last) {
        std::string text = name;
        text.back() = last;
        return text;
    };
    const std::string longLine(70 * 1024, 'x');
    // A file 86400 seconds old goes and one of 86399 stays. A line of 10238 characters is taken
    // and one of 10239 dropped, but lines after an overlong one still count: two events, the 70
    // KiB line and one more event make 3. An unfinished line, an empty one and one with a NUL add
    // nothing. The explicit length 8 keeps that NUL in the string, where a plain literal would end
    // at it.
    const Case cases[] = {
        {"day-old", kNow - 86400, 3, "", -1},
        {"a second younger", kNow - 86399, 3, "", 3},
        {"header only", kNow, 0, "", -1},
        {"left by a killed writer", kNow - 60, 12, "", 12},
        {"a 70 KiB line", kNow, 2, longLine + "\n" + eventText(9) + "\n", 3},
        {"a line at the buffer's limit", kNow, 0, std::string(10238, 'y') + "\n" + std::string(10239, 'z') + "\n", 1},
        {"an unfinished last line", kNow, 2, "{\"n\":", 2},
        {"empty lines and a NUL", kNow, 1, "\n" + std::string("{\"a\0b\"}\n", 8), 1},
    };
    const char lasts[] = "0123456789";
    // Both loops over the cases count this up from 0, so a case meets its own file again. The ten
    // digits serve up to ten cases.
    int index = 0;
    for (const Case& c : cases)
        leave(named(lasts[index++]), c.mCreated, c.mEvents, c.mExtra);
    // Letters keep these names apart from those of the cases, which end in digits.
    ASSERT_TRUE(mDir.write("gec." + named('a'), "not a number\n{\"n\":1}\n"));
    ASSERT_TRUE(mDir.write("gec." + named('b'), ""));
    // Left alone: other lengths and prefixes, and folders.
    ASSERT_TRUE(mDir.write("gec." + name.substr(1), "1700000000\n{}\n"));
    ASSERT_TRUE(mDir.write("gec." + name + "0", "1700000000\n{}\n"));
    ASSERT_TRUE(mDir.write("gem." + name, "1700000000\n{}\n"));
    ASSERT_EQ(::mkdir(mDir.file("gec." + named('c')).c_str(), 0700), 0);

    // batchNames() is read straight after construction, so the files must be in place before the
    // cache is made.
    AnalyticsEventCache cache(mDir.path());
    const std::vector<std::string> batches = cache.batchNames();
    std::vector<AnalyticsUpload> uploads = cache.collect();
    index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        const std::string batchName = named(lasts[index++]);
        const bool kept = std::find(batches.begin(), batches.end(), batchName) != batches.end();
        EXPECT_EQ(kept, c.mBatchEvents >= 0);
        // A rejected file is deleted from the folder, not just passed over.
        EXPECT_EQ(std::filesystem::exists(mDir.file("gec." + batchName)), c.mBatchEvents >= 0);
        for (const AnalyticsUpload& upload : uploads) {
            if (upload.mName == batchName) {
                EXPECT_EQ(commas(upload.mBody) + 1, size_t(c.mBatchEvents)) << upload.mBody.substr(0, 80);
                EXPECT_EQ(upload.mBody.find("xxx"), std::string::npos);
                EXPECT_EQ(upload.mBody.find("zzz"), std::string::npos);
            }
        }
    }
    EXPECT_FALSE(std::filesystem::exists(mDir.file("gec." + named('a')))) << "first line not a number";
    EXPECT_FALSE(std::filesystem::exists(mDir.file("gec." + named('b')))) << "empty";
    EXPECT_TRUE(std::filesystem::exists(mDir.file("gec." + name.substr(1))));
    EXPECT_TRUE(std::filesystem::exists(mDir.file("gec." + name + "0")));
    EXPECT_TRUE(std::filesystem::exists(mDir.file("gem." + name)));
    EXPECT_TRUE(std::filesystem::is_directory(mDir.file("gec." + named('c'))));
    // Two of the eight cases are deleted, and none of the other entries adds a batch.
    EXPECT_EQ(batches.size(), 6u);
}

TEST_F(AnalyticsEventCacheTest, AMissingFolderStartsEmptyAndIsMadeAtTheFirstEvent)
{
    const std::string folder = mDir.path() + "support/bundle/";
    AnalyticsEventCache cache(folder);
    EXPECT_TRUE(cache.batchNames().empty());
    cache.append(eventText(1));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // The mask leaves the permissions of other users: 0750 gives 0, while 0755 would give 5. Owner
    // and group bits stay unchecked because the umask can change them.
    EXPECT_EQ(info.st_mode & 0777 & ~0770u, 0u);
}
