// A recording loopback proxy: takes its client's connections one after
// another, connects each through to the server and writes everything the
// client sends to the record file, each connection's bytes after the one
// before's; and the check of such a recording. A client that connects again
// (the server closes every connection at a switch of game mode, and its
// players come back) is forwarded again, as the server itself would take it.
#include "Testing/Tools/netload/NetloadCommon.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace Kiv::Testing::Netload {

namespace {

// Binds to port 0, so the kernel picks a free port, and getsockname reads back which one it was.
// On failure the socket is closed, -1 comes back and port keeps its old value.
int listenLoopback(uint16_t& port)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
        || ::listen(listener, 4) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (listener >= 0)
            ::close(listener);
        return -1;
    }
    port = ntohs(address.sin_port);
    return listener;
}

// The host has to be a dotted IPv4 address: inet_pton resolves no names, so "localhost" gives -1
// just as a refused connection does.
int connectLoopback(const std::string& host, uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (descriptor < 0 || inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1
        || ::connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        if (descriptor >= 0)
            ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// Moves one recv's worth of bytes, up to 16384, from one socket to the other. False means that
// either side ended or failed, and runProxy then drops the pair.
bool forward(int from, int to, std::ofstream* record)
{
    uint8_t buffer[16384];
    const ssize_t count = ::recv(from, buffer, sizeof(buffer), 0);
    if (count <= 0)
        return false;
    // Recorded and flushed before sending, so the file holds what the client sent even if the
    // server is already gone.
    if (record) {
        record->write(reinterpret_cast<const char*>(buffer), count);
        record->flush();
    }
    ssize_t sent = 0;
    while (sent < count) {
        // send may take fewer bytes than offered, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE that would end the process.
        const ssize_t wrote = ::send(to, buffer + sent, size_t(count - sent), MSG_NOSIGNAL);
        if (wrote <= 0)
            return false;
        sent += wrote;
    }
    return true;
}

} // namespace

// Returns 2 when the set-up fails, 1 when the time ran out without one connection reaching the
// server, and 0 otherwise.
int runProxy(const Options& options)
{
    uint16_t port = 0;
    const int listener = listenLoopback(port);
    std::ofstream record(options.mRecord, std::ios::binary | std::ios::trunc);
    if (listener < 0 || !options.mPort || !record) {
        if (listener >= 0)
            ::close(listener);
        std::fprintf(stderr, "netload: proxy needs --port, --record and a free loopback port\n");
        return 2;
    }
    std::printf("proxy: listening %u\n", unsigned(port));
    // Flushed at once, since a piped stdout is block-buffered and a reader waiting for the port
    // would see nothing yet.
    std::fflush(stdout);
    const double end = secondsNow() + (options.mSeconds ? options.mSeconds : 30);
    // Each connection in turn, until the time is up; one that arrives while
    // another is forwarded waits in the listener's queue.
    int forwarded = 0;
    while (secondsNow() < end) {
        pollfd wait{listener, POLLIN, 0};
        // The remaining time in milliseconds, at least 1: with 0.4 ms left the cast gives 0, and
        // poll would return without waiting.
        const int ready = ::poll(&wait, 1, std::max(1, int((end - secondsNow()) * 1000)));
        if (ready < 0)
            break;
        if (ready == 0)
            continue;
        const int client = ::accept(listener, nullptr, nullptr);
        if (client < 0)
            continue;
        const int server = connectLoopback(options.mHost, options.mPort);
        if (server < 0) {
            std::printf("proxy: no connection\n");
            std::fflush(stdout);
            ::close(client);
            continue;
        }
        ++forwarded;
        std::printf("proxy: connection %d\n", forwarded);
        std::fflush(stdout);
        while (secondsNow() < end) {
            pollfd both[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
            // Wakes every 100 ms even when both sides are quiet, so that the loop notices the end
            // time.
            if (::poll(both, 2, 100) < 0)
                break;
            // Hang-ups and errors go to forward too: its recv then returns 0 or less and ends the
            // pair, where ignoring them would make poll return at once again and again.
            if ((both[0].revents & (POLLIN | POLLHUP | POLLERR)) && !forward(client, server, &record))
                break;
            if ((both[1].revents & (POLLIN | POLLHUP | POLLERR)) && !forward(server, client, nullptr))
                break;
        }
        ::close(client);
        ::close(server);
    }
    ::close(listener);
    return forwarded > 0 ? 0 : 1;
}

int runInspect(const Options& options)
{
    std::ifstream in(options.mRecord, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t offset = 0;
    uint32_t frames = 0;
    uint32_t firstSize = 0;
    bool blocksOk = true;
    while (offset + 2 <= bytes.size()) {
        // The length is little-endian and leaves out its own two bytes: 0x30 0x02 is 0x0230 = 560,
        // so that frame takes 562 bytes.
        const uint32_t length = uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8;
        if (frames == 0)
            firstSize = length + 2;
        blocksOk &= length % 8 == 0;
        // A cut-off last frame carries offset past the end: 10 bytes whose length field says 16
        // give offset 18. The comparison with bytes.size() below then fails, as it does for one
        // stray byte left over.
        offset += 2 + length;
        ++frames;
    }
    bool clear = true;
    for (const auto& [key, text] : options.mExtra) {
        // Keys beginning with "absent" carry text that must not occur in the recording. Empty text
        // is skipped because std::search finds it at the start of any bytes.
        if (key.rfind("absent", 0) == 0 && !text.empty()
            && std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end()) {
            std::printf("inspect: \"%s\" travels in clear\n", text.c_str());
            clear = false;
        }
    }
    const bool firstOk = bytes.size() >= 2 && firstSize == 562 && bytes[0] == 0x30 && bytes[1] == 0x02;
    const bool ok = frames > 0 && firstOk && blocksOk && clear && offset == bytes.size();
    std::printf("inspect: frames=%u first=%u whole_blocks=%s %s\n", frames, firstSize, blocksOk ? "yes" : "no",
                ok ? "ok" : "FAIL");
    return ok ? 0 : 1;
}

} // namespace Kiv::Testing::Netload
