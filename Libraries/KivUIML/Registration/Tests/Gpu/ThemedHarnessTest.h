#pragma once
// The set-up the markup golden pages share: a task system of the test's
// own, a 480 x 256 UI harness on the Metal stand-in, the built-in theme's
// assets registered as a theme, and the markup types. A test's own SetUp
// calls this one first and stops when it failed; its TearDown releases its
// own things first.
#include "KivBase/Tasks/TaskSystem.h"
#include "KivUIML/Core/BaseElement.h"
#include "KivUIML/Core/DocumentThemeRecord.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

namespace Kiv::Testing {

class ThemedHarnessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<UiHarness>(480, 256, true);
        ASSERT_TRUE(mpHarness->ok());
        mpAssets = std::make_unique<UiThemeAssets>(*mpHarness);
        ASSERT_TRUE(mpAssets->ok());
        mTheme = mpAssets->registerTheme();
        ASSERT_NE(mTheme, 0u);
        Kiv::UI::registerUIMLCoreTypes();
    }
    void TearDown() override
    {
        mpAssets.reset();
        mpHarness.reset();
        Kiv::Base::TaskSystem::destroy();
    }

    std::unique_ptr<UiHarness> mpHarness;
    std::unique_ptr<UiThemeAssets> mpAssets;
    uint32_t mTheme = 0;
};

// One markup page shown by one view controller over the themed harness,
// optionally under a theme document of the test's own. The view is let go
// before the page's elements, and both before the harness.
class ThemedPageTest : public ThemedHarnessTest {
protected:
    void SetUp() override
    {
        ThemedHarnessTest::SetUp();
        if (HasFatalFailure())
            return;
        mpView = std::make_unique<Kiv::UI::ViewController>();
    }
    void TearDown() override
    {
        if (mpView) {
            mpView->getView()->removeFromParent(false);
            mpView->instantiate(nullptr);
        }
        mpView.reset();
        Kiv::UI::destroyThemeRecord(mpRecord);
        mpRecord = nullptr;
        mpThemeRoot.reset();
        if (Kiv::UI::UIMLDocumentManager::get())
            Kiv::UI::UIMLDocumentManager::destroy();
        ThemedHarnessTest::TearDown();
    }

    static Kiv::UI::BaseElement* read(const std::string& xml)
    {
        Kiv::UI::UIMLTextDataLoader reader;
        return reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    }
    // Styles the pages by a theme document, read into the document
    // manager's theme; a test's SetUp calls it after this one's.
    void useThemeDocument(const std::string& xml)
    {
        Kiv::UI::UIMLDocumentManager* manager = Kiv::UI::UIMLDocumentManager::create();
        manager->setTheme(mTheme);
        mpThemeRoot.reset(read(xml));
        ASSERT_NE(mpThemeRoot, nullptr);
        mpRecord = Kiv::UI::buildThemeRecord(manager, mpThemeRoot.get());
        ASSERT_NE(mpRecord, nullptr);
    }
    // Reads the page and shows it on the whole 480 x 256 harness, its view
    // placed at (x, y): a layout-node root by its top left corner, a content
    // page by its centre.
    void showPage(const std::string& xml, float x, float y)
    {
        mPageDocument.mpRoot = read(xml);
        ASSERT_NE(mPageDocument.mpRoot, nullptr);
        mpView->getView()->setSize(480.0f, 256.0f);
        mpView->getView()->setPosition({x, y});
        mpHarness->add(*mpView->getView());
        mpView->instantiate(&mPageDocument);
    }

    std::unique_ptr<Kiv::UI::BaseElement> mpThemeRoot;
    Kiv::UI::DocumentThemeRecord* mpRecord = nullptr;
    std::unique_ptr<Kiv::UI::ViewController> mpView;
    // Owns the page's elements.
    Kiv::UI::UIMLDocument mPageDocument;
};

} // namespace Kiv::Testing
