// The key-map editor as the player sees it after binding J to the dash:
// the shipped layout's thirteen rows with the shipped English names, the
// primary ability left without a key (-1) and the dash on J (9), drawn on
// the device with the theme's fonts and compared with one golden byte for
// byte, whatever the number of rasteriser threads.
#include "Client/Modules/Controls/InputActions.h"
#include "Client/Modules/Controls/InputMap.h"
#include "Client/Views/KeyMap/KeyMapEditorVC.h"
#include "Client/Views/KeyMap/KeyMapElement.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivGameEntry/Input/Input.h"
#include "Testing/ShippedEnglish.h"
#include "Testing/ShippedMarkupStage.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace C = Kiv::Composite;
namespace S = Kiv::Solvane;

constexpr float kWidth = float(Kiv::Testing::ShippedMarkupStage::kWidth);
constexpr float kHeight = float(Kiv::Testing::ShippedMarkupStage::kHeight);
// The editor's panel (1000 x 640 design points) fits the image's height.
constexpr float kScale = 0.4f;

class KeyMapEditorGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        C::Scheduler::create();
        ASSERT_NO_FATAL_FAILURE(mStage.setUp());
        Kiv::Base::Localization::init();
        ASSERT_TRUE(Kiv::Testing::loadShippedEnglish());
        Kiv::Input::initInput(Kiv::Input::INPUT_INIT_BINDINGS);
        S::InputMap::create();
    }
    void TearDown() override
    {
        if (mpEditor)
            mpEditor->viewController()->getView()->removeFromParent(false);
        delete mpEditor;
        S::InputMap::destroy();
        Kiv::Input::shutdownInput();
        Kiv::Base::Localization::shutdown();
        mStage.tearDown();
        C::Scheduler::destroy();
    }

    Kiv::Testing::UserSettingsFile mSettings;
    Kiv::Testing::ShippedMarkupStage mStage;
    S::KeyMapEditorController* mpEditor = nullptr;
};

TEST_F(KeyMapEditorGoldenTest, TheEditorShowsEveryIntentWithOneUnbound)
{
    S::InputMap::get()->rebindAction(S::InputActions::kDash, 9);
    ASSERT_EQ(S::InputMap::get()->getActionKey(S::InputActions::kAttack), -1);
    mpEditor = new S::KeyMapEditorController();
    S::KeyMapEditorVC& view = *mpEditor->viewController();
    ASSERT_NE(view.document(), nullptr) << "the shipped layout was not read";
    uint32_t rows = 0;
    for (const S::InputActions::Row& row : S::InputActions::kRows) {
        const std::string name = std::string("Row_") + row.mpName;
        auto* shown = dynamic_cast<S::KeyMapRow*>(view.findNamedNode(Kiv::Base::hashFnv1a(name.c_str())));
        ASSERT_NE(shown, nullptr) << name;
        EXPECT_EQ(shown->intent(), row.mId) << name;
        ++rows;
    }
    EXPECT_EQ(rows, 13u);

    C::LayoutNode* node = view.getView();
    node->setSize(kWidth / kScale, kHeight / kScale);
    node->setScale({kScale, kScale});
    node->setPosition({kWidth / 2.0f, kHeight / 2.0f});
    mStage.harness().add(*node);
    mStage.harness().step(2, 60.0f);

    const Kiv::Testing::RgbaImage image = mStage.harness().snapshot();
    ASSERT_FALSE(image.rgba.empty());
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "ui/key-map-editor", true), "");
}

} // namespace
