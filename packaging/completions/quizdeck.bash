# bash completion for quizdeck. The commands and each command's options come
# from quizdeck itself (quizdeck --completion-words [COMMAND]), one a line:
# the option, then what its value is: FILE, WORD (free text), or the words
# it may be; nothing for a flag.

_quizdeck() {
    local cur prev words cword split
    _init_completion -s || return

    local quizdeck=${words[0]} command="" i
    # ~/bin/quizdeck as typed: the shell has not expanded it yet.
    [[ $quizdeck == \~* ]] && quizdeck=$HOME${quizdeck#\~}
    for ((i = 1; i < cword; i++)); do
        if [[ ${words[i]} != -* ]]; then
            command=${words[i]}
            break
        fi
    done

    local listing
    listing=$("$quizdeck" --completion-words $command 2>/dev/null) || return
    local options="" value="" name rest
    while read -r name rest; do
        [[ $name == -* ]] || continue
        options+=" $name"
        [[ $name == "$prev" ]] && value=${rest:-}
    done <<<"$listing"

    if [[ -z $command || $command == help && $prev == help ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "$options" -- "$cur"))
        else
            local commands
            commands=$("$quizdeck" --completion-words 2>/dev/null | grep -v '^-')
            COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        fi
        return
    fi

    case $value in
        "") ;;
        FILE) _filedir; return ;;
        WORD) return ;;
        *) COMPREPLY=($(compgen -W "$value" -- "$cur")); return ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    elif [[ $command == dump ]]; then
        _filedir 8xp
    elif [[ $command != help ]]; then
        _filedir
    fi
} &&
    complete -F _quizdeck quizdeck
