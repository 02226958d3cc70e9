// Glyphs and icons: which symbol names the pad and keyboard images ask the
// platform for (by system version, vendor and element names), and the
// drawing step over placeholder symbol images.
#include "KivBase/Memory/Memory.h"
#include "KivGameEntry/Input/GamepadManagerAppleExtended.h"
#include "KivGameEntry/Input/KeyGlyphs.h"
#include "KivGameEntry/Input/Keys.h"
#include "KivGameEntry/Input/SymbolImage.h"
#include "Platform/GameController/ControllerList.h"
#include "Platform/GameController/SymbolImages.h"
#include "Platform/UIKit/DeviceProfile.h"
#include "Testing/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace Kiv::Input;
using Kiv::Platform::ControllerRef;
using Names = std::vector<std::string>;

namespace {

// Judges glyphs by the symbol names requested, not by pixels. With no image registered every
// drawing fails after trying all its candidates, so the lookup log holds the full list in order.
// The pad device is a plain member and input is never initialised; its glyph calls find pads by
// their position among the connected controllers.
class GlyphFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Controllers, symbol images, lookup logging and the system version are all shared by the
        // process, so SetUp puts them in a known state and TearDown puts them back.
        Kiv::Platform::resetGameControllers();
        Kiv::Platform::clearSymbolImages();
        Kiv::Platform::setSymbolLookupLogging(true);
        mSavedVersion = profile().mSystemVersion;
        // A recent version is the default, so names that depend on the version are available
        // unless a test lowers it.
        setVersion("17.0");
    }
    void TearDown() override
    {
        Kiv::Platform::setSymbolLookupLogging(false);
        Kiv::Platform::clearSymbolImages();
        Kiv::Platform::resetGameControllers();
        profile().mSystemVersion = mSavedVersion;
    }

    // Returns a reference to the shared profile, so setVersion changes the version every later
    // glyph call sees. A test may switch it several times.
    static Kiv::Platform::DeviceProfile& profile() { return Kiv::Platform::DeviceProfile::current(); }
    static void setVersion(const char* version) { profile().mSystemVersion = version; }

    // The names asked for by one button glyph; the drawing fails (no images).
    Names buttonLookups(uint32_t button, uint32_t controller, bool fill)
    {
        uint8_t* pixels = nullptr;
        uint32_t width = 0, height = 0;
        // Failure is the expected result, and the pixel pointer has to stay null, so there is
        // nothing to free. Taking the log also empties it, which lets consecutive calls each be
        // compared with their own names only.
        EXPECT_FALSE(mPads.renderButtonGlyph(button, controller, fill, &pixels, &width, &height));
        EXPECT_EQ(pixels, nullptr);
        return Kiv::Platform::takeSymbolLookups();
    }

    static Names keyLookups(uint32_t key)
    {
        uint8_t* pixels = nullptr;
        uint32_t width = 0, height = 0;
        // Fill is off, so a key asks for one name at most. An empty result means the key has no
        // glyph in the current version.
        EXPECT_FALSE(renderKeyGlyph(key, false, &pixels, &width, &height));
        return Kiv::Platform::takeSymbolLookups();
    }

    // Registers an image with a single grid cell, so all its pixels carry the same coverage value.
    // A test can then tell which image was drawn from one byte. The assertion leaves only this
    // helper, not the calling test.
    static void registerSquare(const char* name, uint8_t coverage)
    {
        Kiv::Platform::SymbolImage image;
        image.mWidth = 3.0;
        image.mHeight = 2.0;
        image.mColumns = 1;
        image.mRows = 1;
        image.mCoverage = {coverage};
        ASSERT_TRUE(Kiv::Platform::registerSymbolImage(name, image));
    }

    GamepadManagerAppleExtended mPads;
    std::string mSavedVersion;
};

using GlyphButtons = GlyphFixture;
using GlyphIcons = GlyphFixture;
using GlyphKeys = GlyphFixture;
using GlyphDrawing = GlyphFixture;

} // namespace

// --- Pad buttons -------------------------------------------------------------

