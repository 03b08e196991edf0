#!/usr/bin/env bash
# Runs scripts/check_random_args.py on a small tree of its own: draws one a statement, one
# draw beside constants, braced lists and draws in comments or strings pass; two draws in one
# call's arguments, also inside a sub-expression, fail naming the file, the line and the call.
set -euo pipefail
repo="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
check="$repo/scripts/check_random_args.py"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/game/fx"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cat >"$tmp/game/fx/clean.cpp" <<'CPP'
void Clean(Data* d, float* v) {
    const float vz = OrnRand_Float(&viewSeed, -1.0f, 1.0f);
    const float vx = OrnRand_Float(&viewSeed, -1.0f, 1.0f);
    d->velocity = OrnVector3(vx, 2.0f, vz);
    d->spin = OrnRand_Float(-kPi, kPi) * 2.0f;
    d->colour = OrnVector3{Rand(v[0], v[1]), Rand(v[2], v[3]), 1.0f};
    // OrnVector3(OrnRand_Float(0, 1), OrnRand_Float(0, 1), 0) in a comment
    Print("OrnVector3(OrnRand_Float(0, 1), OrnRand_Float(0, 1))");
    if (OrnRand_Int(0, 3) == 0 && OrnRand_Int(0, 3) == 1) d->spin = 0.0f;
}
CPP
if ! out="$(python3 "$check" "$tmp" game 2>&1)"; then
  fail "a clean file was refused: $out"
fi

cat >"$tmp/game/fx/bad.cpp" <<'CPP'
void Bad(Data* d, const OrnVector3& at) {
    d->velocity = OrnVector3(OrnRand_Float(-20.0f, 20.0f),
                             OrnRand_Float(50.0f, 200.0f), 0.0f);
    d->position = OrnVector4(at.x + (OrnRand_Float(&seed, -4.0f, 4.0f) * 2.0f), at.y,
                             at.z + OrnRand_Float(&seed, -4.0f, 4.0f), 1.0f);
}
CPP
if out="$(python3 "$check" "$tmp" game 2>&1)"; then
  fail "two draws in one call's arguments passed"
else
  for want in "game/fx/bad.cpp:2: OrnVector3(...) draws 2 random values" \
              "game/fx/bad.cpp:4: OrnVector4(...) draws 2 random values"; do
    [[ "$out" == *"$want"* ]] || fail "the report does not say '$want': $out"
  done
  [[ "$out" != *"clean.cpp"* ]] || fail "the clean file was named too: $out"
fi

if ((failures)); then
  exit 1
fi
echo "check_random_args: all cases behave"
