# Sourced by the scripts that test .NET hosts of the package.
#
#   demo_server_start LOG [ARGS...]
#                             starts the demo server (with ARGS) on a free port of
#                             127.0.0.1 and sets `server` (HOST:PORT); demo_server_stop
#                             (the caller's EXIT trap) stops every one started
#   local_nuget_config DIR PACKAGES
#                             writes DIR/nuget.config, whose one source is PACKAGES
#   pe_machine FILE           prints a Windows binary's machine: 014c (x86), 8664 (x86-64)
#   step NAME COMMAND...      runs one check, adds NAME to the caller's `failed` when it fails
#   result_line LABEL NO_RESULT
#                             prints "LABEL: P passed, F failed" from `passed` and `failed`
#                             and returns 1 on a failure or when there was no result
#                             (saying NO_RESULT on stderr)
# Expects $root, the repository's folder.

server_pids=()
demo_server_start() {
  local log=$1
  shift
  "$root/build/demo/zemlogin-demo-server" --port 0 "$@" >"$log" 2>&1 &
  server_pids+=($!)
  local port=
  for _ in $(seq 100); do
    port=$(sed -nE 's/.*listening on 127\.0\.0\.1:([0-9]+).*/\1/p' "$log")
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { cat "$log"; return 1; }
  server=127.0.0.1:$port
}

demo_server_stop() {
  [ ${#server_pids[@]} -gt 0 ] && kill "${server_pids[@]}" 2>/dev/null && wait "${server_pids[@]}" 2>/dev/null
  return 0
}

local_nuget_config() {
  cat >"$1/nuget.config" <<CONFIG
<?xml version="1.0" encoding="utf-8"?>
<configuration>
  <packageSources>
    <add key="zemlogin-local" value="$2" />
  </packageSources>
</configuration>
CONFIG
}

pe_machine() {
  local offset
  offset=$(od -An -t u4 -j 60 -N 4 "$1" 2>/dev/null | tr -d ' ')
  [ -n "$offset" ] || return 1
  od -An -t x2 -j $((offset + 4)) -N 2 "$1" | tr -d ' '
}

step() {
  local name=$1
  shift
  echo "--> $name"
  "$@" || failed+=("$name")
}

result_line() {
  local status=0
  if [ -z "${passed:-}" ] || [ "$passed" -eq 0 ]; then
    echo "$2" >&2
    status=1
  elif [ "$failed" -ne 0 ]; then
    status=1
  fi
  echo "$1: ${passed:-0} passed, ${failed:-0} failed"
  return $status
}
