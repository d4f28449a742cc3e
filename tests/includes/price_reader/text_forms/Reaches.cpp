// A text form that stands on the reader: refused.
#include "price_reader/InputError.h"
