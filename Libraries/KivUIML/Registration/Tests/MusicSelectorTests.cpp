// Music declarations and selectors as documents declare them, and sounds
// and sound selectors: which children they take, and which track or sound
// a fixed sequence of draws picks.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Random.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/UIMLBinaryDataLoader.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/ApplicationElement.h"
#include "KivUIML/Elements/MusicElement.h"
#include "KivUIML/Elements/MusicSelectorElement.h"
#include "KivUIML/Elements/PartElement.h"
#include "KivUIML/Elements/PlaySoundElement.h"
#include "KivUIML/Elements/ResourceElement.h"
#include "KivUIML/Elements/SectionElement.h"
#include "KivUIML/Elements/SoundElement.h"
#include "KivUIML/Elements/SoundSelectorElement.h"
#include "KivUIML/Elements/TrackElement.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
using Kiv::Base::hashFnv1a;

// The draws the tests hand out, in turn.
std::vector<int> gDraws;
size_t gNextDraw = 0;
// Walks through the list and begins again at its end: with two draws, the third call gets the
// first one again. An empty list gives 0, which also avoids a modulo by zero.
int fixedDraw() { return gDraws.empty() ? 0 : gDraws[gNextDraw++ % gDraws.size()]; }

constexpr int kTwoPow31 = 0x7fffffff; // 2^31 - 1, the largest draw

class MusicAndSounds : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerUIMLCoreTypes();
        Kiv::Base::setRandomSource(&fixedDraw);
    }
    void TearDown() override
    {
        // The source and the sequence are global, so both are reset for the next test.
        Kiv::Base::setRandomSource(nullptr);
        gDraws.clear();
        gNextDraw = 0;
        // Removes the published integers with the manager. A place left under "menu_Index" would
        // change where the next sequential selector starts.
        UIMLDocumentManager::destroy();
    }
    // Also rewinds the position, so a sequence begins at its first draw whatever was used before.
    static void draws(std::vector<int> sequence)
    {
        gDraws = std::move(sequence);
        gNextDraw = 0;
    }

    // The first element of the application's resources, read from markup.
    template <class T>
    T* resource(const std::string& resources)
    {
        // The markup takes the whole route of a document: compiled to bytes, read back into
        // elements, then searched for its resources. What a parent refuses while reading is
        // therefore missing from the result.
        const std::string xml =
            "<Application><Application.Resources>" + resources + "</Application.Resources></Application>";
        std::string bytes, error;
        EXPECT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
        UIMLBinaryDataLoader reader;
        // The root is owned by the fixture from here on, so the pointer returned below stays good
        // until the test ends, even after further calls.
        mRoots.emplace_back(reader.read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        auto* application = dynamic_cast<ApplicationElement*>(mRoots.back().get());
        if (!application || !application->mResources || application->mResources->children().empty())
            return nullptr;
        // Only the first resource is returned, and null if it is of another class; a test with
        // several resources looks through the rest itself.
        return dynamic_cast<T*>(application->mResources->children().front());
    }

    std::vector<std::unique_ptr<BaseElement>> mRoots;
};

std::vector<std::string> picks(const MusicSelectorElement& selector, size_t count)
{
    std::vector<std::string> out;
    // Each call is a new pick that uses up a draw or moves the stored place, so the order of the
    // results matters.
    for (size_t i = 0; i < count; ++i)
        out.emplace_back(selector.selectTrack().c_str());
    return out;
}

struct RandomRow {
    const char* mName;
    const char* mTracks;
    std::vector<int> mDraws;
    // Its length also sets how many picks the test makes.
    std::vector<std::string> mExpected;
};

