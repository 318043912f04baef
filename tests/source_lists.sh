#!/usr/bin/env bash
# Every source file under src/ is named in a CMake source list: the build says what it builds,
# and a new file that no list names would otherwise never be compiled. Usage: source_lists.sh ROOT
set -u
root=${1:-.}
platform_lists=$(find "$root/src/platform" \( -name CMakeLists.txt -o -name '*.cmake' \) -print0 | xargs -0 cat)
named() {  # named LISTS TEXT: the text stands as a whole word of a list
    grep -qE "(^|[ (])${2//./\\.}([ )]|$)" <<< "$1"
}
missing=()
while IFS= read -r file; do
    rel=${file#"$root/src/"}
    case $rel in
        platform/*)
            # Named from the platform folder, or from a variable for a folder above it.
            inner=${rel#platform/}
            named "$platform_lists" "$inner" || grep -qF -e "}/$inner" -e "}/src/$rel" -e "}/${inner#web/}" <<< "$platform_lists" ||
                missing+=("src/$rel") ;;
        *)
            named "$(cat "$root/src/${rel%%/*}/CMakeLists.txt" 2>/dev/null)" "${rel#*/}" || missing+=("src/$rel") ;;
    esac
done < <(find "$root/src" -name '*.cpp' | sort)
if ((${#missing[@]})); then
    echo "sources that no CMake list names (add them to their folder's list):"
    printf '  %s\n' "${missing[@]}"
    exit 1
fi
echo "source lists: every source under src/ is named"
