/*
 * Lets a command stop at a point of its choosing: the signal handler only sets a flag, which is
 * polled.
 */
#include "kdj/commands/Interrupt.h"

#include <csignal>

namespace kdj_cli {

namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) { interrupted = 1; }

}  // namespace

void CatchInterrupts() {
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
}

bool Interrupted() { return interrupted != 0; }

}  // namespace kdj_cli
