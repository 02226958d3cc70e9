// Markup styles of switches: the eight state records a registered style
// fills when a switch first applies it, the keys of the switch's own parts,
// the slide read from the style's own setters only, and the theme's switch
// table.
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Math/Easing.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivUI/Controls/Switch.h"
#include "KivUI/ImageAsset.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/StateElement.h"
#include "KivUIML/Elements/SwitchElement.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"

#include "KivUIML/Registration/Tests/MarkupTestElements.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
using Kiv::Math::Easing;
using Kiv::UI::Testing::StyleValues;

// Checks how markup styles turn into the state records of a switch. Values take one of two ways:
// readSwitchStateStyle fills a single record directly, or a style is registered with the theme and
// a switch applies it, which fills all eight. The fixture owns the style elements and the switches
// until the end of a test, because a registered record keeps the address of its element and a
// switch points at its record. A style's states are added between add() and apply(), since the
// records are filled when a switch applies the style.
constexpr uint32_t kHover = 3;
// Both constants are positions in SwitchStyleStates::mStates: a HOVER state changes record 3, a
// SELECTED_UP state record 4.
constexpr uint32_t kSelectedUp = 4;

// Gives the hash that loadQuad stores for a region of the switch atlas, so the expected values are
// made by the image loader and not written out as numbers.
uint32_t regionOf(const char* name)
{
    ImageAsset asset;
    asset.loadQuad("build://UI/Switch.atlas", name);
    return asset.mRegionHashes[0];
}

// Sets up the task system, the harness, the fonts and one theme for each test. Styles and switches
// are held through unique pointers, so a reference from add() or to a switch stays good when the
// vectors grow.
class SwitchStyles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        // The harness starts the composite library, whose font manager
        // loads the theme assets' fonts.
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128);
        mpAssets = std::make_unique<Kiv::Testing::UiThemeAssets>(*mpHarness);
        ASSERT_TRUE(mpAssets->ok());
        registerUIMLCoreTypes();
        createThemeRegistry();
        mpTheme = registerTheme(Kiv::Base::hashFnv1a("switch-test"));
        // A fatal failure in SetUp skips the test body, so tests can use mpTheme without checking
        // it.
        ASSERT_NE(mpTheme, nullptr);
    }
    void TearDown() override
    {
        // Users go before what they use: the switches before the records their mpStyle points at,
        // the assets before the harness they were built on, and the task system, created first,
        // comes last.
        mControls.clear();
        mStyles.clear();
        // The tables are reached through the Switch class and not through the fixture. Each test
        // registers a theme of the same id, and the first style of a key stays, so a record left
        // here could keep a later test's style out.
        Switch::styles().clear();
        destroyThemeRegistry();
        mpAssets.reset();
        mpHarness.reset();
        Kiv::Base::TaskSystem::destroy();
    }

    // A registered style of the key with the style's own values; states
    // are added to it before a switch applies it.
    StyleElement& add(const char* key, StyleValues values, const char* parent = nullptr)
    {
        mStyles.push_back(Kiv::UI::Testing::makeStyle(key, values));
        StyleElement& style = *mStyles.back();
        // The parent is named by its key, not by a pointer.
        if (parent)
            style.mParent = parent;
        // The record remembers the element's address, which is why mStyles takes ownership first.
        // The check does not end the helper, so a reference is returned in either case.
        EXPECT_TRUE(SwitchElement::registerStyle(mpTheme, &style)) << key;
        return style;
    }

    // The eight records of the style as a switch that applies it has them.
    const SwitchStyleStates* apply(const char* key)
    {
        // Each call makes a new switch and keeps it in mControls, so its style pointer stays in
        // place while the test reads the records, and a test can fetch the switch with
        // mControls.back().
        mControls.push_back(std::make_unique<Switch>());
        Switch& control = *mControls.back();
        control.setStyleName(key);
        control.applyStyle();
        // A switch can end up with no style or with one of another key. Both give null, so a test
        // never reads the records of a style it did not ask for.
        if (!control.mpStyle || control.mpStyle->mId != Kiv::Base::hashFnv1a(key))
            return nullptr;
        return &Switch::Styles::of(control.mpStyle)->mData;
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    // The font files.
    std::unique_ptr<Kiv::Testing::UiThemeAssets> mpAssets;
    // Not owned here; it is used only while the theme registry exists.
    Theme* mpTheme = nullptr;
    std::vector<std::unique_ptr<StyleElement>> mStyles;
    std::vector<std::unique_ptr<Switch>> mControls;
};

