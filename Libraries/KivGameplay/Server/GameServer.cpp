/*
 * Runs a game session over TCP on one thread, driven by repeated update() calls between start()
 * and stop(). Received bytes pass through serviceInput, handleFrames and handleFrame, which either
 * checks a hello or lets the origin policy choose whether the packet is echoed, applied, relayed
 * or dropped. Closing takes two steps: requestClose marks a connection, and reapClosed is where
 * marked entries leave mConnections and the other peers are told. A connection's mStage gates its
 * output, so frames are queued for joined peers only, and they wait there until flushAll writes
 * them.
 */
#include "KivGameplay/Server/GameServer.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Log/Log.h"
#include "KivBase/Strings/PrintableText.h"
#include "KivBase/Time/Clock.h"
#include "KivGameplay/Common/Actions/ActionPeerSetActor.h"
#include "KivGameplay/Common/Actions/PacketSink.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/PacketWire.h"
#include "KivGameplay/Common/Session/PeerInfoManager.h"
#include "KivGameplay/Server/ServerConnection.h"
#include "KivGameplay/Server/ServerPacketWriters.h"
#include "KivGameplay/Server/ServerPeerInfo.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Kiv::Gameplay {

namespace {

// 32 hex digits and 4 dashes. The hello's uuid field is one byte longer, 37.
constexpr uint32_t kUuidLength = 36;

// The default status sink, which needs no context. It flushes after each line because stdout is
// block-buffered when it is not a terminal, and a process reading the pipe would otherwise see the
// lines late.
void printToStdout(void*, const char* line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Compares every byte whatever the first difference, so the time taken
// tells nothing about how much of a signature was right.
bool sameSecret(std::string_view a, std::string_view b)
{
    // Different lengths end here, so the loop can index both texts with one counter.
    if (a.size() != b.size())
        return false;
    // Collects the differing bits of all byte pairs: 'a' against 'b' gives 0x61 ^ 0x62 = 0x03, and
    // later equal pairs cannot clear those bits again. The result is 0 only when every pair
    // matched.
    uint8_t difference = 0;
    for (size_t i = 0; i < a.size(); ++i)
        difference |= uint8_t(a[i] ^ b[i]);
    return difference == 0;
}

// Tests the length and the alphabet: exactly 36 characters, each a hex digit of either case or a
// dash.
bool isUuidText(const std::string& text)
{
    if (text.size() != kUuidLength)
        return false;
    for (char c : text) {
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex && c != '-')
            return false;
    }
    return true;
}

// The empty text needs its own test, since the loop alone would accept it. Signs, dots and spaces
// fail as well, so "1042" passes while "-1" and "1.2" do not.
bool isDecimalText(const std::string& text)
{
    if (text.empty())
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// The peer's address as text; "local" for a socket that is not IP.
std::string peerAddressOf(int descriptor)
{
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    if (::getpeername(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return "local";
    // Zeroed first, so a socket of another family, or a failed conversion, leaves an empty text
    // and becomes "local". All such sockets then share the one address "local" in the per-address
    // limit.
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&address)->sin_addr, text, sizeof(text));
    else if (address.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&address)->sin6_addr, text, sizeof(text));
    return text[0] ? text : "local";
}

// What "unidentified" means for the counts, the evictions and the hello time-out. A connection
// already asked to close no longer qualifies, so an eviction lowers the count at once although the
// entry stays in mConnections until reapClosed.
bool waitingForHello(const ServerConnection& connection)
{
    return connection.mStage == ServerConnection::Stage::kAwaitingHello && !connection.closeRequested();
}

// Folds ids from kCountedPacketIds upwards into one key. The per-connection tallies therefore stay
// bounded however many different ids a client sends.
uint16_t countedId(uint16_t packetId)
{
    return packetId < ServerConnection::kCountedPacketIds ? packetId : ServerConnection::kOtherPacketId;
}

} // namespace

// Opens nothing yet; start() does. The tick value taken here is the zero point of now(), so all
// times in this class are seconds since construction, not since start().
GameServer::GameServer(const ServerSettings& settings) : mSettings(settings)
{
    mpStatus = &printToStdout;
    Kiv::Base::highResTicks(mStartTicks);
}

GameServer::~GameServer() { stop(); }

