"""ref_switches.py mpv|vlc SOCKET PID FILE...: 500 file switches through a reference
player's remote-control socket, 40 ms apart as in memory_bench, each figure taken once
stopped; prints rss_50_kb, rss_last_kb and growth_pct."""
import json
import socket
import sys
import time

kind, path, pid, files = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]


def rss():
    for line in open("/proc/%s/status" % pid):
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return 0


s = socket.socket(socket.AF_UNIX)
s.connect(path)
s.setblocking(False)


def drain():
    try:
        while s.recv(65536):
            pass
    except BlockingIOError:
        pass


# Measured once stopped, as the program's own figure: what stays, whatever file was last.
def stopped():
    s.sendall(((json.dumps({"command": ["stop"]}) + "\n") if kind == "mpv" else "stop\n").encode())
    time.sleep(0.5)
    drain()
    return rss()


after50 = 0
for i in range(1, 501):
    f = files[(i - 1) % len(files)]
    if kind == "mpv":
        s.sendall((json.dumps({"command": ["loadfile", f, "replace"]}) + "\n").encode())
    else:
        s.sendall(("clear\nadd %s\n" % f).encode())
    time.sleep(0.04)
    drain()
    if i == 50:
        after50 = stopped()
last = stopped()
print("rss_50_kb=%d" % after50)
print("rss_last_kb=%d" % last)
print("growth_pct=%.2f" % (100.0 * (last - after50) / after50))
