# Shared steps for a real network share beside the private X server: a file server of the test's own
# on the loopback address (a listener that runs one SFTP server per connection, no SSH daemon, no keys,
# nothing of the system's SSH service), one folder of the test's temporary folder mounted from it
# through sshfs (a real FUSE file system, whose every open and write goes over the connection), and
# ways to make that share fail as a school's file server fails: gone (the server stopped: every access
# errors at once), or hung (the server stopped dead: every access waits until it goes on). Sourced by
# the tests after lib/x11.bash's e2e_start_display (and after e2e_start_idle_sound_server where a test
# has one: the share's clean-up runs first and then hands over to the clean-up it found); not a test
# itself.

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/x11.bash"

# The SFTP server alone (Debian's openssh-sftp-server): it speaks the protocol on its standard input
# and output, as the SSH daemon would run it for a session, with no daemon around it.
readonly E2E_SFTP_SERVER=/usr/lib/openssh/sftp-server

E2E_SHARE=""         # the shared folder as the server holds it: what a teacher finds on the file server
E2E_SHARE_MOUNT=""   # the same folder as the trainers' computer sees it, through the mount
E2E_SHARE_PORT=""    # the file server's port
E2E_SHARE_SERVER_PID=""
E2E_SHARE_LINK_PORT="" # the forwarder's port, when the client reaches the server through one
# shellcheck disable=SC2034 # set and emptied by the functions it is named to
E2E_SHARE_LINK_PID=""
E2E_SSHFS_PID=""
E2E_SHARE_NEXT_TRAP=""
# A command (a line for the shell) the client reaches the server through instead of its own
# connection, %h and %p in it the server's address and port: run afresh for each connection the
# client makes, its standard input and output that connection, it passes the bytes on to the server
# and back. A benchmark's slow link. Set before mounting.
E2E_SHARE_PROXY=""

# Starts the server and mounts its folder.
e2e_start_share() {
    [[ -n "$E2E_TMP" ]] || e2e_fail "the share needs the test's folder: start the display first"
    # The clean-up in force, from its line "trap -- 'COMMAND' EXIT".
    local trap_words=()
    eval "trap_words=($(trap -p EXIT))"
    E2E_SHARE_NEXT_TRAP=${trap_words[2]:-e2e_cleanup}
    trap e2e_stop_share_then_clean_up EXIT

    [[ -x "$E2E_SFTP_SERVER" ]] || e2e_fail "$E2E_SFTP_SERVER is not installed (openssh-sftp-server)"
    command -v socat >/dev/null || e2e_fail "socat is not installed"
    command -v sshfs >/dev/null || e2e_fail "sshfs is not installed"
    mkdir -p "$E2E_TMP/share-server" "$E2E_TMP/server/results" "$E2E_TMP/share"
    # The mount table names the mount point by its real path.
    E2E_SHARE="$E2E_TMP/server/results" E2E_SHARE_MOUNT=$(realpath "$E2E_TMP/share")
    e2e_start_share_server
    e2e_mount_share
}

