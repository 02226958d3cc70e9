// The player-report module against the in-process help desk over HTTPS:
// the ticket it posts (the server's lines, authorization redacted), what
// happens before and after credentials, names that need escaping, and the
// silence of a failed report (nothing beyond the transport's own line, no
// retry). Neither the token nor the e-mail reaches the log.
#include "KivPlatform2/Modules/Zendesk/PlatformModule_Zendesk.h"
#include "Libraries/KivPlatform2/Tests/HttpFixture.h"
#include "Testing/LogCapture.h"
#include "Testing/ScopedEnv.h"
#include "Testing/SourceTree.h"
#include "Tools/kivbackend/HelpDesk.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <sys/socket.h>
#include <netinet/in.h>
#include <unistd.h>

namespace Kiv::PlatformTesting {
namespace {

using Kiv::Platform::PlatformModule_Zendesk;
namespace Zendesk = Kiv::Platform::Zendesk;

// The desk is built with this pair and the tests log in with it; TearDown() looks for both texts
// in the log. As the token is "tok", a message with the word "token" would fail there too.
constexpr char kEmail[] = "a@b.test";
constexpr char kToken[] = "tok";

class ZendeskReports : public HttpPlatform {
protected:
    void SetUp() override
    {
        mpHelpDesk = std::make_unique<Kiv::Backend::HelpDesk>(mBackend, "/desk", kEmail, kToken);
        HttpPlatform::SetUp();
        mEnv.set("KIV_CA_FILE", Kiv::Testing::TestCertificates(mDir).caFile().c_str());
        // The capture starts after the base set-up, so what that step logs does not count in
        // onlyTheTransportLine(), which allows a single message.
        mpLog = std::make_unique<Kiv::Testing::LogCapture>(Kiv::Testing::LogCapture::kAllLevels);
        Kiv::Platform::setErrorHook(Kiv::Platform::PlatformDelegate::forReply(
            [this](Kiv::Platform::PlatformReply&) { ++mGlobalErrors; }));
        // Drops whatever set-up sent, so serverLines() holds a test's own requests only.
        mBackend.clearLog();
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown() even after a fatal failure in SetUp(), when the capture may
        // not exist yet.
        if (mpLog) {
            for (const auto& message : mpLog->messages()) {
                EXPECT_EQ(message.text.find(kToken), std::string::npos) << message.text;
                EXPECT_EQ(message.text.find(kEmail), std::string::npos) << message.text;
            }
        }
        mpLog.reset();
        HttpPlatform::TearDown();
    }

    // A fatal assertion in here leaves only this helper; the calling test runs on.
    void registerAt(const std::string& baseUrl)
    {
        ASSERT_TRUE(Zendesk::registerModule("KRVO: AX", baseUrl));
        Zendesk::setPlatformText("iOS");
    }
    // Ticks until the kernel holds no request of the report.
    void settle()
    {
        // Waiting for the pending count alone could stop while a finished request is still in the
        // queue.
        tickUntil([this] { return mpKernel->queue().pendingCount() == 0 && mpKernel->queue().finishedCount() == 0; },
                  20000);
        Kiv::Platform::tick();
    }
    std::vector<std::string> serverLines() const { return mBackend.requestLog(); }
    // The module adds nothing to the transport's own line about the
    // failed request.
    bool onlyTheTransportLine() const
    {
        const auto messages = mpLog->messages();
        // With position 0, rfind can match only at the start, so this is a prefix test. An empty
        // log fails too, so the check also proves that the failure was logged once.
        return messages.size() == 1 && messages[0].text.rfind("CURL ", 0) == 0;
    }
    std::string loggedText() const
    {
        std::string text;
        for (const auto& message : mpLog->messages())
            text += message.text + "\n";
        return text;
    }

