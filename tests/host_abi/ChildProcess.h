#pragma once

// Runs this very program again with one argument (ASCII) and waits for it:
// for cases that end their process. Gives the child's exit status, or -1 when it could
// not be started.
long RunThisProgramWith(const char* argument);
