// write_realistic_log RECORDS > mileage.dat
// Writes the benchmarks' realistic log of RECORDS records (bench/realistic_log.h) to standard
// output, for the whole-process benchmark.

#include <cstdlib>
#include <iostream>

#include "realistic_log.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write_realistic_log RECORDS > mileage.dat\n";
    return 2;
  }
  std::ios::sync_with_stdio(false);
  tankora::bench::write_realistic_log(std::cout, std::atol(argv[1]));
  return std::cout.good() ? 0 : 1;
}
