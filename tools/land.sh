#!/usr/bin/env bash
# Lands the current worktree's branch on main when several developers work in
# worktrees of one repository on one machine.
#
#   tools/land.sh          from inside a worktree, with everything committed
#
# 1. Rebases the branch onto main and runs `make test` (no lock held, so
#    others can land meanwhile).
# 2. Takes the machine-wide landing lock, rebases again; if main moved since
#    step 1, builds and tests again (incremental) while holding the lock.
# 3. Fast-forwards the main checkout (KELVO_MAIN_DIR, default /work/main) to
#    the branch. Main never receives a commit that was not built and tested on
#    top of it.
set -euo pipefail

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
make test

exec 9>"$lock"
echo "land.sh: waiting for the landing lock..."
flock 9
git rebase main
if [ "$(git rev-parse HEAD)" != "$tested" ]; then
	echo "land.sh: main moved; testing again on top of it"
	make test
fi
git -C "$main_dir" merge --ff-only "$branch"
echo "land.sh: landed $(git rev-parse --short HEAD) on main"
