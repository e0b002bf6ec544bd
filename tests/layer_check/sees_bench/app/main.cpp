#include "app/flags.h"
#include "bench/bench_tables.h"  // not even the programs build on a benchmark
