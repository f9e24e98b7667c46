# The two commands a newcomer needs: `make test` and (with the game) `make run`.
# Builds made here treat warnings as errors (BRIXEL_WERROR); a build configured
# by hand does not unless asked.
BUILD ?= build
ASAN_BUILD ?= build-asan
CLANG_BUILD ?= build-clang
JOBS ?= $(shell nproc)
STRICT = -DBRIXEL_WERROR=ON
# The test build compiles at -O1 with line tables only: the game and the tests run
# fast enough, traces still name file and line, and a cold build takes about two thirds
# of the time -O2 with full debug information would. Benchmarks get their own -O2 build.
QUICK_FLAGS = -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_DEBUG="-g1"
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
# The browser build: the page and what it loads in WEB_OUT (what a server serves), the
# CMake tree beside it.
WEB_OUT ?= build-web
WEB_TREE ?= build-web-tree
FUZZ_SECONDS ?= 60

.PHONY: deps configure build test test-asan test-clang check-layers bench fuzz format clean web

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(STRICT) $(QUICK_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The layer rule runs inside ctest too (label "layers"); this is the quick way to ask.
check-layers:
	@bash scripts/check-layers.sh

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBRIXEL_SANITIZE=ON -DBRIXEL_BENCH=OFF $(STRICT) $(QUICK_FLAGS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# The same tree and tests under clang++, which warns about other things than g++, each
# file compiled alone (so a file that leans on another's includes shows here).
test-clang: deps
	@bash scripts/install-deps.sh clang
	@cmake -S . -B $(CLANG_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DBRIXEL_UNITY_BUILD=OFF $(STRICT) >/dev/null
	@cmake --build $(CLANG_BUILD) -j $(JOBS)
	@ctest --test-dir $(CLANG_BUILD) --output-on-failure -j $(JOBS)

# The fuzz targets of tests/fuzz under clang's libFuzzer with ASan and UBSan, each run for
# FUZZ_SECONDS (make fuzz FUZZ_SECONDS=600 FUZZ_TARGETS="server_request"). ctest replays
# their corpora in every build; this is the search for new faults.
fuzz: deps
	@bash scripts/install-deps.sh clang
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DBRIXEL_FUZZ=ON -DBRIXEL_BENCH=OFF $(STRICT) -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	@bash scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

BENCH_FLAGS = --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

bench: deps
	@cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(STRICT) \
		-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS) --target engine_bench backend_bench fight_bench \
		render_bench first_frame gm-server
	@$(BENCH_BUILD)/bench/engine_bench $(BENCH_FLAGS)
	@$(BENCH_BUILD)/bench/backend/backend_bench $(BENCH_FLAGS)
	@$(BENCH_BUILD)/bench/game/fight_bench $(BENCH_FLAGS)
	@LP_NUM_THREADS=4 bash tests/support/with-display.sh $(BENCH_BUILD)/bench/render/render_bench $(BENCH_FLAGS)
	@bash tests/support/with-display.sh bash bench/render/first_frame.sh $(BENCH_BUILD)/bench/render/first_frame
	@bash scripts/install-deps.sh bench
	@bash bench/server_load.sh $(BENCH_BUILD)/server/gm-server

# gm-server and gm-demo against it, files under the user's data home; DEMO_FLAGS
# replace the default run (make demo DEMO_FLAGS="--levels 5 --seconds 20").
.PHONY: demo
demo: configure
	@cmake --build $(BUILD) -j $(JOBS) --target gm-server gm-demo
	@bash scripts/demo.sh $(BUILD) $(DEMO_FLAGS)

# The game in its window against a gm-server of its own (files under the user's data
# home), the server stopped when the window closes. RUN_FLAGS go to brixel-fight
# (make run RUN_FLAGS="--window 720x1280"); a tracker URL there or in
# BRIXEL_TRACKER_URL plays against that backend instead (see scripts/run.sh).
.PHONY: run
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target gm-server brixel-fight
	@bash scripts/run.sh $(BUILD) $(RUN_FLAGS)

# Accepts how the game looks now: finds the golden moments of the seeded fight anew
# (tests/golden/moments.json) and writes their frames to tests/golden/expected.
.PHONY: bless-golden
bless-golden: configure
	@cmake --build $(BUILD) -j $(JOBS) --target app_gl_tests
	@BRIXEL_BLESS_GOLDEN=1 LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy bash tests/support/with-display.sh \
		$(BUILD)/tests/app_gl/app_gl_tests --gtest_filter='GoldenImages.*'

# The game headless, a scripted player playing as the example games file's first
# game against the local gm-server (offline, said once, when none runs); one JSON
# line per level. PLAY_FLAGS replace the default --autoplay 3
# (make play-headless PLAY_FLAGS="--autoplay 10 --win-rate 0.5").
PLAY_FLAGS ?=
.PHONY: play-headless
play-headless: configure
	@cmake --build $(BUILD) -j $(JOBS) --target brixel-fight
	@bash scripts/play-headless.sh $(BUILD) $(PLAY_FLAGS)

# A fresh player's first minutes as frames in docs/first-minutes (scripts/first-minutes.sh).
.PHONY: first-minutes
first-minutes: configure
	@cmake --build $(BUILD) -j $(JOBS) --target brixel-fight
	@bash scripts/first-minutes.sh $(BUILD)

# The game for the browser (scripts/web-build.sh): emscripten and the libraries built from
# Debian's sources (cached outside the checkout), then the page, its script, the wasm and
# the packed assets in build-web/, each also gzipped and brotli-compressed.
web:
	@bash scripts/install-deps.sh web
	@JOBS=$(JOBS) bash scripts/web-build.sh $(WEB_TREE) $(WEB_OUT)

# Writes the screens' font metrics (assets/Fonts) from the installed font, with Debian's
# fontTools (Debian's own python3, which the package installs into).
.PHONY: font-metrics
font-metrics:
	@bash scripts/install-deps.sh fonts
	@/usr/bin/python3 assets/Tools/make_font_metrics.py

# The browser build served by a gm-server of its own until Ctrl-C (scripts/run-web.sh),
# which prints the address to open. WEB_FLAGS go to gm-server: make run-web
# WEB_FLAGS="--listen 0.0.0.0:8080" lets a phone on the same network open the game.
.PHONY: run-web
run-web: configure web
	@cmake --build $(BUILD) -j $(JOBS) --target gm-server
	@bash scripts/run-web.sh $(BUILD) $(WEB_OUT) $(WEB_FLAGS)

format:
	@bash scripts/install-deps.sh format
	@find src tests bench server -name '*.h' -o -name '*.cpp' | xargs clang-format -i

clean:
	@rm -rf $(BUILD) $(ASAN_BUILD) $(CLANG_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(WEB_TREE) $(WEB_OUT)
