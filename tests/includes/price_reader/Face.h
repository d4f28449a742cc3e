// A face header that stands on the reader's internals: refused.
#include "price_reader/internal/InstrumentTurns.h"
