// Markup progress bars in the four orientations (one with a gain) and a
// plaque bar, styled from a theme document, drawn through the quad renderer
// on the Metal stand-in after the game's markup types are registered,
// against one golden (byte for byte, whatever the number of rasteriser
// threads).
#include "Client/UI/GameMarkupTypes.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivUI/Controls/ProgressBar.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/DocumentThemeRecord.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/RenderHarness.h"
#include "Testing/SourceTree.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Mesa's driver keeps allocations for the life of the process; the leak
// checker of this test program reads the suppressions for them (and only
// them) from Testing/lsan-mesa.supp.
extern "C" const char* __lsan_default_options()
{
    // The sanitizer runtime looks this function up by its exact unmangled name, so neither the
    // name nor the C linkage may change.
    return Kiv::Testing::kMesaLeakOptions;
}

namespace {

using namespace Kiv::UI;

// Two keyed styles that the page refers to by name: "bar" for the four progress bars and "boss"
// for the plaque bar. The test later compares the hashes of these keys, so renaming a key means
// changing the page and the checks too.
constexpr const char* kTheme =
    "<Application><Application.Resources>"
    "<Style Key=\"bar\" TargetType=\"ProgressBar\">"
    "<Setter Property=\"BackgroundRenderMode\" Value=\"QUAD_SLICE9\"/>"
    "<Setter Property=\"BackgroundSource\" Value=\"controls_atlas:progress-bar-background\"/>"
    "<Setter Property=\"FillRenderMode\" Value=\"QUAD_SLICE9\"/>"
    "<Setter Property=\"FillSource\" Value=\"controls_atlas:progress-bar-fill\"/>"
    "<Setter Property=\"FillAddedSource\" Value=\"controls_atlas:inset-selected\"/>"
    "<Setter Property=\"Padding\" Value=\"2\"/>"
    "</Style>"
    "<Style Key=\"boss\" TargetType=\"PlaqueBar\">"
    "<Setter Property=\"Kind\" Value=\"0\"/>"
    "</Style>"
    "</Application.Resources></Application>";

// A column with two horizontal bars and a row holding two vertical bars and the plaque. The fixed
// heights fit the 256 pixel picture: 16 + 24 + 12 + 24 + 12 + 120 = 208. The Stretch elements take
// up what is left, so the bars keep their given sizes.
constexpr const char* kPage =
    "<LayoutNode><BoxLayout Direction=\"TOP_TO_BOTTOM\" Padding=\"16,16,16,16\" Spacing=\"12\">"
    "<ProgressBar Name=\"LeftToRight\" Style=\"bar\" Progress=\"0.6\" Width=\"300\" Height=\"24\"/>"
    "<ProgressBar Name=\"RightToLeft\" Style=\"bar\" Progress=\"0.3\" Gain=\"0.2\" Orientation=\"RIGHT_TO_LEFT\" "
    "Width=\"300\" Height=\"24\"/>"
    "<BoxLayout Spacing=\"16\">"
    "<ProgressBar Name=\"TopToBottom\" Style=\"bar\" Progress=\"0.7\" Orientation=\"TOP_TO_BOTTOM\" Width=\"24\" "
    "Height=\"120\"/>"
    "<ProgressBar Name=\"BottomToTop\" Style=\"bar\" Progress=\"0.4\" Orientation=\"BOTTOM_TO_TOP\" Width=\"24\" "
    "Height=\"120\"/>"
    "<PlaqueBar Name=\"Plaque\" Style=\"boss\" Width=\"160\" Height=\"20\"/>"
    "<Stretch/></BoxLayout>"
    "<Stretch/></BoxLayout></LayoutNode>";

// Builds the task system, the harness, the theme and the types in order of dependence and takes
// them down in roughly the reverse order. An ASSERT in SetUp ends it early, and GoogleTest still
// runs TearDown then, so the members may be only partly filled there.
class BarsGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(480, 256, true);
        ASSERT_TRUE(mpHarness->ok());
        mpAssets = std::make_unique<Kiv::Testing::UiThemeAssets>(*mpHarness);
        ASSERT_TRUE(mpAssets->ok());
        const uint32_t theme = mpAssets->registerTheme();
        ASSERT_NE(theme, 0u);
        registerUIMLCoreTypes();
        // The tags used by the theme and the page are not among the game's own; registering those
        // as well shows that the bars draw the same with them present.
        Kiv::Solvane::registerGameMarkupTypes();
        UIMLDocumentManager* manager = UIMLDocumentManager::create();
        // The manager gets its theme before the theme document is read and its record is built on
        // that manager.
        manager->setTheme(theme);
        mpThemeRoot.reset(read(kTheme));
        ASSERT_NE(mpThemeRoot, nullptr);
        mpRecord = buildThemeRecord(manager, mpThemeRoot.get());
        ASSERT_NE(mpRecord, nullptr);
        // Made last, so a view that exists means that the whole setup succeeded.
        mpView = std::make_unique<ViewController>();
    }
    void TearDown() override
    {
        // The view is detached from the harness first, and its instance is then dropped by
        // instantiating nothing, while the page document it came from is still alive.
        if (mpView) {
            mpView->getView()->removeFromParent(false);
            mpView->instantiate(nullptr);
        }
        mpView.reset();
        // The record was built from the theme's element tree, so it goes before the tree.
        destroyThemeRecord(mpRecord);
        mpThemeRoot.reset();
        // SetUp may have stopped before the manager was created.
        if (UIMLDocumentManager::get())
            UIMLDocumentManager::destroy();
        // The assets were built on a reference to the harness and therefore go first.
        mpAssets.reset();
        mpHarness.reset();
        Kiv::Base::TaskSystem::destroy();
    }

    // Returns a tree that the caller must own: the theme root goes into a unique_ptr and the page
    // root into mPageDocument. Both callers check for null before going on.
    static BaseElement* read(const std::string& xml)
    {
        UIMLTextDataLoader reader;
        return reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    }
    template <class Control>
    Control* named(const char* name) const
    {
        // Gives null both for a missing name and for a node of another class, so one check by the
        // caller covers both.
        return dynamic_cast<Control*>(mpView->findInstanceNode(name));
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    std::unique_ptr<Kiv::Testing::UiThemeAssets> mpAssets;
    std::unique_ptr<BaseElement> mpThemeRoot;
    // A raw pointer, because the record is released through destroyThemeRecord() and not by
    // delete.
    DocumentThemeRecord* mpRecord = nullptr;
    std::unique_ptr<ViewController> mpView;
    // Owns the page's elements; goes after the view.
    UIMLDocument mPageDocument;
};

