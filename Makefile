# The two commands of the README: `make run` and `make test`; `make web` builds the web page,
# `make deb` the package.
JOBS ?= $(shell nproc)
MAKEFLAGS += --no-print-directory
.PHONY: run test setup build web deb clean

# Only what building and running need; `make test` installs the rest.
setup:
	@scripts/setup run

build: setup
	@cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPCXLENS_TESTS=OFF \
	  --log-level=WARNING -DCMAKE_RULE_MESSAGES=OFF -DCMAKE_TARGET_MESSAGES=OFF >/dev/null
	@cmake --build build/release -j$(JOBS)

run: build
	./build/release/pcxlens samples/demo.pcx

# The set-up, both builds, their tests and the fuzz run; scripts/test's last line is the
# verdict (make adds its own line after a failure).
test:
	@JOBS=$(JOBS) scripts/test

# The viewer as a web page in build/web, to publish on any static web server.
web:
	@scripts/setup web
	@JOBS=$(JOBS) scripts/build-web

deb:
	@scripts/setup deb
	JOBS=$(JOBS) scripts/deb build/deb
	lintian --fail-on error,warning build/deb/*.changes

clean:
	rm -rf build
