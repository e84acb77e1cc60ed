/*
 * Drives whole program runs against a scripted host and checks how each kind of ending shows on
 * the screen, on standard error and in the exit status. A test hands `run_program` a plain
 * function as the main routine, which opens the screen and then ends the run by an error, a break,
 * a closed window or a normal end. Some tests leave the key script empty, so the run stops at its
 * last key wait and the screen of that moment can be read. Others script a key with `press_later`
 * and look at the status, the key counts and the display once the run is over.
 */
#include "run/end_sequence.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "run/call_site.h"
#include "backends/headless/headless_host.h"
#include "run/run_state.h"
#include "run/startup.h"
#include "support/headless_run.h"
#include "support/screen_text.h"

namespace tankora {
namespace {

// Types "abc" at row 10, column 5 and fails with "Overflow" from call site 0x0049.
void overflow_after_text(RunState& m) {
  testing::open_clear_screen(m);
  m.console.place_cursor(10, 5);
  m.console.write_text("abc");
  // The offset given here comes back as the last four digits of the reported address, 1000:0049.
  // The cursor stands at column 8 of row 10 by now, so the report has to begin on a fresh row.
  at_call_site(0x0049, [] { RaiseError(ErrorCode::kOverflow); });
}

constexpr const char* kOverflowReport = "Overflow in module TANKORA  at address 1000:0049";
constexpr const char* kHitAnyKey = "Hit any key to return to system";

// Runs the routine until the end sequence waits for its key, and returns the screen then.
Surface screen_at_final_key_wait(HeadlessHost& host, MainRoutine routine) {
  // EXPECT and not ASSERT: the ASSERT macros need a function that returns void, and this one
  // returns the screen.
  EXPECT_EQ(testing::run_headless(host, routine), testing::kKeysRanOut);
  EXPECT_TRUE(host.screen_when_keys_ran_out().has_value());
  // When no screen was kept, a default Surface lets the caller's text checks fail one by one in
  // place of reading an empty optional.
  return host.screen_when_keys_ran_out().value_or(Surface());
}

TEST(ErrorReport, LineThenOneEmptyRowThenHitAnyKey) {
  HeadlessHost host;
  const Surface screen = screen_at_final_key_wait(host, overflow_after_text);
  EXPECT_EQ(text_at(screen, 10, 5, 3), "abc");
  // The report has 48 characters; the 32 blanks pin the rest of the 80-column row as empty.
  EXPECT_EQ(text_at(screen, 11, 1, 80), std::string(kOverflowReport) + std::string(32, ' '));
  EXPECT_EQ(text_at(screen, 12, 1, 80), std::string(80, ' '));
  EXPECT_EQ(text_at(screen, 13, 1, 31), kHitAnyKey);
  EXPECT_TRUE(screen.graphics_mode()) << "the display stays in graphics mode until the key";
}

// Starting from row 25 there is no room below for the report, the empty row and the prompt, so the
// screen moves up until they fill rows 23, 24 and 25. A console `new_line`, by contrast, leaves
// row 25 where it is.
TEST(ErrorReport, AtTheLastRowTheWholeScreenScrolls) {
  HeadlessHost host;
  const Surface screen = screen_at_final_key_wait(host, [](RunState& m) {
    testing::open_clear_screen(m);
    m.console.place_cursor(1, 1);
    m.console.write_text("top");
    m.console.place_cursor(25, 1);
    RaiseError(ErrorCode::kDiskFull);
  });
  // The offset is 0000 because the error is raised outside any `at_call_site`.
  EXPECT_EQ(text_at(screen, 23, 1, 49), "Disk full in module TANKORA  at address 1000:0000");
  EXPECT_EQ(text_at(screen, 24, 1, 80), std::string(80, ' '));
  EXPECT_EQ(text_at(screen, 25, 1, 31), kHitAnyKey);
  EXPECT_EQ(text_at(screen, 1, 1, 3), "   ") << "the top row scrolled away";
}

TEST(ErrorReport, KeysTypedBeforeThePromptDoNotCount) {
  HeadlessHost host;
  host.type("ab");                                // typed ahead, discarded
  host.press_later(HostKey::character('z'));      // pressed at the prompt
  // Were 'a' or 'b' taken as the answer, the prompt would be gone before anyone could read the
  // report. The counts tell the two kinds apart: two keys discarded, one served.
  EXPECT_EQ(run_program(host, host, overflow_after_text), kExitError);
  EXPECT_EQ(host.keys_discarded(), 2);
  EXPECT_EQ(host.keys_served(), 1);
  EXPECT_TRUE(host.display_restored());
  EXPECT_EQ(host.stderr_text(), std::string(kOverflowReport) + "\n");
}

// Whatever interrupts the report's key wait (here the test host's empty key script) goes on
// only once the display is given back and the report is on standard error.
TEST(ErrorReport, AnInterruptedKeyWaitStillEndsTheRunWhole) {
  HeadlessHost host;
  // `run_program` lets the exception out to its caller, while `run_headless` above hands the same
  // event back as the value `kKeysRanOut`.
  EXPECT_THROW(run_program(host, host, overflow_after_text), KeysRanOut);
  EXPECT_TRUE(host.display_restored());
  EXPECT_EQ(host.stderr_text(), std::string(kOverflowReport) + "\n");
}

TEST(ErrorReport, NoKeyWaitWhenStandardInputOrOutputIsRedirected) {
  for (bool redirect_stdin : {false, true}) {
    SCOPED_TRACE(redirect_stdin ? "stdin redirected" : "stdout redirected");
    // A new host for each pass, so that just one of the two streams is redirected at a time.
    HeadlessHost host;
    if (redirect_stdin) host.set_stdin("");
    else host.set_stdout_redirected(true);
    // An empty key script would throw if the end sequence waited for a key.
    EXPECT_EQ(run_program(host, host, overflow_after_text), kExitError);
    EXPECT_EQ(host.keys_served(), 0);
    EXPECT_TRUE(host.display_restored());
  }
}

// The cause the next routine raises its error with (a main routine is a plain function).
OsCause next_cause;

// The first case expects the path followed by the system's message for the error number. The
// second has words of its own, which come first, with the system's message in parentheses behind
// them.
TEST(ErrorReport, TheSystemsWordsFollowTheReportOnStandardErrorOnly) {
  const struct {
    OsCause cause;
    const char* line;
  } cases[] = {
      {{"/home/user/car/mileage.dat", EACCES, ""},
       "tankora: /home/user/car/mileage.dat: Permission denied\n"},
      {{"/srv/mileage.dat", EWOULDBLOCK, "still locked by another program"},
       "tankora: /srv/mileage.dat: still locked by another program (Resource temporarily "
       "unavailable)\n"},
  };
  constexpr const char* kReport = "Path/File access error in module TANKORA  at address 1000:0050";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    HeadlessHost host;
    // The routine below cannot capture `c`, since it has to convert to a plain function, so the
    // cause travels through this variable and must be set before the run starts.
    next_cause = c.cause;
    const Surface screen = screen_at_final_key_wait(host, [](RunState& m) {
      testing::open_clear_screen(m);
      at_call_site(0x0050, [] { RaiseError(ErrorCode::kPathFileAccessError, next_cause); });
    });
    EXPECT_EQ(host.stderr_text(), std::string(kReport) + "\n" + c.line);
    // The screen keeps the report's own text, and nothing more.
    EXPECT_EQ(text_at(screen, 2, 1, 80), std::string(kReport) + std::string(18, ' '));
    // Row 3 is the empty row between report and prompt; a cause line sent to the screen as well
    // would show up here.
    EXPECT_EQ(text_at(screen, 3, 1, 80), std::string(80, ' '));
  }
}

// Unlike an error report, the break mark continues the current line: 15 characters from column 25
// end in column 39, and the 7 of the mark follow at 40 to 46. No empty row comes before the
// prompt.
TEST(BreakEnd, BreakRightAfterTheTextThenHitAnyKeyOnTheNextRow) {
  HeadlessHost host;
  const Surface screen = screen_at_final_key_wait(host, [](RunState& m) {
    testing::open_clear_screen(m);
    m.console.place_cursor(12, 25);
    m.console.write_text("Miles done ? 12");
    BreakEnd();
  });
  EXPECT_EQ(text_at(screen, 12, 25, 22), "Miles done ? 12*Break*");
  EXPECT_EQ(text_at(screen, 13, 1, 31), kHitAnyKey);
}

TEST(BreakEnd, DiscardsKeysTypedAheadAndEndsWith130) {
  HeadlessHost host;
  host.type("xyz");
  host.press_later(HostKey::character('k'));
  // The three typed-ahead keys are thrown away just as before an error's prompt, so it takes 'k'
  // to finish the wait.
  EXPECT_EQ(run_program(host, host, [](RunState& m) { testing::open_clear_screen(m); BreakEnd(); }), kExitBreak);
  EXPECT_EQ(host.keys_discarded(), 3);
  EXPECT_EQ(host.stderr_text(), "*Break*\n");
}

// An unseen break keeps the status and the message of an ordinary one but skips the prompt. The
// '2' typed ahead must be discarded, not served as an answer.
TEST(BreakEnd, ABreakWhileTheScreenIsHiddenEndsAtOnce) {
  HeadlessHost host;
  host.type("2");
  EXPECT_EQ(run_program(host, host, [](RunState& m) { testing::open_clear_screen(m); throw RunEnd::unseen_break(); }),
            kExitBreak);
  EXPECT_EQ(host.keys_served(), 0) << "no key wait: nobody sees the screen";
  EXPECT_EQ(host.keys_discarded(), 1);
  EXPECT_TRUE(host.display_restored());
  EXPECT_EQ(host.stderr_text(), "*Break*\n");
}

TEST(EndStatus, EveryRoadEndsWithItsStatusAndTheDisplayGivenBack) {
  const struct {
    const char* name;
    MainRoutine routine;
    int status;
  } cases[] = {
      {"normal end", [](RunState& m) { testing::open_clear_screen(m); EndProgram(); }, kExitNormal},
      {"error", [](RunState& m) { testing::open_clear_screen(m); RaiseError(ErrorCode::kFileNotFound); }, kExitError},
      {"break", [](RunState& m) { testing::open_clear_screen(m); BreakEnd(); }, kExitBreak},
      {"window closed", [](RunState& m) { testing::open_clear_screen(m); throw RunEnd::display_closed(); }, kExitBreak},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessHost host;
    // The roads that stop for a key need this one, or they would leave through `KeysRanOut` and
    // give no status to compare.
    host.press_later(HostKey::character(' '));
    EXPECT_EQ(run_program(host, host, c.routine), c.status);
    EXPECT_TRUE(host.display_restored());
  }
}

TEST(EndStatus, NormalEndHasNoMessageAndNoKeyWait) {
  HeadlessHost host;
  // The key script is empty, so a key wait here would throw instead of returning `kExitNormal`.
  EXPECT_EQ(run_program(host, host, [](RunState& m) { testing::open_clear_screen(m); EndProgram(); }), kExitNormal);
  EXPECT_EQ(host.keys_served(), 0);
  EXPECT_EQ(host.stderr_text(), "");
}

TEST(EndStatus, NoDisplayReportsOnStandardError) {
  HeadlessHost host;
  host.set_display_available(false);
  // Opening the screen is itself the failing call, so the report carries the call site wrapped
  // around it. With no display there is nobody to prompt, and the run ends without a key.
  EXPECT_EQ(run_program(host, host, [](RunState& m) { at_call_site(0x0023, [&] { testing::open_clear_screen(m); }); }),
            kExitError);
  EXPECT_EQ(host.stderr_text(), "Illegal function call in module TANKORA  at address 1000:0023\n");
  EXPECT_EQ(host.keys_served(), 0);
}

}  // namespace
}  // namespace tankora
