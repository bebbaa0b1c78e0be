# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the external host tests: sourced, not run.
# Every test works in its own temporary folder, starts its own servers and stops them on exit,
# failure included, and ends with one plain result line.

TEST_NAME=${TEST_NAME:-$(basename "$0" .sh)}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/tidelark-${TEST_NAME}.XXXXXX")
STARTED_PIDS=()
JACK_SERVER=""

fail() {
  echo "FAIL: ${TEST_NAME}: $*"
  exit 1
}

# A missing host is a failure that says which Debian package brings it.
need() {
  local program=$1 package=$2
  command -v "$program" > /dev/null || fail "'$program' not found: install the Debian package $package (scripts/install-deps.sh)"
}

# Stops a process this test started: TERM, then KILL if it is still there after 5 s.
stop_pid() {
  local pid=$1 i
  kill -TERM "$pid" 2> /dev/null || return 0
  for i in $(seq 50); do
    kill -0 "$pid" 2> /dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$pid" 2> /dev/null || true
}

cleanup() {
  local status=$? i
  for ((i = ${#STARTED_PIDS[@]} - 1; i >= 0; i--)); do
    stop_pid "${STARTED_PIDS[i]}"
  done
  # JACK leaves semaphores named after its server in /dev/shm.
  [ -n "$JACK_SERVER" ] && rm -f /dev/shm/jack_sem.*_"${JACK_SERVER}"_* 2> /dev/null
  if [ "$status" -ne 0 ] && [ -n "${KEEP_LOGS:-}" ]; then
    echo "logs kept in $WORK"
  else
    rm -rf "$WORK"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
  local tenths=$1 i
  shift
  for ((i = 0; i < tenths; i++)); do
    "$@" > /dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# The LV2 port symbol of a parameter's display name: lower case, every run of characters
# other than a-z and 0-9 turned into "_".
port_symbol() {
  printf '%s' "$1" | tr 'A-Z' 'a-z' | sed -E 's/[^a-z0-9]+/_/g'
}

# Starts jackd with the dummy backend on a server name of this test only.
start_jack() {
  need jackd jackd2
  need jack_wait jackd2
  JACK_SERVER="tidelark_${TEST_NAME}_$$"
  export JACK_DEFAULT_SERVER=$JACK_SERVER
  export JACK_NO_AUDIO_RESERVATION=1
  jackd --no-realtime -n "$JACK_SERVER" -d dummy -r 48000 -p 512 > "$WORK/jackd.log" 2>&1 &
  STARTED_PIDS+=($!)
  jack_wait --wait --timeout 10 > /dev/null 2>&1 || { cat "$WORK/jackd.log"; fail "jackd did not start"; }
}

# Runs a host program, with the sanitizer runtime preloaded when the bundle is instrumented.
run_host() {
  if [ -n "${HOST_PRELOAD:-}" ]; then
    LD_PRELOAD=$HOST_PRELOAD "$@"
  else
    "$@"
  fi
}

# Starts a host program in the background (the sanitizer runtime preloaded as above) and
# records its process id for the clean-up. Its standard input is the caller's (a background
# command would otherwise read /dev/null).
start_host() {
  (
    [ -n "${HOST_PRELOAD:-}" ] && export LD_PRELOAD=$HOST_PRELOAD
    exec "$@"
  ) <&0 &
  STARTED_PIDS+=($!)
}