// Each key of the switch's own parts reaches its field for one state read
// with readSwitchStateStyle; a text that does not convert leaves the field.
TEST_F(SwitchStyles, EachKeyReachesItsFieldAndAnUnreadableTextLeavesIt)
{
    struct Row {
        const char* mKey;
        const char* mText;
        std::function<bool(const SwitchStyle&)> mRead;
        // True if the text should convert and change the record, false if the field should keep
        // its default.
        bool mbChanged;
    };
    using S = const SwitchStyle&;
    const uint32_t on = regionOf("on");
    // Where keys are alike, a row also looks at the neighbouring field: ThumbFillSource must leave
    // the track without regions, PaddingRight must leave the left side at 0, and LabelOnColor must
    // leave the off label alone. Padding and PaddingLeft each land in two fields, one of the track
    // and one of the switch. Pairs such as "9,8" are width, then height. The easing "2" shows that
    // only names are read, not positions in the table.
    const Row rows[] = {
        {"TrackFillSource", "build://UI/Switch:on", [on](S r) { return r.mTrack.mRegionHashes[0] == on; }, true},
        {"TrackFillSource", "no atlas part", [](S r) { return r.mTrack.mRegionCount == 0; }, false},
        {"ThumbFillSource", "build://UI/Switch:on",
         [on](S r) { return r.mThumb.mRegionHashes[0] == on && r.mTrack.mRegionCount == 0; }, true},
        {"Hint", "30,12", [](S r) { return r.mHintWidth == 30 && r.mHintHeight == 12; }, true},
        {"Hint", "wide", [](S r) { return r.mHintWidth == 0 && r.mHintHeight == 0; }, false},
        {"Padding", "3", [](S r) { return r.mTrackPadding == 3 && r.mPadding == 3; }, true},
        {"PaddingLeft", "4", [](S r) { return r.mTrackPaddingLeft == 4 && r.mPaddingLeft == 4; }, true},
        {"PaddingTop", "5", [](S r) { return r.mTrackPaddingTop == 5; }, true},
        {"PaddingRight", "6", [](S r) { return r.mTrackPaddingRight == 6 && r.mTrackPaddingLeft == 0; }, true},
        {"PaddingBottom", "7", [](S r) { return r.mTrackPaddingBottom == 7; }, true},
        {"PaddingBottom", "-", [](S r) { return r.mTrackPaddingBottom == 0; }, false},
        {"LabelOnColor", "#FF0000", [](S r) {
             return r.mLabelOn.mTextColour != TextStyle().mTextColour && r.mLabelOff.mTextColour == TextStyle().mTextColour;
         }, true},
        {"LabelOffFont", Kiv::Testing::UiThemeAssets::kRegularFont, [](S r) { return r.mLabelOff.hasFont() && !r.mLabelOn.hasFont(); },
         true},
        {"LabelOffShadowOffsetX", "5", [](S r) { return r.mLabelOff.mShadowOffsetX == 5; }, true},
        {"LabelColor", "#00FF00", [](S r) { return r.mLabel.mTextColour != TextStyle().mTextColour; }, true},
        {"AnimationDuration", "0.3", [](S r) { return r.mAnimationDuration == 0.3f; }, true},
        {"AnimationEasing", "EASE_IN_QUAD", [](S r) { return r.mpEasing == Easing::kTable[Easing::kQuadIn]; }, true},
        {"AnimationEasing", "EASE_NOPE", [](S r) { return r.mpEasing == nullptr; }, false},
        {"AnimationEasing", "2", [](S r) { return r.mpEasing == nullptr; }, false},
        {"Min", "9,8", [](S r) { return r.mMinWidth == 9 && r.mMinHeight == 8; }, true},
    };
    const SwitchStyle fresh;
    // These defaults are what the rows with unreadable easings and the later slide tests compare
    // against: a duration of 1 and no easing.
    EXPECT_EQ(fresh.mAnimationDuration, 1.0f);
    EXPECT_EQ(fresh.mpEasing, nullptr);
    // The reader takes a switch besides the style. One that has applied an empty style serves all
    // the rows.
    add("applied", {});
    ASSERT_NE(apply("applied"), nullptr);
    Switch& control = *mControls.back();
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.mKey) + "=" + row.mText);
        auto style = Kiv::UI::Testing::makeStyle("s", {{row.mKey, row.mText}});
        // A new record for each row, so a value left by an earlier row cannot make a later one
        // pass.
        SwitchStyle record;
        SwitchElement::readSwitchStateStyle(control, *style, "UP", record, "");
        EXPECT_TRUE(row.mRead(record));
        // Guards against rows that prove nothing. For PaddingRight "6" a new record holds 0, so
        // mRead(fresh) is false and the row counts; a row marked as a change that already held for
        // the defaults would fail here. Rows with unreadable texts hold for both records, as they
        // should.
        EXPECT_FALSE(row.mRead(fresh) && row.mbChanged) << "the row must show a change from a new record";
    }
}

