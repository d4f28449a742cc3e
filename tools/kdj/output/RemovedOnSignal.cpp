/*
 * Keeps a fixed table of file names that a signal handler unlinks before the signal ends the
 * process. RemoveOnSignal installs the handlers on its first call, claims a slot, fills it and
 * only then sets Used, the mark the handler goes by. Forget clears Used before Claimed, so a slot
 * is off the handler's list before it can be claimed again.
 */
#include "kdj/output/RemovedOnSignal.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <climits>
#include <unistd.h>

namespace kdj_cli {

namespace {

// Few files are ever written at once: the table and the chart.
constexpr int Slots = 8;

struct Guarded {
    std::atomic<bool> Claimed{false};
    std::atomic<bool> Used{false};  // once Folder and Name are set
    int Folder = -1;
    char Name[NAME_MAX + 1] = {};
};

Guarded guarded[Slots];
constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemoveAndEnd(int signal) {
    for (Guarded& slot : guarded) {
        if (slot.Used.load()) {
            unlinkat(slot.Folder, slot.Name, 0);
        }
    }
    // The signal is blocked while its handler runs, so the one raised here arrives on return and
    // takes the default action.
    std::signal(signal, SIG_DFL);
    raise(signal);
}

void InstallOnce() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        for (const int signal : Signals) {
            struct sigaction current {};
            if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
                struct sigaction removing {};
                removing.sa_handler = RemoveAndEnd;
                sigemptyset(&removing.sa_mask);
                for (const int other : Signals) {
                    sigaddset(&removing.sa_mask, other);
                }
                sigaction(signal, &removing, nullptr);
            }
        }
    });
}

}  // namespace

int RemoveOnSignal(int folder, const char* name) {
    if (std::strlen(name) > NAME_MAX) {
        return -1;
    }
    InstallOnce();
    for (int index = 0; index < Slots; ++index) {
        Guarded& slot = guarded[index];
        bool free = false;
        // The exchange lets one thread alone win a slot when several ask at once.
        if (slot.Claimed.compare_exchange_strong(free, true)) {
            slot.Folder = folder;
            std::strcpy(slot.Name, name);
            slot.Used.store(true);
            return index;
        }
    }
    return -1;
}

void Forget(int slot) {
    if (slot >= 0) {
        guarded[slot].Used.store(false);
        guarded[slot].Claimed.store(false);
    }
}

}  // namespace kdj_cli
