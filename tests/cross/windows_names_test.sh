#!/usr/bin/env bash
# The Windows program under wine, started from a Unix shell: names that are
# no ASCII (Greek, Cyrillic, CJK) as report inputs, as chart names and as the
# folder of a run, each reaching the file of that name and no other; and the
# standard streams that the shell redirects onto the run's own files, which
# wine hands down as handles that GetFileInformationByHandle knows nothing of.
#
#   windows_names_test.sh PROGRAM HOST_PROGRAM [EMULATOR ARGS...]
#
# HOST_PROGRAM is a host build of the program: its pi.out is the reference.
set -uo pipefail
program=$(realpath "$1") host=$(realpath "$2")
shift 2
emulator=("$@")
export WINEDEBUG=-all
# wine reads the arguments of a Unix process in the Unix locale.
export LC_ALL=C.UTF-8 LANG=C.UTF-8

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# bounded COMMAND...: COMMAND for at most five minutes.
bounded() { timeout -k 10 300 "$@"; }

case_dir() {
  local dir="$work/$1"
  mkdir -p "$dir"
  echo "$dir"
}

# history_of NAME VALUE: a history of one result of NAME, its name field 50
# characters wide.
history_of() { printf '%s\n%s%*s %15s\n' "$1" "$1" $((50 - ${#1})) '' "$2    "; }

# --- report inputs: each name reaches its own file; the files whose names a
# code page makes of it (by best fit, or as question marks) hold other names.
names=('Ωmega.dat' 'Отчёт.dat' '東京の計測.dat' 'Ωμέγα Отчёт 東京.dat')
decoys=('Omega.dat' '?????.dat' '?????.dat' 'O???? ????? ??.dat')
dir=$(case_dir report-inputs)
for i in "${!decoys[@]}"; do history_of "Decoy" "100.0000" >"$dir/${decoys[$i]}"; done
for i in "${!names[@]}"; do
  name=${names[$i]} environment="Env $i ${names[$i]%.dat}"
  history_of "$environment" "$((i + 2))00.0000" >"$dir/$name"
  (cd "$dir" && bounded "${emulator[@]}" "$program" --report --csv "$name" </dev/null >.out 2>.err)
  status=$?
  if [[ $status -ne 0 ]]; then fail "report of '$name': status $status, $(cat "$dir/.err")"
  elif ! grep -qF "\"$environment\"" "$dir/.out" && ! grep -qF "$environment," "$dir/.out"; then
    fail "report of '$name': its environment is not in '$(cat "$dir/.out")'"
  elif grep -q Decoy "$dir/.out"; then fail "report of '$name' read another file"
  else pass "report of '$name' reads that file"; fi
done

# A name that leads nowhere is shown as given.
for name in 'Ωmissing.dat' 'Нет.dat' '無い.dat'; do
  (cd "$dir" && bounded "${emulator[@]}" "$program" --report "$name" </dev/null >.out 2>.err)
  status=$?
  line=$(head -n 1 "$dir/.err" | tr -d '\r')
  if [[ $status -ne $((1002 & 255)) ]]; then fail "report of a missing '$name': status $status"
  elif [[ "$line" != "corvane: cannot read '$name': "?* ]]; then fail "report of a missing '$name': '$line'"
  else pass "report of a missing '$name' names it as given"; fi
done

# --- chart names: the chart lands in the file of its name; the file that a
# code page makes of that name stays as it was.
dir=$(case_dir charts)
history_of "Desk" "600.0000" >"$dir/desk.dat"
charts=('Ω.svg' 'Диаграмма.svg' '図表.svg')
chart_decoys=('O.svg' '?.svg' '??.svg')
for i in "${!charts[@]}"; do
  chart=${charts[$i]} decoy=${chart_decoys[$i]}
  printf 'kept\n' >"$dir/$decoy"
  (cd "$dir" && bounded "${emulator[@]}" "$program" --report desk.dat --chart "$chart" </dev/null >.out 2>.err)
  status=$?
  if [[ $status -ne 0 ]]; then fail "chart '$chart': status $status, $(cat "$dir/.err")"
  elif ! grep -q '<svg' "$dir/$chart" 2>/dev/null; then fail "chart '$chart': no SVG of that name"
  elif [[ $(cat "$dir/$decoy") != kept ]]; then fail "chart '$chart': $decoy was overwritten"
  else pass "chart '$chart' written under its name, $decoy untouched"; fi
  rm -f "$dir/$decoy"
done

# --- a run in a folder whose name is no ASCII, and a report and a chart
# through that folder.
parent=$(case_dir folder)
folder='Messungen Ωμέγα 東京'
dir="$parent/$folder"
mkdir -p "$dir"
printf 'Desk\n' >"$dir/corvane.dat"
digits=20000
(cd "$dir" && printf '%s\n' "$digits" | bounded "${emulator[@]}" "$program" >.out 2>.err)
status=$?
mkdir -p "$work/host" && (cd "$work/host" && printf '%s\n' "$digits" | bounded "$host" >/dev/null 2>&1)
seconds=$(tr -d '\r' <"$dir/.out" | sed -nE 's/^Duration is +([0-9.eE+-]+) +seconds.*/\1/p')
if [[ $status -ne 0 ]]; then fail "a run in '$folder': status $status, $(cat "$dir/.err")"
elif ! cmp -s "$dir/pi.out" "$work/host/pi.out"; then fail "a run in '$folder': pi.out differs from the host's"
else pass "a run in '$folder' writes the host's pi.out"; fi
# The one-second rule decides whether the history grows: either way it
# must hold what that rule says.
lines=$(wc -l <"$dir/corvane.dat")
if awk -v s="$seconds" 'BEGIN { exit !(s + 0 > 1) }'; then
  if [[ $lines -eq 2 && $(tail -n 1 "$dir/corvane.dat") == "$(printf '%-50s' Desk) "* ]]; then
    pass "a run in '$folder' of $seconds s appends to its history"
  else fail "a run in '$folder' of $seconds s: the history is '$(cat "$dir/corvane.dat")'"; fi
elif [[ -n "$seconds" && $lines -eq 1 ]]; then pass "a run in '$folder' of $seconds s leaves its history"
else fail "a run in '$folder': duration '$seconds', history of $lines lines"; fi
history_of "Folder PC" "700.0000" >"$dir/corvane.dat"
(cd "$parent" && bounded "${emulator[@]}" "$program" --report --csv "$folder/corvane.dat" --chart "$folder/chart Ω.svg" \
  </dev/null >.out 2>.err)
status=$?
if [[ $status -ne 0 ]] || ! grep -q 'Folder PC' "$parent/.out" || ! grep -q '<svg' "$dir/chart Ω.svg" 2>/dev/null; then
  fail "a report through '$folder': status $status, $(cat "$parent/.out" "$parent/.err")"
else pass "a report and a chart through '$folder'"; fi

# --- standard streams that the Unix shell redirects onto the run's files:
# each refused with the status of that file, every file as it was.
# redirected NAME STATUS LINE FILE REDIRECTION: a run whose REDIRECTION
# lands on FILE ends with STATUS, FILE as it was (pi.out and pi.tst empty,
# as the shell leaves them), and where LINE is given, standard error (.err)
# is LINE and the status.
redirected() {
  local name=$1 expected=$2 line=$3 file=$4 redirection=$5
  local dir
  dir=$(case_dir "streams-${name// /-}")
  printf 'Desk\n' >"$dir/corvane.dat"
  : >"$dir/pi.out"
  : >"$dir/pi.tst"
  cp "$dir/$file" "$dir/.before"
  (cd "$dir" && echo 4000 | eval "bounded \"\${emulator[@]}\" \"\$program\" $redirection")
  status=$?
  if [[ $status -ne $((expected & 255)) ]]; then fail "$name: status $status, not $expected"
  elif ! cmp -s "$dir/.before" "$dir/$file"; then fail "$name: $file changed"
  elif [[ -n "$line" && "$(tr -d '\r' <"$dir/.err")" != "$line"$'\n'"corvane: exit status $expected" ]]; then
    fail "$name: standard error '$(cat "$dir/.err")'"
  else pass "$name: $expected, $file as it was"; fi
}
redirected "output appended to the history" 1002 "corvane: standard output and corvane.dat are one file" \
  corvane.dat '>>corvane.dat 2>.err'
redirected "errors appended to the history" 1002 "" corvane.dat '>.out 2>>corvane.dat'
redirected "output onto pi.out" 1001 "corvane: standard output and pi.out are one file" pi.out '>pi.out 2>.err'
redirected "output onto pi.tst" 1000 "corvane: standard output and pi.tst are one file" pi.tst '>pi.tst 2>.err'
redirected "output and errors onto the history" 1002 "" corvane.dat '>>corvane.dat 2>&1'

# A report whose output would grow a history or a chart.
dir=$(case_dir streams-report)
history_of "Desk" "600.0000" >"$dir/desk.dat"
cp "$dir/desk.dat" "$dir/.before"
(cd "$dir" && bounded "${emulator[@]}" "$program" --report desk.dat </dev/null >>desk.dat 2>.err)
status=$?
if [[ $status -ne $((1002 & 255)) ]] || ! cmp -s "$dir/.before" "$dir/desk.dat"; then
  fail "a report appended to its history: status $status, $(cat "$dir/.err")"
else pass "a report appended to its history: 1002, the history as it was"; fi
printf 'kept\n' >"$dir/chart.svg"
(cd "$dir" && bounded "${emulator[@]}" "$program" --report desk.dat --chart chart.svg </dev/null >>chart.svg 2>.err)
status=$?
if [[ $status -ne $((903 & 255)) || $(cat "$dir/chart.svg") != kept ]]; then
  fail "a report appended to its chart: status $status, $(cat "$dir/.err")"
else pass "a report appended to its chart: 903, the chart as it was"; fi

# Redirections to files of their own still run, and the log gets the console.
dir=$(case_dir streams-logs)
printf 'Desk\n' >"$dir/corvane.dat"
(cd "$dir" && echo 4000 | bounded "${emulator[@]}" "$program" >run.log 2>err.log)
status=$?
mkdir -p "$work/host4000" && (cd "$work/host4000" && echo 4000 | bounded "$host" >/dev/null 2>&1)
if [[ $status -ne 0 ]]; then fail "output to a log of its own: status $status, $(cat "$dir/err.log")"
elif ! grep -q '^End time' "$dir/run.log" || ! cmp -s "$dir/pi.out" "$work/host4000/pi.out"; then
  fail "output to a log of its own: no console in the log, or pi.out not the host's"
elif [[ $(cat "$dir/corvane.dat") != Desk ]]; then fail "output to a log of its own: the history changed"
else pass "output to a log of its own runs, pi.out the host's"; fi
(cd "$dir" && echo 4000 | bounded "${emulator[@]}" "$program" >>run.log 2>&1)
status=$?
if [[ $status -ne 0 ]]; then fail "output and errors appended to one log: status $status"
else pass "output and errors appended to one log run"; fi

echo "$failures failure(s)"
[[ $failures -eq 0 ]]
