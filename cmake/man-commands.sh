#!/bin/sh
# Writes a help2man include with the --help of every brixelctl subcommand: $1 the program, $2 the file.
set -e
program=$1
out=$2
{
    echo "[COMMANDS]"
    "$program" --help | sed -n '/^Subcommands:/,$p' | awk 'NR > 1 && NF { print $1 }' | while read -r command; do
        echo ".SS $command"
        echo ".nf"
        "$program" "$command" --help | sed -e 's/\\/\\\\/g' -e 's/^\./\\\&./'
        echo ".fi"
        # Commands with their own subcommands (item add, item delete, anim add).
        "$program" "$command" --help | sed -n '/^Subcommands:/,$p' | awk 'NR > 1 && NF { print $1 }' | while read -r sub; do
            echo ".SS $command $sub"
            echo ".nf"
            "$program" "$command" "$sub" --help | sed -e 's/\\/\\\\/g' -e 's/^\./\\\&./'
            echo ".fi"
        done
    done
} >"$out"
