# The two commands of the README:
#   make demo   installs what is missing, builds, and runs the demo
#   make test   installs what is missing, builds, and runs every test
# The 32-bit Windows build (docs/windows.md):
#   make win32       installs the toolchain and Windows libraries, builds every plug-in DLL
#   make test-win32  builds them and runs the Windows checks
BUILD ?= build
BUILD_WIN32 ?= build-win32
BUILD_WIN64 ?= build-win64
WINE_PREFIX = $(abspath $(BUILD_WIN32))/wine
JOBS ?= $(shell nproc)

.PHONY: all setup build test demo clean setup-win32 win32 test-win32

all: build

setup:
	bash scripts/setup.sh

build: setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: build
	$(BUILD)/bin/kxhost demo

setup-win32:
	bash scripts/setup-win32.sh

win32: setup-win32
	cmake -S . -B $(BUILD_WIN32) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw32.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DKX_WERROR=ON -DKX_WINEPREFIX=$(WINE_PREFIX)
	cmake --build $(BUILD_WIN32) -j $(JOBS)

# The checks of the DLLs run here; the Windows test programs under Wine, in
# one booted prefix with a persistent server. Where Wine cannot run 32-bit
# programs, what must run (the platform layer's tests, the plug-ins in the
# substitute host kxhost.exe) runs as a 64-bit build under wine64.
test-win32: win32
	cmake -S . -B $(BUILD_WIN64) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DKX_WERROR=ON -DKX_WINEPREFIX=$(WINE_PREFIX)
	cmake --build $(BUILD_WIN64) -j $(JOBS)
	bash tests/win32/start_wine.sh $(WINE_PREFIX)
	cd $(BUILD_WIN32) && ctest --output-on-failure -j $(JOBS); status=$$?; \
	  cd $(abspath $(BUILD_WIN64)) && ctest --output-on-failure -j $(JOBS) || status=1; \
	  bash $(abspath tests/win32/start_wine.sh) --stop $(WINE_PREFIX); exit $$status

clean:
	rm -rf $(BUILD) $(BUILD_WIN32) $(BUILD_WIN64)
