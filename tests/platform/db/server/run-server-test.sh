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

# The lock folder a test run gives its embedded tests is not the server's: a server
# started with it (inherited through the init script) cannot write there and never
# comes up.
unset FIREBIRD_LOCK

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

# The server keeps its lock files in $fblock and runs as user firebird. A root process
# that opened a database there with the embedded engine (an older build of the program,
# isql-fb run by hand) leaves files only root may open, and the server then refuses
# every login. (The engine hands its lock files to user firebird when that user exists;
# before the server package is installed it does not.) With VERTAN_PLANT_ROOT_LOCK=1
# this script first plants such files, as that root process leaves them, to show that
# the run does not depend on what ran before it.
fblock=/tmp/firebird
if [ "${VERTAN_PLANT_ROOT_LOCK:-0}" = 1 ]; then
  echo 'SELECT 1 FROM RDB$DATABASE;' | env -u FIREBIRD_LOCK isql-fb -q -user SYSDBA "$secdb" >"$work/plant.log" 2>&1 \
    || { cat "$work/plant.log"; echo "FAIL: could not plant root's lock files"; exit 1; }
  chown root:root "$fblock" "$fblock"/* && chmod 0770 "$fblock" && chmod 0660 "$fblock"/* \
    || { echo "FAIL: no lock files to plant in $fblock"; exit 1; }
fi

# Setting the password opens the security database with the embedded engine: it takes a
# lock folder of its own so that it leaves nothing in the server's.
password=$(head -c 12 /dev/urandom | od -An -tx1 | tr -d ' \n')
mkdir -p "$work/lock"
printf "CREATE OR ALTER USER SYSDBA PASSWORD '%s' USING PLUGIN Srp;\nCOMMIT;\n" "$password" \
  | FIREBIRD_LOCK="$work/lock" isql-fb -q -user SYSDBA "$secdb" >"$work/isql.log" 2>&1 \
  || { cat "$work/isql.log"; skip "the SYSDBA password could not be set in $secdb"; }

# No server runs now: whatever lock files are left in its folder become its own again.
if [ -d "$fblock" ]; then
  find "$fblock" \! -user firebird -exec chown firebird:firebird {} +
fi

"$initd" start >"$work/start.log" 2>&1
started=1
for _ in $(seq 1 50); do
  ss -ltn 2>/dev/null | grep -q "127.0.0.1:$port " && break
  sleep 0.2
done
if ! ss -ltn 2>/dev/null | grep -q "127.0.0.1:$port "; then
  cat "$work/start.log"
  # After a plant the server not starting is the fault this run is there to catch.
  [ "${VERTAN_PLANT_ROOT_LOCK:-0}" = 1 ] && { echo "FAIL: the Firebird server did not start"; exit 1; }
  skip "the Firebird server did not start"
fi
if ss -ltn 2>/dev/null | grep -E ":$port " | grep -vq "127.0.0.1:$port "; then
  echo "FAIL: the server listens beyond 127.0.0.1"; exit 1
fi

# The server runs as user firebird: the database folder must be its own.
dbdir="$work/db"
mkdir -p "$dbdir"
chown firebird:firebird "$dbdir"
chmod 770 "$dbdir"
chmod 711 "$work"

VERTAN_FB_SERVER="127.0.0.1/$port" VERTAN_FB_DIR="$dbdir" VERTAN_FB_PASSWORD="$password" VERTAN_FB_INITD="$initd" \
  QT_QPA_PLATFORM=offscreen "$test_exe" "${@:2}"
