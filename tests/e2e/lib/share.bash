# Shared steps for a real network share beside the private X server: an SSH server of the test's own on
# the loopback address, one folder of the test's temporary folder mounted from it through sshfs (a
# real FUSE file system, whose every open and write goes over the connection), and ways to make that
# share fail as a school's file server fails: gone (the server stopped: every access errors at once),
# or hung (the server stopped dead: every access waits until it goes on). Sourced by the tests after
# lib/x11.bash's e2e_start_display (and after e2e_start_idle_sound_server where a test has one: the
# share's clean-up runs first and then hands over to the clean-up it found); not a test itself.

# shellcheck source-path=SCRIPTDIR
source "$(dirname "${BASH_SOURCE[0]}")/x11.bash"

E2E_SHARE=""         # the shared folder as the server holds it: what a teacher finds on the file server
E2E_SHARE_MOUNT=""   # the same folder as the trainers' computer sees it, through the mount
E2E_SHARE_PORT=""
E2E_SSHD_PID=""
E2E_SSHFS_PID=""
E2E_SHARE_NEXT_TRAP=""
# A command the client reaches the server through instead of its own connection, as ssh's
# ProxyCommand (%h and %p the server's address and port): a benchmark's slow link. Set before mounting.
E2E_SHARE_PROXY=""

# Starts the server and mounts its folder. The server and the client read only the files made here,
# never the system's own SSH configuration, keys or service.
e2e_start_share() {
    [[ -n "$E2E_TMP" ]] || e2e_fail "the share needs the test's folder: start the display first"
    # The clean-up in force, from its line "trap -- 'COMMAND' EXIT".
    local trap_words=()
    eval "trap_words=($(trap -p EXIT))"
    E2E_SHARE_NEXT_TRAP=${trap_words[2]:-e2e_cleanup}
    trap e2e_stop_share_then_clean_up EXIT

    local dir="$E2E_TMP/sshd"
    mkdir -p "$dir" "$E2E_TMP/server/results" "$E2E_TMP/share"
    # The mount table names the mount point by its real path.
    E2E_SHARE="$E2E_TMP/server/results" E2E_SHARE_MOUNT=$(realpath "$E2E_TMP/share")
    ssh-keygen -q -t ed25519 -N '' -C vexar-test-host -f "$dir/host_key" || e2e_fail "no host key"
    ssh-keygen -q -t ed25519 -N '' -C vexar-test-user -f "$dir/user_key" || e2e_fail "no user key"
    cp "$dir/user_key.pub" "$dir/authorized_keys"
    # The client knows the server by this key alone, whatever port it listens on.
    printf 'vexar-test-share %s\n' "$(cut -d' ' -f1,2 "$dir/host_key.pub")" >"$dir/known_hosts"
    # The server's privilege separation needs its empty folder; the system's sshd makes it at boot.
    [[ -d /run/sshd ]] || mkdir -p /run/sshd || e2e_fail "sshd needs /run/sshd"
    e2e_start_share_server
    e2e_mount_share
}

# Starts the SSH server in the foreground of a job of ours, on the port it had or else on a free one:
# a port is tried at random among the unprivileged ones, and another once the server says it is taken.
e2e_start_share_server() {
    local dir="$E2E_TMP/sshd" sshd tries waits
    sshd=$(PATH="$PATH:/usr/sbin:/sbin" command -v sshd) || e2e_fail "sshd is not installed (openssh-server)"
    for ((tries = 0; tries < 20; tries++)); do
        [[ -n "$E2E_SHARE_PORT" ]] || E2E_SHARE_PORT=$((20000 + RANDOM % 40000))
        # Files are created with the mode the client asks for (less 022, as a file server's mask).
        cat >"$dir/sshd_config" <<CONFIG
Port $E2E_SHARE_PORT
ListenAddress 127.0.0.1
HostKey $dir/host_key
PidFile $dir/sshd.pid
AuthorizedKeysFile $dir/authorized_keys
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
UsePAM no
StrictModes no
PrintMotd no
X11Forwarding no
AllowTcpForwarding no
LogLevel INFO
Subsystem sftp internal-sftp -u 022
CONFIG
        "$sshd" -D -e -f "$dir/sshd_config" >"$dir/sshd.log" 2>&1 &
        E2E_SSHD_PID=$!
        for ((waits = 0; waits < 100; waits++)); do
            grep -q 'Server listening on' "$dir/sshd.log" && return 0
            kill -0 "$E2E_SSHD_PID" 2>/dev/null || break
            sleep 0.05
        done
        kill "$E2E_SSHD_PID" 2>/dev/null || true
        wait "$E2E_SSHD_PID" 2>/dev/null || true
        E2E_SSHD_PID=""
        grep -q 'Address already in use' "$dir/sshd.log" || e2e_fail "sshd did not start: $(cat "$dir/sshd.log")"
        E2E_SHARE_PORT=""
    done
    e2e_fail "sshd found no free port"
}