TEST_F(BarsGoldenTest, ProgressBarsInFourOrientationsAndAPlaqueBar)
{
    mPageDocument.mpRoot = read(kPage);
    ASSERT_NE(mPageDocument.mpRoot, nullptr);
    // The same size as the harness's picture, so the page covers it exactly.
    mpView->getView()->setSize(480.0f, 256.0f);
    // A layout-node root is placed by its top left corner.
    mpView->getView()->setPosition({0.0f, 0.0f});
    mpHarness->add(*mpView->getView());
    mpView->instantiate(&mPageDocument);

    // The orientation numbers do not follow the order of the rows: top to bottom is 3 and bottom
    // to top is 2. LeftToRight names no orientation in the markup, so its 0 checks the default, as
    // do the gains of 0 for the bars without a Gain attribute.
    const struct {
        const char* mpName;
        uint32_t mOrientation;
        float mProgress;
        float mGain;
    } bars[] = {{"LeftToRight", 0, 0.6f, 0.0f},
                {"RightToLeft", 1, 0.3f, 0.2f},
                {"TopToBottom", 3, 0.7f, 0.0f},
                {"BottomToTop", 2, 0.4f, 0.0f}};
    for (const auto& bar : bars) {
        ProgressBar* control = named<ProgressBar>(bar.mpName);
        ASSERT_NE(control, nullptr) << bar.mpName;
        EXPECT_EQ(control->orientation(), bar.mOrientation) << bar.mpName;
        // Compared exactly, not within a tolerance: the text "0.6" must be parsed to the very same
        // float as the literal 0.6f.
        EXPECT_EQ(control->progress(), bar.mProgress) << bar.mpName;
        EXPECT_EQ(control->gain(), bar.mGain) << bar.mpName;
    }
    PlaqueBar* plaque = named<PlaqueBar>("Plaque");
    ASSERT_NE(plaque, nullptr);
    // The control keeps its style as the hash of the key written in the markup.
    EXPECT_EQ(plaque->mStyleId, Kiv::Base::hashFnv1a("boss"));

    // Three frames at 30 per second, a tenth of a second, are run before the resolved style and
    // the picture are examined.
    mpHarness->step(3, 30.0f);
    // Fatal, because the next line reads through the style pointer.
    ASSERT_NE(named<ProgressBar>("LeftToRight")->mpStyle, nullptr);
    EXPECT_EQ(named<ProgressBar>("LeftToRight")->mpStyle->mId, Kiv::Base::hashFnv1a("bar"));
    const Kiv::Testing::RgbaImage image = mpHarness->snapshot();
    ASSERT_FALSE(image.rgba.empty());
    // The returned text is empty on a match; anything else is printed with the failure.
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "uiml/bars", true), "");
}

} // namespace
