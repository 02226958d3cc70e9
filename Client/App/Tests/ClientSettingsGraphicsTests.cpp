// The graphics and display half of the preference store: the keys on the
// user settings file, the renderer's forward program the shader levels
// choose, the device sections of "Defaults.ini", the brightness overlay and
// the display configuration record.
#include "Client/App/BootConfig.h"
#include "Client/App/Settings/ClientSettings.h"
#include "Client/App/Settings/DisplayConfig.h"
#include "Client/App/StartupSettings.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Ini/IniSettings.h"
#include "KivComposite/Node/ViewNode.h"
#include "KivComposite/Nodes/BrightnessNode.h"
#include "KivComposite/Root/Library.h"
#include "KivComposite/Root/Root.h"
#include "KivComposite/Root/RootServices.h"
#include "KivRasterizer/Backend/Backend.h"
#include "KivRasterizer/Frame/FrameArenas.h"
#include "KivRasterizer/FrontEnd/RenderPasses.h"
#include "KivRasterizer/FrontEnd/ShaderData.h"
#include "KivRasterizer/FrontEnd/ShaderResources.h"
#include "Testing/ForwardProgram.h"
#include "Testing/RecordingBackend.h"
#include "Testing/ShaderDataWriter.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace ClientSettings = Kiv::Solvane::ClientSettings;
using Kiv::Solvane::StartupSettings;

namespace {


// Runs the preference functions on a scratch user settings file and compares the stored text, the
// value read back and the effect on the renderer, the overlay or the display record. Most checks
// read the file's text through player(), past the getters, which shows whether a value was limited
// when it was written or when it was read. useStartup() replaces the start-up settings and can be
// called again in the middle of a test. Tests that need the renderer or the node tree start it
// themselves.
class GraphicsSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { useStartup(""); }
    void TearDown() override
    {
        // The start-up settings outlive the fixture object, so they are reset here. The front end
        // is shut down only if it is running, as just some of the tests start it.
        StartupSettings::reset();
        if (Kiv::Rasterizer::isFrontEndStarted())
            Kiv::Rasterizer::shutdownFrontEnd();
    }
    // A start-up settings file with the text.
    void useStartup(const std::string& text)
    {
        // A failed ASSERT leaves this helper but not the test that called it. The file must be
        // written and named as the configuration before the reload, which reads it.
        ASSERT_TRUE(mUser.writeBeside("Startup.ini", text));
        mUser.use({"--config", mUser.fileBeside("Startup.ini")});
        StartupSettings::resetAndLoad();
    }
    // The current player's stored text of a key, empty when absent.
    std::string player(const char* key) const
    {
        std::string section;
        // The question mark keeps "no current player" apart from an absent key, which gives an
        // empty string.
        if (!ClientSettings::currentPlayerSection(section))
            return "?";
        return Kiv::Base::IniSettings::getString(mUser.path().c_str(), section.c_str(), key, "").c_str();
    }
    uint32_t forwardSelector() const
    {
        return Kiv::Rasterizer::getRenderPass(Kiv::Rasterizer::kRenderPassForward)->selector();
    }

    Kiv::Testing::UserSettingsFile mUser;
};

