#pragma once

namespace tankora {

// A file-size limit (ulimit -f) and a closed pipe on standard output or error end the process at
// once by default, with no report and the terminal left raw. Ignored, they come back as failed
// writes: the log's append reports "Disk full" and puts the file back; a report line that
// cannot be written costs nothing but that line.
void survive_limits_and_closed_streams();

}  // namespace tankora
