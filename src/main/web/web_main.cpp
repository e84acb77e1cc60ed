// The program of the browser page: the page calls tankora_run for every run (the first on load,
// then each Run again), and the returned promise gives the exit status. The module has no main():
// it starts no run by itself, for the page first loads the log from the browser's storage.

#include <emscripten.h>

#include "app/main_routine.h"
#include "backends/browser/web/browser_host.h"
#include "backends/browser/web/browser_process.h"
#include "backends/browser/web/key_channel.h"
#include "run/startup.h"

extern "C" EMSCRIPTEN_KEEPALIVE int tankora_run() {
  tankora::KeyChannel& keys = tankora::KeyChannel::of_page();
  keys.clear();
  tankora::BrowserHost host(keys);
  tankora::BrowserProcess process;
  return tankora::run_program(host, process, tankora::main_routine);
}
