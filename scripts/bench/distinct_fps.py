"""distinct_fps.py W H SECONDS: reads grey W x H frames from stdin; prints how many times a
second the picture changes."""
import hashlib
import sys

w, h, secs = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3])
data = sys.stdin.buffer.read()
size = w * h
last, changes = None, 0
for i in range(len(data) // size):
    d = hashlib.md5(data[i * size:(i + 1) * size]).digest()
    if last is not None and d != last:
        changes += 1
    last = d
print("%.1f" % (changes / secs))
