#pragma once
// The game's web backend in its least form: an HTTP server on 127.0.0.1 (a
// port of its own) that serves static pages and redirects, can hold a page
// back for a while, and writes one JSON line per request it got.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Kiv::Backend {

class FakeBackend {
public:
    FakeBackend();
    ~FakeBackend();
    FakeBackend(const FakeBackend&) = delete;
    FakeBackend& operator=(const FakeBackend&) = delete;

    // Routes are set before start.
    void addPage(const std::string& path, const std::string& body, const std::string& contentType = "text/html");
    void addRedirect(const std::string& path, const std::string& target);
    // The page answers only after the delay.
    void addSlowPage(const std::string& path, const std::string& body, uint32_t delayMilliseconds);

    // Binds a free port and serves on a thread of its own; false when it
    // could not bind.
    bool start();
    void stop();
    uint16_t port() const { return mPort; }
    // "http://127.0.0.1:<port>" + path.
    std::string url(const std::string& path) const;

    // {"method":"GET","path":"/a","status":200} for each request, in order.
    std::vector<std::string> requestLog() const;

private:
    struct Server;
    std::unique_ptr<Server> mpServer;
    uint16_t mPort = 0;
};

} // namespace Kiv::Backend
