// The plaque widget: which rows show, the measure and row layout, the
// caption and side label, hits and flashes on the rows, name variables,
// the icon, fades and the recorded quads of a two-row widget over frames.
#include "KivGameplay/Client/UI/PlaqueWidget.h"

#include "KivBase/Components/ComponentPool.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivGameplay/Client/Tests/PlaqueFixture.h"
#include "KivGameplay/Common/Components/CLevel.h"
#include "Testing/Scenarios/ActorScene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using Kiv::Gameplay::PlaqueWidget;
using Kiv::Math::Vector2;
using Kiv::Testing::RecordedQuad;

Kiv::Base::WString wide(const char* text) { return Kiv::Base::WString(text); }

// Returns an owning copy, so an EXPECT_EQ against a literal compares the characters and not two
// pointers.
std::string narrow(const Kiv::Base::WString& text) { return text.str().c_str(); }

// The class holds no widget. Each test builds its own and passes it to the static quads(), so one
// test's flags and timers never reach another.
class PlaqueWidgetTest : public Kiv::Testing::PlaqueTest {
public:
    // Every quad of the widget and of its shown rows and icon, in drawing
    // order.
    static std::vector<RecordedQuad> quads(PlaqueWidget& widget)
    {
        // The order of collection is part of the golden text: the widget's own quads, then the
        // shown rows from 0 upwards, then the icon. Changing it changes the recorded lines even
        // when nothing is drawn differently.
        std::vector<RecordedQuad> all = Kiv::Testing::recordQuads(widget);
        for (uint32_t i = 0; i < Kiv::Gameplay::kPlaqueRows; ++i) {
            Kiv::UI::PlaqueBar* bar = widget.row(i);
            // A hidden row adds no quads, so a row that wrongly appears or vanishes changes the
            // number of golden lines.
            if (!bar->isVisible())
                continue;
            for (RecordedQuad& quad : Kiv::Testing::recordQuads(*bar))
                all.push_back(quad);
        }
        for (RecordedQuad& quad : Kiv::Testing::recordQuads(widget.mIcon))
            all.push_back(quad);
        return all;
    }
};

