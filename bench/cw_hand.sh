#!/bin/sh
# Morse keyed as a hand on a straight key keys it, built with sox alone (no code of the
# program): dashes of DASH dots, letter spaces of GAP dots, word spaces of WORD, every length
# shaken by +-SPREAD (a share; 10 %), the speed wandering as a slow sine of +-3/19 of WPM
# over 30 s; each mark a sine burst with 5 ms fades. WEIGHT over 1 is a heavy fist: every
# mark WEIGHT - 1 dots longer and every space as much shorter (under 1, a light one).
# Clean (no noise), peak 1.
#   cw_hand.sh TEXTFILE WPM TONE RATE SEED OUT.wav [DASH=3.6] [GAP=4.6] [SPREAD=0.1] [WORD=8] [WEIGHT=1]
set -eu
text=$1 wpm=$2 tone=$3 rate=$4 seed=$5 out=$6 dash=${7:-3.6} gap=${8:-4.6} spread=${9:-0.1} wordgap=${10:-8} weight=${11:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# the keying: one line per piece, "1 ms" for a mark, "0 ms" for a space
tr 'a-z' 'A-Z' < "$text" | awk -v wpm="$wpm" -v dash="$dash" -v gap="$gap" -v seed="$seed" -v spread="$spread" \
  -v wordgap="$wordgap" -v weight="$weight" '
BEGIN {
  srand(seed)
  split("A.- B-... C-.-. D-.. E. F..-. G--. H.... I.. J.--- K-.- L.-.. M-- N-. O--- P.--. Q--.- R.-. S... T- U..- V...- W.-- X-..- Y-.-- Z--.. 0----- 1.---- 2..--- 3...-- 4....- 5..... 6-.... 7--... 8---.. 9----. /-..-. ?..--.. .=.-.-.- ,--..--", t, " ")
  for (i in t) code[substr(t[i], 1, 1)] = substr(t[i], 2)
  code["."] = ".-.-.-"
  pi = 3.14159265358979; phase = 2 * pi * rand(); now = 0; started = 0; word = 0
}
function piece(down, dots,   w, d) {
  dots += down ? weight - 1 : 1 - weight
  w = wpm + wpm * 3 / 19 * sin(2 * pi * now / 30 + phase)
  d = dots * 1.2 / w * (1 + spread * (2 * rand() - 1))
  now += d
  printf "%d %d\n", down, int(d * 1000 + 0.5)
}
{
  for (i = 1; i <= length($0); i++) {
    c = substr($0, i, 1)
    if (c == " ") { word = started; continue }
    if (!(c in code)) continue
    if (started) piece(0, word ? wordgap : gap)
    started = 1; word = 0
    k = code[c]
    for (j = 1; j <= length(k); j++) {
      if (j > 1) piece(0, 1)
      piece(1, substr(k, j, 1) == "-" ? dash : 1)
    }
  }
  word = started
}' > "$work/keying"
# each length in whole milliseconds, one file per length and kind
sox -R -n -r "$rate" -c 1 -b 16 "$work/lead.wav" trim 0 1.5
: > "$work/list"
while read -r down ms; do
  f="$work/$down-$ms.wav"
  if [ ! -e "$f" ]; then
    d=$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))
    if [ "$down" = 1 ]; then
      sox -R -n -r "$rate" -c 1 -b 16 "$f" synth "$d" sine "$tone" fade h 0.005 "$d" 0.005
    else
      sox -R -n -r "$rate" -c 1 -b 16 "$f" trim 0 "$d"
    fi
  fi
  echo "$f" >> "$work/list"
done < "$work/keying"
sox -R -n -r "$rate" -c 1 -b 16 "$work/tail.wav" trim 0 1.5
# shellcheck disable=SC2046
sox -R "$work/lead.wav" $(cat "$work/list") "$work/tail.wav" "$out"
