#!/usr/bin/env bash
# A personal site's size: 300 files (1-64 KiB) in 16 folders, mirrored as
# a user's script would run it, whole processes timed with their start-up:
# "SKYFERRY_BATCH=1 skyferry -aBench" (rule "新しいものだけ上書き", delete
# rule "全て削除") against `lftp -c "mirror -R --delete"`, each into its own
# folder of the same server, against the Python test server and vsftpd:
#   mirror_small_cold_<server>       first upload
#   mirror_small_unchanged_<server>  nothing changed
#   mirror_small_touched_<server>    5 % of the files edited, 1 % deleted
# Prints "NAME ratio=<ours/lftp> ours=<s> peer=<s> (lftp)".
#
#   bench/mirror_small.sh [BUILD_DIR]
#
# Each figure is the fastest of MIRROR_ROUNDS (default 5) rounds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake --build "$build" --target skyferry >/dev/null
program="$build/skyferry"

bench_name=small
source "$root/bench/mirror_servers.bash"

# start_python DIR: sets port, user, pass, home (the folder as the server
# names it).
start_python() {
  mkdir -p "$1"
  /usr/bin/python3 "$root/tests/uploader/ftpd.py" --root "$1" --port 0 > "$work/python.port" 2> "$work/python.err" &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/python.port" ] && break; sleep 0.1; done
  port=$(head -1 "$work/python.port"); user=user; pass=pass; home=""
}

run_ours() {  # PHASE ROUND
  local start end
  start=$(now)
  env -u DISPLAY HOME="$work/home" XDG_CONFIG_HOME="$work/cfg" XDG_DATA_HOME="$work/data" \
    XDG_RUNTIME_DIR="$work/run" SKYFERRY_BATCH=1 "$program" -aBench > "$work/ours-$1-$2.out" 2>&1 || {
    echo "our run failed:" >&2; cat "$work/ours-$1-$2.out" >&2; exit 1; }
  end=$(now)
  ours_time=$(awk "BEGIN { print $end - $start }")
}

run_lftp() {  # PHASE ROUND
  local start end
  start=$(now)
  lftp -c "set cmd:fail-exit yes; set ftp:passive-mode on; set net:max-retries 2; set ftp:ssl-allow no;
           open -u $user,$pass -p $port 127.0.0.1; mirror -R --delete --no-perms $site $home/lftp$2" \
    > "$work/lftp-$1-$2.out" 2>&1 || { echo "lftp failed:" >&2; cat "$work/lftp-$1-$2.out" >&2; exit 1; }
  end=$(now)
  peer_time=$(awk "BEGIN { print $end - $start }")
}

declare -A best_ours best_peer
phase() {  # SERVER PHASE ROUND
  run_ours "$2" "$3"; run_lftp "$2" "$3"
  local key="$1_$2"
  if [ -z "${best_ours[$key]:-}" ] || awk "BEGIN { exit !($ours_time < ${best_ours[$key]}) }"; then best_ours[$key]=$ours_time; fi
  if [ -z "${best_peer[$key]:-}" ] || awk "BEGIN { exit !($peer_time < ${best_peer[$key]}) }"; then best_peer[$key]=$peer_time; fi
}

site="$work/site"
mkdir -p "$work/home" "$work/data" "$work/run" "$work/cfg/Ostrivane/Skyferry"
chmod 700 "$work/run"
for server in python vsftpd; do
  "start_$server" "$work/served-$server"
  for round in $(seq "$rounds"); do
    make_site "$site"
    rm -f "$work/cfg/Ostrivane/Skyferry/"*.log
    printf '[Common]\r\nLatitude=5\r\n[Bench]\r\nHost=127.0.0.1\r\nUser=%s\r\nPass=%s\r\nPort=%s\r\nPasv=1\r\nDir=%s/ours%s\r\nLocal=%s\r\nOver=2\r\nCheckDate=1\r\nDelete=0\r\n' \
      "$user" "$pass" "$port" "$home" "$round" "$site" > "$work/cfg/Ostrivane/Skyferry/Skyferry.ini"
    phase "$server" cold "$round"
    phase "$server" unchanged "$round"
    touch_site "$site"
    phase "$server" touched "$round"
  done
done

for server in python vsftpd; do
  for p in cold unchanged touched; do
    k="${server}_$p"
    printf 'mirror_small_%s_%s ratio=%.3f ours=%.3fs peer=%.3fs (lftp)\n' "$p" "$server" \
      "$(awk "BEGIN { print ${best_ours[$k]} / ${best_peer[$k]} }")" "${best_ours[$k]}" "${best_peer[$k]}"
  done
done
exit 0
