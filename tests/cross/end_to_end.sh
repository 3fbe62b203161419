#!/usr/bin/env bash
# End-to-end runs of a cross-built program under its emulator (wine, qemu),
# each in a fresh directory: a normal run, every status that the platform
# lets a test provoke, the history files that Windows and editors write, and
# "pi.out" byte for byte against the host program's.
#
#   end_to_end.sh PROGRAM HOST_PROGRAM LONG_DIGITS [EMULATOR ARGS...]
#
# LONG_DIGITS is a count that takes well over one second under the emulator;
# where a run of it lasts less than 1.5 seconds here, the script raises it
# until one does, so that no case depends on the emulator's speed.
# Where the variable FAULT_SHIM names the test fault shim built for the
# target, and the emulator is qemu, the failures that only the shim can
# provoke are run too.
set -uo pipefail
program=$(realpath "$1") host=$(realpath "$2") long=$3
shift 3
emulator=("$@")
export WINEDEBUG=-all
source "$(dirname "$0")/../support/processors.sh"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

work=$(mktemp -d)
trap 'chattr -R -i -a "$work" 2>/dev/null; rm -rf "$work"' EXIT
# bounded COMMAND...: runs COMMAND for at most five minutes; a run that
# hangs is killed and named by its case's directory, so that the script
# fails fast and says where.
bounded() {
  timeout -k 10 300 "$@"
  local code=$?
  [[ $code -eq 124 || $code -eq 137 ]] && echo "HANG: the run in case '$(basename "$PWD")' was stopped after 300 s" >&2
  return $code
}

case_dir() {
  local dir="$work/$1"
  mkdir -p "$dir"
  echo "$dir"
}

# Standard error without the warnings of a loaded machine and of a history
# that will not take the value (missing, say), which any run may give.
without_warnings() {
  grep -v -e '^corvane: the computation ran only ' -e "^corvane: corvane.dat .*, so this run's benchmark value will not be recorded"
}

# run_command DIR INPUT COMMAND...: runs COMMAND in DIR; sets out, err and
# status.
run_command() {
  local dir=$1 input=$2
  shift 2
  (cd "$dir" && printf '%s' "$input" | bounded "$@" >"$dir/.out" 2>"$dir/.err")
  status=$?
  out=$(cat "$dir/.out")
  err=$(without_warnings <"$dir/.err")
}

# run_under DIR INPUT COMMAND...: runs the program in DIR under COMMAND.
run_under() {
  local dir=$1 input=$2
  shift 2
  run_command "$dir" "$input" "$@" "$program"
}

# run DIR INPUT: runs the program in DIR under the emulator.
run() { run_under "$1" "$2" "${emulator[@]}"; }

# run_with_faults DIR INPUT NAME=VALUE...: run, with the fault shim preloaded
# into the program under qemu and the settings given.
run_with_faults() {
  local dir=$1 input=$2
  shift 2
  local settings=(-E "LD_PRELOAD=$FAULT_SHIM")
  for setting in "$@"; do settings+=(-E "$setting"); done
  run_under "$dir" "$input" "${emulator[0]}" "${settings[@]}" "${emulator[@]:1}"
}

# The target of the program, from its name or its emulator: how --version
# names it, and what --environment can know of the processor.  Under
# qemu-user the program reads the host's /proc/cpuinfo, which names no
# processor of its family: then the family's name stands for it.
case "$program" in
  *.exe) family=windows ;;
  *.js) family=node ;;
  *) family=$(basename "${emulator[0]:-}") ;;
esac
case "$family" in
  windows) target="x86-64 Windows" processor='^Windows .* @ ' quit_keys="Ctrl+Z then Enter" ;;
  node) target="WebAssembly Node.js" processor='^Node\.js [0-9]+\.[0-9.]+ .*@ [^ ]' ;;
  qemu-aarch64) target="AArch64 Linux" processor=' @ (AArch64|Cortex|Neoverse|Apple|Ampere|A64FX|Kunpeng|Carmel|Kryo)' ;;
  qemu-s390x) target="s390x Linux" processor=' @ (s390x|IBM z|IBM Z [0-9]+)' ;;
  qemu-riscv64) target="riscv64 Linux" processor=' @ (riscv64|[a-z0-9-]+,[a-z0-9-]+ rv64|rv64)' ;;
  *) echo "no target known for the emulator '${emulator[*]}'" >&2; exit 2 ;;
esac

# The keys that end the input, as the help names them.
quit_keys=${quit_keys:-Ctrl+D}

# The console without its times of day and durations.
timeless() { sed -E 's/^(Start time|End time  |Duration is|Benchmark value for ).*/\1/'; }

# expect_status NAME CODE MESSAGE: the run ended with CODE, wrote MESSAGE
# last on the console and reported the code last on standard error, after
# the reason where one is told.
expect_status() {
  if [[ $status -ne $(($2 & 255)) ]]; then fail "$1: status $status, not $2"
  elif [[ "$out" != *"$3" ]]; then fail "$1: the console does not end in '$3'"
  elif [[ "$(tail -n 1 <<<"$err")" != "corvane: exit status $2" ]]; then fail "$1: standard error '$err'"
  else pass "$1 ends with $2"; fi
}

