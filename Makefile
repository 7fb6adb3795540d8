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

.PHONY: all setup configure build run test bench fuzz soak clean

all: build

setup:
	@scripts/setup-deps.sh

configure: setup
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/tesserix $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Every figure with its anchor measured in the same run (the window's against DOSBox on
# an X server of the bench's own), then the table of ratios.
bench: build
	@scripts/setup-deps.sh --bench
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target tesserix-bench tesserix
	$(BUILD)/tesserix-bench

# Every fuzz target for SECONDS seconds (default 60), side by side; needs clang.
fuzz: setup
	@scripts/fuzz.sh $(or $(SECONDS),60)

# EVENTS random input events against the game, checking its invariants after each.
soak: setup
	@BUILD=$(BUILD) scripts/soak.sh $(or $(EVENTS),1000000)

clean:
	rm -rf build build-sanitize build-fuzz
