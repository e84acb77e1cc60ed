/*
 * Checks the numbered message catalogue and the report line for a run-time error. Error codes are
 * turned into message numbers and those numbers into texts, each compared with a literal, and
 * numbers without an entry must give one fallback text. The last test goes from a code and a
 * location straight to the finished line, so it also pins spacing and address format. The tests
 * share no state and can run in any order.
 */
#include "core/messages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

#include "core/report_text.h"

namespace tankora {
namespace {

TEST(MessageCatalogue, RunTimeErrorsLiveAt0x1000PlusTheirCode) {
  // Each code with its number, so that a wrong number under a name, or a text filed under the
  // wrong number, shows.
  const struct {
    ErrorCode code;
    // The bare code in decimal, before the 0x1000 offset: 6 for kOverflow, whose message number is
    // therefore 0x1006.
    int number;
    std::string_view text;
  } cases[] = {
      {ErrorCode::kIllegalFunctionCall, 5, "Illegal function call"},
      {ErrorCode::kOverflow, 6, "Overflow"},
      {ErrorCode::kOutOfMemory, 7, "Out of memory"},
      {ErrorCode::kDivisionByZero, 11, "Division by zero"},
      {ErrorCode::kTypeMismatch, 13, "Type mismatch"},
      {ErrorCode::kDeviceFault, 25, "Device fault"},
      {ErrorCode::kFileNotFound, 53, "File not found"},
      {ErrorCode::kDeviceIoError, 57, "Device I/O error"},
      {ErrorCode::kDiskFull, 61, "Disk full"},
      {ErrorCode::kInputPastEndOfFile, 62, "Input past end of file"},
      {ErrorCode::kTooManyFiles, 67, "Too many files"},
      {ErrorCode::kDeviceUnavailable, 68, "Device unavailable"},
      {ErrorCode::kPermissionDenied, 70, "Permission denied"},
      {ErrorCode::kDiskNotReady, 71, "Disk not ready"},
      {ErrorCode::kDiskMediaError, 72, "Disk-media error"},
      {ErrorCode::kPathFileAccessError, 75, "Path/File access error"},
      {ErrorCode::kPathNotFound, 76, "Path not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(message_number(c.code), 0x1000 + c.number);
    // Looks the text up by the literal number, not by message_number's result, so a fault in one
    // mapping cannot hide a fault in the other.
    EXPECT_EQ(message_text(static_cast<std::uint16_t>(0x1000 + c.number)), c.text);
  }
}

TEST(MessageCatalogue, FixedTextsAndStartUpFailures) {
  EXPECT_EQ(message_text(0x8000), "Redo from start");
  EXPECT_EQ(message_text(0x8001), "Hit any key to return to system");
  EXPECT_EQ(message_text(0x8002), " in ");
  EXPECT_EQ(message_text(0x8003), "module ");
  EXPECT_EQ(message_text(0x8004), " at address ");
  EXPECT_EQ(message_text(0x8005), "*Break*");
  EXPECT_EQ(message_text(0x9801), "Out of memory");
  // The floating-point failure's three pieces, under the program's own numbers after 0x9801.
  EXPECT_EQ(message_text(message::kRunTimeError), "run-time error ");
  EXPECT_EQ(message_text(message::kFloatingPointCode), "R6002");
  EXPECT_EQ(message_text(message::kFloatingPointNotLoaded), "- floating point not loaded");
}

TEST(MessageCatalogue, NumbersWithoutAnEntryAreUnprintable) {
  // Several of these sit right beside used numbers: 0x1004 is one below code 5, 0x104D is code 77,
  // one past kPathNotFound, and 0x8006 follows the break text.
  for (std::uint16_t number : {0x0000, 0x1000, 0x1001, 0x1004, 0x104D, 0x7FFF, 0x8006, 0x97FF,
                               0x9800, 0x9805, 0xFFFF}) {
    // The trace prints the number in decimal, so a failure at 0x104D shows as 4173.
    SCOPED_TRACE(number);
    EXPECT_EQ(message_text(number), "Unprintable error");
  }
}

TEST(ReportLine, RunTimeErrorsNameTheModuleAndTheAddress) {
  const struct {
    ErrorCode code;
    ErrorLocation location;
    // The two spaces after the module name are part of the expected text. Both halves of the
    // address are four upper-case hex digits padded with zeros, so 0x00EF appears as 00EF.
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
