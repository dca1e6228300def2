# bash completion for zk_03_07: its options, the names of the character sets that -e and
# --encoding= take, and files; after "--" every word is a file.
_zk_03_07() {
    local current=${COMP_WORDS[COMP_CWORD]} previous=${COMP_WORDS[COMP_CWORD - 1]}
    local encodings="cp852 iso-8859-2 latin2 windows-1250 cp1250 utf-8 utf8 auto"
    local options="-l --list --json -e --encoding= -h --help -V --version --"
    local word
    for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
        if [[ $word == -- ]]; then
            mapfile -t COMPREPLY < <(compgen -f -- "$current")
            return
        fi
    done
    # bash splits "--encoding=utf" at "=" where COMP_WORDBREAKS holds it (its default):
    # the word being completed is then "utf", or "=" itself right after the option.
    if [[ $previous == -e || $previous == --encoding ||
          ($previous == = && ${COMP_WORDS[COMP_CWORD - 2]} == --encoding) ]]; then
        [[ $current == = ]] && current=
        mapfile -t COMPREPLY < <(compgen -W "$encodings" -- "$current")
        return
    fi
    if [[ $current == --encoding=* ]]; then
        mapfile -t COMPREPLY < <(compgen -P --encoding= -W "$encodings" -- "${current#--encoding=}")
        return
    fi
    if [[ $current == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$options" -- "$current")
        # A name follows "--encoding=" at once, with no space.
        [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
        return
    fi
    mapfile -t COMPREPLY < <(compgen -f -- "$current")
}
complete -o filenames -F _zk_03_07 zk_03_07
