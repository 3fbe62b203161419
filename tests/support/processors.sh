# Sourced by the test scripts.
#
# two_processors: prints two processors that this process may run on, as a
# list for taskset -c ("13,14"), or the only one it has.  They need not be 0
# and 1: a container or a share of a machine may leave those to others.
two_processors() {
  local list part parts=() first=() cpu
  list=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)
  IFS=, read -ra parts <<<"$list"
  for part in "${parts[@]}"; do
    if [[ $part == *-* ]]; then
      for ((cpu = ${part%-*}; cpu <= ${part#*-} && ${#first[@]} < 2; ++cpu)); do first+=("$cpu"); done
    elif [[ -n $part && ${#first[@]} -lt 2 ]]; then
      first+=("$part")
    fi
  done
  local IFS=,
  echo "${first[*]:-0}"
}
