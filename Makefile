# Thin wrapper: every target installs what it needs first.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: deps build test test-sanitize demo demo-consola bench dll test-windows fuzz clean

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

# The Debian package, in $(BUILD)/paquete/ (its dependencies from the shared
# libraries the programs link).
paquete: build
	cd $(BUILD) && cpack -G DEB

bench: build
	bash scripts/bench $(BUILD)

# The libFuzzer targets of fuzz/, each for FUZZ_SEGUNDOS (default 60) over its corpus.
FUZZ_SEGUNDOS ?= 60
fuzz: deps
	bash scripts/fuzz $(FUZZ_SEGUNDOS) $(BUILD)-fuzz

# DN64.DLL and DN32.DLL cross-built with MinGW-w64, their export and import
# tables checked (build-win64/bin, build-win32/bin).
dll: deps
	bash scripts/install-windows
	cmake -S driver -B $(BUILD)-win64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake
	cmake --build $(BUILD)-win64 -j $(JOBS)
	cmake -S driver -B $(BUILD)-win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-i686.cmake
	cmake --build $(BUILD)-win32 -j $(JOBS)
	bash scripts/check-dll $(BUILD)-win64/bin/DN64.DLL $(BUILD)-win32/bin/DN32.DLL

# The conformance table with the DLLs under 64- and 32-bit Wine beside the
# Linux libraries (serial through Wine's COM mapping, TCP on 127.0.0.1), and
# the time per command over a 9600-baud line for each. Installs Wine first.
test-windows: dll
	bash scripts/install-windows --wine
	cmake -S . -B $(BUILD)-wine -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVESK_WINDOWS_BUILD=$(abspath $(BUILD))
	cmake --build $(BUILD)-wine -j $(JOBS) --target pruebas_driver_conformidad bench_driver_anfitriones
	bash scripts/prefijo-wine $(BUILD)-wine/wine
	cd $(BUILD)-wine && ctest -R Conformidad --output-on-failure -j 4 --timeout 600
	$(BUILD)-wine/bin/bench_driver_anfitriones

clean:
	rm -rf $(BUILD) $(BUILD)-san $(BUILD)-fuzz $(BUILD)-win64 $(BUILD)-win32 $(BUILD)-wine
