# Tesserix: the two commands are `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
SANITIZE ?= 0
ifeq ($(SANITIZE),1)
BUILD := build-sanitize
CMAKE_FLAGS += -DTESSERIX_SANITIZE=ON
else ifeq ($(CI),true)
# CI keeps the build warning-free.
CMAKE_FLAGS += -DTESSERIX_WERROR=ON
endif

.PHONY: all setup configure build run test bench fuzz soak clean web web-if-possible serve-web web-test install uninstall deb

# What setup-deps.sh makes sure of: each goal asks for the lists it needs.
DEPS = run
test: DEPS = run test web
fuzz: DEPS = run test fuzz
web: DEPS = run web
web-if-possible: DEPS = run test web

# make install PREFIX=... DESTDIR=...; BINDIR, LIBDIR, DATAROOTDIR and MANDIR (relative to
# PREFIX, or absolute) as GNU makes have them; LIBDIR holds the window's module.
PREFIX ?= /usr/local
CMAKE_FLAGS += -DCMAKE_INSTALL_PREFIX=$(PREFIX)
ifdef BINDIR
CMAKE_FLAGS += -DCMAKE_INSTALL_BINDIR=$(BINDIR)
endif
ifdef LIBDIR
CMAKE_FLAGS += -DCMAKE_INSTALL_LIBDIR=$(LIBDIR)
endif
ifdef DATAROOTDIR
CMAKE_FLAGS += -DCMAKE_INSTALL_DATAROOTDIR=$(DATAROOTDIR)
endif
ifdef MANDIR
CMAKE_FLAGS += -DCMAKE_INSTALL_MANDIR=$(MANDIR)
endif

all: build

setup:
	@scripts/setup-deps.sh $(DEPS)

configure: setup
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/tesserix $(ARGS)

test: build web-if-possible
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Every figure with its anchor measured in the same run (the window's against DOSBox on
# an X server of the bench's own), then the table of ratios.
bench: build
	@scripts/setup-deps.sh bench
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target tesserix-bench tesserix tesserix-import
	$(BUILD)/tesserix-bench

# Every fuzz target for SECONDS seconds (default 60), side by side; needs clang.
fuzz: setup
	@scripts/fuzz.sh $(or $(SECONDS),60)

# EVENTS random input events against the game, checking its invariants after each.
soak: setup
	@BUILD=$(BUILD) scripts/soak.sh $(or $(EVENTS),1000000)

# The browser build in build-web/: the page (index.html, tesserix.js, tesserix.wasm) and
# the node runner, with Debian's emscripten. Its build tools come from the native build.
# Debian's emcc needs Debian's acorn where the node on PATH is another.
WEB_ENV = NODE_PATH=/usr/share/nodejs
web: setup
	@cmake -S . -B build >/dev/null
	@cmake --build build -j $(JOBS) --target tx_gen_charrom tx_render_icon
	@$(WEB_ENV) emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DTX_NATIVE_TOOLS=$(CURDIR)/build >/dev/null
	@$(WEB_ENV) cmake --build build-web -j $(JOBS)
	@[ -d node_modules/puppeteer-core ] || { command -v npm >/dev/null && npm ci --no-audit --no-fund --loglevel=error; } || \
	  echo "npm is missing: puppeteer-core is not installed and the browser test will say so"

# make test builds the page too, where emscripten is there (the web tests say so when not).
web-if-possible:
	@if command -v emcc >/dev/null; then $(MAKE) --no-print-directory web; \
	else echo "emscripten is not installed: the web build and its tests are skipped"; fi

# The page on http://127.0.0.1:$(PORT)/ (default 8000), never on another address, its
# files sent as the build precompressed them.
serve-web: web
	python3 scripts/serve-web.py build-web $(or $(PORT),8000)

# The e2e scripts under node, their dumps, screenshots and traces compared with the native ones.
web-test: web build
	tests/web/node-e2e.sh build-web build/tesserix

# The install's own list of files is kept apart, since packaging rewrites CMake's.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD)
	@cp $(BUILD)/install_manifest.txt $(BUILD)/installed-files.txt

# Removes what the last install put down, as its list has it.
uninstall:
	@DESTDIR="$(DESTDIR)" scripts/uninstall.sh $(BUILD)/installed-files.txt

# A Debian package of the same files, in $(BUILD)/.
deb: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf build build-sanitize build-fuzz build-web
