# bash completion for brixelctl

_brixelctl() {
    local cur prev words cword
    _init_completion || return

    local commands="list show add delete set text item anim import export send clock on off version params readback address onoff brightness preview frames cardsim"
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
        --screen | --programme | --area | --text | --effect | --size | --colour | --seconds | --at | --seed | --width | --height | --model | --level | --times | --on | --off)
            return ;;
    esac

    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$commands --home --help --version" -- "$cur"))
        return
    fi

    local options="--help"
    case $command in
        list) options+=" --json" ;;
        show) options+=" --screen --programme --area --json" ;;
        add) options+=" --screen --programme" ;;
        delete | set | text) options+=" --screen --programme --area" ;;
        item) options+=" --screen --programme --area" ;;
        anim) options+=" --screen --programme --area --text --effect --size --colour" ;;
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
        # The words after the command that are no option or option value.
        local words_after=() j
        for ((j = i + 1; j < cword; j++)); do
            case ${words[j]} in
                --json) ;;
                --*) ((j++)) ;;
                *) words_after+=("${words[j]}") ;;
            esac
        done
        case $command in
            import | frames) _filedir ;;
            add) COMPREPLY=($(compgen -W "programme 文本 图文 时钟 表盘 计时 动画" -- "$cur")) ;;
            item)
                case ${#words_after[@]} in
                    0) COMPREPLY=($(compgen -W "add delete" -- "$cur")) ;;
                    1) [[ ${words_after[0]} == add ]] && COMPREPLY=($(compgen -W "text subtitle picture table" -- "$cur")) ;;
                    2) [[ ${words_after[1]} != subtitle ]] && _filedir ;;
                esac ;;
            anim)
                if ((${#words_after[@]} == 0)); then
                    COMPREPLY=($(compgen -W "add" -- "$cur"))
                else
                    _filedir '@(gif|GIF|avi|AVI)'
                fi ;;
        esac
    fi
} && complete -F _brixelctl brixelctl
