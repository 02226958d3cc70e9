// A page of markup labels in the built-in theme, each made by its element
// over a dark grey cell and drawn through the quad renderer on the Metal
// stand-in: a wrapped and justified paragraph, every cell alignment, a
// coloured shadow, a fake outline, fits by width, height and area and a
// disabled label, against one golden (byte for byte, whatever the number
// of rasteriser threads).
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/Label.h"
#include "KivUIML/Elements/LabelElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/RenderHarness.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"
#include "Testing/UiStyleFixtures.h"

#include "KivUIML/Registration/Tests/Gpu/ThemedHarnessTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;

class MarkupLabelsGoldenTest : public Kiv::Testing::ThemedHarnessTest {
protected:
    void SetUp() override
    {
        ThemedHarnessTest::SetUp();
        if (HasFatalFailure())
            return;
        mpView = std::make_unique<ViewController>();
    }
    void TearDown() override
    {
        mItems.clear();
        for (auto& cell : mCells)
            cell->removeFromParent(false);
        mCells.clear();
        mpView.reset();
        ThemedHarnessTest::TearDown();
    }

    // The label an element with these member texts makes in a cell of the
    // page; the label fills the cell.
    Label* add(float x, float y, float width, float height, const std::vector<std::pair<const char*, const char*>>& members)
    {
        mCells.push_back(std::make_unique<Kiv::UI::Image>());
        Kiv::UI::Image& cell = *mCells.back();
        cell.setImage(Kiv::Testing::kUiAtlas, "background");
        cell.setPosition({x, y});
        cell.setSize(width, height);
        mpHarness->add(cell);
        mItems.push_back(std::make_unique<C::LayoutNodeItem>(&cell, 0, 0));

        LabelElement element;
        // The cell's size, as markup would give it.
        element.mWidth.parse(std::to_string(int32_t(width)).c_str());
        element.mHeight.parse(std::to_string(int32_t(height)).c_str());
        for (const auto& [name, text] : members) {
            const Kiv::RTTI::PropertyAccessor* member = element.getTypeInfo()->findProperty(name);
            if (!member)
                ADD_FAILURE() << "no member " << name;
            else
                reinterpret_cast<BaseProperty*>(reinterpret_cast<char*>(&element) + member->mOffset)->parse(text);
        }
        C::LayoutItem* item = element.createLayoutItem(mpView.get(), &mParent, mItems.back().get());
        return item ? dynamic_cast<Label*>(item->getNode()) : nullptr;
    }

    std::unique_ptr<ViewController> mpView;
    LayoutNodeElement mParent;
    std::vector<std::unique_ptr<Kiv::UI::Image>> mCells;
    std::vector<std::unique_ptr<C::LayoutNodeItem>> mItems;
};

TEST_F(MarkupLabelsGoldenTest, APageOfLabels)
{
    // Top left: a wrapped, justified paragraph.
    ASSERT_NE(add(4, 4, 150, 100,
                  {{"mText", "Justified lines of a wrapped paragraph fill the width of their box."},
                   {"mWordWrap", "true"},
                   {"mWrappingAlignment", "JUSTIFIED"},
                   {"mTextCellAlignment", "ALIGN_TOP_LEFT"}}),
              nullptr);
    // Top right: the nine cell alignments in 3 x 3 cells.
    const char* const alignments[] = {"ALIGN_TOP_LEFT",    "ALIGN_TOP_CENTER",    "ALIGN_TOP_RIGHT",
                                      "ALIGN_LEFT",        "ALIGN_CENTER",        "ALIGN_RIGHT",
                                      "ALIGN_BOTTOM_LEFT", "ALIGN_BOTTOM_CENTER", "ALIGN_BOTTOM_RIGHT"};
    for (int i = 0; i < 9; ++i)
        ASSERT_NE(add(160.0f + float(i % 3) * 106.0f, 4.0f + float(i / 3) * 34.0f, 102, 30,
                      {{"mText", "Cell"}, {"mTextCellAlignment", alignments[i]}}),
                  nullptr)
            << alignments[i];
    // Bottom rows: shadow, outline, the three fits and a disabled label.
    ASSERT_NE(add(4, 110, 150, 40, {{"mText", "Shadow"}, {"mShadow", "true"}, {"mShadowColor", "#FF3030FF"}}),
              nullptr);
    ASSERT_NE(add(4, 156, 150, 40, {{"mText", "Outline"}, {"mFakeOutline", "true"}}), nullptr);
    ASSERT_NE(add(4, 202, 150, 40, {{"mText", "Disabled"}, {"mEnabled", "false"}}), nullptr);
    ASSERT_NE(add(160, 110, 100, 40, {{"mText", "Fitted to its width"}, {"mScaleToFitWidth", "true"}}), nullptr);
    ASSERT_NE(add(266, 110, 100, 40,
                  {{"mText", "Fitted to the height of its box over five short lines"}, {"mWordWrap", "true"}, {"mScaleToFit", "true"}}),
              nullptr);
    ASSERT_NE(add(372, 110, 104, 40,
                  {{"mText", "Fitted to the area of its box on wrapped lines"}, {"mWordWrap", "true"}, {"mScaleToFitArea", "true"}}),
              nullptr);
    ASSERT_NE(add(160, 156, 316, 86,
                  {{"mText", "Font and colour"}, {"mFont", "font_heading"}, {"mTextColor", "#80C0FFFF"}}),
              nullptr);
    mpHarness->step(3, 30.0f);
    const Kiv::Testing::RgbaImage image = mpHarness->snapshot();
    ASSERT_FALSE(image.rgba.empty());
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "uiml/labels", true), "");
}

} // namespace