// A prefix goes before every key, the push-button part's and the switch's
// own alike.
TEST_F(SwitchStyles, APrefixNamesEveryKey)
{
    // Two keys stand both with and without "Head": reading the bare ones would give the "off"
    // region and a duration of 2. HeadLabelOnShadowOffsetY carries two prefixes, the caller's
    // first and then that of the label part.
    auto style = Kiv::UI::Testing::makeStyle(
        "s", {{"HeadTrackFillSource", "build://UI/Switch:on"}, {"TrackFillSource", "build://UI/Switch:off"},
              {"HeadHint", "4,5"}, {"HeadAnimationDuration", "0.5"}, {"AnimationDuration", "2"},
              {"HeadMin", "6,7"}, {"HeadLabelOnShadowOffsetY", "3"}});
    Switch control;
    SwitchStyle record;
    SwitchElement::readSwitchStateStyle(control, *style, "UP", record, "Head");
    EXPECT_EQ(record.mTrack.mRegionHashes[0], regionOf("on"));
    EXPECT_EQ(record.mHintWidth, 4u);
    EXPECT_EQ(record.mHintHeight, 5u);
    EXPECT_EQ(record.mAnimationDuration, 0.5f);
    EXPECT_EQ(record.mMinWidth, 6u);
    EXPECT_EQ(record.mLabelOn.mShadowOffsetY, 3);
}

