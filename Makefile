# Thin wrapper: every target installs what it needs first.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: deps build test test-sanitize demo demo-consola bench clean

deps:
	bash scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitize: deps
	cmake -S . -B $(BUILD)-san -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVESK_SANITIZE=ON -DTARVESK_BENCH=OFF
	cmake --build $(BUILD)-san -j $(JOBS)
	cd $(BUILD)-san && ctest --output-on-failure -j $(JOBS) --timeout 600

# The desktop program on a demo installation against the printer simulator
# (offscreen when there is no display; it says how to watch it under Xvfb).
demo: build
	bash scripts/demo-escritorio $(BUILD)

# The same without a window: tarvesk-cli vigilar, and the tables and roll shown.
demo-consola: build
	bash scripts/demo $(BUILD)

bench: build
	bash scripts/bench $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD)-san
