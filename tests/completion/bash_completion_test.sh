#!/usr/bin/env bash
# The bash completion file, sourced as bash-completion sources it, completing command lines
# as bash splits them (at spaces and at "=", as COMP_WORDBREAKS has it by default), in a
# folder of files of its own: each case's line, and every word it must offer, sorted.
set -uo pipefail
source "$1"
cd "$(mktemp -d)" || exit 1
trap 'rm -rf "$PWD"' EXIT
touch -- tekst.txt teksty.txt 'z odstępem.txt' --lista.txt
mkdir katalog

cases=(
  "zk_03_07 --j|--json"
  "zk_03_07 --|-- --encoding= --help --json --list --version"
  "zk_03_07 -e la|latin2"
  "zk_03_07 -e utf|utf-8 utf8"
  "zk_03_07 --encoding=cp|cp1250 cp852"
  "zk_03_07 --encoding=|auto cp1250 cp852 iso-8859-2 latin2 utf-8 utf8 windows-1250"
  "zk_03_07 --list teks|tekst.txt teksty.txt"
  "zk_03_07 z|z odstępem.txt"
  "zk_03_07 k|katalog"
  "zk_03_07 --list -- --l|--lista.txt"
)
failed=0
for case in "${cases[@]}"; do
  line=${case%%|*} expected=${case#*|}
  # The words as bash splits them: "=" is a word of its own.
  read -ra COMP_WORDS <<<"${line//=/ = }"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  [[ $line == *= ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) COMP_LINE=$line COMP_POINT=${#line}
  COMPREPLY=()
  _zk_03_07 zk_03_07 "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd ' ')
  if [[ $got != "$expected" ]]; then
    echo "'$line': offers '$got', not '$expected'"
    failed=1
  fi
done
complete -p zk_03_07 | grep -q -- '-F _zk_03_07' || { echo "no completion registered for zk_03_07"; failed=1; }
exit $failed
