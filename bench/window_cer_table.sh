#!/bin/sh
# The Morse decoder through the analyser window (window_cer) on recordings made apart from
# the program, beside multimon-ng on the same audio; prints one table.
#
# Recordings: random five-character groups keyed by ebook2cw (Debian; machine-sent at a
# steady speed, OGG/Vorbis at the rate of the row, 1.5 s of silence put before and after by
# sox) or by bench/cw_hand.sh (sox alone; hand-sent: dashes 3.6 dots, letter spaces 4.6,
# the speed wandering +-3/19 around the speed of the row), 700 Hz.
# Noise: sox's white noise at the rate of the row, mixed in by sox. SNR is the tone's power
# while the key is down over the noise's power in 2500 Hz: the tone's power is the largest
# power of the clean recording over 20 ms windows (sox stats "RMS Pk", each window inside a
# mark); the noise's power is its whole power (sox stats "RMS lev") times 2500 over half
# the rate, the noise being white from 0 to half the rate. The mix is scaled so that the
# tone's peak stands at the level of the row (fraction of full scale); the noise scales with
# it, and what passes full scale is clipped as a sound card clips (column "clip").
# Each mix is a 16-bit WAV at the rate of the row, given to window_cer (the window on its
# "file:" capture with "Decode CW" and AGC as asked, on a quiet machine and with every core
# kept busy, and the headless listener); multimon-ng gets the same mix resampled by sox to
# 22050 s16 raw ("multimon-ng -a MORSE_CW -t raw").
# Columns: clip, the share of the mix's samples clipped; win-q and win-ld, the window's
# error rate on the quiet and on the busy machine; listener, the headless listener's;
# multimon, multimon-ng's; pause, the window's longest event-loop pause on the busy machine;
# load, the machine's load average (1 min) as the row starts (other work counts too).
# The error rate covers the whole text, its start included.
#
#   bench/window_cer_table.sh [BUILD_DIR=build-rel] [ROW ...]
#   ROW: kind:wpm:rate:level:snr, kind ebook2cw or hand, e.g. hand:19:8000:0.9:20
# Environment: CER_GROUPS (five-character groups a recording, 5), CER_AGC (on or off, on),
# CER_KEEP (a folder to keep the recordings, texts and outputs in), CER_LOAD (both, or off:
# the quiet machine alone, the busy columns left empty; for a machine others share).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build-rel}
[ $# -gt 0 ] && shift
bin=$build/bench/window_cer
[ -x "$bin" ] || { echo "no $bin: build the target window_cer" >&2; exit 2; }
groups=${CER_GROUPS:-5}
agc=${CER_AGC:-on}
load_runs=${CER_LOAD:-both}
if [ -n "${CER_KEEP:-}" ]; then
  work=$CER_KEEP
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
if [ $# -eq 0 ]; then
  set -- ebook2cw:12:8000:0.3:10 ebook2cw:20:22050:0.03:20 ebook2cw:20:48000:0.9:0 \
    ebook2cw:30:22050:0.1:5 ebook2cw:40:48000:0.3:10 ebook2cw:20:8000:0.1:-5 \
    hand:19:48000:0.03:30 hand:19:8000:0.9:20 hand:19:22050:0.1:10
fi

# sox stats value of NAME (e.g. "RMS Pk dB") for a file, with 20 ms windows
soxstat() { sox "$1" -n stats -w 0.02 2>&1 | awk -v k="$2" 'index($0, k) == 1 { print $NF }'; }

printf 'Morse through the analyser window, %s groups a recording, AGC %s; CER: edit distance over characters sent\n' \
  "$groups" "$agc"
printf '%-15s %6s %5s %5s %6s %8s %8s %8s %8s %7s %5s\n' recording rate level SNR clip \
  "win-q" "win-ld" listener multimon pause load
seed=100
for row in "$@"; do
  seed=$((seed + 1))
  IFS=: read -r kind wpm rate level snr <<EOF
$row
EOF
  stem=$work/$kind-$wpm-$rate-$seed
  # the text: random groups from A-Z and 0-9
  awk -v n="$groups" -v seed="$seed" 'BEGIN {
    srand(seed); a = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"; t = ""
    for (g = 0; g < n; g++) { if (g) t = t " "; for (k = 0; k < 5; k++) t = t substr(a, 1 + int(rand() * 36), 1) }
    print t }' > "$stem.txt"
  case $kind in
    ebook2cw)
      ebook2cw -O -s "$rate" -w "$wpm" -f 700 -c - -p -o "$stem" "$stem.txt" > /dev/null 2>&1
      sox "$stem.ogg" -b 16 "$stem.clean.wav" pad 1.5 1.5
      rm -f "$stem.ogg" ;;
    hand)
      # its full-scale sine makes sox warn of clipped dither
      sh "$here/cw_hand.sh" "$stem.txt" "$wpm" 700 "$rate" "$seed" "$stem.clean.wav" 2> "$stem.hand.log" ;;
    *) echo "unknown kind $kind" >&2; exit 2 ;;
  esac
  samples=$(soxi -s "$stem.clean.wav")
  sox -R -n -r "$rate" -c 1 -b 16 "$stem.noise.wav" synth "${samples}s" whitenoise vol 0.25
  tone=$(soxstat "$stem.clean.wav" "RMS Pk dB")
  noise=$(soxstat "$stem.noise.wav" "RMS lev dB")
  # gains: the tone's peak (sqrt 2 times its RMS) at the level, the noise at the SNR
  gains=$(awk -v t="$tone" -v n="$noise" -v r="$rate" -v l="$level" -v s="$snr" 'BEGIN {
    pt = 10 ^ (t / 10); pn = 10 ^ (n / 10) * 2500 / (r / 2)
    gt = l / sqrt(2 * pt); gn = gt * sqrt(pt / (10 ^ (s / 10) * pn))
    printf "%.9f %.9f", gt, gn }')
  gt=${gains% *} gn=${gains#* }
  clipped=$(sox -D -m -v "$gt" "$stem.clean.wav" -v "$gn" "$stem.noise.wav" -b 16 "$stem.wav" 2>&1 |
    awk '/clipped/ { for (i = 1; i <= NF; i++) if ($i == "clipped") print $(i + 1) }' | head -n 1)
  clip=$(awk -v c="${clipped:-0}" -v n="$samples" 'BEGIN { printf "%.1f%%", 100 * c / n }')
  rm -f "$stem.clean.wav" "$stem.noise.wav"
  sox -R -V1 "$stem.wav" -t raw -r 22050 -e signed -b 16 -c 1 "$stem.raw"
  multimon-ng -q -c -a MORSE_CW -t raw "$stem.raw" > "$stem.multimon.txt" 2> /dev/null || true
  rm -f "$stem.raw"
  load=$(cut -d' ' -f1 /proc/loadavg)
  "$bin" --wav="$stem.wav" --text="$stem.txt" --other="$stem.multimon.txt" --load="$load_runs" --agc="$agc" --show \
    > "$stem.out" 2>&1 || true
  # the rows of window_cer: "quiet AGC window listener ..." and "N busy AGC window listener ..."
  winq=$(awk '$1 == "quiet" { print $3 }' "$stem.out")
  winl=$(awk '$2 == "busy" { print $4 }' "$stem.out")
  heard=$(awk '$1 == "quiet" { print $4 }' "$stem.out")
  pause=$(awk '$2 == "busy" { for (i = 1; i <= NF; i++) if ($i == "ms") print $(i - 1) }' "$stem.out")
  mm=$(awk '$1 == "other" { print $3 }' "$stem.out")
  printf '%-15s %6s %5s %+5g %6s %8s %8s %8s %8s %7s %5s\n' "$kind $wpm" "$rate" "$level" "$snr" "$clip" \
    "${winq:--}" "${winl:--}" "${heard:--}" "${mm:--}" "${pause:--}ms" "$load"
  if [ -z "$winq" ]; then sed 's/^/  /' "$stem.out" >&2; fi
done
