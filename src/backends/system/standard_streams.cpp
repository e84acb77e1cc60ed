/*
 * Only regular files and FIFOs count; a failed fstat, as on a closed descriptor, gives false.
 */
#include "backends/system/standard_streams.h"

#include <sys/stat.h>

namespace tankora {

bool counts_as_redirected(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return false;
  return S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode);
}

}  // namespace tankora