// A null sink brings stdout back and clears the context. mpStatus is therefore never null, which
// status() relies on when it calls through it unchecked.
void GameServer::setStatusSink(StatusSink sink, void* context)
{
    mpStatus = sink ? sink : &printToStdout;
    mpStatusContext = sink ? context : nullptr;
}

void GameServer::status(const char* format, ...)
{
    // Longer lines are cut to 1023 characters by vsnprintf, which still terminates them.
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    mpStatus(mpStatusContext, line);
}

// Seconds since construction. The unsigned subtraction would wrap to a huge value if the clock
// read lower than the start, so that case gives 0.
double GameServer::now() const
{
    uint64_t ticks = 0;
    Kiv::Base::highResTicks(ticks);
    return ticks >= mStartTicks ? Kiv::Base::ticksToSeconds(ticks - mStartTicks) : 0.0;
}

// Succeeds at once when already listening. mListener is set only after bind and listen have both
// worked, so each failing return leaves the server stopped and start() can be called again.
bool GameServer::start()
{
    if (mListener >= 0)
        return true;
    mStartError.clear();
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(mSettings.mPort);
    // inet_pton takes numeric addresses only; a host name such as "localhost" fails here.
    if (inet_pton(AF_INET, mSettings.mBind.c_str(), &address.sin_addr) != 1) {
        mStartError = "bind address \"" + mSettings.mBind + "\" is not an IPv4 address";
        KIV_LOG(Kiv::Base::kLogError, "GameServer: %s", mStartError.c_str());
        return false;
    }
    // The admission limits are worked out before any connection can arrive. The reserve covers a
    // descriptor for each player place plus the spare ones, and settings of 0 or less count as 1.
    // Too low a descriptor limit only brings a warning, because makeRoom then evicts or refuses
    // earlier.
    mLimits.mDescriptorLimit = raiseDescriptorLimit();
    mLimits.mReserved = int64_t(std::max(mSettings.mMaxPeers, 1)) + kSpareDescriptors;
    mLimits.mMaxUnidentified = uint32_t(std::max(mSettings.mMaxUnidentified, 1));
    mLimits.mMaxUnidentifiedPerAddress = uint32_t(std::max(mSettings.mMaxUnidentifiedPerAddress, 1));
    if (mLimits.mDescriptorLimit < mLimits.mReserved + int64_t(mLimits.mMaxUnidentified) + kSpareDescriptors)
        KIV_LOG(Kiv::Base::kLogWarning,
                "GameServer: %lld descriptors are fewer than max_peers + max_unidentified need; unidentified "
                "connections will be closed sooner",
                (long long)mLimits.mDescriptorLimit);
    // Non-blocking, so that acceptPending can call accept4 until the queue is empty without
    // stalling the only thread.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (listener < 0) {
        mStartError = std::string("no socket (") + std::strerror(errno) + ")";
        KIV_LOG(Kiv::Base::kLogError, "GameServer: %s", mStartError.c_str());
        return false;
    }
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
        || ::listen(listener, SOMAXCONN) != 0) {
        mStartError = "cannot listen on " + mSettings.mBind + ":" + std::to_string(mSettings.mPort) + " ("
            + std::strerror(errno) + ")";
        KIV_LOG(Kiv::Base::kLogError, "GameServer: %s", mStartError.c_str());
        ::close(listener);
        return false;
    }
    // Reads the address back because port 0 lets the system choose one; mPort then holds the real
    // port, while mSettings.mPort stays 0.
    socklen_t length = sizeof(address);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    mListener = listener;
    mPort = ntohs(address.sin_port);

    // The router is given the address of the member mCodec, so stop() has to take it out again
    // before this object goes away.
    const SecretBytes key = deriveSessionKey(mSettings.mSecrets, mSettings.mSession);
    mCodec.setCipher(true, key.text());
    PacketRouter::instance().setCodec(&mCodec);
    // A peer table that already exists is used as it is. mbOwnsPeerTable remembers who started it,
    // so that stop() does not tear down a table belonging to someone else.
    if (!networkExists()) {
        networkStart(kHelloTimeoutSeconds, mSettings.mMaxPeers);
        mbOwnsPeerTable = true;
    }
    status("server: listening %s:%u", mSettings.mBind.c_str(), unsigned(mPort));
    return true;
}

