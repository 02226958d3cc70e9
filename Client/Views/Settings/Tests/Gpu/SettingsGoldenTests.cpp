// The settings screen as the player sees it, from the home screen (every
// option set), over the shipped data with the shipped English texts and a
// fresh User.ini: on a phone (its sliders, check boxes and scroll view) and
// on a desktop (the key map, fullscreen, mouse lock, the scroll bar and the
// display pickers' rows as well), each drawn on the device with the theme's
// fonts and compared with its golden byte for byte, whatever the number of
// rasteriser threads.
#include "Client/Views/Navigation/ScreenEntries.h"
#include "Client/Views/Popups/ContentPopupMC.h"
#include "Client/Views/Settings/CreditsVC.h"
#include "Client/Views/Settings/OptionsVC.h"
#include "Client/Views/Settings/SettingsMC.h"
#include "Client/Views/Settings/SettingsVC.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Scheduler/Scheduler.h"
#include "KivUI/Controls/CheckBox.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/ScrollView.h"
#include "KivUI/Controls/Slider.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/ViewController.h"
#include "Testing/ShippedEnglish.h"
#include "Testing/ShippedMarkupStage.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace C = Kiv::Composite;
namespace S = Kiv::Solvane;

constexpr float kWidth = float(Kiv::Testing::ShippedMarkupStage::kWidth);
constexpr float kHeight = float(Kiv::Testing::ShippedMarkupStage::kHeight);
// The settings' panel (1400 x 780 design points) fits the image's height.
constexpr float kScale = 0.32f;

// Shown at the image's size, scaled to it, in the middle.
void place(C::LayoutNode& node, float scale)
{
    node.setSize(kWidth / scale, kHeight / scale);
    node.setScale({scale, scale});
    node.setPosition({kWidth / 2.0f, kHeight / 2.0f});
}

class SettingsGoldenTest : public ::testing::TestWithParam<uint32_t> {
protected:
    void SetUp() override
    {
        mSavedFamily = Kiv::Base::gDeviceInfo.mDeviceFamily;
        C::Scheduler::create();
        ASSERT_NO_FATAL_FAILURE(mStage.setUp());
        Kiv::Base::Localization::init();
        ASSERT_TRUE(Kiv::Testing::loadShippedEnglish());
        // The application's styles, as the game's start-up gives them.
        Kiv::UI::UIMLDocumentManager::get()->setApplicationDocument("Solvane", "build://UI/App.xaml");
        ASSERT_NE(Kiv::UI::UIMLDocumentManager::get()->applicationDocument(), nullptr);
    }
    void TearDown() override
    {
        if (mpSettings && mpSettings->view())
            mpSettings->view()->getView()->removeFromParent(false);
        mpSettings.reset();
        Kiv::Base::Localization::shutdown();
        mStage.tearDown();
        C::Scheduler::destroy();
        Kiv::Base::gDeviceInfo.mDeviceFamily = mSavedFamily;
    }

    // The home screen's settings presented as a popup (over a popup manager
    // made on the stage), their first frames drawn; null when they did not open.
    S::ScreenPopup<S::SettingsMC>* presentHomeSettings()
    {
        if (!Kiv::UI::createPopupManager(&mStage.harness().root()))
            return nullptr;
        S::ScreenPopup<S::SettingsMC>* settings = S::presentScreenPopup<S::SettingsMC>(true, true, false);
        if (!settings)
            return nullptr;
        settings->controller()->setScreenOptions(S::SettingsMC::kHomeOptions);
        mStage.harness().step(2, 60.0f);
        return settings;
    }
    // The stage's frame against the golden, exactly; then every popup closed
    // and the popup manager gone.
    void expectGoldenThenClosePopups(const char* golden)
    {
        const Kiv::Testing::RgbaImage image = mStage.harness().snapshot();
        ASSERT_FALSE(image.rgba.empty());
        EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, golden, true), "");
        Kiv::UI::PopupManager::get()->dismissAll();
        mStage.harness().step(2, 60.0f);
        Kiv::UI::destroyPopupManager();
    }

    Kiv::Testing::UserSettingsFile mSettings;
    Kiv::Testing::ShippedMarkupStage mStage;
    std::unique_ptr<S::SettingsMC> mpSettings;
    uint32_t mSavedFamily = 0;
};

TEST_P(SettingsGoldenTest, TheHomeScreensSettings)
{
    const uint32_t family = GetParam();
    Kiv::Base::gDeviceInfo.mDeviceFamily = family;
    mpSettings = std::make_unique<S::SettingsMC>();
    S::SettingsVC* view = mpSettings->view();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->document(), nullptr) << "the shipped layout was not read";
    mpSettings->setScreenOptions(S::SettingsMC::kHomeOptions);
    ASSERT_NE(view->dataCollectionAccept(), nullptr);

    C::LayoutNode* node = view->getView();
    place(*node, kScale);
    mStage.harness().add(*node);
    mStage.harness().step(2, 60.0f);

    const Kiv::Testing::RgbaImage image = mStage.harness().snapshot();
    ASSERT_FALSE(image.rgba.empty());
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, family == 3 ? "ui/settings-desktop" : "ui/settings", true), "");
}

