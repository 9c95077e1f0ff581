"""make_big_folder.py FOLDER COUNT: COUNT empty files in FOLDER, the eight types in turn."""
import os
import sys

folder, count = sys.argv[1], int(sys.argv[2])
exts = ["mpg", "mp3", "avi", "wav", "mid", "asf", "mov", "au"]
for i in range(count):
    open(os.path.join(folder, "f%05d.%s" % (i, exts[i % 8])), "w").close()
