#!/bin/sh
# Runs one compiler command while holding one of a machine-wide number of
# slots, so that several builds at once (worktrees, CI, a developer's shell)
# never start more compilers than the machine has memory for.
# KELVO_COMPILE_SLOTS overrides the count (default: cores + 2).
slots=${KELVO_COMPILE_SLOTS:-$(( $(nproc) + 2 ))}
dir=${TMPDIR:-/tmp}/kelvo-compile-slots
mkdir -p "$dir" 2>/dev/null

# Takes the first free slot (exit code 201 means the slot was taken). When
# all are taken, waits on one slot: polling them all again would keep every
# queued compile of every build on the machine spinning, which starves the
# compilers that hold the slots.
start=$(( $$ % slots ))
n=0
while [ "$n" -lt "$slots" ]; do
	i=$(( (start + n) % slots ))
	flock -n -E 201 "$dir/$i" "$@"
	status=$?
	[ "$status" -ne 201 ] && exit "$status"
	n=$((n + 1))
done
exec flock "$dir/$start" "$@"
