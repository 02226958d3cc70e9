// The "BasicPage" tag once the game's markup types are registered, over the
// shipped page layout: the page fills the view and is configured once from
// the element's members; the first layout child fills "Content" and a
// second one is declined; background sources resolve through the theme or
// become build atlases, and one that does not resolve leaves the layout's
// own image.
#include "Client/UI/GameMarkupTypes.h"
#include "Client/UI/Kit/UIMLSupport/BasicPageElement.h"
#include "Client/Views/BasicPage/BasicPage.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/LogCapture.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/SourceTree.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace C = Kiv::Composite;
namespace UI = Kiv::UI;
namespace S = Kiv::Solvane;
using Kiv::Base::hashFnv1a;

// Builds the UI services a page needs around a 320 by 240 harness, and holds at most one document
// and one view at a time. Tests go through open(), which parses markup text, hosts a fresh view
// and steps one frame, then inspect the page's parts by name. Layout files come from the in-memory
// "build" device, so a page can only load what serve() has put there.
class BasicPageMarkupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        C::LayoutPool::create();
        UI::createThemeRegistry();
        mpTheme = UI::registerTheme(1);
        ASSERT_NE(mpTheme, nullptr);
        // Only "PageArt" is a theme key. "MenuImages" is left out on purpose of the tests below,
        // which need one name the theme knows and one it does not.
        mpTheme->setResource("PageArt", "build://Art/Pages.atlas");
        UI::registerUIMLCoreTypes();
        S::registerGameMarkupTypes();
        Kiv::VFS::createFileSystem(false);
        mpDevice = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(mpDevice));
        // The layout is read from the source tree, not copied into the test, so renaming a part in
        // it shows up here as a missing member.
        std::ifstream file(Kiv::Testing::sourcePath("Data/UI/Layouts/Core/BasicPage.xaml"));
        ASSERT_TRUE(file.good());
        std::stringstream text;
        text << file.rdbuf();
        // It has to sit under the path the page class itself names; the page finds its layout by
        // that URL.
        serve(S::BasicPage::kLayoutPath, text.str());
        serve("build://UI/Layouts/Test/Backdrop.xaml", "<LayoutNode><LayoutNode Name=\"Backdrop\"/></LayoutNode>");
        C::createPostedTaskList();
        UI::UIMLDocumentManager::create();
    }
    // The view and document go first, while the services they were built with still exist. The
    // rest is then torn down in the exact reverse of SetUp.
    void TearDown() override
    {
        close();
        UI::UIMLDocumentManager::destroy();
        C::destroyPostedTaskList();
        Kiv::VFS::destroyFileSystem();
        UI::destroyThemeRegistry();
        C::LayoutPool::destroy();
    }
    // Compiles the markup to its binary form and stores it under the hashed form of the URL, which
    // is the name a lookup asks for.
    void serve(const char* url, const std::string& xml)
    {
        std::string bytes, error;
        ASSERT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(url, hashed));
        mpDevice->putFile(hashed.substr(hashed.find("://") + 3), bytes);
    }
    // A view of the page document, hosted in the root and laid out.
    S::BasicPage* open(const std::string& xml)
    {
        // Frees the page of an earlier call, so a pointer that open() returned before is dead from
        // here on.
        close();
        mpDocument = std::make_unique<UI::UIMLDocument>();
        UI::UIMLTextDataLoader reader;
        mpDocument->mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
        // Text that does not parse gives null; callers assert on the result before using it.
        if (!mpDocument->mpRoot)
            return nullptr;
        mpView = std::make_unique<UI::ViewController>();
        mHarness.host(*mpView->getView());
        mpView->instantiate(mpDocument.get());
        mHarness.step();
        // The cast also gives null when the view holds no page, so one null check covers both
        // cases.
        return dynamic_cast<S::BasicPage*>(S::BasicPageElement::pageOf(*mpView));
    }
    void close()
    {
        // The view leaves the harness before it is freed, and goes before the document it was
        // instantiated from. With nothing open this does nothing, so open() and TearDown can both
        // call it freely.
        if (mpView) {
            mHarness.unhost(*mpView->getView());
            mpView.reset();
        }
        mpDocument.reset();
    }
    static C::LayoutNode* part(S::BasicPage& page, const char* name)
    {
        return page.getView()->existingMember(hashFnv1a(name));
    }
    // A missing part counts as not shown, so false alone does not tell a hidden part from a
    // misspelt name.
    static bool shown(S::BasicPage& page, const char* name)
    {
        C::LayoutNode* node = part(page, name);
        return node && node->isVisible();
    }
    static UI::Image* background(S::BasicPage& page) { return dynamic_cast<UI::Image*>(part(page, "Background")); }

    Kiv::Testing::UiHarness mHarness{320, 240};
    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
    UI::Theme* mpTheme = nullptr;
    std::unique_ptr<UI::UIMLDocument> mpDocument;
    std::unique_ptr<UI::ViewController> mpView;
};