# Starts a listener on 127.0.0.1 that runs COMMAND, a line for the shell, for each connection with the
# connection as its standard input and output (socat: a process forked off per connection, the
# command beneath it; the line reaches the shell in the environment, untouched by socat's reading of
# its addresses, where ':' and ',' part a command's words). It is a job of ours in a process group of
# its own (setsid), so that everything it forks is found and ended by the group's id, the listener's
# own, even a connection's processes that came while it was being stopped. It listens on the port in
# the variable PORT_VARIABLE if that holds one, else on a free one: a port is tried at random among
# the unprivileged ones, and another once socat says it is taken. Sets PORT_VARIABLE and
# PID_VARIABLE; socat's log is NAME.log.
# Usage: e2e_share_listen NAME PORT_VARIABLE PID_VARIABLE COMMAND
e2e_share_listen() {
    local name=$1 command=$4 listen_log="$E2E_TMP/share-server/$1.log" tries waits
    local -n listen_port=$2 listen_pid=$3
    for ((tries = 0; tries < 20; tries++)); do
        [[ -n "$listen_port" ]] || listen_port=$((20000 + RANDOM % 40000))
        # -d -d: socat says when it listens, and why it could not.
        # shellcheck disable=SC2016 # the shell of each connection expands it, socat only unescapes the quotes
        E2E_SHARE_COMMAND=$command setsid socat -d -d "TCP-LISTEN:$listen_port,bind=127.0.0.1,reuseaddr,fork" \
            'SYSTEM:eval \"$E2E_SHARE_COMMAND\"' >"$listen_log" 2>&1 &
        listen_pid=$!
        for ((waits = 0; waits < 100; waits++)); do
            if grep -q 'listening on' "$listen_log"; then
                # setsid forks only for a group's leader, which a job of a script is not.
                [[ "$(ps -o pgid= -p "$listen_pid" | tr -d ' ')" == "$listen_pid" ]] ||
                    e2e_fail "the share's $name is not in a process group of its own"
                return 0
            fi
            kill -0 "$listen_pid" 2>/dev/null || break
            sleep 0.05
        done
        kill "$listen_pid" 2>/dev/null || true
        wait "$listen_pid" 2>/dev/null || true
        listen_pid=""
        grep -q 'Address already in use' "$listen_log" || e2e_fail "the share's $name did not start: $(cat "$listen_log")"
        listen_port=""
    done
    e2e_fail "the share's $name found no free port"
}

# Starts the file server, on the port it had or else on a free one. The SFTP server logs to the
# server's log, not to the system's (-e), and creates each file with exactly the mode the client asks
# for (-u 0: no mask of its own, whatever mask the test runs under): a file's mode on the share is the
# trainer's doing alone.
e2e_start_share_server() {
    e2e_share_listen server E2E_SHARE_PORT E2E_SHARE_SERVER_PID "exec $E2E_SFTP_SERVER -e -u 0"
}

