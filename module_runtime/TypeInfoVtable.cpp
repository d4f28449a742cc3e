// The descriptors of the types that a module throws or catches begin with the
// address of type_info's virtual table, which the compiler's static runtime
// would define. The exception machinery matches descriptors by their names and
// never calls through that table, so a table of empty slots serves; the linker
// takes it for the decorated name, which the compiler cannot be asked to emit.
extern "C" const void* const KdjTypeInfoVtable[2] = {nullptr, nullptr};

#pragma comment(linker, "/alternatename:??_7type_info@@6B@=KdjTypeInfoVtable")
