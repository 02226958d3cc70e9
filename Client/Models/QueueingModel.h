#pragma once
// Matchmaking's model. This is its least form: the match record it hands
// over with "clientevent_startMPGameRequested", the request a player's
// choice builds, the queue it holds (an id and a count, set when the
// matchmaking service answers) and the model's life. A started queue sets
// the client's online-activity flag; leaving the queue clears it. Frame
// thread only.
#include <cstdint>
#include <string>

namespace Kiv::Solvane {

struct QueueingMatchRecord {
    std::string mModeName;
    std::string mServerHost;
    int32_t mServerPort = 0;
    // The first and the second session text: the session and the match PIN.
    std::string mSessionText;
    std::string mMatchPin;
    uint8_t mOption = 0;
    uint32_t mHeroId = 0;
};

// What a play choice hands to the queueing model; the requester destroys
// it after the call.
struct MatchRequest {
    std::string mLevelName;
    uint32_t mHeroId = 0;
    // Further texts of the request, empty from the menus.
    std::string mSessionText;
    std::string mMatchPin;
    // Set when the requester's match option differs from 2.
    bool mbOptionFlag = false;
    bool mbFlag = true;
};

namespace QueueingModel {
// The level a request without one queues for.
inline constexpr const char* kDefaultLevel = "*GameMode_Rogue_ChapterLoader*";
// Published on the client bus with the queue's new hero id (u32) after a
// requeue.
inline constexpr const char* kRequeuedEvent = "clientevent_matchmakingRequeued";

void create();
// Leaves the queue (clearing the online-activity flag when it was queued).
void destroy();
bool exists();

// A queue id and a positive count.
bool hasActiveQueue();
// Starts matchmaking with the request (an empty level becomes the default
// one): the request is kept as the queue's and the online-activity flag is
// set. False without a model.
bool startMatchmaking(const MatchRequest& request);
// The active queue takes the request's hero id and level (an empty one
// becomes the default) and the change is announced. False without a model
// or an active queue.
bool requeue(const MatchRequest& request);
// What the matchmaking service answers: the queue's id and count. An empty
// id or a count of 0 leaves no active queue.
void setQueue(const std::string& queueId, int32_t count);
// Leaves the queue in order: the request is forgotten, the online-activity
// flag cleared.
void leaveQueue();

// The request the queue runs with; empty while none was started.
const MatchRequest& currentRequest();
bool isQueueing();
} // namespace QueueingModel

} // namespace Kiv::Solvane
