// A calculation that reaches into the engine and into output: both refused.
#include "series/Numeric.h"
#include "tools/kdj/output/Progress.h"
