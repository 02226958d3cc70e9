// The open-source licences page over the shipped layout and notice: the
// notice whole in labels that each end at a line end, every section head at
// the start of a line, the spacers around them; an empty page for a line
// too long to cut or a layout without its box; and the settings opening it
// in a content popup that closes back to them.
#include "Client/UI/Kit/WidgetElements.h"
#include "Client/Views/Navigation/ScreenEntries.h"
#include "Client/Views/Popups/ContentPopupMC.h"
#include "Client/Views/Settings/OpenSourceLicensesPage.h"
#include "Client/Views/Settings/SettingsMC.h"
#include "Client/Views/Tests/HudMarkupFixture.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutBox.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Popups/PopupManager.h"
#include "KivUIML/Core/UIMLTypeRegistry.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivVFS/FileSystem.h"
#include "Testing/SettingsStandIns.h"
#include "Testing/SourceTree.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
using Kiv::Base::hashFnv1a;

constexpr uint32_t kContentBox = hashFnv1a("ContentBox");

std::string shippedNotice()
{
    std::ifstream file(Kiv::Testing::sourcePath("Data/Text/Licences.txt"), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// What the page's box holds: its items, and the texts of its labels.
struct PageContent {
    bool mbHasBox = false;
    uint32_t mItems = 0;
    std::vector<std::string> mLabels;
    // The narrowest label after the layout pass.
    float mMinWidth = 0.0f;
};

PageContent contentOf(Kiv::UI::ViewController& page)
{
    PageContent content;
    auto* box = dynamic_cast<C::LayoutBox*>(page.findNamedEntry(&kContentBox));
    if (!box)
        return content;
    content.mbHasBox = true;
    content.mItems = box->getItemCount();
    for (uint32_t i = 0; i < content.mItems; ++i) {
        C::LayoutItem* item = box->getItemAt(i);
        if (auto* label = dynamic_cast<Kiv::UI::Label*>(item ? item->getNode() : nullptr)) {
            const bool first = content.mLabels.empty();
            content.mLabels.push_back(label->getText().str().c_str());
            content.mMinWidth = first ? label->mWidth : std::min(content.mMinWidth, label->mWidth);
        }
    }
    return content;
}

class OpenSourceLicensesTest : public Testing::HudMarkupTest {
protected:
    OpenSourceLicensesTest()
        : HudMarkupTest({"UI/Layouts/Settings/Settings.xaml", "UI/Layouts/Settings/OpenSourceLicense.xaml",
                         "UI/Layouts/Popups/ContentPopup.xaml", "UI/Layouts/Core/ConsoleBar.xaml"},
                        {{"UI_SELECT", "Select"}}, 1600, 900)
    {
    }
    void SetUp() override
    {
        HudMarkupTest::SetUp();
        Kiv::UI::registerElementType<ConsoleBarElement>(hashFnv1a("ConsoleBar"));
        mpPopups = Kiv::UI::createPopupManager(&mHarness.root());
        ASSERT_NE(mpPopups, nullptr);
        mNotice = shippedNotice();
        ASSERT_FALSE(mNotice.empty());
    }
    void TearDown() override
    {
        if (Kiv::UI::PopupManager::get())
            Kiv::UI::destroyPopupManager();
        HudMarkupTest::TearDown();
    }
    // The page built and hosted in the harness for one layout pass.
    PageContent buildAndLay(const char* layout, const std::string& notice)
    {
        Kiv::UI::ViewController* page = OpenSourceLicensesPage::build(layout, notice);
        EXPECT_NE(page, nullptr);
        if (!page)
            return {};
        C::LayoutNode* view = page->getView();
        mHarness.root().addChild(view, true);
        mHarness.step(2);
        PageContent content = contentOf(*page);
        view->removeFromParent(false);
        delete view;
        return content;
    }

    Kiv::Testing::UserSettingsFile mUser;
    Kiv::UI::PopupManager* mpPopups = nullptr;
    std::string mNotice;
};

TEST_F(OpenSourceLicensesTest, TheShippedNoticeShowsWholeInLabelsEndingAtLineEnds)
{
    const PageContent content = buildAndLay(OpenSourceLicensesPage::kLayoutPath, mNotice);
    ASSERT_TRUE(content.mbHasBox);
    ASSERT_GT(content.mLabels.size(), 1u);
    // A spacer before and after the labels.
    EXPECT_EQ(content.mItems, content.mLabels.size() + 2);
    std::string joined;
    for (const std::string& text : content.mLabels) {
        ASSERT_GE(text.size(), 2u);
        EXPECT_LE(text.size(), size_t(OpenSourceLicensesPage::kPieceLimit) + 1);
        EXPECT_EQ(text.substr(text.size() - 2), "\n ") << text.substr(0, 40);
        joined += text.substr(0, text.size() - 1);
    }
    EXPECT_EQ(joined, mNotice);
    // Every section head of the notice starts a line of some label, in the
    // notice's order.
    std::vector<std::string> heads;
    for (size_t at = mNotice.find("\n===="); at != std::string::npos; at = mNotice.find("\n====", at + 1))
        heads.push_back(mNotice.substr(at + 1, mNotice.find('\n', at + 1) - at - 1));
    ASSERT_GE(heads.size(), 10u);
    std::vector<std::string> seen;
    for (const std::string& text : content.mLabels)
        for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
            if (text.compare(at, 4, "====") == 0)
                seen.push_back(text.substr(at, text.find('\n', at) - at));
            if (text.find('\n', at) == std::string::npos)
                break;
        }
    EXPECT_EQ(seen, heads);
}

TEST_F(OpenSourceLicensesTest, AnUncuttableNoticeOrALayoutWithoutItsBoxGivesAnEmptyPage)
{
    serve("build://UI/Layouts/Settings/NoBox.xaml",
          "<ContentPage><StackLayout Mode=\"STACK_ALL\"><LayoutNode Name=\"Root\" Width=\"100\" Height=\"100\">"
          "<BoxLayout Name=\"OtherBox\" Direction=\"TOP_TO_BOTTOM\"/></LayoutNode></StackLayout></ContentPage>");
    const std::string longLine = "--- one ---\n" + std::string(1024, 'x') + "\nend\n";
    const std::string justShort = "--- one ---\n" + std::string(1023, 'x') + "\nend\n";
    const struct {
        const char* mpName;
        const char* mpLayout;
        std::string mNotice;
        bool mbHasBox;
        uint32_t mItems;
    } cases[] = {
        {"a line of 1,024 bytes", OpenSourceLicensesPage::kLayoutPath, longLine, true, 0},
        {"a line of 1,023 bytes", OpenSourceLicensesPage::kLayoutPath, justShort, true, 5},
        {"no box", "build://UI/Layouts/Settings/NoBox.xaml", mNotice, false, 0},
        {"no layout", "build://UI/Layouts/Settings/Missing.xaml", mNotice, false, 0},
        {"an empty notice", OpenSourceLicensesPage::kLayoutPath, std::string(), true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mpName);
        const PageContent content = buildAndLay(c.mpLayout, c.mNotice);
        EXPECT_EQ(content.mbHasBox, c.mbHasBox);
        EXPECT_EQ(content.mItems, c.mItems);
    }
}

TEST_F(OpenSourceLicensesTest, TheSettingsOpenThePageInAContentPopupThatClosesBackToThem)
{
    // Where the build's data keeps the notice: at its hashed path.
    Kiv::Base::String hashed;
    ASSERT_TRUE(Kiv::VFS::hashedPath(OpenSourceLicensesPage::kNoticeUrl, hashed));
    mpDevice->putFile(hashed.substr(hashed.find("://") + 3), mNotice);
    ScreenPopup<SettingsMC>* settings = presentScreenPopup<SettingsMC>(true, true, false);
    ASSERT_NE(settings, nullptr);
    mHarness.step(2);
    settings->controller()->openOpenSourceLicenses();
    mHarness.step(2);
    auto* licences = dynamic_cast<ScreenPopup<ContentPopupMC>*>(mpPopups->topPopupObject());
    ASSERT_NE(licences, nullptr);
    ContentPopupMC* model = licences->controller();
    EXPECT_EQ(model->screenName(), OpenSourceLicensesPage::kScreenName);
    // The page in the popup's slot holds the shipped notice.
    auto* page = dynamic_cast<Kiv::UI::ControllerView*>(model->view()->addedContent());
    ASSERT_TRUE(page && page->controller());
    const PageContent content = contentOf(*page->controller());
    ASSERT_GT(content.mLabels.size(), 1u);
    EXPECT_EQ(content.mLabels.front().rfind(mNotice.substr(0, 40), 0), 0u);
    // Each label is laid out across the column (the word wrap's width).
    EXPECT_GT(content.mMinWidth, 1000.0f);
    // A second request from the settings, now under the page, opens nothing.
    settings->controller()->openOpenSourceLicenses();
    mHarness.step(2);
    EXPECT_EQ(mpPopups->topPopupObject(), licences);
    model->onCloseClicked();
    mHarness.step(40);
    EXPECT_EQ(mpPopups->topPopupObject(), settings);
}

} // namespace
} // namespace Kiv::Solvane
