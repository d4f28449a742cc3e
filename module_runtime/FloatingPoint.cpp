// Every module that uses floating point refers to _fltused, which tells the
// compiler's runtime to bring its floating-point support; the shared runtime
// has it already.
extern "C" int _fltused = 0;
