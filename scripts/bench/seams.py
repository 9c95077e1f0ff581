"""seams.py RECORDING.mkv CLIPS FRAMES: reads one recording of the screen's picture area and
of the sound (both stamped by the same wall clock: ffmpeg -copyts) across CLIPS clips played
one after the other, each FRAMES frames long.

Clip c (1-based) sounds a tone of 200 + 200 * c Hz, at half its loudness from frame
FRAMES / 2 on: a mark of the clip's own pairing of picture and sound. Each frame carries its number in its top
half: eight blocks from the left, bit k light for 1, dark for 0; the number is
64 * clip + frame.

Prints key=value lines:
  seen=the frame numbers shown, in order, each once
  gap=AT_MS:LENGTH_MS for every silence between the first sound and the last
  switch_N=PICTURE_MS:SOUND_MS:OFFSET_MS at the start of clip N (picture minus sound;
  switch_1 is the start of play)
  mark_N=OFFSET_MS picture minus sound at the clip's mark: what the recorders' clocks and the
  player's own pairing put between them in the middle of the clip
  apart_N=MS the switch's offset against the mark's, the same clip's
then longest_gap_ms, gaps_over_5ms, jumps (pairs of numbers seen one after another that are
not one frame apart), missing (frames never seen), missing_at_switches (of the eight
frames each side of a switch), worst_offset_ms (the largest apart_N of a switch).
"""
import array
import math
import subprocess
import sys

rec, clips, frames = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
RATE = 48000


def run(*args):
    return subprocess.run(args, check=True, capture_output=True).stdout


def times(stream):
    out = run("ffprobe", "-v", "error", "-select_streams", stream, "-show_entries",
              "packet=pts_time", "-of", "csv=p=0", rec).decode().split()
    return [float(t) for t in out if t and t != "N/A"]


# Pictures: grey, every recorded image kept as it came.
probe = run("ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
            "stream=width,height", "-of", "csv=p=0", rec).decode().strip().split(",")
w, h = int(probe[0]), int(probe[1])
pixels = run("ffmpeg", "-v", "error", "-i", rec, "-map", "0:v:0", "-fps_mode", "passthrough",
             "-f", "rawvideo", "-pix_fmt", "gray", "-")
