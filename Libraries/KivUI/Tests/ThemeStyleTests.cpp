/*
 * Tests how themes, style tables and controls work together. A theme is registered by id, styles
 * are registered for it in a table that the control class shares, and a control's setStyleName
 * picks a record and has its builders run when it is first applied. The tests follow that path
 * through the fallback defaults, parent chains, registering a style again and null or unknown
 * input. Since the registry and the class's styles outlive a single control, each test has to
 * leave both empty for the next one.
 */
#include "KivUI/StyleTable.h"
#include "KivUI/Theme.h"

#include "KivBase/Hash/Fnv1a.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Kiv::UI;
using Kiv::Base::hashFnv1a;
using Kiv::Testing::TestControl;
using Kiv::Testing::TestStyleData;

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { createThemeRegistry(); }
    void TearDown() override
    {
        // The styles belong to the control class and not to the fixture, so without this call
        // records would carry over into the next test. They go before the registry because a
        // record points at its theme.
        TestControl::styles().clear();
        destroyThemeRegistry();
    }
};

TEST_F(RegistryTest, TheFirstThemeStaysCurrentAndLookupsFindEachTheme)
{
    EXPECT_EQ(currentThemeId(), 0u);
    Theme* first = registerTheme(0x90000000u);
    // The smaller id is registered second, so it must be inserted in front: index 0 becomes
    // 0x10000000 although 0x90000000 stays current.
    Theme* second = registerTheme(0x10000000u);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(currentThemeId(), 0x90000000u);
    EXPECT_EQ(findTheme(0x90000000u), first);
    EXPECT_EQ(findTheme(0x10000000u), second);
    EXPECT_EQ(findTheme(0x50000000u), nullptr);
    // The ids stay ascending with the themes beside them.
    const ThemeRegistry* registry = getThemeRegistry();
    ASSERT_EQ(registry->mThemeIds.count(), 2u);
    EXPECT_EQ(registry->mThemeIds[0], 0x10000000u);
    EXPECT_EQ(registry->mThemes[0], second);
    // The same id again adds a second entry; the current theme stays.
    Theme* again = registerTheme(0x90000000u);
    EXPECT_NE(again, first);
    EXPECT_EQ(registry->mThemeIds.count(), 3u);
    EXPECT_EQ(currentThemeId(), 0x90000000u);
}

TEST(ThemeRegistry, WithoutARegistryNothingIsRegisteredOrFound)
{
    // This test runs without the fixture, so it removes and creates the registry itself.
    destroyThemeRegistry();
    EXPECT_EQ(registerTheme(1u), nullptr);
    EXPECT_EQ(findTheme(1u), nullptr);
    EXPECT_EQ(currentThemeId(), 0u);
    createThemeRegistry();
    registerTheme(1u);
    createThemeRegistry(); // the first registry and its theme are freed
    // An id of 0 means no current theme, which shows that theme 1 did not survive the second
    // create.
    EXPECT_EQ(currentThemeId(), 0u);
    destroyThemeRegistry();
}

TEST(Theme, Resources)
{
    Theme theme(hashFnv1a("theme-01"));
    EXPECT_EQ(theme.resource("atlas"), nullptr);
    theme.setResource("atlas", "build://MenuImages.atlas");
    EXPECT_STREQ(theme.resource("atlas"), "build://MenuImages.atlas");
    theme.setResource("atlas", "build://Other.atlas");
    EXPECT_STREQ(theme.resource("atlas"), "build://Other.atlas");
    // A null name works as a key: the value stored under it is found again by a null lookup.
    theme.setResource(nullptr, "unnamed");
    EXPECT_STREQ(theme.resource(""), "unnamed");
    EXPECT_STREQ(theme.resource(nullptr), "unnamed");
    // A null value still makes an entry. The lookup returns a string that is not null, which tells
    // it apart from a name that was never set.
    theme.setResource("empty", nullptr);
    EXPECT_STREQ(theme.resource("empty"), "");
    theme.removeResource("atlas");
    // Removing a name that has no entry does nothing.
    theme.removeResource("never-there");
    EXPECT_EQ(theme.resource("atlas"), nullptr);
}

