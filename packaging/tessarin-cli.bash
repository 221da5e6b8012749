# SPDX-License-Identifier: MIT
# Bash completion for tessarin-cli: the options (read from its --help, so
# that a new option completes without a change here), DXF files for IN and
# OUT and the inputs, a folder for DIR, files for FILE, TRUE or FALSE for
# KEEPSPLINES and OPEN; numbers get no proposal.

_tessarin_cli() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local i word position=0 optionsEnded=0 manyInputs=0 line
    local -a names=()
    local -A valueOf=()
    COMPREPLY=()

    # "  -j, --jobs N   ..." and "      --json   ...": the names, and the
    # value's name of those that take one.
    while IFS= read -r line; do
        [[ $line =~ ^\ +(-([a-zA-Z]),\ )?--([a-z][a-z0-9-]*)(\ ([A-Z][A-Za-z.]*))?\  ]] || continue
        names+=("--${BASH_REMATCH[3]}")
        [[ -n ${BASH_REMATCH[2]} ]] && names+=("-${BASH_REMATCH[2]}")
        if [[ -n ${BASH_REMATCH[5]} ]]; then
            valueOf[--${BASH_REMATCH[3]}]=${BASH_REMATCH[5]}
            [[ -n ${BASH_REMATCH[2]} ]] && valueOf[-${BASH_REMATCH[2]}]=${BASH_REMATCH[5]}
        fi
    done < <("${COMP_WORDS[0]}" --help 2>/dev/null)
    ((${#names[@]})) || names=(--help --version)
    names+=(--)

    # The position of the word being completed among IN OUT MAXPERCENT ...
    local value=""
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [[ -n $value ]]; then
            value=""
            continue
        fi
        if [[ $optionsEnded == 0 && $word == -?* && $word != -[0-9.,]* ]]; then
            [[ $word == -- ]] && optionsEnded=1
            [[ $word == --output-dir* || $word == --suffix* ]] && manyInputs=1
            [[ $word != *=* && -n ${valueOf[$word]:-} ]] && value=${valueOf[$word]}
            continue
        fi
        position=$((position + 1))
    done
    position=$((position + 1))

    if [[ -n $value ]]; then
        case $value in
            DIR) _tessarin_cli_files -d ;;
            FILE*) _tessarin_cli_files ;;
        esac
        return
    fi
    if [[ $optionsEnded == 0 && $cur == -* && $cur != -[0-9.,]* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "${names[*]}" -- "$cur")
        return
    fi
    if [[ $manyInputs == 1 ]]; then
        _tessarin_cli_files '@(dxf|DXF)'
        return
    fi
    case $position in
        1 | 2) _tessarin_cli_files '@(dxf|DXF)' ;;
        7 | 8)
            # Any case switches on; the proposal is the upper-case word.
            mapfile -t COMPREPLY < <(compgen -W 'TRUE FALSE' -- "${cur^^}")
            ;;
    esac
}

# _tessarin_cli_files [-d | PATTERN]: folders, or files (matching PATTERN)
# and folders, with bash-completion's _filedir where it is loaded.
_tessarin_cli_files() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    if declare -F _filedir >/dev/null; then
        _filedir "$@"
        return
    fi
    compopt -o filenames 2>/dev/null
    if [[ ${1:-} == -d ]]; then
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
    elif [[ -n ${1:-} ]]; then
        mapfile -t COMPREPLY < <(compgen -f -X '!*.[dD][xX][fF]' -- "$cur"; compgen -d -- "$cur")
    else
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    fi
}
complete -F _tessarin_cli tessarin-cli
