# fish completion for quizdeck. The commands and each command's options come
# from quizdeck itself (quizdeck --completion-words [COMMAND]), one a line:
# the option, then what its value is: FILE, WORD (free text), or the words
# it may be; nothing for a flag.

# The command given so far: the first word after quizdeck that is no option.
function __quizdeck_command
    set -l tokens (commandline -opc)
    for token in $tokens[2..-1]
        if not string match -q -- '-*' $token
            echo $token
            return 0
        end
    end
    return 1
end

function __quizdeck_words
    set -l tokens (commandline -opc)
    set -l quizdeck $tokens[1]
    set -l command (__quizdeck_command)
    set -l previous $tokens[-1]
    set -l current (commandline -ct)
    set -l joined ''
    # --format=tsv: the value after the option in one word.
    if string match -qr -- '^--[^=]+=' $current
        set previous (string replace -r -- '=.*' '' $current)
        set joined $previous=
        set current (string replace -r -- '^[^=]*=' '' $current)
    end
    set -l listing (command $quizdeck --completion-words $command 2>/dev/null)

    if test -z "$command"; or begin; test "$command" = help; and test "$previous" = help; end
        if string match -q -- '-*' $current
            string match -- '-*' $listing | string split -f1 ' '
        else
            command $quizdeck --completion-words 2>/dev/null | string match -v -- '-*'
        end
        return
    end

    for line in $listing
        set -l parts (string split ' ' -- $line)
        if test "$parts[1]" = "$previous"; and test (count $parts) -gt 1
            switch $parts[2]
                case FILE
                    __fish_complete_path $current | string replace -r -- '^' $joined
                case WORD
                case '*'
                    printf '%s\n' $joined$parts[2..-1]
            end
            return
        end
    end

    if string match -q -- '-*' $current
        string split -f1 ' ' -- $listing
    else if test "$command" = dump
        __fish_complete_path $current | string match -r -- '(?i)^.*(?:\.8xp|/)(?:\t.*)?$'
    else if test "$command" != help
        __fish_complete_path $current
    end
end

complete -c quizdeck -f -a '(__quizdeck_words)'
