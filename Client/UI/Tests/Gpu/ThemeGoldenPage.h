#pragma once
// A page of the game theme's controls drawn on the device from the data
// this build packed (its atlases and fonts): the theme built as start-up
// builds it, controls placed on a 1024 x 512 page shown at half size on a
// 512 x 256 harness, and the whole torn down after. For the theme's golden
// pictures under Testing/Golden/kit/.
#include "Client/UI/Kit/AbilityButtonStyles.h"
#include "Client/UI/Kit/GameTheme.h"
#include "Client/UI/Kit/PlatformFamilyIcon.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Layout/LayoutNode.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/GlyphAtlas.h"
#include "KivGameplay/Client/UI/BuffCounterControl.h"
#include "KivGameplay/Client/UI/GamertagLabel.h"
#include "KivGameplay/Client/UI/PlaqueBar.h"
#include "KivGameplay/Client/UI/PlaqueWidget.h"
#include "KivUI/Theme.h"
#include "KivVFS/FileSystem.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/SourceTree.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Kiv::Testing {

class ThemeGoldenPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::VFS::createFileSystem(false);
        Kiv::Composite::createFontManager();
        ASSERT_TRUE(Kiv::VFS::mount("build", buildPath("Data").c_str(), false));
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<UiHarness>(512, 256, true);
        ASSERT_TRUE(mpHarness->ok());
        serveShippedPictures(*mpHarness->textures());
        Kiv::Solvane::GameTheme::build();
        ASSERT_NE(Kiv::Solvane::GameTheme::themeId, 0u);
    }
    void TearDown() override
    {
        mPage.detachChildren(false, false);
        for (Kiv::Composite::Node* node : mShown)
            node->removeFromParent(false);
        mControls.clear();
        // The game's own classes, then the library's.
        Kiv::Solvane::AbilityButtonStyle::styles().clear();
        Kiv::UI::PlaqueBar::styles().clear();
        Kiv::Gameplay::PlaqueWidget::styles().clear();
        Kiv::Gameplay::PlaqueLabel::styles().clear();
        Kiv::Gameplay::BuffCounterControl::styles().clear();
        Kiv::Gameplay::GamertagLabel::styles().clear();
        Kiv::Solvane::PlatformFamilyIcon::styles().clear();
        clearThemeStyles();
        Kiv::UI::destroyThemeRegistry();
        Kiv::Solvane::GameTheme::themeId = 0;
        mpHarness.reset();
        Kiv::Base::TaskSystem::destroy();
        Kiv::Composite::GlyphAtlas::destroy();
        Kiv::Composite::destroyFontManager();
        Kiv::VFS::destroyFileSystem();
    }

    // A control of the class at (x, y), w x h page points, styled by name
    // (null: none) or, when id is not 0, by id.
    template <class Control>
    Control& place(const char* style, float x, float y, float w, float h, uint32_t id = 0)
    {
        showPage();
        auto control = std::make_unique<Control>();
        Control& made = *control;
        if (id != 0)
            made.setStyleId(id);
        else
            made.setStyleName(style);
        made.setSize(w, h);
        made.setPosition({x, y});
        mPage.addChild(&made, false);
        mControls.push_back(std::move(control));
        return made;
    }
    // The page on the harness, once.
    void showPage()
    {
        if (!mShown.empty())
            return;
        mPage.setScale({0.5f, 0.5f});
        mPage.setPosition({0.0f, 0.0f});
        mpHarness->add(mPage);
        mShown.push_back(&mPage);
    }
    // A node made elsewhere and owned here, not on the page.
    template <class Node> Node& own()
    {
        auto node = std::make_unique<Node>();
        Node& made = *node;
        mControls.push_back(std::move(node));
        return made;
    }

    // Two frames, then the picture against the golden of the name (under
    // Testing/Golden/); KIV_WRITE_GOLDENS writes it instead.
    void expectGolden(const char* name)
    {
        mpHarness->step(2, 60.0f);
        const RgbaImage image = mpHarness->snapshot();
        ASSERT_FALSE(image.rgba.empty());
        EXPECT_EQ(matchOrWriteGolden(image, name, true), "");
    }

    std::unique_ptr<UiHarness> mpHarness;
    std::vector<std::unique_ptr<Kiv::Composite::Node>> mControls;
    std::vector<Kiv::Composite::Node*> mShown;
    Kiv::Composite::LayoutNode mPage;
};

} // namespace Kiv::Testing