# Mounts the server's folder with sshfs, kept in the foreground of a job of ours so that the clean-up
# can end it. reconnect: while the server is away each access fails at once (an error, as a share that
# is gone gives) and the mount stays, rather than sshfs ending and leaving the bare local folder in
# its place; once the server is back the next access connects again.
e2e_mount_share() {
    local dir="$E2E_TMP/sshd" waits proxy=()
    command -v sshfs >/dev/null || e2e_fail "sshfs is not installed"
    [[ -z "$E2E_SHARE_PROXY" ]] || proxy=(-o "ProxyCommand=$E2E_SHARE_PROXY")
    sshfs -f -F /dev/null -p "$E2E_SHARE_PORT" \
        -o "IdentityFile=$dir/user_key,IdentitiesOnly=yes,UserKnownHostsFile=$dir/known_hosts" \
        -o HostKeyAlias=vexar-test-share,StrictHostKeyChecking=yes,BatchMode=yes,LogLevel=ERROR \
        -o reconnect "${proxy[@]}" \
        "$(id -un)@127.0.0.1:$E2E_SHARE" "$E2E_SHARE_MOUNT" >>"$dir/sshfs.log" 2>&1 &
    E2E_SSHFS_PID=$!
    for ((waits = 0; waits < 100; waits++)); do
        e2e_share_mounted && return 0
        kill -0 "$E2E_SSHFS_PID" 2>/dev/null || break
        sleep 0.05
    done
    e2e_fail "the share was not mounted: $(cat "$dir/sshfs.log" "$dir/sshd.log")"
}

# Whether the share is mounted, from the mount table: asking the mount point itself (mountpoint) would
# wait on a hung share and fail on a gone one.
e2e_share_mounted() {
    [[ -n "$E2E_SHARE_MOUNT" ]] && awk -v point="$E2E_SHARE_MOUNT" '$5 == point { found = 1 } END { exit !found }' /proc/self/mountinfo
}

# The server's processes serving the mount: the session that sshd forked for the client, and its
# sftp process beneath.
e2e_share_sessions() {
    [[ -n "$E2E_SSHD_PID" ]] || return 0
    local parents=("$E2E_SSHD_PID") children=() pid
    while ((${#parents[@]} > 0)); do
        children=()
        for pid in "${parents[@]}"; do
            mapfile -t -O "${#children[@]}" children < <(pgrep -P "$pid" || true)
        done
        ((${#children[@]} == 0)) || printf '%s\n' "${children[@]}"
        parents=("${children[@]}")
    done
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

# The file server is gone: sshd and its sessions end (a stopped one is let go on first, or it would
# never take the signal), the connection drops and every access to the mount fails at once.
e2e_stop_share_server() {
    local sessions waits
    mapfile -t sessions < <(e2e_share_sessions)
    if ((${#sessions[@]} > 0)); then
        kill -CONT "${sessions[@]}" 2>/dev/null || true
        kill "${sessions[@]}" 2>/dev/null || true
    fi
    if [[ -n "$E2E_SSHD_PID" ]]; then
        kill "$E2E_SSHD_PID" 2>/dev/null || true
        for ((waits = 0; waits < 50; waits++)); do
            kill -0 "$E2E_SSHD_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$E2E_SSHD_PID" 2>/dev/null || true
        wait "$E2E_SSHD_PID" 2>/dev/null || true
        E2E_SSHD_PID=""
    fi
    ((${#sessions[@]} == 0)) || kill -KILL "${sessions[@]}" 2>/dev/null || true
}

# Unmounts the share (lazily, so that nothing still waiting on it holds it) and ends its sshfs.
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
}

# The file server is back after a stop: sshd again on its port, and the share mounted afresh.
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
