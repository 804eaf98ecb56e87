# The two commands of the README: `make run` and `make test`. Both install what they need first.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_GEN = -G Ninja

.PHONY: setup run test bench clean

setup:
	@scripts/setup

# The application and the stand-in engine it starts when no engine is installed; the tests
# are the test build's.
run: setup
	@cmake -S . -B $(BUILD_DIR)/run $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD_DIR)/run -j $(JOBS) --target quelvarine-desktop standin_engine
	@exec $(BUILD_DIR)/run/quelvarine-desktop

test: setup
	@cmake -S . -B $(BUILD_DIR)/test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON >/dev/null
	@cmake --build $(BUILD_DIR)/test -j $(JOBS)
	@cd $(BUILD_DIR)/test && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:handle_sigill=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/cmake/lsan.supp \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS)

bench: setup
	@cmake -S . -B $(BUILD_DIR)/bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DQV_BENCH=ON >/dev/null
	@cmake --build $(BUILD_DIR)/bench -j $(JOBS) --target benchmarks
	@scripts/run-benchmarks $(BUILD_DIR)/bench/bench

clean:
	rm -rf $(BUILD_DIR)
