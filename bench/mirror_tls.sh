#!/usr/bin/env bash
# Encrypted mirroring: a site of 300 files (1-64 KiB) in 16 folders sent to
# vsftpd with TLS (explicit AUTH TLS, protected data connections that must
# resume the control session, a certificate signed by a CA this script
# makes with openssl), whole processes timed with their start-up:
# "SKYFERRY_BATCH=1 skyferry -aBench" with "暗号化" = 明示的TLS (rule
# "新しいものだけ上書き", delete rule "全て削除") against
# `lftp -c "mirror -R --delete"` with ftp:ssl-force, each into its own
# folder of the same server; both trust the script's CA:
#   mirror_tls_cold       first upload
#   mirror_tls_unchanged  nothing changed
#   mirror_tls_touched    5 % of the files edited, 1 % deleted
# Prints "NAME ratio=<ours/lftp> ours=<s> peer=<s> (lftp)".
#
#   bench/mirror_tls.sh [BUILD_DIR]
#
# Each figure is the fastest of MIRROR_ROUNDS (default 5) rounds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target skyferry >/dev/null
program="$build/skyferry"

bench_name=tls
source "$root/bench/mirror_servers.bash"

# A CA, and a server certificate for 127.0.0.1 that it signs.
make_certificate() {
  local d="$work/tls"
  mkdir -p "$d"
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -keyout "$d/ca.key" -out "$d/ca.pem" \
    -subj '/CN=Bench CA' -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign 2>/dev/null
  openssl req -newkey rsa:2048 -nodes -keyout "$d/server.key" -out "$d/server.csr" -subj '/CN=bench server' 2>/dev/null
  printf 'subjectAltName=IP:127.0.0.1\n' > "$d/ext.cnf"
  openssl x509 -req -in "$d/server.csr" -CA "$d/ca.pem" -CAkey "$d/ca.key" -CAcreateserial -days 2 \
    -out "$d/server.pem" -extfile "$d/ext.cnf" 2>/dev/null
  ca="$d/ca.pem"
}

run_ours() {  # PHASE ROUND
  local start end
  start=$(now)
  env -u DISPLAY HOME="$work/home" XDG_CONFIG_HOME="$work/cfg" XDG_DATA_HOME="$work/data" \
    XDG_RUNTIME_DIR="$work/run" SSL_CERT_FILE="$ca" SKYFERRY_BATCH=1 "$program" -aBench \
    > "$work/ours-$1-$2.out" 2>&1 || { echo "our run failed:" >&2; cat "$work/ours-$1-$2.out" >&2; exit 1; }
  end=$(now)
  ours_time=$(awk "BEGIN { print $end - $start }")
}

run_lftp() {  # PHASE ROUND
  local start end
  start=$(now)
  lftp -c "set cmd:fail-exit yes; set ftp:passive-mode on; set net:max-retries 2; set ftp:ssl-force yes;
           set ftp:ssl-protect-data yes; set ssl:ca-file $ca;
           open -u $user,$pass -p $port 127.0.0.1; mirror -R --delete --no-perms $site $home/lftp$2" \
    > "$work/lftp-$1-$2.out" 2>&1 || { echo "lftp failed:" >&2; cat "$work/lftp-$1-$2.out" >&2; exit 1; }
  end=$(now)
  peer_time=$(awk "BEGIN { print $end - $start }")
}

check_same() {  # ROUND: both mirrors hold every file of the site
  local site_files ours lftp
  site_files=$(cd "$site" && find . -type f | wc -l)
  ours=$(cd "$home/ours$1" && find . -type f | wc -l)
  lftp=$(cd "$home/lftp$1" && find . -type f | wc -l)
  [ "$ours" = "$site_files" ] && [ "$lftp" = "$site_files" ] || {
    echo "files: site $site_files, ours $ours, lftp $lftp" >&2; exit 1; }
}

declare -A best_ours best_peer
phase() {  # PHASE ROUND
  run_ours "$1" "$2"; run_lftp "$1" "$2"; check_same "$2"
  if [ -z "${best_ours[$1]:-}" ] || awk "BEGIN { exit !($ours_time < ${best_ours[$1]}) }"; then best_ours[$1]=$ours_time; fi
  if [ -z "${best_peer[$1]:-}" ] || awk "BEGIN { exit !($peer_time < ${best_peer[$1]}) }"; then best_peer[$1]=$peer_time; fi
}

site="$work/site"
mkdir -p "$work/home" "$work/data" "$work/run" "$work/cfg/Ostrivane/Skyferry"
chmod 700 "$work/run"
make_certificate
if [ "$(id -u)" = 0 ]; then chown -R 65534:65534 "$work/tls"; fi  # the server reads its key as nobody
start_vsftpd "$work/served" "ssl_enable=YES
allow_anon_ssl=YES
force_anon_logins_ssl=YES
force_anon_data_ssl=YES
rsa_cert_file=$work/tls/server.pem
rsa_private_key_file=$work/tls/server.key"
for round in $(seq "$rounds"); do
  make_site "$site"
  rm -f "$work/cfg/Ostrivane/Skyferry/"*.log
  printf '[Common]\r\nLatitude=5\r\n[Bench]\r\nHost=127.0.0.1\r\nUser=%s\r\nPass=%s\r\nPort=%s\r\nPasv=1\r\nEncryption=1\r\nDir=%s/ours%s\r\nLocal=%s\r\nOver=2\r\nCheckDate=1\r\nDelete=0\r\n' \
    "$user" "$pass" "$port" "$home" "$round" "$site" > "$work/cfg/Ostrivane/Skyferry/Skyferry.ini"
  phase cold "$round"
  phase unchanged "$round"
  touch_site "$site"
  phase touched "$round"
done

for p in cold unchanged touched; do
  printf 'mirror_tls_%s ratio=%.3f ours=%.3fs peer=%.3fs (lftp)\n' "$p" \
    "$(awk "BEGIN { print ${best_ours[$p]} / ${best_peer[$p]} }")" "${best_ours[$p]}" "${best_peer[$p]}"
done
[ -n "${BENCH_KEEP:-}" ] && cp -r "$work" "$BENCH_KEEP"
exit 0
