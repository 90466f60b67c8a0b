#!/usr/bin/env bash
# Every include of another folder under src/ points down the order
#   platform -> support -> filelist -> convert -> app
# (the libraries' include paths enforce the same when building; this names the offender).
set -euo pipefail
src=${1:?the src folder}
order=(platform support filelist convert app)
rank() {
    local i
    for i in "${!order[@]}"; do
        [[ ${order[$i]} == "$1" ]] && { echo "$i"; return; }
    done
    echo -1
}
status=0
for folder in "${order[@]}"; do
    own=$(rank "$folder")
    while IFS= read -r hit; do
        target=$(sed -E 's/.*#include "([a-z]+)\/.*/\1/' <<<"$hit")
        [[ $target == "$folder" ]] && continue
        theirs=$(rank "$target")
        if ((theirs < 0 || theirs > own)); then
            echo "upward include: $hit"
            status=1
        fi
    done < <(grep -rnE '#include "[a-z]+/' "$src/$folder" || true)
done
for entry in "$src"/*/; do
    name=$(basename "$entry")
    if (($(rank "$name") < 0)); then
        echo "folder $name has no place in the order"
        status=1
    fi
done
exit $status
