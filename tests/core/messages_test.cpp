#include "core/messages.h"

#include <gtest/gtest.h>

#include "core/report_text.h"

namespace tankora {
namespace {

TEST(MessageCatalogue, RunTimeErrorsLiveAt0x1000PlusTheirCode) {
  const struct {
    ErrorCode code;
    std::string_view text;
  } cases[] = {
      {ErrorCode::kIllegalFunctionCall, "Illegal function call"},
      {ErrorCode::kOverflow, "Overflow"},
      {ErrorCode::kOutOfMemory, "Out of memory"},
      {ErrorCode::kDivisionByZero, "Division by zero"},
      {ErrorCode::kTypeMismatch, "Type mismatch"},
      {ErrorCode::kDeviceFault, "Device fault"},
      {ErrorCode::kFileNotFound, "File not found"},
      {ErrorCode::kDeviceIoError, "Device I/O error"},
      {ErrorCode::kDiskFull, "Disk full"},
      {ErrorCode::kInputPastEndOfFile, "Input past end of file"},
      {ErrorCode::kTooManyFiles, "Too many files"},
      {ErrorCode::kDeviceUnavailable, "Device unavailable"},
      {ErrorCode::kPermissionDenied, "Permission denied"},
      {ErrorCode::kDiskNotReady, "Disk not ready"},
      {ErrorCode::kDiskMediaError, "Disk-media error"},
      {ErrorCode::kPathFileAccessError, "Path/File access error"},
      {ErrorCode::kPathNotFound, "Path not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(message_number(c.code), 0x1000 + static_cast<int>(c.code));
    EXPECT_EQ(message_text(message_number(c.code)), c.text);
  }
}

TEST(MessageCatalogue, FixedTextsAndStartUpFailures) {
  EXPECT_EQ(message_text(0x8000), "Redo from start");
  EXPECT_EQ(message_text(0x8001), "Hit any key to return to system");
  EXPECT_EQ(message_text(0x8002), " in ");
  EXPECT_EQ(message_text(0x8003), "module ");
  EXPECT_EQ(message_text(0x8004), " at address ");
  EXPECT_EQ(message_text(0x8005), "*Break*");
  EXPECT_EQ(message_text(0x9800), "Requires DOS 2.10 or later");
  EXPECT_EQ(message_text(0x9801), "Out of memory");
}

TEST(MessageCatalogue, NumbersWithoutAnEntryAreUnprintable) {
  for (std::uint16_t number : {0x0000, 0x1000, 0x1001, 0x1004, 0x104D, 0x7FFF, 0x8006, 0x97FF,
                               0x9805, 0xFFFF}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(message_text(number), "Unprintable error");
  }
}

TEST(ReportLine, RunTimeErrorsNameTheModuleAndTheAddress) {
  const struct {
    ErrorCode code;
    ErrorLocation location;
    std::string_view line;
  } cases[] = {
      {ErrorCode::kOverflow, {0x1000, 0x0050}, "Overflow in module TANKORA  at address 1000:0050"},
      {ErrorCode::kInputPastEndOfFile, {0x1000, 0x0050},
       "Input past end of file in module TANKORA  at address 1000:0050"},
      {ErrorCode::kPathNotFound, {0xABCD, 0x00EF},
       "Path not found in module TANKORA  at address ABCD:00EF"},
      {ErrorCode::kIllegalFunctionCall, {0, 0},
       "Illegal function call in module TANKORA  at address 0000:0000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(report_line(c.code, c.location), c.line);
  }
}

}  // namespace
}  // namespace tankora
