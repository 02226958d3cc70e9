/*
 * Writes small ini files, names them through "--config" and checks what StartupSettings and the
 * kiosk mode make of them. The fixture's load() replaces Startup.ini and the program's words, then
 * resets and reloads, so each call starts from defaults. Settings, kiosk mode and gDeviceInfo are
 * shared by the whole process. TearDown() therefore puts back what a test changed, also after a
 * fatal assertion.
 */
#include "Client/App/Settings/ClientSettings.h"
#include "Client/App/StartupSettings.h"
#include "KivBase/Device/DeviceInfo.h"
#include "KivBase/Device/DeviceNames.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace ClientSettings = Kiv::Solvane::ClientSettings;
using Kiv::Solvane::StartupSettings;

namespace {

class StartupSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mSavedFamily = Kiv::Base::gDeviceInfo.mDeviceFamily;
        mSavedHardware = Kiv::Base::gDeviceInfo.mHardwareId;
    }
    void TearDown() override
    {
        ClientSettings::releaseKiosk();
        StartupSettings::reset();
        Kiv::Base::gDeviceInfo.mDeviceFamily = mSavedFamily;
        Kiv::Base::gDeviceInfo.mHardwareId = mSavedHardware;
    }
    // "Startup.ini" with the text, named by "--config" with the extra words.
    void load(const std::string& text, std::vector<std::string> words = {})
    {
        ASSERT_TRUE(mUser.writeBeside("Startup.ini", text));
        // The extra words follow the "--config" pair. The vector is a copy, so the caller's table
        // keeps its own words.
        words.insert(words.begin(), {"--config", mUser.fileBeside("Startup.ini")});
        mUser.use(words);
        EXPECT_TRUE(StartupSettings::resetAndLoad());
    }
    // Looks an id up by name among 0 to 63 and answers -1 when none matches. strcmp needs a
    // non-null name for every id tried.
    static int32_t hardwareId(const char* name)
    {
        for (int32_t id = 0; id < 64; ++id)
            if (std::strcmp(Kiv::Base::hardwareIdName(id), name) == 0)
                return id;
        return -1;
    }

    Kiv::Testing::UserSettingsFile mUser;
    uint32_t mSavedFamily = 0;
    int32_t mSavedHardware = 0;
};

TEST_F(StartupSettingsTest, Resolutions)
{
    struct Case {
        const char* mText; // null: no key
        int32_t mWidth;
        int32_t mHeight;
    };
    // Width and height stand or fall together: "800x-1" gives 1280x720, not 800x720. Text after a
    // complete pair is ignored, and 99999999999 is refused because it does not fit 32 bits.
    const Case cases[] = {
        {"1920x1080", 1920, 1080}, {"1920", 1280, 720},  {"0x0", 1280, 720},    {"-5x600", 1280, 720},
        {"800x-1", 1280, 720},     {"abc", 1280, 720},   {nullptr, 1280, 720}, {"640x480junk", 640, 480},
        {"99999999999x600", 1280, 720}, {"800x99999999999", 1280, 720}, {"x600", 1280, 720},
    };
    for (const Case& c : cases) {
        load(c.mText ? std::string("[Settings]\nresolution=") + c.mText + "\n" : std::string("[Settings]\n"));
        EXPECT_EQ(StartupSettings::resolution().mWidth, c.mWidth) << (c.mText ? c.mText : "none");
        EXPECT_EQ(StartupSettings::resolution().mHeight, c.mHeight) << (c.mText ? c.mText : "none");
    }
}

TEST_F(StartupSettingsTest, Languages)
{
    struct Case {
        const char* mFile;
        std::vector<std::string> mWords;
        int32_t mIndex;
    };
    // The command line wins over the file: "fr" alone gives 4, but with "--language ja" the answer
    // is 7. The unknown "xx" gives 1, as "id" does.
    const Case cases[] = {
        {"[Settings]\nlanguage=fr\n", {"--language", "vi"}, 1},
        {"[Settings]\nlanguage=fr\n", {"--language", "ja"}, 7},
        {"[Settings]\nlanguage=fr\n", {}, 4},
        {"[Settings]\nlanguage=id\n", {}, 1},
        {"[Settings]\nlanguage=xx\n", {}, 1},
        {"[Settings]\nlanguage=pt-BR\n", {}, 10},
    };
    for (const Case& c : cases) {
        load(c.mFile, c.mWords);
        EXPECT_EQ(StartupSettings::languageIndex(), c.mIndex) << c.mFile;
    }
}