// What a registered style gives the eight records, one style per row: the
// style's own setters reach every state, a state's setters only its own,
// except for the slide, which no state can change.
TEST_F(SwitchStyles, StatesChangeTheirOwnRecordsButNotTheSlide)
{
    struct Row {
        const char* mName;
        StyleValues mOwn;
        const char* mState;
        StyleValues mStateValues;
        // Called once for each record with its index, so one expression says both which records
        // change and which must not.
        std::function<bool(const SwitchStyle&, uint32_t index)> mExpect;
    };
    using S = const SwitchStyle&;
    // In the first padding row the style's 2 is expected in seven records and the state's 9 at
    // index 3 alone; in the second the seven keep the default 0. The duration and easing rows
    // ignore the index, because a state's value for the slide must show up in no record, not even
    // its own.
    const Row rows[] = {
        {"a state's duration is ignored", {{"AnimationDuration", "0.3"}}, "SELECTED_UP", {{"AnimationDuration", "1"}},
         [](S r, uint32_t) { return r.mAnimationDuration == 0.3f; }},
        {"a state's duration alone changes nothing", {}, "SELECTED_UP", {{"AnimationDuration", "0.2"}},
         [](S r, uint32_t) { return r.mAnimationDuration == 1.0f; }},
        {"a hover padding over the style's", {{"Padding", "2"}}, "HOVER", {{"Padding", "9"}},
         [](S r, uint32_t i) { return r.mTrackPadding == (i == kHover ? 9u : 2u); }},
        {"a hover padding alone", {}, "HOVER", {{"Padding", "9"}},
         [](S r, uint32_t i) { return r.mTrackPadding == (i == kHover ? 9u : 0u); }},
        {"the easing reaches every record", {{"AnimationEasing", "EASE_IN_QUAD"}}, "HOVER",
         {{"AnimationEasing", "EASE_OUT_BACK"}},
         [](S r, uint32_t) { return r.mpEasing == Easing::kTable[Easing::kQuadIn]; }},
        {"an unknown easing leaves the field", {{"AnimationEasing", "EASE_NOPE"}}, "HOVER", {},
         [](S r, uint32_t) { return r.mpEasing == nullptr; }},
        {"the selected look's on text colour", {{"LabelOnColor", "#000000"}}, "SELECTED_UP",
         {{"LabelOnColor", "#FF0000"}}, [](S r, uint32_t i) {
             // Comparing the two results checks both directions: record 4 must be red and no other
             // record may be. In 0xff0000ff the top byte is alpha and the lowest is red.
             return (r.mLabelOn.mTextColour == 0xff0000ffu) == (i == kSelectedUp);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mName);
        // The row's name is also the style's key. The names differ, so no row is refused as a
        // second style of a key.
        StyleElement& style = add(row.mName, row.mOwn);
        // The state is added after registration and still counts, because the records are not
        // filled until apply() below.
        Kiv::UI::Testing::addStyleState(style, row.mState, row.mStateValues);
        const SwitchStyleStates* states = apply(row.mName);
        ASSERT_NE(states, nullptr);
        for (uint32_t i = 0; i < SwitchStyleStates::kStateCount; ++i)
            EXPECT_TRUE(row.mExpect(states->mStates[i], i)) << "record " << i;
    }
}

// A parent style's track reaches every state its child does not set; the
// child's own thumb and its hover track stay its own.
TEST_F(SwitchStyles, AParentsTrackReachesTheStatesTheChildLeaves)
{
    add("base", {{"TrackFillSource", "build://UI/Switch:track"}, {"AnimationDuration", "0.5"}});
    // The child sets neither a track nor a duration of its own, so what the records show of those
    // outside hover must come from "base".
    StyleElement& child = add("child", {{"ThumbFillSource", "build://UI/Switch:thumb"}}, "base");
    Kiv::UI::Testing::addStyleState(child, "HOVER", {{"TrackFillSource", "build://UI/Switch:hot"}});
    const SwitchStyleStates* states = apply("child");
    ASSERT_NE(states, nullptr);
    for (uint32_t i = 0; i < SwitchStyleStates::kStateCount; ++i) {
        SCOPED_TRACE(i);
        // Record 3 takes "hot" from the child's HOVER state, and the other seven take "track" from
        // the parent.
        EXPECT_EQ(states->mStates[i].mTrack.mRegionHashes[0], regionOf(i == kHover ? "hot" : "track"));
        EXPECT_EQ(states->mStates[i].mThumb.mRegionHashes[0], regionOf("thumb"));
        // The slide is inherited too: a state cannot change it, but a parent's own setter supplies
        // it.
        EXPECT_EQ(states->mStates[i].mAnimationDuration, 0.5f);
    }
}

// The first style of a key stays; withdrawn, the key is free again. The
// "Switch" tag of the element registry carries these operations.
TEST_F(SwitchStyles, TheFirstStyleOfAKeyStaysAndTheSwitchTagCarriesTheCallables)
{
    StyleElement& first = add("knob", {{"Hint", "1,1"}});
    // Made without add(), which expects the registration to succeed.
    auto second = Kiv::UI::Testing::makeStyle("knob", {{"Hint", "2,2"}});
    EXPECT_FALSE(SwitchElement::registerStyle(mpTheme, second.get()));
    StyleTable* table = Switch::styles().findTable(mpTheme->getId());
    ASSERT_NE(table, nullptr);
    StyleRecord* record = table->find(Kiv::Base::hashFnv1a("knob"));
    ASSERT_NE(record, nullptr);
    // The builder's state is the address of the registered element, so this shows that the refused
    // style did not replace the first.
    EXPECT_EQ(record->mBuilder.mState, uint64_t(reinterpret_cast<uintptr_t>(&first)));

    const UIMLTypeRegistry& registry = UIMLTypeRegistry::get();
    const uint32_t tag = Kiv::Base::hashFnv1a("Switch");
    ASSERT_NE(registry.styleRemoverForTag(tag), nullptr);
    ASSERT_NE(registry.styleReaderForTag(tag), nullptr);
    // Withdrawing through the tag's callable empties the key in the same table that registerStyle
    // filled. The second style, refused before, is then accepted, and its Hint of "2,2" is what
    // the switch gets.
    registry.styleRemoverForTag(tag)(mpTheme, "knob");
    EXPECT_FALSE(table->contains(Kiv::Base::hashFnv1a("knob")));
    EXPECT_TRUE(registry.styleReaderForTag(tag)(mpTheme, second.get()));
    const SwitchStyleStates* states = apply("knob");
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(states->mStates[0].mHintWidth, 2u);

    SwitchElement::unregisterStyle(mpTheme, "unknown");
    // Withdrawing an unknown key changes nothing: the one record left is the "knob" registered
    // again above.
    EXPECT_EQ(table->count(), 1u);
    // A plain element is no style, and a null theme gives nowhere to register one; both are
    // answered with false.
    BaseElement notAStyle;
    EXPECT_FALSE(SwitchElement::registerStyle(mpTheme, &notAStyle));
    EXPECT_FALSE(SwitchElement::registerStyle(nullptr, second.get()));
}

} // namespace
