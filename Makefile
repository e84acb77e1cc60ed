# The two commands of the README, plus a few conveniences.
BUILD ?= build
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

# The browser page: a static folder (index.html, the glue, the .wasm) that any web server serves.
WEB ?= build-web
WEB_CMAKE ?= build-web-cmake
# Debian's emscripten runs its tools with the system's Node, which does not search Debian's
# module folder by itself.
EMSCRIPTEN_ENV = NODE_PATH=/usr/share/nodejs
# Of the native flags only -Werror carries over: the sanitizers and build types are native.
WEB_CMAKE_FLAGS ?= $(filter -DTANKORA_WERROR=%,$(CMAKE_FLAGS))

.PHONY: all run test test-arm64 test-arm64-if-possible deps deps-build configure build install uninstall package clean web \
        web-if-possible serve-web bench-web

# Root running in a user's tree builds as that user (scripts/as-owner.sh), so that the build
# folder keeps no file of root's.
AS_OWNER_SCRIPT = $(CURDIR)/scripts/as-owner.sh
AS_OWNER = bash $(AS_OWNER_SCRIPT) $(BUILD)
GENERATOR = $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo 'Unix Makefiles')
# The package's file times: the last commit's, or the changelog's date outside a git checkout.
SOURCE_DATE_EPOCH ?= $(shell git -c safe.directory='$(CURDIR)' log -1 --format=%ct 2>/dev/null || \
  date -d "$$(sed -n 's/^ -- .*>  //p' packaging/changelog.Debian | head -n 1)" +%s)

all: build

# Everything: what the program needs and what the tests need on top.
deps:
	@bash scripts/install-deps.sh test

# What building and running the program needs, nothing more.
deps-build:
	@bash scripts/install-deps.sh build

$(BUILD)/CMakeCache.txt:
	@bash scripts/install-deps.sh build
	$(AS_OWNER) cmake -S . -B $(BUILD) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

configure: $(BUILD)/CMakeCache.txt

build: configure
	$(AS_OWNER) cmake --build $(BUILD)

# Only the program and what it links: a first run reaches the title without waiting for the
# tests and benchmarks, which `make test` builds.
run: configure
	$(AS_OWNER) cmake --build $(BUILD) --target tankora
	./$(BUILD)/tankora

# The configure step runs again, so that a build folder made by `make run` before the tests'
# packages were installed builds the tests now, and CMAKE_FLAGS given now take effect. Then the
# arm64 cross build's tests under qemu-user, except in a sanitized build (skipped, with its
# reason, where the cross tools cannot be had; a failure under CI=true).
test: deps configure
	$(AS_OWNER) cmake $(CMAKE_FLAGS) $(BUILD)
	$(AS_OWNER) cmake --build $(BUILD)
	@$(MAKE) --no-print-directory web-if-possible
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error -j 4 $(CTEST_ARGS)
	$(if $(findstring TANKORA_SANITIZE=ON,$(CMAKE_FLAGS)),,@$(MAKE) --no-print-directory test-arm64-if-possible)

# The arm64 cross build's unit, screen and differential tests under qemu-user (a few minutes).
test-arm64:
	@CMAKE_FLAGS="$(filter -DTANKORA_WERROR=%,$(CMAKE_FLAGS))" bash scripts/test-arm64.sh $(BUILD)-arm64

test-arm64-if-possible:
	@CMAKE_FLAGS="$(filter -DTANKORA_WERROR=%,$(CMAKE_FLAGS))" bash scripts/test-arm64.sh $(BUILD)-arm64 || \
	  { status=$$?; [ $$status -eq 77 ] && echo "the arm64 tests are skipped"; [ $$status -eq 77 ]; }

# Installs the program, its manual page, desktop entry, icon and metainfo under $(PREFIX);
# DESTDIR, when given, is put in front of every installed path. Only the program is built, and
# the install script of packaging/ writes nothing into the build folder.
install: configure
	$(AS_OWNER) cmake --build $(BUILD) --target tankora
	DESTDIR="$(DESTDIR)" cmake -DCMAKE_INSTALL_PREFIX="$(PREFIX)" -P $(BUILD)/packaging/cmake_install.cmake

# Removes what `make install` put under the same $(PREFIX) and DESTDIR.
uninstall: configure
	DESTDIR="$(DESTDIR)" cmake -DTANKORA_FILES=$(BUILD)/packaging/installed_files.txt \
	  -DTANKORA_PREFIX="$(PREFIX)" -P cmake/uninstall.cmake

# A Debian package of the same files, written to $(BUILD)/. The same sources give the same
# bytes: every file time in it is SOURCE_DATE_EPOCH.
package: configure
	$(AS_OWNER) cmake --build $(BUILD) --target tankora
	cd $(BUILD) && SOURCE_DATE_EPOCH=$(SOURCE_DATE_EPOCH) bash $(AS_OWNER_SCRIPT) . cpack -G DEB

web:
	@bash scripts/install-deps.sh test
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_CMAKE) -G "$(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo 'Unix Makefiles')" \
	  -DCMAKE_BUILD_TYPE=Release -DTANKORA_WEB_DIR="$(abspath $(WEB))" $(WEB_CMAKE_FLAGS)
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_CMAKE)

# The tests run the page where emscripten is installed (make deps installs it when root).
web-if-possible:
	@if command -v emcmake >/dev/null 2>&1; then $(MAKE) --no-print-directory web; \
	else echo "emscripten is not installed: the browser page is not built"; fi

# The page's size, the time until its title is drawn in headless Chromium, and how long a big
# stored log holds the page's main thread.
bench-web: web deps
	node bench/web/page_start.mjs $(WEB)
	node bench/web/big_log_tasks.mjs $(WEB)

# Serves the page on http://127.0.0.1:8000/ until interrupted.
serve-web: web
	cd $(WEB) && python3 -m http.server 8000 --bind 127.0.0.1

clean:
	rm -rf $(BUILD) $(BUILD)-arm64 $(WEB) $(WEB_CMAKE)
