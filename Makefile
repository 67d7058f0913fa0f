# Kelvo: the two commands.
#   make test   install dependencies if missing, build the sanitizer test preset, run ctest
#   make bench  build the release preset with the benchmarks
#   make check-includes  build every file on its own (no unity batches), so a
#               file that leans on a batch neighbour's includes is caught
.PHONY: test deps build-test bench check-includes clean

test: deps
	cmake --preset test
	cmake --build --preset test
	ctest --preset test -j $$(nproc)

deps:
	@./tools/install-deps.sh

bench: deps
	cmake --preset release
	cmake --build --preset release

check-includes: deps
	cmake -S . -B build/no-unity -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_UNITY_BUILD=OFF -DKELVO_BENCHMARKS=OFF
	cmake --build build/no-unity

clean:
	rm -rf build
