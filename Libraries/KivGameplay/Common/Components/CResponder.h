#pragma once
// An actor's entry point to the dialogue responses: who is speaking (the
// speaker's name hash), the world's response manager and, optionally, a
// delegate that adds the actor's own criteria to each query.
#include "KivBase/Components/Component.h"
#include "KivBase/Components/WeakHandle.h"
#include "KivGameplay/Common/Components/ResponseManagerDelegate.h"

#include <cstdint>

namespace Kiv::Gameplay {

class CResponder;
class CResponseManager;

class ResponderDelegate {
public:
    virtual ~ResponderDelegate() = default;
    // Adds the responder's criteria to the query; the answer is the
    // dispatch's extra value.
    virtual uint64_t addCriteria(CResponder& responder, ResponseFactSet& criteria,
                                 const ResponseCompletion& completion) = 0;
};

class CResponder : public Component {
public:
    static uint32_t sTypeIndex;

    // mWho := who; the manager is the world's first live CResponseManager
    // (none when there is none).
    void init(uint32_t who);
    // A query of the conceptHash and mWho, with the delegate's criteria, handed
    // to the manager. False without a manager, or when no response was
    // chosen.
    bool fireResponse(uint32_t conceptHash, const ResponsePreQuery& preQuery, const ResponseCompletion& completion);
    // The manager while it lives.
    CResponseManager* getManager();

    // Phase 4: nothing.
    static void update(Component* component);

    uint32_t mWho = 0;
    WeakHandle mpManager;
    ResponderDelegate* mpDelegate = nullptr;
};

// The first live responder speaking as `who`, or null.
CResponder* findResponderOf(uint32_t who);

} // namespace Kiv::Gameplay
