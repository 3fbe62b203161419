#!/usr/bin/env bash
# No fused multiply-add in a build's machine code, where the instruction set
# has one: each binary32 product must be rounded before it is added.  Fails
# on any multiply-add of PROCESSOR's instruction set, scalar or vector, in
# the disassembly of each BINARY, and names the function that holds it; the
# floating-point multiplies that the program must hold show that the
# disassembly was read at all.
#
#   no_fused_multiply_add.sh OBJDUMP PROCESSOR BINARY...
set -uo pipefail
objdump=$1 processor=$2
shift 2

case "$processor" in
  x86_64 | AMD64) fused='^v?fn?m(add|sub)' multiply='^v?mul[sp]s$' ;;
  aarch64) fused='^(fn?madd|fn?msub|bf?fml[as])' multiply='^fmul$' ;;
  s390x) fused='^(m[as][de]b?r?|[vw]fn?m[as]([sdx]b)?)$' multiply='^(meebr?|[vw]fmsb)$' ;;
  riscv64) fused='^(fn?m(add|sub)\.|vfw?n?m(acc|add|sac|sub)\.)' multiply='^v?fmul\.(s|v)' ;;
  *)
    echo "FAIL: no multiply-add instructions known for $processor"
    exit 1
    ;;
esac

failures=0
for binary in "$@"; do
  # "function: mnemonic" for each instruction of the disassembly.
  # GNU objdump puts a tab after the address, llvm-objdump blanks.
  if ! listing=$(timeout 120 "$objdump" -d --no-show-raw-insn "$binary" | awk '
      /^[0-9a-f]+ <.*>:$/ { function_name = $0; sub(/^[0-9a-f]+ </, "", function_name); sub(/>:$/, "", function_name) }
      match($0, /^ *[0-9a-f]+:[ \t]+/) { split(substr($0, RLENGTH + 1), word, /[ \t]+/); print function_name ": " word[1] }'); then
    echo "FAIL: $objdump cannot disassemble $binary"
    failures=$((failures + 1))
    continue
  fi
  multiplies=$(awk -F': ' '{ print $NF }' <<<"$listing" | grep -cE "$multiply")
  found=$(awk -F': ' -v fused="$fused" '$NF ~ fused' <<<"$listing")
  if [[ $multiplies -eq 0 ]]; then
    echo "FAIL: $(basename "$binary"): no floating-point multiply in $(wc -l <<<"$listing") instructions: the disassembly was not read"
    failures=$((failures + 1))
  elif [[ -n "$found" ]]; then
    echo "FAIL: $(basename "$binary"): a fused multiply-add, the first of $(wc -l <<<"$found"):"
    head -n 20 <<<"$found"
    failures=$((failures + 1))
  else
    echo "ok: $(basename "$binary"): $multiplies multiplies, no fused multiply-add ($processor)"
  fi
done
[[ $failures -eq 0 ]]
