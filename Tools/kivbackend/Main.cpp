// kivbackend: the game's web backend on 127.0.0.1 for runs of the game.
//   kivbackend [--max-seconds N] [--fault-script FILE] [--cert FILE --key FILE]
//              [--token-lifetime SECONDS] [--expire-at]
//              [--game-server HOST:PORT] [--lower-case-ids] [--match-after-polls N]
//              [--first-pin PIN]
//              [--playfab-key PEM] [--bundle-id ID] [--title-data FILE]
//              [--qos-region NAME]... [--qos-port PORT] [--help-desk ROOT]
// Prints "LISTEN http 127.0.0.1:<port>" and "LISTEN https 127.0.0.1:<port>",
// "KEYURL <url>" (the PlayFab side's public-key route), then one JSON line
// per exchange as it happens; serves until SIGTERM or SIGINT (or N seconds),
// then exits 0. Each QoS region N (from 1) answers on 127.0.0.N at the QoS
// port (3075 unless given). Without a
// certificate it makes a self-signed one for "localhost" in a folder of its
// own and names it ("CERT <file>", for KIV_CA_FILE). Exit 2: bad options, a
// fault script that is not JSON, or a listener that could not start.
// "/connectivity" is the page the client's connectivity check may be
// pointed at (Startup.ini [Connectivity] url): 200 with "Success", or what
// the fault script makes of that path (a status, a delay, a cut body).
// --help-desk serves the player-report tickets under ROOT ("/desk": POST
// /desk/api/v2/tickets over either listener) for the account and token the
// title data's "reportConfig" section hands out ("e" and "t"), so the
// credentials live in the title-data file alone; without both there the
// options are refused.
#include "Tools/kivbackend/FakeBackend.h"
#include "Tools/kivbackend/GameApiAuth.h"
#include "Tools/kivbackend/GameApiMultiplayer.h"
#include "Tools/kivbackend/HelpDesk.h"
#include "Tools/kivbackend/PlayFab.h"
#include "Tools/kivbackend/QosBeacon.h"

#include <openssl/crypto.h>
#include <rapidjson/document.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::atomic<bool> gbStop{false};

void onSignal(int) { gbStop = true; }

int usage(const char* message)
{
    std::fprintf(stderr, "kivbackend: %s\n", message);
    return 2;
}

// A self-signed certificate for "localhost" in a new private folder.
bool makeCertificate(std::string& folder, std::string& certificate, std::string& key)
{
    char pattern[] = "/tmp/kivbackend-XXXXXX";
    if (!mkdtemp(pattern))
        return false;
    folder = pattern;
    certificate = folder + "/server.pem";
    key = folder + "/server.key";
    const std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
                                " -subj /CN=localhost -addext subjectAltName=DNS:localhost -keyout '" +
                                key + "' -out '" + certificate + "' >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The help desk's account and token as the title data hands them out: the
// text of "reportConfig" is itself a JSON object holding "e" and "t".
bool reportAccount(const std::string& titleDataJson, std::string& email, std::string& token)
{
    rapidjson::Document titleData;
    if (titleData.Parse(titleDataJson.c_str()).HasParseError() || !titleData.IsObject())
        return false;
    const auto section = titleData.FindMember("reportConfig");
    if (section == titleData.MemberEnd() || !section->value.IsString())
        return false;
    rapidjson::Document report;
    if (report.Parse(section->value.GetString()).HasParseError() || !report.IsObject())
        return false;
    const auto e = report.FindMember("e");
    const auto t = report.FindMember("t");
    if (e == report.MemberEnd() || t == report.MemberEnd() || !e->value.IsString() || !t->value.IsString())
        return false;
    email = e->value.GetString();
    token = t->value.GetString();
    return !email.empty() && !token.empty();
}

} // namespace

int serve(int argc, char** argv);

// OpenSSL keeps the main thread's state (made when libssl is loaded) in
// thread storage; it is handed back before the program ends.
int main(int argc, char** argv)
{
    const int status = serve(argc, argv);
    OPENSSL_thread_stop();
    return status;
}