TEST_F(GraphicsSettingsTest, ShaderLevelsAreHeldAndChooseTheForwardProgram)
{
    Kiv::Rasterizer::initFrontEnd(0);
    // mMinimum and mSelectorBefore set the scene, and mStored and mSelector are the results. A
    // level of 5 is stored as 2 and leaves the selector at whatever it was, hence two such rows,
    // one starting from 1 and one from 0.
    struct Case {
        const char* mName;
        int32_t mMinimum;
        int32_t mLevel;
        uint32_t mSelectorBefore;
        const char* mStored;
        uint32_t mSelector;
    };
    // Selector 0 is the pass's high program, 1 its low one.
    const Case cases[] = {
        {"above the range: 2, the pass left", 0, 5, 1, "2", 1},
        {"above the range keeps a high pass too", 0, 5, 0, "2", 0},
        {"0: the high program", 0, 0, 1, "0", 0},
        {"1: the low program", 0, 1, 0, "1", 1},
        {"below the minimum of 1: 1 and low", 1, 0, 0, "1", 1},
        {"negative with minimum 0: 0", 0, -3, 1, "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mName);
        // The minimum is written as a plain key. Setting it to 1 through setMinShaderLevel would
        // also withdraw the high program, which the last row still needs.
        ClientSettings::setUserInt("graphics_min_shader_lod", c.mMinimum);
        // Rows that expect a choice start from the opposite selector, so they pass only if
        // setShaderLevel really writes it.
        Kiv::Rasterizer::getRenderPass(0)->setSelector(c.mSelectorBefore);
        ClientSettings::setShaderLevel(c.mLevel);
        EXPECT_EQ(player("graphics_shader_lod"), c.mStored);
        EXPECT_EQ(forwardSelector(), c.mSelector);
    }
    // A stored level out of range reads as stored.
    ClientSettings::setUserText("graphics_shader_lod", "7");
    EXPECT_EQ(ClientSettings::shaderLevel(), 7);
}

TEST_F(GraphicsSettingsTest, AMinimumOfOneWithdrawsTheHighProgramsForGood)
{
    Kiv::Rasterizer::initFrontEnd(0);
    // The lookup takes a pointer and a count, so a local holding one name serves as a list of one.
    const uint32_t high = Kiv::Rasterizer::kPassForwardHigh;
    ClientSettings::setMinShaderLevel(0);
    ClientSettings::setMinShaderLevel(2);
    // Index 0 means that the name is still known; a withdrawn name gives kNoPassIndex.
    EXPECT_EQ(Kiv::Rasterizer::findPassIndex(&high, 1), 0u) << "only 1 withdraws";
    EXPECT_EQ(forwardSelector(), 0u);
    ClientSettings::setMinShaderLevel(1);
    EXPECT_EQ(player("graphics_min_shader_lod"), "1");
    EXPECT_EQ(Kiv::Rasterizer::findPassIndex(&high, 1), Kiv::Rasterizer::kNoPassIndex);
    // The pass moves to the low program along with the withdrawal, with no call to setShaderLevel.
    EXPECT_EQ(forwardSelector(), 1u);
    // The stored level is not held to the new minimum until it is set.
    ClientSettings::setMinShaderLevel(0);
    ClientSettings::setShaderLevel(0);
    // With the minimum back at 0 the level can be stored as 0 again, but the lookup below shows
    // that the stored text no longer says which programs exist.
    EXPECT_EQ(player("graphics_shader_lod"), "0");
    EXPECT_EQ(Kiv::Rasterizer::findPassIndex(&high, 1), Kiv::Rasterizer::kNoPassIndex);
}

// A shader with a high and a low forward program, read as the loader reads
// it: each program goes to the slot of its pass name, when the name is
// known.
class TwoProgramShader {
public:
    // Writes a shader file in memory, parses it and builds the record from the result, so the pass
    // names are matched by the real loading code. Which slots get filled therefore depends on the
    // names known at the moment of construction.
    TwoProgramShader()
    {
        using namespace Kiv::Rasterizer;
        Kiv::Testing::ShaderDataProgram highProgram;
        highProgram.mCode = Kiv::Testing::shaderCodeNaming("high");
        // The low program is a copy with other code, so the two differ in nothing else.
        Kiv::Testing::ShaderDataProgram lowProgram = highProgram;
        lowProgram.mCode = Kiv::Testing::shaderCodeNaming("low");
        Kiv::Testing::ShaderDataSection section;
        // The section takes the id of the backend in use, and the parse below is given the same
        // id, so it finds this section.
        section.mId = uint8_t(shaderSectionId(getBackendKind()));
        section.mPrograms = {highProgram, lowProgram};
        // Each pair joins a pass name to an index in mPrograms: high to 0 and low to 1.
        section.mPasses = {{kPassForwardHigh, 0}, {kPassForwardLow, 1}};
        const std::vector<uint8_t> file = Kiv::Testing::writeShaderData({section});
        ParsedShader parsed;
        parseShaderData(file.data(), file.size(), section.mId, "two.shader", parsed);
        buildShader(parsed, &mRecord);
        mHandle.mpRecord = &mRecord;
    }
    ~TwoProgramShader() { Kiv::Testing::freeShaderPrograms(mRecord); }
    // A copy would free the same programs a second time, and its handle would still point at the
    // first object's record.
    TwoProgramShader(const TwoProgramShader&) = delete;
    TwoProgramShader& operator=(const TwoProgramShader&) = delete;

    // The program the forward pass draws the shader with.
    const Kiv::Rasterizer::ShaderProgram* drawnWith(Kiv::Rasterizer::FrameArenas& arenas)
    {
        using namespace Kiv::Rasterizer;
        // Asks the pass for a real draw item and follows the item's pass index back to the
        // program, so the selector is tested through its effect. The result is null if there is no
        // item or it is of another type. The program still belongs to this shader.
        DrawItem* item = getRenderPass(kRenderPassForward)->createDrawItem(arenas, &mHandle, 0, 0);
        auto* keyed = dynamic_cast<KeyedDrawItem*>(item);
        return keyed ? programAt(&mHandle, keyed->mPassIndex) : nullptr;
    }
    // Slot 0 is the high program and slot 1 the low one; a slot is null if its name was not known
    // at loading.
    const Kiv::Rasterizer::ShaderProgram* at(uint8_t slot) const { return mRecord.mpPrograms[slot]; }

private:
    Kiv::Rasterizer::ShaderRecord mRecord;
    Kiv::Rasterizer::ShaderHandle mHandle{&mRecord, nullptr};
};

TEST_F(GraphicsSettingsTest, TheShaderLevelDecidesWhichProgramDraws)
{
    Kiv::Testing::RecordingBackend backend;
    Kiv::Rasterizer::initFrontEnd(1);
    Kiv::Rasterizer::FrameArenas arenas;
    {
        // The block ends this shader's life, and frees its programs, before the high program is
        // withdrawn below.
        TwoProgramShader shader;
        // Both slots must be filled, or the comparisons below could pass as null against null.
        ASSERT_NE(shader.at(0), nullptr);
        ASSERT_NE(shader.at(1), nullptr);
        ClientSettings::setShaderLevel(0);
        EXPECT_EQ(shader.drawnWith(arenas), shader.at(0)) << "level 0 draws the forward_high program";
        ClientSettings::setShaderLevel(1);
        EXPECT_EQ(shader.drawnWith(arenas), shader.at(1));
        ClientSettings::setShaderLevel(2);
        EXPECT_EQ(shader.drawnWith(arenas), shader.at(1)) << "level 2 leaves the choice";
    }
    // Level 0 is chosen first, so the low program drawn below comes from the new minimum and not
    // from an earlier level.
    ClientSettings::setShaderLevel(0);
    ClientSettings::setMinShaderLevel(1);
    {
        TwoProgramShader later;
        // The name was unknown when this shader was loaded, so its high program got no slot.
        EXPECT_EQ(later.at(0), nullptr) << "no high program once withdrawn";
        // Without this check the next line would also pass if both sides were null.
        EXPECT_NE(later.drawnWith(arenas), nullptr);
        EXPECT_EQ(later.drawnWith(arenas), later.at(1));
        // Even a level of 0 cannot bring it back.
        ClientSettings::setMinShaderLevel(0);
        ClientSettings::setShaderLevel(0);
        EXPECT_EQ(later.drawnWith(arenas), later.at(1));
    }
    arenas.resetHalves();
}

TEST_F(GraphicsSettingsTest, DeviceSectionsApplyInFileOrderKeyByKey)
{
    // A header may list several patterns, parted by spaces. HW_ID_IPHONE_1 fits the first device
    // section through the star and the second by its full name, so its rate is set to 30 and then
    // to 60, while graphics_ssao=0 from the first stays. Patterns must fit the whole id: OTHER
    // does not cover OTHER_DEVICE.
    ASSERT_TRUE(mUser.writeBeside("Defaults.ini", "[Common]\nrestore_defaults=3\n"
                                                  "[HW_ID_IPHONE_* OTHER]\ngraphics_target_fps=30\ngraphics_ssao=0\n"
                                                  "graphics_game_scale=0.5\nshow_hud_glyphs=0\n"
                                                  "[HW_ID_IPHONE_1]\ngraphics_target_fps=60\n"
                                                  "graphics_scale_mode=fixed_540_and_a_name_of_more_than_31\n"
                                                  "show_ability_glyphs=1\n"
                                                  "[HW_ID_IPAD_?]\ngraphics_shader_lod=2\n"));
    const std::string defaults = mUser.fileBeside("Defaults.ini");
    // The results are texts because they are compared with the file as stored; a scale of 0.5 is
    // written as 0.500000.
    struct Case {
        const char* mId;
        const char* mFps;
        const char* mSsao;
        const char* mScale;
        const char* mShader;
        const char* mMode;
        const char* mAbility;
        const char* mHud;
    };
    const Case cases[] = {
        // Both sections: the later one's rate, the earlier one's other keys.
        {"HW_ID_IPHONE_1", "60", "0", "0.500000", "0", "fixed_540_and_a_name_of_more_th", "1", "0"},
        // The prefix pattern alone.
        {"HW_ID_IPHONE_12", "30", "0", "0.500000", "0", "dynamic", "0", "0"},
        {"HW_ID_IPAD_3", "0", "1", "0.700000", "2", "dynamic", "0", "1"},
        // "?" is one character; nothing applies: the start values.
        {"HW_ID_IPAD_10", "0", "1", "0.700000", "0", "dynamic", "0", "1"},
        {"OTHER_DEVICE", "0", "1", "0.700000", "0", "dynamic", "0", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mId);
        // The user file is emptied for each id, so a value left by the previous device cannot pass
        // for this one's.
        ASSERT_TRUE(mUser.write(""));
        ClientSettings::applyDeviceGraphicsDefaultsFrom(defaults.c_str(), c.mId);
        // The glyph keys have a function of their own, which reads the same sections; the last two
        // columns depend on it.
        ClientSettings::applyDeviceGlyphDefaultsFrom(defaults.c_str(), c.mId);
        EXPECT_EQ(player("graphics_target_fps"), c.mFps);
        EXPECT_EQ(player("graphics_ssao"), c.mSsao);
        EXPECT_EQ(player("graphics_game_scale"), c.mScale);
        EXPECT_EQ(player("graphics_shader_lod"), c.mShader);
        // A mode name is cut to 31 characters, so the long one ends in "more_th". It is stored
        // although it is no known mode.
        EXPECT_EQ(player("graphics_scale_mode"), c.mMode);
        EXPECT_EQ(player("show_ability_glyphs"), c.mAbility);
        EXPECT_EQ(player("show_hud_glyphs"), c.mHud);
        // No section names these two keys, yet they are stored too, with their start values.
        EXPECT_EQ(player("graphics_dynamic_shadows"), "1");
        EXPECT_EQ(player("graphics_min_shader_lod"), "0");
    }
    // Without the file every start value is stored.
    ASSERT_TRUE(mUser.write(""));
    ClientSettings::applyDeviceGraphicsDefaultsFrom(mUser.fileBeside("none.ini").c_str(), "HW_ID_IPHONE_1");
    EXPECT_EQ(player("graphics_scale_mode"), "dynamic");
    EXPECT_EQ(player("graphics_skip_high_mipmap"), "0");
    EXPECT_EQ(player("graphics_shadowing"), "1");
}

TEST_F(GraphicsSettingsTest, MalformedDefaultsGiveTheStartValues)
{
    const std::string defaults = mUser.fileBeside("Defaults.ini");
    // In turn: a header that is never closed, an empty header before a good section, values that
    // overflow or are not numbers or booleans, and stray bytes.
    const char* const files[] = {
        "[HW_ID_X\ngraphics_target_fps=30\n",
        "[]\n[HW_ID_X]\ngraphics_target_fps=30\n",
        "[HW_ID_X]\ngraphics_target_fps=99999999999999999999\ngraphics_game_scale=nan\ngraphics_ssao=maybe\n",
        "\x01\x02\xff[[[]]]==\n",
    };
    for (const char* text : files) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(mUser.writeBeside("Defaults.ini", text));
        ASSERT_TRUE(mUser.write(""));
        ClientSettings::applyDeviceGraphicsDefaultsFrom(defaults.c_str(), "HW_ID_X");
        // The checks ask for a usable range, not for exact values, since the second file also
        // holds a well-formed rate of 30. 8 is the highest scale mode index.
        EXPECT_GE(ClientSettings::targetFps(), 0);
        EXPECT_LE(ClientSettings::scaleMode(), 8u);
    }
}

