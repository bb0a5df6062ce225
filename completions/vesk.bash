# bash completion for vesk
# Options take one or two dashes and an optional =true or =false.

_vesk()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD-1]}

    # bash splits words at "=": "-json=t" arrives as "-json" "=" "t".
    if [[ $cur == "=" ]]; then
        COMPREPLY=(true false)
        return
    fi
    if [[ $prev == "=" ]]; then
        COMPREPLY=($(compgen -W 'true false' -- "$cur"))
        return
    fi

    local names="version status summary json transparent"
    names+=" notify"
    local words="-h -help --help" name
    for name in $names; do
        words+=" -$name --$name"
    done
    COMPREPLY=($(compgen -W "$words" -- "$cur"))
}

complete -F _vesk vesk
