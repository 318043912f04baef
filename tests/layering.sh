#!/usr/bin/env bash
# The layering of the game, checked on every test run. Fails when
#  - game code (the subsystems and the launcher) includes a library that only the engine layer
#    and the server may use;
#  - a subsystem includes the engine layer's own side (platform/internal, a backend, a service);
#    the launcher may: it chooses and drives the backends;
#  - a subsystem's header includes anything but platform/, rules/ and its own folder;
#  - a subsystem's source includes another subsystem along an edge that the graph in README.md
#    ("Subsystem graph") does not list.
# Usage: layering.sh ROOT
set -u
root=${1:-.}
subsystems=(rules pieces input presentation shell online)
failed=0
fail() {
    echo "$1"
    printf '  %s\n' "${@:2}"
    failed=1
}

game=()
for s in "${subsystems[@]}" app; do game+=("$root/src/$s"); done
hits=$(grep -rnE '#\s*include\s*[<"](SDL|box2d|openssl/|httplib|cairo|sqlite3|libpq|pqxx|spdlog|fontconfig|boost/|emscripten)' "${game[@]}")
[[ -z "$hits" ]] || fail "game code includes a platform library directly:" "$hits"

# Header includes the README lists as crossing on purpose ("`shell/a.h` includes `input/b.h`").
crossing=$(grep -oE '`[a-z]+/[a-z_]+\.h` includes `[a-z]+/[a-z_]+\.h`' "$root/README.md" | tr -d '`' | awk '{ print $1 " " $3 }')
for s in "${subsystems[@]}"; do
    hits=$(grep -rnE '#\s*include\s*"platform/(internal|sdl|headless|services|web)/' "$root/src/$s")
    [[ -z "$hits" ]] || fail "$s includes the engine layer's own side:" "$hits"
    hits=$(grep -nE '#\s*include\s*"' "$root"/src/"$s"/*.h | grep -vE "#\s*include\s*\"(platform|rules|$s)/" |
        while IFS= read -r line; do
            header=${line%%:*}
            included=$(sed -E 's/.*#\s*include\s*"([^"]+)".*/\1/' <<< "$line")
            grep -qx "${header#"$root/src/"} $included" <<< "$crossing" || echo "$line"
        done)
    [[ -z "$hits" ]] || fail "a header of $s includes more than platform/, rules/ and $s/:" "$hits"
done

# The written graph: lines "from -> to, to, ..." in the README's "Subsystem graph" block.
edges=$(awk '/^### Subsystem graph/ { on = 1; next } on && /^#/ { exit } on && /->/' "$root/README.md" |
    sed -E 's/[`|]//g' | awk -F'->' '{ gsub(/ /, "", $1); n = split($2, to, ","); for (i = 1; i <= n; i++) { gsub(/ /, "", to[i]); print $1 " " to[i] } }')
if [[ -z "$edges" ]]; then
    fail "README.md has no subsystem graph to check against"
fi
for s in "${subsystems[@]}"; do
    for t in "${subsystems[@]}"; do
        [[ "$s" == "$t" ]] && continue
        hits=$(grep -lE "#\s*include\s*\"$t/" "$root"/src/"$s"/*.cpp)
        [[ -z "$hits" ]] && continue
        grep -qx "$s $t" <<< "$edges" || fail "$s includes $t, an edge the README's subsystem graph does not list:" $hits
    done
done
((failed)) && exit 1
echo "layering: game code keeps to the engine layer's public headers and the written subsystem graph"
