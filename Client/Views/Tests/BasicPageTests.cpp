// The plain page's setters over layouts that lack each named part in turn:
// a missing part makes its setter do nothing; the health bar shows only
// with its flag and a present target; the console bar value once shown.
#include "Client/Views/BasicPage/BasicPage.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace Kiv::Solvane {
namespace {

namespace C = Kiv::Composite;
namespace UI = Kiv::UI;
using Kiv::Base::hashFnv1a;

// The test's own list of omissions repeats these names, so a part added here also needs an entry
// there. A name that page() has no branch for becomes a plain layout node.
constexpr const char* kParts[] = {"Content", "Background", "BackButton", "HealthBar", "RerollButton", "ConsoleBar"};

// Writes every part except the named one, so "HealthBar" yields the other five; null leaves
// nothing out and has to be tested before the std::string is built from it. Only the console bar's
// visibility is bound to a published value.
std::string page(const char* missing)
{
    std::string xml = "<ContentPage><StackLayout Mode=\"STACK_ALL\">";
    for (const char* part : kParts) {
        if (missing && std::string(part) == missing)
            continue;
        if (std::string(part) == "Background")
            xml += "<Image Name=\"Background\"/>";
        else if (std::string(part) == "BackButton" || std::string(part) == "RerollButton")
            xml += std::string("<PushButton Name=\"") + part + "\"/>";
        else if (std::string(part) == "ConsoleBar")
            xml += "<LayoutNode Name=\"ConsoleBar\" Visible=\"{Binding Path=ConsoleBarVisible}\"/>";
        else
            xml += std::string("<LayoutNode Name=\"") + part + "\"/>";
    }
    return xml + "</StackLayout></ContentPage>";
}

class BasicPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        C::LayoutPool::create();
        UI::registerUIMLCoreTypes();
        Kiv::VFS::createFileSystem(false);
        // The fixture never deletes the device itself; it keeps the pointer so that serve() can
        // put files on it later.
        mpDevice = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(mpDevice));
        C::createPostedTaskList();
        UI::UIMLDocumentManager::create();
    }
    // Takes things down in the reverse of the order SetUp made them.
    void TearDown() override
    {
        UI::UIMLDocumentManager::destroy();
        C::destroyPostedTaskList();
        Kiv::VFS::destroyFileSystem();
        C::LayoutPool::destroy();
    }
    // Call this before constructing a BasicPage, which reads the layout under kLayoutPath. A
    // failed ASSERT leaves only this helper; the calling test runs on.
    void serve(const std::string& xml)
    {
        std::string bytes, error;
        ASSERT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(BasicPage::kLayoutPath, hashed));
        mpDevice->putFile(hashed.substr(hashed.find("://") + 3), bytes);
        // Each pass serves different content under the same path, so a document kept from the pass
        // before would hide the new one.
        UI::UIMLDocumentManager::get()->dropDocuments();
    }
    // An absent part counts as not shown, so a false result alone doesn't tell hidden from absent.
    static bool shown(BasicPage& page, const char* part)
    {
        C::Node* node = page.getView()->existingMember(hashFnv1a(part));
        return node && node->isVisible();
    }

    Kiv::Testing::UiHarness mHarness{320, 240};
    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
};

// The target is the address of the test's own bool, so flipping that bool changes the answer
// without setting the target again.
bool present(void* target) { return *static_cast<bool*>(target); }

TEST_F(BasicPageTest, AMissingPartMakesItsSetterDoNothing)
{
    // The cast gives the list one element type, since a bare nullptr would not deduce together
    // with the strings.
    for (const char* missing : {static_cast<const char*>(nullptr), "Content", "Background", "BackButton", "HealthBar",
                                "RerollButton", "ConsoleBar"}) {
        SCOPED_TRACE(missing ? missing : "none missing");
        serve(page(missing));
        BasicPage page;
        EXPECT_EQ(page.contentNode() != nullptr, !missing || std::string(missing) != "Content");
        page.setBackButtonVisible(false);
        page.setBackgroundVisible(false);
        page.setRerollVisible(false);
        page.setConsoleBarVisible(false);
        page.setBackgroundImage("build://MenuImages.atlas", "ring");
        page.setBackgroundLayout("build://Nowhere.xaml");
        page.setCurrencyVisible(true);
        // Runs after the image and layout calls, so it also shows that neither brings a hidden
        // background back.
        for (const char* part : {"Background", "BackButton", "RerollButton", "ConsoleBar"})
            EXPECT_FALSE(shown(page, part)) << part;
        // The health bar: its flag and a present target.
        bool alive = true;
        EXPECT_FALSE(shown(page, "HealthBar")) << "no target";
        page.setHealthBarTarget(&present, &alive);
        // Nothing has set the flag yet, so the bar showing here means the flag starts on.
        EXPECT_EQ(shown(page, "HealthBar"), !missing || std::string(missing) != "HealthBar");
        alive = false;
        // Setting the flag asks for the target again: the flag is on, but the target now answers
        // false.
        page.setHealthBarVisible(true);
        EXPECT_FALSE(shown(page, "HealthBar")) << "the target is gone";
        alive = true;
        page.setHealthBarVisible(false);
        EXPECT_FALSE(shown(page, "HealthBar"));
        page.setConsoleBarVisible(true);
        EXPECT_EQ(shown(page, "ConsoleBar"), !missing || std::string(missing) != "ConsoleBar");
    }
}

} // namespace
} // namespace Kiv::Solvane
