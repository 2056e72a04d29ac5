#!/usr/bin/env bash
# Mirrors a generated site of 2,000 files (1-256 KiB) in 40 folders to a
# pyftpdlib server on loopback, with our automatic run (rule "新しいものだけ
# 上書き", delete rule "全て削除") and with `lftp -c "mirror -R --delete"`,
# each into its own folder of the same server:
#   mirror_cold       first upload
#   mirror_unchanged  nothing changed
#   mirror_touched    5 % of the files edited, 1 % deleted
# Prints "NAME ratio=<ours/lftp> ours=<s> peer=<s> (lftp) commands=<ours>/<lftp>",
# commands counted by the server.
#
#   bench/mirror.sh [BUILD_DIR]
#
# The whole sequence runs MIRROR_ROUNDS times (default 3) on fresh folders;
# each figure is the fastest round, which keeps a busy machine's noise out.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target bench_mirror_run >/dev/null
driver="$build/bench_mirror_run"

work=$(mktemp -d /tmp/bench-mirror-XXXXXX)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

rounds=${MIRROR_ROUNDS:-3}

# The site: 40 folders (some nested), 2,000 files, sizes 1-256 KiB; about a
# quarter are pages sent in ASCII mode. Dated a day back, as an upload image
# made earlier. The same site every round.
make_site() { rm -rf "$1"; /usr/bin/python3 "$root/bench/mirror_site.py" make "$1" 2000 40 256; }
touch_site() { /usr/bin/python3 "$root/bench/mirror_site.py" touch "$1"; }

site="$work/site"
served="$work/served"
log="$work/commands.log"
mkdir -p "$served"
: > "$log"
/usr/bin/python3 "$root/tests/uploader/ftpd.py" --root "$served" --port 0 --log "$log" > "$work/port" 2> "$work/ftpd.err" &
server_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(head -1 "$work/port")

now() { date +%s.%N; }
commands_so_far() { wc -l < "$log"; }

# run_ours PHASE ROUND / run_lftp PHASE ROUND: set *_time and *_commands.
run_ours() {
  local before start end
  before=$(commands_so_far); start=$(now)
  "$driver" "$work/Skyferry.ini" Bench "$work/records" > "$work/ours-$1-$2.out" 2> "$work/ours-$1-$2.err" || {
    echo "our run failed:" >&2; cat "$work/ours-$1-$2.out" "$work/ours-$1-$2.err" >&2; exit 1; }
  end=$(now)
  ours_time=$(awk "BEGIN { print $end - $start }")
  ours_commands=$(( $(commands_so_far) - before ))
}

run_lftp() {
  local before start end
  before=$(commands_so_far); start=$(now)
  lftp -c "set cmd:fail-exit yes; set ftp:passive-mode on; set net:max-retries 2; set ftp:ssl-allow no;
           open -u user,pass -p $port 127.0.0.1; mirror -R --delete --no-perms $site /lftp$2" \
    > "$work/lftp-$1-$2.out" 2>&1 || { echo "lftp failed:" >&2; cat "$work/lftp-$1-$2.out" >&2; exit 1; }
  end=$(now)
  peer_time=$(awk "BEGIN { print $end - $start }")
  peer_commands=$(( $(commands_so_far) - before ))
}

check_same() {
  local a b
  a=$(cd "$served/ours$1" && find . -type f | wc -l)
  b=$(cd "$site" && find . -type f | wc -l)
  [ "$a" = "$b" ] || { echo "our mirror has $a files, the site $b" >&2; exit 1; }
}

declare -A best_ours best_peer commands_ours commands_peer
phase() {  # PHASE ROUND
  run_ours "$1" "$2"; run_lftp "$1" "$2"; check_same "$2"
  if [ -z "${best_ours[$1]:-}" ] || awk "BEGIN { exit !($ours_time < ${best_ours[$1]}) }"; then best_ours[$1]=$ours_time; fi
  if [ -z "${best_peer[$1]:-}" ] || awk "BEGIN { exit !($peer_time < ${best_peer[$1]}) }"; then best_peer[$1]=$peer_time; fi
  commands_ours[$1]=$ours_commands
  commands_peer[$1]=$peer_commands
}

for round in $(seq "$rounds"); do
  make_site "$site"
  mkdir -p "$served/ours$round"
  rm -rf "$work/records"; mkdir -p "$work/records"
  printf '[Common]\r\nLatitude=5\r\n[Bench]\r\nHost=127.0.0.1\r\nUser=user\r\nPass=pass\r\nPort=%s\r\nPasv=1\r\nDir=/ours%s\r\nLocal=%s\r\nOver=2\r\nCheckDate=1\r\nDelete=0\r\n' \
    "$port" "$round" "$site" > "$work/Skyferry.ini"
  phase cold "$round"
  phase unchanged "$round"
  touch_site "$site"
  phase touched "$round"
  rm -rf "$served/ours$round" "$served/lftp$round"
done

for p in cold unchanged touched; do
  printf 'mirror_%s ratio=%.3f ours=%.3fs peer=%.3fs (lftp) commands=%d/%d\n' "$p" \
    "$(awk "BEGIN { print ${best_ours[$p]} / ${best_peer[$p]} }")" "${best_ours[$p]}" "${best_peer[$p]}" \
    "${commands_ours[$p]}" "${commands_peer[$p]}"
done
[ -n "${BENCH_KEEP:-}" ] && cp -r "$work" "$BENCH_KEEP"
exit 0