TEST_F(GlyphButtons, FallbackNamesBeforeVersion14)
{
    // The version is just below 14, so the name set on the element below must be ignored and the
    // built-in one used.
    setVersion("13.7");
    ControllerRef pad = Kiv::Platform::connectVirtualController(1, "Xbox One", "Xbox Wireless Controller");
    // Element names exist only from version 14; these stay unused.
    pad->setSymbolName(Kiv::Platform::kElementDpadUp, "dpad.up.fill");

    EXPECT_EQ(buttonLookups(GAMEPAD_BUTTON_D_UP, 0, false), Names{"chevron.up.square.fill"});
    // For a filled glyph, ".fill" is appended to the name and tried first, then the name as it is.
    // The suffix is added even if the name already ends in it, hence the doubled form.
    EXPECT_EQ(buttonLookups(GAMEPAD_BUTTON_D_UP, 0, true),
              (Names{"chevron.up.square.fill.fill", "chevron.up.square.fill"}));
    EXPECT_EQ(buttonLookups(GAMEPAD_BUTTON_D_RIGHT, 0, false), Names{"chevron.right.square.fill"});
}

TEST_F(GlyphButtons, FallbackColumnsByVendor)
{
    // The row is the button number. The first column is for a PlayStation vendor name, the second
    // for any other vendor; only the four face buttons, rows 0 to 3, differ. No element has a name
    // here, so the table is used although the version is 17.
    const char* const expected[16][2] = {
        {"square", "x.circle"},
        {"triangle", "y.circle"},
        {"circle", "b.circle"},
        {"xmark", "a.circle"},
        {"chevron.up.square.fill", "chevron.up.square.fill"},
        {"chevron.right.square.fill", "chevron.right.square.fill"},
        {"chevron.down.square.fill", "chevron.down.square.fill"},
        {"chevron.left.square.fill", "chevron.left.square.fill"},
        {"r.square", "r.square"},
        {"l.square", "l.square"},
        {"r.circle.fill", "r.circle.fill"},
        {"l.circle.fill", "l.circle.fill"},
        {"circle.fill", "circle.fill"},
        {"line.horizontal.3", "line.horizontal.3"},
        {"square.on.square", "square.on.square"},
        {"l.circle", "l.circle"},
    };
    Kiv::Platform::connectVirtualController(1, "DualShock 4", "DUALSHOCK 4 Wireless Controller");
    Kiv::Platform::connectVirtualController(2, "DualSense", "DualSense Wireless Controller"); // not upper case
    // The vendor comparison depends on case: the second pad is a DualSense by category, but its
    // mixed-case vendor name puts it in the second column, so button 0 asks for "x.circle" and not
    // "square".
    for (uint32_t button = 0; button < 16; ++button) {
        EXPECT_EQ(buttonLookups(button, 0, false), Names{expected[button][0]}) << button;
        EXPECT_EQ(buttonLookups(button, 1, false), Names{expected[button][1]}) << button;
    }
}

TEST_F(GlyphButtons, PlayStationFaceButtonsIgnoreFill)
{
    Kiv::Platform::connectVirtualController(1, "DualSense", "DUALSENSE Wireless Controller");
    // A single lookup shows that "square.fill" is not even tried: fill is dropped for these four
    // buttons before any name is built.
    EXPECT_EQ(buttonLookups(GAMEPAD_BUTTON_LEFT, 0, true), Names{"square"});
    EXPECT_EQ(buttonLookups(GAMEPAD_BUTTON_BOTTOM, 0, true), Names{"xmark"});
    // Other buttons keep the caller's fill.
    EXPECT_EQ(buttonLookups(GAMEPAD_BUTTON_RBUMP, 0, true), (Names{"r.square.fill", "r.square"}));
}

