# The progress the set-up and the build show, filtered from their tools' output line by
# line as it comes. Sourced by setup.sh and build.sh.
#
# Live output is read with bash's read, never piped through awk: the awk of a new Debian
# is mawk, which holds piped input until its buffer fills, so each line would show
# minutes late and many at once.

# Ninja's lines, each as Ninja prints it, with one line before its first real step: how
# many of all the steps are left to build, and what a build from nothing costs when that
# is most of them. The embedded resources are generated anew on every configure and
# usually change nothing, so their step does not count: what comes after it is the real
# work. Usage: ... | show_build_progress <all-steps> <cores>
show_build_progress() {
    local all=$1 cores=$2 told=0 line left
    local step='^\[[0-9]+/([0-9]+)\]'
    local unreal='globbed directories|Re-running CMake|Generating juce_binarydata'

    while IFS= read -r line || [[ -n $line ]]; do
        if ((! told)) && [[ $line =~ $step ]]; then
            left=${BASH_REMATCH[1]}

            if ! [[ $line =~ $unreal ]]; then
                printf 'Building: at most %d of the %d steps left to build, on %s' "$left" "$all" "$(counted "$cores" core)"
                ((left > all / 2)) && printf ' (from nothing: about 11 minutes on 2 cores, 6 on 8)'
                printf '\n'
                told=1
            fi
        fi
        printf '%s\n' "$line"
    done

    ((told)) || echo "Building: nothing left to build"
}

# "1 package", "8 packages". Usage: counted <count> <noun>
counted() {
    printf '%d %s' "$1" "$2"
    (($1 == 1)) || printf 's'
}

# Runs an apt-get command that writes its status lines to its output (APT::Status-Fd=1),
# appends its whole output to a log and shows its size summary, then its download and its
# installation in steps of 5 %. Returns the command's status.
# - The sizes come before any percentage. apt-get writes its status lines straight to the
#   descriptor and its text through a buffer, so its first status lines can come before the
#   summary they follow: the download's percentages wait for the summary's last line.
# - Each phase shows every step once, in order, from the first apt-get reports (files it
#   already has count as done) to 100 % once the phase is over: the download when the
#   installation starts, the installation when the command succeeds. apt-get's last status
#   line of a phase can fall short of 100 % (the installation's counts an action apt-get
#   never reports), and a fast download jumps several steps between two lines.
# Usage: show_package_progress <log> <command...>
show_package_progress() {
    local log=$1 line kind percent phase='' shown=0 summarised=0 held=()
    shift

    while IFS= read -r line || [[ -n $line ]]; do
        case $line in
            "Need to get"* | *"newly installed"*)
                printf '  %s\n' "$line"
                ;;
            "After this operation"*)
                printf '  %s\n' "$line"
                summarised=1
                show_held_download_steps
                ;;
            dlstatus:* | pmstatus:*)
                IFS=: read -r kind _ percent _ <<<"$line"
                percent=${percent%%.*}
                [[ $percent =~ ^[0-9]+$ ]] || continue

                if [[ $kind == pmstatus ]]; then
                    show_held_download_steps
                    [[ $phase != Downloading ]] || show_package_step Downloading 100
                    show_package_step Installing "$percent"
                elif ((summarised)); then
                    show_package_step Downloading "$percent"
                else
                    held+=("$percent")
                fi
                ;;
        esac
    done < <(set -o pipefail; "$@" 2>&1 | tee -a "$log")

    wait $! || return
    [[ -z $phase ]] || show_package_step "$phase" 100
}

# For show_package_progress, whose phase, shown and held they update. A phase's steps not shown
# yet up to <percent>, none skipped; a new phase starts at the step it first reaches.
# Usage: show_package_step <phase> <percent>
show_package_step() {
    local step=$(($2 / 5 * 5))
    ((step <= 100)) || step=100

    if [[ $1 != "$phase" ]]; then
        phase=$1 shown=$((step - 5))
    fi

    while ((shown < step)); do
        shown=$((shown + 5))
        printf '  %s: %d %%\n' "$phase" "$shown"
    done
}

# The download's percentages that came before the sizes.
show_held_download_steps() {
    local percent
    for percent in "${held[@]}"; do show_package_step Downloading "$percent"; done
    held=()
}
