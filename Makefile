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

.PHONY: all run test deps configure build install package clean web web-if-possible serve-web bench-web

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/CMakeCache.txt:
	@bash scripts/install-deps.sh
	cmake -S . -B $(BUILD) -G "$(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo 'Unix Makefiles')" -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

configure: $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD)

# Only the program and what it links: a first run reaches the title without waiting for the
# tests and benchmarks, which `make test` builds.
run: configure
	cmake --build $(BUILD) --target tankora
	./$(BUILD)/tankora

test: deps build web-if-possible
	ctest --test-dir $(BUILD) --output-on-failure -j 4 $(CTEST_ARGS)

# Installs under $(PREFIX); DESTDIR, when given, is put in front of every installed path.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# A Debian package of the same files, written to $(BUILD)/.
package: build
	cd $(BUILD) && cpack -G DEB

web:
	@bash scripts/install-deps.sh
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_CMAKE) -G "$(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo 'Unix Makefiles')" \
	  -DCMAKE_BUILD_TYPE=Release -DTANKORA_WEB_DIR="$(abspath $(WEB))" $(WEB_CMAKE_FLAGS)
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_CMAKE)

# The tests run the page where emscripten is installed (make deps installs it when root).
web-if-possible:
	@if command -v emcmake >/dev/null 2>&1; then $(MAKE) --no-print-directory web; \
	else echo "emscripten is not installed: the browser page is not built"; fi

# The page's size and the time until its title is drawn in headless Chromium.
bench-web: web deps
	node bench/web/page_start.mjs $(WEB)

# Serves the page on http://127.0.0.1:8000/ until interrupted.
serve-web: web
	cd $(WEB) && python3 -m http.server 8000 --bind 127.0.0.1

clean:
	rm -rf $(BUILD) $(WEB) $(WEB_CMAKE)