TEST_F(GlyphButtons, ElementNamesFromVersion14)
{
    // 14.0 is the lowest version in which element names count, so this tests the boundary itself.
    setVersion("14.0");
    ControllerRef pad = Kiv::Platform::connectVirtualController(1, "DualSense", "DUALSENSE");
    pad->setSymbolName(Kiv::Platform::kElementButtonX, "square.circle");
    pad->setSymbolName(Kiv::Platform::kElementLeftThumbstick, "l.joystick");
    pad->setSymbolName(Kiv::Platform::kElementButtonHome, "house.circle");
    // The platform's name keeps the caller's fill, even on a PlayStation pad.
    EXPECT_EQ(buttonLookups(GAMEPAD_BUTTON_LEFT, 0, true), (Names{"square.circle.fill", "square.circle"}));
    // Button 15 takes its name from the left thumbstick element, not from the thumbstick's button.
    EXPECT_EQ(buttonLookups(15, 0, false), Names{"l.joystick"});
    EXPECT_EQ(buttonLookups(GAMEPAD_BUTTON_VENDOR, 0, false), Names{"house.circle"});
    // An element without a name falls back.
    EXPECT_EQ(buttonLookups(GAMEPAD_BUTTON_TOP, 0, false), Names{"triangle"});
}

TEST_F(GlyphButtons, ButtonsAbove15AndMissingControllersGiveFalse)
{
    // Index 0 is a pad without the profile and index 1 a complete one. The empty results at index
    // 1 are therefore due to the button number, and the one at index 0 to the pad.
    Kiv::Platform::connectVirtualController(1, "Xbox One", "Remote", false);
    Kiv::Platform::connectVirtualController(2, "Xbox One", "Xbox Wireless Controller");
    EXPECT_EQ(buttonLookups(GAMEPAD_LOGICAL_BUTTON_OK, 1, false), Names{});
    EXPECT_EQ(buttonLookups(16, 1, false), Names{});
    EXPECT_EQ(buttonLookups(GAMEPAD_BUTTON_LEFT, 0, false), Names{}); // no extended profile
    EXPECT_EQ(buttonLookups(GAMEPAD_BUTTON_LEFT, 2, false), Names{}); // past the list
    EXPECT_EQ(buttonLookups(GAMEPAD_BUTTON_LEFT, kNoPad, false), Names{});
}

TEST_F(GlyphButtons, AnyPadPicksTheCurrentOrTheFirstProfile)
{
    // The expected name reveals which pad was chosen: "square" can only come from the DUALSHOCK
    // vendor, "x.circle" only from the Xbox pad. The pad without a profile comes first in the list
    // on purpose.
    Kiv::Platform::connectVirtualController(1, "Xbox One", "Remote", false);
    Kiv::Platform::connectVirtualController(2, "DualShock 4", "DUALSHOCK 4");
    Kiv::Platform::connectVirtualController(3, "Xbox One", "Xbox Wireless Controller");
    // From version 14 the current controller (the latest connected).
    EXPECT_EQ(buttonLookups(GAMEPAD_BUTTON_LEFT, kAnyPad, false), Names{"x.circle"});
    // Before, the first controller with a profile.
    setVersion("13.0");
    // Index 0 has no profile, so the search moves on to the second controller.
    EXPECT_EQ(buttonLookups(GAMEPAD_BUTTON_LEFT, kAnyPad, false), Names{"square"});
    // A current controller without a profile is passed over.
    setVersion("14.0");
    Kiv::Platform::disconnectVirtualController(3);
    Kiv::Platform::disconnectVirtualController(1);
    // Connected last, this pad becomes the current controller but has no profile, so the choice
    // falls back to the first one that has, id 2. Connecting it any earlier would not make it the
    // current one.
    Kiv::Platform::connectVirtualController(4, "Xbox One", "Remote", false);
    EXPECT_EQ(buttonLookups(GAMEPAD_BUTTON_LEFT, kAnyPad, false), Names{"square"});
    Kiv::Platform::resetGameControllers();
    // With no controller at all nothing is asked for; there is no default vendor to fall back on.
    EXPECT_EQ(buttonLookups(GAMEPAD_BUTTON_LEFT, kAnyPad, false), Names{});
}

// --- Pad axes and icons ------------------------------------------------------

