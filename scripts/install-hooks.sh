#!/usr/bin/env bash
# Installs the repository's git hooks (the clang-format check before a commit)
# into this clone; worktrees share them.
set -euo pipefail
cd "$(dirname "$0")/.."
hooks=$(git rev-parse --git-common-dir)/hooks
mkdir -p "$hooks"
ln -sf "$(pwd)/scripts/pre-commit" "$hooks/pre-commit"
echo "installed $hooks/pre-commit"
