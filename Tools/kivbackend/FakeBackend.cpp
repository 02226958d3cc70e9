#include "Tools/kivbackend/FakeBackend.h"

#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <regex>
#include <set>
#include <thread>

namespace Kiv::Backend {

namespace {

std::string jsonEscaped(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += char(c);
        }
    }
    return out;
}

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Headers httplib adds for the handler, and the Host line (its port
// changes from run to run).
bool loggedHeader(const std::string& name)
{
    static const std::set<std::string> sSkipped{"remote_addr", "remote_port", "local_addr", "local_port", "host"};
    return sSkipped.count(lowered(name)) == 0;
}

bool secretHeader(const std::string& name)
{
    static const std::set<std::string> sSecret{"authorization", "x-authorization", "x-entitytoken", "x-secretkey"};
    return sSecret.count(lowered(name)) != 0;
}

void redactMembers(rapidjson::Value& value, const std::set<std::string>& secrets, rapidjson::Document::AllocatorType& a)
{
    if (value.IsObject()) {
        for (auto& member : value.GetObject()) {
            if (secrets.count(std::string(member.name.GetString(), member.name.GetStringLength())))
                member.value.SetString("(redacted)", a);
            else
                redactMembers(member.value, secrets, a);
        }
    } else if (value.IsArray()) {
        for (auto& element : value.GetArray())
            redactMembers(element, secrets, a);
    }
}

// The body as logged: JSON bodies with their secret members hidden, other
// bodies as they came.
std::string loggedBody(const std::string& body, const std::set<std::string>& secrets)
{
    rapidjson::Document document;
    document.Parse(body.c_str(), body.size());
    if (document.HasParseError())
        return body;
    redactMembers(document, secrets, document.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The library listens with a backlog of 5: a client that opens many
// connections at once (a kernel's parallel requests) would see its extra
// handshakes dropped and retried for seconds. The listening socket of the
// port gets the system's full backlog.
void raiseBacklog(int port)
{
    for (int fd = 3; fd < 4096; ++fd) {
        int listening = 0;
        socklen_t size = sizeof listening;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening)
            continue;
        sockaddr_in address{};
        socklen_t length = sizeof address;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0 && address.sin_family == AF_INET &&
            ntohs(address.sin_port) == port) {
            ::listen(fd, SOMAXCONN);
            return;
        }
    }
}

struct RouteEntry {
    std::string mMethod;
    std::regex mPattern;
    FakeBackend::Route mRoute;
};

} // namespace

std::string Exchange::header(const std::string& name) const
{
    const std::string wanted = lowered(name);
    for (const auto& entry : mHeaders) {
        if (lowered(entry.first) == wanted)
            return entry.second;
    }
    return {};
}

struct FakeBackend::Server {
    httplib::Server mHttp;
    std::unique_ptr<httplib::SSLServer> mpHttps;
    std::thread mThread;
    std::thread mHttpsThread;
    std::string mCertificateFile;
    std::string mKeyFile;

    mutable std::mutex mMutex;
    std::vector<std::string> mLog;
    uint64_t mSequence = 0;
    std::vector<RouteEntry> mRoutes;
    std::map<std::string, Fault> mFaults;
    std::set<std::string> mSecretMembers{"token", "providerToken", "sessionID"};
    std::function<void(const std::string&)> mLogListener;