TEST_F(MusicAndSounds, RandomSelectorPicksByWeight)
{
    // A draw is scaled from the range up to 2^31 to the total weight. With weights 1 and 3 the
    // total is 4: 1 << 28 is an eighth of the range and lands at 0.5, inside a; 3 << 28 lands at
    // 1.5, inside b. For two tracks of weight 1 the border is at 1 << 30. The offset of 256 is
    // larger than a float's step there (64 below, 128 above), so rounding cannot move a draw
    // across.
    const RandomRow rows[] = {
        {"weights 1 and 3",
         "<Track Name=\"a\" Weight=\"1\"/><Track Name=\"b\" Weight=\"3\"/>",
         {1 << 28, 3 << 28, 5 << 28, 7 << 28},
         {"a", "b", "b", "b"}},
        {"all weights 0", "<Track Name=\"a\" Weight=\"0\"/><Track Name=\"b\" Weight=\"0\"/>",
         {0, 1 << 30, kTwoPow31},
         {"a", "a", "a"}},
        {"unweighted tracks count 1 each", "<Track Name=\"a\"/><Track Name=\"b\"/>",
         {(1 << 30) - 256, (1 << 30) + 256},
         {"a", "b"}},
        {"no tracks", "", {5}, {""}},
    };
    for (const RandomRow& row : rows) {
        SCOPED_TRACE(row.mName);
        auto* selector = resource<MusicSelectorElement>(std::string("<MusicSelector Key=\"sel\" Mode=\"RANDOM\">") +
                                                        row.mTracks + "</MusicSelector>");
        ASSERT_NE(selector, nullptr);
        // Set after the markup is read, so the first pick gets the row's first draw.
        draws(row.mDraws);
        EXPECT_EQ(picks(*selector, row.mExpected.size()), row.mExpected);
    }
}

TEST_F(MusicAndSounds, SequentialSelectorKeepsItsPlaceUnderItsKey)
{
    UIMLDocumentManager::create();
    const char* tracks = "<Track Name=\"a\"/><Track Name=\"b\"/><Track Name=\"c\"/>";
    auto* first = resource<MusicSelectorElement>(std::string("<MusicSelector Key=\"menu\" Mode=\"SEQUENTIAL\">") +
                                                 tracks + "</MusicSelector>");
    ASSERT_NE(first, nullptr);
    // The place wraps from c back to a. What is stored is the index of the last pick, hence 0
    // after the fourth.
    EXPECT_EQ(picks(*first, 4), (std::vector<std::string>{"a", "b", "c", "a"}));
    const auto* stored = dynamic_cast<const IntValueElement*>(findGlobalResource(hashFnv1a("menu_Index")));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->mValue, 0);

    // A different element with the same key carries on where the first stopped: the place belongs
    // to the key, not to the element. From 0 it goes on to 1 and 2, which are b and c.
    auto* second = resource<MusicSelectorElement>(std::string("<MusicSelector Key=\"menu\" Mode=\"SEQUENTIAL\">") +
                                                  tracks + "</MusicSelector>");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(picks(*second, 2), (std::vector<std::string>{"b", "c"}));

    // A place kept from a longer list wraps around the shorter one.
    UIMLDocumentManager::setIntegerResource(hashFnv1a("menu_Index"), 6);
    auto* shorter = resource<MusicSelectorElement>(
        "<MusicSelector Key=\"menu\" Mode=\"SEQUENTIAL\"><Track Name=\"x\"/><Track Name=\"y\"/></MusicSelector>");
    ASSERT_NE(shorter, nullptr);
    // The next place is (6 + 1) modulo 2 = 1, which is y, and then (1 + 1) modulo 2 = 0, which is
    // x.
    EXPECT_EQ(picks(*shorter, 2), (std::vector<std::string>{"y", "x"}));
}

TEST_F(MusicAndSounds, SequentialSelectorWithoutManagerStartsAtTheFirstTrack)
{
    auto* selector = resource<MusicSelectorElement>(
        "<MusicSelector Key=\"menu\" Mode=\"SEQUENTIAL\"><Track Name=\"a\"/><Track Name=\"b\"/></MusicSelector>");
    ASSERT_NE(selector, nullptr);
    // With no manager the place cannot be stored, so each pick starts over at the first track.
    EXPECT_EQ(picks(*selector, 2), (std::vector<std::string>{"a", "a"}));
    EXPECT_EQ(findGlobalResource(hashFnv1a("menu_Index")), nullptr);
}