TEST_F(GraphicsSettingsTest, ScaleModesByExactName)
{
    // Case and a trailing space count, so "Fixed_900" and "fixed_900 " are unknown. An unknown
    // name reads as 0, the same as "dynamic", so the index alone cannot tell them apart.
    const std::pair<const char*, uint32_t> cases[] = {
        {"dynamic", 0}, {"fixed_320", 1}, {"fixed_480", 2},  {"fixed_540", 3},  {"fixed_720", 4},  {"fixed_900", 5},
        {"fixed_1080", 6}, {"fixed_1440", 7}, {"fixed_4k", 8}, {"Fixed_900", 0}, {"fixed_900 ", 0}, {"", 0},
    };
    EXPECT_EQ(ClientSettings::scaleMode(), 0u) << "nothing stored";
    for (const auto& [name, index] : cases) {
        ClientSettings::setScaleMode(name);
        EXPECT_EQ(ClientSettings::scaleMode(), index) << name;
    }
    ClientSettings::setScaleMode(nullptr);
    // A null name is stored as empty text.
    EXPECT_EQ(player("graphics_scale_mode"), "");
    // The saved preferences normalise an unknown name.
    ClientSettings::setScaleMode("Fixed_900");
    // setScaleMode keeps the text as given, so an unknown name stays in the file until this call
    // replaces it. The known name below comes through unchanged.
    ClientSettings::applySavedPreferences();
    EXPECT_EQ(player("graphics_scale_mode"), "dynamic");
    ClientSettings::setScaleMode("fixed_4k");
    ClientSettings::applySavedPreferences();
    EXPECT_EQ(player("graphics_scale_mode"), "fixed_4k");
}

