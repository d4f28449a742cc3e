#pragma once

// From the call on, an interrupt (Ctrl-C, SIGINT) or a request to terminate
// (SIGTERM) only raises a flag that a long-running command looks at.
void CatchInterrupts();
bool Interrupted();
