"""Every test of the build has a time limit of its own (ctest's TIMEOUT property), so that a
test that hangs fails alone. Usage: time_limits.py CTEST BUILD_DIR."""
import json
import subprocess
import sys

ctest, build = sys.argv[1], sys.argv[2]
listing = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"], check=True,
                         capture_output=True, text=True, timeout=60).stdout
tests = json.loads(listing)["tests"]
unlimited = [test["name"] for test in tests
             if not any(p["name"] == "TIMEOUT" and float(p["value"]) > 0
                        for p in test.get("properties", []))]
if not tests:
    sys.exit("ctest lists no test at all")
if unlimited:
    sys.exit("tests without a time limit of their own: " + ", ".join(unlimited))
