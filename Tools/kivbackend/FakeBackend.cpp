#include "Tools/kivbackend/FakeBackend.h"

#include <httplib.h>

#include <chrono>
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

} // namespace

struct FakeBackend::Server {
    httplib::Server mHttp;
    std::thread mThread;
    mutable std::mutex mMutex;
    std::vector<std::string> mLog;
};

FakeBackend::FakeBackend() : mpServer(std::make_unique<Server>())
{
    Server* server = mpServer.get();
    server->mHttp.set_logger([server](const httplib::Request& request, const httplib::Response& response) {
        std::lock_guard<std::mutex> lock(server->mMutex);
        server->mLog.push_back("{\"method\":\"" + jsonEscaped(request.method) + "\",\"path\":\"" +
                               jsonEscaped(request.path) + "\",\"status\":" + std::to_string(response.status) + "}");
    });
}

FakeBackend::~FakeBackend() { stop(); }

void FakeBackend::addPage(const std::string& path, const std::string& body, const std::string& contentType)
{
    mpServer->mHttp.Get(path, [body, contentType](const httplib::Request&, httplib::Response& response) {
        response.set_content(body, contentType.c_str());
    });
}

void FakeBackend::addRedirect(const std::string& path, const std::string& target)
{
    mpServer->mHttp.Get(path, [target](const httplib::Request&, httplib::Response& response) {
        response.set_redirect(target);
    });
}

void FakeBackend::addSlowPage(const std::string& path, const std::string& body, uint32_t delayMilliseconds)
{
    mpServer->mHttp.Get(path, [body, delayMilliseconds](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMilliseconds));
        response.set_content(body, "text/html");
    });
}

bool FakeBackend::start()
{
    const int port = mpServer->mHttp.bind_to_any_port("127.0.0.1");
    if (port <= 0)
        return false;
    mPort = uint16_t(port);
    mpServer->mThread = std::thread([this] { mpServer->mHttp.listen_after_bind(); });
    for (int i = 0; i < 5000 && !mpServer->mHttp.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return mpServer->mHttp.is_running();
}

void FakeBackend::stop()
{
    if (!mpServer->mThread.joinable())
        return;
    mpServer->mHttp.stop();
    mpServer->mThread.join();
}

std::string FakeBackend::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(mPort) + path;
}

std::vector<std::string> FakeBackend::requestLog() const
{
    std::lock_guard<std::mutex> lock(mpServer->mMutex);
    return mpServer->mLog;
}

} // namespace Kiv::Backend
