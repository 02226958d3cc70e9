// The theme's HUD styles over the built theme: the HUD resources, labels,
// push buttons, toggle, zone icons, gamertag, platform icon and check box;
// the ability buttons' styles; the plaque-bar styles with their drains and
// size rule; the plaques, their labels and the buff counters, with the
// plaque classes' defaults. Fonts are written for the test (every font the
// theme names is DejaVuSans); the HUD's atlases are the shipped sources.
#include "Client/UI/Kit/AbilityButtonStyles.h"
#include "Client/UI/Kit/GameTheme.h"
#include "Client/UI/Kit/HudStyles.h"
#include "Client/UI/Kit/MenuStyles.h"
#include "Client/UI/Kit/PlaqueBarStyles.h"
#include "Client/UI/Kit/PlaqueStyles.h"
#include "Client/UI/Kit/PlatformFamilyIcon.h"
#include "Client/UI/Kit/StyleHelpers.h"

#include "Client/Helpers/BuffCounterAttachment.h"
#include "Client/Modules/Controls/InputActions.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Node/Node.h"
#include "KivComposite/Render/VertexWriter.h"
#include "KivGameplay/Client/ClientPlatform.h"
#include "KivGameplay/Client/UI/BuffCounterControl.h"
#include "KivGameplay/Client/UI/GamertagLabel.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivGameplay/Client/UI/PlaqueWidget.h"
#include "KivBase/World/WorldFrame.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "KivUI/Controls/CheckBox.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/PanelButton.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Controls/ToggleButton.h"
#include "KivUI/Theme.h"
#include "Testing/GameThemeFonts.h"
#include "Testing/Scenarios/HudTextures.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

namespace S = Kiv::Solvane;
namespace U = Kiv::UI;
namespace G = Kiv::Gameplay;
using Kiv::Base::hashFnv1a;
using S::AbilityButtonStateStyle;
using S::StyleHelpers::rgba;

// Gives the hash an atlas stores for a region name, so tests can compare it with an asset's
// mEntryHash. The comparison works on the name alone: it passes even when the atlas has no such
// region, which is why several tests also ask hasContent() or isLoaded().
uint32_t regionHash(const char* name) { return Kiv::Rasterizer::ResourceManager::regionNameHash(name); }

// A control of the ability button's style class, to read its records.
class AbilityProbe : public U::Control {
public:
    // The probe draws nothing of its own. These overrides point the control's style lookup at the
    // ability button's style set, so setStyleName() on a probe resolves names as that class does.
    void applyStyle() override { S::AbilityButtonStyle::styles().applyTo(*this); }
    bool hasStyle(const char* name) const override { return S::AbilityButtonStyle::styles().hasStyle(name); }
    // The id to fall back on when the requested name is not registered. Because of this fallback a
    // non-null style does not prove that the name was found; tests compare mpStyle->mId as well.
    uint32_t defaultStyleId() const override { return S::AbilityButtonStyle::kClassId; }
    // Returns the per-state records of the current style, or null while no style is applied. The
    // cast inside holds because applyStyle() takes the probe's record from this same style set.
    // The pointer goes into the shared record, so it must not be used after the styles are cleared
    // in TearDown().
    const S::AbilityButtonStyleStates* states() const
    {
        return mpStyle ? &S::AbilityButtonStyle::Styles::of(mpStyle)->mData : nullptr;
    }
};

// Each test gets its own fixture object, but the style sets and the theme registry are reached
// through static functions and outlive it. SetUp() therefore builds the theme from nothing and
// TearDown() empties those sets, so that one test's records do not reach the next.
class HudStylesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT here leaves SetUp() at once and GoogleTest then skips the test body, but
        // still runs TearDown(). Later code in a test may therefore rely on mpTheme being set,
        // while TearDown() has to cope with a theme that was not registered.
        ASSERT_TRUE(mFonts.ok());
        std::string error;
        // The HUD atlases go into the harness's texture manager before the theme is registered, so
        // the tests can check that the style images have real content as well as the right hashes.
        ASSERT_TRUE(Kiv::Testing::addHudTextures(*mHarness.textures(), error)) << error;
        mThemeId = S::registerTheme();
        // Id 0 is treated as a failed registration. The id is kept because tests use it to find
        // the theme's table inside each class's style set.
        ASSERT_NE(mThemeId, 0u);
        mpTheme = U::findTheme(mThemeId);
        ASSERT_NE(mpTheme, nullptr);
    }
    void TearDown() override
    {
        // The style sets are emptied class by class before the theme registry is destroyed. A
        // control class whose styles a new test uses needs its set cleared here too, unless
        // clearThemeStyles() does it, or its records stay behind for the next test.
        S::AbilityButtonStyle::styles().clear();
        U::PlaqueBar::styles().clear();
        G::PlaqueWidget::styles().clear();
        G::PlaqueLabel::styles().clear();
        G::BuffCounterControl::styles().clear();
        G::GamertagLabel::styles().clear();
        S::PlatformFamilyIcon::styles().clear();
        Kiv::Testing::clearThemeStyles();
        U::destroyThemeRegistry();
    }

    // Data names the record type, not the control class: the toggle and the check box are both
    // read as PushButtonStyleStates, and the gamertag as LabelStyle. The cast is unchecked, so a
    // wrong Data reads the record as something else.
    template <class Data> static const Data& dataOf(const U::Control& control)
    {
        // mpStyle is dereferenced without a test, so assert that it is set before calling this
        // whenever the lookup may have failed.
        return U::ClassStyles<Data>::of(control.mpStyle)->mData;
    }
    // Turns a font resource name into the id the test fonts were given: the theme maps the name to
    // a path and fontOf() maps the path to the id. A style that gives its font as a path is
    // compared through fontOf() directly.
    uint8_t font(const char* resource) const { return Kiv::Testing::GameThemeFonts::fontOf(mpTheme->resource(resource)); }

    // One frame of dt seconds on the world's clock, then the node's update.
    void frame(Kiv::Composite::Node& node, float dt)
    {
        // The number goes up before the world frame begins, so the first frame of a test is 1 and
        // no two frames of a test share a number.
        ++mFrameNumber;
        // The two integer arguments are the length of this frame in whole milliseconds, not a
        // running time: 0.05 s gives 50 and 1/60 s gives 16, with the fraction dropped. The exact
        // dt is passed beside them and again to update(), so the drain tests reckon with the float
        // value.
        G::beginWorldFrame(uint64_t(dt * 1000.0f), uint64_t(dt * 1000.0f), mFrameNumber, dt, dt);
        node.update(dt);
    }

    // Members are built in this order and destroyed in reverse, so the fonts exist before the
    // harness and outlast it.
    Kiv::Testing::GameThemeFonts mFonts;
    Kiv::Testing::UiHarness mHarness{256, 128};
    uint32_t mThemeId = 0;
    U::Theme* mpTheme = nullptr;
    uint64_t mFrameNumber = 0;
};

// Ability buttons.

