#pragma once
// What the match keeper asks of the session delegate beyond whether the
// session is local (GameSessionDelegate::isLocalSession): the host's peer id
// (empty when the delegate does not know it) and the storage of the second
// since which the host is gone, kept across a save and reload.
#include <cstdint>
#include <string>

namespace Kiv::Gameplay {
class CGameSession;
}

namespace Kiv::Solvane {

class MatchHostDelegate {
public:
    virtual ~MatchHostDelegate() = default;
    virtual std::string hostPeerId() const = 0;
    virtual uint64_t loadHostGoneSince() const = 0;
    virtual void saveHostGoneSince(uint64_t second) = 0;
};

// The session's delegate as a MatchHostDelegate; null without a session,
// a delegate or those answers.
MatchHostDelegate* matchHostOf(Kiv::Gameplay::CGameSession* session);

} // namespace Kiv::Solvane
