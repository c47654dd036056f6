#!/usr/bin/env bash
# tests/kit/readme_recipe_test.sh SOURCE BUILD: runs the README's recipe for a battle of one's
# own (the lines between its recipe markers), line by line as they stand, in a fresh folder laid
# out as a clone is after scripts/run.sh: the demo and the built tools under build/default, and
# the demo game folder holding the launcher files of its last run. There is no display, so the
# recipe's last line, the launcher, ends with the viewer's "no display" status; it must have
# written the copy's own PATH.DAT first.
set -euo pipefail
source=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build/default/tools"
for tool in zemkit report headless; do ln -s "$build/tools/$tool" "$work/build/default/tools/$tool"; done
cp -r "$source/demo" "$work/demo"
cp -rL "$build/demo-game" "$work/build/default/demo-game"
demo=$work/build/default/demo-game
(cd "$demo" && "$build/tools/headless/zem-headless" --player 1 --data "$demo/data" --keys ESC) \
  >/dev/null 2>&1
[[ -s $demo/PATH.DAT ]] || { echo "readme-recipe: the demo's PATH.DAT was not written" >&2; exit 1; }

recipe=$(sed -n '/<!-- recipe:begin -->/,/<!-- recipe:end -->/p' "$source/README.md" |
  grep -v -e '^<!--' -e '^```')
[[ -n $recipe ]] || { echo "readme-recipe: no recipe between the markers of README.md" >&2; exit 1; }
last=$(grep -v -e '^[[:space:]]*#' -e '^[[:space:]]*$' <<<"$recipe" | tail -n 1)

cd "$work"
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
status=0
while IFS= read -r line; do
  [[ $line =~ ^[[:space:]]*(#.*)?$ ]] && continue
  echo "\$ $line"
  # In this shell, so that the recipe's variables carry to its later lines.
  set +e
  eval "$line" >"$work/said.txt" 2>&1
  code=$?
  set -e
  output=$(cat "$work/said.txt")
  printf '%s\n' "$output"
  if [[ $line == "$last" ]]; then
    if [[ $code -ne 0 && $output != *"no display can be reached"* ]]; then
      echo "readme-recipe: the launcher ended with status $code" >&2
      status=1
    fi
  elif [[ $code -ne 0 ]]; then
    echo "readme-recipe: status $code from: $line" >&2
    status=1
  fi
  # No tool of the recipe may find launcher files in the copy that lead to the demo's battles.
  if [[ $line == *'$kit'* || $line == *'$report'* ]] &&
    [[ -f mygame/PATH.DAT && $(cat mygame/PATH.DAT) == "$demo/data"* ]]; then
    echo "readme-recipe: when this line ran, mygame/PATH.DAT named the demo's data" >&2
    status=1
  fi
done <<<"$recipe"

# The copy is a game folder of its own: the launcher wrote its PATH.DAT, naming its own data, so
# the check without --data looks at the copy's battles.
pathdat=$(cat mygame/PATH.DAT)
if [[ $pathdat != *"/mygame/data/" ]]; then
  echo "readme-recipe: mygame/PATH.DAT names $pathdat" >&2
  status=1
fi
if ! out=$(build/default/tools/zemkit/zemkit check mygame); then
  echo "readme-recipe: zemkit check mygame found: $out" >&2
  status=1
fi
exit $status
