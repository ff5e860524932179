#!/bin/bash
# The real program and the files it finds at its start, measured from outside:
#   leftover  - a Rig.$$$ and a RIGform.Pos.tmp~ left an hour ago by a writer stopped
#               half-way: the time from Setup > Exit to the end of the process;
#   foreign   - a rig.ini of 12000 KEY= lines of another program before the program's own:
#               the time from the start to the shown window (with the message of the
#               start-up answered), and what Exit writes for XRIG=.
# Offscreen, through the test hooks (app/test_hooks.h). Not part of ctest: run it by hand on
# a Release build:  bench/start_files.sh build-rel/app/torvin [ROUNDS]
set -u
binary=$(readlink -f "${1:?usage: start_files.sh TORVIN_BINARY [ROUNDS]}")
rounds=${2:-3}
[[ -x $binary ]] || { echo "no program $binary" >&2; exit 1; }
now() { date +%s.%N; }

# Runs the program in $folder; $1: the command to send once it is ready. Prints
# "ready_s end_s" (start to ready, command to the end of the process).
run() {
  local started ready asked ended pid
  mkfifo "$folder/in"
  (cd "$folder" && TORVIN_TEST_HOOKS=1 QT_QPA_PLATFORM=offscreen TORVIN_AUDIO_OUT=null XDG_RUNTIME_DIR="$folder" \
    exec "$binary" --folder "$folder" <"$folder/in" >"$folder/out.txt" 2>"$folder/stderr.txt") &
  pid=$!
  exec {in}>"$folder/in"
  started=$(now)
  # a message box of the start-up (the damaged rig.ini) is answered once it is said on
  # standard error, and every half second (a program that does not say it there)
  local tick=0 answered=0
  until grep -q '^ready' "$folder/out.txt" 2>/dev/null || ! kill -0 "$pid" 2>/dev/null; do
    if ((answered == 0)) && grep -q "rig.ini is damaged" "$folder/stderr.txt"; then
      echo answer >&"$in"
      answered=1
    fi
    if ((++tick % 50 == 0)); then echo answer >&"$in"; fi
    if ((tick > 12000)); then
      echo "no start within 120 s" >&2
      kill -9 "$pid"
      break
    fi
    sleep 0.01
  done
  ready=$(now)
  asked=$(now)
  echo "$1" >&"$in"
  wait "$pid" 2>/dev/null
  ended=$(now)
  exec {in}>&-
  echo "$(echo "$ready - $started" | bc) $(echo "$ended - $asked" | bc)"
}

base=$(mktemp -d)
trap 'rm -rf "$base"' EXIT
for round in $(seq "$rounds"); do
  folder="$base/leftover$round"
  mkdir -p "$folder"
  printf 'XRIG=TS-2000\r\n' >"$folder/rig.ini"
  printf 'XRIG=HALF\r\n' >"$folder/Rig.\$\$\$"
  printf '1\r\n' >"$folder/RIGform.Pos.tmp~"
  touch -d '1 hour ago' "$folder/Rig.\$\$\$" "$folder/RIGform.Pos.tmp~"
  read -r ready ended < <(run "menu exit")
  printf 'leftover round %d: start %.2f s, Exit to end %.2f s\n' "$round" "$ready" "$ended"

  folder="$base/foreign$round"
  mkdir -p "$folder"
  for k in $(seq 10000 21999); do printf 'OTHERPROGRAM%d=1\r\n' "$k"; done >"$folder/rig.ini"
  printf 'RIGPORT=0\r\nXRIG=TS-2000\r\nRIG 3=TS-2000\r\nBANDREM03=7025.00\r\n' >>"$folder/rig.ini"
  read -r ready ended < <(run "menu exit")
  printf 'foreign round %d: start %.2f s, Exit to end %.2f s, written: %s, %s\n' "$round" "$ready" "$ended" \
    "$(grep -a '^XRIG=' "$folder/rig.ini" | tr -d '\r' | tr '\n' ' ')" \
    "$(grep -ac '^OTHERPROGRAM' "$folder/rig.ini") foreign lines"
done
