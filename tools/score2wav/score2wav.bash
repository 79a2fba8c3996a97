# bash completion for score2wav: options, score files (*.txt and MIDI files first), WAV
# and MIDI files, CSV files after --labels, the formats after --from and --to, and 1 to
# the number of cores after --jobs. It uses none of bash-completion's helpers, so it also
# works when sourced by itself.

# Folders and the files that end in one of $2..., or any file when there are none; $1 is
# the word.
_score2wav_files() {
    local word=$1 extension
    shift
    compopt -o filenames
    mapfile -t COMPREPLY < <(compgen -d -- "$word"
                             for extension; do compgen -f -X "!*$extension" -- "$word"; done)
    if ((${#COMPREPLY[@]} == 0)); then
        mapfile -t COMPREPLY < <(compgen -f -- "$word")
    fi
}

# The long options; those that take a value end in "=".
_score2wav_long_options=(--unit= --harmonics= --jobs= --from= --to= --labels= --track= --top
                         --quiet --progress --help --version)

# The long option that $1 stands for, as score2wav reads it: itself, or the one option that
# begins with it (without its "="); nothing when there is none or more than one.
_score2wav_long() {
    local option found=()
    for option in "${_score2wav_long_options[@]%=}"; do
        if [[ $option == "$1" ]]; then
            echo "$option"
            return
        fi
        [[ ${#1} -gt 2 && $option == "$1"* ]] && found+=("$option")
    done
    ((${#found[@]} == 1)) && echo "${found[0]}"
}

_score2wav() {
    local cur=$2 i
    COMPREPLY=()
    # The arguments up to the one completed, whose "=" bash splits off as a word of its own:
    # "--unit=0.5" is three words and one argument.
    local -a args=()
    for ((i = 1; i <= COMP_CWORD; i++)); do
        if ((${#args[@]} > 0)) && [[ ${COMP_WORDS[i]} == = || ${COMP_WORDS[i - 1]} == = ]]; then
            args[-1]+=${COMP_WORDS[i]}
        else
            args+=("${COMP_WORDS[i]}")
        fi
    done
    local current=${args[-1]} value_of="" paths=0 ended=""
    # Paths given so far, and the option whose value comes next, if any.
    for ((i = 0; i < ${#args[@]} - 1; i++)); do
        value_of=""
        if [[ -n $ended ]]; then
            ((paths++))
            continue
        fi
        case ${args[i]} in
            --) ended=1 ;;
            --?*=*) ;;
            --?*) value_of=$(_score2wav_long "${args[i]}") ;;
            -j | -[!-]*j) value_of=--jobs ;;
            -?*) ;;
            *) ((paths++)) ;;
        esac
        [[ " ${_score2wav_long_options[*]} " == *" $value_of= "* ]] || value_of=""
        if [[ -n $value_of ]] && ((i < ${#args[@]} - 2)); then
            ((i++))  # the value itself
            value_of=""
        fi
    done
    if [[ -z $ended && -z $value_of && $current == --*=* ]]; then
        value_of=$(_score2wav_long "${current%%=*}")
        value_of=${value_of:-${current%%=*}}
    fi
    case $value_of in
        --unit | --harmonics | --track) return ;;  # a number only the user knows
        --from | --to)
            local formats="text midi"
            [[ $value_of == --to ]] && formats="wav midi text"
            mapfile -t COMPREPLY < <(compgen -W "$formats" -- "$cur")
            return
            ;;
        --labels)
            _score2wav_files "$cur" .csv
            return
            ;;
        --jobs)
            local cores
            cores=$(nproc 2>/dev/null) || cores=1
            compopt -o nosort
            mapfile -t COMPREPLY < <(compgen -W "$(seq 1 $((cores < 256 ? cores : 256)))" -- "$cur")
            return
            ;;
        ?*) return ;;  # a switch given a value, which it does not take
    esac
    if [[ -z $ended && $current == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "${_score2wav_long_options[*]} -j -q -h --" \
            -- "$cur")
        # "--unit=" waits for its value: no space after it.
        if ((${#COMPREPLY[@]} == 1)) && [[ ${COMPREPLY[0]} == *= ]]; then
            compopt -o nospace
        fi
    elif ((paths == 0)); then
        _score2wav_files "$cur" .txt .mid .midi
    elif ((paths == 1)); then
        _score2wav_files "$cur" .wav .mid .midi
    fi
}

complete -F _score2wav score2wav
