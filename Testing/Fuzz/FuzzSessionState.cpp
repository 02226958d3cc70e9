// A game session's "state" text as the multiplayer service hands it over:
// the bytes through the queueing model's game-session listener call. The
// session's other fields reach the match as given, at most 64 players come
// from the text, and every player is found under its symbol; the reader on
// its own agrees with what the model keeps.
#include "FuzzSupport.h"

#include "Client/Models/QueueingModel.h"

#include <cstdint>
#include <string>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace Q = Kiv::Solvane::QueueingModel;
    Q::create();
    Kiv::Platform::TovanMultiplayerListener* listener = Q::listener();
    check(listener != nullptr);

    Kiv::Platform::GameSessionInfo session;
    session.mId = "gs-1";
    session.mHost = "127.0.0.1";
    session.mPort = 7777;
    session.mState = Kiv::Fuzz::asString(data, size);
    session.mbCrossPlayEnabled = size % 2 == 1;
    listener->onGameSessionInfo(session);

    const Kiv::Solvane::MatchPlayers* players = Q::getPlayers();
    check(players != nullptr);
    check(players->size() <= Q::kMaxStatePlayers);
    check(players->load_factor() <= 1.0f);
    const Kiv::Solvane::MatchInfo* match = Q::getMatchInfo();
    check(match->mHost == "127.0.0.1" && match->mPort == 7777 && match->mGameSessionId == "gs-1");
    check(match->mGameMode == Q::kChapterLoaderMode);
    check(match->mCrossPlay == (size % 2 == 1 ? 1 : 0));

    Kiv::Solvane::MatchPlayers alone;
    Q::readSessionState(session.mState, alone);
    check(alone.size() == players->size());
    for (const auto& [symbol, player] : alone) {
        const auto found = players->find(symbol);
        check(found != players->end() && found->second.mAlias == player.mAlias);
    }
    Q::destroy();
    check(Q::getPlayers() == nullptr);
    return 0;
}