TEST_F(GlyphIcons, AxisGlyphsNeedElementNames)
{
    ControllerRef pad = Kiv::Platform::connectVirtualController(1, "Xbox One", "Xbox Wireless Controller");
    pad->setSymbolName(Kiv::Platform::kElementLeftThumbstick, "l.joystick");
    pad->setSymbolName(Kiv::Platform::kElementRightTrigger, "rt.rectangle.roundedtop");
    pad->setSymbolName(Kiv::Platform::kElementLeftShoulder, "lb.rectangle.roundedbottom");
    struct Case {
        uint32_t mAxis;
        Names mLookups;
    };
    // Both directions of a stick share the thumbstick's name. Unlike buttons, axes have no
    // built-in names: the right stick has none set, so nothing is looked up.
    const Case cases[] = {
        {GAMEPAD_AXIS_LTHUMB_X, {"l.joystick"}},
        {GAMEPAD_AXIS_LTHUMB_Y, {"l.joystick"}},
        {GAMEPAD_AXIS_RTRIG, {"rt.rectangle.roundedtop"}},
        {GAMEPAD_AXIS_LBUMP, {"lb.rectangle.roundedbottom"}},
        {GAMEPAD_AXIS_RTHUMB_X, {}}, // no name
        {GAMEPAD_AXIS_MAX, {}},
    };
    uint8_t* pixels = nullptr;
    uint32_t width = 0, height = 0;
    for (const Case& c : cases) {
        EXPECT_FALSE(mPads.renderAxisGlyph(c.mAxis, 0, false, &pixels, &width, &height));
        EXPECT_EQ(Kiv::Platform::takeSymbolLookups(), c.mLookups) << c.mAxis;
    }
    // The same axis that worked above gives nothing before version 14, although its name is still
    // set.
    setVersion("13.4");
    EXPECT_FALSE(mPads.renderAxisGlyph(GAMEPAD_AXIS_LTHUMB_X, 0, false, &pixels, &width, &height));
    EXPECT_EQ(Kiv::Platform::takeSymbolLookups(), Names{});
}

TEST_F(GlyphIcons, ControllerAndDeviceIconsByVersion)
{
    struct Case {
        const char* mVersion;
        bool mbKeyboard; // keyboard device icon, else controller icon
        uint32_t mIcon;
        Names mLookups;
    };
    // The rows sit on both sides of each version limit: the d-pad and button icons appear at 14,
    // the arrow keys at 17, with 16.4 still too early. Each function also refuses the other's
    // sources, so a keyboard has no controller icon and a gamepad no device icon.
    const Case cases[] = {
        {"13.0", false, CONTROL_SOURCE_GAMEPAD, {"gamecontroller"}},
        {"13.0", false, CONTROL_SOURCE_GAMEPAD_DPAD, {}},
        {"14.0", false, CONTROL_SOURCE_GAMEPAD_DPAD, {"dpad"}},
        {"13.0", false, CONTROL_SOURCE_GAMEPAD_BUTTONS, {}},
        {"14.0", false, CONTROL_SOURCE_GAMEPAD_BUTTONS, {"circle.grid.cross"}},
        {"17.0", false, CONTROL_SOURCE_KEYBOARD, {}},
        {"13.0", true, CONTROL_SOURCE_KEYBOARD, {"keyboard"}},
        {"16.4", true, CONTROL_SOURCE_KEYBOARD_ARROWS, {}},
        {"17.0", true, CONTROL_SOURCE_KEYBOARD_ARROWS, {"arrowkeys"}},
        {"17.0", true, CONTROL_SOURCE_MOUSE, {}},
        {"17.0", true, CONTROL_SOURCE_GAMEPAD, {}},
    };
    uint8_t* pixels = nullptr;
    uint32_t width = 0, height = 0;
    // No controller is connected and the controller icon is asked for pad 3, so the result depends
    // on the icon and the version alone.
    for (const Case& c : cases) {
        setVersion(c.mVersion);
        if (c.mbKeyboard)
            EXPECT_FALSE(renderDeviceIcon(c.mIcon, false, &pixels, &width, &height));
        else
            EXPECT_FALSE(mPads.renderControllerIcon(c.mIcon, 3, false, &pixels, &width, &height));
        EXPECT_EQ(Kiv::Platform::takeSymbolLookups(), c.mLookups) << c.mVersion << " " << c.mIcon;
    }
}

// --- Keys --------------------------------------------------------------------

