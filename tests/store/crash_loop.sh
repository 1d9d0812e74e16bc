#!/bin/bash
# Kills a program that saves documents, compacts its library and rebuilds its search texts with SIGKILL at
# random moments, and checks after every kill that the library is intact: every document wholly its old or
# its new version, counts and search texts right, an interrupted rebuild resumed (see crash_driver.cpp).
#
#   crash_loop.sh <crash_driver> [kills] [longest delay in ms]
#
# The rounds kill in turn during saves, while the library is being compacted between saves, and while its
# search texts are being rebuilt between saves. Kills during a compaction are counted by its phase: before
# its copy, writing the copy (while another connection commits, in some rounds), writing it again under the
# write lock, putting its pages back, and the last of them with the commit and the fold-in.
set -u

driver=${1:?usage: crash_loop.sh <crash_driver> [kills] [longest delay in ms]}
kills=${2:-30}
longest=${3:-900}
work=$(mktemp -d "${TMPDIR:-/tmp}/ravelo-crash.XXXXXX")
trap 'rm -rf "$work"' EXIT
db=$work/library.db
log=$work/operations.log

"$driver" init "$db" || { echo "cannot create the library"; exit 1; }

during_save=0
during_compaction=0
declare -A phases=([start]=0 [copy]=0 [again]=0 [back]=0 [end]=0)
during_rebuild=0
between=0
for ((round = 1; round <= kills; ++round)); do
    modes=(save compact rebuild)
    mode=${modes[$(((round - 1) % 3))]}
    "$driver" run "$db" "$log" "$mode" "$RANDOM$RANDOM" &
    pid=$!
    delay=$((30 + RANDOM % longest))
    sleep "$(printf '0.%03d' "$delay")"
    if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        echo "round $round: the driver stopped by itself ($?) before the kill"
        exit 1
    fi
    kill -9 "$pid"
    wait "$pid" 2>/dev/null
    last=$(tail -n 1 "$log" 2>/dev/null)
    phase=
    case "$last" in
    C) phase=start ;;
    Pcopy | T\ * | t) phase=copy ;;
    Pagain) phase=again ;;
    Pback) phase=back ;;
    Pend) phase=end ;;
    esac
    case "${last:0:1}" in
    N | U | D) during_save=$((during_save + 1)); at=save ;;
    C | P | T | t)
        during_compaction=$((during_compaction + 1))
        phases[$phase]=$((phases[$phase] + 1))
        at="compaction ($phase)"
        ;;
    R) during_rebuild=$((during_rebuild + 1)); at=rebuild ;;
    *) between=$((between + 1)); at=between ;;
    esac
    if ! result=$("$driver" check "$db" "$log"); then
        echo "round $round ($mode, killed after ${delay} ms, during $at): the check failed"
        cp "$db" "$log" "${TMPDIR:-/tmp}/" 2>/dev/null && echo "library and log kept in ${TMPDIR:-/tmp}"
        exit 1
    fi
    echo "round $round ($mode, killed after ${delay} ms, during $at): $result"
done
echo "passed: $kills kills, $during_save during a save, $during_compaction during a compaction" \
    "(${phases[start]} before its copy, ${phases[copy]} in its copy, ${phases[again]} in its copy under the" \
    "write lock, ${phases[back]} putting its pages back, ${phases[end]} in its commit and fold-in)," \
    "$during_rebuild during a rebuild, $between between"
