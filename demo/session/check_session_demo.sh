#!/usr/bin/env bash
# Runs the session demo into a fresh directory and checks that it wrote every file the README
# names: check_session_demo.sh <kelvo_session_demo> <output directory>
set -euo pipefail
demo="$1"
out="$2"
rm -rf "$out"
if ! "$demo" "$out"; then
  # What went wrong inside the library (a sanitizer's report too) is in the demo's log file.
  echo "check_session_demo: the demo failed; the end of $out/kelvo_session_demo.log:" >&2
  tail -n 60 "$out/kelvo_session_demo.log" >&2 || true
  exit 1
fi
status=0
for f in participant_a.png participant_b.png participant_b_snapshot.jpg session_traffic.jsonl kelvo_session_demo.log; do
  if [ ! -s "$out/$f" ]; then
    echo "check_session_demo: $out/$f is missing or empty" >&2
    status=1
  fi
done
if ! compgen -G "$out/logs/kelvo_*.log" >/dev/null; then
  echo "check_session_demo: no log file under $out/logs" >&2
  status=1
fi
exit $status
