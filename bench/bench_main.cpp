// Benchmarks of the program's measured paths; each area adds its cases in a file of its own.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
