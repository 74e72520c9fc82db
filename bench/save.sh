#!/usr/bin/env bash
# Save of a 10 MB message: time from Ctrl+S until the file is written whole (closed after writing
# or renamed into place, as inotify reports it), against `cp` of the same bytes onto a file in
# the same folder, timed the same way, and against the same copy flushed to disk (the editor's
# writer flushes before it renames); medians of RUNS runs and the ratios.
# bench/save.sh [BUILD]   (default build/release; RUNS=7; SIZE=10000000)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/release}
runs=${RUNS:-7}
source "$top/bench/lib.sh"
size=${SIZE:-10000000}
message "$size" "$work/m.txt"
mkdir -p "$work/save"

# written FILE CMD...: runs CMD and prints the ms until FILE has been closed after writing or
# renamed into place.
written() {
    python3 - "$@" <<'PY'
import ctypes, os, struct, subprocess, sys, time
IN_CLOSE_WRITE, IN_MOVED_TO = 0x8, 0x80
path, cmd = sys.argv[1], sys.argv[2:]
libc = ctypes.CDLL(None, use_errno=True)
fd = libc.inotify_init()
folder, name = os.path.split(os.path.abspath(path))
if fd < 0 or libc.inotify_add_watch(fd, folder.encode(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0:
    sys.exit("inotify: " + os.strerror(ctypes.get_errno()))
start = time.monotonic()
subprocess.run(cmd, check=True)
while True:
    data = os.read(fd, 65536)
    offset = 0
    while offset < len(data):
        _, mask, _, length = struct.unpack_from("iIII", data, offset)
        got = data[offset + 16:offset + 16 + length].rstrip(b"\0").decode()
        offset += 16 + length
        if got == name and mask & (IN_CLOSE_WRITE | IN_MOVED_TO):
            print("%.1f" % ((time.monotonic() - start) * 1000))
            sys.exit(0)
PY
}

: >"$work/c"
for _ in $(seq "$runs"); do
    cp "$work/m.txt" "$work/save/copy.txt"
    written "$work/save/copy.txt" cp "$work/m.txt" "$work/save/copy.txt" >>"$work/c"
done

# The same copy flushed to disk before it counts as written, as the editor's writer does.
: >"$work/d"
for _ in $(seq "$runs"); do
    written "$work/save/synced.txt" dd if="$work/m.txt" of="$work/save/synced.txt" bs=1M \
        conv=fsync status=none >>"$work/d"
done

cp "$work/m.txt" "$work/save/message.txt"
start_window "$tessora" "$work/save/message.txt"
written "$work/save/message.txt" xdotool key ctrl+s >/dev/null  # warm up
: >"$work/s"
for _ in $(seq "$runs"); do
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    written "$work/save/message.txt" xdotool key ctrl+s >>"$work/s"
done
stop_window
[ "$(stat -c %s "$work/save/message.txt")" -gt $((size / 2)) ] || echo "the saved file is short" >&2

cp_ms=$(median <"$work/c")
synced_ms=$(median <"$work/d")
save_ms=$(median <"$work/s")
echo "# Save of $size bytes until written (median of $runs, ms)"
echo "cp=${cp_ms}ms cp+fsync=${synced_ms}ms tessora=${save_ms}ms" \
    "($(ratio "$save_ms" "$cp_ms")x cp, $(ratio "$save_ms" "$synced_ms")x cp+fsync)"
