#!/usr/bin/env bash
# Runs a real-window test program on a private X server (Xvfb): the tests need no desktop, never open
# windows on a developer's screen, and parallel tests never share a display. Xvfb picks a free display
# number itself (-displayfd), so there is no race between tests started together. Without Xvfb the
# program runs on the display the session has. Listing the tests needs no display.
set -u
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# Leaks inside the system's graphics and X libraries are not ours to mend.
if [ -f "$here/lsan.supp" ]; then
  export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan.supp:print_suppressions=0"
fi
# The sanitizer runtime's __tls_get_addr hook takes a dynamic TLS block (the GL driver's and LLVM's, one
# per thread) that happens to start 16 bytes past a page boundary for an old glibc layout, reads the two
# words before it as the block's address and length, and the leak checker dies scanning that range at
# exit ("Tracer caught signal 11"). Where the blocks land depends on how the driver's threads interleave
# their allocations, so without the hook the exit is the same on every run. Only those libraries' own
# thread-local blocks stop being scanned: that can add reports, never hide a leak of ours.
case "${ASAN_OPTIONS:-}" in
  *intercept_tls_get_addr=*) ;;
  *) export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0" ;;
esac

for arg in "$@"; do
  if [ "$arg" = "--gtest_list_tests" ]; then
    exec "$@"
  fi
done
if ! command -v Xvfb >/dev/null 2>&1; then
  exec "$@"
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/rw2-xvfb-XXXXXX")"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 1 200); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || break
  sleep 0.05
done
display="$(head -n 1 "$work/display" 2>/dev/null)"
if [ -z "$display" ]; then
  echo "run-with-display: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  kill "$xvfb" 2>/dev/null
  rm -rf "$work"
  exit 1
fi

DISPLAY=":$display" SDL_VIDEODRIVER=x11 "$@"
status=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
rm -rf "$work"
exit $status