    void log(const httplib::Request& request, const httplib::Response& response)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        const size_t question = request.target.find('?');
        const std::string path = request.target.substr(0, question);
        const std::string query = question == std::string::npos ? std::string() : request.target.substr(question + 1);
        std::string headers;
        for (const auto& entry : request.headers) {
            if (!loggedHeader(entry.first))
                continue;
            if (!headers.empty())
                headers += ',';
            headers += "\"" + jsonEscaped(entry.first) + "\":\"" +
                       jsonEscaped(secretHeader(entry.first) ? "(redacted)" : entry.second) + "\"";
        }
        mLog.push_back("{\"seq\":" + std::to_string(++mSequence) + ",\"method\":\"" + jsonEscaped(request.method) +
                       "\",\"path\":\"" + jsonEscaped(path) + "\",\"query\":\"" + jsonEscaped(query) +
                       "\",\"status\":" + std::to_string(response.status) + ",\"headers\":{" + headers +
                       "},\"body\":\"" + jsonEscaped(loggedBody(request.body, mSecretMembers)) + "\"}");
        if (mLogListener)
            mLogListener(mLog.back());
    }

    void serve(const httplib::Request& request, httplib::Response& response)
    {
        Fault fault;
        bool faulted = false;
        FakeBackend::Route route;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            const auto found = mFaults.find(request.path);
            if (found != mFaults.end()) {
                fault = found->second;
                faulted = true;
            }
            for (const RouteEntry& entry : mRoutes) {
                if (entry.mMethod == request.method && std::regex_match(request.path, entry.mPattern)) {
                    route = entry.mRoute;
                    break;
                }
            }
        }
        if (faulted && fault.mDelayMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(fault.mDelayMs));
        if (faulted && !fault.mRedirect.empty()) {
            response.set_redirect(fault.mRedirect, 302);
            return;
        }
        if (faulted && fault.mbDrop) {
            response.set_chunked_content_provider("application/json",
                                                  [](size_t, httplib::DataSink&) { return false; });
            return;
        }
        if (faulted && fault.mbTruncated) {
            const std::string half = "{\"cut\": \"";
            response.set_content_provider(
                half.size() * 4, "application/json", [half](size_t offset, size_t, httplib::DataSink& sink) {
                    if (offset == 0)
                        sink.write(half.data(), half.size());
                    return offset == 0;
                });
            return;
        }
        if (faulted && fault.mOversizeBytes) {
            const uint64_t total = fault.mOversizeBytes;
            response.set_content_provider(size_t(total), "application/octet-stream",
                                          [total](size_t offset, size_t, httplib::DataSink& sink) {
                                              static const std::string sChunk(64 * 1024, 'a');
                                              const size_t left = size_t(total - offset);
                                              sink.write(sChunk.data(), std::min(left, sChunk.size()));
                                              return true;
                                          });
            return;
        }
        Exchange exchange;
        exchange.mMethod = request.method;
        exchange.mPath = request.path;
        for (const auto& entry : request.params)
            exchange.mQuery.insert(entry);
        for (const auto& entry : request.headers) {
            if (loggedHeader(entry.first))
                exchange.mHeaders.push_back(entry);
        }
        exchange.mBody = request.body;
        Answer answer;
        if (route) {
            route(exchange, answer);
        } else {
            answer.mStatus = 404;
            answer.mBody = "{\"error\":{\"message\":\"not found\",\"code\":\"not_found\"}}";
        }
        if (faulted) {
            if (fault.mStatus)
                answer.mStatus = fault.mStatus;
            if (fault.mbHasBody)
                answer.mBody = fault.mBody;
            if (fault.mbMalformed) {
                answer.mBody = "{\"malformed\": [1, 2";
                answer.mContentType = "application/json";
            }
        }
        response.status = answer.mStatus;
        if (!answer.mBody.empty())
            response.set_content(answer.mBody, answer.mContentType.c_str());
    }

    // Enough workers for a client's parallel kept-alive connections (each
    // holds one while it stays open).
    static constexpr size_t kWorkers = 128;

    void install(httplib::Server& server)
    {
        server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
        const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
            serve(request, response);
        };
        server.Get(".*", handler);
        server.Post(".*", handler);
        server.Put(".*", handler);
        server.Delete(".*", handler);
        server.Patch(".*", handler);
        server.set_logger(
            [this](const httplib::Request& request, const httplib::Response& response) { log(request, response); });
    }
};

FakeBackend::FakeBackend() : mpServer(std::make_unique<Server>()) { mpServer->install(mpServer->mHttp); }

FakeBackend::~FakeBackend() { stop(); }

void FakeBackend::addRoute(const std::string& method, const std::string& pathPattern, Route route)
{
    std::lock_guard<std::mutex> lock(mpServer->mMutex);
    mpServer->mRoutes.push_back({method, std::regex(pathPattern), std::move(route)});
}

void FakeBackend::addPage(const std::string& path, const std::string& body, const std::string& contentType)
{
    addRoute("GET", std::regex_replace(path, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)"),
             [body, contentType](const Exchange&, Answer& answer) {
                 answer.mBody = body;
                 answer.mContentType = contentType;
             });
}

void FakeBackend::addRedirect(const std::string& path, const std::string& target)
{
    Fault fault;
    fault.mRedirect = target;
    setFault(path, fault);
}

void FakeBackend::addSlowPage(const std::string& path, const std::string& body, uint32_t delayMilliseconds)
{
    addPage(path, body);
    Fault fault;
    fault.mDelayMs = delayMilliseconds;
    setFault(path, fault);
}

