#!/usr/bin/env bash
# Makes the release packages of a build and checks them: the .deb has no
# lintian errors and its program answers --version, the tarball holds the
# same tree, and a Windows build's zip holds a corvane.exe that answers
# --version under the emulator given.
#
#   package_test.sh BUILD_DIR [EMULATOR ARGS...]
#
# Exits with 77, a skip, where the Debian tools are missing.
set -euo pipefail
build=$(realpath "$1")
shift
emulator=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$build"

if [[ -f corvane.exe ]]; then
  cpack -G ZIP >/dev/null
  zip=$(ls corvane-*-windows-x86_64.zip)
  mkdir "$work/zip" && (cd "$work/zip" && cmake -E tar xf "$build/$zip")
  for file in corvane.exe README.txt docs/platforms.md corvane.1 corvane.txt COPYRIGHT.txt; do
    [[ -f "$work/zip/$file" ]] || { echo "$zip lacks $file"; exit 1; }
  done
  # Every link of the README and the documents to a file reaches one in the
  # zip; README.md is there as README.txt.
  for doc in "$work/zip/README.txt" "$work/zip"/docs/*.md; do
    while read -r target; do
      target=${target%%#*}
      [[ -z "$target" || "$target" == *://* || "$target" == mailto:* ]] && continue
      path=$(realpath -m "$(dirname "$doc")/$target")
      [[ "$path" == "$work/zip/README.md" ]] && path="$work/zip/README.txt"
      [[ -e "$path" ]] || { echo "$zip: ${doc#"$work/zip/"} links to $target, which it lacks"; exit 1; }
    done < <(grep -o '](\([^)]*\))' "$doc" | sed 's/^](//; s/)$//')
  done
  version=$("${emulator[@]}" "$work/zip/corvane.exe" --version | tr -d '\r')
  [[ "$(head -n 1 <<<"$version")" == "corvane 1.0" ]] || { echo "the zip's corvane.exe says: $version"; exit 1; }
  echo "$zip: $(cd "$work/zip" && ls | tr '\n' ' ')"
  echo "$version"
  exit 0
fi

for tool in lintian dpkg-deb dpkg-shlibdeps; do
  command -v $tool >/dev/null || { echo "skipped: needs $tool (Debian: lintian, dpkg-dev)"; exit 77; }
done
cpack -G DEB >/dev/null 2>&1
cpack -G TGZ >/dev/null
deb=$(ls corvane_*_*.deb)
report=$(lintian --tag-display-limit 0 --pedantic -I "$deb" 2>/dev/null || true)
echo "lintian on $deb:"
echo "${report:-(nothing to report)}"
if grep -q '^E:' <<<"$report"; then echo "lintian reports errors"; exit 1; fi

dpkg-deb -x "$deb" "$work/deb"
version=$("$work/deb/usr/bin/corvane" --version)
[[ "$(head -n 1 <<<"$version")" == "corvane 1.0" ]] || { echo "the packaged corvane says: $version"; exit 1; }
[[ -f "$work/deb/usr/share/man/man1/corvane.1.gz" ]] || { echo "$deb lacks the manual page"; exit 1; }
[[ -f "$work/deb/usr/share/doc/corvane/copyright" ]] || { echo "$deb lacks the copyright file"; exit 1; }

tarball=$(ls corvane-*-Linux.tar.gz)
mkdir "$work/tgz" && tar -xzf "$tarball" -C "$work/tgz"
diff <(cd "$work/deb" && find . -type f | sort) <(cd "$work/tgz"/corvane-* && find . -type f | sort) \
  || { echo "$tarball and $deb hold different trees"; exit 1; }
echo "$deb and $tarball: $(cd "$work/deb" && find . -type f | sort | tr '\n' ' ')"
echo "$version"
