// Text fields drawn on a UI harness root through the quad renderer on the
// Metal stand-in, in DejaVuSans: an idle field showing its placeholder, a
// field editing with its cursor at the end of a text too long for it, a
// field with the error mark and an icon, a disabled one and a secure one
// whose text shows as stars, against one golden.
#include "../../../KivComposite/Tests/TextFixture.h"

#include "KivBase/Tasks/TaskSystem.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Controls/TextField.h"
#include "KivUI/Controls/TextInput.h"
#include "KivUI/Theme.h"
#include "Platform/UIKit/DeviceProfile.h"
#include "Platform/UIKit/RootView.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Kiv::UI::TextField;
using Kiv::UI::TextInput;

class TextFieldGoldenTest : public Kiv::Composite::Testing::TextTest {
protected:
    void SetUp() override
    {
        Kiv::Platform::DeviceProfile::current().reset();
        Kiv::Platform::RootView::shared().reset();
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        TextTest::SetUp();
        ASSERT_NE(sansSet(12, Kiv::Testing::kUiLabelFont), Kiv::Composite::kNoFontSet);
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(256, 128, true);
        ASSERT_TRUE(mpHarness->ok());
        Kiv::UI::createThemeRegistry();
        Kiv::UI::Theme* theme = Kiv::UI::registerTheme(0x7e47u);
        ASSERT_NE(theme, nullptr);
        ASSERT_TRUE(Kiv::Testing::registerTextFieldStyles(theme));
    }
    void TearDown() override
    {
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

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
};

TEST_F(TextFieldGoldenTest, PlaceholderEditingErrorDisabledAndSecure)
{
    Kiv::Testing::TextFieldsScene scene(*mpHarness);
    ASSERT_TRUE(scene.editing().mInput.mCursor.isShown());
    ASSERT_TRUE(scene.editing().mInput.mCursor.isBlinkOn());
    EXPECT_EQ(mpHarness->matchSnapshot("text-fields"), "");
}

} // namespace
