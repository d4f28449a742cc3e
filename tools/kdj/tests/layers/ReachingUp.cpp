// A file of the output layer, built with what that layer links: it sees its
// own headers and the calculation's, and with KDJ_REACH_UP it names a chart
// header, one the build gives it no way to find.
#include "kdj/calculation/IndicatorRun.h"
#include "kdj/output/OutputTable.h"

#ifdef KDJ_REACH_UP
#include "kdj/chart/Chart.h"
#endif
