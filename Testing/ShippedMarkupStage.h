#pragma once
// The stage on which the layouts the game ships are read and drawn as the
// game does: the build's data mounted under "build" before the theme's
// assets look for a file system (so they keep to it), a task system, a
// 512 x 256 device, the theme's fonts and atlases made current, the markup
// types of the engine and the game registered and a document manager on
// that theme. The test removes what it drew before `tearDown`.
#include "Client/UI/GameMarkupTypes.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/GlyphAtlas.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "Testing/RenderHarness.h"
#include "Testing/SourceTree.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace Kiv::Testing {

class ShippedMarkupStage {
public:
    static constexpr uint32_t kWidth = 512;
    static constexpr uint32_t kHeight = 256;

    // Call under ASSERT_NO_FATAL_FAILURE.
    void setUp()
    {
        Kiv::VFS::createFileSystem(false);
        Kiv::Composite::createFontManager();
        ASSERT_TRUE(Kiv::VFS::mount("build", buildPath("Data").c_str(), false));
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<UiHarness>(kWidth, kHeight, true);
        ASSERT_TRUE(mpHarness->ok());
        mpAssets = std::make_unique<UiThemeAssets>(*mpHarness);
        ASSERT_TRUE(mpAssets->ok());
        const uint32_t theme = mpAssets->registerTheme();
        ASSERT_NE(theme, 0u);
        Kiv::UI::registerUIMLCoreTypes();
        Kiv::Solvane::registerGameMarkupTypes();
        Kiv::UI::UIMLDocumentManager* manager = Kiv::UI::UIMLDocumentManager::create();
        ASSERT_NE(manager, nullptr);
        manager->setTheme(theme);
    }
    void tearDown()
    {
        if (Kiv::UI::UIMLDocumentManager::get())
            Kiv::UI::UIMLDocumentManager::destroy();
        mpAssets.reset();
        mpHarness.reset();
        Kiv::Base::TaskSystem::destroy();
        Kiv::Composite::GlyphAtlas::destroy();
        Kiv::Composite::destroyFontManager();
        Kiv::VFS::destroyFileSystem();
    }

    UiHarness& harness() { return *mpHarness; }

    // Design points per pixel near the phone's canvas.
    static constexpr float kPhoneScale = 0.3125f;
    // The node shown at the image's size, scaled to it, in the middle, after
    // two frames; the test takes it off the stage before tearDown.
    void place(Kiv::Composite::LayoutNode& node, float scale = kPhoneScale)
    {
        node.setSize(float(kWidth) / scale, float(kHeight) / scale);
        node.setScale({scale, scale});
        node.setPosition({float(kWidth) / 2.0f, float(kHeight) / 2.0f});
        mpHarness->add(node);
        mpHarness->step(2, 60.0f);
    }

private:
    std::unique_ptr<UiHarness> mpHarness;
    std::unique_ptr<UiThemeAssets> mpAssets;
};

} // namespace Kiv::Testing