TEST_F(BasicPageMarkupTest, TheMembersConfigureThePartsOnce)
{
    // Each row lists the full expected state, not just what its attribute changes. With no
    // attributes the background image and back button show and the rest is off; a background
    // layout without a source turns the image off, and adding a source brings it back.
    struct Case {
        const char* mpWhat;
        const char* mpAttributes;
        bool mbBackground;
        bool mbBack;
        bool mbReroll;
        bool mbConsole;
        bool mbBackdropLoaded;
    } cases[] = {
        {"no attributes", "", true, true, false, false, false},
        {"a background layout alone hides the image", " BackgroundLayout=\"build://UI/Layouts/Test/Backdrop.xaml\"",
         false, true, false, false, true},
        {"both: the image is shown and the layout loaded",
         " BackgroundSource=\"PageArt:Wall\" BackgroundLayout=\"build://UI/Layouts/Test/Backdrop.xaml\"", true, true,
         false, false, true},
        {"the other flags", " BackButtonVisible=\"false\" RerollVisible=\"true\" ConsoleBarVisible=\"true\"", true,
         false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        S::BasicPage* page = open(std::string("<BasicPage") + c.mpAttributes + "/>");
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(shown(*page, "Background"), c.mbBackground);
        EXPECT_EQ(shown(*page, "BackButton"), c.mbBack);
        EXPECT_EQ(shown(*page, "RerollButton"), c.mbReroll);
        EXPECT_EQ(shown(*page, "ConsoleBar"), c.mbConsole);
        // No row sets HealthBarVisible, so the bar stays hidden in all of them.
        EXPECT_FALSE(shown(*page, "HealthBar"));
        // The holder for the background layout and its controller exist in every row; only whether
        // the "Backdrop" node of the served file is found inside differs.
        auto* backdrop = dynamic_cast<UI::ControllerView*>(part(*page, "BackgroundLayout"));
        ASSERT_NE(backdrop, nullptr);
        ASSERT_NE(backdrop->controller(), nullptr);
        EXPECT_EQ(backdrop->existingMember(hashFnv1a("Backdrop")) != nullptr, c.mbBackdropLoaded);
        // The page fills the view it was placed in.
        EXPECT_FLOAT_EQ(page->getView()->getSize().x, 320.0f);
        EXPECT_FLOAT_EQ(page->getView()->getSize().y, 240.0f);
        EXPECT_EQ(page->getView()->mpParent, mpView->getView());
        // Both corners are converted to the same outer space, so the comparison holds wherever the
        // harness places the view.
        const Kiv::Math::Vector2 corner = C::Node::convertPoint({0.0f, 0.0f}, page->getView(), nullptr);
        const Kiv::Math::Vector2 viewCorner = C::Node::convertPoint({0.0f, 0.0f}, mpView->getView(), nullptr);
        EXPECT_FLOAT_EQ(corner.x, viewCorner.x);
        EXPECT_FLOAT_EQ(corner.y, viewCorner.y);
        C::Node* content = page->contentNode();
        ASSERT_NE(content, nullptr);
        // The content area starts at the page's own top-left corner, with no inset.
        const Kiv::Math::Vector2 contentCorner = C::Node::convertPoint({0.0f, 0.0f}, content, nullptr);
        EXPECT_FLOAT_EQ(contentCorner.x, viewCorner.x);
        EXPECT_FLOAT_EQ(contentCorner.y, viewCorner.y);
    }
}

TEST_F(BasicPageMarkupTest, TheHealthBarNeedsALiveTarget)
{
    // The attribute only asks for the bar; without a target it stays hidden.
    S::BasicPage* page = open("<BasicPage HealthBarVisible=\"true\"/>");
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(shown(*page, "HealthBar")) << "no target yet";
    bool alive = true;
    page->setHealthBarTarget([](void* target) { return *static_cast<bool*>(target); }, &alive);
    EXPECT_TRUE(shown(*page, "HealthBar"));
    alive = false;
    // The target is set again after the flag changes, so the test relies on the check made by this
    // call and not on the page polling the target.
    page->setHealthBarTarget([](void* target) { return *static_cast<bool*>(target); }, &alive);
    EXPECT_FALSE(shown(*page, "HealthBar"));
}

TEST_F(BasicPageMarkupTest, BackgroundSourcesResolveThroughTheThemeOrAsBuildAtlases)
{
    struct Case {
        std::string mSource;
        const char* mpAtlas; // null: the layout's own image stays
        const char* mpFrame;
    } cases[] = {
        {"PageArt:Wall", "build://Art/Pages.atlas", "Wall"},
        {"MenuImages:PageBackground", "build://MenuImages.atlas", "PageBackground"},
        {"file://Art/Other:Sky", "file://Art/Other.atlas", "Sky"},
        {"NoFrame", nullptr, nullptr},
        {"MenuImages:" + std::string(70, 'f'), nullptr, nullptr},
        {std::string(70, 'a') + ":Wall", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // Cut to 20 characters so the 70-character sources do not swamp a failure message.
        SCOPED_TRACE(c.mSource.substr(0, 20));
        S::BasicPage* page = open("<BasicPage BackgroundSource=\"" + c.mSource + "\"/>");
        ASSERT_NE(page, nullptr);
        UI::Image* image = background(*page);
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->isVisible());
        const UI::ImageAsset* asset = image->asset();
        // A null asset and one with an empty path both mean that no atlas was taken from the
        // source. The frame check is skipped because these rows have no frame name to hash.
        if (!c.mpAtlas) {
            EXPECT_TRUE(asset == nullptr || asset->mAtlasPath.empty()) << "the layout gives no image";
            continue;
        }
        ASSERT_NE(asset, nullptr);
        EXPECT_EQ(asset->mAtlasPath, c.mpAtlas);
        // The asset keeps the frame as a hash, so the expected name goes through the same hash
        // function.
        EXPECT_EQ(asset->mEntryHash, Kiv::Rasterizer::ResourceManager::regionNameHash(c.mpFrame));
    }
}

TEST_F(BasicPageMarkupTest, TheFirstLayoutChildFillsTheContentAndASecondIsDeclined)
{
    // The capture has to exist before open(), since the refusal is logged while the markup is
    // instantiated.
    Kiv::Testing::LogCapture log;
    S::BasicPage* page = open("<BasicPage>"
                              "<StackLayout><LayoutNode Name=\"First\" Width=\"10\" Height=\"10\"/></StackLayout>"
                              "<StackLayout><LayoutNode Name=\"Second\" Width=\"10\" Height=\"10\"/></StackLayout>"
                              "</BasicPage>");
    ASSERT_NE(page, nullptr);
    C::LayoutNode* content = page->contentNode();
    ASSERT_NE(content, nullptr);
    // The accepted StackLayout becomes the layout of the content node rather than a node of its
    // own, which is why the parent of "First" is the content node itself.
    ASSERT_NE(content->mpLayout, nullptr);
    C::Node* first = mpView->findInstanceNode("First");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mpParent, content);
    EXPECT_EQ(mpView->findInstanceNode("Second"), nullptr) << "declined and dropped";
    EXPECT_TRUE(log.contains("Failed to add StackLayoutElement to parent Kiv::Solvane::BasicPageElement"));
    EXPECT_EQ(page->getView()->mpParent, mpView->getView()) << "the page keeps its place";
}

