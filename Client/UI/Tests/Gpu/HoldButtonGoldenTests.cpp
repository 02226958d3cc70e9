// The hold-to-confirm button from markup drawn on the device in the game's
// theme from the data this build packed (its atlases and fonts), against
// one golden (Testing/Golden/kit/hold-button.png), byte for byte whatever
// the number of rasteriser threads. The top row: the ring empty, the ring
// half wound (held 1 s of 2), held (the ring hidden) and disabled (the
// layout's disabled tint). The bottom row is the same four buttons after a
// game pad connects, drawn in a second frame: the hold image is gone and
// the pad glyph stays centred on the ring.
#include "Client/UI/GameMarkupTypes.h"
#include "Client/UI/Kit/GameTheme.h"
#include "Client/UI/Kit/HoldButton.h"
#include "KivBase/Hash/Fnv1a.h"
#include "KivBase/Tasks/TaskSystem.h"
#include "KivComposite/Text/FontManager.h"
#include "KivComposite/Text/GlyphAtlas.h"
#include "KivUI/Theme.h"
#include "KivUIML/Core/UIMLDocumentManager.h"
#include "KivUIML/Core/UIMLTextDataLoader.h"
#include "KivUIML/Elements/ViewController.h"
#include "KivUIML/Registration/CoreRegistration.h"
#include "KivVFS/FileSystem.h"
#include "Platform/GameController/ControllerList.h"
#include "Testing/Scenarios/InGameViewWorld.h"
#include "Testing/SourceTree.h"
#include "Testing/UiHarness.h"
#include "Testing/UiScenes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

namespace C = Kiv::Composite;
namespace S = Kiv::Solvane;
namespace U = Kiv::UI;

constexpr const char* kNames[] = {"Empty", "Half", "Held", "Disabled"};

// Four hold buttons side by side, each with its label, hold image and ring
// from the menu atlas.
std::string page()
{
    std::string xml = "<ContentPage><BoxLayout Direction=\"LEFT_TO_RIGHT\" Spacing=\"8\">";
    for (const char* name : kNames) {
        xml += std::string("<HoldButton Name=\"") + name + "\" Width=\"120\" Height=\"96\"" +
               (std::strcmp(name, "Disabled") == 0 ? " Enabled=\"false\" DisabledTint=\"#808080FF\"" : "") + ">";
        xml += "<HoldButton.Label Text=\"Hold\"/>"
               "<HoldButton.HoldImage Source=\"build://MenuImages.atlas:HoldIcon\" Width=\"24\" Height=\"24\"/>"
               "<HoldButton.HoldRing Source=\"build://MenuImages.atlas:HoldRing\" Width=\"40\" Height=\"40\"/>"
               "</HoldButton>";
    }
    return xml + "</BoxLayout></ContentPage>";
}

void setPressed(S::HoldButton& button, bool pressed)
{
    if (pressed)
        button.mButtonFlags |= U::Button::kFlagPressed;
    else
        button.mButtonFlags &= uint8_t(~U::Button::kFlagPressed);
}

class HoldButtonGoldenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Kiv::Platform::resetGameControllers();
        Kiv::VFS::createFileSystem(false);
        C::createFontManager();
        ASSERT_TRUE(Kiv::VFS::mount("build", Kiv::Testing::buildPath("Data").c_str(), false));
        ASSERT_TRUE(Kiv::Base::TaskSystem::create(1 << 20));
        mpHarness = std::make_unique<Kiv::Testing::UiHarness>(512, 256, true);
        ASSERT_TRUE(mpHarness->ok());
        Kiv::Testing::serveShippedPictures(*mpHarness->textures());
        U::registerUIMLCoreTypes();
        S::registerGameMarkupTypes();
        ASSERT_NE(U::UIMLDocumentManager::create(), nullptr);
        S::GameTheme::build();
        ASSERT_NE(S::GameTheme::themeId, 0u);
    }
    void TearDown() override
    {
        for (U::ViewController* view : {&mTop, &mBottom}) {
            if (view->getView())
                view->getView()->removeFromParent(false);
            view->instantiate(nullptr);
        }
        Kiv::Platform::resetGameControllers();
        U::UIMLDocumentManager::destroy();
        Kiv::Testing::clearThemeStyles();
        U::destroyThemeRegistry();
        S::GameTheme::themeId = 0;
        mpHarness.reset();
        Kiv::Base::TaskSystem::destroy();
        C::GlyphAtlas::destroy();
        C::destroyFontManager();
        Kiv::VFS::destroyFileSystem();
    }

    // The four buttons of a row, instantiated into the view at y.
    bool open(U::ViewController& view, float y, S::HoldButton* (&buttons)[4])
    {
        view.instantiate(&mDocument);
        auto* root = view.getView();
        if (!root)
            return false;
        root->setSize(512.0f, 128.0f);
        // A content page is placed by its centre.
        root->setPosition({256.0f, y + 64.0f});
        mpHarness->add(*root);
        for (int i = 0; i < 4; ++i) {
            buttons[i] = dynamic_cast<S::HoldButton*>(root->existingMember(Kiv::Base::hashFnv1a(kNames[i])));
            if (!buttons[i])
                return false;
        }
        return true;
    }
    // Held (pressed 2.5 s, past its hold time), then half wound (pressed
    // 1 s of 2), on the bench's frames; the others idle.
    void wind(S::HoldButton* (&buttons)[4])
    {
        setPressed(*buttons[2], true);
        mpHarness->step(90, 60.0f);
        setPressed(*buttons[1], true);
        mpHarness->step(60, 60.0f);
    }

    std::unique_ptr<Kiv::Testing::UiHarness> mpHarness;
    U::UIMLDocument mDocument;
    U::ViewController mTop;
    U::ViewController mBottom;
};

TEST_F(HoldButtonGoldenTest, TheRingStatesDisabledAndWithAPad)
{
    const std::string xml = page();
    U::UIMLTextDataLoader reader;
    mDocument.mpRoot = reader.read(reinterpret_cast<const uint8_t*>(xml.data()), xml.size());
    ASSERT_NE(mDocument.mpRoot, nullptr);
    S::HoldButton* top[4] = {};
    ASSERT_TRUE(open(mTop, 0.0f, top));
    wind(top);
    EXPECT_NEAR(top[1]->holdRing().mWindingEnd, 0.5f, 1e-4f);
    EXPECT_TRUE(top[2]->isHeld());
    EXPECT_FALSE(top[2]->holdRing().isActive());
    EXPECT_FALSE(top[3]->isEnabled());
    const Kiv::Testing::RgbaImage first = mpHarness->snapshot();
    ASSERT_EQ(first.rgba.size(), size_t(512 * 256 * 4));

    // The pad connects: the next layout hides the hold images.
    mTop.getView()->removeFromParent(false);
    ASSERT_NE(Kiv::Platform::connectVirtualController(7, "Xbox One", "Pad"), nullptr);
    S::HoldButton* bottom[4] = {};
    ASSERT_TRUE(open(mBottom, 128.0f, bottom));
    wind(bottom);
    // Laid out by its parent's layout: the pad hides every hold image.
    for (S::HoldButton* button : bottom)
        EXPECT_FALSE(button->holdImage().isVisible());
    const Kiv::Testing::RgbaImage second = mpHarness->snapshot();
    ASSERT_EQ(second.rgba.size(), first.rgba.size());

    // The top half from the first frame, the bottom half from the second.
    Kiv::Testing::RgbaImage image = first;
    const size_t half = size_t(512 * 128 * 4);
    std::memcpy(image.rgba.data() + half, second.rgba.data() + half, half);
    EXPECT_EQ(Kiv::Testing::matchOrWriteGolden(image, "kit/hold-button", true), "");
}

} // namespace