TEST_F(HudStylesTest, EachAbilityStyleFillsEveryStateFromItsFamily)
{
    // Marks the dash rows, whose styles leave the overlay factor alone. The check below turns it
    // into 1.0, so the marker and a plain 1.0 expect the same number; it records where the value
    // comes from.
    constexpr float kKeep = -1.0f;
    // One row for each registered style. Null pictures mean that both background and icon must
    // stay empty; mbToolAtlas moves the icon, but not the background, to the tools' atlas.
    struct Case {
        const char* mpName;
        const char* mpBackground;
        const char* mpIcon;
        bool mbToolAtlas;
        int32_t mKey;
        uint32_t mAction;
        float mBackgroundScale;
        float mIconScale;
        float mOverlayScale;
    };
    const uint32_t attack = S::InputActions::kAttack, special = S::InputActions::kSpecial,
                   tool = S::InputActions::kTool, dash = S::InputActions::kDash;
    // The class style and the four generic styles stand here by hand; the hero and tool rows are
    // appended below. Dash has no generic row because no such style is registered.
    std::vector<Case> cases = {
        {"abilitybutton", nullptr, nullptr, false, 16, 0, 1.0f, 1.0f, 1.0f},
        {"abilitybutton_solvane_mask", "diskMask", "abilityGlassLarge", false, 16, 0, 1.2f, 1.0f, 1.0f},
        {"abilitybutton_solvane_primary", "disk_small", "diskPrimary", false, 0, attack, 1.36f, 1.0f, 1.0f},
        {"abilitybutton_solvane_heavy", "disk_small", "diskHeavy", false, 1, special, 1.2f, 1.0f, 1.0f},
        {"abilitybutton_solvane_skill", "disk_small", "diskSkill", false, 2, tool, 1.2f, 1.0f, 1.0f},
    };
    // Two spellings are needed for each hero. Style names and dash icons use the lower-case word,
    // while the attack and special icons use the other: "yuski" gives
    // abilitybutton_solvane_primary_yuski and diskDash_yuski, but Attack_Yusk.
    const struct {
        const char* mpWord;
        const char* mpIconWord;
    } heroes[] = {{"yuski", "Yusk"}, {"zev", "Zev"},     {"prax", "Prax"},
                  {"jexie", "Jex"},  {"ulvey", "Ulvey"}, {"metal", "Metal"}};
    // A flat list with six strings for each hero: primary style and icon, heavy style and icon,
    // dash style and icon. The next loop steps by six and depends on this order.
    std::vector<std::string> names;
    names.reserve(64);
    for (const auto& hero : heroes) {
        names.push_back(std::string("abilitybutton_solvane_primary_") + hero.mpWord);
        names.push_back(std::string("Attack_") + hero.mpIconWord);
        names.push_back(std::string("abilitybutton_solvane_heavy_") + hero.mpWord);
        names.push_back(std::string("Special_") + hero.mpIconWord);
        names.push_back(std::string("abilitybutton_solvane_dash_") + hero.mpWord);
        names.push_back(std::string("diskDash_") + hero.mpWord);
    }
    // The rows keep raw c_str() pointers into names, so this runs as a second loop after the last
    // push_back. Taking the pointers while the list still grew would rely on the reserved size;
    // names must also stay unchanged until the cases have been checked.
    for (size_t i = 0; i < names.size(); i += 6) {
        cases.push_back({names[i].c_str(), "disk_small", names[i + 1].c_str(), false, 0, attack, 1.36f, 1.0f, 1.0f});
        cases.push_back({names[i + 2].c_str(), "disk_small", names[i + 3].c_str(), false, 1, special, 1.2f, 1.0f, 1.0f});
        cases.push_back({names[i + 4].c_str(), "disk_small", names[i + 5].c_str(), false, 3, dash, 1.2f, 1.0f, kKeep});
    }
    // Each skill style pairs its suffix with an icon region in the tools' atlas. These rows are
    // the ones with an icon factor of 1.25, where the others have 1.0.
    const struct {
        const char* mpStyle;
        const char* mpIcon;
    } tools[] = {
        {"common_001", "VonnelZev"},         {"common_002", "VonnelPrax"},    {"common_003", "VonnelJex"},
        {"common_004", "VonnelYusk"},        {"common_005", "VonnelUlvey"},   {"common_006", "VonnelMetal"},
        {"water_001", "WaterSweep"},         {"water_002", "RideTheWave"},    {"ninja_001", "SmokeBomb"},
        {"ninja_002", "ShurikenStorm"},      {"ooze_001", "OozeShurikens"},   {"ooze_002", "UnstableCanister"},
        {"zhelk_001", "ElectricShurikens"},  {"zhelk_002", "LightningBomb"},  {"flame_001", "Fireball"},
        {"flame_002", "MeteorStorm"},        {"metal_001", "AttackDrone"},    {"metal_002", "ZhelkDrone"},
    };
    std::vector<std::string> toolNames;
    // Here the pointers are taken while the list is being filled, so the reservation is what keeps
    // the earlier strings in place. It matches the 18 tools; if a tool is added, raise it too, or
    // the vector may reallocate and leave rows pointing at moved strings.
    toolNames.reserve(18);
    for (const auto& entry : tools) {
        toolNames.push_back(std::string("abilitybutton_solvane_skill_") + entry.mpStyle);
        cases.push_back({toolNames.back().c_str(), "disk_small", entry.mpIcon, true, 2, tool, 1.2f, 1.25f, 1.0f});
    }
    // 5 fixed rows, 6 heroes with 3 styles each and 18 tools make 41, the same number the
    // registration test expects. A new style thus has to be added to both tests.
    ASSERT_EQ(cases.size(), 41u);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        AbilityProbe probe;
        probe.setStyleName(c.mpName);
        ASSERT_NE(probe.states(), nullptr);
        // An unregistered name would give the class style and pass the null test above, so the id
        // has to match the hash of the name that was asked for.
        ASSERT_EQ(probe.mpStyle->mId, hashFnv1a(c.mpName));
        for (uint32_t index = 0; index < S::AbilityButtonStyleStates::kStateCount; ++index) {
            SCOPED_TRACE(index);
            const AbilityButtonStateStyle& state = probe.states()->mStates[index];
            EXPECT_EQ(state.mBody.mMode, U::ImageAsset::kNone) << "no style sets the body";
            // The background pointer stands for both pictures: in the table either both are given
            // or both are null.
            if (c.mpBackground) {
                EXPECT_EQ(state.mBackground.mAtlasPath, "build://HudImages.atlas");
                EXPECT_EQ(state.mBackground.mEntryHash, regionHash(c.mpBackground));
                // The hash would match even if the region were absent; this check shows that the
                // loaded atlas really has the picture.
                EXPECT_TRUE(state.mBackground.hasContent()) << "the shipped atlas holds " << c.mpBackground;
                EXPECT_EQ(state.mIcon.mAtlasPath, c.mbToolAtlas ? "build://Tools.atlas" : "build://HudImages.atlas");
                EXPECT_EQ(state.mIcon.mEntryHash, regionHash(c.mpIcon));
                EXPECT_TRUE(state.mIcon.hasContent()) << "the shipped atlas holds " << c.mpIcon;
            } else {
                EXPECT_EQ(state.mBackground.mMode, U::ImageAsset::kNone);
                EXPECT_EQ(state.mIcon.mMode, U::ImageAsset::kNone);
            }
            EXPECT_EQ(state.mGlyphKey, c.mKey);
            EXPECT_EQ(state.mGlyphButton, -1) << "the pad button follows the action";
            EXPECT_EQ(state.mActionId, c.mAction);
            EXPECT_FLOAT_EQ(state.mFactors[AbilityButtonStateStyle::kBackground], c.mBackgroundScale);
            EXPECT_FLOAT_EQ(state.mFactors[AbilityButtonStateStyle::kIcon], c.mIconScale);
            EXPECT_FLOAT_EQ(state.mFactors[AbilityButtonStateStyle::kOverlay],
                            c.mOverlayScale == kKeep ? 1.0f : c.mOverlayScale);
            EXPECT_FLOAT_EQ(state.mFactors[AbilityButtonStateStyle::kGlyph], 0.4f);
            EXPECT_FLOAT_EQ(state.mFactors[AbilityButtonStateStyle::kTutorialRings], 1.67f);
            EXPECT_FLOAT_EQ(state.mFactors[AbilityButtonStateStyle::kPulse], 1.67f);
            // State 2 keeps its pictures untinted; in the other states background, icon and
            // overlay are darkened to an opaque grey of 32. The glyph stays white in all states,
            // so it is compared with the constant and not with dark.
            const uint32_t dark = index == 2 ? 0xffffffffu : rgba(32, 32, 32, 255);
            EXPECT_EQ(state.mTints[AbilityButtonStateStyle::kBackgroundTint], dark);
            EXPECT_EQ(state.mTints[AbilityButtonStateStyle::kIconTint], dark);
            EXPECT_EQ(state.mTints[AbilityButtonStateStyle::kOverlayTint], dark);
            EXPECT_EQ(state.mTints[AbilityButtonStateStyle::kGlyphTint], 0xffffffffu);
            EXPECT_EQ(state.mChargesTextStyle, "label_hud_abilityCharge");
            EXPECT_EQ(state.mCooldownTextStyle, "label_abilityCooldown");
        }
    }
}

TEST_F(HudStylesTest, TheAbilityStylesAreRegisteredInTheirOrderWithNoGenericDash)
{
    // The registration list and the theme's table are checked separately: first the list's length,
    // order and end, then that each listed name has a record in the table with the right parent.
    const uint32_t count = S::AbilityButtonStyle::registrationCount();
    ASSERT_EQ(count, 41u);
    std::vector<std::string> names;
    for (uint32_t index = 0; index < count; ++index)
        names.push_back(S::AbilityButtonStyle::registration(index).mpName);
    const std::vector<std::string> head = {"abilitybutton",
                                           "abilitybutton_solvane_dash_zev",
                                           "abilitybutton_solvane_dash_yuski",
                                           "abilitybutton_solvane_dash_prax",
                                           "abilitybutton_solvane_dash_jexie",
                                           "abilitybutton_solvane_dash_ulvey",
                                           "abilitybutton_solvane_dash_metal",
                                           "abilitybutton_solvane_mask",
                                           "abilitybutton_solvane_primary",
                                           "abilitybutton_solvane_primary_yuski"};
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 10), head);
    // The remaining positions follow from the group sizes. Six hero variants from index 9 put the
    // heavy style at 15, six more put the skill style at 22, and 18 tools from 23 end at 40.
    EXPECT_EQ(names[15], "abilitybutton_solvane_heavy");
    EXPECT_EQ(names[22], "abilitybutton_solvane_skill");
    EXPECT_EQ(names[23], "abilitybutton_solvane_skill_common_001");
    EXPECT_EQ(names[40], "abilitybutton_solvane_skill_metal_002");
    // One past the end gives an entry with a null name, so reading at the count itself is defined
    // and can serve as a stop.
    EXPECT_EQ(S::AbilityButtonStyle::registration(41).mpName, nullptr);

    const U::StyleTable* table = S::AbilityButtonStyle::styles().findTable(mThemeId);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->count(), 41u);
    for (uint32_t index = 0; index < count; ++index) {
        const auto entry = S::AbilityButtonStyle::registration(index);
        const U::StyleRecord* record = table->find(hashFnv1a(entry.mpName));
        ASSERT_NE(record, nullptr) << entry.mpName;
        // 0xd7476fe5 is the id of "abilitybutton", the first registration. That one has no parent,
        // written as 0, and the other 40 sit directly below it: a hero's primary style is not a
        // child of the generic primary style.
        EXPECT_EQ(record->mParentId, index == 0 ? 0u : 0xd7476fe5u) << entry.mpName;
    }
    // No generic dash: the class style instead, with no images and no glyph.
    AbilityProbe probe;
    // The name is well formed but unregistered, so the lookup falls back to the probe's
    // defaultStyleId(). The id check below tells this fallback apart from a dash style that merely
    // looks empty.
    probe.setStyleName(S::AbilityButtonStyle::kDash);
    ASSERT_NE(probe.states(), nullptr);
    EXPECT_EQ(probe.mpStyle->mId, 0xd7476fe5u);
    EXPECT_EQ(probe.states()->mStates[0].mBackground.mMode, U::ImageAsset::kNone);
    EXPECT_EQ(probe.states()->mStates[0].mActionId, 0u);
    EXPECT_EQ(probe.states()->mStates[0].mGlyphKey, 16);
}

// Plaque bars.