TEST_F(GlyphKeys, NamesByKeyAndVersion)
{
    struct Case {
        const char* mVersion;
        uint32_t mKey;
        Names mLookups;
    };
    // Several keys change name with the version and are listed on both sides of the limit:
    // backspace and tab at 15, space at 16, the left arrow at 17. Digits on the number pad share
    // the names of the main row. Keys without a glyph, and numbers such as 4000, must ask for
    // nothing.
    const Case cases[] = {
        {"13.0", KEY_A, {"a.square"}},
        {"13.0", KEY_Z, {"z.square"}},
        {"13.0", KEY_1, {"1.square"}},
        {"13.0", KEY_NUMPAD9, {"9.square"}},
        {"13.0", KEY_0, {"0.square"}},
        {"13.0", KEY_NUMPAD0, {"0.square"}},
        {"17.0", KEY_ESCAPE, {"escape"}},
        {"17.0", KEY_RETURN, {"escape"}}, // shares the escape glyph
        {"17.0", KEY_CAPSLOCK, {"capslock"}},
        {"17.0", KEY_NUM_SUB, {"minus.square"}},
        {"17.0", KEY_RSHIFT, {"shift"}},
        {"17.0", KEY_LCONTROL, {"control"}},
        {"17.0", KEY_RALT, {"alt"}},
        {"17.0", KEY_NUM_MUL, {"multiply.square"}},
        {"13.0", KEY_COMMAND, {}},
        {"14.0", KEY_COMMAND, {"command.square"}},
        {"14.0", KEY_BACKSPACE, {"delete.left"}},
        {"15.0", KEY_BACKSPACE, {"delete.backward"}},
        {"14.0", KEY_TAB, {"arrow.right.to.line"}},
        {"15.0", KEY_TAB, {"arrow.right.to.line.compact"}},
        {"15.0", KEY_SPACE, {"minus.rectangle"}},
        {"16.0", KEY_SPACE, {"space"}},
        {"16.0", KEY_LEFT, {"arrow.left.square"}},
        {"17.0", KEY_LEFT, {"arrowkeys.left.filled"}},
        {"17.0", KEY_DOWN, {"arrowkeys.down.filled"}},
        {"17.0", KEY_F1, {}},
        {"17.0", KEY_NUM_ENTER, {}},
        {"17.0", 105, {}},
        {"17.0", 4000, {}},
    };
    for (const Case& c : cases) {
        // The name is chosen during the call, so the version has to be set before each lookup.
        setVersion(c.mVersion);
        EXPECT_EQ(keyLookups(c.mKey), c.mLookups) << c.mVersion << " key " << c.mKey;
    }
}

// --- Drawing -----------------------------------------------------------------

TEST_F(GlyphDrawing, WhiteCoverageBitmapOfTheImageSize)
{
    Kiv::Platform::SymbolImage image;
    // The bitmap takes its size from the image's points, cut down to whole numbers: 4.9 by 2.0
    // gives 4 by 2 pixels, not 5 by 2.
    image.mWidth = 4.9; // points, truncated
    image.mHeight = 2.0;
    image.mColumns = 2;
    image.mRows = 2;
    // Four coverage values, row by row. Stretched over 4 by 2 pixels, each column covers two
    // pixels and each row one, so 0, 255 becomes 0, 0, 255, 255.
    image.mCoverage = {0, 255, 128, 64};
    ASSERT_TRUE(Kiv::Platform::registerSymbolImage("square", image));
    Kiv::Platform::connectVirtualController(1, "DualSense", "DUALSENSE");

    uint8_t* pixels = nullptr;
    uint32_t width = 0, height = 0;
    // Fill is requested, but this face button ignores it, so the image registered under the plain
    // name is found.
    ASSERT_TRUE(mPads.renderButtonGlyph(GAMEPAD_BUTTON_LEFT, 0, true, &pixels, &width, &height));
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 4u);
    EXPECT_EQ(height, 2u);
    const uint8_t expected[2][4] = {{0, 0, 255, 255}, {128, 128, 64, 64}};
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Rows follow each other without padding, four bytes per pixel: the pixel at x 2, y 1
            // starts at byte (1 * 4 + 2) * 4 = 24.
            const uint8_t* pixel = pixels + (y * width + x) * 4;
            // All four channels hold the coverage, alpha included, which is white already
            // multiplied by its alpha.
            for (int channel = 0; channel < 4; ++channel)
                EXPECT_EQ(pixel[channel], expected[y][x]) << x << "," << y << " channel " << channel;
        }
    }
    // After a successful drawing the bitmap belongs to the caller, who releases it with
    // memFreeArray.
    Kiv::Base::memFreeArray(pixels);

    // The platform keeps only the configuration of the latest request, so it is read right after
    // the drawing it belongs to.
    const Kiv::Platform::SymbolConfiguration configuration = Kiv::Platform::lastSymbolConfiguration();
    EXPECT_EQ(configuration.mPointSize, 100.0);
    EXPECT_EQ(configuration.mWeight, 4);
    EXPECT_EQ(configuration.mScale, 2);
}