TEST_F(GraphicsSettingsTest, GameScaleFollowsTheStartUpOverride)
{
    // An override of 0.5 wins over the stored 0.9. Without one, the clamped read holds the stored
    // value to 0.3 to 0.8, so 0.9 gives 0.8 and 0.1 gives 0.3, and with nothing stored the result
    // is 0.7. Overrides of -2 and 1.5 are ignored, and the stored 0.6 is used.
    struct Case {
        const char* mStartup;
        const char* mStored; // null: none
        float mClamped;
        float mUnclamped;
    };
    const Case cases[] = {
        {"graphics_game_scale=0.5", "0.9", 0.5f, 0.5f},
        {"", "0.9", 0.8f, 0.9f},
        {"", "0.1", 0.3f, 0.1f},
        {"", nullptr, 0.7f, 0.7f},
        {"graphics_game_scale=-2", "0.6", 0.6f, 0.6f},
        {"graphics_game_scale=1.5", "0.6", 0.6f, 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mStartup);
        useStartup(std::string("[Settings]\n") + c.mStartup + "\n");
        // useStartup changes just the start-up file, so the stored scale of the previous row has
        // to be cleared here.
        ASSERT_TRUE(mUser.write(""));
        if (c.mStored)
            ClientSettings::setUserText("graphics_game_scale", c.mStored);
        EXPECT_FLOAT_EQ(ClientSettings::gameScale(true), c.mClamped);
        EXPECT_FLOAT_EQ(ClientSettings::gameScale(false), c.mUnclamped);
    }
    // An override in force is stored by the saved preferences.
    useStartup("[Settings]\ngraphics_game_scale=0.5\n");
    // The player's 0.9 is lost from the file: saving writes the override over it.
    ClientSettings::setGameScale(0.9f);
    ClientSettings::applySavedPreferences();
    EXPECT_EQ(player("graphics_game_scale"), "0.500000");
}

