// tankora_render OUT.pbm KEY...
// Runs the program under the headless host in the current directory, feeds it the keys, and
// writes the screen as a PBM image when it waits for a key after the last one.
// The pictures of the README and the window tests' references come from here.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/main_routine.h"
#include "backends/headless/headless_host.h"
#include "backends/headless/key_script.h"
#include "run/startup.h"
#include "screen/pbm.h"
#include "screen/surface.h"

namespace {

class RenderHost : public tankora::HeadlessHost {
 public:
  explicit RenderHost(std::string out) : out_(std::move(out)) {}

  tankora::HostKey next_key() override {
    if (keys_left() == 0) {
      if (last_presented() != nullptr) tankora::write_pbm(*last_presented(), out_);
      std::exit(0);
    }
    return HeadlessHost::next_key();
  }

 private:
  std::string out_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: tankora_render OUT.pbm KEY...\n");
    return 2;
  }
  RenderHost host(argv[1]);
  for (int i = 2; i < argc; ++i) {
    const auto keys = tankora::parse_key_token(argv[i]);
    if (!keys) {
      std::fprintf(stderr, "tankora_render: not a key: %s\n", argv[i]);
      return 2;
    }
    for (const auto& key : *keys) host.press(key);
  }
  // Reaching the end means the program ended before it waited after the last key.
  const int status = tankora::run_program(host, host, tankora::main_routine);
  std::fprintf(stderr, "tankora_render: the program ended (status %d) before the keys ran out\n",
               status);
  return 3;
}
