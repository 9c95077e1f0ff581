"""median_time.py FILE NAME UNIT: the median real time of one benchmark in a Google
Benchmark JSON report, in UNIT (ns, us or ms); nothing when it is not there."""
import json
import sys

path, name, unit = sys.argv[1:4]
scale = {"ns": 1, "us": 1e3, "ms": 1e6}
try:
    for b in json.load(open(path))["benchmarks"]:
        if b["name"] in (name + "_median", name) and b.get("aggregate_name", "median") == "median":
            print(round(b["real_time"] * scale[b["time_unit"]] / scale[unit], 3))
            break
except (OSError, ValueError, KeyError):
    pass
