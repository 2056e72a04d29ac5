# Servers of the whole-process mirror benchmarks (sourced by mirror_small.sh
# and mirror_tls.sh; not a benchmark itself). Expects $root and $bench_name;
# makes $work (a folder of the run), the array pids (processes to stop at
# the end), $rounds, and the 300-file site of both benchmarks.

work=$(mktemp -d "/tmp/bench-$bench_name-XXXXXX")
chmod 755 "$work"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -- "-$p" 2>/dev/null || kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
rounds=${MIRROR_ROUNDS:-5}

make_site() { rm -rf "$1"; /usr/bin/python3 "$root/bench/mirror_site.py" make "$1" 300 16 64; }
touch_site() { /usr/bin/python3 "$root/bench/mirror_site.py" touch "$1"; }

free_port() { /usr/bin/python3 -c 'import socket;s=socket.socket();s.bind(("127.0.0.1",0));print(s.getsockname()[1])'; }
now() { date +%s.%N; }

# start_vsftpd DIR [EXTRA_CONFIG]: vsftpd on 127.0.0.1 serving DIR to the
# anonymous account (as nobody when run as root), with EXTRA_CONFIG lines
# added to its configuration; sets port, user, pass, home (the folder as
# the server names it).
start_vsftpd() {
  local name=$(id -un)
  if [ "$(id -u)" = 0 ]; then name=$(getent passwd 65534 | cut -d: -f1); fi
  mkdir -p "$1/site"
  port=$(free_port)
  cat > "$work/vsftpd.conf" <<CONF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$port
background=NO
run_as_launching_user=YES
anonymous_enable=YES
no_anon_password=YES
anon_root=$1
ftp_username=$name
local_enable=NO
write_enable=YES
anon_upload_enable=YES
anon_mkdir_write_enable=YES
anon_other_write_enable=YES
anon_world_readable_only=NO
anon_umask=022
seccomp_sandbox=NO
utf8_filesystem=YES
ascii_upload_enable=YES
xferlog_enable=NO
use_localtime=YES
${2:-}
CONF
  local run=()
  if [ "$(id -u)" = 0 ]; then chown -R 65534:65534 "$1" "$work/vsftpd.conf"; run=(setpriv --reuid=65534 --regid=65534 --clear-groups); fi
  setsid "${run[@]}" /usr/sbin/vsftpd "$work/vsftpd.conf" > "$work/vsftpd.err" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null && break; sleep 0.05; done
  user=anonymous; pass=x; home="$1/site"
}