# Mounts the server's folder with sshfs, kept in the foreground of a job of ours so that the clean-up
# can end it. directport: sshfs speaks SFTP over a plain connection to the port, no ssh in between.
# reconnect: while the server is away each access fails at once (an error, as a share that is gone
# gives) and the mount stays, rather than sshfs ending and leaving the bare local folder in its place;
# once the server is back the next access connects again. With E2E_SHARE_PROXY, sshfs connects to a
# forwarder of ours that runs that command for each connection.
e2e_mount_share() {
    local waits port=$E2E_SHARE_PORT proxy
    if [[ -n "$E2E_SHARE_PROXY" ]]; then
        proxy=${E2E_SHARE_PROXY//"%h"/127.0.0.1}
        proxy=${proxy//"%p"/$E2E_SHARE_PORT}
        e2e_share_listen forwarder E2E_SHARE_LINK_PORT E2E_SHARE_LINK_PID "$proxy"
        port=$E2E_SHARE_LINK_PORT
    fi
    sshfs -f -o "directport=$port" -o reconnect \
        "127.0.0.1:$E2E_SHARE" "$E2E_SHARE_MOUNT" >>"$E2E_TMP/share-server/sshfs.log" 2>&1 &
    E2E_SSHFS_PID=$!
    for ((waits = 0; waits < 100; waits++)); do
        e2e_share_mounted && return 0
        kill -0 "$E2E_SSHFS_PID" 2>/dev/null || break
        sleep 0.05
    done
    e2e_fail "the share was not mounted: $(cat "$E2E_TMP/share-server/"*.log)"
}

# Whether the share is mounted, from the mount table: asking the mount point itself (mountpoint) would
# wait on a hung share and fail on a gone one.
e2e_share_mounted() {
    [[ -n "$E2E_SHARE_MOUNT" ]] && awk -v point="$E2E_SHARE_MOUNT" '$5 == point { found = 1 } END { exit !found }' /proc/self/mountinfo
}

# The processes a listener of ours (PID) forked: for each connection, the socat that serves it and the
# command beneath (for the server, the SFTP server serving the mount).
e2e_share_beneath() {
    [[ -n "$1" ]] || return 0
    pgrep -g "$1" | grep -vx "$1" || true
}

# The server's processes serving the mount.
e2e_share_sessions() {
    e2e_share_beneath "$E2E_SHARE_SERVER_PID"
}

# The file server hangs: its session processes stop dead, the connection stays up, and every access to
# the mount waits without an error, as on a server that stopped answering.
e2e_freeze_share() {
    local sessions
    mapfile -t sessions < <(e2e_share_sessions)
    ((${#sessions[@]} > 0)) || e2e_fail "no session of the share's server to freeze"
    kill -STOP "${sessions[@]}"
}

# The hung server goes on: what waited on the mount is answered.
e2e_thaw_share() {
    local sessions
    mapfile -t sessions < <(e2e_share_sessions)
    ((${#sessions[@]} == 0)) || kill -CONT "${sessions[@]}" 2>/dev/null || true
}

# Ends a listener of ours (the variable PID_VARIABLE names it; emptied) and everything of its group:
# what it forked first, so that the listener reaps them, then the listener with whatever came
# meanwhile. The group is let go on first: a stopped process would never take the signal.
e2e_share_stop_listener() {
    local -n stop_pid=$1
    [[ -n "$stop_pid" ]] || return 0
    local beneath waits
    kill -CONT -- "-$stop_pid" 2>/dev/null || true
    mapfile -t beneath < <(e2e_share_beneath "$stop_pid")
    if ((${#beneath[@]} > 0)); then
        kill "${beneath[@]}" 2>/dev/null || true
        for ((waits = 0; waits < 20; waits++)); do
            [[ -n "$(e2e_share_beneath "$stop_pid")" ]] || break
            sleep 0.05
        done
    fi
    kill -- "-$stop_pid" 2>/dev/null || true
    for ((waits = 0; waits < 50; waits++)); do
        kill -0 "$stop_pid" 2>/dev/null || break
        sleep 0.1
    done
    # The group's id stays the listener's own while any of the group is left.
    [[ -z "$(pgrep -g "$stop_pid")" ]] || kill -KILL -- "-$stop_pid" 2>/dev/null || true
    wait "$stop_pid" 2>/dev/null || true
    stop_pid=""
}

# The file server is gone: the listener and its sessions end, the connection drops and every access
# to the mount fails at once.
e2e_stop_share_server() {
    e2e_share_stop_listener E2E_SHARE_SERVER_PID
}

# Unmounts the share (lazily, so that nothing still waiting on it holds it), ends its sshfs, and the
# forwarder if it had one.
e2e_unmount_share() {
    [[ -n "$E2E_SHARE_MOUNT" ]] || return 0
    if e2e_share_mounted; then
        fusermount3 -u -z "$E2E_SHARE_MOUNT" 2>/dev/null || fusermount -u -z "$E2E_SHARE_MOUNT" 2>/dev/null || true
    fi
    if [[ -n "$E2E_SSHFS_PID" ]]; then
        kill "$E2E_SSHFS_PID" 2>/dev/null || true
        wait "$E2E_SSHFS_PID" 2>/dev/null || true
        E2E_SSHFS_PID=""
    fi
    e2e_share_stop_listener E2E_SHARE_LINK_PID
}

# The file server is back after a stop: listening again on its port (or, if another took it meanwhile,
# on a free one), and the share mounted afresh.
e2e_restart_share() {
    e2e_start_share_server
    e2e_unmount_share
    e2e_mount_share
}

# Whatever happened: nothing is left stopped, the mount is gone before the test's folder is removed,
# and no server of ours runs on; then the clean-up this one took the place of.
e2e_stop_share_then_clean_up() {
    local status=$?
    set +e
    # What the screen showed while the share was still as the test left it.
    ((status == 0)) || [[ -z "$E2E_DISPLAY_PID" ]] || e2e_screenshot "$E2E_TMP/failure-before-share-clean-up.png"
    e2e_thaw_share
    e2e_stop_share_server
    e2e_unmount_share
    if e2e_share_mounted; then
        echo "the share is still mounted at $E2E_SHARE_MOUNT" >&2
        ((status != 0)) || status=1
    fi
    (exit "$status")
    eval "$E2E_SHARE_NEXT_TRAP"
}
