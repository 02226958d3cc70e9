// A basic page with players from markup ("kit-page-and-players"), on the
// game theme as start-up builds it: the page with a background from the
// menu atlas and its reroll button, its content holding three platform
// family icons (XBOX, PLAYSTATION, and one bound to the screen's "Family")
// and a gamertag bound to "Handle" that the layout asks to show. Traced
// when made, then after the screen pushes a family (PLAYSTATION, then the
// "no family" 3), a handle, and the page's console bar value: each page
// part's state, each icon's picture and the gamertag's visibility.
#include "Client/UI/GameMarkupTypes.h"
#include "Client/UI/Kit/GameTheme.h"
#include "Client/UI/Kit/PlatformFamilyIcon.h"
#include "Client/UI/Kit/UIMLSupport/BasicPageElement.h"
#include "Client/Views/BasicPage/BasicPage.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Text/WString.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivGameplay/Client/UI/GamertagLabel.h"
#include "KivRasterizer/FrontEnd/TextureManager.h"
#include "KivUI/Controls/Image.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/Scenarios/KitStyleClasses.h"
#include "Testing/Scenarios/ScenarioTrace.h"
#include "Testing/SourceTree.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace Kiv::Testing {

namespace {

namespace C = Kiv::Composite;
namespace S = Kiv::Solvane;
namespace UI = Kiv::UI;
using Kiv::Base::hashFnv1a;

// Family and Handle are bound by path, so neither has a value here; the screen supplies both
// through setValue. The first two icons name their family outright and give fixed pictures to
// compare IconBound with. The Name attributes are what findInstanceNode looks up later, so
// renaming one turns its trace line into "missing".
constexpr const char kScreen[] =
    "<BasicPage BackgroundSource=\"MenuImages:PageBackground\" RerollVisible=\"true\">"
    "<StackLayout><BoxLayout Direction=\"LEFT_TO_RIGHT\" Spacing=\"12\">"
    "<PlatformFamilyIcon Name=\"IconXbox\" PlatformFamily=\"XBOX\"/>"
    "<PlatformFamilyIcon Name=\"IconPs\" PlatformFamily=\"PLAYSTATION\"/>"
    "<PlatformFamilyIcon Name=\"IconBound\" PlatformFamily=\"{Binding Path=Family}\"/>"
    "<Gamertag Name=\"Tag\" PlayerHandle=\"{Binding Path=Handle}\" Visible=\"true\"/>"
    "<Stretch/></BoxLayout></StackLayout></BasicPage>";

// The menu atlas's picture names the trace recognises.
constexpr const char* kPictures[] = {"InputIcon_XBOX", "InputIcon_PS", "InputIcon_MISC", "PageBackground"};

// Null is accepted, so callers can pass the result of a failed dynamic_cast straight in and get
// "no picture".
std::string picture(const UI::Image* image)
{
    const UI::ImageAsset* asset = image ? image->asset() : nullptr;
    if (!asset || asset->mAtlasPath.empty())
        return "no picture";
    // The asset keeps only a hash of its picture's name, so the name is found by hashing each
    // candidate and comparing. An entry equal to the hash of "InputIcon_PS" gives the atlas path
    // followed by ":InputIcon_PS".
    for (const char* name : kPictures)
        if (asset->mEntryHash == Kiv::Rasterizer::ResourceManager::regionNameHash(name))
            return asset->mAtlasPath + ":" + name;
    // A picture outside kPictures still shows its atlas; add its name to that list to have it
    // spelled out.
    return asset->mAtlasPath + ":?";
}

// Finds the page and the named nodes afresh on each call, so no pointer is held from one push to
// the next.
void tracePage(ScenarioTrace& trace, UI::ViewController& screen, const char* when)
{
    trace.line("-- %s", when);
    auto* page = dynamic_cast<S::BasicPage*>(S::BasicPageElement::pageOf(screen));
    if (!page) {
        trace.line("no page");
        return;
    }
    std::string parts = "page:";
    for (const char* name : {"Background", "BackButton", "RerollButton", "HealthBar", "ConsoleBar"}) {
        // The lookup is by hashed name, and a null result is traced as "missing", apart from a
        // part that exists but is hidden.
        C::LayoutNode* part = page->getView()->existingMember(hashFnv1a(name));
        parts += std::string(" ") + name + (part ? (part->isVisible() ? " shown" : " hidden") : " missing");
    }
    trace.line("%s", parts.c_str());
    trace.line("page background %s, page %.0f x %.0f in a %.0f x %.0f screen", 
               picture(dynamic_cast<UI::Image*>(page->getView()->existingMember(hashFnv1a("Background")))).c_str(),
               double(page->getView()->getSize().x), double(page->getView()->getSize().y),
               double(screen.getView()->getSize().x), double(screen.getView()->getSize().y));
    C::LayoutNode* content = page->contentNode();
    for (const char* name : {"IconXbox", "IconPs", "IconBound"}) {
        auto* icon = dynamic_cast<S::PlatformFamilyIcon*>(screen.findInstanceNode(name));
        // Only a direct parent counts: an icon nested deeper below the content node gets no
        // suffix. The temporary string from picture() lives until the end of this call, so its
        // c_str() is valid while the line is formatted.
        trace.line("%s: %s%s", name, icon ? picture(icon).c_str() : "missing",
                   icon && content && icon->mpParent == content ? ", in the content" : "");
    }
    auto* tag = dynamic_cast<Kiv::Gameplay::GamertagLabel*>(screen.findInstanceNode("Tag"));
    trace.line("Tag: %s, text \"%s\"", tag ? (tag->isVisible() ? "shown" : "hidden") : "missing",
               tag ? tag->getText().str().c_str() : "");
}

} // namespace