    Kiv::Testing::ScopedEnv mEnv;
    std::unique_ptr<Kiv::Backend::HelpDesk> mpHelpDesk;
    std::unique_ptr<Kiv::Testing::LogCapture> mpLog;
    // GoogleTest builds a new fixture for each test, so this starts at zero; within a test nothing
    // resets it.
    int mGlobalErrors = 0;
};

TEST_F(ZendeskReports, AReportPostsOneLowPriorityTicketTheHelpDeskAccepts)
{
    registerAt(mpHelpDesk->baseUrl());
    Zendesk::setCredentials(kEmail, kToken);
    // The percent sign would expose a name used as a format string: the comment body and the third
    // custom field must hold it unchanged.
    Zendesk::reportPlayer("Ann 100%", "Bob", "Idle", "en");
    settle();
    const std::vector<std::string> lines = serverLines();
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    EXPECT_EQ(Kiv::Testing::matchTextGolden("Libraries/KivPlatform2/Tests/Golden/zendesk_ticket.jsonl", text), "");
    // Fatal, because the lines below index the first ticket.
    ASSERT_EQ(mpHelpDesk->tickets().size(), 1u);
    EXPECT_EQ(mpHelpDesk->refusedCount(), 0u);
    EXPECT_EQ(mpHelpDesk->tickets()[0].mContentType, "application/json");

    rapidjson::Document body;
    body.Parse(mpHelpDesk->tickets()[0].mBody.c_str());
    // A body that does not parse leaves the document null and stops the test here.
    ASSERT_TRUE(body.IsObject());
    // The iterator walks the members in the order they were written, so this pins "priority"
    // before "ticket", which a lookup by name would not notice.
    auto member = body.MemberBegin();
    ASSERT_EQ(body.MemberCount(), 2u);
    EXPECT_STREQ(member->name.GetString(), "priority");
    EXPECT_STREQ(member->value.GetString(), "low");
    ++member;
    EXPECT_STREQ(member->name.GetString(), "ticket");
    const auto& ticket = body["ticket"];
    // The subject begins with the text registerAt() hands to registerModule().
    EXPECT_STREQ(ticket["subject"].GetString(), "KRVO: AX In-Game Player Report");
    EXPECT_STREQ(ticket["comment"]["body"].GetString(), "Reporter: Ann 100% Target: Bob Reason: Idle");
    const auto& fields = ticket["custom_fields"];
    ASSERT_TRUE(fields.IsArray());
    ASSERT_EQ(fields.Size(), 5u);
    // Pairs in the order they are sent. The last three values come from the reportPlayer() and
    // setPlatformText() calls; the test passes in neither of the first two. The ids need 64 bits:
    // 28442993505179 is far above the 32-bit limit of 4294967295.
    const std::pair<uint64_t, const char*> expected[] = {
        {28442993505179ull, "Ashveil"}, {360052033993ull, "API"}, {360046101493ull, "Ann 100%"},
        {6130382378011ull, "en"},       {28617996937755ull, "iOS"},
    };
    for (rapidjson::SizeType i = 0; i < 5; ++i) {
        // An id sent as a string stops here, before GetUint64() is called on the wrong type.
        ASSERT_TRUE(fields[i]["id"].IsUint64()) << i;
        EXPECT_EQ(fields[i]["id"].GetUint64(), expected[i].first) << i;
        EXPECT_STREQ(fields[i]["value"].GetString(), expected[i].second) << i;
    }
    EXPECT_EQ(mGlobalErrors, 0);
}

TEST_F(ZendeskReports, NothingIsSentBeforeCredentialsAndTheLatestCredentialsHold)
{
    registerAt(mpHelpDesk->baseUrl());
    Zendesk::reportPlayer("Ann", "Bob", "Idle", "en");
    settle();
    EXPECT_TRUE(serverLines().empty());
    // The endpoint does not exist until setCredentials() has run.
    EXPECT_FALSE(Kiv::Platform::hasEndpoint(PlatformModule_Zendesk::kEndpoint));

    // Counted after registration, so the difference below belongs to the two setCredentials()
    // calls: the second updates the endpoint and adds no other.
    const uint32_t endpoints = Kiv::Platform::endpointCount();
    Zendesk::setCredentials("old@b.test", "stale");
    Zendesk::setCredentials(kEmail, kToken);
    EXPECT_EQ(Kiv::Platform::endpointCount(), endpoints + 1);
    // The endpoint takes no timeout of its own.
    EXPECT_EQ(Kiv::Platform::findEndpoint(PlatformModule_Zendesk::kEndpoint).timeout(), -1);
    Zendesk::reportPlayer("Ann", "Bob", "Offensive Name", "fr");
    settle();
    // One request, not two: the report made before the credentials was dropped, not kept for
    // later.
    EXPECT_EQ(serverLines().size(), 1u);
    EXPECT_EQ(mpHelpDesk->tickets().size(), 1u) << "the second credentials pass the Basic check";
    EXPECT_EQ(mpHelpDesk->refusedCount(), 0u);
}

TEST_F(ZendeskReports, NamesWithQuotesAndLineBreaksArriveWhole)
{
    registerAt(mpHelpDesk->baseUrl());
    Zendesk::setCredentials(kEmail, kToken);
    // Covers what JSON must escape (quotes, a backslash, a line break, and a tab in the target's
    // name) and what a format string would consume (%s and %n).
    const std::string reporter = "Ann \"the\" \\ one\nsecond line %s%n";
    Zendesk::reportPlayer(reporter, "B\tob", "Disruptive Behavior", "en");
    settle();
    ASSERT_EQ(mpHelpDesk->tickets().size(), 1u);
    rapidjson::Document body;
    body.Parse(mpHelpDesk->tickets()[0].mBody.c_str());
    ASSERT_TRUE(body.IsObject());
    // Parsing undoes the escapes, so the decoded text must equal the input exactly.
    EXPECT_EQ(std::string(body["ticket"]["comment"]["body"].GetString()),
              "Reporter: " + reporter + " Target: B\tob Reason: Disruptive Behavior");
    EXPECT_EQ(std::string(body["ticket"]["custom_fields"][2]["value"].GetString()), reporter);
}

// A port nothing listens on: bound, then closed.
uint16_t refusedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    uint16_t port = 0;
    // The address asks for port 0, so the kernel picks a free one and getsockname() reads it back
    // in network byte order. If either call fails, the result stays 0.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

TEST_F(ZendeskReports, AFailedAnswerIsSilentAndNotRetried)
{
    struct Case {
        const char* mpWhat;
        Kiv::Backend::Fault mFault;
    };
    Kiv::Backend::Fault failing;
    failing.mStatus = 500;
    failing.mBody = "{\"error\":\"down\"}";
    failing.mbHasBody = true;
    Kiv::Backend::Fault dropped;
    dropped.mbDrop = true;
    Kiv::Backend::Fault truncated;
    truncated.mbTruncated = true;
    const Case cases[] = {
        {"a 500", failing},
        {"a dropped connection", dropped},
        {"a truncated answer", truncated},
    };
    registerAt(mpHelpDesk->baseUrl());
    Zendesk::setCredentials(kEmail, kToken);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mpWhat);
        // Both logs are cleared for each case, so the single request and single line expected
        // below belong to this fault alone.
        mBackend.clearLog();
        mpLog->clear();
        mBackend.setFault("/desk/api/v2/tickets", c.mFault);
        Zendesk::reportPlayer("Ann", "Bob", "Idle", "en");
        settle();
        // Long enough for a retry to have gone out.
        tickUntil([] { return false; }, 300);
        // The request reaches the server under each of the faults; a retry would make it two.
        EXPECT_EQ(serverLines().size(), 1u);
        EXPECT_TRUE(onlyTheTransportLine()) << loggedText();
        // Summed over the cases, since the counter is not reset: an error in the first case fails
        // the later ones as well.
        EXPECT_EQ(mGlobalErrors, 0);
    }
}

TEST_F(ZendeskReports, ARefusedConnectionIsSilentAndNotRetried)
{
    registerAt("https://localhost:" + std::to_string(refusedPort()) + "/desk/");
    Zendesk::setCredentials(kEmail, kToken);
    Zendesk::reportPlayer("Ann", "Bob", "Idle", "en");
    settle();
    // The condition never holds, so this ticks for the whole limit. The backend cannot see a retry
    // to this port; a second transport line or a pending request would give it away.
    tickUntil([] { return false; }, 300);
    EXPECT_TRUE(serverLines().empty());
    EXPECT_TRUE(onlyTheTransportLine()) << loggedText();
    EXPECT_EQ(mGlobalErrors, 0);
    EXPECT_EQ(mpKernel->queue().pendingCount(), 0u);
}

} // namespace
} // namespace Kiv::PlatformTesting
