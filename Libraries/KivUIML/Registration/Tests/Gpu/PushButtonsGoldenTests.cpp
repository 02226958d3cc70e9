// A page of markup push buttons in the styles of a theme document, over the
// built-in theme's colour-coded atlases and fonts, drawn through the quad
// renderer on the Metal stand-in: the icon left, right, above and below
// the caption, a caption alone, a wrapped caption, a disabled button and
// one held down by the pointer (its press bounce run); one golden, byte
// for byte whatever the number of rasteriser threads.
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutNodeItem.h"
#include "KivRTTI/Reflection/PropertyAccessor.h"
#include "KivUI/Controls/PushButton.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/DocumentThemeRecord.h"
#include "KivUIML/Core/UIMLBinaryDataLoader.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/ImageElement.h"
#include "KivUIML/Elements/PushButtonElement.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/RenderHarness.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"
#include "Testing/UimlWriter.h"

#include "KivUIML/Registration/Tests/Gpu/ThemedHarnessTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;

// One push-button style: the built-in theme's button faces per state, the
// regular font in black (grey when disabled), a star icon (a gear while
// down), the bounces, and the icon where iconPosition says.
std::string buttonStyle(const char* key, const char* iconPosition)
{
    auto setter = [](const char* property, const char* value) {
        return std::string("<Setter Property=\"") + property + "\" Value=\"" + value + "\"/>";
    };
    auto state = [&](const char* name, const char* face, const char* icon, const char* colour) {
        return std::string("<State Name=\"") + name + "\">" + setter("Source", face) + setter("IconSource", icon) +
               setter("LabelColor", colour) + "</State>";
    };
    return std::string("<Style Key=\"") + key + "\" TargetType=\"PushButton\">" + setter("RenderMode", "QUAD_SLICE9") +
           setter("LabelFont", "font_regular") + setter("Padding", "8") + setter("IconGap", "6") +
           setter("IconMax", "24,24") + setter("IconPos", iconPosition) + setter("TriggeredBounce", "true") +
           setter("ReleasedBounce", "true") +
           state("UP", "controls_atlas:button-up", "icons_atlas:icon_filled_star", "#000000FF") +
           state("DOWN", "controls_atlas:button-down", "icons_atlas:icon_settings", "#000000FF") +
           state("DISABLED", "controls_atlas:button-disabled", "icons_atlas:icon_filled_star", "#808080FF") +
           state("HOVER", "controls_atlas:button-up", "icons_atlas:icon_filled_star", "#000000FF") + "</Style>";
}

