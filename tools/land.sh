#!/usr/bin/env bash
# Lands the current worktree's branch on main when several developers work in
# worktrees of one repository on one machine.
#
#   tools/land.sh          from inside a worktree, with everything committed
#
# 1. Rebases the branch onto main, builds and runs the tests (no lock held, so
#    others can land meanwhile).
# 2. Takes the machine-wide landing lock, rebases again and fast-forwards the
#    main checkout (KELVO_MAIN_DIR, default /work/main) to the branch. The
#    lock is held only for that, so landings never queue behind a build.
# 3. When main had moved since step 1, builds and tests the landed result
#    again; a failure there means main is broken by this landing and must be
#    fixed at once (the script says so and exits non-zero).
set -euo pipefail

# The test preset without the benchmark programs: while many developers land
# at once, linking every benchmark under the sanitizers for each landing costs
# more than all the tests. CI's `make test` still builds them.
# Each step is checked on its own: the caller may run this inside a condition,
# where `set -e` does not stop at a failed command.
run_tests() {
	./tools/install-deps.sh || return 1
	cmake --preset test -DKELVO_BENCHMARKS=OFF >/dev/null || return 1
	cmake --build --preset test || return 1
	ctest --preset test -j "$(nproc)" || return 1
}

main_dir=${KELVO_MAIN_DIR:-/work/main}
lock=${TMPDIR:-/tmp}/kelvo-land.lock
branch=$(git rev-parse --abbrev-ref HEAD)

if [ "$branch" = main ]; then
	echo "land.sh: run it from a worktree branch, not main" >&2
	exit 2
fi
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
	echo "land.sh: commit or stash your changes first" >&2
	exit 2
fi

git rebase main
tested=$(git rev-parse HEAD)
run_tests

(
	flock 9
	git rebase main
	git -C "$main_dir" merge --ff-only "$branch"
) 9>"$lock"
echo "land.sh: landed $(git rev-parse --short HEAD) on main"

if [ "$(git rev-parse HEAD)" != "$tested" ]; then
	echo "land.sh: main had moved; testing the landed result"
	if ! run_tests; then
		echo "land.sh: MAIN IS BROKEN BY THIS LANDING: fix it now and land the fix" >&2
		exit 1
	fi
fi
