#!/usr/bin/env bash
# score2wav beside its peers, one score at a time: score2wav with its default job count and
# with --jobs 1, Csound and sox where they are installed, and `dd if=/dev/zero bs=1M` of
# the very byte count of score2wav's file, the floor of writing it. For each, the wall time
# (the fastest of the runs) and the peak resident memory (the largest, /usr/bin/time's %M).
# The notes are 8 partials of amplitude 1/h, peak 1, faded out at the end, 16-bit mono WAV
# at 44100 Hz. The files go to /dev/shm where there is one (memory, as a fast disk's page
# cache), else to the temporary folder. Not part of CI.
#
# Scores:
#   cycling   2,000 notes of 0.25 s over the 24 pitches of heights 3 and 4 (44,100,044 bytes)
#   distinct  2,000 notes no two alike: 12 names x 9 heights x 19 durations of 0.02 s
#   longest   48,696 notes of 1 s over the same 24 pitches, the last of 0.75 s: 2,147,482,575
#             samples, a WAV file of 4.3 GB, all but the largest there is (PEERS_LONGEST=1)
#
# Usage: [PEERS_RUNS=3] [PEERS_LONGEST=1] bench/peers.sh [SCORE2WAV]
#        (default SCORE2WAV: build/release/tools/score2wav/score2wav)
# Peers: apt-get update && apt-get install -y csound sox
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
score2wav=$(realpath "${1:-$root/build/release/tools/score2wav/score2wav}")
cores=$(nproc)
runs=${PEERS_RUNS:-3}
python=$(command -v /usr/bin/python3 || command -v python3)
for tool in "$score2wav" "$python" /usr/bin/time dd bc; do
  command -v "$tool" >/dev/null || { echo "peers.sh: $tool not found" >&2; exit 1; }
done
has() { command -v "$1" >/dev/null; }

if [[ -d /dev/shm && -w /dev/shm ]]; then work=$(mktemp -d /dev/shm/peers.XXXXXX); else work=$(mktemp -d); fi
trap 'rm -rf "$work"' EXIT
cd "$work"