// Table of checks on one widget each. The styles differ in what they enable or compute, and the
// expected numbers follow from the style named in the case.
TEST_F(PlaqueWidgetTest, RowsCaptionHitsAndTheMeasure)
{
    // mCheck receives a widget whose style has already been set and found, so it can read rows and
    // measures straight away.
    struct Case {
        const char* mpWhat;
        const char* mpStyle;
        std::function<void(PlaqueWidget&)> mCheck;
    };
    const Case cases[] = {
        {"a disabled row-1 entry never shows row 1", "plaque-no-row1",
         [](PlaqueWidget& widget) {
             // Row 0 shows as soon as the style is set, with no call to showRow.
             EXPECT_TRUE(widget.row(0)->isVisible());
             EXPECT_FALSE(widget.row(1)->isVisible());
             // An explicit request must not win over the style's disabled entry, neither at once
             // nor after refreshState works the visibility out again.
             widget.showRow(true, 1);
             EXPECT_FALSE(widget.row(1)->isVisible());
             widget.refreshState();
             EXPECT_FALSE(widget.row(1)->isVisible());
             // Only row 0 is measured: 4 + 4 + 2 + 10.
             EXPECT_EQ(widget.preferredSize().y, 20.0f);
         }},
        {"with flags bit 2 clear rows 1 to 3 stay hidden while row 0 shows", "plaque",
         [](PlaqueWidget& widget) {
             EXPECT_TRUE(widget.row(1)->isVisible());
             // Two rows are measured here: the 20 of row 0 alone, plus a gap of 3 and a height of
             // 6 for row 1, gives 29.
             EXPECT_EQ(widget.preferredSize().y, 29.0f);
             // Index 1 clears the one bit that rows 1 to 3 share, so hiding row 1 hides rows 2 and
             // 3 as well.
             widget.showRow(false, 1);
             EXPECT_EQ(widget.flags() & PlaqueWidget::kFlagRows1To3Shown, 0);
             // The visibility checks come after a colour change on purpose: passing the index on
             // to the rows must not bring back the hidden ones.
             widget.setColourIndex(1);
             EXPECT_TRUE(widget.row(0)->isVisible());
             for (uint32_t i = 1; i < 4; ++i)
                 EXPECT_FALSE(widget.row(i)->isVisible()) << "row " << i;
             // Hiding row 1 also takes its gap out of the measure: 29 - 3 - 6 = 20.
             EXPECT_EQ(widget.preferredSize().y, 20.0f);
             EXPECT_EQ(widget.row(0)->mFillVariant, 1u) << "the colour index goes to the rows";
             // An index of -1 addresses the rows together and clears kFlagRowsShown, which row 0
             // depends on too.
             widget.showRow(false, -1);
             EXPECT_FALSE(widget.row(0)->isVisible());
             EXPECT_EQ(widget.flags() & PlaqueWidget::kFlagRowsShown, 0);
             widget.refreshState();
             EXPECT_FALSE(widget.row(0)->isVisible()) << "bit 0 hides every row";
         }},
        {"an empty caption stays hidden with its backdrop and the side label goes to (-90, H / 2)", "plaque",
         [](PlaqueWidget& widget) {
             // With no text the request is dropped and not remembered: the flag stays clear, so it
             // tells what is shown and not what was asked for.
             widget.setCaptionShown(true);
             EXPECT_FALSE(widget.mCaption.isVisible());
             EXPECT_FALSE(widget.mCaptionBackdrop.isVisible());
             EXPECT_EQ(widget.flags() & PlaqueWidget::kFlagCaptionShown, 0);
             EXPECT_EQ(widget.mSideLabel.mPosition.x, -90.0f);
             // H is the two-row height of 29, so the label sits at 14.5, halfway down, with a
             // matching anchor of 0.5.
             EXPECT_EQ(widget.mSideLabel.mPosition.y, 29.0f / 2.0f);
             EXPECT_EQ(widget.mSideLabel.mAnchor.x, 0.0f);
             EXPECT_EQ(widget.mSideLabel.mAnchor.y, 0.5f);
             // With a text the caption shows and the side label moves left of it.
             widget.mCaption.setText(wide("Captured"), true);
             // Setting the text is followed by a second request, since the first one left the
             // caption flag clear.
             widget.setCaptionShown(true);
             EXPECT_TRUE(widget.mCaption.isVisible());
             EXPECT_TRUE(widget.mCaptionBackdrop.isVisible());
             EXPECT_NE(widget.flags() & PlaqueWidget::kFlagCaptionShown, 0);
             // The caption is centred in the width of 120, so its left edge is at (120 - width) /
             // 2 and the label ends 20 before that. A caption 40 wide would give 40 - 20 = 20.
             EXPECT_EQ(widget.mSideLabel.mPosition.x, (120.0f - widget.mCaption.mWidth) / 2.0f - 20.0f);
             EXPECT_EQ(widget.mSideLabel.mPosition.y, -5.0f);
             EXPECT_EQ(widget.mSideLabel.mAnchor.x, 1.0f);
             EXPECT_EQ(widget.mCaption.mTextNode.mColor, PlaqueWidget::kCaptionColour);
             EXPECT_EQ(widget.mCaption.mScale.x, 1.15f);
             // Half of the widget's width of 120.
             EXPECT_EQ(widget.mCaption.mPosition.x, 60.0f);
             EXPECT_EQ(widget.mCaption.mPosition.y, 25.0f);
             EXPECT_EQ(widget.mCaptionBackdrop.mScale.y, 2.75f);
             EXPECT_EQ(widget.mSideLabel.mScale.x, 1.75f);
             // The side label returns to its place without a caption even though the caption still
             // has its text.
             widget.setCaptionShown(false);
             EXPECT_FALSE(widget.mCaption.isVisible());
             EXPECT_EQ(widget.mSideLabel.mPosition.x, -90.0f);
         }},
        {"showValue without a hit-strength function hits every row with 0.5", "plaque",
         [](PlaqueWidget& widget) {
             widget.showValue(10.0f, 20.0f, 30.0f);
             // The loop runs over four rows although the height of 29 measures two: hits also
             // reach rows that take no part in the layout.
             for (uint32_t i = 0; i < 4; ++i) {
                 EXPECT_EQ(widget.row(i)->hitStrength(), 0.5f) << "row " << i;
                 EXPECT_EQ(widget.row(i)->hitTimer(), 1.0f) << "row " << i;
             }
             // The flash has a timer of its own, so it can start while the hit timer is still set.
             widget.flashRows();
             for (uint32_t i = 0; i < 4; ++i)
                 EXPECT_EQ(widget.row(i)->flashTimer(), 1.0f) << "row " << i;
         }},
        {"the style's hit-strength function of the three values", "plaque-hit",
         [](PlaqueWidget& widget) {
             // The result now comes from the style's function in place of the fixed 0.5. A float
             // cannot hold 0.6 exactly, hence the tolerant comparison below.
             widget.showValue(1.0f, 2.0f, 3.0f);
             for (uint32_t i = 0; i < 4; ++i)
                 EXPECT_FLOAT_EQ(widget.row(i)->hitStrength(), 0.6f) << "row " << i;
         }},
        {"the measure and the row layout of a row whose bar asks for 1.5 x 2", "plaque-sized",
         [](PlaqueWidget& widget) {
             // The sizes below all rest on this 1.5. A failed ASSERT leaves just this lambda, and
             // the loop goes on with the next case.
             ASSERT_EQ(widget.row(0)->preferredSize().x, 1.5f);
             // W = max(120, (120 - 12 - 4) x 1.5 + 12 + 4) = 172;
             // H = 8 + 2 + 10 x 2 + 3 + 6 = 39.
             EXPECT_EQ(widget.preferredSize().x, 172.0f);
             EXPECT_EQ(widget.preferredSize().y, 39.0f);
             // The measured width is already applied to the node, without a call to layoutRows.
             EXPECT_EQ(widget.mWidth, 172.0f);
             EXPECT_EQ(widget.sizeHint().mHeight, 39u);
             widget.setPosition({200.0f, 100.0f});
             // Scaling x by 2 and leaving y at 1 keeps local and world units apart: world x
             // offsets and widths double below, heights do not.
             widget.mInner.setScale({2.0f, 1.0f});
             // Must follow the position and the scale, because the explicit rectangles checked
             // below are in world units.
             widget.layoutRows();
             // The origin is rounded before the insets are added, so the expected row edges start
             // from whole numbers.
             const Vector2 origin = widget.mInner.getWorldTransform().mTopLeft;
             const float x0 = std::round(origin.x) + 12.0f; // round(2 x 6)
             const float y0 = std::round(origin.y) + 4.0f;
             // Row 0: width max(156, 172 - 6 - 4) = 162, height 20.
             const Kiv::UI::PlaqueBar& first = *widget.row(0);
             // The world inset of 4 is the local x of 2 times the scale of 2. The width of 324 is
             // 162 x 2 in the same way, while the height stays 20.
             EXPECT_EQ(first.rectPosition().x, x0 + 4.0f);
             EXPECT_EQ(first.rectPosition().y, y0 + 2.0f);
             EXPECT_EQ(first.rectSize().x, 324.0f);
             EXPECT_EQ(first.rectSize().y, 20.0f);
             // Position and width on the node itself stay in unscaled units, next to the scaled
             // rectangle.
             EXPECT_EQ(first.mPosition.x, 2.0f);
             EXPECT_EQ(first.mPosition.y, 0.0f);
             EXPECT_EQ(first.mWidth, 162.0f);
             // Row 1: width max(100, 172 - 6 - 8) = 158, height 6.
             const Kiv::UI::PlaqueBar& second = *widget.row(1);
             // The inset of 8 is a local 4 doubled, and the width of 316 is 158 x 2.
             EXPECT_EQ(second.rectPosition().x, x0 + 8.0f);
             // Row 1 starts below row 0 and the gap: 2 + 20 + 3 = 25 under y0.
             EXPECT_EQ(second.rectPosition().y, y0 + 2.0f + 20.0f + 3.0f);
             EXPECT_EQ(second.rectSize().x, 316.0f);
             EXPECT_EQ(second.rectSize().y, 6.0f);
             EXPECT_EQ(second.mPosition.y, 2.0f + 20.0f);
             // Row 2 is not part of the two-row measure, and layoutRows gives it no rectangle.
             EXPECT_FALSE(widget.row(2)->hasExplicitRect());
             // A maximum that changes the bar's preferred size refreshes
             // the widget.
             widget.setSlotMaximum(0, 0, 300.0f);
             // The bar now asks for a factor of 2: 104 x 2 + 16 = 224, up from 172, and
             // setSlotMaximum alone is enough to update the width.
             EXPECT_EQ(widget.mWidth, (120.0f - 16.0f) * 2.0f + 16.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        // Built anew for each case, because the checks change flags, texts and sizes.
        PlaqueWidget widget("plaque");
        widget.setStyleName(c.mpStyle);
        // Without its style the widget measures 0 x 0 and each check would fail for the wrong
        // reason. This ASSERT is in the test body, so it ends the whole test.
        ASSERT_NE(widget.widgetStyle(), nullptr);
        c.mCheck(widget);
    }
}

TEST_F(PlaqueWidgetTest, NameLabelIconFadesAndTheDefaults)
{
    PlaqueWidget widget("hero");
    // The ids are written out as numbers, so a change in how a default style id is formed shows up
    // here.
    EXPECT_EQ(widget.defaultStyleId(), 0xcd992a6bu);
    EXPECT_EQ(widget.mNameLabel.defaultStyleId(), 0xf975c1ecu);
    // 7 is bits 0, 1 and 2 set. Bit 0 and bit 2 are the ones the rows depend on, so a new widget
    // already wants its rows shown before it has a style.
    EXPECT_EQ(widget.flags(), 7u);
    EXPECT_EQ(widget.preferredSize().x, 0.0f) << "no style: 0 x 0";
    // These checks of the unstyled state must stay above setStyleName.
    EXPECT_TRUE(Kiv::Testing::recordQuads(widget).empty());
    widget.setStyleName("plaque");
    EXPECT_EQ(widget.mNameLabel.labelStyle() != nullptr, true);
    EXPECT_EQ(widget.mNameLabel.mPosition.x, 60.0f);
    EXPECT_EQ(widget.mNameLabel.mPosition.y, -2.0f);
    EXPECT_EQ(widget.mNameLabel.mAnchor.y, 1.0f);
    EXPECT_EQ(widget.mAnchor.x, 0.5f);
    EXPECT_EQ(widget.naturalSize().x, 32.0f) << "the background image's own size";
    // Substitution is asked for, but there is no level to look the name up in, so the token keeps
    // its brackets.
    widget.setNameText(wide("No [token] here"), true);
    EXPECT_EQ(narrow(widget.mNameLabel.getText()), "No [token] here") << "no level: unchanged";

    widget.setIcon(7);
    EXPECT_EQ(widget.mIcon.mImageName, "icon2");
    EXPECT_EQ(widget.mIcon.mWidth, 45.0f);
    EXPECT_EQ(widget.mIcon.mAnchor.x, 1.0f);
    // The icon hangs from the name label and not from the widget, so its position is relative to
    // the label.
    EXPECT_EQ(widget.mIcon.mpParent, &widget.mNameLabel);

    // Fades act on the outer node; fading out hides it at the end.
    widget.fadeTo(0.0f, 0.25f);
    // Still visible right after the call, because the node is hidden when the fade has run out and
    // not when it starts.
    EXPECT_TRUE(widget.mOuter.isVisible());
    // Four frames of 0.1 make 0.4 seconds, safely past the 0.25 of the fade.
    for (int i = 0; i < 4; ++i)
        frame(widget, 0.1f);
    EXPECT_FALSE(widget.mOuter.isVisible());
    EXPECT_EQ(widget.mOuter.getAlpha(), 0);
    widget.fadeTo(1.0f, 0.2f);
    // Fading up shows the node at once, before the first frame, or the fade could not be seen.
    EXPECT_TRUE(widget.mOuter.isVisible());
    for (int i = 0; i < 3; ++i)
        frame(widget, 0.1f);
    EXPECT_EQ(widget.mOuter.getAlpha(), 255);
    widget.fadeInnerTo(0.0f, 0.0f);
    EXPECT_FALSE(widget.mInner.isVisible()) << "no time: only hidden";
    // With no time, a target above zero shows the node just as a target of zero hides it.
    widget.fadeInnerTo(0.5f, 0.0f);
    EXPECT_TRUE(widget.mInner.isVisible());
    widget.setNameVisible(false);
    EXPECT_FALSE(widget.mNameLabel.isVisible());
    widget.setRowValue(0, 40.0f);
    // Index 9 lies beyond the four rows. This call and the next check that such an index does no
    // harm; no value is compared afterwards.
    widget.setRowValue(9, 40.0f);
    widget.setSlotValue(9, 0, 1.0f, false);
    widget.setSlotIndicatorShown(0, 0, true);
    EXPECT_EQ(widget.row(0)->slot(0).mbIndicatorShown, 1);
}

TEST_F(PlaqueWidgetTest, NameVariablesComeFromTheLevel)
{
    // The scene holds no actors. It provides the world in which the level component below is
    // spawned.
    Kiv::Testing::ActorScene scene{{}};
    ASSERT_TRUE(scene.loaded());
    auto* level = static_cast<Kiv::Gameplay::CLevel*>(
        Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CLevel::sTypeIndex, nullptr));
    ASSERT_NE(level, nullptr);
    // The variable is stored under the hash of its name, and the text between the brackets must
    // lead to the same key. Passing true yields a slot for a name that nothing has set before.
    void* slot = level->mVariables.find(Kiv::Base::hashFnv1a("keys_found"), true);
    ASSERT_NE(slot, nullptr);
    const int32_t three = 3;
    // The slot is untyped storage, so the integer is copied in as bytes.
    std::memcpy(slot, &three, sizeof three);
    struct Case {
        const char* mpText;
        bool mbSubstitute;
        const char* mpExpected;
    };
    // A token is replaced wherever it occurs, provided its name is known and substitution is on.
    // An unknown name or empty brackets leave the text as it was, brackets included.
    const Case cases[] = {
        {"Keys [keys_found]/5", true, "Keys 3/5"},
        {"[keys_found] and [keys_found]", true, "3 and 3"},
        {"Keys [keys_found]/5", false, "Keys [keys_found]/5"},
        {"Doors [doors_open]", true, "Doors [doors_open]"},
        {"Empty [] token", true, "Empty [] token"},
        {"No token", true, "No token"},
    };
    // One widget serves the whole table, so each text also has to replace the one before it
    // completely.
    PlaqueWidget widget;
    widget.setStyleName("plaque");
    for (const Case& c : cases) {
        widget.setNameTextAndRefresh(wide(c.mpText), c.mbSubstitute);
        EXPECT_EQ(narrow(widget.mNameLabel.getText()), c.mpExpected) << c.mpText;
    }
}

// Runs a fixed script of values, one hit and one flash, records the quads after each frame and
// compares the ten frames as one text.
TEST_F(PlaqueWidgetTest, TwoRowWidgetOverTenFramesMatchesTheGolden)
{
    PlaqueWidget widget("golden");
    widget.setStyleName("plaque");
    widget.setPosition({100.0f, 60.0f});
    widget.setSlotMaximum(0, 0, 100.0f);
    // The starting values are set with false as the last argument, while the hit in frame 1 passes
    // true.
    widget.setSlotValue(0, 0, 100.0f, false);
    widget.setSlotValue(0, 1, 40.0f, false);
    widget.setSlotValue(1, 0, 80.0f, false);
    widget.setIcon(0);
    widget.layoutRows();
    std::string text;
    for (int i = 0; i < 10; ++i) {
        // Frame 0 is recorded at rest. The hit is applied before frame 1 advances, so its first
        // effect is already in that frame's quads.
        if (i == 1) {
            // A hit: 30 off the first row's first slot.
            widget.setSlotValue(0, 0, 70.0f, true);
            // The three numbers agree with the slot: 30 taken, 70 left, and 100 before the hit,
            // which is also its maximum.
            widget.showValue(30.0f, 70.0f, 100.0f);
        }
        // The flash comes five frames after the hit, a third of a second later.
        if (i == 6)
            widget.flashRows();
        // A fixed step keeps the record repeatable: ten steps of 1/15 cover two thirds of a
        // second.
        frame(widget, 1.0f / 15.0f);
        // The rows are laid out again after the frame and before recording, so the quads use this
        // frame's rectangles.
        widget.layoutRows();
        // The frame number heads its lines, so a difference in the golden can be traced to its
        // moment.
        text += "frame " + std::to_string(i) + "\n" + Kiv::Testing::quadLines(quads(widget));
    }
    Kiv::Testing::expectGoldenText("Libraries/KivGameplay/Client/Tests/Golden/PlaqueWidget.golden", text);
}

} // namespace