// Each builder adds its letter to mBuilt, so the string shows which builders ran, in what order
// and how often.
StyleBuilder builder(char name) { return Kiv::Testing::noteBuilder(name); }

// One row of the fallback table. An id of 0 in either default means that none is set.
struct FallbackCase {
    const char* mpLabel;
    bool mRegisterRequested;
    uint32_t mTableDefault;
    uint32_t mClassDefault;
    // Name of the style the control ends with; null = the previous one.
    const char* mpExpected;
};

TEST_F(RegistryTest, ApplyFallsBackFromTheRequestedIdToTheTableAndClassDefaults)
{
    // The fourth row marks the limit of the fallback: a table default that is set but has no
    // record ends the search. The class default is not tried, although "class" is registered, and
    // the control keeps its previous style.
    const FallbackCase cases[] = {
        {"requested", true, hashFnv1a("table"), hashFnv1a("class"), "requested"},
        {"table default", false, hashFnv1a("table"), hashFnv1a("class"), "table"},
        {"class default", false, 0, hashFnv1a("class"), "class"},
        {"table default missing", false, hashFnv1a("absent"), hashFnv1a("class"), nullptr},
        {"nothing asked", false, 0, 0, nullptr},
    };
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(c.mpLabel);
        TestControl::styles().clear();
        destroyThemeRegistry();
        createThemeRegistry();
        Theme* theme = registerTheme(hashFnv1a("theme"));
        auto& styles = TestControl::styles();
        styles.registerStyle(theme, "previous", builder('p'), nullptr);
        styles.registerStyle(theme, "table", builder('t'), nullptr);
        styles.registerStyle(theme, "class", builder('c'), nullptr);
        if (c.mRegisterRequested)
            styles.registerStyle(theme, "requested", builder('r'), nullptr);

        TestControl control;
        // Applied while "previous" can be found directly, so the control has a known style to keep
        // when the later lookup fails.
        control.setStyleName("previous");
        ASSERT_NE(control.mpStyle, nullptr);
        StyleRecord* previous = control.mpStyle;
        // The table default belongs to one theme's table, while the class default is read from the
        // control itself.
        styles.tableForTheme(theme->getId())->mDefaultStyleId = c.mTableDefault;
        control.mDefaultStyleId = c.mClassDefault;
        control.setStyleName("requested");
        if (c.mpExpected)
            EXPECT_EQ(control.mpStyle->mId, hashFnv1a(c.mpExpected));
        else
            EXPECT_EQ(control.mpStyle, previous);
    }
}

TEST_F(RegistryTest, NoThemeOrNoTableKeepsTheStyleAndStillRefreshes)
{
    TestControl control;
    control.setStyleName("anything"); // no theme at all
    EXPECT_EQ(control.mpStyle, nullptr);
    EXPECT_EQ(control.mRefreshes, 1u);
    // As the first theme registered it becomes current, so the second call gets past the missing
    // theme and stops at the missing table.
    registerTheme(hashFnv1a("bare")); // a theme without tables
    control.setStyleName("anything");
    EXPECT_EQ(control.mpStyle, nullptr);
    EXPECT_EQ(control.mRefreshes, 2u);
    EXPECT_FALSE(control.hasStyle("anything"));
}

TEST_F(RegistryTest, TwoControlsShareOneRecordBuiltOnce)
{
    Theme* theme = registerTheme(hashFnv1a("theme"));
    TestControl::styles().registerStyle(theme, "shared", builder('s'), nullptr);
    TestControl first;
    TestControl second;
    first.setStyleName("shared");
    second.setStyleName("shared");
    EXPECT_EQ(first.mpStyle, second.mpStyle);
    EXPECT_TRUE(first.mpStyle->mbBuilt);
    // A second run of the builder would have left "ss".
    EXPECT_EQ(first.data()->mBuilt, "s");
    EXPECT_EQ(first.mpStyle->mpTheme, theme);
}

