#pragma once

#include <cstdint>

#include "host/CSystemFuncs.h"
#include "series/SeriesRef.h"

// A reference without an owner is left as it is, unbound. Otherwise finds the
// series of key in the reference's owner, creating it when new, and
// brings it up to the owner's CurrentBar, which must be 0 or more:
// - declared: Value becomes the series' last stored value, which fills any new
//   slots and the current one (a new declared series starts from Value);
// - temporary: Value fills any new slots and the current one.
// Creation reserves BarCount slots. A position in SeriesIndex that names no
// series raises std::out_of_range; a failed allocation raises as the standard
// containers do. Either way the index and the table stay in step: a key only
// stands in the index while its series stands in the table.
SeriesRef& BindSeries(SeriesRef& ref, std::uint64_t key, bool declared);

// Makes a reference on the context's record and binds it.
SeriesRef BindDeclared(CSystemFuncs& context, std::uint64_t key, double initial);
SeriesRef BindTemporary(CSystemFuncs& context, std::uint64_t key, double value);
