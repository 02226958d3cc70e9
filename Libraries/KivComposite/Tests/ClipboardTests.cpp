/*
 * Checks that text written through the clipboard object reaches the platform pasteboard and comes
 * back unchanged, and that tryBegin and end form an exclusive section. The pasteboard is shared by
 * the whole process, so the fixture empties it before and after each test and creates and destroys
 * the clipboard around it.
 */
#include "KivBase/Text/WString.h"
#include "KivComposite/Root/Clipboard.h"
#include "Platform/UIKit/UIPasteboard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace Kiv::Composite;
using Kiv::Base::WString;

namespace {

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::Platform::UIPasteboard::generalPasteboard().clear();
        createClipboard();
    }
    void TearDown() override
    {
        destroyClipboard();
        Kiv::Platform::UIPasteboard::generalPasteboard().clear();
    }
};

using ClipboardConcurrencyTest = ClipboardTest;

} // namespace

TEST_F(ClipboardTest, TextRoundTripsThroughThePasteboard)
{
    Clipboard* clipboard = getClipboard();
    ASSERT_NE(clipboard, nullptr);
    // Ten UTF-8 bytes: the accented letter takes two and the check mark three. The length of 7
    // therefore counts characters, not bytes.
    const WString text("h\xC3\xA9llo \xE2\x9C\x93");
    ASSERT_EQ(text.length(), 7u);
    EXPECT_TRUE(clipboard->setText(text));
    EXPECT_EQ(Kiv::Platform::UIPasteboard::generalPasteboard().string(), "h\xC3\xA9llo \xE2\x9C\x93");
    WString out;
    EXPECT_TRUE(clipboard->getText(out));
    EXPECT_EQ(out, text);
    EXPECT_EQ(getClipboardText(), "h\xC3\xA9llo \xE2\x9C\x93");
}

TEST_F(ClipboardTest, EmptyPasteboardLeavesTheTextAndAnswersFalse)
{
    // Filled beforehand to show that a failed getText leaves its output alone, while
    // getClipboardText reports the same state as an empty string.
    WString out("kept");
    EXPECT_FALSE(getClipboard()->getText(out));
    EXPECT_EQ(out, WString("kept"));
    EXPECT_EQ(getClipboardText(), "");
}

TEST_F(ClipboardTest, BeginIsExclusiveUntilEnd)
{
    Clipboard* clipboard = getClipboard();
    EXPECT_TRUE(clipboard->tryBegin());
    EXPECT_FALSE(clipboard->tryBegin());
    clipboard->end();
    EXPECT_TRUE(clipboard->tryBegin());
    clipboard->end();
}

TEST_F(ClipboardConcurrencyTest, FourThreadsTakeTurns)
{
    Clipboard* clipboard = getClipboard();
    std::atomic<int> inside{0};
    std::atomic<bool> overlap{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // A refused turn is skipped, not retried, so a thread may finish with fewer than
                // 200 turns.
                if (!clipboard->tryBegin())
                    continue;
                if (inside.fetch_add(1) != 0)
                    overlap = true;
                const WString mine(("thread " + std::to_string(t)).c_str());
                clipboard->setText(mine);
                WString back;
                clipboard->getText(back);
                if (!(back == mine))
                    overlap = true;
                // Counted down before end(). In the other order the next holder could enter while
                // the count is still 1 and be reported as an overlap.
                inside.fetch_sub(1);
                clipboard->end();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(overlap.load());
    EXPECT_TRUE(getClipboard()->tryBegin());
}
