#pragma once

#include "host/CQZBaseData.h"

#if defined(_WIN32)
#  define KDJ_EXPORT __declspec(dllexport)
#else
#  define KDJ_EXPORT __attribute__((visibility("default")))
#endif

// The plug-in's only export. Calculates every bar from the record's CurrentBar
// up to BarCount - 1, both read from the record (BarCount again before every
// bar), keeping all state in the record.
//
// Outside the host's limits:
// - a null record: returns at once;
// - a negative CurrentBar: bars before 0 do not exist, so the loop starts at 0;
// - one or two parameter records: the missing ones take their defaults;
//   Params (end) before Params (first) counts as no records;
// - a SeriesIndex position that names no series: std::out_of_range leaves
//   Execute, as the containers' own failures do.
extern "C" KDJ_EXPORT void Execute(CQZBaseData* record);