void runKitPageAndPlayers(ScenarioTrace& trace)
{
    UiHarness harness(640, 360);
    // The bench serves no menu atlas: the pictures' atlas finds no texture.
    trace.expectError("Rasterizer: no file data for texture", 1);
    C::LayoutPool::create();
    // Drops whatever theme registry exists at this point before the game's own theme is built.
    UI::destroyThemeRegistry();
    S::GameTheme::build();
    UI::registerUIMLCoreTypes();
    S::registerGameMarkupTypes();
    Kiv::VFS::createFileSystem(false);
    auto* device = new MemoryFileDevice("build");
    Kiv::VFS::getFileSystem()->addDevice(device);
    std::ifstream file(sourcePath("Data/UI/Layouts/Core/BasicPage.xaml"));
    std::stringstream shipped;
    shipped << file.rdbuf();
    // Both layouts go through the same compile and store steps: the page's own layout from the
    // source tree, then the screen that uses it. They must be on the device before setLayout asks
    // for the screen.
    for (auto [url, xml] : {std::pair<const char*, std::string>{S::BasicPage::kLayoutPath, shipped.str()},
                            std::pair<const char*, std::string>{"build://Screen.xaml", kScreen}}) {
        std::string bytes, error;
        if (!compileUiml(xml, bytes, error))
            trace.line("%s does not compile: %s", url, error.c_str());
        Kiv::Base::String hashed;
        Kiv::VFS::hashedPath(url, hashed);
        device->putFile(hashed.substr(hashed.find("://") + 3), bytes);
    }
    C::createPostedTaskList();
    UI::UIMLDocumentManager::create();
    {
        // The inner scope destroys the screen before the services it was built on are torn down
        // below.
        UI::ViewController screen;
        harness.host(*screen.getView());
        screen.setLayout("build://Screen.xaml");
        // The only step in the run: the traces after each push show what setValue changes by
        // itself, without another frame.
        harness.step();
        tracePage(trace, screen, "made from the layout");
        const int32_t playstation = 1;
        // The value travels as an untyped pointer, so the type passed beside it must match the
        // variable exactly.
        screen.setValue("Family", &playstation, Kiv::RTTI::typeOf<int32_t>());
        tracePage(trace, screen, "Family = 1 pushed");
        const int32_t none = 3;
        screen.setValue("Family", &none, Kiv::RTTI::typeOf<int32_t>());
        tracePage(trace, screen, "Family = 3 pushed");
        const Kiv::Base::WString handle("Ada");
        screen.setValue("Handle", &handle, Kiv::RTTI::typeOf<Kiv::Base::WString>());
        tracePage(trace, screen, "Handle = \"Ada\" pushed");
        const bool on = true;
        // The markup has no binding for this name; the trace shows whether a value given to the
        // screen reaches the page's ConsoleBar.
        screen.setValue("ConsoleBarVisible", &on, Kiv::RTTI::typeOf<bool>());
        tracePage(trace, screen, "ConsoleBarVisible = true pushed to the screen");
        harness.unhost(*screen.getView());
        screen.setLayout(nullptr);
    }
    // Teardown runs in the reverse order of set-up: document manager, task list, file system,
    // theme, and the layout pool last.
    UI::UIMLDocumentManager::destroy();
    C::destroyPostedTaskList();
    Kiv::VFS::destroyFileSystem();
    clearKitStyleClasses();
    UI::destroyThemeRegistry();
    C::LayoutPool::destroy();
}

} // namespace Kiv::Testing