# expect_reason NAME START [WHOLE]: the line before the status on standard
# error starts with START and goes on with a reason that is no success, or
# with WHOLE is START.
expect_reason() {
  local line
  line=$(tail -n 2 <<<"$err" | head -n 1 | tr -d '\r')
  if [[ -n "${3:-}" && "$line" != "$2" ]]; then fail "$1: not '$2' but '$err'"
  elif [[ -z "${3:-}" && "$line" != "$2"?* ]]; then fail "$1: no reason '$2...' but '$err'"
  elif [[ "$line" == *uccess* ]]; then fail "$1: a success as the reason: '$line'"
  elif [[ -n "${3:-}" ]]; then pass "$1 says so"
  else pass "$1 says why: ${line#"$2"}"; fi
}

# immutable FILE: a file that even root cannot write; false where the file
# system has no such attribute.
immutable() { chattr +i "$1" 2>/dev/null; }

# --- the long count: a run of it lasts 1.5 seconds at least
duration() { tr -d '\r' <"$1" | sed -nE 's/^Duration is +([0-9.e+-]+) +seconds.*/\1/p'; }
while :; do
  dir=$(case_dir "long-$long")
  printf 'Desk\n' >"$dir/corvane.dat"
  run "$dir" "$long"$'\n'
  seconds=$(duration "$dir/.out")
  if [[ $status -ne 0 || -z "$seconds" ]]; then fail "$long digits: status $status, duration '$seconds'"; break; fi
  # The time grows with the square of the count: aim at 2.5 s.
  next=$(awk -v s="$seconds" -v n="$long" 'BEGIN {
    if (s >= 1.5 || n >= 256000) exit
    m = int(n * sqrt(2.5 / (s < 0.01 ? 0.01 : s))) + 1
    print (m > 256000 ? 256000 : m) }')
  [[ -n "$next" ]] || break
  long=$next
done
host_dir=$(case_dir "long-$long-host")
(cd "$host_dir" && echo "$long" | bounded "$host" >/dev/null 2>&1)
if cmp -s "$dir/pi.out" "$host_dir/pi.out"; then pass "$long digits, the long count ($seconds s): pi.out equals the host's"
else fail "$long digits: pi.out differs from the host's"; fi

# --- a normal run, its files and its console against the host program's
dir=$(case_dir normal)
run "$dir" $'4\n'
expected=$'ArcTangent(1 / 5)=0.1973\n\nArcTangent(1/239)=0.0041\n\nPi=3.1415\n'
if [[ $status -ne 0 ]]; then fail "normal run: status $status"
elif [[ "$(cat "$dir/pi.out"; echo .)" != "$expected." ]]; then fail "normal run: pi.out differs"
elif [[ $(wc -l <"$dir/pi.tst") -ne 4 ]]; then fail "normal run: pi.tst has not four lines"
elif LC_ALL=C grep -q $'\r' "$dir/pi.out" "$dir/pi.tst"; then fail "normal run: CR in a file"
else pass "normal run"; fi
host_dir=$(case_dir normal-host)
(cd "$host_dir" && printf '4\n' | bounded "$host" >"$host_dir/.out" 2>/dev/null)
if diff <(timeless <"$dir/.out") <(timeless <"$host_dir/.out" | sed "s/^Hit Ctrl+D to quit\.\$/Hit $quit_keys to quit./") >/dev/null
then pass "console as on the host, the keys that end the input the platform's ($quit_keys)"
else fail "console differs from the host's"; fi

# --- the command line: answers without a run, refusals with status 2
dir=$(case_dir arguments)
version=$(cd "$dir" && bounded "${emulator[@]}" "$program" --version </dev/null 2>&1 | tr -d '\r')
[[ "$(head -n 1 <<<"$version")" == "corvane 1.0" && "$(tail -n 1 <<<"$version")" == "License: MIT" ]] \
  && grep -qx "target: $target" <<<"$version" || fail "--version says: $version"
(cd "$dir" && bounded "${emulator[@]}" "$program" --speed </dev/null >/dev/null 2>&1)
refused=$?
if [[ $refused -ne 2 ]]; then fail "an unknown option: status $refused"
elif [[ -n "$(ls -A "$dir")" ]]; then fail "the arguments left files behind"
else pass "the command line: $(grep -E '^(kernels|build type):' <<<"$version" | tr '\n' ' ')"; fi

# --- names from the command line reach standard error by the terminal rule:
# an escape sequence or a bell in a name stands as U+FFFD, and no control
# byte but the line end gets there
dir=$(case_dir hostile-names)
fffd=$'\xEF\xBF\xBD'
# hostile_case NAME STATUS START ARGUMENTS...: the program refused with
# STATUS, its message on standard error starting with START.
hostile_case() {
  local name=$1 code=$2 start=$3
  shift 3
  (cd "$dir" && bounded "${emulator[@]}" "$program" "$@" </dev/null >/dev/null 2>"$dir/.err")
  local got=$? line
  line=$(head -n 1 "$dir/.err" | tr -d '\r')
  if [[ $got -ne $((code & 255)) ]]; then fail "$name: status $got, not $code"
  elif [[ "$line" != "$start"* ]]; then fail "$name: standard error says '$line'"
  elif tr -d '\r\n' <"$dir/.err" | LC_ALL=C grep -q '[[:cntrl:]]'; then fail "$name: a control byte on standard error"
  else pass "$name: shown as '$line'"; fi
}
hostile_case "an escape sequence in a history's name" 1002 "corvane: cannot read '${fffd}]0;pwned${fffd}${fffd}[31mred': " \
  --report $'\e]0;pwned\a\e[31mred'