TEST_F(HudStylesTest, EachBarStyleGivesItsChainsValues)
{
    // Each row holds the final values after a style's whole chain of bases has run, so a change in
    // a base shows up in every row that inherits it.
    struct Case {
        const char* mpName;
        int32_t mKind;
        uint32_t mInset;
        // Fill 0 is the usual picture and fill 3 the one that differs between families; fill 8 is
        // expected to equal fill 0 and has no column of its own.
        const char* mpFill0;
        const char* mpFill3;
        const char* mpBase;
        // Null means that the style has no drain picture, which is checked as an entry hash of 0.
        // In this table that is the ammunition bar, whose drain speed is 0 as well.
        const char* mpDrain;
        // Delay and wait are in seconds; the other three are shares of the bar's maximum. With a
        // maximum of 100 the health bar's speed of 0.35 drains 35 units a second, a gap up to
        // 0.001 (0.1 units) closes at once, and so does one above 0.3 (30 units). The behaviour
        // tests below work with these numbers.
        float mDelay, mWait, mSpeed, mMinimum, mSnap;
        float mTickSpacing;
        bool mbRule;
        // The x coordinates of the fill picture's two ends. The ammunition row runs from 1.0 down
        // to 0.0039, so its picture is mirrored even though mReversed stays 0.
        float mUv0x, mUv1x;
    } cases[] = {
        {"plaquebar_solvane", 1, 3, "plaque_primary_angle_fill", "plaque_primary_angle_fill_ally",
         "plaque_primary_angle_base", "plaque_primary_angle_drain", 0.5f, 3.0f, 1.5f, 0.001f, 1.0f, 0.0f, false, 0.01f,
         0.993f},
        {"plaquebar_solvane_health", 0, 3, "plaque_primary_angle_fill", "plaque_primary_angle_fill_ally",
         "plaque_primary_angle_base", "plaque_primary_drain", 0.25f, 3.0f, 0.35f, 0.001f, 0.3f, 0.0f, false, 0.01f,
         0.993f},
        {"plaquebar_solvane_secondary_ammo", 1, 3, "plaque_secondary_angle_fill_fire",
         "plaque_secondary_angle_fill_zhelk", "plaque_secondary_angle_base", nullptr, 0.0f, 3.0f, 0.0f, 0.0f, 1.0f,
         1.3334f, false, 1.0f, 0.0039f},
        {"plaquebar_solvane_capturepoint", 1, 3, "plaque_primary_angle_fill", "plaque_primary_angle_fill_ally",
         "plaque_primary_angle_base", "plaque_primary_angle_drain", 0.5f, 3.0f, 1.5f, 0.001f, 1.0f, 0.0f, false,
         0.01f, 0.993f},
        {"plaquebar_player_portrait_health", 0, 3, "plaque_primary_angle_fill", "plaque_primary_angle_fill_ally",
         "plaque_primary_angle_base", "plaque_primary_drain", 0.5f, 3.0f, 0.25f, 0.001f, 0.3f, 0.0f, false, 0.01f,
         0.993f},
        {"plaquebar_boss_portrait_health", 0, 3, "plaque_primary_angle_boss_fill", "plaque_primary_angle_fill_ally",
         "plaque_primary_angle_boss_base", "plaque_primary_angle_boss_drain", 0.75f, 1.0f, 0.5f, 0.001f, 0.3f, 0.0f,
         false, 0.01f, 0.993f},
        {"plaquebar_boss_portrait_2ndary", 1, 3, "plaque_secondary_angle_boss_fill_fire",
         "plaque_secondary_angle_boss_fill_fire", "plaque_primary_angle_boss_base", "plaque_primary_angle_boss_drain",
         0.0f, 0.0f, 100.0f, 0.1f, 1.0f, 0.0f, false, 0.01f, 0.993f},
        {"plaquebar_solvane_health_neutral_minor", 0, 3, "plaque_primary_angle_fill", "plaque_primary_angle_fill_ally",
         "plaque_primary_angle_base", "plaque_primary_drain", 0.25f, 3.0f, 0.35f, 0.001f, 0.3f, 0.0f, true, 0.01f,
         0.993f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        U::PlaqueBar bar;
        bar.setStyleName(c.mpName);
        const U::PlaqueBarStyle* style = bar.barStyle();
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(bar.mpStyle->mId, hashFnv1a(c.mpName));
        EXPECT_EQ(style->mKind, c.mKind);
        EXPECT_EQ(style->mReversed, 0);
        // All four insets share one expected value.
        for (uint32_t inset : style->mInsets)
            EXPECT_EQ(inset, c.mInset);
        EXPECT_EQ(style->mFrame.mEntryHash, regionHash("plaque_frame"));
        EXPECT_EQ(style->mSlots[0].mFill[0].mEntryHash, regionHash(c.mpFill0));
        EXPECT_EQ(style->mSlots[0].mFill[3].mEntryHash, regionHash(c.mpFill3));
        EXPECT_EQ(style->mSlots[0].mFill[8].mEntryHash, regionHash(c.mpFill0));
        EXPECT_EQ(style->mSlots[0].mBackground.mEntryHash, regionHash(c.mpBase));
        EXPECT_TRUE(style->mSlots[0].mFill[0].isLoaded()) << "the shipped atlas holds " << c.mpFill0;
        EXPECT_EQ(style->mTrail.mEntryHash, c.mpDrain ? regionHash(c.mpDrain) : 0u);
        EXPECT_FLOAT_EQ(style->mTrailDelay, c.mDelay);
        EXPECT_FLOAT_EQ(style->mTrailWait, c.mWait);
        EXPECT_FLOAT_EQ(style->mTrailDrainRate, c.mSpeed);
        EXPECT_FLOAT_EQ(style->mTrailMinimum, c.mMinimum);
        EXPECT_FLOAT_EQ(style->mTrailMaximum, c.mSnap);
        EXPECT_FLOAT_EQ(style->mTickSpacing, c.mTickSpacing);
        // Tells only whether a size function is attached. Its results are checked in the size
        // rule's own test, and the neutral minor bar is the one row here that has it.
        EXPECT_EQ(style->mpSizeFunction != nullptr, c.mbRule);
        EXPECT_FLOAT_EQ(style->mFillUv[0].mX, c.mUv0x);
        EXPECT_FLOAT_EQ(style->mFillUv[1].mX, c.mUv1x);
    }
    // The layers of the health bar: armour in layer 1, the boss's second
    // bar's variant colours, the ammunition bar's ticks and marker.
    U::PlaqueBar health;
    health.setStyleName("plaquebar_solvane_health");
    EXPECT_EQ(health.barStyle()->mSlots[1].mFill[4].mEntryHash, regionHash("plaque_primary_angle_fill_armor"));
    U::PlaqueBar second;
    second.setStyleName("plaquebar_boss_portrait_2ndary");
    for (uint32_t colour : second.barStyle()->mSlots[0].mVariantColours)
        EXPECT_EQ(colour, rgba(209, 157, 0, 255));
    EXPECT_FLOAT_EQ(second.barStyle()->mSlots[0].mIndicatorWidth, 4.0f);
    U::PlaqueBar ammo;
    ammo.setStyleName("plaquebar_solvane_secondary_ammo");
    EXPECT_EQ(ammo.barStyle()->mTick.mEntryHash, regionHash("plaque_primary_tick"));
    EXPECT_FLOAT_EQ(ammo.barStyle()->mTickWidth, 3.0f);
    EXPECT_FLOAT_EQ(ammo.barStyle()->mTickAlpha, 0.45f);
    EXPECT_EQ(ammo.barStyle()->mTickColour, 0u);
    EXPECT_EQ(ammo.barStyle()->mSlots[0].mIndicator.mEntryHash, regionHash("plaque_primary_tick"));
    EXPECT_FLOAT_EQ(ammo.barStyle()->mSlots[0].mIndicatorWidth, 4.0f);
}

TEST_F(HudStylesTest, TheHealthBarsDrainSnapsAndWaitsAsItsStyleSays)
{
    Kiv::Composite::Node holder;
    U::PlaqueBar bar;
    // The holder gives the bar a parent to be updated through. Both are local objects, so the bar
    // is taken out again at the end of the test and the holder is not left pointing at it.
    holder.addChild(&bar, true);
    bar.setStyleName("plaquebar_solvane_health");
    ASSERT_NE(bar.barStyle(), nullptr);
    ASSERT_EQ(bar.slotCount(), 2u) << "health and armour";
    bar.setMaximum(0, 100.0f);
    // The false argument sets the value without a drain, giving a full bar to start from. The hits
    // below pass true, which lets the drain stay behind.
    bar.setValue(0, 100.0f, false);
    constexpr float kDt = 0.05f;
    frame(holder, kDt); // no drain: the timers are reset

    // A hit of 40 % closes at once.
    bar.setValue(0, 60.0f, true);
    // From 100 to 60 is a gap of 0.4 of the maximum, above the style's 0.3, so the trail jumps to
    // the value without waiting.
    EXPECT_FLOAT_EQ(bar.slot(0).mTrail, 60.0f);
    // A hit of 10 %: the drain waits 0.25 s, then falls 35 per second.
    bar.setValue(0, 50.0f, true);
    // From 60 to 50 is a gap of 0.1, between the 0.001 and 0.3 limits, so the trail stays at 60
    // and its delay starts.
    EXPECT_FLOAT_EQ(bar.slot(0).mTrail, 60.0f);
    for (int i = 0; i < 5; ++i)
        frame(holder, kDt);
    EXPECT_FLOAT_EQ(bar.slot(0).mTrail, 60.0f) << "still waiting at 0.25 s";
    // Five frames of 0.05 s bring the wait to exactly the delay, which does not yet move the
    // trail. The sixth frame is the first to drain, by 35 x 0.05 = 1.75, to 58.25.
    frame(holder, kDt);
    EXPECT_NEAR(bar.slot(0).mTrail, 60.0f - 35.0f * kDt, 1e-3f);

    // Repeated small hits (each above the 0.1 % that closes at once)
    // restart the delay, but the drain moves after the 3 s limit.
    U::PlaqueBar repeated;
    // A second bar with its own timers, since the first is in the middle of a drain. The larger
    // maximum lets many small hits fit in before the bar is empty.
    holder.addChild(&repeated, true);
    repeated.setStyleName("plaquebar_solvane_health");
    repeated.setMaximum(0, 1000.0f);
    repeated.setValue(0, 1000.0f, false);
    frame(holder, kDt);
    float value = 1000.0f;
    uint32_t frames = 0;
    // Each turn takes 2 of 1000, or 0.2 %, just above the 0.1 % that would close at once. At the
    // expected 60 frames the gap is 12 %; the 30 % that would snap needs 150 hits, so the loop
    // ends because of the wait limit and not the snap. The cap of 200 frames keeps a bar that does
    // not drain from hanging the test.
    while (repeated.slot(0).mTrail >= 1000.0f && frames < 200) {
        value -= 2.0f;
        repeated.setValue(0, value, true);
        frame(holder, kDt);
        ++frames;
    }
    // The tolerance of one and a half frames accepts 59 to 61 frames, since the sum of float steps
    // may reach 3 s a frame early or late.
    EXPECT_NEAR(float(frames) * kDt, 3.0f, 1.5f * kDt) << "the wait limit";

    // Overlapping layers: the total is the larger.
    bar.setMaximum(1, 40.0f);
    bar.setValue(1, 40.0f, false);
    // Layer 0 has a maximum of 100 and layer 1 of 40. The result is 100 and not 140, and it goes
    // by the maxima: layer 0's value is only 50 at this point.
    EXPECT_FLOAT_EQ(bar.total(), 100.0f);
    bar.removeFromParent(false);
    repeated.removeFromParent(false);
}

TEST_F(HudStylesTest, TheBossSecondBarClosesItsDrainWithinOneFrame)
{
    Kiv::Composite::Node holder;
    U::PlaqueBar bar;
    holder.addChild(&bar, true);
    bar.setStyleName("plaquebar_boss_portrait_2ndary");
    bar.setMaximum(0, 100.0f);
    bar.setValue(0, 100.0f, false);
    frame(holder, 1.0f / 60.0f);
    // The gap of 0.2 lies above this style's minimum of 0.1 and below its snap limit of 1.0, so a
    // drain appears even though the delay is 0.
    bar.setValue(0, 80.0f, true);
    EXPECT_FLOAT_EQ(bar.slot(0).mTrail, 100.0f) << "a drop of 20 % leaves a drain";
    frame(holder, 1.0f / 60.0f);
    // The speed of 100 maxima a second would cover about 167 units in 1/60 s, far more than the
    // gap of 20. The exact 80 shows that the trail stops at the value and does not run past it.
    EXPECT_FLOAT_EQ(bar.slot(0).mTrail, 80.0f);
    bar.removeFromParent(false);
}

TEST_F(HudStylesTest, TheBossHealthBarWaitsThreeQuartersOfASecondThenDrains)
{
    Kiv::Composite::Node holder;
    U::PlaqueBar bar;
    holder.addChild(&bar, true);
    bar.setStyleName("plaquebar_boss_portrait_health");
    bar.setMaximum(0, 400.0f);
    bar.setValue(0, 400.0f, false);
    constexpr float kDt = 0.05f;
    frame(holder, kDt);
    // A drop of 22.5 %: below the snap gap of 30 %, so it drains.
    bar.setValue(0, 310.0f, true);
    // Fourteen frames of 0.05 s stop one step short of the 0.75 s delay, so rounding cannot decide
    // this check.
    for (int i = 0; i < 14; ++i)
        frame(holder, kDt);
    EXPECT_FLOAT_EQ(bar.slot(0).mTrail, 400.0f) << "waiting at 0.7 s";
    // From 0.75 s on: half the maximum per second, 10 a frame.
    frame(holder, kDt);
    frame(holder, kDt);
    const float drained = 400.0f - bar.slot(0).mTrail;
    EXPECT_GT(drained, 0.0f);
    EXPECT_LE(drained, 2.0f * 200.0f * kDt + 1e-3f);
    // By now the drain is surely running, so a single further frame can be held to the exact rate:
    // 400 x 0.5 x 0.05 = 10 units.
    const float before = bar.slot(0).mTrail;
    frame(holder, kDt);
    EXPECT_NEAR(before - bar.slot(0).mTrail, 200.0f * kDt, 1e-3f);
    bar.removeFromParent(false);
}

// The ammunition bar draws a tick every 1.3334 units of its total only when
// their spacing exceeds twice the 3-unit tick; the capture bar draws none.
// Ticks are counted as the quads the bar writes beyond the same bar with
// its record's tick spacing set to 0.
TEST_F(HudStylesTest, TheAmmunitionBarsTicksShowOnlyWhenTheyAreSpacedApartAndTheCaptureBarHasNone)
{
    Kiv::Composite::Node holder;
    // The holder goes into the harness so that step() reaches the bars before their vertices are
    // read.
    mHarness.add(holder);
    // The steps of 6.5 and 5.5 lie on either side of 6 pixels, twice the tick width of 3. The
    // capture bar's rows use steps that do show ticks on the ammunition bar, so their absence
    // comes from its style.
    struct Case {
        const char* mpName;
        // The step between ticks in pixels, over the bar's inner width.
        float mStep;
        bool mbTicks;
    } cases[] = {
        {"plaquebar_solvane_secondary_ammo", 40.0f, true},
        {"plaquebar_solvane_secondary_ammo", 6.5f, true},
        {"plaquebar_solvane_secondary_ammo", 5.5f, false},
        {"plaquebar_solvane_capturepoint", 40.0f, false},
        {"plaquebar_solvane_capturepoint", 6.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mpName << " step " << c.mStep);
        U::PlaqueBar bar;
        holder.addChild(&bar, true);
        bar.setStyleName(c.mpName);
        ASSERT_NE(bar.barStyle(), nullptr);
        // The record belongs to the style and not to this bar, so any change is seen by every bar
        // that uses it. The tick spacing is therefore put back before the case ends; the
        // ammunition style is read again by the next cases.
        auto& style = const_cast<U::PlaqueBarStyle&>(*bar.barStyle());
        constexpr float kWidth = 240.0f;
        // Ticks are laid out between the left and right insets: 240 - 3 - 3 = 234 pixels.
        const float inner = kWidth - float(style.mInsets[0] + style.mInsets[2]);
        // A full bar whose total puts the ticks c.mStep apart.
        const float spacing = style.mTickSpacing > 0.0f ? style.mTickSpacing : 1.3334f;
        // Solves for the total that puts the ticks the wanted distance apart. For a step of 40 it
        // is 1.3334 x 234 / 40, about 7.8 units over 234 pixels.
        const float total = spacing * inner / c.mStep;
        bar.setMaximum(0, total);
        bar.setValue(0, total, false);
        bar.setRect({10.0f, 10.0f}, {kWidth, 20.0f});
        mHarness.step();
        // Has the bar write its vertices into a fresh buffer and returns the number of quads, at
        // six vertices each. The buffer has room for 512 quads, far above the 35 ticks of the
        // densest case.
        auto quads = [&bar] {
            std::vector<Kiv::Composite::CompositeVertex> vertices(6 * 512);
            Kiv::Composite::VertexWriter writer{vertices.data(), 0, uint32_t(vertices.size())};
            bar.emitVertices(writer);
            return writer.mWritten / 6;
        };
        const auto drawn = quads();
        // Without this, a bar that wrote nothing would pass the cases that expect no ticks.
        ASSERT_GT(drawn, 0u) << "the bar draws";
        const float kept = style.mTickSpacing;
        style.mTickSpacing = 0.0f;
        const auto plain = quads();
        style.mTickSpacing = kept;
        // Both counts come from the same bar in the same state, so frame, base and fill cancel out
        // and the ticks remain.
        const auto ticks = drawn - plain;
        if (c.mbTicks) {
            // Every step inside the fill, the last short of its end.
            EXPECT_EQ(ticks, uint32_t(std::ceil((inner - 1.0f) / c.mStep)) - 1u);
            EXPECT_GT(ticks, 0u);
        } else {
            EXPECT_EQ(ticks, 0u);
        }
        bar.removeFromParent(false);
    }
    holder.removeFromParent(false);
}

TEST(NeutralMinorBarSizeTest, TheRuleFollowsTheLevelAndTheMaximum)
{
    // The rule takes the maximum as a float, so infinity and NaN can reach it. Both give 0.8 by
    // 1.0, the size for d = 0, and not the upper clamp.
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Width is 0.8 + 1.2d and height 1.0 + 0.2d, where d is 0 at a maximum of 100k and 1 at 800k.
    // At level 1, where k is 1, a maximum of 100 gives 0.8 by 1.0 and 800 gives 2.0 by 1.2. In the
    // last finite row d is -1/7: the width is held at 0.8, while the height of about 0.971 is
    // above that limit and stays as worked out.
    struct Case {
        uint32_t mLevel;
        float mMaximum;
        float mWidth, mHeight;
    } cases[] = {
        {1, 800.0f, 2.0f, 1.2f},
        {1, 100.0f, 0.8f, 1.0f},
        {5, 400.0f, 0.8f, 1.0f},
        // k = 2.0, 3.0 and 2.55: d = (m - 100k) / 700k.
        {2, 900.0f, 0.8f + 1.2f * (700.0f / 1400.0f), 1.0f + 0.2f * (700.0f / 1400.0f)},
        {3, 2400.0f, 0.8f + 1.2f * (2100.0f / 2100.0f), 1.0f + 0.2f * 1.0f},
        {4, 1000.0f, 0.8f + 1.2f * (745.0f / 1785.0f), 1.0f + 0.2f * (745.0f / 1785.0f)},
        // Clamped to 2.0 and 0.8.
        {0, 100000.0f, 2.0f, 2.0f},
        {6, 0.0f, 0.8f, 1.0f - 0.2f / 7.0f},
        {1, inf, 0.8f, 1.0f},
        {1, nan, 0.8f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mLevel << " " << c.mMaximum);
        const Kiv::Math::Vector2 size = S::GameTheme::neutralMinorBarSize(c.mMaximum, c.mLevel);
        EXPECT_NEAR(size.x, c.mWidth, 1e-4f);
        EXPECT_NEAR(size.y, c.mHeight, 1e-4f);
    }
    // No world, so no mode: level 1.
    const Kiv::Math::Vector2 outside = S::GameTheme::neutralMinorBarSize(800.0f);
    EXPECT_FLOAT_EQ(outside.x, 2.0f);
    EXPECT_FLOAT_EQ(outside.y, 1.2f);
}

TEST_F(HudStylesTest, APlatformIconShowsItsFamilysImageAndNothingElse)
{
    // Pins down what the machine running the test reports. The calls below pass the family
    // explicitly and do not depend on it.
    EXPECT_EQ(G::localPlatformFamily(), G::OTHER);
    S::PlatformFamilyIcon icon;
    icon.setStyleName(S::GameTheme::kPlatformFamilyIconStyle);
    ASSERT_NE(icon.currentIconStyle(), nullptr);
    EXPECT_EQ(icon.mpStyle->mId, 0x24594b59u);
    // The style record has no picture of its own. The image comes from setPlatformFamilyIcon(),
    // which picks it by family and writes the atlas path and region name into the icon.
    EXPECT_EQ(icon.currentIconStyle()->mAsset.mMode, U::ImageAsset::kNone) << "its own look stays empty";
    G::setPlatformFamilyIcon(icon, icon.currentIconStyle(), G::PLAYSTATION);
    EXPECT_EQ(icon.mImagePath, "build://MenuImages.atlas");
    EXPECT_EQ(icon.mImageName, "InputIcon_PS");
    // Neither number has an image, and the icon keeps the one it had. Both run after a valid
    // family on the same icon, since on a fresh icon an ignored call and a cleared image would
    // look alike.
    for (int32_t family : {3, -1}) {
        G::setPlatformFamilyIcon(icon, icon.currentIconStyle(), family);
        EXPECT_EQ(icon.mImageName, "InputIcon_PS") << family;
    }
    S::PlatformFamilyIcon unstyled;
    // This icon was not given a style, so even a family from the enumeration sets no image name on
    // it.
    G::setPlatformFamilyIcon(unstyled, unstyled.currentIconStyle(), G::XBOX);
    EXPECT_TRUE(unstyled.mImageName.empty());
}

// Plaques and counters.

TEST_F(HudStylesTest, EachPlaqueStyleGivesItsSizeLabelAndSlots)
{
    // What a plaque style says about one of its bar rows. The bar style, height and margin are
    // compared even when the row is disabled: the npc and name-only styles switch row 0 off but
    // still name "plaquebar_solvane" at height 24.
    struct Slot {
        uint8_t mEnabled;
        const char* mpStyle;
        uint32_t mHeight, mMargin;
    };
    // The two rows that several styles share. A style that changes its health or ammunition row
    // spells the row out in the table.
    const Slot kHealth24{1, "plaquebar_solvane", 24, 0};
    const Slot kAmmo{1, "plaquebar_solvane_secondary_ammo", 20, 6};
    struct Case {
        const char* mpName;
        uint32_t mWidth, mHeight;
        const char* mpLabel;
        int32_t mOffset;
        Slot mSlots[2];
    } cases[] = {
        {"plaque_solvane", 180, 30, "plaquelabel_solvane", -6, {kHealth24, kAmmo}},
        {"plaque_solvane_character", 220, 30, "plaquelabel_solvane", -6, {{1, "plaquebar_solvane_health", 26, 0}, kAmmo}},
        {"plaque_solvane_npc", 180, 30, "plaquelabel_solvane", -6, {{0, "plaquebar_solvane", 24, 0}, kAmmo}},
        {"plaque_solvane_self", 260, 30, "plaquelabel_solvane_self", -6,
         {{1, "plaquebar_solvane_health", 36, 0}, {1, "plaquebar_solvane_secondary_ammo", 18, 6}}},
        {"plaque_solvane_capturepoint", 226, 30, "plaquelabel_solvane", -6,
         {{1, "plaquebar_solvane_capturepoint", 36, 0}, kAmmo}},
        {"plaque_solvane_name_only", 180, 30, "plaquelabel_solvane_name_only", -6,
         {{0, "plaquebar_solvane", 24, 0}, kAmmo}},
        {"plaque_solvane_character_neutral_minor", 180, 30, "plaquelabel_solvane", -6,
         {{1, "plaquebar_solvane_health_neutral_minor", 24, 0}, kAmmo}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        G::PlaqueWidget plaque("plaque");
        plaque.setStyleName(c.mpName);
        const G::PlaqueWidgetStyle* style = plaque.widgetStyle();
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(plaque.mpStyle->mId, hashFnv1a(c.mpName));
        EXPECT_EQ(style->mMinimumWidth, c.mWidth);
        EXPECT_EQ(style->mHeight, c.mHeight);
        // The same value is expected from all seven styles, so it has no column in the table.
        EXPECT_EQ(style->mReservedWord, 3u);
        EXPECT_EQ(style->mNameLabelStyle, c.mpLabel);
        EXPECT_EQ(style->mNameLabelY, c.mOffset);
        EXPECT_EQ(style->mCaptionBackdropStyleId, 0u);
        EXPECT_EQ(style->mBackground.mEntryHash, 0u) << "no plaque style sets images";
        for (uint32_t slot = 0; slot < 2; ++slot) {
            SCOPED_TRACE(slot);
            EXPECT_EQ(style->mRows[slot].mbEnabled, c.mSlots[slot].mEnabled);
            EXPECT_EQ(style->mRows[slot].mBarStyle, c.mSlots[slot].mpStyle);
            EXPECT_EQ(style->mRows[slot].mHeight, c.mSlots[slot].mHeight);
            EXPECT_EQ(style->mRows[slot].mInset, c.mSlots[slot].mMargin);
        }
        // The table describes two rows; the third is disabled in all of these styles.
        EXPECT_EQ(style->mRows[2].mbEnabled, 0);
    }
}

TEST_F(HudStylesTest, TheSelfPlaqueMeasuresItsHealthAndAmmunitionBars)
{
    Kiv::Composite::Node holder;
    G::PlaqueWidget plaque("self");
    holder.addChild(&plaque, true);
    plaque.setStyleName("plaque_solvane_self");
    ASSERT_NE(plaque.widgetStyle(), nullptr);
    // Called directly, so the rows get their styles and sizes without running a frame first.
    plaque.layoutRows();
    EXPECT_EQ(plaque.row(0)->mpStyle->mId, hashFnv1a("plaquebar_solvane_health"));
    EXPECT_EQ(plaque.row(1)->mpStyle->mId, hashFnv1a("plaquebar_solvane_secondary_ammo"));
    EXPECT_EQ(plaque.row(0)->mWidth, 260.0f);
    EXPECT_EQ(plaque.row(0)->mHeight, 36.0f);
    // The ammunition row's margin of 6 is taken off on both sides: 260 - 2 x 6 = 248. The health
    // row has a margin of 0 and keeps the full 260.
    EXPECT_EQ(plaque.row(1)->mWidth, 248.0f);
    EXPECT_EQ(plaque.row(1)->mHeight, 18.0f);
    // The preferred height is the sum of the two enabled rows, 54, and not the 30 that the style
    // gives as its height.
    EXPECT_EQ(plaque.preferredSize().y, 36.0f + 18.0f);
    plaque.removeFromParent(false);
}

TEST_F(HudStylesTest, EachCounterStyleGivesItsImageVariantsLabelAndRepeat)
{
    // A row gives either a name or, with a null name, the bare id. mThreshold is the count at
    // which the second colour, opacity and scale take over. The rows with -1 all carry the same
    // second look of 0, 1.2 and 1.2, and the rows that repeat their picture all have an empty
    // label style.
    struct Case {
        const char* mpName;
        uint32_t mId;
        const char* mpAtlas;
        const char* mpImage;
        uint32_t mColour;
        float mAlpha, mScale;
        int32_t mThreshold;
        uint32_t mThresholdColour;
        float mThresholdAlpha, mThresholdScale;
        const char* mpLabel;
        uint8_t mRepeat;
        int32_t mLimit;
    };
    const char* label = "plaqueattachment_solvane_buffcounter_label_default";
    const char* hud = "build://HudImages.atlas";
    const uint32_t white = 0xffffffu;
    const Case cases[] = {
        {"plaqueattachment_solvane_buffcounter_default", 0, hud, "whiteSquare", 0x009dd1u, 1.0f, 0.66f, -1, 0, 1.2f,
         1.2f, label, 0, 0},
        {"plaqueattachment_solvane_buffcounter_ally", 0, hud, "flagPlaqueCounter", 0xf2b21eu, 1.0f, 0.66f, -1, 0, 1.2f,
         1.2f, label, 0, 0},
        {"plaqueattachment_solvane_buffcounter_enemy", 0, hud, "flagPlaqueCounter", 0x0050bdu, 1.0f, 0.66f, -1, 0,
         1.2f, 1.2f, label, 0, 0},
        {nullptr, 0xe95e0247u, hud, "flagPlaqueCounter", 0xff3226u, 0.7f, 0.5f, 3, 0xff3226u, 1.0f, 0.7f, label, 0, 0},
        {nullptr, 0x4d6e5a81u, hud, "flagPlaqueCounter", 0x0000ffu, 0.7f, 0.5f, 3, 0x0000ffu, 1.0f, 0.7f, label, 0, 0},
        {nullptr, 0x4693e186u, hud, "bountyPlaqueCounter", white, 1.0f, 0.66f, -1, 0, 1.2f, 1.2f, "", 1, 5},
        {nullptr, 0x5ce12934u, hud, "bountyPlaqueCounter", white, 1.0f, 0.66f, -1, 0, 1.2f, 1.2f, "", 1, 5},
        {nullptr, 0xc65fce31u, hud, "bountyPlaqueCounter", white, 0.7f, 0.7f, 3, white, 1.0f, 0.7f, "", 1, 5},
        {nullptr, 0x96791b9bu, hud, "bountyPlaqueCounter", white, 1.0f, 0.7f, 3, white, 1.0f, 0.7f, "", 1, 5},
        {"plaqueattachment_solvane_hasdialog", 0, "build://DialogueImages.atlas", "InteractIcon", white, 1.0f, 1.0f,
         -1, 0, 1.2f, 1.2f, "", 1, 1},
    };
    for (const Case& c : cases) {
        // Both kinds of row end in one id and go through setStyleId(), so the same checks serve
        // named and unnamed styles.
        const uint32_t id = c.mpName ? hashFnv1a(c.mpName) : c.mId;
        SCOPED_TRACE(testing::Message() << std::hex << id);
        Kiv::Composite::Node holder;
        G::BuffCounterControl counter;
        holder.addChild(&counter, true);
        counter.setStyleId(id);
        const G::BuffCounterStyle* style = counter.counterStyle();
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(counter.mpStyle->mId, id);
        EXPECT_EQ(style->mImage.mAtlasPath, c.mpAtlas);
        EXPECT_EQ(style->mImage.mEntryHash, regionHash(c.mpImage));
        // The top byte is masked off because the table lists plain 24-bit colours; the opacity is
        // a separate field with its own check.
        EXPECT_EQ(style->mNormal.mColor & 0xffffffu, c.mColour);
        EXPECT_FLOAT_EQ(style->mNormal.mAlpha, c.mAlpha);
        EXPECT_FLOAT_EQ(style->mNormal.mScale, c.mScale);
        EXPECT_EQ(style->mThreshold, c.mThreshold);
        EXPECT_EQ(style->mThresholdVariant.mColor & 0xffffffu, c.mThresholdColour);
        EXPECT_FLOAT_EQ(style->mThresholdVariant.mAlpha, c.mThresholdAlpha);
        EXPECT_FLOAT_EQ(style->mThresholdVariant.mScale, c.mThresholdScale);
        EXPECT_EQ(style->mLabelStyle, c.mpLabel);
        EXPECT_EQ(style->mbRepeat, c.mRepeat);
        EXPECT_EQ(style->mMaxRepeat, c.mLimit);
        counter.removeFromParent(false);
    }
}

// What the counters draw from these styles: one picture at the threshold
// side's opacity, or one per stack up to the limit with the label hidden.
TEST_F(HudStylesTest, TheCountersDrawTheirPicturesByCountThresholdAndLimit)
{
    // The first three rows stand on both sides of the threshold of 3: a count of 2 draws at 0.7,
    // floor(255.999 x 0.7) = 179, while 3 already draws at full opacity, so the threshold itself
    // belongs to the second look. The repeating rows show the limit: 3 stacks give 3 pictures, 8
    // stop at 5, and the dialogue marker stops at 1.
    struct Case {
        uint32_t mId;
        int32_t mCount;
        size_t mPictures;
        // Of the first picture; floor(255.999 x opacity).
        uint8_t mAlpha;
        bool mbLabelShown;
    } cases[] = {
        {0xe95e0247u, 2, 1, 179, true},
        {0xe95e0247u, 3, 1, 255, true},
        {0xe95e0247u, 9, 1, 255, true},
        {0x4693e186u, 3, 3, 255, false},
        {0x4693e186u, 8, 5, 255, false},
        {hashFnv1a("plaqueattachment_solvane_hasdialog"), 4, 1, 255, false},
    };
    Kiv::Composite::Node holder;
    mHarness.add(holder);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.mId << std::dec << " count " << c.mCount);
        G::BuffCounterControl counter;
        holder.addChild(&counter, true);
        counter.setStyleId(c.mId);
        ASSERT_NE(counter.counterStyle(), nullptr);
        // The count is set before the step so that the frame sees it. The vertices are then read
        // from the counter directly.
        Kiv::Client::setBuffCounterCount(counter, c.mCount);
        mHarness.step();
        // An image without content would make the picture count below fail for a reason that has
        // nothing to do with the counter, so the atlas is checked first.
        ASSERT_TRUE(counter.counterStyle()->mImage.hasContent()) << "the shipped atlas holds the picture";
        std::vector<Kiv::Composite::CompositeVertex> vertices(600);
        Kiv::Composite::VertexWriter writer{vertices.data(), 0, 600};
        counter.emitVertices(writer);
        // Six vertices for each picture. The total matches in the rows with a visible label too,
        // so the label's text is not part of what the counter itself writes here.
        ASSERT_EQ(writer.mWritten, c.mPictures * 6);
        EXPECT_EQ(vertices[0].mAlpha, c.mAlpha);
        EXPECT_EQ(counter.countLabel.isVisible(), c.mbLabelShown);
        counter.removeFromParent(false);
    }
    holder.removeFromParent(false);
}

