/* block_reads FILE
   The reading alone that the results view cannot do without, as a process: three passes over
   FILE in 512-byte reads into a block on a cache line's start, nothing parsed or drawn. The
   yardstick of the whole-process benchmark. */

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: block_reads FILE\n");
    return 2;
  }
  unsigned long total = 0;
  for (int pass = 0; pass < 3; ++pass) {
    const int fd = open(argv[1], O_RDONLY);
    if (fd < 0) return 1;
    _Alignas(64) char block[512];
    ssize_t n;
    while ((n = read(fd, block, sizeof block)) > 0) total += (unsigned long)n;
    close(fd);
    if (n < 0) return 1;
  }
  printf("%lu\n", total);
  return 0;
}
