# Sourced by each shipping stage: the repository as the working folder, a scratch folder
# removed at the end, and what the stages share: the release build with the game's player, a
# piped script and its check, a whole game played by halving.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

work=$(mktemp -d)
# The stage's own release build folder: the stages of .ci/run run at the same time.
release_build=build-release-$(basename "$0")
# A stage may put more to do at the end into this function; the scratch folder goes last.
stage_cleanup() { :; }
trap 'stage_cleanup; rm -rf "$work"' EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# The release build in $release_build, as a user or packager makes it (no -Werror, no tests),
# and beside it the player of whole games from the harness.
build_release() {
  cmake -S . -B "$release_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKESTRO_WERROR=OFF -DKESTRO_TESTS=OFF >/dev/null
  cmake --build "$release_build" -j 4 --target kestro kestro_play
}

# Runs COMMAND... in DIR with the bytes INPUT as its whole piped standard input; the output
# goes to DIR/output and the exit status to the variable status.
run_piped() {
  local dir=$1 input=$2; shift 2
  status=0
  (cd "$dir" && printf '%s' "$input" | timeout 60 "$@" >"$dir/output" 2>"$dir/errors") || status=$?
}

# A fixed script: About and its Enter, the score board with no score file, then the input ends,
# which ends the game through its exit routine. Played alike on both platforms.
script=$'4\n5'
check_script_output() {
  local output=$1
  [ "$status" -eq 0 ] || fail "the scripted session ended with status $status"
  for text in "KESTRO - zgadnij liczbe | guess the number" "KESTRO 2016-12-18 by the KESTRO team" \
      "Program nie odnalazl pliku lub brak wynikow|Program doesn't find file or no results" \
      "Wylaczanie programu..."; do
    grep -qF "$text" "$output" || fail "the scripted session did not show: $text"
  done
}

# One English easy game on pipes in a fresh folder, started by COMMAND... (after --crlf for a
# game that ends its lines with CR LF): won by halving with the nick "ci player", the score
# board, the exit; every screen, the status and score.txt checked (harness/pty/play.cpp).
play_by_halving() {
  timeout 300 "$release_build"/harness/kestro_play "$@" || fail "the game played by halving did not go as it should"
}
