// The help desk's hook on the title configuration: credentials applied when
// the configuration loads (at once when it has), the hook listed once and
// taken off again; and the platform-family icon, never shown.
#include "Client/Models/HelpDeskSetup.h"
#include "Client/Models/TitleConfig.h"
#include "KivPlatform2/Connections/JsonRestConnection.h"
#include "KivPlatform2/Modules/Zendesk/PlatformModule_Zendesk.h"
#include "KivPlatform2/Platform.h"
#include "KivPlatform2/PlatformConnection.h"
#include "KivPlatform2/PlatformEndpoint.h"
#include "KivBase/Components/ComponentPool.h"
#include "KivGameplay/Common/Components/CGameSession.h"
#include "Testing/Scenarios/ActorScene.h"
#include "Testing/ScriptedPlatformKernel.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace Kiv::Solvane {
namespace {

void loginWith(const std::string& account, const std::string& token)
{
    Kiv::Platform::PlayFabLoginResult result;
    result.mpTitleData = std::make_unique<Kiv::Platform::PlayFabTitleData>();
    result.mpTitleData->mValues = {{"reportConfig", R"({"e": ")" + account + R"(", "t": ")" + token + R"("})"}};
    TitleConfig::get()->onLoginSucceeded(result);
}

class HelpDeskHook : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Kiv::Platform::init());
        ASSERT_TRUE(Kiv::Platform::registerKernel(new Kiv::Testing::ScriptedPlatformKernel()));
        ASSERT_TRUE(Kiv::Platform::registerConnection(new Kiv::Platform::JsonRestConnection()));
        ASSERT_TRUE(Kiv::Platform::Zendesk::registerModule("KRVO: AX", "https://desk.test/"));
        TitleConfig::create();
    }
    void TearDown() override
    {
        unregisterHelpDeskSetup();
        TitleConfig::destroy();
        Kiv::Platform::shutdown();
    }
    // The ticket endpoint's authorization, or "(none)" without the endpoint.
    static std::string authorization()
    {
        Kiv::Base::String value;
        const Kiv::Platform::PlatformEndpointRef endpoint =
            Kiv::Platform::findEndpoint(Kiv::Platform::PlatformModule_Zendesk::kEndpoint);
        if (!endpoint || !endpoint.getString("header:Authorization", value))
            return "(none)";
        return value;
    }
    static std::string platformText() { return Kiv::Platform::PlatformModule_Zendesk::instance()->platformText(); }
};

TEST_F(HelpDeskHook, EachLoadAppliesTheCredentialsUntilTheHookIsTakenOff)
{
    registerHelpDeskSetup();
    registerHelpDeskSetup();
    EXPECT_EQ(TitleConfig::get()->loadedCallbackCount(), 1u);
    EXPECT_EQ(authorization(), "(none)") << "nothing loaded yet";

    loginWith("a@b.test", "tok");
    EXPECT_EQ(authorization(), "Basic YUBiLnRlc3QvdG9rZW46dG9r");
    EXPECT_EQ(platformText(), "iOS");

    // A later login's title data replaces them.
    loginWith("c@d.test", "new");
    EXPECT_EQ(authorization(), "Basic Y0BkLnRlc3QvdG9rZW46bmV3");

    unregisterHelpDeskSetup();
    EXPECT_EQ(TitleConfig::get()->loadedCallbackCount(), 0u);
    loginWith("a@b.test", "tok");
    EXPECT_EQ(authorization(), "Basic Y0BkLnRlc3QvdG9rZW46bmV3");
}

TEST_F(HelpDeskHook, RegisteringAfterTheLoadAppliesAtOnce)
{
    loginWith("a@b.test", "tok");
    EXPECT_EQ(authorization(), "(none)");
    registerHelpDeskSetup();
    EXPECT_EQ(authorization(), "Basic YUBiLnRlc3QvdG9rZW46dG9r");
}

TEST(PlatformFamilyIcon, NeverShownWithOrWithoutASession)
{
    EXPECT_FALSE(showPlatformFamilyIcon());
    Kiv::Testing::ActorScene scene({});
    if (!Kiv::Gameplay::CGameSession::findLive()) {
        ASSERT_NE(Kiv::Gameplay::spawnComponent(Kiv::Gameplay::CGameSession::sTypeIndex, nullptr), nullptr);
    }
    ASSERT_NE(Kiv::Gameplay::CGameSession::findLive(), nullptr);
    EXPECT_FALSE(showPlatformFamilyIcon());
}

} // namespace
} // namespace Kiv::Solvane