class MarkupPushButtonsGoldenTest : public Kiv::Testing::ThemedHarnessTest {
protected:
    void SetUp() override
    {
        ThemedHarnessTest::SetUp();
        if (HasFatalFailure())
            return;
        const uint32_t theme = mTheme;
        mpView = std::make_unique<ViewController>();

        // Plain buttons without an icon of their own use "pb-text".
        const std::string xml = "<Application><Application.Resources>" + buttonStyle("pb-left", "ICON_LEFT") +
                                buttonStyle("pb-right", "ICON_RIGHT") + buttonStyle("pb-top", "ICON_TOP") +
                                buttonStyle("pb-bottom", "ICON_BOTTOM") +
                                "<Style Key=\"pb-text\" TargetType=\"PushButton\">"
                                "<Setter Property=\"RenderMode\" Value=\"QUAD_SLICE9\"/>"
                                "<Setter Property=\"Source\" Value=\"controls_atlas:button-back-up\"/>"
                                "<Setter Property=\"LabelFont\" Value=\"font_bold\"/>"
                                "<Setter Property=\"LabelColor\" Value=\"#FFFFFFFF\"/>"
                                "<Setter Property=\"Padding\" Value=\"10\"/></Style>"
                                "</Application.Resources></Application>";
        std::string bytes, error;
        ASSERT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
        UIMLBinaryDataLoader reader;
        mpDocument.reset(reader.read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        ASSERT_NE(mpDocument, nullptr);
        UIMLDocumentManager* manager = UIMLDocumentManager::create();
        manager->setTheme(theme);
        mpRecord = buildThemeRecord(manager, mpDocument.get());
        ASSERT_NE(mpRecord, nullptr);
        ASSERT_TRUE(PushButton::styles().hasStyle("pb-left"));
    }
    void TearDown() override
    {
        mItems.clear();
        for (auto& cell : mCells)
            cell->removeFromParent(false);
        mCells.clear();
        mElements.clear();
        destroyThemeRecord(mpRecord);
        mpRecord = nullptr;
        UIMLDocumentManager::destroy();
        mpDocument.reset();
        mpView.reset();
        ThemedHarnessTest::TearDown();
    }

    // The button an element with these member texts makes in a cell of the
    // page at (x, y); the element gets the cell's size. With iconSource the
    // element holds an icon element of that source.
    PushButton* add(float x, float y, float width, float height,
                    const std::vector<std::pair<const char*, const char*>>& members, const char* iconSource = nullptr)
    {
        mCells.push_back(std::make_unique<C::LayoutNode>());
        C::LayoutNode& cell = *mCells.back();
        cell.setPosition({x, y});
        cell.setSize(width, height);
        mpHarness->add(cell);
        mItems.push_back(std::make_unique<C::LayoutNodeItem>(&cell, 0, 0));

        mElements.push_back(std::make_unique<PushButtonElement>());
        PushButtonElement& element = *mElements.back();
        element.mWidth.parse(std::to_string(int32_t(width)).c_str());
        element.mHeight.parse(std::to_string(int32_t(height)).c_str());
        for (const auto& [name, text] : members) {
            const Kiv::RTTI::PropertyAccessor* member = element.getTypeInfo()->findProperty(name);
            if (!member)
                ADD_FAILURE() << "no member " << name;
            else
                reinterpret_cast<BaseProperty*>(reinterpret_cast<char*>(&element) + member->mOffset)->parse(text);
        }
        if (iconSource) {
            element.mIcon = new ImageElement();
            element.mIcon->mSource.parse(iconSource);
        }
        C::LayoutItem* item = element.createLayoutItem(mpView.get(), &mParent, mItems.back().get());
        return item ? dynamic_cast<PushButton*>(item->getNode()) : nullptr;
    }

    std::unique_ptr<ViewController> mpView;
    std::unique_ptr<BaseElement> mpDocument;
    DocumentThemeRecord* mpRecord = nullptr;
    LayoutNodeElement mParent;
    std::vector<std::unique_ptr<C::LayoutNode>> mCells;
    std::vector<std::unique_ptr<C::LayoutNodeItem>> mItems;
    std::vector<std::unique_ptr<PushButtonElement>> mElements;
};

TEST_F(MarkupPushButtonsGoldenTest, APageOfPushButtons)
{
    // Top row: the four icon positions of the style, each with an icon
    // element (a markup button shows the style's icon only from its first
    // state change on).
    const char* const star = "icons_atlas:icon_filled_star";
    ASSERT_NE(add(4, 4, 112, 56, {{"mStyle", "pb-left"}, {"mText", "Left"}}, star), nullptr);
    ASSERT_NE(add(124, 4, 112, 56, {{"mStyle", "pb-right"}, {"mText", "Right"}}, star), nullptr);
    ASSERT_NE(add(244, 4, 112, 76, {{"mStyle", "pb-top"}, {"mText", "Top"}}, star), nullptr);
    ASSERT_NE(add(364, 4, 112, 76, {{"mStyle", "pb-bottom"}, {"mText", "Bottom"}}, star), nullptr);
    // Middle row: a caption alone, a wrapped caption and an icon of its
    // own in a wider button.
    ASSERT_NE(add(4, 92, 140, 56, {{"mStyle", "pb-text"}, {"mText", "Text only"}}), nullptr);
    ASSERT_NE(add(152, 92, 140, 72,
                  {{"mStyle", "pb-text"}, {"mText", "A caption that wraps onto lines"}, {"mWordWrap", "true"}}),
              nullptr);
    ASSERT_NE(add(300, 92, 176, 56, {{"mStyle", "pb-left"}, {"mText", "Own icon"}}, "icons_atlas:icon_settings"),
              nullptr);
    // Bottom row: disabled, and held down (the press shows the style's
    // icon of the down state).
    PushButton* disabled = add(4, 184, 140, 56, {{"mStyle", "pb-left"}, {"mText", "Disabled"}, {"mEnabled", "false"}}, star);
    ASSERT_NE(disabled, nullptr);
    PushButton* held = add(152, 184, 140, 56, {{"mStyle", "pb-left"}, {"mText", "Held"}});
    ASSERT_NE(held, nullptr);
    mpHarness->step(2, 30.0f);

    mpHarness->press(152 + 70, 184 + 28);
    // The press bounce takes 0.025 s; a few frames more let it settle.
    mpHarness->step(4, 60.0f);
    EXPECT_TRUE(held->isPressed());
    EXPECT_EQ(disabled->getState(), 2u) << "DISABLED";
    ASSERT_NE(held->content(), nullptr);
    EXPECT_NEAR(held->content()->mScale.x, 0.85f, 1e-4f);
    const Kiv::Testing::RgbaImage image = mpHarness->snapshot();
    ASSERT_FALSE(image.rgba.empty());
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "uiml/pushbuttons", true), "");
    mpHarness->release(152 + 70, 184 + 28);
    mpHarness->step(1);
}

} // namespace