// Does nothing when not listening, which makes the destructor harmless after an explicit stop().
// The order matters: reapClosed still needs the router and the peer table for its removals and
// leave messages, so both are released after it.
void GameServer::stop()
{
    if (mListener < 0)
        return;
    for (auto& connection : mConnections)
        connection->requestClose("server-stop");
    reapClosed();
    // Forces out the refusal and eviction sums whose interval has not passed yet; no later pass
    // would report them.
    reportDue(true);
    ::close(mListener);
    mListener = -1;
    // Puts the default codec back only if this server's codec is still the installed one, so a
    // codec set by someone else in the meantime stays.
    if (&PacketRouter::instance().codec() == &mCodec)
        PacketRouter::instance().setCodec(nullptr);
    if (mbOwnsPeerTable)
        networkStop();
    mbOwnsPeerTable = false;
    status("%s", countersLine().c_str());
}

std::string GameServer::countersLine() const
{
    // Works on a copy, so that ids never received can be listed with 0 without entering the real
    // counters. try_emplace leaves counts that are already there untouched.
    std::map<uint16_t, uint64_t> unread = mCounters.mUnread;
    for (uint16_t id : mPolicy.serverOnlyIds())
        unread.try_emplace(id, 0);
    // Large enough for the fixed part: about 74 characters of text plus six numbers of at most 20
    // digits make 194. The unread list has no such bound and is appended to a string instead.
    char line[256];
    std::snprintf(line, sizeof(line),
                  "server: counters joins=%llu relayed=%llu dropped=%llu skipped=%llu pings=%llu refused=%llu unread=",
                  (unsigned long long)mCounters.mJoins, (unsigned long long)mCounters.mRelayed,
                  (unsigned long long)mCounters.mDropped, (unsigned long long)mCounters.mSkipped,
                  (unsigned long long)mCounters.mPingsEchoed, (unsigned long long)mCounters.mRefused);
    return line + countsText(unread);
}

std::map<uint16_t, uint64_t> GameServer::receivedFrom(int32_t peerId) const
{
    const ServerConnection* connection = findConnection(peerId);
    return connection ? connection->mReceivedById : std::map<uint16_t, uint64_t>{};
}

uint32_t GameServer::unidentifiedCount() const
{
    return uint32_t(std::count_if(mConnections.begin(), mConnections.end(),
                                  [](const auto& connection) { return waitingForHello(*connection); }));
}

uint32_t GameServer::joinedCount() const
{
    uint32_t count = 0;
    for (const auto& connection : mConnections)
        count += connection->mStage == ServerConnection::Stage::kJoined ? 1 : 0;
    return count;
}

// Only marks the connection; its removal and the leave messages follow in reapClosed.
bool GameServer::closePeer(int32_t peerId, const char* reason)
{
    ServerConnection* connection = findConnection(peerId);
    if (!connection)
        return false;
    connection->requestClose(reason);
    return true;
}

// The id is the one PacketRouter gave out in admit, which also serves as the peer id in
// PeerInfoManager. The pointer is valid until reapClosed removes the connection.
ServerConnection* GameServer::findConnection(int32_t id) const
{
    for (const auto& connection : mConnections) {
        if (connection->mId == id)
            return connection.get();
    }
    return nullptr;
}

// The callback admit registers with the router, with the connection itself as context. Frames for
// a connection that has not joined, or that is just being reaped, are discarded.
void GameServer::routerSend(void* context, const uint8_t* frame, uint32_t length)
{
    auto* connection = static_cast<ServerConnection*>(context);
    // Nothing reaches a client before it identified itself.
    if (connection->mStage == ServerConnection::Stage::kJoined)
        connection->queue(frame, length);
}

// One pass, in an order that matters. The first reapClosed queues the leave messages of
// connections closed by reading or time-outs, so flushAll sends them in the same pass. The second
// removes those whose write failed; the messages it queues go out with the next pass.
void GameServer::update(int waitMilliseconds)
{
    if (mListener < 0)
        return;
    readAll(waitMilliseconds);
    applyTimeouts();
    reapClosed();
    flushAll();
    reapClosed();
    reportDue(false);
}

