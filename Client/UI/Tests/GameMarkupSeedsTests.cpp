// The game markup fuzz target's checked-in seeds, shown as that target
// shows them (compiled, served, shown by a view with the built-in and the
// game's tags, then let go): every game tag with values that do not
// convert, NaN and huge sizes, long frame names and corners out of range
// takes its fall-back without a sanitizer report.
#include "Client/UI/GameMarkupTypes.h"
#include "Client/UI/Kit/BadgeTopicRegistry.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/SourceTree.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace C = Kiv::Composite;
namespace UI = Kiv::UI;

TEST(GameMarkupSeeds, EverySeedShowsAndGoesCleanly)
{
    C::LayoutPool::create();
    C::createPostedTaskList();
    Kiv::VFS::createFileSystem(false);
    auto* device = new Kiv::Testing::MemoryFileDevice("build");
    ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(device));
    UI::UIMLDocumentManager::create();
    UI::registerUIMLCoreTypes();
    Kiv::Solvane::registerGameMarkupTypes();
    Kiv::Solvane::BadgeTopicRegistry::create();
    const std::filesystem::path folder = Kiv::Testing::sourcePath("Testing/Fuzz/corpus/gamemarkup");
    size_t seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string bytes, error;
        ASSERT_TRUE(Kiv::Testing::compileUiml(text.str(), bytes, error)) << error;
        device->clearFiles();
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath("build://UI/Fuzz.xaml", hashed));
        device->putFile(hashed.substr(hashed.find("://") + 3), bytes);
        {
            UI::ViewController view;
            view.setLayout("build://UI/Fuzz.xaml");
            EXPECT_NE(view.document(), nullptr);
            view.setLayout(nullptr);
        }
        C::runPostedTasks();
        UI::UIMLDocumentManager::get()->dropDocuments();
        ++seeds;
    }
    EXPECT_GE(seeds, 7u);
    Kiv::Solvane::BadgeTopicRegistry::destroy();
    UI::UIMLDocumentManager::destroy();
    Kiv::VFS::destroyFileSystem();
    C::destroyPostedTaskList();
    C::LayoutPool::destroy();
}

} // namespace