TEST_F(BasicPageMarkupTest, AValuePushedIntoTheViewReachesThePage)
{
    S::BasicPage* page = open("<BasicPage/>");
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(shown(*page, "ConsoleBar"));
    // The value is passed by address together with its type, so the two must agree. No frame is
    // stepped before the check: the page takes the value during the call.
    const bool on = true;
    mpView->setValue("ConsoleBarVisible", &on, Kiv::RTTI::typeOf<bool>());
    EXPECT_TRUE(shown(*page, "ConsoleBar"));
}

TEST_F(BasicPageMarkupTest, AnotherInstantiationMakesANewPageAndFreesTheOld)
{
    // The returned page is only checked, not kept, because instantiating the view again frees it.
    ASSERT_NE(open("<BasicPage RerollVisible=\"true\"/>"), nullptr);
    // The same document is used again, so the new page must get RerollVisible from it a second
    // time.
    mpView->instantiate(mpDocument.get());
    mHarness.step();
    S::BasicPage* again = dynamic_cast<S::BasicPage*>(S::BasicPageElement::pageOf(*mpView));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(shown(*again, "RerollButton"));
    mpView->instantiate(nullptr);
    EXPECT_EQ(S::BasicPageElement::pageOf(*mpView), nullptr); // ASan: the old pages are gone once
}

} // namespace