# Writes SCORE.txt for score2wav, SCORE.csd for Csound and SCORE.sox, one sox command line
# a note; each note given its frequency in hertz (A of height 4 at 440 Hz).
write_score() {
  "$python" - "$1" <<'PYTHON'
import sys
name = sys.argv[1]
names = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
if name == "distinct":
    unit, notes = 0.02, [(i // 19 % 12, i // 19 // 12, 1 + i % 19) for i in range(2000)]
else:
    count, units = (2000, 1) if name == "cycling" else (48696, 4)
    unit, notes = 0.25, [(i % 12, 3 + i // 12 % 2, units) for i in range(count)]
    if name == "longest":
        notes[-1] = notes[-1][:2] + (3,)
partials = [1, 0.5, 0.333, 0.25, 0.2, 0.1667, 0.1429, 0.125]
score, events, sox = [], [], []
start = 0.0
for i, (semitone, height, duration) in enumerate(notes):
    seconds = duration * unit
    hz = 440.0 * 2.0 ** ((height - 4) + (semitone - 9) / 12)
    score.append(f"{names[semitone]} {height} {duration}\n")
    events.append(f"i1 {start:.6f} {seconds:.6f} {hz:.6f}\n")
    start += seconds
    sines = " ".join(f"sine {hz * h:.6f}" for h in range(1, 9))
    mix = ",".join(f"{h}v{a}" for h, a in enumerate(partials, 1))
    sox.append(f"-V1 -D -c 8 -r 44100 -n -c 1 -b 16 -e signed -t raw note{i:05d}.raw "
               f"synth {seconds} {sines} remix {mix} norm fade t 0 {seconds} 0.005\n")
open(f"{name}.txt", "w").writelines(score)
open(f"{name}.sox", "w").writelines(sox)
with open(f"{name}.csd", "w") as csd:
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
}

# sox renders each note to raw samples, $2 at once; the notes are then joined in order and
# wrapped as a WAV file.
sox_per_note() {
  rm -f note*.raw
  xargs -L 1 -P "$2" sox <"$1.sox"
  cat note*.raw >all.raw
  rm -f note*.raw
  sox -t raw -r 44100 -e signed -b 16 -c 1 all.raw sox.wav
  rm -f all.raw
}

# Runs the command $runs times; sets `seconds` to the fastest wall time and `mib` to the
# largest peak resident memory.
measure() {
  local start end run_seconds kib
  seconds="" mib=0
  for ((run = 0; run < runs; ++run)); do
    start=$(date +%s.%N)
    /usr/bin/time -f %M -o peak.txt "$@" >/dev/null 2>run.err ||
      { echo "peers.sh: failed: $*" >&2; cat run.err >&2; exit 1; }
    end=$(date +%s.%N)
    run_seconds=$(echo "$end - $start" | bc -l)
    kib=$(tail -n 1 peak.txt)
    if [[ -z $seconds ]] || (($(echo "$run_seconds < $seconds" | bc -l))); then seconds=$run_seconds; fi
    if ((kib > mib * 1024)); then mib=$(((kib + 1023) / 1024)); fi
  done
}

declare -a labels times peaks
row() {
  labels+=("$1")
  shift
  measure "$@"
  times+=("$seconds")
  peaks+=("$mib")
}
missing() {
  labels+=("$1")
  times+=("")
  peaks+=("")
}

echo "machine: $cores cores, $(lscpu | sed -n 's/^Model name: *//p' | head -1); files in $work"
scores=(cycling distinct)
if [[ ${PEERS_LONGEST:-0} == 1 ]]; then scores+=(longest); fi
for score in "${scores[@]}"; do
  write_score "$score"
  unit=$([[ $score == distinct ]] && echo 0.02 || echo 0.25)
  labels=() times=() peaks=()
  row "score2wav (--jobs default: $cores)" "$score2wav" "$score.txt" out.wav --unit "$unit"
  bytes=$(stat -c %s out.wav)
  rm -f out.wav
  row "score2wav to a pipe" bash -c '"$0" "$1" - --unit "$2" | cat >/dev/null' \
      "$score2wav" "$score.txt" "$unit"
  if [[ $score == longest ]]; then
    missing "score2wav --jobs 1: needs 30 GB (14 bytes a sample)"
  else
    row "score2wav --jobs 1" "$score2wav" "$score.txt" out.wav --unit "$unit" --jobs 1
    rm -f out.wav
  fi
  if has csound; then
    row "csound (one process)" csound "$score.csd"
    rm -f csound.wav
  else
    missing "csound: not installed"
  fi
  if [[ $score == longest ]]; then
    :  # 48,696 sox processes would take far longer than the rest together
  elif has sox; then
    row "sox, one process a note, $cores at once" sox_per_note "$score" "$cores"
    rm -f sox.wav
  else
    missing "sox: not installed"
  fi
  row "dd if=/dev/zero bs=1M, the same bytes" dd if=/dev/zero of=dd.out bs=1M count="$bytes" iflag=count_bytes
  rm -f dd.out
  floor=${times[-1]}
  echo
  echo "score: $score, $(wc -l <"$score.txt") notes; score2wav's file: $bytes bytes; fastest of $runs runs"
  printf '%-44s %9s %10s %8s\n' tool "wall s" "peak MiB" "vs dd"
  for i in "${!labels[@]}"; do
    if [[ -z ${times[i]} ]]; then
      printf '%-44s %9s %10s %8s\n' "${labels[i]}" - - -
    else
      printf '%-44s %9.3f %10s %7.2fx\n' "${labels[i]}" "${times[i]}" "${peaks[i]}" \
             "$(echo "${times[i]} / $floor" | bc -l)"
    fi
  done
  rm -f "$score".*
done
