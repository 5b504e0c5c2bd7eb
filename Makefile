# The README's commands. Each installs what is missing, configures and builds by itself.
BUILD       ?= build
BENCH_BUILD ?= build-release
PACKAGE_BUILD ?= build-package
WEB_BUILD   ?= build-web
WINDOWS_BUILD ?= build-windows
WEB_PORT    ?= 8000
CMAKE_FLAGS ?=
BENCH_ARGS  ?= --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_enable_random_interleaving=true

BUILD_PACKAGES := cmake make g++ libgtest-dev libgmock-dev qt6-base-dev qt6-qpa-plugins libx11-dev pkg-config \
                  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
RUN_PACKAGES   := qt6-wayland
TEST_PACKAGES  := ffmpeg faketime dbus python3-dbus python3-gi xvfb openbox xscreensaver xscreensaver-data x11-utils xdotool x11-apps xclip qt6-wayland weston desktop-file-utils appstream dpkg-dev
BENCH_PACKAGES := libbenchmark-dev
PACKAGE_PACKAGES := dpkg-dev lintian
WEB_PACKAGES   := emscripten python3
WEB_TEST_PACKAGES := chromium firefox-esr webkit2gtk-driver
WINDOWS_PACKAGES := cmake make g++-mingw-w64-x86-64-posix libz-mingw-w64-dev libgtest-dev wine wine64 nsis python3
# Wine's own prefix for the tests, never the user's; without the .NET and HTML engines it
# would offer to download.
WINE_ENV = WINEPREFIX=$(abspath $(WINDOWS_BUILD))/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

# emcc runs on node, which finds its own modules here whatever node is first on the PATH.
export NODE_PATH := /usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))

.PHONY: all run test bench bench-build bench-web install package package-build web serve-web windows windows-icons \
        windows-test clean

all:
	@tools/require-packages $(BUILD_PACKAGES)
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	@cmake --build $(BUILD) -j$$(nproc)

run: all
	@tools/require-packages $(RUN_PACKAGES)
	$(BUILD)/app/tavelune

test:
	@tools/require-packages $(BUILD_PACKAGES) $(TEST_PACKAGES) $(WEB_PACKAGES) $(WEB_TEST_PACKAGES)
	@# A node that came with its own npm stays; Debian's npm would replace it.
	@command -v npm >/dev/null || tools/require-packages npm
	@$(MAKE) --no-print-directory all
	@$(MAKE) --no-print-directory package-build
	@$(MAKE) --no-print-directory web WEB_TESTS=ON CMAKE_FLAGS="$(CMAKE_FLAGS) -DTAVELUNE_DESKTOP_PROGRAM=$(abspath $(BUILD))/app/tavelune \
	  -DTAVELUNE_LIST_READER=$(abspath $(BUILD))/tests/kept_list"
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	ctest --test-dir $(BUILD) --output-on-failure
	ctest --test-dir $(WEB_BUILD) --output-on-failure
	@$(MAKE) --no-print-directory windows-test

bench: bench-build
	$(BENCH_BUILD)/bench/tavelune_bench $(BENCH_ARGS)

bench-build:
	@tools/require-packages $(BUILD_PACKAGES) $(BENCH_PACKAGES)
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DTAVELUNE_BENCH=ON -DBUILD_TESTING=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BENCH_BUILD) -j$$(nproc) --target tavelune_bench

# The page in Chromium beside the native baseline, measured together in alternating rounds.
bench-web: bench-build web
	@tools/require-packages $(WEB_TEST_PACKAGES)
	@command -v npm >/dev/null || tools/require-packages npm
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	TAVELUNE_SITE=$(abspath dist/web) TAVELUNE_BENCH=$(abspath $(BENCH_BUILD))/bench/tavelune_bench node bench/page_speed.mjs

install: all
	cmake --install $(BUILD) $(if $(PREFIX),--prefix $(PREFIX))

# A Debian package in dist/, for this machine's architecture, checked by lintian.
package: package-build
	lintian --fail-on error dist/tavelune_*_$$(dpkg --print-architecture).deb

package-build:
	@tools/require-packages $(BUILD_PACKAGES) $(PACKAGE_PACKAGES)
	@cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF \
	  $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(PACKAGE_BUILD) -j$$(nproc)
	@rm -f dist/tavelune_*.deb
	cd $(PACKAGE_BUILD) && cpack >/dev/null
	@ls dist/*.deb

# The web edition in dist/web: static files for any web server. WEB_TESTS=ON builds the
# engine's unit tests too, to run under node, and the web edition's tests.
WEB_TESTS ?= OFF
web:
	@tools/require-packages $(WEB_PACKAGES) $(BUILD_PACKAGES)
	@# The icons an installed web app shows come from the native icon maker.
	@cmake -S . -B $(BUILD) >/dev/null
	@cmake --build $(BUILD) --target web_icons >/dev/null
	@emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DTAVELUNE_WINDOW=OFF -DBUILD_TESTING=$(WEB_TESTS) \
	  "-DCMAKE_CROSSCOMPILING_EMULATOR=$$(command -v node);--no-experimental-fetch" \
	  -DTAVELUNE_WEB_ICONS=$(abspath $(BUILD))/packaging/web-icons $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(WEB_BUILD) -j$$(nproc)
	@rm -rf dist/web && mkdir -p dist && cp -r $(WEB_BUILD)/web/site dist/web && chmod a-x dist/web/*
	@echo "dist/web: $$(du -sh dist/web | cut -f1)"

# tavelune for 64-bit Windows, cross-built with MinGW-w64: in dist/windows the program, the
# same as a screensaver, their zip and the installer. Its icon is the Linux build's.
WINDOWS_CONFIGURE = cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake \
  -DTAVELUNE_WINDOW=OFF -DCMAKE_BUILD_TYPE=Release -DTAVELUNE_ICON_DIR=$(abspath $(BUILD))/packaging/icons $(CMAKE_FLAGS)
windows: windows-icons
	@tools/require-packages $(WINDOWS_PACKAGES)
	@$(WINDOWS_CONFIGURE) >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j$$(nproc) --target windows_dist
	@rm -rf dist/windows && mkdir -p dist/windows && cp $(WINDOWS_BUILD)/windows/dist/* dist/windows/
	@ls -l dist/windows

windows-icons:
	@tools/require-packages $(BUILD_PACKAGES)
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j$$(nproc) --target icons

# The Windows build's unit tests under Wine, and the program, the screensaver and the
# installer under Wine on an X server, against the Linux build's pictures.
windows-test: all
	@tools/require-packages $(WINDOWS_PACKAGES) $(TEST_PACKAGES)
	@$(WINDOWS_CONFIGURE) -DTAVELUNE_DESKTOP_PROGRAM=$(abspath $(BUILD))/app/tavelune \
	  -DTAVELUNE_SCREEN_PROBE=$(abspath $(BUILD))/tests/screen_probe >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j$$(nproc)
	@$(WINE_ENV) /usr/lib/wine/wine64 wineboot --init
	$(WINE_ENV) ctest --test-dir $(WINDOWS_BUILD) --output-on-failure -j$$(nproc)
	@$(WINE_ENV) /usr/lib/wine/wineserver --wait

# A look at dist/web in a browser, on this computer only.
serve-web: web
	@echo "tavelune: http://127.0.0.1:$(WEB_PORT)/"
	python3 -m http.server --bind 127.0.0.1 --directory dist/web $(WEB_PORT)

clean:
	rm -rf $(BUILD) $(BENCH_BUILD) $(PACKAGE_BUILD) $(WEB_BUILD) build-asan build-fuzz build-arm64 $(WINDOWS_BUILD) dist