TEST_F(GraphicsSettingsTest, StoredResolutions)
{
    struct Case {
        const char* mText; // null: none stored
        bool mRead;
        int32_t mWidth;
        int32_t mHeight;
    };
    // The read succeeds when both numbers are there and above zero. On failure the outputs may
    // still have changed: "1920" sets the width alone, and "0x5" sets both. A caller must go by
    // the result, not by the numbers.
    const Case cases[] = {
        {"1920x1080", true, 1920, 1080}, {nullptr, false, -1, -1}, {"", false, -1, -1},
        {"1920", false, 1920, -1},       {"0x5", false, 0, 5},    {"-640x480", false, -640, 480},
        {"x1080", false, -1, -1},        {"800x-2", false, 800, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mText ? c.mText : "(none)");
        ASSERT_TRUE(mUser.write(""));
        if (c.mText)
            ClientSettings::setUserText("game_resolution", c.mText);
        // Starting from -1 shows which outputs a failed read left alone.
        int32_t width = -1, height = -1;
        EXPECT_EQ(ClientSettings::gameResolution(width, height), c.mRead);
        EXPECT_EQ(width, c.mWidth);
        EXPECT_EQ(height, c.mHeight);
    }
    // The setter writes the same form that the reader parses.
    ClientSettings::setGameResolution(2560, 1440);
    EXPECT_EQ(player("game_resolution"), "2560x1440");
}

