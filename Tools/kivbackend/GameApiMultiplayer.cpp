/*
 * Answers server allocation, matchmaking tickets, PIN lookups and resource locks from two
 * in-memory maps, one of tickets and one of sessions. The constructor puts each handler behind the
 * bearer check; a handler then checks its input, takes mMutex, works on the maps and writes a JSON
 * body. Nothing runs in the background: matches and timeouts are worked out while a ticket is
 * being polled. Sessions are made by newSession alone and are not erased, so the session id stored
 * in a ticket can still be resolved on later polls.
 */
#include "Tools/kivbackend/GameApiMultiplayer.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <ctime>

namespace Kiv::Backend {

namespace {

// The two segments here count in the indexes given to segment(), so a prefix of another depth
// would shift the numbers in the handlers.
constexpr const char* kPrefix = "/multiplayer/0";
constexpr const char* kGameId = "krvo";

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Message and code go into the JSON unescaped, so they must be texts without quotes, backslashes
// or control characters, as the literals passed below are.
void fail(Answer& answer, int status, const char* message, const char* code)
{
    answer.mStatus = status;
    answer.mBody = std::string(R"({"error": {"message": ")") + message + R"(", "code": ")" + code + "\"}}";
}

// Callers test this first in their conditions, because RapidJSON's member lookups require the
// document to be an object.
bool parseObject(const Exchange& exchange, rapidjson::Document& document)
{
    document.Parse(exchange.mBody.c_str(), exchange.mBody.size());
    return !document.HasParseError() && document.IsObject();
}

// A missing member, one that is not a string and an empty string all give the empty text, which
// createTicket uses to refuse all three for the queue name with one test.
std::string textMember(const rapidjson::Value& object, const char* name)
{
    const auto found = object.FindMember(name);
    if (found == object.MemberEnd() || !found->value.IsString())
        return {};
    return std::string(found->value.GetString(), found->value.GetStringLength());
}

bool crossPlayOf(const Exchange& exchange) { return exchange.header("X-CrossPlay-Enabled") == "true"; }

// The path segment after the prefix's segments: "/a/b/<this>/...".
std::string segment(const std::string& path, size_t index)
{
    // The index counts from zero and includes the prefix: in
    // "/multiplayer/0/matchmaking-ticket/mt-1", index 0 is "multiplayer" and index 3 is "mt-1". A
    // path with too few segments gives an empty text.
    size_t from = 0;
    for (size_t i = 0; i <= index; ++i) {
        from = path.find('/', from);
        if (from == std::string::npos)
            return {};
        ++from;
    }
    const size_t to = path.find('/', from);
    return path.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// Changes ASCII letters only, whatever the locale; other bytes pass through.
std::string upper(std::string text)
{
    for (char& c : text)
        c = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    return text;
}

std::string lower(std::string text)
{
    for (char& c : text)
        c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return text;
}

// Six characters that spell a number without the easily confused ones.
std::string code(uint64_t value)
{
    static const char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string out;
    // The multiplier is odd, so multiplying modulo 2^30 maps different numbers below 2^30 to
    // different values, and six characters of five bits each hold all 30 bits. For 1 the mixed
    // value is 506952113, whose lowest five bits are 17 ("T"), and the whole code is "TP8QDR". An
    // even multiplier would make codes repeat.
    uint64_t mixed = (value * 2654435761u) & ((1u << 30) - 1);
    for (int i = 0; i < 6; ++i, mixed >>= 5)
        out += kAlphabet[mixed & 31];
    return out;
}

void writeText(Writer& writer, const char* name, const std::string& value)
{
    writer.Key(name);
    writer.String(value.c_str(), rapidjson::SizeType(value.size()));
}

std::string finished(rapidjson::StringBuffer& buffer) { return std::string(buffer.GetString(), buffer.GetSize()); }

} // namespace

GameApiMultiplayer::GameApiMultiplayer(FakeBackend& backend, GameApiAuth& auth, Settings settings)
    : mAuth(auth), mSettings(std::move(settings))
{
    const std::string prefix = kPrefix;
    // Wraps a member function so that it runs only after checkBearer has passed; otherwise the
    // answer stays as checkBearer filled it. The inner lambda copies the handler pointer, since
    // this helper is gone once the constructor returns. It also keeps this, so the object must
    // live as long as the backend may call its routes.
    const auto guarded = [this](void (GameApiMultiplayer::*handler)(const Exchange&, Answer&)) {
        return [this, handler](const Exchange& exchange, Answer& answer) {
            if (mAuth.checkBearer(exchange, answer))
                (this->*handler)(exchange, answer);
        };
    };
    backend.addRoute("POST", prefix + "/allocate", guarded(&GameApiMultiplayer::allocate));
    backend.addRoute("POST", prefix + "/matchmaking-ticket", guarded(&GameApiMultiplayer::createTicket));
    backend.addRoute("GET", prefix + "/matchmaking-ticket/[^/]+", guarded(&GameApiMultiplayer::getTicket));
    backend.addRoute("DELETE", prefix + "/matchmaking-ticket/[^/]+", guarded(&GameApiMultiplayer::deleteTicket));
    backend.addRoute("GET", prefix + "/game-sessions/pin/[^/]+", guarded(&GameApiMultiplayer::sessionByPin));
    backend.addRoute("POST", prefix + "/game-sessions/[^/]+/resource-lock/[^/]+",
                     guarded(&GameApiMultiplayer::lockResource));
    backend.addRoute("GET", prefix + "/game-sessions/[^/]+/resource-lock", guarded(&GameApiMultiplayer::lockedResources));
}

void GameApiMultiplayer::setGameServer(const std::string& host, uint16_t port)
{
    // newSession copies the host and port into each session under the same lock, so a change never
    // mixes old and new values and leaves existing sessions where they were.
    std::lock_guard<std::mutex> lock(mMutex);
    mSettings.mHost = host;
    mSettings.mPort = port;
}

void GameApiMultiplayer::setPollsUntilMatch(uint32_t polls)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mSettings.mPollsUntilMatch = polls;
}

// Accepts more than code() produces, whose alphabet leaves out I, O, 0 and 1. Lower case is
// refused here even though lookups ignore case.
bool GameApiMultiplayer::isPin(const std::string& text)
{
    if (text.size() != 6)
        return false;
    for (const char c : text)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// Handlers call this before taking mMutex, so a clock function supplied in the settings does not
// run under the lock.
int64_t GameApiMultiplayer::now() const
{
    if (mSettings.mClock)
        return mSettings.mClock();
    return int64_t(std::time(nullptr));
}

// The caller must hold mMutex and keep holding it while it uses the returned reference. The
// reference points into a std::map, so adding further sessions does not invalidate it.
GameApiMultiplayer::Session& GameApiMultiplayer::newSession(const std::string& gameMode, const std::string& queueName,
                                                            bool crossPlay)
{
    const uint64_t number = mNextSession++;
    Session session;
    session.mId = "gs-" + std::to_string(number);
    // Only session number 1 can take the configured PIN, whether an allocation or a match creates
    // it.
    session.mPin = number == 1 && !mSettings.mFirstPin.empty() ? mSettings.mFirstPin : code(number);
    // An "X" and five characters of a code from a different number than the PIN's: session 1 uses
    // 1 * 7 + 3 = 10 and gets "XLHSXC".
    session.mShortExternalId = "X" + code(number * 7 + 3).substr(0, 5);
    if (mSettings.mbLowerCaseIds) {
        session.mPin = lower(session.mPin);
        session.mShortExternalId = lower(session.mShortExternalId);
    }
    session.mExternalId = "external-" + session.mId;
    session.mHost = mSettings.mHost;
    session.mPort = mSettings.mPort;
    session.mGameMode = gameMode;
    session.mQueueName = queueName;
    session.mbCrossPlay = crossPlay;
    return mSessions[session.mId] = session;
}

// The PIN lookup's record; "state" is the players as a JSON array text.
std::string GameApiMultiplayer::sessionJson(const Session& session) const
{
    rapidjson::StringBuffer players;
    Writer list(players);
    list.StartArray();
    for (const std::string& player : session.mPlayers) {
        list.StartObject();
        writeText(list, "playerId", player);
        list.EndObject();
    }
    list.EndArray();

    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writeText(writer, "id", session.mId);
    writeText(writer, "gameId", kGameId);
    writeText(writer, "gameMode", session.mGameMode);
    writeText(writer, "host", session.mHost);
    writer.Key("port");
    writer.Uint(session.mPort);
    // The finished array is written as a string value, so its quotes are escaped and a client has
    // to parse "state" a second time.
    writeText(writer, "state", finished(players));
    writeText(writer, "shortExternalId", session.mShortExternalId);
    writeText(writer, "queueName", session.mQueueName);
    writeText(writer, "externalId", session.mExternalId);
    writer.Key("matchingAttributes");
    writer.StartObject();
    writer.Key("xPlayEnabled");
    writer.Bool(session.mbCrossPlay);
    writeText(writer, "provider", "playfab");
    writer.EndObject();
    writer.EndObject();
    return finished(buffer);
}

void GameApiMultiplayer::allocate(const Exchange& exchange, Answer& answer)
{
    rapidjson::Document document;
    if (!parseObject(exchange, document) || !document.HasMember("gameServerVersion") ||
        !document["gameServerVersion"].IsString()) {
        fail(answer, 400, "the allocation names no game server version", "bad_request");
        return;
    }
    const auto shareable = document.FindMember("assignShareablePin");
    // Only a JSON true asks for a PIN; a missing member, false or another type such as "true" in
    // quotes does not.
    const bool withPin = shareable != document.MemberEnd() && shareable->value.IsBool() && shareable->value.GetBool();
    // Asked before mMutex is taken, so this lock is not held during a call into the session
    // service.
    const std::string player = mAuth.bearerPlayer(exchange);
    std::lock_guard<std::mutex> lock(mMutex);
    Session& session = newSession(textMember(document, "gameMode"), "", crossPlayOf(exchange));
    // An empty PIN is still sent as "gameSessionPin", and sessionByPin skips such sessions.
    if (!withPin)
        session.mPin.clear();
    session.mPlayers.push_back(player);

    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writeText(writer, "host", session.mHost);
    writer.Key("port");
    writer.Uint(session.mPort);
    writeText(writer, "gameSessionId", session.mId);
    writeText(writer, "gameSessionPin", session.mPin);
    writeText(writer, "shortExternalId", session.mShortExternalId);
    writeText(writer, "externalId", session.mExternalId);
    writer.EndObject();
    answer.mBody = finished(buffer);
}

void GameApiMultiplayer::createTicket(const Exchange& exchange, Answer& answer)
{
    rapidjson::Document document;
    // The timeout must be a positive whole number within int. The player list only has to be an
    // array: its entries are not read, and the ticket stands for the bearer's player alone.
    if (!parseObject(exchange, document) || textMember(document, "queueName").empty() ||
        !document.HasMember("timeoutInSeconds") || !document["timeoutInSeconds"].IsInt() ||
        document["timeoutInSeconds"].GetInt() <= 0 || !document.HasMember("playersToMatchWith") ||
        !document["playersToMatchWith"].IsArray()) {
        fail(answer, 400, "the ticket lacks a queue, a timeout or its players", "bad_request");
        return;
    }
    Ticket ticket;
    ticket.mQueueName = textMember(document, "queueName");
    ticket.mGameMode = textMember(document, "gameMode");
    ticket.mPlayer = mAuth.bearerPlayer(exchange);
    ticket.mbCrossPlay = crossPlayOf(exchange);
    ticket.mCreatedAt = now();
    ticket.mTimeoutSeconds = document["timeoutInSeconds"].GetInt();
    std::lock_guard<std::mutex> lock(mMutex);
    const std::string id = "mt-" + std::to_string(mNextTicket++);
    mTickets[id] = ticket;
    answer.mBody = "{\"ticketID\":\"" + id + "\"}";
}

void GameApiMultiplayer::getTicket(const Exchange& exchange, Answer& answer)
{
    const std::string id = segment(exchange.mPath, 3);
    const int64_t time = now();
    std::lock_guard<std::mutex> lock(mMutex);
    const auto found = mTickets.find(id);
    if (found == mTickets.end()) {
        fail(answer, 404, "no such ticket", "not_found");
        return;
    }
    Ticket& ticket = found->second;
    // The order matters: the poll is counted first, then the timeout is judged, then a match is
    // tried. A ticket that has reached its timeout therefore fails even if this poll could have
    // matched it. Created at 100 with a timeout of 30, it still queues at 129 and fails at 130.
    ++ticket.mPolls;
    if (ticket.mSessionId.empty() && !ticket.mbFailed && time - ticket.mCreatedAt >= ticket.mTimeoutSeconds)
        ticket.mbFailed = true;
    if (ticket.mSessionId.empty() && !ticket.mbFailed) {
        // The polled ticket meets these conditions itself, so it is in the list and a size of 2
        // means one other ticket waits. The pointers stay valid because mTickets is not changed
        // until they have been used.
        std::vector<Ticket*> waiting;
        for (auto& entry : mTickets) {
            Ticket& other = entry.second;
            if (other.mQueueName == ticket.mQueueName && other.mSessionId.empty() && !other.mbFailed)
                waiting.push_back(&other);
        }
        // With a setting of 2, polls one and two answer "queued" and the third matches the ticket
        // alone.
        const bool byCount = mSettings.mPollsUntilMatch != 0 && ticket.mPolls > mSettings.mPollsUntilMatch;
        if (waiting.size() >= 2 || byCount) {
            // Game mode and cross-play are taken from the polled ticket; only the queue name
            // decides who is matched together.
            Session& session = newSession(ticket.mGameMode, ticket.mQueueName, ticket.mbCrossPlay);
            for (Ticket* matched : waiting) {
                matched->mSessionId = session.mId;
                session.mPlayers.push_back(matched->mPlayer);
            }
        }
    }

    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writeText(writer, "id", id);
    if (!ticket.mSessionId.empty()) {
        const Session& session = mSessions[ticket.mSessionId];
        writeText(writer, "status", "success");
        writer.Key("gameSession");
        writer.StartObject();
        writeText(writer, "host", session.mHost);
        writer.Key("port");
        writer.Uint(session.mPort);
        writeText(writer, "id", session.mId);
        writeText(writer, "pin", session.mPin);
        writeText(writer, "shortExternalId", session.mShortExternalId);
        writeText(writer, "externalId", session.mExternalId);
        writer.EndObject();
    } else {
        writeText(writer, "status", ticket.mbFailed ? "failed" : "queued");
    }
    writer.EndObject();
    answer.mBody = finished(buffer);
}

void GameApiMultiplayer::deleteTicket(const Exchange& exchange, Answer& answer)
{
    const std::string id = segment(exchange.mPath, 3);
    std::lock_guard<std::mutex> lock(mMutex);
    // Removes the ticket only: a session it was already matched to stays, with the player still
    // listed.
    if (!mTickets.erase(id)) {
        fail(answer, 404, "no such ticket", "not_found");
        return;
    }
    answer.mBody = "{\"ticketID\":\"" + id + "\"}";
}

void GameApiMultiplayer::sessionByPin(const Exchange& exchange, Answer& answer)
{
    const std::string pin = upper(segment(exchange.mPath, 4));
    std::lock_guard<std::mutex> lock(mMutex);
    for (const auto& entry : mSessions) {
        const Session& session = entry.second;
        // Both sides are upper-cased because stored PINs are in lower case when mbLowerCaseIds is
        // set.
        if (!session.mPin.empty() && upper(session.mPin) == pin) {
            answer.mBody = sessionJson(session);
            return;
        }
    }
    fail(answer, 404, "no game session has that PIN", "not_found");
}

void GameApiMultiplayer::lockResource(const Exchange& exchange, Answer& answer)
{
    const std::string sessionId = segment(exchange.mPath, 3);
    const std::string resource = segment(exchange.mPath, 5);
    char* end = nullptr;
    const unsigned long long value = std::strtoull(resource.c_str(), &end, 10);
    // The first-digit test is needed because strtoull also accepts leading blanks and signs, and
    // would wrap "-1" to a huge value. A rest such as the "x" in "12x" is caught through end, and
    // numbers too large for strtoull come back as its maximum, which the 32-bit limit refuses.
    if (resource.empty() || !end || *end || resource[0] < '0' || resource[0] > '9' || value > 0xFFFFFFFFull) {
        fail(answer, 400, "a resource id is a decimal number", "bad_request");
        return;
    }
    const std::string bearer = exchange.header("Authorization");
    std::lock_guard<std::mutex> lock(mMutex);
    const auto found = mSessions.find(sessionId);
    if (found == mSessions.end()) {
        fail(answer, 404, "no such game session", "not_found");
        return;
    }
    // emplace leaves an existing holder in place, so locking again with the same bearer succeeds.
    // Holders are compared by the whole header text, so a player with a new token counts as
    // another holder.
    auto [held, made] = found->second.mLocks.emplace(uint32_t(value), bearer);
    if (!made && held->second != bearer) {
        fail(answer, 409, "the resource is locked", "conflict");
        return;
    }
    answer.mBody = "{}";
}

void GameApiMultiplayer::lockedResources(const Exchange& exchange, Answer& answer)
{
    const std::string sessionId = segment(exchange.mPath, 3);
    std::lock_guard<std::mutex> lock(mMutex);
    const auto found = mSessions.find(sessionId);
    if (found == mSessions.end()) {
        fail(answer, 404, "no such game session", "not_found");
        return;
    }
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("lockedResourceIds");
    writer.StartArray();
    // The map is keyed by number, so ids come out in ascending numeric order, each written as a
    // string; a session without locks gives an empty array.
    for (const auto& held : found->second.mLocks)
        writer.String(std::to_string(held.first).c_str());
    writer.EndArray();
    writer.EndObject();
    answer.mBody = finished(buffer);
}

} // namespace Kiv::Backend