printf '%-50s %11s    \n' Desk 600.0000 >"$dir/desk.dat"
hostile_case "an escape sequence in a chart's name" 903 "corvane: cannot write 'no-such-folder/${fffd}[2J.svg': " \
  --report --chart $'no-such-folder/\e[2J.svg' desk.dat
hostile_case "an escape sequence in an unknown option" 2 "corvane: unknown option '--speed${fffd}[2J'; see " $'--speed\e[2J'

# --- pi.out byte for byte as the host program writes it (and at 64000 digits
# for the WebAssembly build, whose arithmetic is the furthest from the host's)
counts=(1000 4001 16000)
[[ "$program" == *.js ]] && counts+=(64000)
for digits in "${counts[@]}"; do
  dir=$(case_dir "digits-$digits")
  host_dir=$(case_dir "digits-$digits-host")
  echo Desk | tee "$dir/corvane.dat" >"$host_dir/corvane.dat"
  run "$dir" "$digits"$'\n'
  (cd "$host_dir" && echo "$digits" | bounded "$host" >/dev/null 2>&1)
  if [[ $status -ne 0 ]]; then fail "$digits digits: status $status"
  elif grep -q '^corvane: the computation ran only 0 %' "$dir/.err"; then fail "$digits digits: no processor time measured"
  elif cmp -s "$dir/pi.out" "$host_dir/pi.out"; then pass "$digits digits: pi.out equals the host's"
  else fail "$digits digits: pi.out differs from the host's"; fi
done

# --- statuses
dir=$(case_dir no-input)
run "$dir" ""
expect_status "end of input" 901 " Invalid value specified."
dir=$(case_dir not-a-number)
run "$dir" $'12x\n'
expect_status "not a number" 901 " Invalid value specified."

dir=$(case_dir timing-directory)
mkdir "$dir/pi.tst"
run "$dir" $'4\n'
expect_status "a directory for pi.tst" 1000 " Error opening pi.tst"
dir=$(case_dir result-directory)
mkdir "$dir/pi.out"
run "$dir" $'4\n'
expect_status "a directory for pi.out" 1001 " Error opening pi.out"

for name in pi.tst pi.out; do
  dir=$(case_dir "protected-$name")
  echo old >"$dir/$name"
  if immutable "$dir/$name"; then
    run "$dir" $'4\n'
    expect_status "a write-protected $name" 903 " Write error."
    expect_reason "a write-protected $name" "corvane: cannot write $name: "
    [[ $(cat "$dir/$name") == old ]] || fail "a write-protected $name changed"
  else
    echo "skip: a write-protected $name: chattr +i is refused here"
  fi
done

# A folder that refuses a new file: the reason is the refusal, not that
# the file is missing.  The run's own output files are there before.
dir=$(case_dir protected-folder)
touch "$dir/.out" "$dir/.err"
if immutable "$dir"; then
  run "$dir" $'4\n'
  chattr -i "$dir"
  expect_status "a write-protected folder" 1000 " Error opening pi.tst"
  expect_reason "a write-protected folder" "corvane: pi.tst: "
  if grep -qi -e "find the file" -e "no such file" <<<"$err"; then fail "a write-protected folder is told as a missing file: $err"; fi
else
  echo "skip: a write-protected folder: chattr +i is refused here"
fi

dir=$(case_dir no-history)
run "$dir" "$long"$'\n'
expect_status "no corvane.dat" 1002 " Error opening corvane.dat for reading"
expect_reason "no corvane.dat" "corvane: corvane.dat: "

# told_early NAME REASON: the run said at once that its value would not be
# recorded, because corvane.dat REASON...
told_early() {
  if grep -q "^corvane: corvane.dat $2.*, so this run's benchmark value will not be recorded" "$dir/.err"; then
    pass "$1: told before the computation"
  else fail "$1: not told before the computation: $(head -n 3 "$dir/.err")"; fi
}

dir=$(case_dir history-directory)
mkdir "$dir/corvane.dat"
run "$dir" "$long"$'\n'
expect_status "a directory for corvane.dat" 1002 " Error opening corvane.dat for reading"
told_early "a directory for corvane.dat" "cannot be read ("

dir=$(case_dir protected-history)
printf 'Desk\n' >"$dir/corvane.dat"
if immutable "$dir/corvane.dat"; then
  run "$dir" "$long"$'\n'
  expect_status "a write-protected corvane.dat" 912 " Error reading/writing benchmark file."
  expect_reason "a write-protected corvane.dat" "corvane: cannot append to corvane.dat: "
  told_early "a write-protected corvane.dat" "cannot be written ("
  grep -q '^Benchmark value for Desk is ' <<<"$out" || fail "a write-protected corvane.dat: no value shown"
  [[ $(cat "$dir/corvane.dat") == Desk ]] || fail "a write-protected corvane.dat changed"
else
  echo "skip: a write-protected corvane.dat: chattr +i is refused here"
fi

# --- hostile surroundings
dir=$(case_dir same-file)
echo old >"$dir/pi.out"
ln -s pi.out "$dir/pi.tst"
run "$dir" $'4\n'
expect_status "pi.tst a link to pi.out" 1001 " Error opening pi.out"
[[ "$err" == "corvane: pi.tst and pi.out are one file"* ]] || fail "pi.tst a link to pi.out: standard error '$err'"

