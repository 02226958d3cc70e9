#pragma once
// The interactions that chosen dialogue responses offer the player, each
// named by a u32 hash: available ones in the order they became available
// (without duplicates), used ones in the order they were consumed. A
// listener (the user interface) hears of every change. Frame thread only.
#include <cstdint>
#include <vector>

namespace Kiv::Gameplay {

class Response;

class InteractionListener {
public:
    virtual ~InteractionListener() = default;
    virtual void onAvailable(const uint32_t* hash) = 0;
    virtual void onConsumed(const uint32_t* hash) = 0;
};

class InteractionSet {
public:
    // Not owned; null for none.
    void setListener(InteractionListener* listener) { mpListener = listener; }

    // Makes every interaction of the response available, in order.
    void addFromResponse(const Response& response);
    // Makes one available; nothing when it already is.
    void add(uint32_t hash);
    // onAvailable for each available hash, then onConsumed for each used one.
    void forEach(InteractionListener& visitor) const;
    // Moves an available hash to the used ones; nothing when it is absent.
    void consume(uint32_t hash);

    const std::vector<uint32_t>& available() const { return mAvailable; }
    const std::vector<uint32_t>& used() const { return mUsed; }

private:
    InteractionListener* mpListener = nullptr;
    std::vector<uint32_t> mAvailable;
    std::vector<uint32_t> mUsed;
};

} // namespace Kiv::Gameplay
