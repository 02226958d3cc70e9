#pragma once
// The client's keep-alive: every 2 seconds a ping carrying the seconds since
// the ping clock started goes to every connection; the server echoes it and
// the reply gives the round trip. One clock per process, frame thread only.
#include <cstdint>

namespace Kiv::Gameplay {

class PacketRouter;

namespace NetworkPing {

// Stamps the start and last-sent times with now and enables the ping.
void start();
// Disables the ping; the next start stamps both times afresh.
void stop();
// Once a frame, before the connections are flushed: sends a ping when 2
// seconds have passed since the last one.
void update();

using RoundTripSubscriber = void (*)(void* context, uint32_t milliseconds);
// Told the round trip in whole milliseconds on every reply. Adding the same
// pair twice keeps one entry; a subscriber may remove itself while called.
void addRoundTripSubscriber(RoundTripSubscriber subscriber, void* context);
void removeRoundTripSubscriber(RoundTripSubscriber subscriber, void* context);

// Registers the reply handler (session role).
void registerReplyReceiver(PacketRouter& router);

} // namespace NetworkPing

} // namespace Kiv::Gameplay