TEST_F(GraphicsSettingsTest, BrightnessIsStoredHeldAndDrivesTheOverlay)
{
    struct Level {
        float mStored;
        float mLevel;
    };
    // The level is the offset plus the scale times the stored value: 0.25 + 0.5 * 1.0 = 0.75 for
    // the last row. The full range of the preference thus covers just the middle half of the
    // overlay's.
    const Level levels[] = {{0.0f, 0.25f}, {0.5f, 0.5f}, {1.0f, 0.75f}};
    EXPECT_FLOAT_EQ(ClientSettings::brightness(), 0.5f);
    for (const Level& l : levels) {
        ClientSettings::setBrightness(false, l.mStored);
        const ClientSettings::BrightnessLevel level = ClientSettings::brightnessNodeLevel();
        EXPECT_FLOAT_EQ(level.mLevel, l.mLevel) << l.mStored;
        EXPECT_FLOAT_EQ(level.mScale, 0.5f);
        EXPECT_FLOAT_EQ(level.mOffset, 0.25f);
    }
    // Without an overlay only the value is stored.
    ClientSettings::setBrightness(true, 0.2f);
    EXPECT_EQ(player("brightness"), "0.200000");

    Kiv::Composite::initialize(nullptr);
    auto* overlay = new Kiv::Composite::BrightnessNode();
    // The parent owns the node, so the test never deletes it. It must not be used after the
    // shutdown at the end.
    overlay->setFlag(Kiv::Composite::kNodeOwnedByParent, true);
    Kiv::Composite::getRoot()->addChild(overlay, true);
    ClientSettings::setBrightness(true, 1.4f);
    EXPECT_EQ(player("brightness"), "1.000000");
    // 0.25 + 0.5 * 1.4 = 0.95, while the stored value is held to 1. Had the held value been used,
    // the overlay would be at 0.75.
    EXPECT_FLOAT_EQ(overlay->getBrightness(), 0.95f) << "the overlay takes the value as given";
    ClientSettings::setBrightness(true, -1.0f);
    EXPECT_EQ(player("brightness"), "0.000000");
    // The formula gives 0.25 - 0.5 = -0.25 here, and the overlay reads 0.
    EXPECT_FLOAT_EQ(overlay->getBrightness(), 0.0f);
    ClientSettings::setBrightness(true, std::nanf(""));
    // Not-a-number is stored as 0, so it never reaches the file.
    EXPECT_EQ(player("brightness"), "0.000000");
    // Another node of the name is no overlay.
    overlay->setNameHash(0);
    auto* other = new Kiv::Composite::ViewNode();
    other->setNameHash(Kiv::Composite::hashNodeName(Kiv::Composite::BrightnessNode::kName));
    other->setFlag(Kiv::Composite::kNodeOwnedByParent, true);
    Kiv::Composite::getRoot()->addChild(other, true);
    ClientSettings::setBrightness(true, 0.5f);
    EXPECT_EQ(player("brightness"), "0.500000");
    Kiv::Composite::shutdown();
}

