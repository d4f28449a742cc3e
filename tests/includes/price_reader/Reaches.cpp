// A reader that reaches into kdj's output: refused.
#include "tools/kdj/output/OutputTable.h"
