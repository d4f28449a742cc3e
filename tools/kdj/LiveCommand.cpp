/*
 * Returns 1 for every request, without looking at its contents.
 */
#include "tools/kdj/Commands.h"

int LiveCommand(const CalculationRequest&) { return 1; }