TEST_F(RegistryTest, TheChainRunsGrandparentParentThenOwnBuilderIntoTheDerivedRecord)
{
    Theme* theme = registerTheme(hashFnv1a("theme"));
    auto& styles = TestControl::styles();
    // The child is registered before its ancestors, which works because a parent is stored as an
    // id and looked up only when the style is built.
    styles.registerStyle(theme, "child", builder('c'), "parent");
    styles.registerStyle(theme, "parent", builder('p'), "grandparent");
    styles.registerStyle(theme, "grandparent", builder('g'), nullptr);
    // A parent that cannot be found is skipped, and the style's own builder still runs.
    styles.registerStyle(theme, "orphan", builder('o'), "missing");
    // For loop-a the walk goes up to loop-b, whose parent is loop-a again, and stops there. Each
    // builder runs once, parent first, giving "ba".
    styles.registerStyle(theme, "loop-a", builder('a'), "loop-b");
    styles.registerStyle(theme, "loop-b", builder('b'), "loop-a");

    struct ChainCase {
        const char* mpStyle;
        const char* mpBuilt;
    };
    const ChainCase cases[] = {{"child", "gpc"}, {"orphan", "o"}, {"loop-a", "ba"}};
    for (const ChainCase& c : cases) {
        TestControl control;
        control.setStyleName(c.mpStyle);
        ASSERT_NE(control.data(), nullptr);
        EXPECT_EQ(control.data()->mBuilt, c.mpBuilt) << c.mpStyle;
    }
    // The ancestors' own records were not touched by the derived build.
    StyleTable* table = styles.tableForTheme(theme->getId());
    // The parent's builder wrote into the child's data, so the parent's own record still counts as
    // not built.
    EXPECT_FALSE(table->find(hashFnv1a("parent"))->mbBuilt);
    EXPECT_EQ(TestControl::Styles::of(table->find(hashFnv1a("parent")))->mData.mBuilt, "");
    EXPECT_EQ(table->find(hashFnv1a("child"))->mParentId, hashFnv1a("parent"));
    EXPECT_EQ(table->find(hashFnv1a("grandparent"))->mParentId, 0u);
}

TEST_F(RegistryTest, ReRegisteringResetsDataAndBuiltFlagWithoutLeaks)
{
    Theme* theme = registerTheme(hashFnv1a("theme"));
    auto& styles = TestControl::styles();
    StyleRecord* record = styles.registerStyle(theme, "style", builder('x'), nullptr);
    TestControl control;
    control.setStyleName("style");
    // Heap-held data that a plain overwrite would leak (LeakSanitizer).
    control.data()->mBuilt.assign(200, 'x');
    control.data()->mText.mTextColour = 0x11223344u;
    ASSERT_TRUE(record->mbBuilt);

    // The record keeps its address, so controls that already point at it stay valid. The parent
    // "base" is not registered, yet its id is stored as given.
    EXPECT_EQ(styles.registerStyle(theme, hashFnv1a("style"), builder('y'), hashFnv1a("base")), record);
    EXPECT_FALSE(record->mbBuilt);
    EXPECT_EQ(record->mParentId, hashFnv1a("base"));
    const TestStyleData& data = TestControl::Styles::of(record)->mData;
    EXPECT_TRUE(data.mBuilt.empty());
    EXPECT_EQ(data.mWord, 0u);
    EXPECT_EQ(data.mText.mTextColour, 0xffffffffu);
    // Applying the same name again runs the new builder, because the built flag was cleared.
    control.setStyleName("style");
    EXPECT_EQ(control.data()->mBuilt, "y");
}

