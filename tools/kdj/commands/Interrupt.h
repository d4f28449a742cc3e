#pragma once

namespace kdj_cli {

// From the call on, an interrupt (Ctrl-C, SIGINT) or a request to terminate
// (SIGTERM) only raises a flag that a long-running command looks at.
void CatchInterrupts();
bool Interrupted();

}  // namespace kdj_cli
