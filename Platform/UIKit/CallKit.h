#pragma once
// Phone calls on the headless host: a call's state, observers with a
// delegate, and the host's injection of a call change, which reaches the
// delegate of every live observer. Main thread only.
namespace Kiv::Platform {

struct CXCall {
    bool mbOutgoing = false;
    bool mbHasConnected = false;
    bool mbHasEnded = false;
};

class CXCallObserverDelegate {
public:
    virtual ~CXCallObserverDelegate() = default;
    virtual void callChanged(const CXCall& call) = 0;
};

class CXCallObserver {
public:
    CXCallObserver();
    ~CXCallObserver();
    CXCallObserver(const CXCallObserver&) = delete;
    CXCallObserver& operator=(const CXCallObserver&) = delete;

    void setDelegate(CXCallObserverDelegate* delegate) { mpDelegate = delegate; }
    CXCallObserverDelegate* delegate() const { return mpDelegate; }

    // Tells every live observer's delegate, in creation order; answers how
    // many were told.
    static unsigned injectCall(const CXCall& call);

private:
    CXCallObserverDelegate* mpDelegate = nullptr;
};

} // namespace Kiv::Platform
