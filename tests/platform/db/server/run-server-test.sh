#!/usr/bin/env bash
# Server mode for real: installs the Firebird server when missing, sets the SYSDBA
# password through embedded access to its security database (server stopped),
# binds the server to 127.0.0.1 only, starts it, runs the connection tests in
# host/port:path form and stops it again. Exit 77 (a skip, with the reason) where
# the server cannot be prepared or started.
set -uo pipefail
test_exe=$1
src=$(cd "$(dirname "$0")/../../../.." && pwd)
conf=/etc/firebird/3.0/firebird.conf
secdb=/var/lib/firebird/3.0/system/security3.fdb
initd=/etc/init.d/firebird3.0
port=3050

skip() { echo "SKIP: $*"; exit 77; }

[ "$(id -u)" -eq 0 ] || skip "server mode needs root (package install, security database, service start)"
bash "$src/scripts/install-deps" --server >/dev/null || skip "firebird3.0-server could not be installed"
[ -x "$initd" ] && [ -f "$conf" ] && [ -f "$secdb" ] || skip "no Firebird 3 server installation found"
if pidof fbguard >/dev/null 2>&1 || pidof firebird >/dev/null 2>&1; then
  skip "a Firebird server is already running; its password cannot be set while it runs"
fi
if ss -ltn 2>/dev/null | grep -q ":$port "; then
  skip "port $port is taken by another program"
fi

work=$(mktemp -d /tmp/vertan-server-XXXXXX)
conf_backup="$work/firebird.conf.orig"
cp -p "$conf" "$conf_backup"
started=0
cleanup() {
  if [ "$started" -eq 1 ]; then "$initd" stop >/dev/null 2>&1; fi
  cp -p "$conf_backup" "$conf"
  rm -rf "$work"
}
trap cleanup EXIT

# Listen on the loopback address only.
sed -i -E 's/^[[:space:]]*RemoteBindAddress[[:space:]]*=.*$//' "$conf"
printf '\nRemoteBindAddress = 127.0.0.1\nRemoteServicePort = %s\n' "$port" >> "$conf"

password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
printf "CREATE OR ALTER USER SYSDBA PASSWORD '%s' USING PLUGIN Srp;\nCOMMIT;\n" "$password" \
  | isql-fb -q -user SYSDBA "$secdb" >"$work/isql.log" 2>&1 \
  || { cat "$work/isql.log"; skip "the SYSDBA password could not be set in $secdb"; }

"$initd" start >"$work/start.log" 2>&1
started=1
for _ in $(seq 1 50); do
  ss -ltn 2>/dev/null | grep -q "127.0.0.1:$port " && break
  sleep 0.2
done
ss -ltn 2>/dev/null | grep -q "127.0.0.1:$port " || { cat "$work/start.log"; skip "the Firebird server did not start"; }
if ss -ltn 2>/dev/null | grep -E ":$port " | grep -vq "127.0.0.1:$port "; then
  echo "FAIL: the server listens beyond 127.0.0.1"; exit 1
fi

# The server runs as user firebird: the database folder must be its own.
dbdir="$work/db"
mkdir -p "$dbdir"
chown firebird:firebird "$dbdir"
chmod 770 "$dbdir"
chmod 711 "$work"

VERTAN_FB_SERVER="127.0.0.1/$port" VERTAN_FB_DIR="$dbdir" VERTAN_FB_PASSWORD="$password" \
  QT_QPA_PLATFORM=offscreen "$test_exe"