# --- no file of a run is another, checked before a byte is written
dir=$(case_dir history-linked-to-pi.out)
printf 'Desk\n' >"$dir/corvane.dat"
ln "$dir/corvane.dat" "$dir/pi.out"
run "$dir" $'4\n'
expect_status "corvane.dat a hard link of pi.out" 1001 " Error opening pi.out"
expect_reason "corvane.dat a hard link of pi.out" "corvane: corvane.dat and pi.out are one file" whole
[[ $(cat "$dir/corvane.dat") == Desk ]] || fail "corvane.dat a hard link of pi.out: the history changed"

dir=$(case_dir history-a-link-to-a-missing-pi.out)
ln -s pi.out "$dir/corvane.dat"
run "$dir" "$long"$'\n'
expect_status "corvane.dat a link to a pi.out not there yet" 1002 " Error opening corvane.dat for reading"
expect_reason "corvane.dat a link to a pi.out not there yet" "corvane: corvane.dat and pi.out are one file" whole

# Standard output appended to the history: the console of Windows redirects
# in cmd, whose handle is a file of its own (windows_names_test.sh has the
# redirections that a Unix shell hands down to wine).
dir=$(case_dir output-appended-to-history)
printf 'Desk\n' >"$dir/corvane.dat"
if [[ "$program" == *.exe ]]; then
  cp "$program" "$dir/"
  status=$(cd "$dir" && bounded "${emulator[@]}" cmd /c "echo 4 | $(basename "$program") >>corvane.dat 2>.err & echo %errorlevel%" 2>/dev/null)
  status=${status//$'\r'/}
else
  (cd "$dir" && echo 4 | bounded "${emulator[@]}" "$program" >>corvane.dat 2>.err)
  status=$?
  [[ $status -eq $((1002 & 255)) ]] && status=1002
fi
err=$(tr -d '\r' <"$dir/.err")
if [[ "$status" != 1002 ]]; then fail "standard output appended to corvane.dat: status $status"
elif [[ "$err" != "corvane: standard output and corvane.dat are one file"* ]]; then
  fail "standard output appended to corvane.dat: standard error '$err'"
elif [[ $(cat "$dir/corvane.dat") != Desk ]]; then fail "standard output appended to corvane.dat: the history changed"
else pass "standard output appended to corvane.dat ends with 1002, the history as it was"; fi

# --- the report's files: regular files only, and none of them another
dir=$(case_dir report-files)
printf 'Desk\nDesk%46s    600.0000    \n' '' >"$dir/desk.dat"
cp "$dir/desk.dat" "$dir/.kept"
ln "$dir/desk.dat" "$dir/chart.svg"
ln -s /dev/zero "$dir/zero.dat"
mkfifo "$dir/fifo"
exec 3<>"$dir/fifo"  # a writer that never closes: reading the FIFO would wait for ever
# report_case NAME STATUS REASON ARGUMENTS...: the report refused with
# STATUS and REASON on standard error, desk.dat as it was.
report_case() {
  local name=$1 code=$2 reason=$3
  shift 3
  (cd "$dir" && bounded "${emulator[@]}" "$program" "$@" </dev/null >"$dir/.out" 2>"$dir/.err")
  status=$?
  err=$(tr -d '\r' <"$dir/.err")
  if [[ $status -ne $((code & 255)) ]]; then fail "$name: status $status: $err"
  elif [[ "$err" != "$reason" ]]; then fail "$name: standard error '$err'"
  elif ! cmp -s "$dir/desk.dat" "$dir/.kept"; then fail "$name: desk.dat changed"
  else pass "$name ends with $code"; fi
}
report_case "--report of a device" 1002 "corvane: cannot read 'zero.dat': it is not a regular file" --report zero.dat
report_case "--report of a FIFO with a writer" 1002 "corvane: cannot read 'fifo': it is not a regular file" --report fifo
report_case "--chart onto a FIFO" 903 "corvane: cannot write 'fifo': it is not a regular file" \
  --report --chart fifo desk.dat
report_case "--chart onto a hard link of a history" 903 "corvane: desk.dat and chart.svg are one file" \
  --report --chart chart.svg desk.dat
exec 3>&-
echo kept >"$dir/old.svg"
if immutable "$dir/old.svg"; then
  (cd "$dir" && bounded "${emulator[@]}" "$program" --report --chart old.svg desk.dat </dev/null >/dev/null 2>"$dir/.err")
  status=$?
  err=$(tr -d '\r' <"$dir/.err")
  if [[ $status -ne $((903 & 255)) ]]; then fail "--chart onto a write-protected file: status $status"
  elif [[ "$err" != "corvane: cannot write 'old.svg': "?* || "$err" == *uccess* ]]; then
    fail "--chart onto a write-protected file: standard error '$err'"
  elif [[ $(cat "$dir/old.svg") != kept ]]; then fail "--chart onto a write-protected file: the file changed"
  else pass "--chart onto a write-protected file says why: ${err#"corvane: cannot write 'old.svg': "}"; fi
else
  echo "skip: --chart onto a write-protected file: chattr +i is refused here"
fi

# --- two runs in one directory: of this build, and of this build and the
# host's in either order (on Windows, wine's LockFileEx against Linux's locks)
target_command=("${emulator[@]}" "$program")
host_command=("$host")
# start_stopped DIR COUNT COMMAND...: starts COMMAND in DIR on COUNT digits
# and stops it once it holds pi.tst and pi.out (its first record is there);
# sets held to the pid of its `timeout` and stopped to the program's, or
# stopped to nothing when the run ended first.
start_stopped() {
  local dir=$1 count=$2
  shift 2
  printf '%s\n' "$count" >"$dir/.count"
  (cd "$dir" && exec timeout -k 10 300 "$@" <"$dir/.count" >"$dir/.first" 2>&1) &
  held=$! stopped=""
  for _ in $(seq 6000); do [[ -s "$dir/pi.tst" ]] && break; kill -0 "$held" 2>/dev/null || return; sleep 0.05; done
  local child state=""
  child=$(pgrep -P "$held" | head -n 1)
  [[ -n "$child" ]] && kill -STOP "$child" 2>/dev/null || return
  for _ in $(seq 200); do  # the signal takes its time
    state=$(sed 's/.*) //' "/proc/$child/stat" 2>/dev/null | cut -c 1)
    [[ "$state" == [TZX] || -z "$state" ]] && break
    sleep 0.05
  done
  if [[ "$state" == T ]]; then stopped=$child; else kill -CONT "$child" 2>/dev/null; fi
}
build_name() { if [[ $1 == target ]]; then echo "$family"; else echo native; fi; }
for pair in "target target" "host target" "target host"; do
  read -r first second <<<"$pair"
  declare -n first_command="${first}_command" second_command="${second}_command"
  count=$long
  for _ in 1 2 3 4; do
    dir=$(case_dir "two-runs-$first-$second-$count")
    printf 'Desk\n' >"$dir/corvane.dat"
    start_stopped "$dir" "$count" "${first_command[@]}"
    [[ -n "$stopped" ]] && break
    wait "$held"
    count=$((count * 2 > 256000 ? 256000 : count * 2))  # it ended before it was stopped: a longer one
  done
  if [[ -z "$stopped" ]]; then fail "two runs, $first first: the first could not be stopped while it ran"; continue; fi
  run_command "$dir" "$long"$'\n' "${second_command[@]}"
  kill -CONT "$stopped"
  wait "$held"
  first_status=$?
  name="a $(build_name "$second") run beside a $(build_name "$first") run"
  # The count is long for this build; a faster host's run may stay under a
  # second, and then records nothing, as it says.
  recorded=2
  grep -q "Computation duration is less than 1 second" "$dir/.first" && recorded=1
  if [[ $status -ne $((1000 & 255)) || "$err" != "corvane: another run is using pi.tst and pi.out in this directory"* ]]; then
    fail "$name: status $status: $err"
  elif [[ $first_status -ne 0 || $(wc -l <"$dir/corvane.dat") != "$recorded" ]]; then
    fail "$name: the first run ended with $first_status: $(tail -n 3 "$dir/.first")"
  else pass "$name is refused with 1000, the first ends verified"; fi
  unset -n first_command second_command
done
# A Linux program's lock on the history (flock and a record lock, as the
# native program takes them) holds the run until it is released, and the
# name line added under it is the one the run copies.
dir=$(case_dir history-held-on-linux)
printf 'Old name\n' >"$dir/corvane.dat"
if command -v python3 >/dev/null; then
  timeout -k 10 300 python3 - "$dir" <<'HOLDER' &
import fcntl, os, sys, time
folder = sys.argv[1]
fd = os.open(os.path.join(folder, "corvane.dat"), os.O_RDWR | os.O_APPEND)
fcntl.flock(fd, fcntl.LOCK_EX)
fcntl.lockf(fd, fcntl.LOCK_EX)
open(os.path.join(folder, ".held"), "w").close()
while not os.path.exists(os.path.join(folder, ".release")):
    time.sleep(0.02)
os.write(fd, b"New name\n")
os.close(fd)
HOLDER
  holder=$!
  for _ in $(seq 6000); do [[ -e "$dir/.held" ]] && break; sleep 0.05; done
  (run "$dir" "$long"$'\n'; echo "$status" >"$dir/.status") &
  waiter=$!
  # The computation over, the run must still be there two seconds on: it waits for the lock.
  for _ in $(seq 6000); do [[ $( { wc -l <"$dir/pi.tst"; } 2>/dev/null) -ge 4 || -e "$dir/.status" ]] && break; sleep 0.05; done
  for _ in $(seq 40); do [[ -e "$dir/.status" ]] && break; sleep 0.05; done
  early=$([[ -e "$dir/.status" ]] && echo yes)
  touch "$dir/.release"
  wait "$waiter" "$holder"
  last=$(tail -n 1 "$dir/corvane.dat")
  if [[ -n "$early" ]]; then fail "a history locked on Linux: the run did not wait ($(cat "$dir/.status"))"
  elif [[ $(cat "$dir/.status") != 0 || "$last" != "New name"$(printf '%42s' '')" "* ]]; then
    fail "a history locked on Linux: status $(cat "$dir/.status"), last line '$last'"
  else pass "a history locked on Linux: the run waits and copies the name added under the lock"; fi
else
  echo "skip: a history locked on Linux: no python3"
fi

dir=$(case_dir full-output)
printf 'Desk\n' >"$dir/corvane.dat"
(cd "$dir" && printf '%s\n' "$long" | bounded "${emulator[@]}" "$program" >/dev/full 2>"$dir/.err")
status=$?
if [[ $status -ne $((903 & 255)) ]]; then fail "standard output on /dev/full: status $status"
elif [[ $(without_warnings <"$dir/.err" | head -n 1) != "corvane: standard output failed: "* ]]; then
  fail "standard output on /dev/full: $(cat "$dir/.err")"
elif [[ $(wc -l <"$dir/corvane.dat") != 2 ]]; then fail "standard output on /dev/full: the history lost its entry"
else pass "standard output on /dev/full ends with 903, the history complete"; fi

dir=$(case_dir control-characters)
printf 'Old\n\033[2JDe\001sk\n' >"$dir/corvane.dat"
run "$dir" "$long"$'\n'
if [[ $status -ne 0 ]]; then fail "control characters in the name: status $status"
elif [[ "$out" == *$'\033'* || "$out" != *$'Benchmark value for \xEF\xBF\xBD[2JDe\xEF\xBF\xBDsk is '* ]]; then
  fail "control characters in the name reach the console"
else pass "control characters in the name are shown as U+FFFD"; fi

dir=$(case_dir bytes-that-are-no-text)
printf 'Desk\2332J \177PC \342\200\256cba B\374ro\n' >"$dir/corvane.dat"
cp "$dir/corvane.dat" "$dir/.before"
shown=$'Desk\xEF\xBF\xBD2J \xEF\xBF\xBDPC \xEF\xBF\xBDcba B\xEF\xBF\xBDro'
run "$dir" "$long"$'\n'
if [[ $status -ne 0 ]]; then fail "bytes that are no text in the name: status $status"
elif [[ "$out" != *"Benchmark value for $shown is "* ]]; then fail "bytes that are no text in the name reach the console"
elif ! cmp -s -n "$(stat -c %s "$dir/.before")" "$dir/.before" "$dir/corvane.dat" ||
     [[ "$(tail -n 1 "$dir/corvane.dat" | head -c 23)" != "$(head -c 23 "$dir/.before")" ]]; then
  fail "bytes that are no text: the history lost its bytes"
else
  (cd "$dir" && bounded "${emulator[@]}" "$program" --report corvane.dat >"$dir/.report" 2>&1)
  if [[ "$(grep -A1 '^environment ' "$dir/.report" | sed -n 2p)" != "$shown  "* ]]; then
    fail "bytes that are no text reach the report's table"
  else pass "bytes that are no text, DEL and a bidi override are shown as U+FFFD"; fi
fi

# --- the report: every form, and its chart, the host's bytes, for both
# kinds, a name of wide characters, markup and a byte that is no UTF-8, a
# negative value and values at a double's end
dir=$(case_dir report)
{
  printf '%-50s %11s    \n' "Desk PC" 86634.05 "Desk PC" 86116.61 "Laptop" 41230.77 "Desk PC [15 copies]" 1290871.
  printf '%-50s %15s\n' "Huge" 0.1000000E+309 "Huge" 0.1000000E+309
  printf '%-50s %11s    \n' $'Caf\xc3\xa9 \xe4\xb8\xad\xe6\x96\x87 ![x](y) \x80' 300.2500 "Minus" -1.0
} >"$dir/corvane.dat"
report_differs=""
for form in --report --csv --markdown; do
  (cd "$dir" && bounded "${emulator[@]}" "$program" "$form" --chart target.svg corvane.dat >"$dir/.target" 2>&1)
  (cd "$dir" && bounded "$host" "$form" --chart host.svg corvane.dat >"$dir/.host" 2>&1)
  cmp -s "$dir/.target" "$dir/.host" && cmp -s "$dir/target.svg" "$dir/host.svg" || report_differs+=" $form"
done
if [[ -n "$report_differs" ]]; then fail "the report differs from the host's:$report_differs"
else pass "the report in every form, and its chart, equal the host's"; fi

if [[ "$program" != *.exe ]]; then
  dir=$(case_dir fifo)
  mkfifo "$dir/pi.out"
  run "$dir" $'4\n'
  expect_status "pi.out a FIFO" 1001 " Error opening pi.out"
  dir=$(case_dir closed-output)
  (cd "$dir" && echo 4 | bounded "${emulator[@]}" "$program" >&- 2>/dev/null)
  status=$?
  if [[ $status -ne 0 || $(wc -l <"$dir/pi.tst") != 4 ]]; then fail "a closed standard output: status $status"
  else pass "a closed standard output takes no file"; fi
fi

# --- copies: the same pi.out as the host's, the processors of the mask
if [[ "$program" == *.js ]]; then
  # The WebAssembly build has no threads: it says so and runs nothing.
  dir=$(case_dir copies)
  (cd "$dir" && echo 4000 | bounded "${emulator[@]}" "$program" --copies 2 >"$dir/.out" 2>"$dir/.err")
  status=$?
  if [[ $status -ne 2 || "$(head -n 1 "$dir/.err")" != "corvane: this WebAssembly build has no threads, so it runs no copies" ]]; then
    fail "--copies 2 without threads: status $status: $(cat "$dir/.err")"
  elif [[ -n "$(ls -A "$dir" | grep -v '^\.')" ]]; then fail "--copies 2 without threads left files behind"
  else pass "--copies 2: refused, this build has no threads"; fi
else
  dir=$(case_dir copies)
  host_dir=$(case_dir copies-host)
  (cd "$host_dir" && echo 4000 | bounded "$host" >/dev/null 2>&1)
  echo "Cross copies" >"$dir/corvane.dat"  # a slow emulator may pass a second
  processors=$(two_processors)
  (cd "$dir" && echo 4000 | bounded taskset -c "$processors" "${emulator[@]}" "$program" --copies all >"$dir/.out" 2>"$dir/.err")
  status=$?
  if [[ $status -ne 0 ]]; then fail "--copies all: status $status: $(cat "$dir/.err")"
  elif ! grep -q '^           2  copies run at once, each on a processor of its own\.' "$dir/.out"; then
    fail "--copies all under taskset -c $processors: $(grep copies "$dir/.out")"
  elif ! cmp -s "$dir/pi.out" "$host_dir/pi.out"; then fail "--copies all: pi.out differs from the host's"
  else pass "--copies all: two copies under taskset -c $processors, pi.out equals the host's"; fi
  dir=$(case_dir copies-rate)
  printf 'Desk\n' >"$dir/corvane.dat"
  (cd "$dir" && printf '%s\n' "$long" | bounded "${emulator[@]}" "$program" --copies 3 >"$dir/.out" 2>/dev/null)
  status=$?
  if [[ $status -ne 0 ]]; then fail "--copies 3: status $status"
  elif [[ "$(tail -n 1 "$dir/corvane.dat")" != "Desk [3 copies]"*" "*[0-9]* ]]; then
    fail "--copies 3: the history line is '$(tail -n 1 "$dir/corvane.dat")'"
  elif ! tr -d '\r' <"$dir/.out" | grep -q '^Benchmark value for Desk \[3 copies\] is '; then fail "--copies 3: no rate shown"
  else pass "--copies 3: the rate under 'Desk [3 copies]'"; fi
fi
# --- a name for the environment, from this platform's facts
environment=$(cd "$(case_dir environment)" && bounded "${emulator[@]}" "$program" --environment </dev/null 2>/dev/null | tr -d '\r')
if [[ $(wc -l <<<"$environment") -ne 1 || ${#environment} -gt 50 ]] || ! grep -Eq "$processor" <<<"$environment"; then
  fail "--environment says '$environment'"
elif LC_ALL=C grep -q '[[:cntrl:]]' <<<"$environment"; then
  fail "--environment writes a control byte: '$environment'"
else pass "--environment: $environment"; fi

# --- the failures that only the fault shim provokes
if [[ -n "${FAULT_SHIM:-}" && "$(basename "${emulator[0]:-}")" == qemu-* ]]; then
  for fault in "FAULT_CLOSE 1003 Error closing corvane.dat" "FAULT_APPEND 1004 Error opening corvane.dat for writing" \
    "FAULT_FSYNC 912 Error reading/writing benchmark file."; do
    read -r variable code message <<<"$fault"
    dir=$(case_dir "$variable")
    printf 'Desk\n' >"$dir/corvane.dat"
    run_with_faults "$dir" "$long"$'\n' "$variable=corvane.dat"
    expect_status "$variable" "$code" " $message"
  done
  # A result that comes out wrong: decimal 10 of π changed on its way to the disk.
  dir=$(case_dir wrong-result)
  host_dir=$(case_dir wrong-result-host)
  (cd "$host_dir" && echo "$long" | bounded "$host" >/dev/null 2>&1)
  pi_at=$(grep -bo 'Pi=3\.' "$host_dir/pi.out" | cut -d: -f1)
  printf 'Desk\n' >"$dir/corvane.dat"
  run_with_faults "$dir" "$long"$'\n' FAULT_CORRUPT=pi.out "FAULT_CORRUPT_AT=$((pi_at + 5 + 9))"
  expect_status "a wrong result" 950 " Verification failed: decimal 10 of pi is wrong."
  [[ $(cat "$dir/corvane.dat") == Desk ]] || fail "a wrong result entered the history"
  # An append-only history that a failed append cannot be cut back in.
  dir=$(case_dir append-only-history)
  printf 'Old\nDesk\n' >"$dir/corvane.dat"
  if chattr +a "$dir/corvane.dat" 2>/dev/null; then
    run_with_faults "$dir" "$long"$'\n' FAULT_SHORT_WRITE=corvane.dat
    expect_status "a failed append in an append-only history" 912 " Error reading/writing benchmark file."
    [[ "$err" == *"could not be cut back (Operation not permitted); its part of a line stays in corvane.dat as a line of its own"* ]] ||
      fail "a failed append in an append-only history: standard error '$err'"
    run "$dir" "$long"$'\n'
    if [[ $status -ne 0 ]] || ! grep -q '^Benchmark value for Desk is ' <<<"$out"; then
      fail "after a failed append in an append-only history: status $status, $(grep '^Benchmark' <<<"$out")"
    elif [[ "$(tail -n 1 "$dir/corvane.dat" | head -c 50)" != "$(printf '%-50s' Desk)" ]]; then
      fail "after a failed append in an append-only history: the last line is '$(tail -n 1 "$dir/corvane.dat")'"
    else pass "the part of a failed append in an append-only history names nothing"; fi
    chattr -a "$dir/corvane.dat"
  else
    echo "skip: an append-only corvane.dat: chattr +a is refused here"
  fi
else
  echo "skip: the failures that need the fault shim (FAULT_SHIM and qemu)"
fi

# --- the full status, as Windows itself reports it
if [[ "$program" == *.exe ]]; then
  dir=$(case_dir windows-status)
  cp "$program" "$dir/"
  level=$(cd "$dir" && bounded "${emulator[@]}" cmd /c "echo 12x | $(basename "$program") >nul 2>nul & echo %errorlevel%" 2>/dev/null)
  level=${level//$'\r'/}
  if [[ "$level" == 901 ]]; then pass "Windows sees status 901"; else fail "Windows sees status '$level', not 901"; fi
fi

# --- history files as Windows tools and editors leave them

# encode ENCODING: standard input, UTF-8, as ENCODING writes it (UTF-8 as it is,
# UTF-16LE after its byte-order mark, as Windows PowerShell 5 does, UTF-16BE
# after its own).
encode() {
  if [[ $1 == UTF-16LE ]]; then printf '\xFF\xFE'; fi
  if [[ $1 == UTF-16BE ]]; then printf '\xFE\xFF'; fi
  iconv -f UTF-8 -t "$1"
}

# history SHAPE ENCODING CONTENT NAME SEPARATOR LINE_END: a run appends to
# CONTENT, after SEPARATOR, the line of NAME ending in LINE_END, all in
# ENCODING, and shows NAME in UTF-8.
history() {
  local shape=$1 encoding=$2 content=$3 name=$4 separator=$5 line_end=$6
  dir=$(case_dir "history-${shape// /-}")
  printf '%s' "$content" | encode "$encoding" >"$dir/corvane.dat"
  run "$dir" "$long"$'\n'
  local shown value
  shown=$(grep '^Benchmark value for ' <<<"$out")
  value=${shown##* is }
  [[ $status -eq 0 ]] || { fail "history, $shape: status $status"; return; }
  [[ "$shown" == "Benchmark value for $name is $value" ]] || { fail "history, $shape: console '$shown'"; return; }
  local padding
  padding=$(printf '%*s' $((50 - $(printf '%s' "$name" | iconv -f UTF-8 -t UTF-32LE | wc -c) / 4)) '')
  printf '%s%s%s%s %s%s' "$content" "$separator" "$name" "$padding" "$value" "$line_end" | encode "$encoding" >"$dir/expected"
  if cmp -s "$dir/corvane.dat" "$dir/expected"; then pass "history, $shape"
  else fail "history, $shape: corvane.dat is not as expected"; fi
}
history "LF" UTF-8 $'Old\nDesk\n' Desk "" $'\n'
history "CR LF" UTF-8 $'Old\r\nDesk\r\n' Desk "" $'\r\n'
history "no final line feed" UTF-8 $'Old\nDesk' Desk $'\n' $'\n'
history "UTF-16LE" UTF-16LE $'Old\r\nB\xc3\xbcro PC\r\n' $'B\xc3\xbcro PC' "" $'\r\n'
history "UTF-16BE" UTF-16BE $'Old\nB\xc3\xbcro Mac\n' $'B\xc3\xbcro Mac' "" $'\n'
# A rate line whose value a crash cut short names nothing.
torn_rate=$(printf '%-50s   12' 'Desk PC [4 copies]')
history "a torn rate line" UTF-8 $'Old\nDesk\n'"$torn_rate" Desk $'\n' $'\n'
history "a torn rate line in UTF-16LE" UTF-16LE $'Old\r\nDesk\r\n'"$torn_rate" Desk $'\r\n' $'\r\n'

# A long history: its name is read from its end, and every byte stays.
dir=$(case_dir long-history)
{ echo 'Old PC'; yes "$(printf '%-50s %15s' 'Old PC' '600.0000    ')" | head -n 80000; echo 'Desk PC'; } >"$dir/corvane.dat"
cp "$dir/corvane.dat" "$dir/.before"
run "$dir" "$long"$'\n'
if [[ $status -ne 0 ]] || ! grep -q '^Benchmark value for Desk PC is ' <<<"$out"; then
  fail "a long history: status $status, $(grep '^Benchmark' <<<"$out")"
elif ! cmp -s -n "$(stat -c %s "$dir/.before")" "$dir/.before" "$dir/corvane.dat" ||
     [[ "$(tail -n 1 "$dir/corvane.dat" | head -c 50)" != "$(printf '%-50s' 'Desk PC')" ]]; then
  fail "a long history: the file is not the old one and the new line"
else pass "a long history: the name from its end, every byte kept"; fi

dir=$(case_dir torn-rate-line-nul)
{ printf 'Desk\nDesk PC [4 copies]'; head -c 48 /dev/zero; } >"$dir/corvane.dat"
run "$dir" "$long"$'\n'
if [[ $status -ne 0 ]]; then fail "NUL debris after a rate marker: status $status"
elif ! grep -q '^Benchmark value for Desk is ' <<<"$out"; then fail "NUL debris after a rate marker: $(grep '^Benchmark' <<<"$out")"
elif [[ "$(tail -c 67 "$dir/corvane.dat" | head -c 50)" != "$(printf '%-50s' Desk)" ||
        $(tail -c 67 "$dir/corvane.dat" | tr -d '\0' | wc -c) -ne 67 ]]; then
  fail "NUL debris after a rate marker: the new line is '$(tail -c 67 "$dir/corvane.dat" | od -An -c | head -n 2)'"
else pass "NUL debris after a rate marker names nothing"; fi

echo "$failures failure(s)"
[[ $failures -eq 0 ]]