TEST_F(HudStylesTest, UnstyledPlaquesLabelsAndCountersTakeTheirDefaultsWhileABarKeepsItsRecord)
{
    Kiv::Composite::Node holder;
    G::PlaqueWidget plaque("plain");
    holder.addChild(&plaque, true);
    // A null name asks for the default. The theme's default differs from the class default: it
    // resolves to "plaque_solvane", while the class constant is the hash of "plaque_default".
    plaque.setStyleName(nullptr);
    ASSERT_NE(plaque.mpStyle, nullptr);
    EXPECT_EQ(plaque.mpStyle->mId, hashFnv1a("plaque_solvane"));
    // The label has no parent, and its default is found all the same.
    G::PlaqueLabel label;
    label.setStyleName(nullptr);
    ASSERT_NE(label.mpStyle, nullptr);
    EXPECT_EQ(label.mpStyle->mId, hashFnv1a("plaquelabel_solvane"));
    G::BuffCounterControl counter;
    holder.addChild(&counter, true);
    counter.setStyleName(nullptr);
    ASSERT_NE(counter.mpStyle, nullptr);
    EXPECT_EQ(counter.mpStyle->mId, hashFnv1a("plaqueattachment_solvane_buffcounter_default"));
    EXPECT_EQ(counter.counterStyle()->mLabelStyle, "plaqueattachment_solvane_buffcounter_label_default");
    U::PlaqueBar bar;
    bar.setStyleName(nullptr);
    // Here the fallback has nothing to land on: the table's default id is the hash of
    // "plaquebar_primary_solvane", which has no record, so the style pointer stays null. Code that
    // reads barStyle() has to expect null for a bar without a known style.
    EXPECT_EQ(bar.mpStyle, nullptr) << "the bar's default names no registered style";
    bar.setStyleName("plaquebar_unknown");
    EXPECT_EQ(bar.mpStyle, nullptr);
    const U::StyleTable* bars = U::PlaqueBar::styles().findTable(mThemeId);
    ASSERT_NE(bars, nullptr);
    // Confirms that the table does have a default id set, so the null above comes from the missing
    // record and not from a missing default.
    EXPECT_EQ(bars->mDefaultStyleId, hashFnv1a("plaquebar_primary_solvane"));
    plaque.removeFromParent(false);
    counter.removeFromParent(false);
}

