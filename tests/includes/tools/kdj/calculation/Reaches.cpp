// A calculation that reaches into the engine and into output (twice): refused.
#include "series/Numeric.h"
#include "tools/kdj/output/Progress.h"
#include "../output/Progress.h"
