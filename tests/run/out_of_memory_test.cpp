// Memory that runs out ends the run as the error "Out of memory", through the usual end.

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "backends/headless/headless_host.h"
#include "run/call_site.h"
#include "run/end_sequence.h"
#include "run/run_state.h"
#include "run/startup.h"
#include "support/headless_run.h"
#include "support/screen_text.h"

namespace tankora {
namespace {

// A host whose presents fail for want of memory after `good` of them.
class StarvedHost : public HeadlessHost {
 public:
  explicit StarvedHost(int good) : good_(good) {}
  void present(const Surface& surface) override {
    if (good_-- <= 0) throw std::bad_alloc();
    HeadlessHost::present(surface);
  }

 private:
  int good_;
};

TEST(OutOfMemory, AtACallSiteIsTheErrorAtThatCall) {
  HeadlessHost host;
  host.press_later(HostKey::character('x'));
  const int status = run_program(host, host, [](RunState& m) {
    testing::open_clear_screen(m);
    at_call_site(0x0041, [] { throw std::bad_alloc(); });
  });
  EXPECT_EQ(status, kExitError);
  EXPECT_EQ(host.keys_served(), 1) << "the key wait ran";
  EXPECT_TRUE(host.display_restored());
  EXPECT_EQ(host.stderr_text(), "Out of memory in module TANKORA  at address 1000:0041\n");
}

TEST(OutOfMemory, OutsideEveryCallSiteIsTheErrorAtStartUp) {
  HeadlessHost host;
  host.press_later(HostKey::character('x'));
  EXPECT_EQ(run_program(host, host, [](RunState& m) {
              testing::open_clear_screen(m);
              throw std::bad_alloc();
            }),
            kExitError);
  EXPECT_TRUE(host.display_restored());
  EXPECT_EQ(host.stderr_text(), "Out of memory in module TANKORA  at address 1000:0000\n");
}

// No room even for the key wait's present: the wait is given up, and the display is given back
// with the report on standard error all the same.
TEST(OutOfMemory, DuringTheEndTheDisplayIsStillGivenBack) {
  StarvedHost host(0);
  host.press_later(HostKey::character('x'));
  EXPECT_EQ(run_program(host, host, [](RunState& m) {
              testing::open_clear_screen(m);
              at_call_site(0x0050, [] { throw std::bad_alloc(); });
            }),
            kExitError);
  EXPECT_EQ(host.keys_served(), 0);
  EXPECT_TRUE(host.display_restored());
  EXPECT_EQ(host.stderr_text(), "Out of memory in module TANKORA  at address 1000:0050\n");
}

}  // namespace
}  // namespace tankora
