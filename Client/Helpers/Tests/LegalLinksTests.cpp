// The legal links open their configured addresses; the licence notice's
// split into label-sized pieces; the popup that hosts a content model.
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Helpers/LegalLinks.h"
#include "Client/Views/Popups/ContentPopupMC.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "Platform/UIKit/UIApplication.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::Platform::UIApplication;

// UIApplication is one shared object that records the opened addresses, so it is reset before and
// after each test; otherwise an address opened elsewhere would show up in these comparisons.
class LegalLinks : public ::testing::Test {
protected:
    void SetUp() override { UIApplication::sharedApplication().reset(); }
    void TearDown() override { UIApplication::sharedApplication().reset(); }
    // Takes the key=value lines of the [Backend] section and makes the written file the active
    // configuration. It has to return void, because ASSERT_TRUE leaves the function with a plain
    // return.
    void configure(const std::string& backend)
    {
        ASSERT_TRUE(mUser.writeBeside("Startup.ini", "[Backend]\n" + backend));
        mUser.use({"--config", mUser.fileBeside("Startup.ini")});
    }
    static const std::vector<std::string>& opened() { return UIApplication::sharedApplication().openedUrls(); }

    Kiv::Testing::UserSettingsFile mUser;
};

TEST_F(LegalLinks, EachLinkOpensItsConfiguredAddressOnce)
{
    configure("terms_url=https://pub.example/terms\nprivacy_url=https://pub.example/privacy\n"
              "support_url=https://pub.example/support\n");
    const Kiv::Base::WString title("ignored");
    openTermsOfUse(title);
    EXPECT_EQ(opened(), std::vector<std::string>{"https://pub.example/terms"});
    openPrivacyPolicy(title);
    openSupportPage(title);
    openUrl("https://elsewhere.example/");
    // The extra parentheses keep the macro from taking the commas inside the braces as argument
    // separators. The list is cumulative, so the terms address from the first call must still
    // stand in front, once.
    EXPECT_EQ(opened(), (std::vector<std::string>{"https://pub.example/terms", "https://pub.example/privacy",
                                                  "https://pub.example/support", "https://elsewhere.example/"}));
}

TEST_F(LegalLinks, AnEmptyAddressOpensNothing)
{
    // Only terms_url is written, so the calls below cover a key with nothing after it as well as
    // two keys that are absent.
    configure("terms_url=\n");
    const Kiv::Base::WString title;
    openTermsOfUse(title);
    openPrivacyPolicy(title);
    openSupportPage(title);
    openUrl("");
    openUrl(nullptr);
    EXPECT_TRUE(opened().empty());
}

std::vector<std::string> piecesOf(const Kiv::Base::Array<Kiv::Base::WString>& pieces)
{
    std::vector<std::string> texts;
    for (const Kiv::Base::WString& piece : pieces)
        texts.push_back(piece.str());
    return texts;
}

// The newline counts towards bytes: line('a', 400) is 399 letters and a newline. bytes must be at
// least 1, as 0 would wrap around to a huge length.
std::string line(char fill, size_t bytes) { return std::string(bytes - 1, fill) + "\n"; }

