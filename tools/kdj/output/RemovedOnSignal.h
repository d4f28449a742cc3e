#pragma once

namespace kdj_cli {

// Names of files that exist only while the program writes them, removed
// should it be ended by SIGINT, SIGTERM or SIGHUP while they exist; the
// signal then ends the program as it would have. A signal whose handling the
// program has set otherwise (Ctrl-C caught to stop a command) is left as it
// is: the program then ends by its own path, which removes them. POSIX only.
//
// Returns a slot for Forget, or -1 when no slot is free (the name is then not
// guarded). `folder` is an open descriptor of the folder that holds `name`.
int RemoveOnSignal(int folder, const char* name);
void Forget(int slot);

}  // namespace kdj_cli