TEST_F(MusicAndSounds, SelectSelectorPicksThePublishedIndex)
{
    UIMLDocumentManager::create();
    // Larger than the number of tracks on purpose, so that the index has to wrap.
    UIMLDocumentManager::setIntegerResource(hashFnv1a("biome"), 5);
    const char* tracks = "<Track Name=\"a\"/><Track Name=\"b\"/><Track Name=\"c\"/>";
    struct Row {
        const char* mState;
        const char* mExpected;
    } rows[] = {
        {" State=\"biome\"", "c"},   // 5 modulo 3
        {"", ""},                    // no state: nothing, even with tracks
        {" State=\"unpublished\"", "a"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mState);
        auto* selector = resource<MusicSelectorElement>(std::string("<MusicSelector Mode=\"SELECT\"") + row.mState +
                                                        ">" + tracks + "</MusicSelector>");
        ASSERT_NE(selector, nullptr);
        EXPECT_STREQ(selector->selectTrack().c_str(), row.mExpected);
    }
}

TEST_F(MusicAndSounds, DeclarationsTakeOnlyTheirOwnChildren)
{
    // A child of the wrong kind is left out while its siblings are kept, and the markup still
    // loads.
    auto* selector = resource<MusicSelectorElement>(
        "<MusicSelector><Section Key=\"s\"/><Track Name=\"t\"/></MusicSelector>");
    ASSERT_NE(selector, nullptr);
    ASSERT_EQ(selector->children().size(), 1u);
    EXPECT_NE(dynamic_cast<TrackElement*>(selector->children()[0]), nullptr);

    auto* music = resource<MusicElement>(
        "<Music Key=\"m\"><Track Name=\"t\"/><Section Key=\"s\"><Track Name=\"u\"/>"
        "<Part Main=\"main.wav\" Tail=\"tail.wav\" TransitionId=\"x\"/><Part Main=\"other.wav\" Weight=\"2.5\"/>"
        "</Section></Music>");
    ASSERT_NE(music, nullptr);
    // The track directly under the music is dropped, which leaves the section; the section in turn
    // drops its own track and keeps its two parts.
    ASSERT_EQ(music->children().size(), 1u);
    auto* section = dynamic_cast<SectionElement*>(music->children()[0]);
    ASSERT_NE(section, nullptr);
    ASSERT_EQ(section->children().size(), 2u);
    auto* part = dynamic_cast<PartElement*>(section->children()[0]);
    ASSERT_NE(part, nullptr);
    EXPECT_STREQ(part->mMain.c_str(), "main.wav");
    EXPECT_STREQ(part->mTail.c_str(), "tail.wav");
    EXPECT_STREQ(part->mTransitionId.c_str(), "x");
    EXPECT_EQ(part->mWeight, 1.0f) << "a part without a weight counts 1";
    EXPECT_EQ(static_cast<PartElement*>(section->children()[1])->mWeight, 2.5f);
}

struct SoundRow {
    const char* mName;
    const char* mSelector;
    std::vector<int> mDraws;
    std::vector<std::string> mExpected;
    // The first child's weight made not-a-number, which no total reaches.
    bool mbFirstWeightNaN = false;
};