void GameServer::acceptPending()
{
    // The bound keeps a flood of connections from holding up the other peers. A retry after an
    // eviction uses up one of the turns too.
    for (int i = 0; i < kAcceptsPerPass; ++i) {
        const int descriptor = ::accept4(mListener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor >= 0) {
            admit(descriptor);
            continue;
        }
        // Out of descriptors after all: one unidentified connection makes
        // room, or the rest wait in the listener's queue.
        if ((errno == EMFILE || errno == ENFILE) && evictOldestWaiting(nullptr, "descriptors"))
            continue;
        return;
    }
}

// Owns the descriptor from the call on, even when it returns false: it is closed here or by the
// connection that admit builds around it.
bool GameServer::adopt(int descriptor)
{
    if (mListener < 0 || descriptor < 0) {
        if (descriptor >= 0)
            ::close(descriptor);
        return false;
    }
    // Accepted sockets are non-blocking from accept4; a handed-over one is made so here, keeping
    // its other flags. A blocking read would stop the whole server.
    const int flags = ::fcntl(descriptor, F_GETFL);
    ::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK);
    return admit(descriptor);
}

// Common end of accept and adopt. The connection object owns the descriptor from its first line,
// so each early return closes the socket.
bool GameServer::admit(int descriptor)
{
    auto connection = std::make_unique<ServerConnection>(descriptor);
    // Nobody more can join: the player table is full.
    if (joinedCount() >= uint32_t(std::max(mSettings.mMaxPeers, 1))) {
        refuse("full");
        return false; // the connection's destructor closes the socket
    }
    connection->mAddress = peerAddressOf(descriptor);
    if (!makeRoom(descriptor, connection->mAddress)) {
        refuse("descriptor-limit");
        return false;
    }
    const int on = 1;
    ::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    // The router keeps the raw pointer as context. Moving the unique_ptr into the vector does not
    // move the object, so the pointer holds until reapClosed calls removeConnection.
    connection->mId = PacketRouter::instance().addConnection(&GameServer::routerSend, connection.get());
    connection->mAcceptedAt = connection->mLastReceive = now();
    mConnections.push_back(std::move(connection));
    return true;
}

// Counts each refusal, but writes a line only when the tally allows one now. Otherwise it is
// summed up and reportDue writes it later.
void GameServer::refuse(const char* reason)
{
    ++mCounters.mRefused;
    if (mRefusals.add(now(), reason))
        status("server: refused %s", mRefusals.take(now()).c_str());
}

// Closes unidentified connections until a new one on `descriptor` from
// `address` fits the limits; false when it cannot come in at all.
bool GameServer::makeRoom(int descriptor, const std::string& address)
{
    // Counts anew each round, because an eviction attempt can change more than one connection:
    // reading a candidate's pending hello may turn it into a player, which lowers the unidentified
    // count without closing anything.
    for (;;) {
        uint32_t unidentified = 0;
        uint32_t fromAddress = 0;
        for (const auto& connection : mConnections) {
            if (waitingForHello(*connection)) {
                ++unidentified;
                fromAddress += connection->mAddress == address ? 1 : 0;
            }
        }
        switch (admissionFor(mLimits, descriptor, unidentified, fromAddress)) {
        case Admission::kAdmit:
            return true;
        case Admission::kRefuse:
            return false;
        case Admission::kEvictOldestOfAddress:
            evictOldestWaiting(&address, "per-address");
            break;
        case Admission::kEvictOldest:
            evictOldestWaiting(nullptr, "unidentified");
            break;
        case Admission::kEvictForReserve:
            evictOldestWaiting(nullptr, "reserve");
            break;
        }
        // Each round leaves one unidentified connection fewer.
    }
}

