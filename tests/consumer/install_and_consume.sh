#!/usr/bin/env bash
# Installs the build into a temporary prefix, then builds and runs programs that use the
# libraries (tonewright and staffreader, and scoretone over them: the complete program of
# docs/library.md) through find_package, through pkg-config, and through add_subdirectory,
# runs the installed score2wav, and checks that its manual page and LICENSE came along.
# usage: install_and_consume.sh BUILD_DIR PROJECT_DIR SOURCE_DIR
set -euo pipefail
build_dir=$1
project_dir=$2
source_dir=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
printf 'A 4 2\n' > "$work/score.txt"

# The library's documented program, the first C++ block after its heading, built as it stands.
example=$work/scoretone_consumer.cpp
awk '/^## A complete program/ { found = 1 } found && /^```cpp$/ { copy = 1; next }
     copy && /^```$/ { exit } copy' "$source_dir/docs/library.md" > "$example"
[ -s "$example" ] || { echo "FAIL: no complete program in docs/library.md" >&2; exit 1; }

# A 0.5 s note is 22050 samples: a WAV file of 44 + 2 x 22050 bytes.
check() {
  local program=$1 out=$2 samples size
  samples=$("$program" "$work/score.txt" "$out")
  size=$(stat -c %s "$out")
  if [ "$samples" != 22050 ] || [ "$size" != 44144 ]; then
    echo "FAIL: $program rendered $samples samples into $size bytes" >&2
    exit 1
  fi
  echo "ok: $program"
}

cmake -S "$project_dir" -B "$work/cmake-build" -DCMAKE_PREFIX_PATH="$work/prefix" \
      -DSCORETONE_EXAMPLE="$example" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
check "$work/cmake-build/consumer" "$work/find_package.wav"
check "$work/cmake-build/scoretone_consumer" "$work/find_package_scoretone.wav"
cmp "$work/find_package_scoretone.wav" "$work/find_package.wav" ||
  { echo "FAIL: scoretone wrote other bytes than the two libraries" >&2; exit 1; }

export PKG_CONFIG_PATH=$work/prefix/lib/pkgconfig
read -ra flags <<< "$(pkg-config --cflags --libs tonewright staffreader)"
# As the README builds it: the run path lets the program find the libraries by itself.
c++ -std=c++17 "$project_dir/main.cpp" "${flags[@]}" -Wl,-rpath,"$work/prefix/lib" \
    -o "$work/pkg-config-consumer"
check "$work/pkg-config-consumer" "$work/pkg-config.wav"
read -ra flags <<< "$(pkg-config --cflags --libs scoretone)"
c++ -std=c++17 -Wall -Wextra -Werror "$example" "${flags[@]}" -Wl,-rpath,"$work/prefix/lib" \
    -o "$work/pkg-config-scoretone-consumer"
check "$work/pkg-config-scoretone-consumer" "$work/pkg-config-scoretone.wav"
# Its refusals: a unit with a decimal comma, a score with a bad line.
if "$work/pkg-config-scoretone-consumer" "$work/score.txt" "$work/comma.wav" 0,25 2> "$work/comma.err"; then
  echo "FAIL: the program took a unit of 0,25" >&2; exit 1
fi
grep -qx 'hint: use a point: 0.25' "$work/comma.err" || { echo "FAIL: no hint for 0,25" >&2; exit 1; }
printf 'C 4 1\nH 4 1\n' > "$work/bad.txt"
if "$work/pkg-config-scoretone-consumer" "$work/bad.txt" "$work/bad.wav" 2> "$work/bad.err"; then
  echo "FAIL: the program took a bad score" >&2; exit 1
fi
grep -qx "$work/bad.txt: Line 2: unknown note \"H\"" "$work/bad.err" ||
  { echo "FAIL: the bad score's error: $(cat "$work/bad.err")" >&2; exit 1; }
[ ! -e "$work/bad.wav" ] || { echo "FAIL: a WAV file for a bad score" >&2; exit 1; }

cmake -S "$project_dir" -B "$work/subdirectory-build" -DSCORETONE_SOURCE_DIR="$source_dir" \
      -DSCORETONE_EXAMPLE="$example" >/dev/null
cmake --build "$work/subdirectory-build" >/dev/null
check "$work/subdirectory-build/consumer" "$work/add_subdirectory.wav"
check "$work/subdirectory-build/scoretone_consumer" "$work/add_subdirectory_scoretone.wav"

# The installed score2wav runs without LD_LIBRARY_PATH and has its manual page.
score2wav=$work/prefix/bin/score2wav
version=$("$score2wav" --version)
[[ $version =~ ^score2wav\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "FAIL: --version printed \"$version\"" >&2; exit 1; }
"$score2wav" "$work/score.txt" "$work/score2wav.wav" --harmonics 4 --quiet
cmp "$work/score2wav.wav" "$work/find_package.wav" ||
  { echo "FAIL: the installed score2wav wrote other bytes" >&2; exit 1; }
[ -f "$work/prefix/share/man/man1/score2wav.1" ] || { echo "FAIL: no manual page installed" >&2; exit 1; }
[ -f "$work/prefix/share/bash-completion/completions/score2wav" ] || { echo "FAIL: no bash completion installed" >&2; exit 1; }
echo "ok: $score2wav"

cmp "$work/prefix/share/doc/scoretone/LICENSE" "$source_dir/LICENSE" ||
  { echo "FAIL: LICENSE is not installed in share/doc/scoretone" >&2; exit 1; }
echo "ok: LICENSE"
