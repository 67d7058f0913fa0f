# Kelvo: the two commands.
#   make test   install dependencies if missing, build the sanitizer test preset, run ctest
#   make bench  build the release preset with the benchmarks
.PHONY: test deps build-test bench clean

test: deps
	cmake --preset test
	cmake --build --preset test
	ctest --preset test -j $$(nproc)

deps:
	@./tools/install-deps.sh

bench: deps
	cmake --preset release
	cmake --build --preset release

clean:
	rm -rf build
