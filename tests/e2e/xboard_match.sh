#!/usr/bin/env bash
# A real GUI: xboard (under Xvfb) plays zuva against Debian's stockfish at a low skill level, each
# behind Debian's polyglot, with pondering on, and must finish every game by the rules.
#   tests/e2e/xboard_match.sh ZUVA [OUT_DIR]
# XBOARD_GAMES (2, colours alternate), XBOARD_TC minutes (1), XBOARD_INC seconds (1).
# Exits 77 (skipped) when xboard, Xvfb, polyglot or stockfish is missing.
set -euo pipefail
zuva=$(realpath "$1")
out=$(realpath -m "${2:-build/xboard}")
games=${XBOARD_GAMES:-2}
tc=${XBOARD_TC:-1}
inc=${XBOARD_INC:-1}
stockfish=$(command -v stockfish || echo /usr/games/stockfish)
xboard=$(command -v xboard || echo /usr/games/xboard)
polyglot=$(command -v polyglot || echo /usr/games/polyglot)
for tool in "$xboard" "$polyglot" "$stockfish" "$(command -v Xvfb || echo /usr/bin/Xvfb)"; do
  [ -x "$tool" ] || { echo "xboard_match: skipped, $tool is missing"; exit 77; }
done

rm -rf "$out"; mkdir -p "$out/home"
cat >"$out/zuva.ini" <<EOF
[PolyGlot]
EngineCommand = $zuva
EngineDir = $out
EngineName = zuva
Log = true
LogFile = $out/zuva-polyglot.log
[Engine]
Threads = 1
EOF
cat >"$out/stockfish.ini" <<EOF
[PolyGlot]
EngineCommand = $stockfish
EngineDir = $out
EngineName = stockfish
Log = true
LogFile = $out/stockfish-polyglot.log
[Engine]
Threads = 1
Skill Level = 3
EOF

# A display of our own: the lowest free number from 90 up.
display=90
while [ -e /tmp/.X11-unix/X$display ] || [ -e /tmp/.X$display-lock ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$display ] && break; sleep 0.1; done

limit=$((games * (2 * (tc * 60 + inc * 200)) + 120))
echo "xboard_match: $games game(s) at $tc min + $inc s, pondering on, display :$display, up to $limit s"
start=$(date +%s)
set +e
HOME="$out/home" DISPLAY=":$display" timeout -k 10 "$limit" "$xboard" \
  -fcp "$polyglot $out/zuva.ini" -fd "$out" -scp "$polyglot $out/stockfish.ini" -sd "$out" \
  -mg "$games" -tc "$tc" -inc "$inc" -ponder -autoflag -defaultHashSize 16 \
  -sgf "$out/games.pgn" -pgnExtendedInfo true -xexit -xpopup -saveSettingsOnExit false \
  -debug -nameOfDebugFile "$out/xboard.debug" >"$out/xboard.out" 2>&1
rc=$?
set -e
echo "xboard_match: xboard exited with $rc after $(($(date +%s) - start)) s"

# Every game saved, each ending by the rules: no time forfeit, no crash, no unfinished game.
results=$(grep -cE '^\[Result "(1-0|0-1|1/2-1/2)"\]' "$out/games.pgn" 2>/dev/null || true)
endings=$(grep -oE '\{[^{}]*\} *(1-0|0-1|1/2-1/2|\*) *$' "$out/games.pgn" 2>/dev/null || true)
echo "$endings" | sed 's/^/xboard_match:   /'
ponders=$(grep -c 'Adapter->Engine: go .*ponder$' "$out/zuva-polyglot.log" 2>/dev/null || true)
hits=$(grep -c 'Adapter->Engine: ponderhit' "$out/zuva-polyglot.log" 2>/dev/null || true)
echo "xboard_match: zuva was sent ${ponders:-0} go ponder and ${hits:-0} ponderhit"
bad=0
[ "$rc" -eq 0 ] || bad=1
[ "${results:-0}" -eq "$games" ] || { echo "xboard_match: ${results:-0} of $games games finished"; bad=1; }
if echo "$endings" | grep -qiE 'time|forfeit|illegal|crash|disconnect|exit|abort|stall|\*'; then bad=1; fi
[ "${ponders:-0}" -gt 0 ] || { echo "xboard_match: zuva never pondered"; bad=1; }
if [ $bad -ne 0 ]; then
  echo "xboard_match: FAILED (logs in $out)"; exit 1
fi
echo "xboard_match: passed"
