#pragma once

// What the entry points of the project's modules do first, before any code of
// the module runs: a stack cookie of the process's own, then the C++ dynamic
// initialisers.
void InitSecurityCookie();
void RunInitializers();