TEST_F(GlyphDrawing, FilledFormFirstThenThePlainName)
{
    // The coverage values mark the images: 10 for the plain keyboard, 20 for the filled one, 30
    // for the key. One byte then shows which name was used.
    registerSquare("keyboard", 10);
    registerSquare("keyboard.fill", 20);
    registerSquare("a.square", 30);
    struct Case {
        uint32_t mKey; // kNoKey: the keyboard icon
        bool mbFill;
        uint8_t mCoverage;
    };
    const Case cases[] = {
        {kNoKey, true, 20},
        {kNoKey, false, 10},
        {KEY_A, true, 30}, // no filled form: the plain image
    };
    for (const Case& c : cases) {
        uint8_t* pixels = nullptr;
        uint32_t width = 0, height = 0;
        const bool drawn = c.mKey == kNoKey
                               ? renderDeviceIcon(CONTROL_SOURCE_KEYBOARD, c.mbFill, &pixels, &width, &height)
                               : renderKeyGlyph(c.mKey, c.mbFill, &pixels, &width, &height);
        // Has to be fatal, because the pixels are read next and would still be null after a failed
        // drawing.
        ASSERT_TRUE(drawn);
        EXPECT_EQ(width, 3u);
        EXPECT_EQ(height, 2u);
        EXPECT_EQ(pixels[3], c.mCoverage);
        // Every successful drawing hands over a new bitmap, so it is freed in each round.
        Kiv::Base::memFreeArray(pixels);
    }
}

TEST_F(GlyphDrawing, ImagesWithoutAPixelAreNotDrawn)
{
    Kiv::Platform::SymbolImage image;
    // A width of 0.9 is cut down to 0 pixels. Registration accepts the image, since its grid is
    // consistent, and only the drawing refuses it, however tall it is.
    image.mWidth = 0.9;
    image.mHeight = 40.0;
    image.mColumns = 1;
    image.mRows = 1;
    image.mCoverage = {255};
    ASSERT_TRUE(Kiv::Platform::registerSymbolImage("thin", image));
    // A grid that does not match its size is refused.
    image.mColumns = 2;
    // Two columns by one row need two coverage values, but there is one. The name stays
    // unregistered, so drawing it below fails as well.
    EXPECT_FALSE(Kiv::Platform::registerSymbolImage("broken", image));

    uint8_t* pixels = nullptr;
    // The sevens are markers: a failed drawing must leave the caller's pointer and sizes
    // untouched.
    uint32_t width = 7, height = 7;
    // The capture has to exist before the drawing, or the message would be missed.
    Kiv::Testing::LogCapture capture;
    EXPECT_FALSE(renderSymbolImage("thin", false, &pixels, &width, &height));
    EXPECT_TRUE(capture.contains("\"thin\" has no drawable size"));
    EXPECT_FALSE(renderSymbolImage("broken", false, &pixels, &width, &height));
    EXPECT_FALSE(renderSymbolImage(nullptr, false, &pixels, &width, &height));
    EXPECT_EQ(pixels, nullptr);
    EXPECT_EQ(width, 7u);
    EXPECT_EQ(height, 7u);
}
