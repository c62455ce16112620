#!/usr/bin/env bash
# The help pages' pictures come from scripts/make-pictures.sh: it still drives every program
# to its picture (a renamed control or menu command breaks it here, not at the next
# regeneration), and it makes exactly the pictures committed in help/pictures, byte for byte.
# Usage: check-pictures.sh <source tree> <build directory>
set -euo pipefail
SRC=$1
BUILD=$2
OUT=$(mktemp -d "${TMPDIR:-/tmp}/kolvane-pictures-check.XXXXXX")
trap 'rm -rf "$OUT"' EXIT
KOLVANE_PICTURES_OUT=$OUT bash "$SRC/scripts/make-pictures.sh" "$BUILD"
diff <(cd "$OUT" && ls) <(cd "$SRC/help/pictures" && ls) || {
  echo "the script's pictures (left) differ from the committed ones (right)" >&2
  exit 1
}
for png in "$OUT"/*.png; do
  [ "$(head -c 8 "$png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    { echo "$png is no PNG" >&2; exit 1; }
done
# The same pictures, not only the same names: a window that changed without its picture being
# made again leaves the help showing an old window.
for png in "$OUT"/*.png; do
  cmp -s "$png" "$SRC/help/pictures/$(basename "$png")" || {
    echo "help/pictures/$(basename "$png") is not what the window shows now:" \
      "run scripts/make-pictures.sh and commit the pictures" >&2
    exit 1
  }
done
