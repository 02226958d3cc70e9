// The client models' lives and what their least forms answer: each create
// is a no-op while its model exists (what the model holds survives it, and
// a second allocation would leak), each destroy clears its global, and the
// readers answer their neutral values without the model.
#include "Client/Models/AuthenticatorStartListener.h"
#include "Client/Models/SessionDriver.h"
#include "Client/Models/ClientIdentityModel.h"
#include "Client/Models/ConnectivityCheck.h"
#include "Client/Models/ConsentModel.h"
#include "Client/Models/DifficultyModel.h"
#include "Client/Models/MultiplayerHelpers.h"
#include "Client/Models/LoadingTips.h"
#include "Client/Models/NewsModel.h"
#include "Client/Models/PlayerNames.h"
#include "Client/Models/PromptForReviewManager.h"
#include "Common/Models/ProgressionRecords.h"
#include "Testing/ScopedEnv.h"
#include "Testing/TempDir.h"
#include "Testing/UserSettingsFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Kiv::Solvane;

struct Life {
    const char* mpName;
    void (*mpCreate)();
    void (*mpDestroy)();
    bool (*mpExists)();
};

void createAnalytics() { ConsentModel::create(ConsentModel::Analytics); }
void destroyAnalytics() { ConsentModel::destroy(ConsentModel::Analytics); }
bool analyticsExists() { return ConsentModel::get(ConsentModel::Analytics) != nullptr; }
void createDataCollection() { ConsentModel::create(ConsentModel::DataCollection); }
void destroyDataCollection() { ConsentModel::destroy(ConsentModel::DataCollection); }
bool dataCollectionExists() { return ConsentModel::get(ConsentModel::DataCollection) != nullptr; }
bool driverExists() { return SessionDriver::get() != nullptr; }
bool difficultyExists() { return DifficultyModel::get() != nullptr; }
bool identityExists() { return ClientIdentityModel::get() != nullptr; }
bool connectivityExists() { return ConnectivityCheck::get() != nullptr; }

const Life kLives[] = {
    {"consent AnalyticsConsent", &createAnalytics, &destroyAnalytics, &analyticsExists},
    {"consent DataCollectionConsent", &createDataCollection, &destroyDataCollection, &dataCollectionExists},
    {"connectivity check", &ConnectivityCheck::create, &ConnectivityCheck::destroy, &connectivityExists},
    {"multiplayer helpers", &MultiplayerHelpers::create, &MultiplayerHelpers::destroy, &MultiplayerHelpers::exists},
    {"session driver", &SessionDriver::create, &SessionDriver::destroy, &driverExists},
    {"DifficultyModel", &DifficultyModel::create, &DifficultyModel::destroy, &difficultyExists},
    {"client identity model", &ClientIdentityModel::create, &ClientIdentityModel::destroy, &identityExists},
    {"NewsModel", &NewsModel::create, &NewsModel::destroy, &NewsModel::exists},
    {"LoadingTips", &LoadingTips::create, &LoadingTips::destroy, &LoadingTips::exists},
    {"PromptForReviewManager", &PromptForReviewManager::create, &PromptForReviewManager::destroy,
     &PromptForReviewManager::exists},
    {"authenticator start listener", &AuthenticatorStartListener::create, &AuthenticatorStartListener::destroy,
     &AuthenticatorStartListener::exists},
};

TEST(ClientModelsLife, EachCreateMakesOneModelAndEachDestroyClearsIt)
{
    for (const Life& life : kLives) {
        life.mpDestroy(); // nothing to destroy
        EXPECT_FALSE(life.mpExists()) << life.mpName;
        life.mpCreate();
        life.mpCreate();
        EXPECT_TRUE(life.mpExists()) << life.mpName;
        life.mpDestroy();
        EXPECT_FALSE(life.mpExists()) << life.mpName;
    }
}

// What a model holds survives a second create.
TEST(ClientModelsLife, ASecondCreateKeepsTheModelAndWhatItHolds)
{
    SessionDriver::create();
    SessionDriver* driver = SessionDriver::get();
    driver->setPlayerId("P-17");
    SessionDriver::create();
    EXPECT_EQ(SessionDriver::get(), driver);
    EXPECT_EQ(SessionDriver::getPlayerId(), "P-17");
    SessionDriver::destroy();
    EXPECT_EQ(SessionDriver::getPlayerId(), "");
    SessionDriver::create();
    EXPECT_EQ(SessionDriver::getPlayerId(), "") << "a new driver knows nobody";
    SessionDriver::destroy();

    DifficultyModel::create();
    DifficultyModel::get()->setChosenMode(2);
    DifficultyModel::create();
    EXPECT_EQ(DifficultyModel::get()->record().mDifficultyMode, 2);
    DifficultyModel::destroy();

    ClientIdentityModel::create();
    StateCounterRecord* consent = ClientIdentityModel::consentRecord();
    ASSERT_NE(consent, nullptr);
    consent->mCounter = 1;
    ClientIdentityModel::create();
    EXPECT_EQ(ClientIdentityModel::consentRecord(), consent);
    EXPECT_EQ(ClientIdentityModel::consentRecord()->mCounter, 1);
    ClientIdentityModel::destroy();
    EXPECT_EQ(ClientIdentityModel::consentRecord(), nullptr) << "the record goes with the model";
}