TEST_F(RegistryTest, AClassDefaultSetBeforeItsStyleExistsTakesEffectOnceRegistered)
{
    Theme* theme = registerTheme(hashFnv1a("theme"));
    auto& styles = TestControl::styles();
    // Stored as an id: no table or record is needed yet.
    ASSERT_TRUE(styles.setDefaultStyle(theme, "later"));
    // Setting the default created the table, but no record in it.
    StyleTable* table = styles.findTable(theme->getId());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->mDefaultStyleId, hashFnv1a("later"));
    EXPECT_EQ(table->count(), 0u);
    {
        // Nothing of that id yet: the control keeps no style.
        TestControl control;
        control.setStyleName(nullptr);
        EXPECT_EQ(control.mpStyle, nullptr);
    }
    styles.registerStyle(theme, "later", builder('l'), nullptr);
    styles.registerStyle(theme, "other", builder('o'), nullptr);
    {
        TestControl control;
        // An unknown name falls back to the table default, just as a null name does.
        control.setStyleName("unknown");
        ASSERT_NE(control.data(), nullptr);
        EXPECT_EQ(control.mpStyle->mId, hashFnv1a("later"));
        EXPECT_EQ(control.data()->mBuilt, "l");
    }
    // Set after the style exists; a null name clears the default.
    ASSERT_TRUE(styles.setDefaultStyle(theme, hashFnv1a("other")));
    {
        TestControl control;
        control.setStyleName(nullptr);
        ASSERT_NE(control.data(), nullptr);
        EXPECT_EQ(control.data()->mBuilt, "o");
    }
    ASSERT_TRUE(styles.setDefaultStyle(theme, static_cast<const char*>(nullptr)));
    EXPECT_EQ(table->mDefaultStyleId, 0u);
    // Without a theme there is no table to hold the default, so the call reports failure.
    EXPECT_FALSE(styles.setDefaultStyle(nullptr, "later"));
}

TEST_F(RegistryTest, BadInputFallsBack)
{
    auto& styles = TestControl::styles();
    EXPECT_EQ(styles.registerStyle(nullptr, "style", {}, nullptr), nullptr);
    EXPECT_EQ(styles.findTable(1u), nullptr);
    // tableForTheme makes a table for any id, even one with no registered theme, whereas findTable
    // only looks.
    StyleTable* table = styles.tableForTheme(5u);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->mDefaultStyleId, 0u);
    EXPECT_EQ(table->find(7u), nullptr);
    // style() makes a record with the class defaults at its sorted place.
    StyleRecord* made = table->style(7u);
    ASSERT_NE(made, nullptr);
    // Asking for the same id again returns the existing record and adds no second one.
    EXPECT_EQ(table->style(7u), made);
    EXPECT_FALSE(made->mbBuilt);
    EXPECT_EQ(TestControl::Styles::of(made)->mData.mText.mFont, TextStyle::kNoFont);
    // Tables made for more themes keep their records (the arrays move them).
    for (uint32_t id = 1; id < 40; ++id)
        styles.tableForTheme(id * 0x05000000u);
    EXPECT_EQ(styles.findTable(5u)->find(7u), made);
    // The strict comparison also rules out duplicate ids. The loop starts at 1 because each step
    // looks at the entry before it.
    for (uint32_t i = 1; i < styles.mThemeIds.count(); ++i)
        EXPECT_LT(styles.mThemeIds[i - 1], styles.mThemeIds[i]);
}

TEST(TextStyle, Defaults)
{
    // Registering a style again brings its text style back to these values, which is why that test
    // expects the text colour 0xffffffff.
    const TextStyle style;
    EXPECT_EQ(style.mFont, 0xff);
    EXPECT_EQ(style.mReserved, 0u);
    EXPECT_EQ(style.mTextColour, 0xffffffffu);
    EXPECT_EQ(style.mShadowColour, 0xff000000u);
    EXPECT_EQ(style.mShadowOption, 0);
    EXPECT_EQ(style.mShadowOffsetX, 2);
    EXPECT_EQ(style.mShadowOffsetY, 2);
}

} // namespace
