# Sourced by the shell tests that drive the game with key scripts: play
# KEYS [ARGS...] runs $game on the script text with the data folder $data
# (the text log to $work/log, stderr to $work/err, the exit status to
# $status); logged TEXT says whether the log holds TEXT.
play() {
  local keys=$1; shift
  printf '%s\n' "$keys" >"$work/keys"
  rm -f "$work/log"
  "$game" --data-dir "$data" --seed 1 --script "$work/keys" --text-log "$work/log" "$@" >/dev/null 2>"$work/err"
  status=$?
}
logged() { grep -qF -- "$1" "$work/log"; }