TEST_F(SettingsGoldenTest, TheLanguagePickerOffersTheSelectableLanguagesOnTheLayoutsGrid)
{
    Kiv::Base::gDeviceInfo.mDeviceFamily = 1;
    S::ScreenPopup<S::SettingsMC>* settings = presentHomeSettings();
    ASSERT_NE(settings, nullptr);
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    settings->controller()->openLanguageSelector();
    mStage.harness().step(2, 60.0f);
    auto* picker = dynamic_cast<S::ScreenPopup<S::OptionsVC>*>(popups->topPopupObject());
    ASSERT_NE(picker, nullptr) << "no picker";
    const S::OptionsVC& options = *picker->controller();
    ASSERT_EQ(options.options().size(), 14u) << "sixteen languages but two";
    EXPECT_EQ(options.options()[0], Kiv::Base::WString("Arabic"));
    EXPECT_EQ(options.options()[1], Kiv::Base::WString("English"));
    // Only the picker shows, as the golden's subject.
    static_cast<C::Node*>(settings->controller()->view()->getView())->setFlag(C::kNodeVisible, false);
    place(*picker->controller()->getView(), 0.42f);
    mStage.harness().step(2, 60.0f);

    expectGoldenThenClosePopups("ui/options-languages");
}

TEST_F(SettingsGoldenTest, TheCreditsTwoSecondsIntoTheirScroll)
{
    Kiv::UI::PopupManager* popups = Kiv::UI::createPopupManager(&mStage.harness().root());
    ASSERT_NE(popups, nullptr);
    S::ScreenPopup<S::CreditsVC>* popup = S::presentScreenPopup<S::CreditsVC>(true, true, false);
    ASSERT_NE(popup, nullptr);
    S::CreditsVC& credits = *popup->controller();
    ASSERT_NE(credits.list(), nullptr) << "the shipped layout was not read";
    EXPECT_EQ(credits.list()->getItemCount(), S::CreditsVC::kRowCount);
    place(*credits.getView(), 0.38f);
    // Ten rows' time at 0.2 s a row.
    mStage.harness().step(20, 10.0f);

    expectGoldenThenClosePopups("ui/credits");
}

TEST_F(SettingsGoldenTest, TheLicencesPageOverTheSettings)
{
    Kiv::Base::gDeviceInfo.mDeviceFamily = 1;
    S::ScreenPopup<S::SettingsMC>* settings = presentHomeSettings();
    ASSERT_NE(settings, nullptr);
    Kiv::UI::PopupManager* popups = Kiv::UI::PopupManager::get();
    settings->controller()->openOpenSourceLicenses();
    mStage.harness().step(2, 60.0f);
    auto* licences = dynamic_cast<S::ScreenPopup<S::ContentPopupMC>*>(popups->topPopupObject());
    ASSERT_NE(licences, nullptr) << "no licences page";
    auto* page = dynamic_cast<Kiv::UI::ControllerView*>(licences->controller()->view()->addedContent());
    ASSERT_NE(page, nullptr);
    const uint32_t contentBox = Kiv::Base::hashFnv1a("ContentBox");
    auto* box = dynamic_cast<C::LayoutBox*>(page->controller()->findNamedEntry(&contentBox));
    ASSERT_NE(box, nullptr);
    ASSERT_GT(box->getItemCount(), 2u) << "the notice was not read";
    static_cast<C::Node*>(settings->controller()->view()->getView())->setFlag(C::kNodeVisible, false);
    place(*licences->controller()->view()->getView(), 0.42f);
    mStage.harness().step(2, 60.0f);

    // Every label below the one before it, as tall as its wrapped lines,
    // however far down the column (which is longer than 65535 points).
    float bottom = 0.0f;
    uint32_t labels = 0;
    float deepHead = -1.0f;
    for (uint32_t i = 0; i < box->getItemCount(); ++i) {
        auto* label = dynamic_cast<Kiv::UI::Label*>(box->getItemAt(i)->getNode());
        if (!label)
            continue;
        ++labels;
        const float top = label->mPosition.y - label->mAnchor.y * label->getSize().y;
        EXPECT_GE(top + 0.5f, bottom) << "label " << i << " overlaps the one before it";
        EXPECT_GE(label->getSize().y + 0.5f, label->mTextNode.getTextSize().y) << "label " << i << " is squeezed";
        if (deepHead < 0.0f && top > 65535.0f)
            deepHead = top;
        bottom = top + label->getSize().y;
    }
    EXPECT_EQ(labels, box->getItemCount() - 2u);
    EXPECT_GT(bottom, 65535.0f) << "the notice is no longer than the no-limit length";
    ASSERT_GT(deepHead, 0.0f) << "no label past 65535 points";

    // Shown where the first label past 65535 points begins: the end of the
    // label before it, then its own lines.
    auto* scroll = dynamic_cast<Kiv::UI::ScrollView*>(page->controller()->findNamedNode(
        Kiv::Base::hashFnv1a("LicenceScrollView")));
    ASSERT_NE(scroll, nullptr);
    EXPECT_GE(scroll->contentSize().y, bottom);
    scroll->scrollTo(nullptr, {0.0f, -(deepHead - 60.0f)}, 0.0f);
    mStage.harness().step(2, 60.0f);

    expectGoldenThenClosePopups("ui/licences");
}

// The phone and the desktop.
INSTANTIATE_TEST_SUITE_P(Families, SettingsGoldenTest, ::testing::Values(1u, 3u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) {
                             return info.param == 3 ? std::string("Desktop") : std::string("Phone");
                         });

} // namespace
