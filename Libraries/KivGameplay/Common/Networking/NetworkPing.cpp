#include "KivGameplay/Common/Networking/NetworkPing.h"

#include "KivBase/Codec/LittleEndian.h"
#include "KivBase/Time/Clock.h"
#include "KivGameplay/Common/Networking/PacketBuilders.h"
#include "KivGameplay/Common/Networking/PacketIds.h"
#include "KivGameplay/Common/Networking/PacketRouter.h"
#include "KivGameplay/Common/Networking/Subscribers.h"

#include <bit>
#include <cmath>

namespace Kiv::Gameplay::NetworkPing {

namespace {

constexpr double kInterval = 2.0;

struct PingClock {
    bool mbEnabled = false;
    uint64_t mStart = 0;
    uint64_t mLastSent = 0;
};

PingClock gClock;
SubscriberList<uint32_t> gRoundTripSubscribers;

uint64_t now()
{
    uint64_t ticks = 0;
    Kiv::Base::highResTicks(ticks);
    return ticks;
}

double secondsSince(uint64_t from, uint64_t to) { return to >= from ? Kiv::Base::ticksToSeconds(to - from) : 0.0; }

// 2 f32 time stamp: the sender's seconds since its ping clock started.
void receiveReply(int32_t, const uint8_t* packet, uint32_t)
{
    const float stamp = std::bit_cast<float>(Kiv::Base::readU32(packet + 2));
    double roundTrip = secondsSince(gClock.mStart, now()) - double(stamp);
    if (!(roundTrip > 0.0)) // a stamp in the future, or not a number
        roundTrip = 0.0;
    const double ms = std::trunc(roundTrip * 1000.0);
    gRoundTripSubscribers.notify(ms < 4294967295.0 ? uint32_t(ms) : UINT32_MAX);
}

} // namespace

void start()
{
    gClock.mStart = now();
    gClock.mLastSent = gClock.mStart;
    gClock.mbEnabled = true;
}

void stop() { gClock.mbEnabled = false; }

void update()
{
    if (!gClock.mbEnabled)
        return;
    const uint64_t current = now();
    if (secondsSince(gClock.mLastSent, current) < kInterval)
        return;
    sendNetworkPing(-1, float(secondsSince(gClock.mStart, current)));
    gClock.mLastSent = current;
}

void addRoundTripSubscriber(RoundTripSubscriber subscriber, void* context)
{
    gRoundTripSubscribers.add(subscriber, context);
}

void removeRoundTripSubscriber(RoundTripSubscriber subscriber, void* context)
{
    gRoundTripSubscribers.remove(subscriber, context);
}

void registerReplyReceiver(PacketRouter& router)
{
    router.registerPacket(Packets::kNetworkPing.mId, &receiveReply, PacketRouter::kRoleSession,
                          Packets::kNetworkPing.mSize, Packets::kNetworkPing.mpName);
}

} // namespace Kiv::Gameplay::NetworkPing
