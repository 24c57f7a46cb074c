#!/usr/bin/env bash
# tests/e2e/uci_win32_session.sh ZUVA_EXE: the Windows zuva.exe under Wine finds engines\zuva.dll
# beside its folder and speaks UCI through it: options, readiness, a depth search, stop, quit.
set -uo pipefail
zuva=$1
out=$( (printf 'uci\nsetoption name Threads value 1\nisready\nposition startpos moves e2e4\n'
        printf 'go depth 4\n'; sleep 4
        printf 'position startpos\ngo infinite\n'; sleep 1; printf 'stop\n'; sleep 1
        printf 'quit\n') | timeout 60 wine "$zuva" 2>&1 | tr -d '\r')
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
grep -q '^id name Zuva Vornel 10$' <<<"$out" || fail "no id name"
grep -q '^option name Threads type spin default [0-9]* min 1 max [0-9]*$' <<<"$out" ||
  fail "no Threads option"
grep -q '^uciok$' <<<"$out" || fail "no uciok"
# The module there reads its tables from the system's Halvorix.ini alone: nothing to offer.
! grep -q '^option name GaviotaTb' <<<"$out" || fail "tablebase options the module never reads"
grep -q '^readyok$' <<<"$out" || fail "no readyok"
[ "$(grep -c '^bestmove [a-h][1-8][a-h][1-8]' <<<"$out")" = 2 ] || fail "not two bestmoves"
grep -q '^info depth 4 .* pv ' <<<"$out" || fail "no depth 4 line"
[ $failures = 0 ] || { echo "$out"; exit 1; }
echo "ok   zuva.exe under Wine: $(grep '^bestmove' <<<"$out" | tr '\n' ';')"
