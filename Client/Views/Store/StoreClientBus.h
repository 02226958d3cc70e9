#pragma once
// The store screens' listener on the client event bus: one object for the
// process, made on first use. This is its least form: it subscribes to
// nothing yet; destroy unsubscribes it and deletes it. Frame thread only.
namespace Kiv::Solvane {

class StoreClientBus {
public:
    static StoreClientBus* getInstance();
    // Nothing when there is none.
    static void destroy();
    static bool exists();

private:
    StoreClientBus() = default;
    ~StoreClientBus() = default;
};

} // namespace Kiv::Solvane