TEST_F(MusicAndSounds, SoundSelectorAnswersAWeightedChild)
{
    // Two sounds of weight 1 meet at 1 << 30. In the nested row the total is 4 and the border is
    // at 1 << 29, a quarter of the range. The outer selector then answers the nested one's own
    // source, "inner", and does not pick "deep" from inside it. A selector without children
    // answers the empty text even though it has a source of its own.
    const SoundRow rows[] = {
        {"weights 1 and 1",
         "<SoundSelector><Sound Source=\"a\"/><Sound Source=\"b\"/></SoundSelector>",
         {(1 << 30) - 256, (1 << 30) + 256, 0, kTwoPow31},
         {"a", "b", "a", "b"}},
        {"weights 0 and 0", "<SoundSelector><Sound Source=\"a\" Weight=\"0\"/><Sound Source=\"b\" Weight=\"0\"/></SoundSelector>",
         {0, kTwoPow31},
         {"a", "a"}},
        {"no children, own source", "<SoundSelector Source=\"own\"/>", {0}, {""}},
        {"no child qualifies", "<SoundSelector Source=\"own\"><Sound Source=\"a\"/></SoundSelector>",
         {1 << 30}, {"own"}, true},
        {"text inside sets the source", "<SoundSelector>fallback<Sound Source=\"a\"/></SoundSelector>",
         {1 << 30}, {"fallback"}, true},
        {"nested selector counts with its weight",
         "<SoundSelector><Sound Source=\"a\"/><SoundSelector Source=\"inner\" Weight=\"3\">"
         "<Sound Source=\"deep\"/></SoundSelector></SoundSelector>",
         {(1 << 29) - 256, (1 << 29) + 256},
         {"a", "inner"}},
        {"an image is refused", "<SoundSelector><Image/><Sound Source=\"a\"/></SoundSelector>", {kTwoPow31}, {"a"}},
    };
    for (const SoundRow& row : rows) {
        SCOPED_TRACE(row.mName);
        auto* selector = resource<SoundSelectorElement>(row.mSelector);
        ASSERT_NE(selector, nullptr);
        if (row.mbFirstWeightNaN) {
            ASSERT_FALSE(selector->children().empty());
            // Comparisons with not-a-number are false, so the search passes every child and falls
            // back on the selector's own source.
            static_cast<SoundElement*>(selector->children()[0])->mWeight = std::nanf("");
        }
        draws(row.mDraws);
        std::vector<std::string> got;
        for (size_t i = 0; i < row.mExpected.size(); ++i)
            got.emplace_back(selector->getSource().c_str());
        EXPECT_EQ(got, row.mExpected);
        // A nested selector passes this check too, since it is a sound element itself; an image
        // that had been let in would not.
        for (const BaseElement* child : selector->children())
            EXPECT_NE(dynamic_cast<const SoundElement*>(child), nullptr);
    }
}

// A play-sound action names a selector resource; each creation picks anew.
TEST_F(MusicAndSounds, PlaySoundTakesASelectorResource)
{
    // The helper returns the first resource, the selector. The action is the second one and is
    // searched for below, in the root just read.
    ASSERT_NE(resource<SoundSelectorElement>(
                  "<SoundSelector Key=\"Clicks\"><Sound Source=\"a\"/><Sound Source=\"b\"/></SoundSelector>"
                  "<PlaySound Source=\"{Resource Clicks}\"/>"),
              nullptr);
    PlaySoundElement* play = nullptr;
    auto* application = dynamic_cast<ApplicationElement*>(mRoots.back().get());
    ASSERT_NE(application, nullptr);
    for (BaseElement* child : application->mResources->children())
        if (auto* found = dynamic_cast<PlaySoundElement*>(child))
            play = found;
    ASSERT_NE(play, nullptr);
    // The reference resolves to the selector itself and not to a sound picked while loading, which
    // is what lets each request pick anew.
    auto* selector = dynamic_cast<SoundSelectorElement*>(play->mSource);
    ASSERT_NE(selector, nullptr);
    // The lowest and the highest draw fall to the first and the last sound, so two equal answers
    // would mean that the first pick was kept.
    draws({0, kTwoPow31});
    EXPECT_STREQ(play->mSource->getSource().c_str(), "a");
    EXPECT_STREQ(play->mSource->getSource().c_str(), "b");
}

TEST_F(MusicAndSounds, TextInsideASoundIsItsSource)
{
    auto* sound = resource<SoundElement>("<Sound Key=\"click\">event:/ui/click</Sound>");
    ASSERT_NE(sound, nullptr);
    EXPECT_STREQ(sound->mKey.c_str(), "click");
    // The text between the tags fills the source, while the key comes from its attribute and stays
    // separate.
    EXPECT_STREQ(sound->getSource().c_str(), "event:/ui/click");
    EXPECT_EQ(sound->mWeight, 1.0f);
}

} // namespace
