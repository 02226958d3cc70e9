#pragma once
// A run's context kept per thread and nesting depth, for runs that may start
// further runs of their own (a damage run dealing damage again, a node run
// raising an event that runs another node): a fresh context writes its whole
// selection and frame stack, which costs a short run more than its blocks.
// A kept context comes back as the last run at its depth left it; runs deeper
// than the kept ones take a fresh context of their own.
#include <cstdint>
#include <optional>

namespace Kiv::Gameplay {

template <typename Context>
class KeptRunContext {
public:
    KeptRunContext() : mDepth(sDepth++) {}
    ~KeptRunContext() { --sDepth; }
    KeptRunContext(const KeptRunContext&) = delete;
    KeptRunContext& operator=(const KeptRunContext&) = delete;

    Context& get()
    {
        if (mDepth < kDepths)
            return sContexts[mDepth];
        if (!mOwn)
            mOwn.emplace();
        return *mOwn;
    }

private:
    static constexpr uint32_t kDepths = 4;
    static inline thread_local uint32_t sDepth = 0;
    static inline thread_local Context sContexts[kDepths];

    uint32_t mDepth;
    std::optional<Context> mOwn;
};

} // namespace Kiv::Gameplay
