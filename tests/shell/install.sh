#!/usr/bin/env bash
# Installation: cmake --install into a staging folder puts exactly the two
# programs, the menu entry, the icons, the manual pages and the metainfo in
# their places, each valid under its validator and consistent with the
# others, with the copyright file and the changelog; cpack -G DEB makes a
# package holding the same files whose game runs and in which lintian finds
# no error. Arguments: the game executable (in the build folder), tests/.
set -uo pipefail
build=$(cd "$(dirname "$1")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
for tool in desktop-file-validate appstreamcli man identify dpkg-deb lintian; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup-debian.sh installs it)"; exit 1; }
done

stage="$work/stage"
cmake --install "$build" --prefix "$stage/usr" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
id=org.morvantile.Morvantile
expected="usr/games/morvantile
usr/games/morvantile-level
usr/share/applications/$id.desktop
usr/share/doc/morvantile/changelog.gz
usr/share/doc/morvantile/copyright
$(for side in 128 16 256 32 48 64; do echo "usr/share/icons/hicolor/${side}x$side/apps/$id.png"; done)
usr/share/man/man6/morvantile-level.6.gz
usr/share/man/man6/morvantile.6.gz
usr/share/metainfo/$id.metainfo.xml"
installed=$(cd "$stage" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$installed" = "$expected" ] || { fail "installed files differ:"; diff <(echo "$expected") <(echo "$installed"); }

bin="$stage/usr/games"
version=$("$bin/morvantile" --version) || fail "the installed game does not run"
number=${version#morvantile }
[ "$("$bin/morvantile-level" --version)" = "morvantile-level $number" ] || fail "the installed level tool does not run"

desktop="$stage/usr/share/applications/$id.desktop"
desktop-file-validate "$desktop" >"$work/out" 2>&1 || fail "desktop-file-validate: $(cat "$work/out")"
[ -s "$work/out" ] && fail "desktop-file-validate warns: $(cat "$work/out")"
for program in $(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop"); do
  [ -x "$bin/$program" ] || fail "the menu entry starts $program, which is not installed"
done
[ "$(sed -n 's/^Icon=//p' "$desktop")" = "$id" ] || fail "the menu entry's icon is not $id"

for png in "$stage"/usr/share/icons/hicolor/*/apps/$id.png; do
  side=$(basename "$(dirname "$(dirname "$png")")")
  [ "$(identify -format '%wx%h' "$png")" = "$side" ] || fail "$png is not $side"
done

metainfo="$stage/usr/share/metainfo/$id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" >"$work/out" 2>&1 || fail "appstreamcli validate: $(cat "$work/out")"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "metainfo does not launch $id.desktop"
grep -q "<release version=\"$number\"" "$metainfo" || fail "metainfo does not list release $number"

# The manual pages: no warnings from the formatter, and every option that
# --help lists is in the game's page.
for page in "$stage"/usr/share/man/man6/*.6.gz; do
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" >"$work/page.txt" 2>"$work/out" || fail "man $page failed"
  [ -s "$work/out" ] && fail "man $page warns: $(cat "$work/out")"
  grep -q "$number" "$work/page.txt" || fail "$page does not name version $number"
done
LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$stage/usr/share/man/man6/morvantile.6.gz" 2>/dev/null | sed 's/\x08.//g' >"$work/page.txt"
for part in "Main menu" "A run" "World Builder"; do
  grep -q "^   $part" "$work/page.txt" || fail "the manual page lists no keys of $part"
done
for option in $("$bin/morvantile" --help | grep -o -- '--[a-z-]*' | sort -u); do
  grep -qF -- "$option" "$work/page.txt" || fail "the manual page lacks $option"
done

# The level tool's page names each of its commands and options.
LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$stage/usr/share/man/man6/morvantile-level.6.gz" 2>/dev/null | sed 's/\x08.//g' >"$work/page.txt"
for word in $("$bin/morvantile-level" --help | sed -n 's/^  morvantile-level \([a-z]*\).*/\1/p') \
            $("$bin/morvantile-level" --help | grep -o -- '--[a-z-]*' | sort -u); do
  grep -qF -- "$word" "$work/page.txt" || fail "the level tool's manual page lacks $word"
done

# The copyright file names the game's and the font's licences with their
# texts; the changelog's latest entry is this version.
doc="$stage/usr/share/doc/morvantile"
for licence in Expat OFL-1.1; do
  grep -qx "License: $licence" "$doc/copyright" || fail "the copyright file lacks the $licence licence"
done
grep -q '^ SIL OPEN FONT LICENSE Version 1.1' "$doc/copyright" || fail "the copyright file lacks the font's licence text"
[ "$(zcat "$doc/changelog.gz" | head -1 | cut -d' ' -f2)" = "($number)" ] || fail "the changelog's latest entry is not $number"
# A count of the bundled levels in the changelog is the count that ships.
levels=$(ls "$2"/../levels/LEVEL*.txt | wc -l)
names=(zero one two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen seventeen eighteen nineteen twenty twenty-one twenty-two twenty-three twenty-four twenty-five twenty-six twenty-seven twenty-eight twenty-nine thirty thirty-one thirty-two thirty-three thirty-four thirty-five thirty-six thirty-seven thirty-eight thirty-nine forty forty-one forty-two forty-three forty-four forty-five forty-six forty-seven forty-eight forty-nine fifty)
for said in $(zcat "$doc/changelog.gz" | tr -s ' \n' '  ' | grep -o '[a-z-]* bundled levels' | cut -d' ' -f1); do
  [ "$said" = "${names[$levels]}" ] || fail "the changelog speaks of $said bundled levels; $levels ship"
done

# The Debian package: the same files, dependencies found, a game that runs.
(cd "$build" && cpack -G DEB -B "$work/package" >"$work/cpack.log" 2>&1) || { fail "cpack: $(tail -5 "$work/cpack.log")"; }
deb=$(ls "$work"/package/*.deb 2>/dev/null | head -1)
if [ -n "$deb" ]; then
  packaged=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $NF}' | sed 's|^\./||' | LC_ALL=C sort)
  [ "$packaged" = "$expected" ] || { fail "packaged files differ:"; diff <(echo "$expected") <(echo "$packaged"); }
  [ "$(dpkg-deb --field "$deb" Version)" = "$number" ] || fail "package version is not $number"
  dpkg-deb --field "$deb" Depends | grep -q libsdl2 || fail "the package does not depend on SDL: $(dpkg-deb --field "$deb" Depends)"
  # The game loads libpng itself when it first writes a PNG.
  dpkg-deb --field "$deb" Depends | grep -q libpng || fail "the package does not depend on libpng: $(dpkg-deb --field "$deb" Depends)"
  dpkg-deb -x "$deb" "$work/unpacked"
  echo "shot $work/menu.png" >"$work/keys"
  "$work/unpacked/usr/games/morvantile" --data-dir "$work" --script "$work/keys" >/dev/null
  [ $? -eq 3 ] && [ -s "$work/menu.png" ] || fail "the packaged game did not run its script"
  # lintian as Debian runs it; an error fails, the warnings are shown. It
  # leaves a cache file in its temporary folder, so it gets one inside ours.
  mkdir -p "$work/lintian-tmp"
  TMPDIR="$work/lintian-tmp" lintian --fail-on error "$deb" >"$work/lintian" 2>&1 || fail "lintian: $(cat "$work/lintian")"
  grep '^[WE]:' "$work/lintian"
fi

[ "$failures" -eq 0 ] && echo "all passed"
exit $((failures > 0))