// Closes the oldest connection still waiting for its hello (from the
// address, when given) at once. A hello that has arrived meanwhile is read
// first, so a real player is identified rather than closed. False when
// none was left to close.
bool GameServer::evictOldestWaiting(const std::string* address, const char* reason)
{
    // New connections are appended and removals keep the order, so the first match is the oldest.
    for (const auto& candidate : mConnections) {
        ServerConnection& connection = *candidate;
        if (!waitingForHello(connection) || (address && connection.mAddress != *address))
            continue;
        serviceInput(connection);
        // The read may have made it a player, or marked it for closing because of a bad hello or a
        // closed socket. Either way it no longer counts as waiting, and the search goes on.
        if (!waitingForHello(connection))
            continue;
        // shut() follows immediately, since the caller needs the room now and not at the next
        // reapClosed. The entry itself stays in the vector until then, and mbEvicted makes
        // reapClosed skip the usual per-peer lines.
        connection.mbEvicted = true;
        connection.requestClose(reason);
        connection.shut();
        ++mCounters.mEvicted;
        if (mEvictions.add(now(), reason))
            status("server: evicted %s", mEvictions.take(now()).c_str());
        return true;
    }
    return false;
}

void GameServer::readAll(int waitMilliseconds)
{
    std::vector<pollfd> descriptors;
    descriptors.reserve(mConnections.size() + 1);
    // The listener takes slot 0, so connection i is found in slot i + 1. Reading marks connections
    // but does not erase them, which keeps the two lists in step through the loop.
    descriptors.push_back({mListener, POLLIN, 0});
    for (const auto& connection : mConnections)
        descriptors.push_back({connection->descriptor(), POLLIN, 0});
    if (::poll(descriptors.data(), nfds_t(descriptors.size()), waitMilliseconds) <= 0)
        return;
    const size_t polled = descriptors.size() - 1;
    for (size_t i = 0; i < polled && i < mConnections.size(); ++i) {
        // Any event leads to a read, not just POLLIN: poll reports POLLHUP and POLLERR unasked,
        // and fill() is where a dead socket shows.
        if (!descriptors[i + 1].revents)
            continue;
        ServerConnection& connection = *mConnections[i];
        if (!connection.closeRequested())
            serviceInput(connection);
    }
    // New connections after the known ones' input: what they sent is read
    // on the next pass, and a hello that is in when one of them would be
    // closed to make room is read then (see evictOldestWaiting).
    if (descriptors[0].revents & POLLIN)
        acceptPending();
}

// Handles what has arrived before acting on the end of the stream, so a client that sends a last
// packet and closes still has it processed. Received bytes count as a sign of life even when they
// make no whole frame yet.
void GameServer::serviceInput(ServerConnection& connection)
{
    const bool open = connection.fill();
    if (connection.receivedCount())
        connection.mLastReceive = now();
    handleFrames(connection);
    if (!open)
        connection.requestClose("closed-by-peer");
}

// Takes complete frames off the front of the receive buffer one by one. The close request is
// checked every round, so frames behind a leave or a rejected hello are not handled.
void GameServer::handleFrames(ServerConnection& connection)
{
    for (;;) {
        if (connection.closeRequested())
            return;
        const uint32_t available = connection.receivedCount();
        const uint32_t size = FrameCodec::announcedSize(connection.received(), available);
        // No size can be read yet; the bytes stay in the buffer for the next read.
        if (size == 0)
            return;
        if (size > FrameCodec::kMaxFrameSize) {
            connection.requestClose("frame-too-large");
            return;
        }
        if (size > available) {
            // A full buffer can always hold a whole frame; wait for the rest.
            if (available == ServerConnection::kReceiveBufferSize)
                connection.requestClose("frame-too-large");
            return;
        }
        // The frame pointer points into the receive buffer, so consume() must come after the
        // handling.
        handleFrame(connection, connection.received(), size);
        connection.consume(size);
    }
}

