#!/usr/bin/env bash
# Makes the program folder's sounds: two spoken reminders (espeak-ng's
# Japanese voice, which reads kana) and two plain chimes (sox), as 16-bit
# mono WAV at 22 050 Hz, which every sound backend plays.
# usage: make_sounds.sh OUTPUT_FOLDER
set -euo pipefail
out=$1
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

speak() { # voice text file
  espeak-ng -v "$1" -s 140 -w "$tmp/raw.wav" "$2"
  sox -q "$tmp/raw.wav" -r 22050 -c 1 -b 16 "$tmp/speech.wav" norm -3 pad 0.1 0.3
  mv "$tmp/speech.wav" "$3"
}

# "It is time" in a male voice, and "お時間です" in a female one.
speak ja "じかんですよ" "$out/TimeHasC.wav"
speak ja+f3 "おじかんです" "$out/ojikan.wav"

# A two-note door chime and a three-note rising chime, softly faded.
sox -q -n -r 22050 -c 1 -b 16 "$tmp/a.wav" synth 0.6 sine 659.3 fade q 0.01 0.6 0.5 vol 0.6
sox -q -n -r 22050 -c 1 -b 16 "$tmp/b.wav" synth 0.9 sine 523.3 fade q 0.01 0.9 0.8 vol 0.6
sox -q "$tmp/a.wav" "$tmp/b.wav" "$out/chime1.wav"
sox -q -n -r 22050 -c 1 -b 16 "$tmp/c.wav" synth 0.3 sine 523.3 fade q 0.01 0.3 0.2 vol 0.5
sox -q -n -r 22050 -c 1 -b 16 "$tmp/d.wav" synth 0.3 sine 659.3 fade q 0.01 0.3 0.2 vol 0.5
sox -q -n -r 22050 -c 1 -b 16 "$tmp/e.wav" synth 0.8 sine 784.0 fade q 0.01 0.8 0.7 vol 0.5
sox -q "$tmp/c.wav" "$tmp/d.wav" "$tmp/e.wav" "$out/chime2.wav"
