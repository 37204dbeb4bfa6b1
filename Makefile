# The two commands of the README: `make run` and `make test`.
JOBS ?= $(shell nproc)
.PHONY: run test setup build web clean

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

# The viewer as a web page in build/web, to publish on any static web server.
web: setup
	JOBS=$(JOBS) scripts/build-web

clean:
	rm -rf build
