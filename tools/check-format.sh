#!/bin/sh
# Fails when a C++ file of the project differs from what the committed
# .clang-format makes of it. The version is pinned: another clang-format
# formats some constructs differently.
set -e
cd "$(dirname "$0")/.."
tool=${CLANG_FORMAT:-clang-format-14}
command -v "$tool" >/dev/null || { echo "$tool not found (tools/install-deps.sh installs it)" >&2; exit 1; }
"$tool" --version | grep -q ' 14\.' || { echo "$tool is not version 14" >&2; exit 1; }
git ls-files -z '*.cpp' '*.h' | xargs -0 "$tool" --dry-run -Werror --style=file