TEST(PlaqueClassIdsTest, TheClassStyleIdsAreTheHashesOfTheirNames)
{
    // The last two ids also appear as bare numbers in the tests above; this ties them to readable
    // names.
    struct Case {
        const char* mpName;
        uint32_t mId;
    } cases[] = {
        {"plaque_default", G::PlaqueWidget::kDefaultStyleId},
        {"plaquebar_primary", U::PlaqueBar::kDefaultStyleId},
        {"plaquetext_default", G::PlaqueLabel::kDefaultStyleId},
        {"gamertag_default", G::GamertagLabel::kDefaultStyleId},
        {"platformfamilyicon_default", 0x24594b59u},
        {"abilitybutton", 0xd7476fe5u},
    };
    for (const Case& c : cases) {
        // FNV-1a, worked here.
        uint32_t hash = 0x811c9dc5u;
        // Worked without hashFnv1a(), so an error there cannot hide itself. The byte is mixed in
        // before the multiplication, as FNV-1a asks, the cast keeps a signed char from spreading
        // its sign bit, and the product wraps at 32 bits.
        for (const char* p = c.mpName; *p; ++p)
            hash = (hash ^ uint8_t(*p)) * 0x01000193u;
        EXPECT_EQ(hash, c.mId) << c.mpName;
    }
}

