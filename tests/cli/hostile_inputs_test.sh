#!/usr/bin/env bash
# Large and hostile inputs at a fiftieth of the benchmark's sizes: no reader may crash (in the
# sanitizer build this also catches memory errors).
exec bash "$3/bench/hostile_inputs.sh" "$(dirname "$1")" 0.02
