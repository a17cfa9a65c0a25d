# shellcheck shell=bash
# Sourced by the scripts of the test command and of a release, after `set -euo pipefail`. A
# command whose failure ends the script is named before the script ends: the script and its
# line, the function it ran in, the command and its status. That holds inside a function, a
# subshell, a pipe (pipefail) and a command substitution (errtrace), where set -e alone ends a
# script in silence; each level a failure passes through says its line, innermost first. A
# step whose output goes to a log says where that log is itself.
set -o errtrace
kvz_stopped() { # status command file line function
    # Only a failure that ends the script: a command substitution runs without set -e, and
    # the script goes on past what fails there unless the command that holds it fails too.
    [[ $- == *e* ]] || return 0
    echo "FAIL: $3 line $4${5:+, in $5}: status $1 (the last command run: \`$2\`)" >&2
}
trap 'kvz_stopped "$?" "$BASH_COMMAND" "${BASH_SOURCE[0]}" "$LINENO" "${FUNCNAME[0]:-}"' ERR
