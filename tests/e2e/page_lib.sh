# What the page's end-to-end scripts need before they start: node, the browser's driver package
# from npm (tests/e2e/browser/node_modules) and the built page. Sourced after tool_lib.sh.
#
#   page_require DRIVER    ends the script as unavailable unless node, the npm package DRIVER
#                          (playwright-core or puppeteer-core) and the page's files are there;
#                          sets $web (the page's folder, absolute) and $driver (the scripts'
#                          folder).

page_require() {
  local package=$1 file
  driver=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/browser
  web=${TANKORA_WEB_DIR:-$driver/../../../build-web}
  command -v node >/dev/null 2>&1 || unavailable "node is not installed"
  [ -f "$driver/node_modules/$package/package.json" ] ||
    unavailable "$package is not installed (scripts/install-deps.sh installs it)"
  for file in index.html page.js start.js tankora.js tankora.wasm; do
    [ -f "$web/$file" ] || unavailable "the page is not built ($web/$file; make web)"
  done
  web=$(cd "$web" && pwd)
}
