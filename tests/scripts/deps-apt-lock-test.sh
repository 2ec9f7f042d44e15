#!/usr/bin/env bash
# scripts/deps.sh against a stand-in apt: while another package run holds apt's lock it
# waits, says so, and goes on once the lock is free; a lock held past the time-out, or any
# other failure, stops it with apt's own words.
set -uo pipefail

deps="$(cd "$(dirname "$0")/../.." && pwd)/scripts/deps.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A stand-in for apt-get that meets a held lock for its first LOCKED_CALLS calls, and a
# dpkg-query that finds one package missing; the script runs as root. Its lines are apt's
# own: a lock another run holds, and a lock file the caller may not open.
mkdir -p "$work/bin"
cat >"$work/bin/apt-get" <<'FAKE'
#!/usr/bin/env bash
count=$(($(cat "$CALLS" 2>/dev/null || echo 0) + 1))
echo "$count" >"$CALLS"
echo "$*" >>"$CALLS.log"
if [ -n "${NOT_PERMITTED:-}" ]; then
    echo "E: Could not open lock file /var/lib/dpkg/lock-frontend - open (13: Permission denied)" >&2
    echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), are you root?" >&2
    exit 100
fi
if [ -n "${OTHER_FAILURE:-}" ]; then
    echo "E: Unable to locate package $OTHER_FAILURE" >&2
    exit 100
fi
if [ "$count" -le "$LOCKED_CALLS" ]; then
    case "$*" in
    *update*)
        echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (unattended-upgr)" >&2
        echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
        ;;
    *)
        echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (unattended-upgr)" >&2
        echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
        ;;
    esac
    exit 100
fi
FAKE
printf '#!/bin/sh\necho 0\n' >"$work/bin/id"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
chmod +x "$work/bin/"*

# Runs deps.sh; sets `status` and `said` (what it wrote on standard error).
run() {
    rm -f "$work/calls" "$work/calls.log"
    said=$(env PATH="$work/bin:$PATH" CALLS="$work/calls" DEPS_APT_LOCK_POLL=1 "$@" bash "$deps" run 2>&1 >/dev/null)
    status=$?
}

expect() {
    if ! eval "$2"; then
        echo "FAIL: $1 ($2); it said:" >&2
        echo "$said" >&2
        failures=$((failures + 1))
    fi
}

run LOCKED_CALLS=2 DEPS_APT_LOCK_TIMEOUT=60
expect "a lock that frees is waited for" '[ "$status" -eq 0 ]'
expect "the wait is said once" '[ "$(grep -c "waiting up to 60 s" <<<"$said")" -eq 1 ]'
expect "the lists are updated, then the packages installed" \
    '[ "$(cut -d" " -f3 "$work/calls.log" | tr "\n" " ")" = "update update update install " ]'

run LOCKED_CALLS=1000 DEPS_APT_LOCK_TIMEOUT=2
expect "a lock held past the time-out stops it" '[ "$status" -ne 0 ]'
expect "giving up is said with the holder" \
    'grep -q "gave up" <<<"$said" && grep -q "process 4242 (unattended-upgr)" <<<"$said"'

run LOCKED_CALLS=0 OTHER_FAILURE=nothing-such DEPS_APT_LOCK_TIMEOUT=60
expect "another failure stops it at once" '[ "$status" -ne 0 ] && [ "$(cat "$work/calls")" -eq 1 ]'
expect "with apt's words and no wait" \
    'grep -q "Unable to locate package" <<<"$said" && ! grep -q waiting <<<"$said"'

# A lock file apt may not open is no lock another run holds: waiting would not help.
run LOCKED_CALLS=0 NOT_PERMITTED=1 DEPS_APT_LOCK_TIMEOUT=60
expect "a permission error stops it at once" '[ "$status" -ne 0 ] && [ "$(cat "$work/calls")" -eq 1 ]'
expect "with apt's words and no wait" \
    'grep -q "are you root?" <<<"$said" && ! grep -q waiting <<<"$said"'

exit $((failures > 0))
