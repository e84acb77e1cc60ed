#pragma once

#include "log/file_layer.h"
#include "core/error_code.h"

namespace tankora {

// The error a Linux errno is reported as, for the operation that met it.
ErrorCode error_for_errno(FileOperation operation, int os_error);

// A failed status for the operation and errno, mapped by error_for_errno.
inline FileStatus errno_status(FileOperation operation, int os_error) {
  return FileStatus::failure(error_for_errno(operation, os_error), os_error);
}

}  // namespace tankora
