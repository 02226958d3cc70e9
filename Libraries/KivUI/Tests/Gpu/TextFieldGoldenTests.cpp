// Text fields drawn on a UI harness root through the quad renderer on the
// Metal stand-in, in DejaVuSans: an idle field showing its placeholder, a
// field editing with its cursor at the end of a text too long for it, a
// field with the error mark and an icon, a disabled one and a secure one
// whose text shows as stars, against one golden.
#include "../../../KivComposite/Tests/TextFixture.h"

#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/TextField.h"
#include "KivUI/Controls/TextInput.h"
#include "KivUI/Theme.h"
#include "Platform/UIKit/DeviceProfile.h"
#include "Platform/UIKit/RootView.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Kiv::Composite::Testing::wide;
using Kiv::UI::TextField;
using Kiv::UI::TextInput;

constexpr const char* kFont = "build://UI/Sans.font";

class TextFieldGoldenTest : public Kiv::Composite::Testing::TextTest {
protected:
    void SetUp() override
    {
        Kiv::Platform::DeviceProfile::current().reset();
        Kiv::Platform::RootView::shared().reset();
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        TextTest::SetUp();
        ASSERT_NE(sansSet(12, kFont), Kiv::Composite::kNoFontSet);
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128, true);
        ASSERT_TRUE(mpHarness->ok());
        Kiv::UI::createThemeRegistry();
        Kiv::UI::Theme* theme = Kiv::UI::registerTheme(0x7e47u);
        ASSERT_NE(theme, nullptr);

        // Frames: dark grey idle, blue grey while editing or focused, red
        // with the error mark, black when disabled.
        auto* field = TextField::styles().registerStyle(theme, "textfield", Kiv::UI::StyleBuilder{}, nullptr);
        ASSERT_NE(field, nullptr);
        const char* frames[] = {"plaque", "background", "tick", "plaque", "fill-red", "fill-red", "fill-red"};
        auto& fieldStates = TextField::Styles::of(field)->mData.mStates;
        for (uint32_t state = 0; state < TextField::kStateNameCount; ++state) {
            fieldStates[state].mAsset.loadQuad(Kiv::Testing::kUiAtlas, frames[state]);
            fieldStates[state].mPadding = 3;
            fieldStates[state].mSpacing = 4;
            fieldStates[state].mInputStyle = "field-text";
        }
        // The text in white (grey when disabled) with a yellow cursor.
        auto* input = TextInput::styles().registerStyle(theme, "field-text", Kiv::UI::StyleBuilder{}, nullptr);
        ASSERT_NE(input, nullptr);
        auto& inputStates = TextInput::Styles::of(input)->mData.mStates;
        for (uint32_t state = 0; state < TextInput::Styles::of(input)->mData.kStateCount; ++state) {
            const bool disabled = state == TextInput::kStateDisabled;
            inputStates[state].mText.setFont(kFont, disabled ? 0xff808080u : 0xffffffffu);
            inputStates[state].mCursorColor = 0xff00ffffu;
        }
    }
    void TearDown() override
    {
        for (auto& field : mFields)
            field->removeFromParent(false);
        mFields.clear();
        mpHarness.reset();
        TextField::styles().clear();
        TextInput::styles().clear();
        Kiv::UI::Image::styles().clear();
        Kiv::UI::destroyThemeRegistry();
        TextTest::TearDown();
        Kiv::Base::TaskSystem::destroy();
        Kiv::Platform::RootView::shared().reset();
        Kiv::Platform::DeviceProfile::current().reset();
    }

    TextField& add(float y)
    {
        mFields.push_back(std::make_unique<TextField>());
        TextField& field = *mFields.back();
        field.setPosition({8, y});
        field.setSize(200, 22);
        field.setPlaceholder(wide("Name"));
        mpHarness->add(field);
        return field;
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::vector<std::unique_ptr<TextField>> mFields;
};

TEST_F(TextFieldGoldenTest, PlaceholderEditingErrorDisabledAndSecure)
{
    add(4); // idle: the grey placeholder
    TextField& editing = add(28);
    editing.setText(wide("A name much too long for this field to hold"));
    TextField& error = add(52);
    error.setIcon(Kiv::Testing::kUiAtlas, "icon1");
    error.setText(wide("taken"));
    error.setError(true);
    TextField& disabled = add(76);
    disabled.setText(wide("Disabled"));
    disabled.setEnabled(false);
    TextField& secure = add(100);
    secure.mInput.mTextNode.setMasked(true);
    secure.setText(wide("secret"));
    mpHarness->step(2, 30.0f);
    editing.beginEditing();
    mpHarness->step(2, 30.0f);
    ASSERT_TRUE(editing.mInput.mCursor.isShown());
    ASSERT_TRUE(editing.mInput.mCursor.isBlinkOn());
    EXPECT_EQ(mpHarness->matchSnapshot("text-fields"), "");
    editing.endEditing();
}

} // namespace
