#!/usr/bin/env python3
"""Instructions (callgrind) of `ddhost describe --json` per item kind, per item and per host call.

    bench/callgrind_items.py BUILD_DIR [KIND...]

For each kind (default: every kind, then all items together) it runs `ddhost describe --json
--kind K` and `ddhost items --kind K` (loading, registration and start-up alone) under callgrind;
the difference is the describing. Host calls are the calls the reference host's recorder
counted (every call the component made on a host object), read from callgrind's call counts.
"""
import os
import re
import subprocess
import sys
import tempfile

KINDS = ["variable", "command", "menu", "method", "refresh", "unit", "array", "collection"]
# The recorder's entry points that each count one host call (a call with its line, an object made, a call without a line).
COUNTERS = re.compile(r"refhost::Recorder::(call|created|count_call)\(")


def callgrind(ddhost, args):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "cg.out")
        subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, ddhost] + args,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, timeout=900)
        total, calls = 0, 0
        names = {}
        counting = False
        with open(out, errors="replace") as f:
            for line in f:
                if line.startswith("summary:") or line.startswith("totals:"):
                    total = int(line.split()[1])
                elif line.startswith("cfn="):
                    m = re.match(r"cfn=\((\d+)\)(?: (.*))?", line.strip())
                    if m:
                        if m.group(2):
                            names[m.group(1)] = m.group(2)
                        counting = bool(COUNTERS.search(names.get(m.group(1), "")))
                    else:
                        counting = bool(COUNTERS.search(line))
                elif line.startswith("calls=") and counting:
                    calls += int(line[6:].split()[0])
                    counting = False
        return total, calls


def count_items(ddhost, kind):
    args = ["items"] + (["--kind", kind] if kind else [])
    out = subprocess.run([ddhost] + args, capture_output=True, text=True, check=True).stdout
    return len([l for l in out.splitlines() if l.strip()])


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    ddhost = os.path.join(sys.argv[1], "ddhost", "ddhost")
    kinds = [None if k == "all" else k for k in sys.argv[2:]] or KINDS + [None]
    print(f"{'kind':<12}{'items':>7}{'instructions':>16}{'per item':>12}{'host calls':>12}{'per host call':>15}")
    for kind in kinds:
        sel = ["--kind", kind] if kind else []
        n = count_items(ddhost, kind)
        base, base_calls = callgrind(ddhost, ["items"] + sel)
        full, full_calls = callgrind(ddhost, ["describe", "--json"] + sel)
        ins, calls = full - base, full_calls - base_calls
        print(f"{kind or 'all':<12}{n:>7}{ins:>16,}{ins // max(n, 1):>12,}{calls:>12,}{ins / max(calls, 1):>15.0f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
