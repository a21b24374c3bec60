#!/usr/bin/env bash
# tools/check-layers over small trees made here: each case writes a few files, runs the check with the
# layers it enforces, and compares the exit status and the lines that must (or must not) appear.
set -uo pipefail
check="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/tools/check-layers"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0

# put <tree> <file> <include...>: writes file with one #include "..." line per include.
put() {
  local tree="$1" file="$2"
  shift 2
  mkdir -p "$work/$tree/$(dirname "$file")"
  : >"$work/$tree/$file"
  for header in "$@"; do
    echo "#include \"$header\"" >>"$work/$tree/$file"
  done
}

# expect <tree> <status> <enforced layers or ""> <pattern>...: a pattern "!text" must not appear.
expect() {
  local tree="$1" status="$2" enforced="$3"
  shift 3
  local out got
  if [ -n "$enforced" ]; then
    out="$("$check" --enforce "$enforced" "$work/$tree" 2>&1)"
  else
    out="$("$check" "$work/$tree" 2>&1)"
  fi
  got=$?
  if [ "$got" != "$status" ]; then
    echo "FAIL $tree: exit status $got, expected $status"
    echo "$out" | sed 's/^/    /'
    failed=1
  fi
  for pattern in "$@"; do
    if [[ "$pattern" == "!"* ]]; then
      if grep -qF -- "${pattern#!}" <<<"$out"; then
        echo "FAIL $tree: unexpected \"${pattern#!}\""
        echo "$out" | sed 's/^/    /'
        failed=1
      fi
    elif ! grep -qF -- "$pattern" <<<"$out"; then
      echo "FAIL $tree: missing \"$pattern\""
      echo "$out" | sed 's/^/    /'
      failed=1
    fi
  done
}

# One upward include among sound ones: the check fails and names the file and the header.
put upward engine/core/CFThing.h "engine/core/Other.h" "platform/os/FileSystem.h"
put upward engine/core/CFThing.cpp "engine/core/CFThing.h" "engine/gui/CFButton.h"
put upward engine/gui/CFButton.h "engine/assets/CFResource.h" "engine/core/CFThing.h"
expect upward 1 "" 'engine/core/CFThing.cpp: includes "engine/gui/CFButton.h"' '!CFThing.h:' '!CFButton.h:'

# Down the whole order, and within one layer: nothing to say.
put downward game/shell/CMenu.cpp "game/play/CGameProcess.h" "engine/app/CFEngine.h" "game/shell/CMenu.h"
put downward game/play/CGameProcess.cpp "game/play/dialogs/CYesNo.h" "game/play/records/CRecord.h"
put downward game/play/hud/CPanel.cpp "game/play/scene/CScene.h" "game/play/records/CRecord.h"
put downward engine/app/CFEngine.cpp "engine/gui/CFMouse.h" "engine/core/CFSound.h" "platform/host/Hge.h"
expect downward 0 "" "check-layers: passed" '!includes'

# The in-game screen files directly in game/play stand above its subfolders, not beside them.
put play-root game/play/board/CBoard.cpp "game/play/CGameProcess.h"
expect play-root 1 "" 'game/play/board/CBoard.cpp: includes "game/play/CGameProcess.h"'

# A layer left out of the enforced list is reported and does not fail the check; an enforced one does.
put partial game/play/board/CBoard.cpp "game/play/CGameProcess.h"
put partial engine/assets/CFResource.cpp "engine/app/CFEngine.h"
expect partial 1 "platform engine/core engine/assets engine/gui engine/app game/shell" \
  'engine/assets/CFResource.cpp: includes "engine/app/CFEngine.h"' \
  'report only: game/play/board/CBoard.cpp: includes "game/play/CGameProcess.h"'
put report-only game/play/board/CBoard.cpp "game/play/CGameProcess.h"
expect report-only 0 "engine/core game/shell" 'report only: game/play/board/CBoard.cpp' "1 upward include(s)"

# Tests, tools and benchmarks may include anything; a header named beside the file is looked up there.
put free tests/gui/CFButtonTest.cpp "engine/app/CFEngine.h" "game/shell/CMenu.h"
put free tools/artbuild/Art.cpp "game/shell/CMenu.h"
put free bench/Bench.cpp "game/shell/CMenu.h"
put free engine/core/Local.h
put free engine/core/Local.cpp "Local.h"
expect free 0 "" "check-layers: passed"
put beside engine/core/CFThing.cpp "../gui/CFButton.h"
put beside engine/gui/CFButton.h
expect beside 1 "" 'engine/core/CFThing.cpp: includes "../gui/CFButton.h"'

# The include path holds the repository root, so a bracketed include reaches a layer as well; system
# headers belong to none.
put bracketed engine/gui/CFThing.cpp "engine/gui/CFThing.h"
echo '#include <vector>' >>"$work/bracketed/engine/gui/CFThing.cpp"
echo '  #  include <engine/app/CFEngine.h> // spaced' >>"$work/bracketed/engine/gui/CFThing.cpp"
expect bracketed 1 "" 'engine/gui/CFThing.cpp: includes "engine/app/CFEngine.h"' '!vector'

# A misspelt layer in the enforced list is an error, not a silent pass.
put typo engine/core/CFThing.cpp "engine/gui/CFButton.h"
expect typo 2 "engine/cor" "unknown layer engine/cor"

exit $failed
