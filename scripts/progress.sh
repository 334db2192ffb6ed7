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
                printf 'Building: at most %d of the %d steps left to build, on %d cores' "$left" "$all" "$cores"
                ((left > all / 2)) && printf ' (from nothing: about 9 minutes on 2 cores, 6 on 8)'
                printf '\n'
                told=1
            fi
        fi
        printf '%s\n' "$line"
    done

    ((told)) || echo "Building: nothing left to build"
}

# apt-get's output with its status lines (APT::Status-Fd=1): its size summary, and the
# download and the installation in steps of 5 %. Usage: ... | show_package_progress
show_package_progress() {
    local line kind percent phase shown_phase= shown_step=-1 step

    while IFS= read -r line || [[ -n $line ]]; do
        case $line in
            "Need to get"* | "After this operation"* | *"newly installed"*)
                printf '  %s\n' "$line"
                ;;
            dlstatus:* | pmstatus:*)
                IFS=: read -r kind _ percent _ <<<"$line"
                [[ $kind == dlstatus ]] && phase=Downloading || phase=Installing
                percent=${percent%%.*}
                [[ $percent =~ ^[0-9]+$ ]] || percent=0
                step=$((percent / 5 * 5))

                if [[ $phase != "$shown_phase" ]] || ((step > shown_step)); then
                    printf '  %s: %d %%\n' "$phase" "$step"
                    shown_phase=$phase shown_step=$step
                fi
                ;;
        esac
    done
}
