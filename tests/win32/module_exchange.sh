#!/usr/bin/env bash
# tests/win32/module_exchange.sh HOST_EXE MODULE_DLL: the Windows module driven by zuva-host.exe
# under Wine. The module is loaded from a host's engines folder (mixed case, blanks in the path,
# as hosts install it), its descriptor and localised option names are checked, then a short
# exchange: initialise, search, shut down.
set -uo pipefail
host=$1; module=$2
work=$(dirname "$module")/../wine-host
dir="$work/Host Program/Engines"
rm -rf "$work"; mkdir -p "$dir"; cp "$module" "$dir/Zuva.dll"
dll=$(winepath -w "$dir/Zuva.dll")
case "$dll" in *\\Engines\\Zuva.dll) ;; *) echo "unexpected path $dll"; exit 1 ;; esac
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# Option names in registry order, as the module's string table gives them.
german=("Anzahl Prozessoren" "Remiswert" "Selektivität" "Tablebase-Tiefe" "Aggressivität"
        "Wert Computer-Dame" "Wert Computer-Turm" "Wert Computer-Läufer" "Wert Computer-Springer"
        "Wert Computer-Bauer" "Wert Gegner-Dame" "Wert Gegner-Turm" "Wert Gegner-Läufer"
        "Wert Gegner-Springer" "Wert Gegner-Bauer")
english=("Number of Processors" "Draw value" "Selectivity" "Tablebase depth" "Aggressiveness"
         "Value computer queen" "Value computer rook" "Value computer bishop"
         "Value computer knight" "Value computer pawn" "Value opponent queen"
         "Value opponent rook" "Value opponent bishop" "Value opponent knight"
         "Value opponent pawn")

french=("Nombre de processeurs" "Faiblesse de l'adversaire" "Sélectivité" "Profondeur en finale"
        "Agressivité" "Valeur Dame module" "Valeur Tour module" "Valeur Fou module"
        "Valeur Cavalier module" "Valeur Pion module" "Valeur Dame adverse" "Valeur Tour adverse"
        "Valeur Fou adverse" "Valeur Cavalier adverse" "Valeur Pion adverse")
hungarian=("Processzorok száma" "Lenézési érték" "Szelektivitás" "Táblabázis mélység"
           "Aggresszivitás" "Számítógép vezér érték" "Számítógép bástya érték"
           "Számítógép futó érték" "Számítógép huszár érték" "Számítógép gyalog érték"
           "Ellenfél vezér érték" "Ellenfél bástya érték" "Ellenfél futó érték"
           "Ellenfél huszár érték" "Ellenfél gyalog érték")

# The names go out as single-byte characters in the user's ANSI code page.
check_names() {  # locale, code page, names...; leaves the descriptor in $out
  local locale=$1 codepage=$2; shift 2
  out=$(LANG=$locale LC_ALL=$locale wine "$host" --describe "$dll" 2>&1) || fail "$locale: zuva-host failed"
  local i=1
  for name in "$@"; do
    local want
    want=$(printf '%s' "$name" | iconv -f UTF-8 -t "$codepage")
    grep -aqF "option $i spin \"$want\"" <<<"$out" || fail "$locale: option $i is not \"$name\" in $codepage"
    i=$((i + 1))
  done
}

check_names de_DE.UTF-8 CP1252 "${german[@]}"
echo "$out" | head -3
grep -aqF 'descriptor name="Zuva Vornel 10"' <<<"$out" || fail "engine name"
grep -aqF 'title="Vornel-Engine:;    ' <<<"$out" || fail "title line"
grep -aqE 'capabilities=0x10000000,0x0,0x5c5f,0x1,0x0,0x0 processors=([1-9]|1[0-6]) reserved=0 fixed=2750 bitmaps=102,103,104 entry=set' <<<"$out" ||
  fail "descriptor numbers"
grep -aqE 'option 1 spin "[^"]*" default=([1-9]|1[0-6]) value=\1 min=1 max=\1' <<<"$out" ||
  fail "processors option"
grep -aqF 'option 2 spin "Remiswert" default=0 value=0 min=-200 max=200' <<<"$out" || fail "draw value range"
check_names en_US.UTF-8 CP1252 "${english[@]}"
check_names fr_FR.UTF-8 CP1252 "${french[@]}"
check_names hu_HU.UTF-8 CP1250 "${hungarian[@]}"

script='init hash=2048
wait init-done
options Number of Processors=1
search startpos depth=4
wait finished
search startpos moves=e2e4,e7e5,g1f3 depth=3
wait finished
exit
wait exit-done'
out=$(LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 wine "$host" "$dll" <<<"$script" 2>&1) ||
  fail "exchange: zuva-host failed"
echo "$out" | grep -av '^option'
[ "$(grep -ac '\] finished' <<<"$out")" = 2 ] || fail "two searches finished"
grep -aqE '\] pv depth=4 .* pv [a-h][1-8][a-h][1-8]' <<<"$out" || fail "a depth-4 line with a move"
grep -aqF '] exit-done' <<<"$out" || fail "shut-down signalled"

# The internal prober: Gaviota tables in the data folder's "Tablebase", as the host names it
# (no settings file in the Wine prefix names a path). King and queen against king, exact mate.
tables=$(dirname "$0")/../data/gaviota
if [ -f "$tables/kqk.gtb.cp4" ]; then
  mkdir -p "$work/Data/Tablebase"; cp "$tables/kqk.gtb.cp4" "$work/Data/Tablebase/"
  data=$(winepath -w "$work/Data")\\
  out=$(LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 wine "$host" "$dll" <<EOT 2>&1
init hash=2048 folder=$data
wait init-done
search fen=8/8/8/8/8/2k5/8/KQ6 w - - 0 1 depth=8
wait finished
exit
wait exit-done
EOT
  ) || fail "tablebases: zuva-host failed"
  grep -a '\] pv' <<<"$out" | tail -1
  grep -aqE '\] pv .*score=mate 6 .*tbhits=[1-9]' <<<"$out" || fail "an exact mate from the tables"
fi

echo "module_exchange: $failures failure(s)"
[ $failures -eq 0 ]
