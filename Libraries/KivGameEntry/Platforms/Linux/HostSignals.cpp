/*
 * Turns the four host signals into numbers the host's loop can poll: open blocks them and creates
 * a descriptor, readSignal takes one at a time, and close undoes both.
 */
#include "KivGameEntry/Platforms/Linux/HostSignals.h"

#include "KivBase/Log/Log.h"

#include <cerrno>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace Kiv::GameEntry {

namespace {

sigset_t hostSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGUSR1);
    sigaddset(&set, SIGUSR2);
    return set;
}

} // namespace

bool HostSignals::open()
{
    // A second open must not reach the mask call: it would overwrite mOldMask with a mask that
    // already blocks the four.
    if (mFd >= 0)
        return true;
    sigset_t set = hostSignalSet();
    int result = pthread_sigmask(SIG_BLOCK, &set, &mOldMask);
    if (result != 0) {
        KIV_LOG(Kiv::Base::kLogError, "Host: cannot block the host signals (error %d)", result);
        return false;
    }
    // Non-blocking, so a read with nothing pending fails at once; readSignal then answers 0, which
    // also ends the loop in close.
    mFd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (mFd < 0) {
        KIV_LOG(Kiv::Base::kLogError, "Host: no signal descriptor (errno %d)", errno);
        pthread_sigmask(SIG_SETMASK, &mOldMask, nullptr);
        return false;
    }
    return true;
}

void HostSignals::close()
{
    if (mFd < 0)
        return;
    // Signals that came in after the run ended were answered by ending it.
    while (readSignal() != 0) {
    }
    ::close(mFd);
    mFd = -1;
    pthread_sigmask(SIG_SETMASK, &mOldMask, nullptr);
}

int HostSignals::readSignal()
{
    if (mFd < 0)
        return 0;
    signalfd_siginfo info;
    ssize_t got = read(mFd, &info, sizeof(info));
    if (got != ssize_t(sizeof(info)))
        return 0;
    return int(info.ssi_signo);
}

} // namespace Kiv::GameEntry
