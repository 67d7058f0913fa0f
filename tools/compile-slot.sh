#!/bin/sh
# Runs one compiler command while holding one of a machine-wide number of
# slots, so that several builds at once (worktrees, CI, a developer's shell)
# never start more compilers than the machine has memory for.
# KELVO_COMPILE_SLOTS overrides the count (default: cores + 2).
slots=${KELVO_COMPILE_SLOTS:-$(( $(nproc) + 2 ))}
dir=${TMPDIR:-/tmp}/kelvo-compile-slots
mkdir -p "$dir" 2>/dev/null

# A free slot if there is one (exit code 201 means the slot was taken)...
i=0
while [ "$i" -lt "$slots" ]; do
	flock -n -E 201 "$dir/$i" "$@"
	status=$?
	[ "$status" -ne 201 ] && exit "$status"
	i=$((i + 1))
done
# ...else wait for one picked by process id.
exec flock "$dir/$(($$ % slots))" "$@"
