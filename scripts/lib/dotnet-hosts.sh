# Sourced by the scripts that test .NET hosts of the package.
#
#   demo_server_start LOG     starts the demo server on a free port of 127.0.0.1,
#                             sets `server` (HOST:PORT) and `server_pid`; stop it
#                             with demo_server_stop (the caller's EXIT trap)
#   pe_machine FILE           prints a Windows binary's machine: 014c (x86), 8664 (x86-64)
# Expects $root, the repository's folder.

demo_server_start() {
  "$root/build/demo/zemlogin-demo-server" --port 0 >"$1" 2>&1 &
  server_pid=$!
  local port=
  for _ in $(seq 100); do
    port=$(sed -nE 's/.*listening on 127\.0\.0\.1:([0-9]+).*/\1/p' "$1")
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { cat "$1"; return 1; }
  server=127.0.0.1:$port
}

demo_server_stop() {
  [ -n "${server_pid:-}" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  return 0
}

pe_machine() {
  local offset
  offset=$(od -An -t u4 -j 60 -N 4 "$1" 2>/dev/null | tr -d ' ')
  [ -n "$offset" ] || return 1
  od -An -t x2 -j $((offset + 4)) -N 2 "$1" | tr -d ' '
}