int serve(int argc, char** argv)
{
    double maxSeconds = 0.0;
    std::string faultScript, certificate, key;
    Kiv::Backend::GameApiAuth::Settings settings;
    Kiv::Backend::GameApiMultiplayer::Settings multiplayer;
    Kiv::Backend::PlayFabSide::Settings playFab;
    std::string titleDataFile;
    std::string helpDeskRoot;
    std::vector<std::string> regions;
    long qosPort = 3075;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--max-seconds" && hasValue) {
            char* end = nullptr;
            maxSeconds = std::strtod(argv[++i], &end);
            if (!end || *end || maxSeconds < 0)
                return usage("--max-seconds takes a number of seconds");
        } else if (option == "--fault-script" && hasValue) {
            faultScript = argv[++i];
        } else if (option == "--cert" && hasValue) {
            certificate = argv[++i];
        } else if (option == "--key" && hasValue) {
            key = argv[++i];
        } else if (option == "--token-lifetime" && hasValue) {
            settings.mTokenLifetimeSeconds = std::atoll(argv[++i]);
            if (settings.mTokenLifetimeSeconds <= 0)
                return usage("--token-lifetime takes a positive number of seconds");
        } else if (option == "--expire-at") {
            settings.mbExpireAtText = true;
        } else if (option == "--game-server" && hasValue) {
            // Where allocated sessions are placed: the game server of a
            // two-process run.
            const std::string address = argv[++i];
            const size_t colon = address.rfind(':');
            char* end = nullptr;
            const long port = colon == std::string::npos ? 0 : std::strtol(address.c_str() + colon + 1, &end, 10);
            if (colon == 0 || colon == std::string::npos || !end || *end || port <= 0 || port > 65535)
                return usage("--game-server takes HOST:PORT");
            multiplayer.mHost = address.substr(0, colon);
            multiplayer.mPort = uint16_t(port);
        } else if (option == "--lower-case-ids") {
            multiplayer.mbLowerCaseIds = true;
        } else if (option == "--match-after-polls" && hasValue) {
            const long polls = std::atol(argv[++i]);
            if (polls < 0)
                return usage("--match-after-polls takes a count");
            multiplayer.mPollsUntilMatch = uint32_t(polls);
        } else if (option == "--first-pin" && hasValue) {
            // The first game session's PIN, which a run's second player types.
            multiplayer.mFirstPin = argv[++i];
            if (!Kiv::Backend::GameApiMultiplayer::isPin(multiplayer.mFirstPin))
                return usage("--first-pin takes six characters of A-Z and 0-9");
        } else if (option == "--playfab-key" && hasValue) {
            playFab.mPublicKeyFile = argv[++i];
        } else if (option == "--bundle-id" && hasValue) {
            playFab.mBundleId = argv[++i];
        } else if (option == "--title-data" && hasValue) {
            titleDataFile = argv[++i];
        } else if (option == "--help-desk" && hasValue) {
            helpDeskRoot = argv[++i];
            if (helpDeskRoot.size() < 2 || helpDeskRoot[0] != '/' || helpDeskRoot.back() == '/')
                return usage("--help-desk takes a root such as /desk");
        } else if (option == "--qos-region" && hasValue) {
            regions.push_back(argv[++i]);
            if (regions.size() > 254)
                return usage("at most 254 QoS regions");
        } else if (option == "--qos-port" && hasValue) {
            char* end = nullptr;
            qosPort = std::strtol(argv[++i], &end, 10);
            if (!end || *end || qosPort <= 0 || qosPort > 65535)
                return usage("--qos-port takes a port number");
        } else {
            return usage(("unknown option " + option).c_str());
        }
    }
    if (certificate.empty() != key.empty())
        return usage("--cert and --key go together");

    Kiv::Backend::FakeBackend backend;
    backend.addPage("/connectivity", "Success");
    if (!faultScript.empty()) {
        std::ifstream file(faultScript);
        if (!file)
            return usage(("cannot read the fault script " + faultScript).c_str());
        std::stringstream text;
        text << file.rdbuf();
        std::string error;
        if (!backend.loadFaultScript(text.str(), error))
            return usage((faultScript + ": " + error).c_str());
    }
    if (!titleDataFile.empty()) {
        std::ifstream file(titleDataFile);
        if (!file)
            return usage(("cannot read the title data " + titleDataFile).c_str());
        std::stringstream text;
        text << file.rdbuf();
        playFab.mTitleDataJson = text.str();
    }
    std::unique_ptr<Kiv::Backend::HelpDesk> helpDesk;
    if (!helpDeskRoot.empty()) {
        std::string email, token;
        if (!reportAccount(playFab.mTitleDataJson, email, token))
            return usage("--help-desk needs --title-data whose reportConfig holds \"e\" and \"t\"");
        helpDesk = std::make_unique<Kiv::Backend::HelpDesk>(backend, helpDeskRoot, email, token);
    }
    std::vector<std::unique_ptr<Kiv::Backend::QosBeacon>> beacons;
    for (size_t index = 0; index < regions.size(); ++index) {
        const std::string address = "127.0.0." + std::to_string(index + 1);
        auto beacon = std::make_unique<Kiv::Backend::QosBeacon>();
        if (!beacon->start(address.c_str(), uint16_t(qosPort)))
            return usage(("the QoS beacon could not bind " + address).c_str());
        playFab.mQosRegions.emplace_back(regions[index], address);
        beacons.push_back(std::move(beacon));
    }
    std::string folder;
    if (certificate.empty()) {
        if (!makeCertificate(folder, certificate, key))
            return usage("openssl could not make a certificate");
    }
    Kiv::Backend::GameApiAuth auth(backend, settings);
    Kiv::Backend::GameApiMultiplayer matchmaking(backend, auth, multiplayer);
    Kiv::Backend::PlayFabSide playFabSide(backend, playFab, &auth);
    std::string keyProblem;
    if (!playFab.mPublicKeyFile.empty() && !playFabSide.isReady(keyProblem))
        return usage((playFab.mPublicKeyFile + ": " + keyProblem).c_str());
    backend.setTlsFiles(certificate, key);
    backend.setLogListener([](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    std::signal(SIGTERM, &onSignal);
    std::signal(SIGINT, &onSignal);
    if (!backend.start())
        return usage("a listener could not start");
    std::printf("LISTEN http 127.0.0.1:%u\nLISTEN https 127.0.0.1:%u\n", unsigned(backend.port()),
                unsigned(backend.httpsPort()));
    std::printf("KEYURL %s\n", playFabSide.keyUrl().c_str());
    if (!folder.empty())
        std::printf("CERT %s\n", certificate.c_str());
    std::fflush(stdout);

    const auto start = std::chrono::steady_clock::now();
    while (!gbStop.load()) {
        if (maxSeconds > 0.0 &&
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= maxSeconds)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    backend.stop();
    if (!folder.empty()) {
        std::remove(certificate.c_str());
        std::remove(key.c_str());
        rmdir(folder.c_str());
    }
    return 0;
}
