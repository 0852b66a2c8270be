# Waiting with a deadline, for the test scripts that wait for a window, a
# file or a process. Sourced; defines:
#   wait_for TENTHS COMMAND...  runs COMMAND every tenth of a second until it
#   succeeds, for at most TENTHS tenths; the status says whether it did.
wait_for() {
  local tenths=$1 i
  shift
  for ((i = 0; i < tenths; i++)); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  return 1
}
