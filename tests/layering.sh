#!/usr/bin/env bash
# Fails when game code includes a library that only the engine layer and the server may use.
set -u
root=${1:-.}
hits=$(grep -rnE '#\s*include\s*[<"](SDL|box2d|openssl/|httplib|cairo|sqlite3|libpq|pqxx|spdlog|fontconfig)' \
  "$root"/src/rules "$root"/src/pieces "$root"/src/input "$root"/src/presentation "$root"/src/shell \
  "$root"/src/online "$root"/src/app 2>/dev/null)
if [ -n "$hits" ]; then
  echo "game code includes a platform library directly:"
  echo "$hits"
  exit 1
fi
echo "layering: game code includes only the engine layer"