void GameServer::handleFrame(ServerConnection& connection, const uint8_t* frame, uint32_t frameSize)
{
    uint8_t packet[FrameCodec::kMaxPayloadSize];
    uint32_t length = 0;
    mCodec.decode(frame, frameSize, packet, &length);
    // Too short for the two-byte packet id. Such a frame does not close the connection: one still
    // waiting for its hello is left to the hello time-out.
    if (length < 2) {
        ++mCounters.mSkipped;
        return;
    }
    const uint16_t packetId = Kiv::Base::readU16(packet);
    ++connection.mReceivedById[countedId(packetId)];
    if (connection.mStage == ServerConnection::Stage::kAwaitingHello) {
        // A frame of a hello's size that does not read as one was enciphered
        // with another key: the client's session text or constants are not
        // this server's, which is what a wrong signature says.
        if (packetId != Packets::kHello.mId)
            rejectHello(connection, frameSize == mCodec.maxEncodedSize(Packets::kHello.mSize) ? "bad-signature"
                                                                                              : "not-hello");
        else
            handleHello(connection, packet, length);
        return;
    }

    // A joined peer without an actor yet is judged with actor 0. The policy also gets its id block
    // and uuid, to compare the packet's claims with its sender.
    const PeerInfo* peer = PeerInfoManager::infoById(connection.mId);
    const ClientOriginPolicy::Decision decision =
        mPolicy.decide(packet, length, peer ? peer->mActor : 0, connection.mIdBlock, connection.mUuid.c_str());
    using Verdict = ClientOriginPolicy::Verdict;
    switch (decision.mVerdict) {
    case Verdict::kHello:
        connection.requestClose("second-hello");
        return;
    case Verdict::kLeave:
        connection.requestClose("leave");
        return;
    case Verdict::kPingEcho:
        ++mCounters.mPingsEchoed;
        // Sends back the ping's fixed size, so extra bytes behind it are not echoed.
        sendPacket(connection.mId, packet, Packets::kNetworkPing.mSize, Packets::kNetworkPing.mpName);
        return;
    case Verdict::kServerOnly:
        // Accepted and counted, and not read here: their reader is the
        // game's dedicated server, which this server is not.
        ++mCounters.mUnread[packetId];
        return;
    case Verdict::kHandle:
        // A request the game's table carries out here; what it changes
        // reaches the peers as the server's own actions.
        ++mCounters.mHandled;
        PacketRouter::instance().receive(connection.mId, frame, frameSize);
        return;
    case Verdict::kRelay:
        // The client's own table applies it here, local-only.
        PacketRouter::instance().receive(connection.mId, frame, frameSize);
        // The length comes from the policy's decision, not from the received packet, so what goes
        // out can be shorter than what came in.
        relay(connection.mId, packet, decision.mRelayLength);
        return;
    case Verdict::kDrop:
        dropped(connection, packetId, decision.mpReason);
        return;
    }
}

