// The licence popup as the settings screen builds it: a content popup
// with flags 1, 1, 0 whose content shows the first two pieces of the
// shipped notice (split at line ends into pieces of at most 1,024 bytes),
// each in a label, in DejaVuSans, against one golden.
#include "Client/Flows/InGame/ScreenEntries.h"
#include "Client/Helpers/LegalLinks.h"
#include "Client/Views/Popups/ContentPopupMC.h"
#include "Libraries/KivComposite/Tests/TextFixture.h"

#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Theme.h"
#include "Testing/SourceTree.h"
#include "Testing/UiHarness.h"
#include "Testing/UiStyleFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace Kiv::Solvane {
namespace {

using Kiv::UI::Label;

// Sets up text, harness and theme for one popup picture. The task system is made first and
// destroyed last, so it outlives everything built between the two.
class ContentPopupGoldenTest : public Kiv::Composite::Testing::TextTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        TextTest::SetUp();
        ASSERT_NE(sansSet(9, Kiv::Testing::kUiLabelFont), Kiv::Composite::kNoFontSet);
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(512, 768, true);
        ASSERT_TRUE(mpHarness->ok());
        // The registry has to exist before a theme is registered in it, and the label styles are
        // then filled from that theme.
        Kiv::UI::createThemeRegistry();
        Kiv::Testing::registerLabelStyles(Kiv::UI::registerTheme(0x1234u));
    }
    void TearDown() override
    {
        // The labels go first. Left to the fixture's destructor, they would be destroyed after the
        // styles, the theme registry and the harness were already gone.
        mLabels.clear();
        Label::styles().clear();
        Kiv::UI::destroyThemeRegistry();
        mpHarness.reset();
        TextTest::TearDown();
        Kiv::Base::TaskSystem::destroy();
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::vector<std::unique_ptr<Label>> mLabels;
};

TEST_F(ContentPopupGoldenTest, TheLicencePopupShowsTheNoticeInLabelSizedPieces)
{
    // Binary mode keeps the bytes as they are in the file, so the split at 1,024 bytes does not
    // depend on how a platform translates line ends.
    std::ifstream file(Kiv::Testing::sourcePath("Data/Text/Licences.txt"), std::ios::binary);
    std::stringstream notice;
    notice << file.rdbuf();
    Kiv::Base::Array<Kiv::Base::WString> pieces;
    ASSERT_TRUE(splitTextAtSeparators(pieces, notice.str().c_str(), '\n', 1024));
    // The loop below reads pieces 0 and 1, so a missing or short notice has to stop the test here.
    ASSERT_GE(pieces.count(), 2u);

    ScreenPopup<ContentPopupMC> popup;
    popup.build(true, true, false);
    ASSERT_TRUE(popup.canDismiss() && popup.closesOnOutsideTap() && !popup.isSticky());
    Kiv::Composite::LayoutNode* view = popup.contentView();
    ASSERT_NE(view, nullptr);
    view->setFixedSize({500, 760});
    // Room for each piece's lines: 30 and 42 lines of 10 points.
    const float tops[2] = {0.0f, 320.0f};
    // The first label ends at 310 and the second starts at 320. It ends at 320 + 440 = 760,
    // exactly the height given to the content view.
    const float heights[2] = {310.0f, 440.0f};
    for (uint32_t i = 0; i < 2; ++i) {
        // The view is given the label's address. Each label is allocated on its own, so that
        // address stays valid when the vector grows.
        mLabels.push_back(std::make_unique<Label>());
        Label& label = *mLabels.back();
        label.setStyleName("label-plain");
        label.setPosition({0.0f, tops[i]});
        label.setSize(500, heights[i]);
        label.setWordWrap(true);
        label.setCellAlignment(9);
        view->addChild(&label, true);
        label.setText(pieces[i], true);
    }
    mpHarness->host(popup);
    mpHarness->step(3, 30.0f);
    // An empty string means that the picture matched; any other text is printed with the failure.
    EXPECT_EQ(mpHarness->matchSnapshot("licence-popup"), "");
    mpHarness->unhost(popup);
    // The popup is a local and is destroyed when this test returns, while the labels live on until
    // TearDown. They are detached here so that neither side keeps a pointer to the other.
    for (auto& label : mLabels)
        label->removeFromParent(false);
}

} // namespace
} // namespace Kiv::Solvane