// HUD styles.

TEST_F(HudStylesTest, TheHudResourcesAreInTheTheme)
{
    // Compares the text and not the pointers. EXPECT_STREQ also accepts null, so a resource that
    // comes back null is reported as a failure with its name and the loop goes on.
    for (const auto& resource : S::GameTheme::kHudResources)
        EXPECT_STREQ(mpTheme->resource(resource.mpName), resource.mpValue) << resource.mpName;
    // The menus' values replace the root registration's.
    EXPECT_STREQ(mpTheme->resource("Font_MenuH2"), "build://UI/ThemeSolvane/Fonts2/QuasimodaP2.font");
    EXPECT_STREQ(mpTheme->resource("Font_MenuH3"), "build://UI/ThemeSolvane/Fonts2/QuasimodaP3.font");
    EXPECT_STREQ(mpTheme->resource("Font_MenuB4"), "build://UI/ThemeSolvane/Fonts2/QuasimodaB4.font");
}

TEST_F(HudStylesTest, EachHudLabelGivesItsFontColourAndShadow)
{
    // A shadow that is off still has a colour and offsets. They are compared too, so kOff expects
    // black at 2, 2 and differs from kOn in the switch alone.
    struct Shadow {
        uint8_t mOn;
        uint32_t mColour;
        int8_t mX, mY;
    };
    const Shadow kOff{0, 0xff000000u, 2, 2};
    const Shadow kOn{1, 0xff000000u, 2, 2};
    const Shadow kScore{1, rgba(0, 0, 0, 200), 3, 3};
    const Shadow kTable{1, rgba(0, 0, 0, 128), 3, 3};
    struct Case {
        const char* mpName;
        const char* mpFont;
        uint32_t mColour;
        Shadow mShadow;
    } cases[] = {
        {"label_game_end", "Font_HudHuge", 0xffffffffu, kOff},
        {"label_hud_announcement", "Font_HudH3", 0xffffffffu, kOn},
        {"label_hud_announcement_with_subtext", "Font_HudH3", 0xffffffffu, kOn},
        {"label_hud_announcement_subtext", "Font_HudH5", 0xffffffffu, kOn},
        {"label_hud_banner", "Font_HudH1", 0xffffffffu, kOn},
        {"label_portal_name", "Font_HudPortalName_Stroked", rgba(255, 238, 52, 255), kOn},
        {"label_hud_banner_subtext", "Font_HudH4", 0xffffffffu, kOn},
        {"label_hud_team_countdown", "Font_HudH4", 0xffffffffu, kOn},
        {"label_hud_mode_message_header", "Font_HudNarrow1_Bold", 0xffffffffu, kOn},
        {"label_hud_mode_message_text", "Font_HudP1", 0xffffffffu, kOn},
        {"label_hud_scoreboard_score", "Font_HudNumeral1Bold", 0xffffffffu, kScore},
        {"label_hud_messageLog", "Font_HudNarrow1", 0xffffffffu, kOn},
        {"label_hud_myStatsLabel", "Font_HudNarrow1", 0xffffffffu, kOn},
        {"label_hud_myStatsNumber", "Font_HudNumeral1", 0xffffffffu, kOn},
        // Its base's shadow, only the colour changed.
        {"label_hud_respawnLabel", "Font_HudNarrow1", rgba(255, 107, 62, 255), kOn},
        {"label_hud_caption", "Font_HudSelfName_Stroked", 0xffffffffu, kOn},
        {"label_hud_coinsLabel", "Font_HudNumeral1Bold", 0xffffffffu, kScore},
        {"label_hud_respawnNumber", "Font_HudNumeral1", rgba(255, 107, 62, 255), kOn},
        {"label_hud_flyout_score", "Font_HudH3_Stroked", 0xffffffffu, kOff},
        {"label_hud_flyout_damage", "Font_HudH3_Stroked", 0xffffffffu, kOff},
        {"label_hud_flyout", "Font_HudH3_Stroked", 0xffffffffu, kOff},
        {"label_hud_gamePingName", "Font_HudNarrow2_Stroked", 0xffffffffu, kOff},
        {"label_scoreTable", "Font_HudH3", 0xffffffffu, kTable},
        // The table's font and shadow, only the colour their own.
        {"label_scoreTableAlly", "Font_HudH3", rgba(30, 178, 242, 255), kTable},
        {"label_scoreTableEnemy", "Font_HudH3", rgba(231, 96, 23, 255), kTable},
        {"label_scoreTableFriendAlly", "Font_HudH3", rgba(128, 227, 255, 255), kTable},
        {"label_scoreTableFriendEnemy", "Font_HudH3", rgba(255, 80, 113, 255), kTable},
        {"label_hud_abilityCharge", "Font_HudH3_Header", 0xffffffffu, kOn},
        {"label_hud_abilityChargePortrait", "Font_HudH4_Header", 0xffffffffu, kOff},
        {"label_abilityCooldown", "Font_HudSelfName_Stroked", rgba(110, 190, 180, 255), kOn},
    };
    // Breaks the build when a HUD label is added to the theme without a row here. It compares the
    // counts, not the names.
    static_assert(sizeof(cases) / sizeof(cases[0]) == S::GameTheme::kHudLabelCount);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        U::Label label;
        label.setStyleName(c.mpName);
        ASSERT_NE(label.mpStyle, nullptr);
        ASSERT_EQ(label.mpStyle->mId, hashFnv1a(c.mpName));
        // Each state of the label is held to the same row, so a style that set its text for one
        // state only would fail.
        for (const U::LabelStateStyle& state : dataOf<U::LabelStyle>(label).mStates) {
            EXPECT_EQ(state.mText.mFont, font(c.mpFont));
            EXPECT_EQ(state.mText.mTextColour, c.mColour);
            EXPECT_EQ(state.mText.mShadowOption, c.mShadow.mOn);
            EXPECT_EQ(state.mText.mShadowColour, c.mShadow.mColour);
            EXPECT_EQ(state.mText.mShadowOffsetX, c.mShadow.mX);
            EXPECT_EQ(state.mText.mShadowOffsetY, c.mShadow.mY);
        }
    }
    // With no base the record's defaults stay in every other field.
    U::Label cooldown;
    // This style has no base and sets just its text, which makes it the place to see that the
    // remaining fields come from a default-built LabelStyle and not from another label.
    cooldown.setStyleName("label_abilityCooldown");
    const U::LabelStyle defaults;
    for (uint32_t block = 0; block < U::LabelStyle::kStateCount; ++block) {
        const U::LabelStateStyle& own = dataOf<U::LabelStyle>(cooldown).mStates[block];
        const U::LabelStateStyle& plain = defaults.mStates[block];
        EXPECT_EQ(own.mMinPadding, plain.mMinPadding);
        for (uint32_t side = 0; side < 4; ++side)
            EXPECT_EQ(own.mPadding[side], plain.mPadding[side]);
        EXPECT_EQ(own.mBackground.mMode, U::ImageAsset::kNone);
        EXPECT_EQ(own.mFitWidth.mbPresent, 0);
        EXPECT_EQ(own.mFitHeight.mbPresent, 0);
        EXPECT_EQ(own.mFitArea.mbPresent, 0);
    }
}