// Checks everything first and changes state only after the last check, so a rejected hello takes
// no place in the peer table and no id block. The fields sit at fixed offsets: uuid at 2 (37
// bytes), name at 39, signature at 167 (128 bytes), version at 295, which is 167 + 128.
void GameServer::handleHello(ServerConnection& connection, const uint8_t* packet, uint32_t length)
{
    // The fixed-offset reads below depend on this length.
    if (length < Packets::kHello.mSize) {
        rejectHello(connection, "short-hello");
        return;
    }
    const std::string signature = Wire::readFixedText(packet + 167, 128);
    const SecretBytes expected = deriveHelloSignature(mSettings.mSecrets, mSettings.mSession);
    if (!sameSecret(signature, expected.text())) {
        rejectHello(connection, "bad-signature");
        return;
    }
    const std::string uuid = Wire::readFixedText(packet + 2, 37);
    if (!isUuidText(uuid)) {
        rejectHello(connection, "bad-uuid");
        return;
    }
    // The uuid identifies a player in the join, actor and leave messages, so two peers with the
    // same one could not be told apart.
    if (PeerInfoManager::findByUuid(Kiv::Base::String(uuid.c_str()))) {
        rejectHello(connection, "duplicate-uuid");
        return;
    }
    const std::string version = Wire::readFixedText(packet + 295, 128);
    if (!isDecimalText(version)) {
        rejectHello(connection, "bad-version");
        return;
    }
    // Each joined client makes its world ids in a block of its own; a block
    // comes round again only once its holder has left, so however many
    // joins a long run sees, no two clients here make the same ids and none
    // makes the server's.
    std::vector<uint32_t> held;
    for (const auto& other : mConnections) {
        if (other->mStage == ServerConnection::Stage::kJoined)
            held.push_back(other->mIdBlock);
    }
    const uint32_t block = nextIdBlock(mLastIdBlock, held);
    if (block == 0) {
        rejectHello(connection, "full");
        return;
    }
    // Only identified players hold a place in the peer table.
    ServerPeerInfo peer;
    peer.mpConnection = &connection;
    peer.mUuid = uuid.c_str();
    if (!PeerInfoManager::addPeer(connection.mId, peer)) {
        rejectHello(connection, "full");
        return;
    }
    KIV_LOG(Kiv::Base::kLogInfo, "GameServer: peer %d runs build %s", int(connection.mId), version.c_str());
    connection.mUuid = uuid;
    connection.mName = Kiv::Base::printableText(Wire::readFixedText(packet + 39, kHelloPlayerNameSize));
    // Must come before the sends below: routerSend discards frames for a connection that is not
    // joined.
    connection.mStage = ServerConnection::Stage::kJoined;
    connection.mIdBlock = block;
    mLastIdBlock = block;
    ++mCounters.mJoins;
    status("server: hello ok peer=%d name=\"%s\"", int(connection.mId), connection.mName.c_str());

    // The newcomer learns of itself first, with its id base: block 3 gives 3 * 2^32 = 12884901888.
    // Then come the other peers, the world sync, the others' actors and the completion. The
    // existing players hear of the join before the actor binding that names its uuid.
    const int32_t id = connection.mId;
    sendPeerJoined(id, uuid.c_str(), mSettings.mRevision, id, true, uint64_t(block) << 32);
    for (uint32_t i = 0; i < PeerInfoManager::peerCount(); ++i) {
        const PeerInfo* other = PeerInfoManager::peerAt(i);
        if (other && other->mPeerId != id && !other->mUuid.empty())
            sendPeerSync(id, other->mPeerId, other->mUuid.c_str(), uint64_t(other->mJoinTime));
    }
    if (mpWorldSyncStarter)
        mpWorldSyncStarter(id);
    for (uint32_t i = 0; i < PeerInfoManager::peerCount(); ++i) {
        const PeerInfo* other = PeerInfoManager::peerAt(i);
        if (other && other->mPeerId != id && other->mActor != 0)
            sendPeerSetActor(id, other->mUuid.c_str(), other->mActor, 0);
    }
    sendWorldSyncComplete(id);
    for (const auto& other : mConnections) {
        if (other.get() != &connection && other->mStage == ServerConnection::Stage::kJoined)
            sendPeerJoined(other->mId, uuid.c_str(), mSettings.mRevision, id, false, 0);
    }

    // The player's actor id, from the server's own range (below the first
    // client's).
    ActionPeerSetActor bind(mNextActorId++, uuid.c_str(), true);
    bind.apply();
    bind.replicate();
}

void GameServer::rejectHello(ServerConnection& connection, const char* reason)
{
    status("server: hello rejected reason=%s", reason);
    connection.requestClose(reason);
}

// Bad packets are counted, not punished: the connection stays open. Repeated drops are summed in
// its own tally until a line is due.
void GameServer::dropped(ServerConnection& connection, uint16_t packetId, const char* reason)
{
    ++mCounters.mDropped;
    if (connection.mDrops.add(now(), reason, countedId(packetId)))
        reportDrops(connection);
}

void GameServer::reportDrops(ServerConnection& connection)
{
    status("server: dropped peer=%d %s", int(connection.mId), connection.mDrops.take(now()).c_str());
}

// The summary lines whose interval has passed; with `all`, every one that
// has something to say.
void GameServer::reportDue(bool all)
{
    // One time for all tallies, so each is judged against the same moment.
    const double current = now();
    for (auto& connection : mConnections) {
        if (all ? !connection->mDrops.empty() : connection->mDrops.due(current))
            reportDrops(*connection);
    }
    if (all ? !mRefusals.empty() : mRefusals.due(current))
        status("server: refused %s", mRefusals.take(current).c_str());
    if (all ? !mEvictions.empty() : mEvictions.due(current))
        status("server: evicted %s", mEvictions.take(current).c_str());
}

void GameServer::applyTimeouts()
{
    const double current = now();
    for (auto& connection : mConnections) {
        if (connection->closeRequested())
            continue;
        // Measured from the accept, so trickling bytes does not extend it: accepted at 10.0, a
        // connection without a hello is closed by the first pass at 15.0 or later. Until then the
        // idle limit applies to it as well, and a setting below 5 seconds ends a silent one
        // sooner.
        if (waitingForHello(*connection) && current - connection->mAcceptedAt >= kHelloTimeoutSeconds)
            connection->requestClose("hello-timeout");
        else if (current - connection->mLastReceive > mSettings.mIdleTimeoutSeconds)
            connection->requestClose("idle");
    }
}

