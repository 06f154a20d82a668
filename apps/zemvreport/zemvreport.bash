# bash completion for zemvreport: commands, each command's options (from the
# program's own help), and report names from "list" once --base is given.

_zemvreport_command()
{
    local i word
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        case $word in
            --base|--alias|--kind|--user|--password-file|-p|--param|-a|--answer|-o|--output|--format|\
            --sqlite|--dataset|--dpi|--title|--to|--cc|--bcc|--from|--subject|--body-file|--attach|\
            --view|--paper|--font-size|--fields|--group|--margins|--units|--detail)
                ((i++)) ;;
            -*) ;;
            *) printf '%s\n' "$word"; return ;;
        esac
    done
}

_zemvreport_option_value()
{
    local name=$1 i
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} == "$name" ]]; then
            printf '%s\n' "${COMP_WORDS[i + 1]}"
            return
        fi
    done
}

_zemvreport()
{
    local cur prev command
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    COMPREPLY=()

    case $prev in
        --base|--sqlite|--password-file|--body-file|-o|--output)
            compopt -o filenames 2>/dev/null
            if [[ $prev == --base ]]; then
                mapfile -t COMPREPLY < <(compgen -d -- "$cur")
            else
                mapfile -t COMPREPLY < <(compgen -f -- "$cur")
            fi
            return ;;
        --kind)
            mapfile -t COMPREPLY < <(compgen -W "sqlite mysql postgresql odbc" -- "$cur"); return ;;
        --format)
            mapfile -t COMPREPLY < <(compgen -W "pdf html csv txt rtf xml" -- "$cur"); return ;;
        --attach)
            mapfile -t COMPREPLY < <(compgen -W "pdf html pdf,html none" -- "$cur"); return ;;
        --units)
            mapfile -t COMPREPLY < <(compgen -W "in mm" -- "$cur"); return ;;
        --alias|--user|-p|--param|-a|--answer|--dataset|--dpi|--title|--to|--cc|--bcc|--from|--subject|\
        --view|--paper|--font-size|--fields|--group|--margins|--detail)
            return ;;
    esac

    command=$(_zemvreport_command)
    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "--help --version --base --alias --kind --user --password-file" -- "$cur")
        else
            # The commands as the program's help lists them.
            mapfile -t COMPREPLY < <(compgen -W "$("${COMP_WORDS[0]}" --help 2>/dev/null |
                sed -n '/^Commands:/,/^$/s/^  \([a-z-]*\) .*/\1/p')" -- "$cur")
        fi
        return
    fi
    if [[ $cur == -* ]]; then
        # The options of the command, from its help.
        mapfile -t COMPREPLY < <(compgen -W "$("${COMP_WORDS[0]}" "$command" --help 2>/dev/null |
            grep -oE '^  (-[a-zA-Z], )?--[a-z][a-z0-9-]*' | grep -oE -- '--?[a-z][a-z0-9-]*')" -- "$cur")
        return
    fi
    case $command in
        run|sql|mail|new-view)
            local base alias
            base=$(_zemvreport_option_value --base)
            alias=$(_zemvreport_option_value --alias)
            [[ -n $base ]] || return
            # Without --alias, the first alias of the base folder's own file.
            if [[ -z $alias && -r $base/Aliases.ini ]]; then
                alias=$(sed -n 's/^\[\(.*\)\][[:space:]]*$/\1/p' "$base/Aliases.ini" | head -n 1)
            fi
            [[ -n $alias ]] || return
            # Report names hold backslashes: offered escaped, as typed on a command line.
            local name escaped
            while IFS= read -r name; do
                escaped=${name//\\/\\\\}
                [[ -n $name && $escaped == "$cur"* ]] && COMPREPLY+=("$escaped")
            done < <("${COMP_WORDS[0]}" --base "$base" --alias "$alias" list 2>/dev/null)
            ;;
        render)
            compopt -o filenames 2>/dev/null
            mapfile -t COMPREPLY < <(compgen -f -X '!*.fr3' -- "$cur"; compgen -d -- "$cur")
            ;;
    esac
}
complete -F _zemvreport zemvreport
