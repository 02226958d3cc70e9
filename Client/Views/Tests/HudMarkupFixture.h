#pragma once
// The HUD widgets' markup bench: the UI harness (its fixture atlas draws
// the plaque-bar fixture styles), the markup types with the plaque bar's
// tag, the shipped HUD layouts compiled from their sources and served under
// "build", a document manager, a localisation table and a headless world.
#include "Client/UI/Kit/PlaqueBarMarkup.h"
#include "Common/Tests/ContentWorld.h"
#include "KivBase/Loc/Localization.h"
#include "KivComposite/Layout/LayoutPool.h"
#include "KivComposite/Root/PostedTasks.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "KivVFS/UrlText.h"
#include "Testing/MemoryFileDevice.h"
#include "Testing/PlaqueStyleFixtures.h"
#include "Testing/SourceTree.h"
#include "Testing/StringsWriter.h"
#include "Testing/UiHarness.h"
#include "Testing/UimlWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Solvane::Testing {

class HudMarkupTest : public ::testing::Test {
protected:
    // The layouts (paths under Data/, as "UI/Layouts/HUD/X.xaml") and the
    // texts ("#XXXXXXXX" keys name ids).
    // The harness's root is width x height design points.
    HudMarkupTest(std::vector<std::string> layouts, std::vector<std::pair<std::string, std::string>> texts,
                  uint32_t width = 256, uint32_t height = 128)
        : mLayouts(std::move(layouts)), mTexts(std::move(texts)), mHarness(width, height)
    {
    }
    void SetUp() override
    {
        Kiv::Composite::LayoutPool::create();
        Kiv::Testing::registerPlaqueTestTheme();
        Kiv::UI::registerUIMLCoreTypes();
        ASSERT_TRUE(registerPlaqueBarMarkup());
        Kiv::VFS::createFileSystem(false);
        mpDevice = new Kiv::Testing::MemoryFileDevice("build");
        ASSERT_TRUE(Kiv::VFS::getFileSystem()->addDevice(mpDevice));
        for (const std::string& layout : mLayouts) {
            std::ifstream file(Kiv::Testing::sourcePath("Data/" + layout));
            ASSERT_TRUE(file.good()) << layout;
            std::stringstream text;
            text << file.rdbuf();
            serve(("build://" + layout).c_str(), text.str());
        }
        Kiv::Composite::createPostedTaskList();
        Kiv::UI::UIMLDocumentManager::create();
        Kiv::Base::Localization::init();
        std::string table;
        for (const auto& [key, value] : mTexts)
            table += Kiv::Testing::stringsRecord(key, value);
        if (!table.empty()) {
            ASSERT_TRUE(Kiv::Base::Localization::loadTable(nullptr, table.data(), uint32_t(table.size()), false));
        }
    }
    void TearDown() override
    {
        Kiv::Base::Localization::shutdown();
        Kiv::UI::UIMLDocumentManager::destroy();
        Kiv::Composite::destroyPostedTaskList();
        Kiv::VFS::destroyFileSystem();
        mWorld.reset();
        Kiv::Testing::clearPlaqueTestTheme();
        Kiv::Composite::LayoutPool::destroy();
    }
    void serve(const char* url, const std::string& xml)
    {
        std::string bytes, error;
        ASSERT_TRUE(Kiv::Testing::compileUiml(xml, bytes, error)) << error;
        Kiv::Base::String hashed;
        ASSERT_TRUE(Kiv::VFS::hashedPath(url, hashed));
        mpDevice->putFile(hashed.substr(hashed.find("://") + 3), bytes);
    }
    // A bar in a fixture style: a bar without a style takes no value.
    static void styleBar(Kiv::UI::PlaqueBar* bar)
    {
        if (bar)
            bar->setStyleName("bar-two");
    }

    std::vector<std::string> mLayouts;
    std::vector<std::pair<std::string, std::string>> mTexts;
    Kiv::Testing::UiHarness mHarness;
    // Gone before the layout pool: the client world's view holds layouts.
    std::optional<ContentWorld> mWorld{std::in_place};
    Kiv::Testing::MemoryFileDevice* mpDevice = nullptr;
};

} // namespace Kiv::Solvane::Testing