TEST(ClientModelsLife, TheConsentModelsAreApartAndKnowTheirDocuments)
{
    ConsentModel::create(ConsentModel::Analytics);
    ConsentModel::create(ConsentModel::DataCollection);
    ASSERT_NE(ConsentModel::get(ConsentModel::Analytics), ConsentModel::get(ConsentModel::DataCollection));
    EXPECT_STREQ(ConsentModel::get(ConsentModel::Analytics)->documentName(), "AnalyticsConsent");
    EXPECT_STREQ(ConsentModel::get(ConsentModel::DataCollection)->documentName(), "DataCollectionConsent");
    ConsentModel::destroy(ConsentModel::Analytics);
    EXPECT_EQ(ConsentModel::get(ConsentModel::Analytics), nullptr);
    EXPECT_NE(ConsentModel::get(ConsentModel::DataCollection), nullptr) << "the other model stays";
    ConsentModel::destroy(ConsentModel::DataCollection);

    const auto outside = ConsentModel::Kind(ConsentModel::KindCount);
    ConsentModel::create(outside);
    EXPECT_EQ(ConsentModel::get(outside), nullptr);
    EXPECT_EQ(ConsentModel::documentName(outside), nullptr);
    ConsentModel::destroy(outside);
}

// The start listener sits once in the session driver's listeners while it
// lives; made without a session driver it is in no list, and it outlives a
// session driver destroyed before it without harm.
TEST(ClientModelsLife, TheStartListenerJoinsTheAuthenticatorOnce)
{
    SessionDriver::create();
    AuthenticatorStartListener::create();
    AuthenticatorStartListener::create();
    EXPECT_EQ(SessionDriver::get()->listenerCount(), 1u);
    AuthenticatorStartListener::destroy();
    EXPECT_EQ(SessionDriver::get()->listenerCount(), 0u);
    AuthenticatorStartListener::destroy();

    SessionDriver::destroy();
    AuthenticatorStartListener::create();
    EXPECT_TRUE(AuthenticatorStartListener::exists());
    SessionDriver::create();
    EXPECT_EQ(SessionDriver::get()->listenerCount(), 0u);
    AuthenticatorStartListener::destroy();
    SessionDriver::destroy();

    SessionDriver::create();
    AuthenticatorStartListener::create();
    SessionDriver::destroy();
    AuthenticatorStartListener::destroy();
    EXPECT_FALSE(AuthenticatorStartListener::exists());
}

TEST(ClientModelsLife, AListenerIsKeptOnceAndRemovedOnce)
{
    SessionDriver::create();
    SessionDriver* driver = SessionDriver::get();
    int first = 0;
    int second = 0;
    auto noop = [](void*, void*) {};
    const auto a = SessionDriver::Listener::fromFunction(noop, &first);
    const auto b = SessionDriver::Listener::fromFunction(noop, &second);
    driver->addListener(a);
    driver->addListener(b);
    driver->addListener(a);
    EXPECT_EQ(driver->listenerCount(), 2u);
    EXPECT_TRUE(driver->removeListener(a));
    EXPECT_FALSE(driver->removeListener(a));
    EXPECT_EQ(driver->listenerCount(), 1u);
    SessionDriver::destroy();
}

// Others see the Game Center alias, else the stored name (the one given
// first, else the session driver's), else "Anonymous#0000".
TEST(ClientModelsNames, TheDisplayNameIsTheAliasElseTheStoredNameElseAnonymous)
{
    struct Case {
        const char* mpName;
        bool mbAuthenticator;
        const char* mpAlias;
        const char* mpStored;
        const char* mpGiven;
        const char* mpExpected;
    };
    const Case cases[] = {
        {"nobody", false, "", "", "", "Anonymous#0000"},
        {"given without a driver", false, "", "", "Mira", "Mira"},
        {"signed out", true, "", "", "", "Anonymous#0000"},
        {"stored", true, "", "Tobin", "", "Tobin"},
        {"given over stored", true, "", "Tobin", "Mira", "Mira"},
        {"alias over all", true, "Ash", "Tobin", "Mira", "Ash"},
        {"alias alone", true, "Ash", "", "", "Ash"},
    };
    for (const Case& c : cases) {
        if (c.mbAuthenticator) {
            SessionDriver::create();
            SessionDriver::get()->setGameCenterAlias(c.mpAlias);
            SessionDriver::get()->setStoredPlayerName(c.mpStored);
        }
        EXPECT_EQ(SessionDriver::displayName(c.mpGiven), c.mpExpected) << c.mpName;
        SessionDriver::destroy();
    }
    EXPECT_EQ(choosePlayerDisplayName("", ""), "Anonymous#0000");
}