// The menus' labels: both blocks alike, the font with its colour (white
// unless given), a shadow given as a colour at offsets 2, 2 unless others
// are given; none runs another style's callback first.
TEST_F(HudStylesTest, EachMenuLabelGivesItsFontColourAndShadow)
{
    // Shadow colour and offsets are listed even where the shadow is off; those rows expect the
    // defaults of opaque black at 2, 2.
    struct Case {
        const char* mpName;
        const char* mpFont;
        uint32_t mColour;
        uint8_t mShadow;
        uint32_t mShadowColour;
        int8_t mX, mY;
    } cases[] = {
        {"label_popup_header", "Font_MenuH3", 0xffffffffu, 0, 0xff000000u, 2, 2},
        {"label_widget_playerHandle", "Font_MenuH3", rgba(200, 244, 251, 255), 0, 0xff000000u, 2, 2},
        {"label_loadout_slot_label", "Font_MenuH4", 0xffffffffu, 1, rgba(24, 76, 142, 255), 2, 2},
        {"loadout_playerLevel", "Font_MenuH3", rgba(255, 183, 0, 255), 1, rgba(0, 0, 0, 128), 2, 2},
        {"image_loading_loadingText", "Font_HeaderH1", 0xffffffffu, 1, rgba(0, 0, 0, 200), 4, 4},
        {"label_rewards_sectiontitle", "Font_MenuH2", rgba(255, 203, 97, 255), 1, rgba(121, 119, 138, 255), 2, 2},
        {"label_offerTileItem_footer2", "Font_MenuH5", rgba(70, 57, 128, 255), 0, 0xff000000u, 2, 2},
        {"label_shopScreenChests_title", "Font_MenuH2", 0xffffffffu, 1, rgba(0, 0, 0, 128), 3, 3},
        {"label_friendslist_value", "Font_MenuH4", rgba(255, 255, 255, 128), 0, 0xff000000u, 2, 2},
        {"label_tutorial_big", "Font_HeaderH1", rgba(254, 204, 98, 255), 1, rgba(0, 0, 0, 128), 2, 2},
        {"label_tutorial_earned", "Font_MenuH3", rgba(149, 157, 206, 255), 1, rgba(0, 0, 0, 128), 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        U::Label label;
        label.setStyleName(c.mpName);
        ASSERT_NE(label.mpStyle, nullptr);
        ASSERT_EQ(label.mpStyle->mId, hashFnv1a(c.mpName));
        for (const U::LabelStateStyle& state : dataOf<U::LabelStyle>(label).mStates) {
            EXPECT_EQ(state.mText.mFont, font(c.mpFont));
            EXPECT_EQ(state.mText.mTextColour, c.mColour);
            EXPECT_EQ(state.mText.mShadowOption, c.mShadow);
            EXPECT_EQ(state.mText.mShadowColour, c.mShadowColour);
            EXPECT_EQ(state.mText.mShadowOffsetX, c.mX);
            EXPECT_EQ(state.mText.mShadowOffsetY, c.mY);
        }
    }
    // The font given as a path.
    U::Label bullets;
    // The style names the font by its path, so the expected id is looked up by that path and not
    // through font(), which takes a resource name.
    bullets.setStyleName("label_bulletlist_travelerschest");
    EXPECT_EQ(dataOf<U::LabelStyle>(bullets).mStates[0].mText.mFont,
              Kiv::Testing::GameThemeFonts::fontOf("build://UI/ThemeSolvane/Fonts2/QuasimodaP5.font"));
    // Every row is registered, the footer with a base no registration
    // defines.
    const U::StyleTable* labels = U::Label::styles().findTable(mThemeId);
    ASSERT_NE(labels, nullptr);
    // The table above checks chosen labels in full; this loop makes sure that the others at least
    // have a record under the hash of their name.
    for (const auto& row : S::GameTheme::kMenuLabels)
        EXPECT_TRUE(labels->contains(hashFnv1a(row.mpName))) << row.mpName;
    EXPECT_FALSE(labels->contains(hashFnv1a("label_offerTileItem_headerFooter")));
}

// The menus' buttons and images: the cases whose chains or states differ.
TEST_F(HudStylesTest, TheMenuButtonsPanelsAndImagesGiveTheirLooks)
{
    // 0xa814cbac: "pushbutton_solvane", then 0xb3a342a3 (font and padding),
    // then its own fixed height over the gold nine-slice.
    U::PushButton gold;
    // The style has no name here, so it is requested by id. The values below come from three
    // layers, and the later layer wins where they overlap: the base's minimum width of 180 ends as
    // 0.
    gold.setStyleId(0xa814cbacu);
    ASSERT_NE(gold.mpStyle, nullptr);
    // The four states share one look here. Elsewhere in these tests index 1 is the pressed state
    // and index 2 the disabled one.
    for (uint32_t state = 0; state < 4; ++state) {
        SCOPED_TRACE(state);
        const U::PushButtonStyle& look = dataOf<U::PushButtonStyleStates>(gold).mStates[state];
        EXPECT_EQ(look.mLabel.mFont, font("Font_MenuH5"));
        EXPECT_EQ(look.mPaddingLeft, 30u);
        EXPECT_EQ(look.mPaddingTop, 12u);
        EXPECT_EQ(look.mAsset.mMode, U::ImageAsset::kSlice9);
        // Equal minimum and maximum fix the height at 87.
        EXPECT_EQ(look.mMinHeight, 87u);
        EXPECT_EQ(look.mMaxHeight, 87u);
        EXPECT_EQ(look.mMinWidth, 0u) << "its own minimum over the base's 180";
        EXPECT_EQ(look.mMaxWidth, 65535u);
    }
    // 0x735c7798: no base; grey when disabled.
    U::PushButton blue;
    blue.setStyleId(0x735c7798u);
    const auto& blues = dataOf<U::PushButtonStyleStates>(blue).mStates;
    EXPECT_EQ(blues[0].mAsset.mColor, 0xffffffffu);
    EXPECT_EQ(blues[2].mAsset.mColor, rgba(92, 92, 92, 255));
    EXPECT_EQ(blues[2].mLabel.mTextColour, rgba(92, 92, 92, 255));
    EXPECT_TRUE(blues[0].mUseContentHint);
    EXPECT_EQ(blues[0].mPaddingLeft, 48u);
    // 0xb705f9aa: the gold picture whole, the tints by state.
    U::PushButton whole;
    whole.setStyleId(0xb705f9aau);
    const auto& wholes = dataOf<U::PushButtonStyleStates>(whole).mStates;
    // White at falling opacity, 255, 128 and 50, dims the whole picture for states 1 and 2; state
    // 3 looks like state 0.
    const uint32_t tints[] = {0xffffffffu, rgba(255, 255, 255, 128), rgba(255, 255, 255, 50), 0xffffffffu};
    for (uint32_t state = 0; state < 4; ++state) {
        EXPECT_EQ(wholes[state].mAsset.mMode, U::ImageAsset::kQuad);
        EXPECT_EQ(wholes[state].mAsset.mColor, tints[state]) << state;
        EXPECT_EQ(wholes[state].mLabel.mShadowColour, rgba(0, 0, 0, 192));
    }
    EXPECT_EQ(wholes[2].mLabel.mTextColour, rgba(160, 160, 160, 255));

    // The large tile: the tile's picture and tints, then its own size.
    U::PanelButton tile;
    tile.setStyleName("panelbutton_playmenu_tile_large");
    ASSERT_NE(tile.mpStyle, nullptr);
    // A panel button's record type is ButtonStyleStates and not the push button's, so dataOf() has
    // to be given that type.
    const auto& tiles = dataOf<U::ButtonStyleStates>(tile).mStates;
    const uint32_t tileTints[] = {rgba(6, 112, 164, 255), rgba(52, 137, 180, 255), rgba(128, 128, 128, 255),
                                  rgba(26, 155, 255, 255)};
    for (uint32_t state = 0; state < 4; ++state) {
        SCOPED_TRACE(state);
        EXPECT_EQ(tiles[state].mAsset.mEntryHash, regionHash("tileBg"));
        EXPECT_EQ(tiles[state].mAsset.mColor, tileTints[state]);
        EXPECT_EQ(tiles[state].mMinWidth, 480u);
        EXPECT_EQ(tiles[state].mMaxHeight, 264u);
        // No press effect is set on the tile, unlike the HUD buttons checked later, which must
        // have one.
        EXPECT_EQ(tiles[state].mpPressed, nullptr);
        EXPECT_EQ(tiles[state].mSoundOnTrigger, "event:/UI/UI_Pause_Minor");
    }
    // The images.
    U::Image hero;
    hero.setStyleName("image_mainMenu_heroMale");
    ASSERT_NE(hero.mpStyle, nullptr);
    EXPECT_EQ(dataOf<U::ImageStyle>(hero).mStates[0].mAsset.mAtlasPath, "build://MenuHeroMaleHalfCrop.atlas");
    // Compared as the stored number: this style is expected to hold resize mode 1.
    EXPECT_EQ(dataOf<U::ImageStyle>(hero).mStates[0].mAsset.mResizeMode, 1);
    U::Image pip;
    pip.setStyleName("image_bulletlist_travelerschest");
    EXPECT_EQ(dataOf<U::ImageStyle>(pip).mStates[0].mAsset.mAtlasPath, "build://MenuImages.atlas");
    EXPECT_EQ(dataOf<U::ImageStyle>(pip).mStates[0].mAsset.mEntryHash, regionHash("bannerPipFilled"));
    // Every push button is registered under its id with its base.
    const U::StyleTable* pushes = U::PushButton::styles().findTable(mThemeId);
    ASSERT_NE(pushes, nullptr);
    // Rows with a name are registered under its hash and the others under their literal id, so the
    // id is worked out first. The base is either the minimal push button or the id in the row, and
    // the record must carry it as its parent.
    for (const auto& row : S::GameTheme::kMenuPushButtons) {
        const uint32_t id = row.mpName ? hashFnv1a(row.mpName) : row.mId;
        const U::StyleRecord* record = pushes->find(id);
        ASSERT_NE(record, nullptr) << std::hex << id;
        const uint32_t base = row.mBase == S::GameTheme::MenuPushButton::kMinimal ? hashFnv1a("pushbutton_minimal")
                                                                                   : row.mBaseId;
        EXPECT_EQ(record->mParentId, base) << std::hex << id;
    }
}

TEST_F(HudStylesTest, TheHudButtonsToggleIconsGamertagAndCheckBoxGiveTheirLooks)
{
    const uint32_t pressed = rgba(70, 57, 128, 255);
    const uint32_t blue = rgba(54, 115, 188, 255);
    // The tint is expected in states 0 and 3 and the down tint in state 1. A null font leaves the
    // font unchecked for that row, and the padding is listed as left, top, right, bottom.
    struct Case {
        uint32_t mId;
        const char* mpFont;
        uint32_t mTint, mDownTint;
        uint32_t mPadding[4];
        uint8_t mShadow;
        uint32_t mMinWidth;
    } cases[] = {
        {0xc030e628u, "Font_HudH2", blue, pressed, {12, 6, 12, 6}, 1, 180},
        {0xb3ab2d57u, "Font_HudH2", blue, pressed, {12, 6, 12, 6}, 0, 180},
        {0x1e184bfbu, "Font_HudH3", 0xffffffffu, pressed, {36, 6, 36, 6}, 0, 180},
        {0x182e47d5u, "Font_HudH3", 0xffffffffu, pressed, {24, 6, 24, 6}, 0, 110},
        {0x5713f017u, nullptr, 0xffffffffu, 0xffffffffu, {12, 11, 12, 11}, 0, 180},
        {0xfc87de60u, nullptr, rgba(160, 160, 160, 255), rgba(160, 160, 160, 255), {12, 11, 12, 11}, 0, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.mId);
        U::PushButton button;
        button.setStyleId(c.mId);
        ASSERT_NE(button.mpStyle, nullptr);
        ASSERT_EQ(button.mpStyle->mId, c.mId);
        const auto& states = dataOf<U::PushButtonStyleStates>(button).mStates;
        // State 2, the disabled one, is left out because the table has no column for its look.
        for (uint32_t state : {0u, 1u, 3u}) {
            SCOPED_TRACE(state);
            const U::PushButtonStyle& look = states[state];
            if (c.mpFont) {
                EXPECT_EQ(look.mLabel.mFont, font(c.mpFont));
            }
            EXPECT_EQ(look.mAsset.mColor, state == 1 ? c.mDownTint : c.mTint);
            EXPECT_EQ(look.mPaddingLeft, c.mPadding[0]);
            EXPECT_EQ(look.mPaddingTop, c.mPadding[1]);
            EXPECT_EQ(look.mPaddingRight, c.mPadding[2]);
            EXPECT_EQ(look.mPaddingBottom, c.mPadding[3]);
            EXPECT_EQ(look.mLabel.mShadowOption, c.mShadow);
            EXPECT_EQ(look.mMinWidth, c.mMinWidth);
            EXPECT_EQ(look.mSoundOnTrigger, "event:/UI/UI_Pause_Minor") << "the minimal base's sound";
        }
    }
    // The grey button's chain: the minimal base's bounces and sound, the
    // paddings of 0x5713f017, its own grey.
    U::PushButton grey;
    grey.setStyleId(0xfc87de60u);
    EXPECT_EQ(dataOf<U::PushButtonStyleStates>(grey).mStates[0].mLabel.mTextColour, rgba(144, 144, 144, 255));
    // The grey style sets its own colours, but the press effect has to reach it through two bases;
    // a break in that chain would leave it null.
    EXPECT_NE(dataOf<U::PushButtonStyleStates>(grey).mStates[0].mpPressed, nullptr);
    // The icon button.
    U::PushButton add;
    add.setStyleId(0x182e47d5u);
    EXPECT_EQ(dataOf<U::PushButtonStyleStates>(add).mStates[0].mIcon.mEntryHash, regionHash("Player_Add"));
    // An entry hash of 0 means that no region is named: this button shows its icon alone.
    EXPECT_EQ(dataOf<U::PushButtonStyleStates>(add).mStates[0].mAsset.mEntryHash, 0u) << "no background";

    // The large button: no base, grey when disabled, padding 12 when down.
    U::PushButton large;
    large.setStyleId(0x58718559u);
    const auto& big = dataOf<U::PushButtonStyleStates>(large).mStates;
    for (uint32_t state = 0; state < 4; ++state) {
        SCOPED_TRACE(state);
        EXPECT_EQ(big[state].mLabel.mFont, font("Font_HudH1"));
        EXPECT_EQ(big[state].mLabel.mTextColour, state == 2 ? rgba(144, 144, 144, 255) : 0xffffffffu);
        EXPECT_EQ(big[state].mPadding, state == 1 ? 12u : 10u);
        EXPECT_EQ(big[state].mAsset.mAtlasPath, "build://Buttons.atlas");
        EXPECT_EQ(big[state].mAsset.mEntryHash, regionHash("BUTTON_SMALL"));
        // Equal limits in both directions fix the button at 450 by 200, whatever its label says.
        EXPECT_EQ(big[state].mMinWidth, 450u);
        EXPECT_EQ(big[state].mMaxWidth, 450u);
        EXPECT_EQ(big[state].mMinHeight, 200u);
        EXPECT_EQ(big[state].mMaxHeight, 200u);
        EXPECT_EQ(big[state].mSoundOnTrigger, "event:/UI/UI_Pause_Minor");
        EXPECT_NE(big[state].mpPressed, nullptr);
        EXPECT_NE(big[state].mpReleased, nullptr);
        EXPECT_EQ(big[state].mLabel.mShadowOption, 1);
        EXPECT_EQ(big[state].mLabel.mShadowColour, 0xff000000u);
        EXPECT_EQ(big[state].mLabel.mShadowOffsetX, 3);
        EXPECT_FALSE(big[state].mUseContentHint) << "no base";
    }

    // The score table's header: off plain, on the sort picture.
    U::ToggleButton header;
    header.setStyleName(S::GameTheme::kScoreTableHeaderToggle);
    ASSERT_NE(header.mpStyle, nullptr);
    const auto& toggle = dataOf<U::PushButtonStyleStates>(header).mStates;
    // A toggle has eight states: 0 to 3 are the four button states while it is off, 4 to 7 the
    // same four while it is on.
    for (uint32_t state = 0; state < 8; ++state) {
        SCOPED_TRACE(state);
        EXPECT_EQ(toggle[state].mLabel.mFont, font("Font_HudH3"));
        EXPECT_EQ(toggle[state].mLabel.mShadowOption, 1);
        EXPECT_EQ(toggle[state].mPaddingLeft, 6u);
        // The sort picture belongs to the on half. In the off half no region is named.
        EXPECT_EQ(toggle[state].mAsset.mEntryHash, state < 4 ? 0u : regionHash("Score_SortHeader"));
        // Off: the base's tints, but DOWN pressed; on: a light veil.
        const uint32_t tint = state == 1   ? pressed
                              : state == 2 ? 0xff646464u
                              : state < 4  ? 0xffd78367u
                                           : rgba(255, 255, 255, 192);
        EXPECT_EQ(toggle[state].mAsset.mColor, tint);
    }

    // The zone icons.
    for (const auto& zone : S::GameTheme::kZoneIcons) {
        U::Image icon;
        icon.setStyleId(zone.mId);
        ASSERT_NE(icon.mpStyle, nullptr) << zone.mpImage;
        for (const U::ImageStyleState& state : dataOf<U::ImageStyle>(icon).mStates) {
            EXPECT_EQ(state.mAsset.mEntryHash, regionHash(zone.mpImage));
            EXPECT_EQ(state.mAsset.mMinWidth, 250u);
            EXPECT_EQ(state.mAsset.mMinHeight, 250u);
        }
    }

    // The gamertag: its own callback only.
    G::GamertagLabel tag;
    tag.setStyleName(S::GameTheme::kGamertagStyle);
    ASSERT_NE(tag.mpStyle, nullptr);
    EXPECT_EQ(tag.mpStyle->mId, 0xe8b10253u);
    // The gamertag has its own style set but stores label records, so it is read as LabelStyle.
    for (const U::LabelStateStyle& state : dataOf<U::LabelStyle>(tag).mStates) {
        EXPECT_EQ(state.mText.mFont, font("Font_MenuB4"));
        EXPECT_EQ(state.mText.mTextColour, rgba(129, 189, 245, 255));
        EXPECT_EQ(state.mText.mShadowOption, 1);
    }

    // The game mode message's check box.
    U::CheckBox box;
    box.setStyleName(S::GameTheme::kGameModeMessageCheckBox);
    ASSERT_NE(box.mpStyle, nullptr);
    const auto& boxStates = dataOf<U::PushButtonStyleStates>(box).mStates;
    for (uint32_t state = 0; state < 8; ++state) {
        // Off and on use two different pictures, split at state 4 as for the toggle.
        EXPECT_EQ(boxStates[state].mAsset.mEntryHash, regionHash(state < 4 ? "settingsRadioOff" : "settingsSwitchOn"));
        // The upper hit margin is the same in all eight states, so the area that takes a press
        // does not jump when the box changes state.
        EXPECT_EQ(boxStates[state].mHitMarginTop, 50u);
        EXPECT_EQ(boxStates[state].mSoundOnTrigger, "event:/UI/UI_Pause_Minor");
    }
}

} // namespace