video_times = sorted(times("v:0"))
size = w * h
count = min(len(pixels) // size, len(video_times))

# The picture's rectangle: rows and columns lit (the area around it is black).
box = None
for f in range(count):
    img = pixels[f * size:(f + 1) * size]
    if max(img) < 40:
        continue
    rows = [y for y in range(h) if max(img[y * w:(y + 1) * w]) >= 40]
    cols = [x for x in range(w) if max(img[x::w]) >= 40]
    if len(rows) >= 16 and len(cols) >= 16:  # not a pointer left on the picture
        box = (cols[0], rows[0], cols[-1] + 1, rows[-1] + 1)
        break
seen, first_shown = [], {}
if box:
    x0, y0, x1, y1 = box
    y = y0 + (y1 - y0) // 4
    y_grey = y0 + 3 * (y1 - y0) // 4
    for f in range(count):
        row = pixels[f * size + y * w:f * size + (y + 1) * w]
        levels = [row[x0 + int((k + 0.5) * (x1 - x0) / 8)] for k in range(8)]
        if any(110 < v < 170 for v in levels) or max(levels) < 40:
            continue  # between two pictures, or none
        grey = pixels[f * size + y_grey * w:f * size + (y_grey + 1) * w]
        if not all(100 < grey[x0 + (x1 - x0) * k // 4] < 180 for k in (1, 2, 3)):
            continue  # not a clip's picture
        n = sum(1 << k for k, v in enumerate(levels) if v >= 140)
        if not seen or seen[-1] != n:
            seen.append(n)
            first_shown.setdefault(n, video_times[f])

# Sound: mono, from the recording's first sample on.
audio_start = times("a:0")[0]
raw = run("ffmpeg", "-v", "error", "-i", rec, "-map", "0:a:0", "-ac", "1", "-ar", str(RATE),
          "-f", "s16le", "-")
mono = array.array("h")
mono.frombytes(raw[:len(raw) // 2 * 2])
peak = max((abs(s) for s in mono), default=0)
block = RATE // 1000
sound = [max(abs(s) for s in mono[b * block:(b + 1) * block]) >= peak / 10
         for b in range(len(mono) // block)] if peak >= 100 else []
lit = [b for b, s in enumerate(sound) if s]
gaps = []
if lit:
    b = lit[0]
    while b <= lit[-1]:
        if sound[b]:
            b += 1
            continue
        start = b
        while b <= lit[-1] and not sound[b]:
            b += 1
        gaps.append((start, b - start))


def power(start, n, hz):
    c = 2 * math.cos(2 * math.pi * hz / RATE)
    s1 = s2 = 0.0
    for x in mono[start:start + n]:
        s1, s2 = x + c * s1 - s2, s1
    return s1 * s1 + s2 * s2 - c * s1 * s2


# Which clip's tone sounds in each 5 ms window; a switch is where the tone changes.
win = 5 * block
tone_at = []
for i in range(len(mono) // win):
    if not any(sound[i * 5:i * 5 + 5]):
        tone_at.append(0)
        continue
    p = [power(i * win, win, 200 + 200 * c) for c in range(1, clips + 1)]
    tone_at.append(1 + p.index(max(p)))
tone_start = {}
for i, t in enumerate(tone_at):
    if t and t not in tone_start:
        tone_start[t] = audio_start + i * win / RATE

# The mark: the first millisecond of a clip's tone that stays below three quarters of the
# loudest (a tone of 400 Hz or more peaks within any millisecond).
loud = [max(abs(s) for s in mono[b * block:(b + 1) * block]) for b in range(len(sound))]
mark_at = {}
for c in range(1, clips + 1):
    if c not in tone_start:
        continue
    b = int((tone_start[c] - audio_start) * 1000) + 100
    while b < len(loud) and tone_at[b // 5] in (c, 0) and loud[b] >= 0.75 * peak:
        b += 1
    if b < len(loud) and tone_at[b // 5] == c:
        mark_at[c] = audio_start + b / 1000

print("seen=" + " ".join(map(str, seen)))
for start, length in gaps:
    print("gap=%d:%d" % (start - lit[0], length))
worst = 0.0
for c in range(1, clips + 1):
    pic = first_shown.get(64 * c)
    snd = tone_start.get(c)
    if pic is None or snd is None:
        print("switch_%d=none" % c)
        worst = float("inf")
        continue
    offset = (pic - snd) * 1000
    print("switch_%d=%.0f:%.0f:%.0f" % (c, (pic - audio_start) * 1000,
                                          (snd - audio_start) * 1000, offset))
    pic_mark = first_shown.get(64 * c + frames // 2)
    if pic_mark is None or c not in mark_at:
        print("mark_%d=none" % c)
        worst = float("inf")
        continue
    mark = (pic_mark - mark_at[c]) * 1000
    print("mark_%d=%.0f" % (c, mark))
    print("apart_%d=%.0f" % (c, offset - mark))
    if c > 1:
        worst = max(worst, abs(offset - mark))
print("longest_gap_ms=%d" % max((g[1] for g in gaps), default=0))
print("gaps_over_5ms=%d" % sum(1 for g in gaps if g[1] > 5))
jumps = ["%d>%d" % (a, b) for a, b in zip(seen, seen[1:])
         if not (b == a + 1 or (b % 64 == 0 and a % 64 == frames - 1 and b // 64 == a // 64 + 1))]
print("jumps=" + ",".join(jumps))
wanted = [64 * c + f for c in range(1, clips + 1) for f in range(frames)]
print("missing=" + ",".join(str(n) for n in wanted if n not in first_shown))
# The last eight frames of each clip before a switch and the first eight after it.
near = [64 * c + f for c in range(1, clips + 1) for f in range(frames)
        if (c > 1 and f < 8) or (c < clips and f >= frames - 8)]
print("missing_at_switches=" + ",".join(str(n) for n in near if n not in first_shown))
print("worst_offset_ms=%s" % ("none" if worst == float("inf") else "%.0f" % worst))
