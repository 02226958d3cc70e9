#pragma once
// What the response manager hands its chosen responses to (the game's
// presentation), and the callbacks a caller of the manager can give: a
// pre-query callback, called with the manager and the extra value before
// the rules are asked, and a completion callback, called with whether
// nothing was played.
#include <cstdint>

namespace Kiv::Gameplay {

class CResponseManager;
class ResponseFactSet;

struct ResponsePreQuery {
    using Fn = void (*)(void* user, CResponseManager& manager, uint64_t extra);

    explicit operator bool() const { return mpfn != nullptr; }
    void operator()(CResponseManager& manager, uint64_t extra) const
    {
        if (mpfn)
            mpfn(mpUser, manager, extra);
    }

    Fn mpfn = nullptr;
    void* mpUser = nullptr;
};

struct ResponseCompletion {
    using Fn = void (*)(void* user, bool nothingPlayed);

    explicit operator bool() const { return mpfn != nullptr; }
    void operator()(bool nothingPlayed) const
    {
        if (mpfn)
            mpfn(mpUser, nothingPlayed);
    }

    Fn mpfn = nullptr;
    void* mpUser = nullptr;
};

struct ResponseCallbacks {
    ResponsePreQuery mPreQuery;
    ResponseCompletion mCompletion;
};

class ResponseManagerDelegate {
public:
    virtual ~ResponseManagerDelegate() = default;

    // Called before the first dispatch of each frame; the answer becomes the
    // dispatch's extra value.
    virtual uint64_t prepare(CResponseManager& manager, ResponseFactSet& criteria, const ResponseCallbacks& callbacks,
                             uint64_t extra) = 0;
    // An event response: the name hash of its text (0 when it has none).
    virtual void playEvent(CResponseManager& manager, uint32_t nameHash) = 0;
    // "scene", "sound" and "vo" lines; `line` is the line's index in its
    // list.
    virtual void playScene(CResponseManager& manager, const char* resource, uint32_t line) = 0;
    virtual void playSound(CResponseManager& manager, const char* resource, float volume, uint32_t line) = 0;
    virtual void playVoice(CResponseManager& manager, const char* resource, const char* caption, float volume,
                           uint32_t line) = 0;
    // Something is still playing.
    virtual bool isBusy(CResponseManager& manager) = 0;
};

} // namespace Kiv::Gameplay
