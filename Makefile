# The two commands of the README: `make run` and `make test`; `make deb` builds the package.
JOBS ?= $(shell nproc)
.PHONY: run test setup build deb clean

setup:
	@scripts/setup

build: setup
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPCXLENS_TESTS=OFF
	cmake --build build/release -j$(JOBS)

run: build
	./build/release/pcxlens samples/demo.pcx

test: setup
	scripts/check-includes
	cmake -S . -B build/werror -DCMAKE_BUILD_TYPE=Debug -DPCXLENS_WERROR=ON
	cmake --build build/werror -j$(JOBS)
	ctest --test-dir build/werror --output-on-failure -j$(JOBS)
	cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DPCXLENS_WERROR=ON -DPCXLENS_SANITIZE=ON
	cmake --build build/asan -j$(JOBS)
	ctest --test-dir build/asan --output-on-failure -j$(JOBS)
	@if [ -x fuzz/run ]; then fuzz/run; fi

# The package tools come with the test set.
deb:
	@scripts/setup test
	JOBS=$(JOBS) scripts/deb build/deb
	lintian --fail-on error,warning build/deb/*.changes

clean:
	rm -rf build
