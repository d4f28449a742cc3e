/*
 * Holds the throw that ThrowIfStopped reaches once its flag is set.
 */
#include "price_reader/ReadStop.h"

namespace price_reader {

void ThrowStopped() { throw ReadStopped(); }

}  // namespace price_reader