TEST(ClientModelsNames, FurtherLocalSlotsAreNumberedFromTwo)
{
    EXPECT_EQ(localSlotPlayerName(1), "Player 2");
    EXPECT_EQ(localSlotPlayerName(3), "Player 4");
}

// A run plays the chosen mode, story for no choice and without the model.
TEST(ClientModelsDifficulty, ARunPlaysTheChoiceAndStoryWithoutOne)
{
    EXPECT_EQ(DifficultyModel::playRecord().mDifficultyMode, 1);
    DifficultyModel::create();
    EXPECT_EQ(DifficultyModel::get()->record().mDifficultyMode, 0) << "nothing chosen yet";
    EXPECT_EQ(DifficultyModel::playRecord().mDifficultyMode, 1);
    DifficultyModel::get()->setChosenMode(2);
    EXPECT_EQ(DifficultyModel::playRecord().mDifficultyMode, 2);
    DifficultyModel::destroy();
    EXPECT_EQ(DifficultyModel::playRecord().mDifficultyMode, 1);
}

// The choice lives in the current player's local file: a first reload
// without one writes "nothing chosen", a store writes the choice, a later
// model reads it back, a plain-text document gives the choice too, and a
// damaged or missing file none.
TEST(ClientModelsDifficulty, TheChoiceLivesInThePlayersLocalFile)
{
    Kiv::Testing::TempDir data;
    Kiv::Testing::ScopedEnv env("XDG_DATA_HOME", data.path().c_str());
    Kiv::Testing::UserSettingsFile settings;
    ClientSettings::switchPlayer("G:1234");
    const std::string file = DifficultyModel::localFilePath();
    ASSERT_EQ(file, data.file("com.kiv.solvane/G_1234.DifficultySelection.json"));

    DifficultyRecord chosen;
    chosen.mDifficultyMode = 2;
    DifficultyModel::create();
    EXPECT_TRUE(data.read("com.kiv.solvane/G_1234.DifficultySelection.json").empty()) << "nothing read yet";
    DifficultyModel::reload();
    EXPECT_EQ(DifficultyModel::get()->record().mDifficultyMode, 0) << "no file: nothing chosen";
    EXPECT_FALSE(data.read("com.kiv.solvane/G_1234.DifficultySelection.json").empty()) << "the default";
    DifficultyModel::setState(chosen);
    DifficultyModel::destroy();
    EXPECT_FALSE(data.read("com.kiv.solvane/G_1234.DifficultySelection.json").empty());

    struct Case {
        const char* mpName;
        const char* mpText; // null keeps the file the store wrote
        int32_t mMode;
    };
    const Case cases[] = {
        {"stored", nullptr, 2},
        {"plain text", "{\"version\":1,\"state\":{\"version\":1,\"difficultyMode\":1}}", 1},
        {"damaged", "{\"version\":1,\"sta", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpName);
        if (c.mpText) {
            ASSERT_TRUE(data.write("com.kiv.solvane/G_1234.DifficultySelection.json", c.mpText));
        }
        DifficultyModel::create();
        DifficultyModel::reload();
        DifficultyRecord read;
        DifficultyModel::getState(read);
        EXPECT_EQ(read.mDifficultyMode, c.mMode);
        DifficultyModel::destroy();
    }
    DifficultyRecord untouched;
    untouched.mDifficultyMode = 7;
    DifficultyModel::getState(untouched);
    EXPECT_EQ(untouched.mDifficultyMode, 7) << "no model";
}

TEST(ClientModelsDifficulty, TheQueryTellsWhetherAModeWasChosen)
{
    struct Case {
        bool mbModel;
        int32_t mChosen;
        bool mbAnswered;
        int32_t mMode;
    };
    const Case cases[] = {{false, 0, false, 0}, {true, 0, false, 0}, {true, 1, true, 1}, {true, 2, true, 2}};
    for (const Case& c : cases) {
        if (c.mbModel) {
            DifficultyModel::create();
            DifficultyModel::get()->setChosenMode(c.mChosen);
        }
        DifficultyQuery answer;
        answer.mbModeChosen = !c.mbAnswered;
        answer.mMode = 7;
        DifficultyModel::query(answer);
        EXPECT_EQ(answer.mbModeChosen, c.mbAnswered) << c.mChosen;
        EXPECT_EQ(answer.mMode, c.mMode);
        DifficultyModel::destroy();
    }
}

} // namespace
