// The shipped save icon drawn on the Metal stand-in from the data this
// build packed: its layout, its waiting-symbol style and pip texture, and
// the game's font, read as the client coordinator reads them, shown, and
// its dots part way through their wave, over a grey backdrop. One golden,
// byte for byte, whatever the number of rasteriser threads.
#include "KivBase/Strings/String.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Nodes/RectNode.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/GlyphAtlas.h"
#include "KivUI/Controls/Label.h"
#include "KivUI/Controls/WaitingSymbol.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/FontDocumentWriter.h"
#include "Testing/RenderHarness.h"
#include "Testing/SourceTree.h"
#include "Testing/UiStyleFixtures.h"

#include "KivUIML/Registration/Tests/Gpu/ThemedHarnessTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

using namespace Kiv::UI;
namespace C = Kiv::Composite;

constexpr const char* kLayout = "build://UI/Layouts/Core/SaveIcon.xaml";
constexpr const char* kPips = "build://UI/SaveIcon.atlas";

// A packed file of the build's data folder, by its URL.
std::string packedFile(const char* url)
{
    const std::string name = Kiv::Testing::FontDocumentWriter::hashedName(url);
    std::ifstream file(Kiv::Testing::buildPath("Data/" + name.substr(0, 2) + "/" + name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The first waiting symbol under the node, depth first.
WaitingSymbol* findSymbol(C::Node* node)
{
    if (!node)
        return nullptr;
    if (auto* symbol = dynamic_cast<WaitingSymbol*>(node))
        return symbol;
    for (C::Node* child = node->mpFirstChild; child; child = child->mpNextSibling)
        if (WaitingSymbol* symbol = findSymbol(child))
            return symbol;
    return nullptr;
}

class SaveIconGoldenTest : public Kiv::Testing::ThemedHarnessTest {
protected:
    // The build's data under "build" before the theme's assets look for a
    // file system, so they keep to it.
    void SetUp() override
    {
        Kiv::VFS::createFileSystem(false);
        C::createFontManager();
        ASSERT_TRUE(Kiv::VFS::mount("build", Kiv::Testing::buildPath("Data").c_str(), false));
        ThemedHarnessTest::SetUp();
        if (HasFatalFailure())
            return;
        const std::string pips = packedFile(kPips);
        ASSERT_FALSE(pips.empty()) << "the pip texture is not packed";
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(kPips, hashed));
        mpHarness->textures()->mFiles[hashed.c_str()] = pips;
        mpManager = UIMLDocumentManager::create();
        ASSERT_NE(mpManager, nullptr);
        // The game's documents read into its theme, as the game sets it.
        mpManager->setTheme(mTheme);
        mpView = std::make_unique<ViewController>();
    }
    void TearDown() override
    {
        if (mpView) {
            if (C::LayoutNode* view = mpView->getView())
                mpHarness->unhost(*view);
            mBackdrop.removeFromParent(false);
            mpView->setLayout(nullptr);
        }
        mpView.reset();
        UIMLDocumentManager::destroy();
        ThemedHarnessTest::TearDown();
        C::GlyphAtlas::destroy();
        C::destroyFontManager();
        Kiv::VFS::destroyFileSystem();
    }

    // A mid-grey backdrop, so the icon's dark, translucent background shows.
    C::RectNode mBackdrop;
    UIMLDocumentManager* mpManager = nullptr;
    std::unique_ptr<ViewController> mpView;
};

TEST_F(SaveIconGoldenTest, TheShippedIconShownWithItsDotsWaving)
{
    mpView->setLayout(kLayout);
    ASSERT_NE(mpView->findNamedItem(0xa1295a65u), nullptr) << "no Root: the layout was not read";
    mBackdrop.setSize(480.0f, 256.0f);
    mBackdrop.setColor(0xff808080u);
    mpHarness->add(mBackdrop);
    mpHarness->host(*mpView->getView());
    WaitingSymbol* symbol = findSymbol(mpView->getView());
    ASSERT_NE(symbol, nullptr);
    EXPECT_TRUE(symbol->isRunning());
    const ImageStyleState* pip = symbol->currentStateStyle();
    ASSERT_NE(pip, nullptr) << "the page's waiting-symbol style is not the symbol's";
    const auto* label = dynamic_cast<Label*>(mpView->findInstanceNode("Foreground"));
    ASSERT_NE(label, nullptr);

    // Half a second at 60 fps: the wave's first three dots lit.
    mpHarness->step(30, 60.0f);
    const Kiv::Testing::RgbaImage image = mpHarness->snapshot();
    ASSERT_FALSE(image.rgba.empty());
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "uiml/save-icon", true), "");
}

} // namespace