TEST(SplitTextAtSeparators, PiecesHoldWholeLinesUpToTheLimit)
{
    const std::string a = line('a', 400);
    const std::string b = line('b', 400);
    const std::string c = line('c', 400);
    struct Case {
        const char* mpWhat;
        std::string mText;
        int32_t mLimit;
        std::vector<std::string> mPieces;
    };
    // a + b takes 800 bytes and c would make it 1,200, over 1,024, so the cut falls after b. A
    // terminated line may fill the limit exactly: 1,023 letters and a newline. In the last case
    // "ab\n" plus "cd\n" would need 6 bytes of an allowed 4, so each line stands alone.
    const Case cases[] = {
        {"three lines of 400 bytes", a + b + c, 1024, {a + b, c}},
        {"no separator, shorter than the limit", "short text", 1024, {"short text"}},
        {"the empty text", "", 1024, {}},
        {"a separator at the last allowed position", line('x', 1024) + "tail", 1024, {line('x', 1024), "tail"}},
        {"a last line without separator", a + "end", 1024, {a + "end"}},
        {"a rest too long for one piece", "ab\ncd\nefg", 4, {"ab\n", "cd\n", "efg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        Kiv::Base::Array<Kiv::Base::WString> out;
        const bool split = splitTextAtSeparators(out, c.mText.c_str(), '\n', c.mLimit);
        ASSERT_TRUE(split);
        EXPECT_EQ(piecesOf(out), c.mPieces);
        for (const std::string& piece : piecesOf(out))
            EXPECT_LE(piece.size(), size_t(c.mLimit));
    }
}

TEST(SplitTextAtSeparators, AFailedSplitKeepsTheOutput)
{
    Kiv::Base::Array<Kiv::Base::WString> out;
    ASSERT_TRUE(splitTextAtSeparators(out, "kept\n", '\n', 1024));
    const std::string longLine = std::string(1024, 'x');
    struct Case {
        const char* mpWhat;
        const char* mpText;
        int32_t mLimit;
    };
    const std::string longFirst = longLine + "\nshort\n";
    // A last run without separator has to stay shorter than the limit: "efg" passes at 4 in the
    // test above, "cdef" does not, and the complete piece "ab\n" before it must not reach the
    // output either. In longFirst the newline is byte 1,025, one past the limit.
    const Case cases[] = {
        {"a line of 1,024 bytes", longLine.c_str(), 1024},
        {"a line of 1,024 bytes before its separator", longFirst.c_str(), 1024},
        {"a last run of the limit after a separator", "ab\ncdef", 4},
        {"limit 0", "text", 0},
        {"a negative limit", "text", -5},
        {"a null text", nullptr, 1024},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(splitTextAtSeparators(out, c.mpText, '\n', c.mLimit)) << c.mpWhat;
        EXPECT_EQ(piecesOf(out), std::vector<std::string>{"kept\n"}) << c.mpWhat;
    }
}

// The limit of 10 counts bytes: both lines together are 15 bytes but 9 characters, so counting
// characters would give one piece. The literal is broken before the e because the hex escape would
// otherwise swallow it as a further digit.
TEST(SplitTextAtSeparators, Utf8PiecesArriveAsUtf16)
{
    Kiv::Base::Array<Kiv::Base::WString> out;
    // "Größe\n" and "日本\n": 8 and 7 bytes, 6 and 3 characters.
    ASSERT_TRUE(splitTextAtSeparators(out, "Gr\xC3\xB6\xC3\x9F" "e\n\xE6\x97\xA5\xE6\x9C\xAC\n", '\n', 10));
    ASSERT_EQ(out.count(), 2u);
    EXPECT_EQ(out[0].length(), 6u);
    EXPECT_EQ(*out[0].at(2), 0x00F6);
    EXPECT_EQ(out[1].length(), 3u);
    EXPECT_EQ(*out[1].at(0), 0x65E5);
}

// A content model that tells whether its view was still in the popup when
// it went.
struct WatchedContent : ContentPopupMC {
    // Runs before the base destructor, while view() still answers. The flag is static because the
    // test reads it after the object has gone.
    ~WatchedContent() override { sViewHeldAtDeletion = view()->getView()->mpParent != nullptr; }
    static inline bool sViewHeldAtDeletion = false;
};
struct OtherContent : ContentPopupMC {};

TEST(ContentPopupWrapper, PopupsOfOneModelShareTheIdAndTheModelGoesFirst)
{
    auto* first = new ScreenPopup<WatchedContent>();
    ScreenPopup<WatchedContent> second;
    ScreenPopup<OtherContent> other;
    first->build(true, true, false);
    second.build(false, false, true);
    other.build(true, true, true);

    EXPECT_TRUE(first->matchesId(screenTypeId<WatchedContent>()));
    EXPECT_TRUE(second.matchesId(screenTypeId<WatchedContent>()));
    EXPECT_FALSE(first->matchesId(screenTypeId<OtherContent>()));
    EXPECT_FALSE(other.matchesId(screenTypeId<WatchedContent>()));
    EXPECT_NE(screenTypeId<WatchedContent>(), screenTypeId<OtherContent>());

    EXPECT_TRUE(first->canDismiss() && first->closesOnOutsideTap() && !first->isSticky());
    EXPECT_TRUE(second.isSticky() && !second.canDismiss());

    ASSERT_NE(first->controller(), nullptr);
    EXPECT_EQ(first->contentView(), first->controller()->view()->getView());
    EXPECT_EQ(first->contentNode(), first->contentView());
    EXPECT_EQ(first->contentView()->mpParent, first->contentHolder());

    // Cleared so that a true below can come only from deleting first; second has the same content
    // type but writes the flag only when it leaves the scope.
    WatchedContent::sViewHeldAtDeletion = false;
    delete first;
    EXPECT_TRUE(WatchedContent::sViewHeldAtDeletion);
}

} // namespace
} // namespace Kiv::Solvane
