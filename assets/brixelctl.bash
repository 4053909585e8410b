# bash completion for brixelctl

_brixelctl() {
    local cur prev words cword
    _init_completion || return

    local commands="list import export send clock on off version params readback address onoff brightness preview frames cardsim"
    local command="" i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --home) ((i++)) ;;
            -*) ;;
            *) command=${words[i]}; break ;;
        esac
    done

    case $prev in
        --home | --store)
            _filedir -d
            return ;;
        --out)
            _filedir
            return ;;
        --port)
            COMPREPLY=($(compgen -f -- "${cur:-/dev/tty}"))
            return ;;
        --brightness)
            [[ $command == export ]] && COMPREPLY=($(compgen -W "manual times" -- "$cur"))
            return ;;
        --onoff)
            COMPREPLY=($(compgen -W "set cancel" -- "$cur"))
            return ;;
        --colours)
            COMPREPLY=($(compgen -W "1 2" -- "$cur"))
            return ;;
        --fault)
            COMPREPLY=($(compgen -W "none noreply refuse model size slow drop hangup" -- "$cur"))
            return ;;
        --screen | --programme | --seconds | --at | --seed | --width | --height | --model | --level | --times | --on | --off)
            return ;;
    esac

    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$commands --home --help --version" -- "$cur"))
        return
    fi

    local options="--help"
    case $command in
        list) ;;
        import) options+=" --screen" ;;
        export) options+=" --screen --out --params --brightness --onoff --clock --at" ;;
        send) options+=" --screen --port" ;;
        clock | on | off | version | params | readback | address) options+=" --screen --port" ;;
        onoff) options+=" --screen --on --off --cancel --port" ;;
        brightness) options+=" --screen --level --times --port" ;;
        preview) options+=" --screen --programme --seconds --out --at --seed" ;;
        frames) options+=" --width --height --colours --out" ;;
        cardsim) options+=" --model --width --height --colours --store --fault" ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    else
        case $command in
            import | frames) _filedir ;;
        esac
    fi
} && complete -F _brixelctl brixelctl
