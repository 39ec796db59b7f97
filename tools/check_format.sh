#!/usr/bin/env bash
# Fails, naming each file, when a C++ source differs from what .clang-format makes of it.
set -euo pipefail
cd "$(dirname "$0")/.."
fmt=${CLANG_FORMAT:-clang-format}
bad=0
while IFS= read -r -d '' f; do
  if ! "$fmt" --dry-run -Werror "$f" >/dev/null 2>&1; then
    echo "not formatted: $f (run: $fmt -i $f)"
    bad=1
  fi
done < <(find app engine game tests bench tools -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) -print0)
exit $bad
