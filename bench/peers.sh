#!/usr/bin/env bash
# score2wav against two peers from Debian's packages, Csound and sox, on one score of
# 2,000 notes no two alike (12 names x 9 heights x 19 durations of 0.02 s; 8 partials of
# amplitude 1/h, peak 1, a 5 ms fade-out), 16-bit mono WAV at 44100 Hz. Prints the wall
# time of each, the fastest of three runs. Not part of CI.
#
# Usage: [PEERS_RUNS=3] bench/peers.sh [SCORE2WAV]
#        (default SCORE2WAV: build/release/examples/score2wav/score2wav)
# Needs: apt-get update && apt-get install -y csound sox
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
score2wav=$(realpath "${1:-$root/build/release/examples/score2wav/score2wav}")
cores=$(nproc)
runs=${PEERS_RUNS:-3}
for tool in "$score2wav" csound sox python3; do
  command -v "$tool" >/dev/null || { echo "peers.sh: $tool not found" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The score for score2wav, the same notes as a Csound file and as one sox command line per
# note, each note given its frequency in hertz (A of height 4 at 440 Hz).
python3 - <<'PYTHON'
names = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
unit, durations, notes = 0.02, 19, 2000
partials = [1, 0.5, 0.333, 0.25, 0.2, 0.1667, 0.1429, 0.125]
score, events, sox = [], [], []
start = 0.0
for i in range(notes):
    pitch, duration = i // durations, 1 + i % durations
    semitone, height, seconds = pitch % 12, pitch // 12, duration * unit
    hz = 440.0 * 2.0 ** ((height - 4) + (semitone - 9) / 12)
    score.append(f"{names[semitone]} {height} {duration}\n")
    events.append(f"i1 {start:.6f} {seconds:.6f} {hz:.6f}\n")
    start += seconds
    sines = " ".join(f"sine {hz * h:.6f}" for h in range(1, 9))
    mix = ",".join(f"{h}v{a}" for h, a in enumerate(partials, 1))
    sox.append(f"-V1 -D -c 8 -r 44100 -n -c 1 -b 16 -e signed -t raw note{i:04d}.raw "
               f"synth {seconds} {sines} remix {mix} norm fade t 0 {seconds} 0.005\n")
open("score.txt", "w").writelines(score)
open("sox.args", "w").writelines(sox)
with open("peer.csd", "w") as csd:
    csd.write(f"""<CsoundSynthesizer>
<CsOptions>
-d -m0 --sample-accurate -W -o csound.wav
</CsOptions>
<CsInstruments>
sr = 44100
ksmps = 32
nchnls = 1
0dbfs = 1
instr 1
  aenv linseg 1, p3 - 220/sr, 1, 220/sr, 0
  asig oscili 1, p4, 1
  out asig * aenv
endin
</CsInstruments>
<CsScore>
f1 0 16384 10 {" ".join(map(str, partials))}
{"".join(events)}</CsScore>
</CsoundSynthesizer>
""")
PYTHON

# Fastest wall time of $runs runs of the command, in seconds.
best_of_runs() {
  local best="" start end seconds
  for ((run = 0; run < runs; ++run)); do
    start=$(date +%s.%N)
    "$@" >/dev/null 2>run.err || { echo "peers.sh: failed: $*" >&2; cat run.err >&2; exit 1; }
    end=$(date +%s.%N)
    seconds=$(echo "$end - $start" | bc -l)
    if [[ -z $best ]] || (($(echo "$seconds < $best" | bc -l))); then best=$seconds; fi
  done
  printf '%.3f' "$best"
}

# sox renders each note to raw samples, in turn or $1 at once; the notes are then joined
# in order and wrapped as a WAV file.
sox_per_note() {
  rm -f note*.raw
  xargs -L 1 -P "$1" sox <sox.args
  cat note*.raw >all.raw
  sox -t raw -r 44100 -e signed -b 16 -c 1 all.raw sox.wav
}

declare -a labels times
measure() {
  labels+=("$1")
  shift
  times+=("$(best_of_runs "$@")")
}
measure "score2wav (--jobs default: $cores)" "$score2wav" score.txt score2wav.wav --unit 0.02
measure "score2wav --jobs 1" "$score2wav" score.txt score2wav.wav --unit 0.02 --jobs 1
measure "csound (one process)" csound peer.csd
measure "sox, one process per note, in turn" sox_per_note 1
measure "sox, one process per note, $cores at once" sox_per_note "$cores"

echo "machine: $cores cores, $(lscpu | sed -n 's/^Model name: *//p' | head -1)"
echo "score: 2000 notes, 8 partials; samples written: score2wav $(soxi -s score2wav.wav)," \
     "csound $(soxi -s csound.wav), sox $(soxi -s sox.wav)"
printf '%-44s %10s %14s\n' tool "wall s" "vs score2wav"
for i in "${!labels[@]}"; do
  printf '%-44s %10s %13.2fx\n' "${labels[i]}" "${times[i]}" \
         "$(echo "${times[i]} / ${times[0]}" | bc -l)"
done
