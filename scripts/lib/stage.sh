# Sourced by the test scripts: one stage of a run, timed and summed up.
#
#   stage NAME COMMAND...
#
# Prints "==> NAME", runs COMMAND, then appends to the array `summary` a line
# "NAME  ok|FAILED  Ns" and, when COMMAND failed, NAME to the array `failed`.
# The caller declares both arrays. Settings, read at each call:
#   stage_width            width of the name column (default 28)
#   stage_log              a file that gets the stage's output too (default: none)
#   stage_returns_failure  1: return 1 when COMMAND failed, for `stage ... || continue`;
#                          otherwise (default) return 0, so that `set -e` scripts go on
#                          to the next stage and decide at the end
stage() {
  local name=$1; shift
  local start=$SECONDS
  local width=${stage_width:-28}
  local status=0
  echo "==> $name"
  if [ -n "${stage_log:-}" ]; then
    "$@" 2>&1 | tee -a "$stage_log" || status=$?
  else
    "$@" || status=$?
  fi
  if [ "$status" -eq 0 ]; then
    summary+=("$(printf "%-${width}s ok     %4ss" "$name" $((SECONDS - start)))")
    return 0
  fi
  summary+=("$(printf "%-${width}s FAILED %4ss" "$name" $((SECONDS - start)))")
  failed+=("$name")
  [ "${stage_returns_failure:-0}" = 1 ] && return 1
  return 0
}