TEST_F(GraphicsSettingsTest, TheDisplayConfiguration)
{
    Kiv::Solvane::DisplayConfig config;
    // These two fields start with junk, so the zeros expected below prove that the initialisation
    // writes them.
    config.designWidth = 5;
    config.marginLeft = 9;
    ClientSettings::initDisplayConfig(config);
    EXPECT_EQ(config.title, "Ashveil");
    EXPECT_EQ(config.windowStyle, 1u);
    EXPECT_EQ(config.width, 1280u);
    EXPECT_EQ(config.height, 720u);
    EXPECT_EQ(config.designWidth, 0u);
    EXPECT_EQ(config.designHeight, 0u);
    EXPECT_EQ(config.displayFlag, 0u);
    EXPECT_EQ(config.marginLeft + config.marginTop + config.marginRight + config.marginBottom, 0u);
    EXPECT_FLOAT_EQ(config.scale, 1.0f);
    EXPECT_FALSE(config.fullscreen);

    useStartup("[Settings]\nresolution=1920x1080\ngraphics_app_scale=0.8\nfullscreen=1\n");
    // Loads over the same record: the title and window style stay as they were, while the size,
    // scale and fullscreen flag follow the start-up file. The design size, 0 until now, is filled
    // in by this call.
    ClientSettings::loadDisplayConfig(config);
    EXPECT_EQ(config.title, "Ashveil");
    EXPECT_EQ(config.windowStyle, 1u);
    EXPECT_EQ(config.width, 1920u);
    EXPECT_EQ(config.height, 1080u);
    EXPECT_EQ(config.designWidth, 2424u);
    EXPECT_EQ(config.designHeight, 1200u);
    EXPECT_EQ(config.displayFlag, 1u);
    EXPECT_FLOAT_EQ(config.scale, 0.8f);
    EXPECT_TRUE(config.fullscreen) << "the start-up setting until the player sets one";
    // The start-up file still says fullscreen=1, so the false below shows that the player's stored
    // choice wins once there is one.
    ClientSettings::setFullscreen(false);
    ClientSettings::loadDisplayConfig(config);
    EXPECT_FALSE(config.fullscreen);
}

TEST_F(GraphicsSettingsTest, PlainKeysAndTheirDefaults)
{
    // Each row ties a key to its getter and setter through function pointers, so a new on/off
    // preference needs one more row.
    struct Case {
        const char* mKey;
        bool (*mGet)();
        void (*mSet)(bool);
        bool mDefault;
    };
    const Case cases[] = {
        {"graphics_fow_smoothing", ClientSettings::fowSmoothing, ClientSettings::setFowSmoothing, true},
        {"graphics_character_ao", ClientSettings::characterAo, ClientSettings::setCharacterAo, true},
        {"graphics_ssao", ClientSettings::ssao, ClientSettings::setSsao, true},
        {"graphics_ssreflections", ClientSettings::screenSpaceReflections, ClientSettings::setScreenSpaceReflections,
         true},
        {"graphics_skip_high_mipmap", ClientSettings::skipHighMipmap, ClientSettings::setSkipHighMipmap, false},
        {"graphics_shadowing", ClientSettings::shadowing, ClientSettings::setShadowing, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.mGet(), c.mDefault) << c.mKey;
        // Storing the opposite of the default means that neither check below can pass on the
        // default alone.
        c.mSet(!c.mDefault);
        EXPECT_EQ(player(c.mKey), c.mDefault ? "0" : "1");
        EXPECT_EQ(c.mGet(), !c.mDefault) << c.mKey;
    }
    ClientSettings::setDynamicShadows(false);
    ClientSettings::setCinematicMode(true);
    // These two are checked as stored text, without a getter.
    EXPECT_EQ(player("graphics_dynamic_shadows"), "0");
    EXPECT_EQ(player("graphics_cinematic_mode"), "1");
    // Nothing is stored yet, so this is the default rate.
    EXPECT_FLOAT_EQ(ClientSettings::internalRenderRate(), 1.0f);
    ClientSettings::setInternalRenderRate(0.5f);
    EXPECT_FLOAT_EQ(ClientSettings::internalRenderRate(), 0.5f);
    ClientSettings::setTargetFps(45);
    EXPECT_EQ(ClientSettings::targetFps(), 45);
}

} // namespace
