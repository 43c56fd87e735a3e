#!/usr/bin/env bash
# Installs the Debian packages listed in deps/debian-packages.txt that are not
# installed yet. Quiet and quick when everything is already there.
#
# tools/bootstrap.sh --web DIR also installs deps/web-packages.txt, adds a
# deb-src entry for Debian's main archive when there is none, and unpacks the
# source packages of deps/web-sources.txt into DIR (once; DIR/<name>/ is kept).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

web_dir=
if [ "${1:-}" = "--web" ]; then
  [ -n "${2:-}" ] || { echo "bootstrap: --web needs a folder for the source packages" >&2; exit 2; }
  web_dir=$2
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  sudo=(false)
fi
export DEBIAN_FRONTEND=noninteractive

# Names of a list file, one a line, '#' starts a comment.
read_list() {
  local pkg
  while read -r pkg; do
    pkg=${pkg%%#*}; pkg=${pkg//[[:space:]]/}
    [ -n "$pkg" ] && echo "$pkg"
  done < "$1"
}

install_missing() {
  local missing=() pkg status
  for pkg in $(read_list "$1"); do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "bootstrap: installing ${missing[*]}"
  if [ "${sudo[0]:-}" = false ]; then
    echo "bootstrap: need root or sudo to install: ${missing[*]}" >&2
    exit 1
  fi
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

install_missing "$here/deps/debian-packages.txt"
[ -n "$web_dir" ] || exit 0

install_missing "$here/deps/web-packages.txt"

# apt-get source needs a deb-src line for the archive the binaries come from.
if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  echo "bootstrap: adding Debian's bookworm sources (deb-src)"
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' |
    "${sudo[@]}" tee /etc/apt/sources.list.d/screwfall-src.sources >/dev/null
  "${sudo[@]}" apt-get update -qq
fi

mkdir -p "$web_dir"
for src in $(read_list "$here/deps/web-sources.txt"); do
  [ -f "$web_dir/$src/.unpacked" ] && continue
  echo "bootstrap: fetching the source of $src"
  rm -rf "${web_dir:?}/$src"
  mkdir -p "$web_dir/$src/fetch"
  (cd "$web_dir/$src/fetch" && apt-get source -qq --only-source "$src" >/dev/null)
  # The unpacked tree is the one folder apt-get source left beside the files.
  tree=$(find "$web_dir/$src/fetch" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  [ -n "$tree" ] || { echo "bootstrap: apt-get source $src unpacked nothing" >&2; exit 1; }
  mv "$tree" "$web_dir/$src/tree"
  rm -rf "$web_dir/$src/fetch"
  touch "$web_dir/$src/.unpacked"
done