// Removes marked connections and tells the remaining players. Erasing moves the next entry into
// slot i, so the index advances only past connections that stay.
void GameServer::reapClosed()
{
    for (size_t i = 0; i < mConnections.size();) {
        ServerConnection& connection = *mConnections[i];
        if (!connection.closeRequested()) {
            ++i;
            continue;
        }
        // Moved out before the erase, so the object outlives its slot and its name, counts and
        // reason can still be reported. It is destroyed at the end of this round.
        std::unique_ptr<ServerConnection> closing = std::move(mConnections[i]);
        mConnections.erase(mConnections.begin() + ptrdiff_t(i));
        const bool joined = closing->mStage == ServerConnection::Stage::kJoined;
        closing->mStage = ServerConnection::Stage::kAwaitingHello; // no more output
        uint64_t actor = 0;
        // The actor is read before removePeer deletes the entry; the leave message below needs it.
        if (const PeerInfo* peer = PeerInfoManager::infoById(closing->mId))
            actor = peer->mActor;
        PacketRouter::instance().removeConnection(closing->mId);
        PeerInfoManager::removePeer(closing->mId, false);
        closing->shut();
        // An evicted connection sent no whole packet: the eviction lines
        // count it.
        if (closing->mbEvicted)
            continue;
        if (!closing->mDrops.empty())
            reportDrops(*closing);
        // A player's counts name the player, as its leave line does.
        if (joined)
            status("server: received peer=%d name=\"%s\" ids=%s", int(closing->mId), closing->mName.c_str(),
                   countsText(closing->mReceivedById).c_str());
        else
            status("server: received peer=%d ids=%s", int(closing->mId), countsText(closing->mReceivedById).c_str());
        if (joined)
            status("server: peer-left peer=%d reason=%s name=\"%s\"", int(closing->mId),
                   closing->closeReason().c_str(), closing->mName.c_str());
        else
            status("server: peer-left peer=%d reason=%s", int(closing->mId), closing->closeReason().c_str());
        // The others heard only of connections that joined, so only those are announced as gone.
        // By now this one has left the router and mConnections.
        if (joined) {
            sendPlayerLeave(-1, closing->mUuid.c_str(), actor, 0);
            sendPeerLeft(-1, closing->mUuid.c_str());
        }
    }
}

// A failed write only marks the connection, since erasing here would disturb the loop; the
// reapClosed after it in update() does the removal.
void GameServer::flushAll()
{
    for (auto& connection : mConnections) {
        if (!connection->flush())
            connection->requestClose("write-failed");
    }
}

// Counts a packet once it was encoded, however many peers got it, even none.
void GameServer::relay(int32_t originator, const uint8_t* packet, uint32_t length)
{
    if (fanOut(mCodec, packet, length, originator, mConnections))
        ++mCounters.mRelayed;
}

// Goes round from 1 to 65535. From 5 with 6 and 7 held it returns 8; from 65535 it goes on with
// 65535 % 65535 + 1 = 1. Block 0 is never a candidate, so 0 can stand for "all held", which shows
// after one full round.
uint32_t GameServer::nextIdBlock(uint32_t previous, const std::vector<uint32_t>& held)
{
    uint32_t block = previous;
    for (uint32_t tried = 0; tried < kIdBlocks; ++tried) {
        block = block % kIdBlocks + 1;
        if (std::find(held.begin(), held.end(), block) == held.end())
            return block;
    }
    return 0;
}

// All peers share one key, so a single encoded frame serves them all. The packet is encoded before
// anything is queued, so on failure no peer receives it.
bool GameServer::fanOut(const FrameCodec& codec, const uint8_t* packet, uint32_t length, int32_t originator,
                        const std::vector<std::unique_ptr<ServerConnection>>& connections)
{
    uint8_t frame[FrameCodec::kMaxFrameSize];
    uint32_t total = 0;
    if (!codec.encode(packet, length, frame, total))
        return false;
    for (const auto& connection : connections) {
        if (connection->mId != originator && connection->mStage == ServerConnection::Stage::kJoined)
            connection->queue(frame, total);
    }
    return true;
}

} // namespace Kiv::Gameplay
