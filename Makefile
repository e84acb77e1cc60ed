# The two commands of the README, plus a few conveniences.
BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: all run test deps configure build install package clean

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/CMakeCache.txt:
	@bash scripts/install-deps.sh
	cmake -S . -B $(BUILD) -G "$(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo 'Unix Makefiles')" -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

configure: $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD)

run: build
	./$(BUILD)/tankora

test: deps build
	ctest --test-dir $(BUILD) --output-on-failure -j 4 $(CTEST_ARGS)

clean:
	rm -rf $(BUILD)
