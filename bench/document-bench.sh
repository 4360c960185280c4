#!/usr/bin/env bash
# document-bench.sh [BENCH_DOCUMENT]: the document benchmark at both paces, without and with a
# contents link followed in each document, offscreen and on a virtual X display of 1024 x 768 of
# its own, where the web engine draws as on a learner's screen.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bench=${1:-$here/../build/default/bench/bench_document}
for link in "" --contents-link; do
    for pace in machine learner; do
        QT_QPA_PLATFORM=offscreen "$bench" --pace "$pace" $link
        echo
        QT_QPA_PLATFORM=xcb bash "$here/../tests/faults/on-xvfb.sh" 1024x768 "$bench" --pace "$pace" $link
        echo
    done
done