TEST_F(StartupSettingsTest, ScalesVolumesAndTheFlags)
{
    Kiv::Base::gDeviceInfo.mHardwareId = hardwareId("HW_ID_IPAD_3");
    ASSERT_GE(Kiv::Base::gDeviceInfo.mHardwareId, 0);
    // A scale of zero or less counts as not given. The app scale then comes out as 0.625 under
    // this hardware id, the game scale as 1.
    load("[Settings]\ngraphics_app_scale=0\ngraphics_game_scale=-1\n");
    EXPECT_FLOAT_EQ(StartupSettings::appScale(), 0.625f);
    EXPECT_FLOAT_EQ(StartupSettings::gameScale(), 1.0f);
    // Positive scales in the file win over the value the hardware id would give.
    load("[Settings]\ngraphics_app_scale=0.8\ngraphics_game_scale=0.5\n");
    EXPECT_FLOAT_EQ(StartupSettings::appScale(), 0.8f);
    EXPECT_FLOAT_EQ(StartupSettings::gameScale(), 0.5f);
    // The same zero scale now gives 1, so the 0.625 above belongs to the first id.
    Kiv::Base::gDeviceInfo.mHardwareId = hardwareId("HW_ID_IPAD_3L");
    load("[Settings]\ngraphics_app_scale=0\n");
    EXPECT_FLOAT_EQ(StartupSettings::appScale(), 1.0f);
    // Scales that are not finite numbers are no scales.
    load("[Settings]\ngraphics_app_scale=inf\ngraphics_game_scale=1e300\n");
    // 1e300 is a finite double but lies far beyond the largest float, about 3.4e38, so it must be
    // refused just like "inf".
    EXPECT_FLOAT_EQ(StartupSettings::appScale(), 1.0f);
    EXPECT_FLOAT_EQ(StartupSettings::gameScale(), 1.0f);
    load("[Settings]\ngraphics_app_scale=nan\ngraphics_game_scale=nan\n");
    // Every ordered comparison with NaN is false, so a test for "zero or less" alone would let it
    // through.
    EXPECT_FLOAT_EQ(StartupSettings::appScale(), 1.0f);
    EXPECT_FLOAT_EQ(StartupSettings::gameScale(), 1.0f);

    load("[Settings]\nvolume_music=0.2\nfullscreen=1\n");
    EXPECT_FLOAT_EQ(StartupSettings::volumeMusic(), 0.2f);
    EXPECT_FLOAT_EQ(StartupSettings::volumeSound(), 1.0f);
    EXPECT_FLOAT_EQ(StartupSettings::volumeVoiceOver(), 1.0f);
    EXPECT_TRUE(StartupSettings::fullscreen());
    // A forced load keeps the current volumes as defaults; a reset does not.
    ASSERT_TRUE(mUser.writeBeside("Startup.ini", "[Settings]\n"));
    StartupSettings::load(false);
    EXPECT_FLOAT_EQ(StartupSettings::volumeMusic(), 0.2f) << "loaded already";
    StartupSettings::load(true);
    EXPECT_FLOAT_EQ(StartupSettings::volumeMusic(), 0.2f);
    // The new file has no fullscreen key, so the flag drops to false. That shows the forced load
    // did read the file, though the music volume stayed at 0.2.
    EXPECT_FALSE(StartupSettings::fullscreen());
    StartupSettings::reset();
    // Nothing is loaded after the reset until this getter asks. The file still names no volume, so
    // the answer is the default 1, no longer 0.2.
    EXPECT_FLOAT_EQ(StartupSettings::volumeMusic(), 1.0f) << "a getter loads";

    // Pairs of device family and expected idiom. Families 2, 3 and 5 have idioms of their own; the
    // others tried here, 6 included, give 0.
    const int32_t idioms[][2] = {{2, 1}, {3, 2}, {4, 0}, {5, 3}, {0, 0}, {1, 0}, {6, 0}};
    for (const auto& idiom : idioms) {
        Kiv::Base::gDeviceInfo.mDeviceFamily = uint32_t(idiom[0]);
        // Forced, because the settings are loaded by now and load(false) would keep them as they
        // are.
        StartupSettings::load(true);
        EXPECT_EQ(StartupSettings::uiIdiom(), idiom[1]) << idiom[0];
    }
}

TEST_F(StartupSettingsTest, KioskComesFromTheDebugSectionOrTheHostFlag)
{
    struct Case {
        const char* mFile; // null: no file
        bool mbFlag;
        bool mbKiosk;
    };
    // The rows without a file come first, before load() has written a Startup.ini in this test.
    const Case cases[] = {
        {nullptr, false, false},
        {nullptr, true, true},
        {"[Debug]\nkiosk=1\n", false, true},
        {"[Debug]\nkiosk=0\n", false, false},
        {"[Other]\nkiosk=1\n", false, false},
    };
    for (const Case& entry : cases) {
        std::vector<std::string> words;
        if (entry.mbFlag)
            words.push_back("--kiosk");
        if (entry.mFile) {
            load(entry.mFile, words);
        } else {
            mUser.use(words);
            // Naming no file at all still counts as a successful load, unlike naming one that is
            // missing.
            EXPECT_TRUE(StartupSettings::resetAndLoad());
        }
        ClientSettings::initKiosk();
        // kiosk() reports the file's key alone, while isKioskMode() also takes the host flag. With
        // "--kiosk" and no file the first is false and the second true.
        EXPECT_EQ(StartupSettings::kiosk(), entry.mFile && entry.mbKiosk) << (entry.mFile ? entry.mFile : "no file");
        EXPECT_EQ(ClientSettings::isKioskMode(), entry.mbKiosk) << (entry.mFile ? entry.mFile : "no file");
        EXPECT_TRUE(ClientSettings::kioskText().isEmpty()) << "no text table is loaded";
        ClientSettings::releaseKiosk();
    }
    // A named file that does not exist leaves the defaults.
    mUser.use({"--config", "/nonexistent/Startup.ini"});
    EXPECT_FALSE(StartupSettings::resetAndLoad());
    EXPECT_FALSE(ClientSettings::isKioskMode());
}

TEST_F(StartupSettingsTest, AMissingNamedFileGivesWayToTheOneBesideTheExecutable)
{
    Kiv::Testing::TempDir dir;
    ASSERT_TRUE(dir.write("Startup.ini", "[Debug]\nkiosk=1\n"));
    Kiv::Testing::ProgramArguments arguments;
    // The second argument is the executable's path, which makes the temporary directory the place
    // to look once missing.ini is not found.
    arguments.set({"--config", dir.file("missing.ini"), "--userdata", mUser.path()}, dir.file("solvane"));
    EXPECT_TRUE(StartupSettings::resetAndLoad());
    EXPECT_EQ(StartupSettings::path(), dir.file("Startup.ini"));
    EXPECT_TRUE(ClientSettings::isKioskMode());
    // The directory and the arguments go at the end of this body, before TearDown() runs, so the
    // settings read from them are dropped first.
    StartupSettings::reset();
}

} // namespace
