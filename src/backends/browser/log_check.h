#pragma once

#include <filesystem>
#include <optional>

#include "core/error_code.h"

namespace tankora {

class Process;

// Reads the mileage.dat in `folder` once from its first record to its end, as every read pass
// of a run reads it, and gives the error the pass meets ("Input past end of file", "Type
// mismatch", "Overflow", ...), or nothing when the whole file reads. A log the user hands in is
// taken only when this finds nothing, so the stored log is never replaced by one that a run
// could not read. The working directory is `folder` for the length of the call.
std::optional<ErrorCode> check_log_in(const std::filesystem::path& folder, Process& process);

}  // namespace tankora