void FakeBackend::setFault(const std::string& path, const Fault& fault)
{
    std::lock_guard<std::mutex> lock(mpServer->mMutex);
    mpServer->mFaults[path] = fault;
}

bool FakeBackend::loadFaultScript(const std::string& text, std::string& error)
{
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject()) {
        error = "fault script is not a JSON object";
        return false;
    }
    std::map<std::string, Fault> faults;
    for (const auto& entry : document.GetObject()) {
        const std::string path(entry.name.GetString(), entry.name.GetStringLength());
        if (!entry.value.IsObject()) {
            error = "fault for '" + path + "' is not an object";
            return false;
        }
        Fault fault;
        const rapidjson::Value& v = entry.value;
        if (v.HasMember("status") && v["status"].IsInt())
            fault.mStatus = v["status"].GetInt();
        if (v.HasMember("body") && v["body"].IsString()) {
            fault.mBody = v["body"].GetString();
            fault.mbHasBody = true;
        }
        if (v.HasMember("delay_ms") && v["delay_ms"].IsUint())
            fault.mDelayMs = v["delay_ms"].GetUint();
        fault.mbMalformed = v.HasMember("malformed") && v["malformed"].IsBool() && v["malformed"].GetBool();
        fault.mbTruncated = v.HasMember("truncated") && v["truncated"].IsBool() && v["truncated"].GetBool();
        fault.mbDrop = v.HasMember("drop") && v["drop"].IsBool() && v["drop"].GetBool();
        if (v.HasMember("redirect") && v["redirect"].IsString())
            fault.mRedirect = v["redirect"].GetString();
        if (v.HasMember("oversize_bytes") && v["oversize_bytes"].IsUint64())
            fault.mOversizeBytes = v["oversize_bytes"].GetUint64();
        faults[path] = fault;
    }
    std::lock_guard<std::mutex> lock(mpServer->mMutex);
    for (auto& entry : faults)
        mpServer->mFaults[entry.first] = entry.second;
    return true;
}

void FakeBackend::setTlsFiles(const std::string& certificateFile, const std::string& keyFile)
{
    mpServer->mCertificateFile = certificateFile;
    mpServer->mKeyFile = keyFile;
}

bool FakeBackend::start()
{
    Server& server = *mpServer;
    const int port = server.mHttp.bind_to_any_port("127.0.0.1");
    if (port <= 0)
        return false;
    mPort = uint16_t(port);
    raiseBacklog(port);
    server.mThread = std::thread([&server] { server.mHttp.listen_after_bind(); });
    if (!server.mCertificateFile.empty()) {
        server.mpHttps =
            std::make_unique<httplib::SSLServer>(server.mCertificateFile.c_str(), server.mKeyFile.c_str());
        if (!server.mpHttps->is_valid())
            return false;
        server.install(*server.mpHttps);
        const int httpsPort = server.mpHttps->bind_to_any_port("127.0.0.1");
        if (httpsPort <= 0)
            return false;
        mHttpsPort = uint16_t(httpsPort);
        raiseBacklog(httpsPort);
        server.mHttpsThread = std::thread([&server] { server.mpHttps->listen_after_bind(); });
    }
    for (int i = 0; i < 5000; ++i) {
        if (server.mHttp.is_running() && (!server.mpHttps || server.mpHttps->is_running()))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void FakeBackend::stop()
{
    Server& server = *mpServer;
    if (server.mThread.joinable()) {
        server.mHttp.stop();
        server.mThread.join();
    }
    if (server.mHttpsThread.joinable()) {
        server.mpHttps->stop();
        server.mHttpsThread.join();
    }
}

std::string FakeBackend::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(mPort) + path;
}

std::string FakeBackend::httpsUrl(const std::string& path) const
{
    return "https://localhost:" + std::to_string(mHttpsPort) + path;
}

std::vector<std::string> FakeBackend::requestLog() const
{
    std::lock_guard<std::mutex> lock(mpServer->mMutex);
    return mpServer->mLog;
}

void FakeBackend::clearLog()
{
    std::lock_guard<std::mutex> lock(mpServer->mMutex);
    mpServer->mLog.clear();
}

void FakeBackend::setLogListener(std::function<void(const std::string&)> listener)
{
    std::lock_guard<std::mutex> lock(mpServer->mMutex);
    mpServer->mLogListener = std::move(listener);
}

void FakeBackend::addSecretMember(const std::string& name)
{
    std::lock_guard<std::mutex> lock(mpServer->mMutex);
    mpServer->mSecretMembers.insert(name);
}

} // namespace Kiv::Backend
