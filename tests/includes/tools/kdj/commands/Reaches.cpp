// A command that reaches into the reader's internals: refused.
#include "price_reader/internal/TimedCsv.h"
