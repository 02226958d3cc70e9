#pragma once
// The game's web backend as the tests and local runs see it: one HTTP and,
// given a certificate, one HTTPS listener on 127.0.0.1 (ports of their
// own), serving caller-registered routes, static pages and redirects, with
// per-path faults from a JSON script, and one JSON line per exchange.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kiv::Backend {

// One request as a route sees it.
struct Exchange {
    std::string mMethod;
    std::string mPath; // decoded
    std::multimap<std::string, std::string> mQuery;
    std::vector<std::pair<std::string, std::string>> mHeaders;
    std::string mBody;

    // The first header of that name (case-insensitive), or empty.
    std::string header(const std::string& name) const;
};

struct Answer {
    int mStatus = 200;
    std::string mBody;
    std::string mContentType = "application/json";
};

// What a path answers instead of its route.
struct Fault {
    int mStatus = 0; // 0: the route's
    std::string mBody;
    bool mbHasBody = false;
    uint32_t mDelayMs = 0;
    bool mbMalformed = false;
    bool mbTruncated = false;
    bool mbDrop = false;
    std::string mRedirect;
    uint64_t mOversizeBytes = 0;
};

class FakeBackend {
public:
    using Route = std::function<void(const Exchange&, Answer&)>;

    FakeBackend();
    ~FakeBackend();
    FakeBackend(const FakeBackend&) = delete;
    FakeBackend& operator=(const FakeBackend&) = delete;

    // Routes may be added at any time; the first whose method and path
    // pattern (a regular expression over the whole decoded path) match
    // answers.
    void addRoute(const std::string& method, const std::string& pathPattern, Route route);
    void addPage(const std::string& path, const std::string& body, const std::string& contentType = "text/html");
    void addRedirect(const std::string& path, const std::string& target);
    // The page answers only after the delay.
    void addSlowPage(const std::string& path, const std::string& body, uint32_t delayMilliseconds);

    void setFault(const std::string& path, const Fault& fault);
    // {"<path>": {"status", "body", "delay_ms", "malformed", "truncated",
    // "drop", "redirect", "oversize_bytes"}, ...}; false with a message
    // when the text is not such an object (nothing changed).
    bool loadFaultScript(const std::string& text, std::string& error);

    // The HTTPS listener's certificate chain and key (PEM files), before
    // start; without them only HTTP listens.
    void setTlsFiles(const std::string& certificateFile, const std::string& keyFile);

    // Binds free ports and serves on threads of their own; false when a
    // listener could not bind.
    bool start();
    void stop();
    uint16_t port() const { return mPort; }
    uint16_t httpsPort() const { return mHttpsPort; }
    // "http://127.0.0.1:<port>" + path, "https://localhost:<port>" + path.
    std::string url(const std::string& path) const;
    std::string httpsUrl(const std::string& path) const;

    // One JSON line per exchange, in order: {"seq", "method", "path" (as
    // sent), "query", "status", "headers", "body"}; the values of secret
    // headers and body members are "(redacted)".
    std::vector<std::string> requestLog() const;
    void clearLog();
    // Also hands each line, as it is made, to the listener (set before start).
    void setLogListener(std::function<void(const std::string&)> listener);
    // A body member whose value the log hides (besides "token",
    // "providerToken", "sessionID").
    void addSecretMember(const std::string& name);

private:
    struct Server;
    std::unique_ptr<Server> mpServer;
    uint16_t mPort = 0;
    uint16_t mHttpsPort = 0;
};

} // namespace Kiv::Backend
