#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh) and checks it: lintian finds
# no error, the desktop entry and the AppStream metadata it holds validate,
# it holds exactly the expected files, each in good shape, and
# `cmake --install` puts the same files in place.
#
#   scripts/check_package.sh
set -euo pipefail
cd "$(dirname "$0")/.."

app_id=org.fenwold.Brindle
deb=$(./scripts/package.sh)
echo "== checking $deb"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() {
    echo "check_package.sh: $*" >&2
    exit 1
}

# --- lintian: errors fail; warnings and notes are shown.
lintian_ok=1
lintian --fail-on error --display-info --tag-display-limit 0 "$deb" >"$tmp/lintian.txt" 2>&1 || lintian_ok=0
grep -v '^running with root privileges' "$tmp/lintian.txt" || true
[ "$lintian_ok" = 1 ] || fail "lintian reports errors"

# --- The files, exactly.
dpkg-deb -x "$deb" "$tmp/deb"
expected=$(
    cat <<EOF
usr/bin/Brindle
usr/bin/brindle-lookupd
usr/lib/systemd/system/brindle-lookupd.service
usr/share/applications/$app_id.desktop
usr/share/brindle/help/about.htm
usr/share/brindle/help/brindle.css
usr/share/brindle/help/donationware.htm
usr/share/brindle/help/images/about-box.png
usr/share/brindle/help/images/lookup-results.png
usr/share/brindle/help/images/main-dialog.png
usr/share/brindle/help/images/message-loaded.png
usr/share/brindle/help/images/open-file.png
usr/share/brindle/help/images/route-list.png
usr/share/brindle/help/index.htm
usr/share/brindle/help/main.htm
usr/share/brindle/help/privacy.htm
usr/share/brindle/help/step1.htm
usr/share/brindle/help/step2.htm
usr/share/brindle/help/step3.htm
usr/share/brindle/help/step4.htm
usr/share/doc/brindle/README.md
usr/share/doc/brindle/changelog.gz
usr/share/doc/brindle/copyright
usr/share/icons/hicolor/128x128/apps/$app_id.png
usr/share/icons/hicolor/16x16/apps/$app_id.png
usr/share/icons/hicolor/256x256/apps/$app_id.png
usr/share/icons/hicolor/32x32/apps/$app_id.png
usr/share/icons/hicolor/48x48/apps/$app_id.png
usr/share/icons/hicolor/64x64/apps/$app_id.png
usr/share/icons/hicolor/scalable/apps/$app_id.svg
usr/share/man/man1/Brindle.1.gz
usr/share/man/man8/brindle-lookupd.8.gz
usr/share/metainfo/$app_id.metainfo.xml
EOF
)
list_files() {
    (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
}
if ! diff -u <(LC_ALL=C sort <<<"$expected") <(list_files "$tmp/deb") >"$tmp/files.diff"; then
    cat "$tmp/files.diff" >&2
    fail "the package's files differ from the expected list (- missing, + unexpected)"
fi
root=$tmp/deb

# --- Desktop entry and AppStream metadata: validators say nothing but OK.
desktop=$root/usr/share/applications/$app_id.desktop
out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
    fail "appstreamcli validate fails on the metadata"
# The metadata names the desktop entry, and both name the icon and program.
grep -q "<id>$app_id</id>" "$root/usr/share/metainfo/$app_id.metainfo.xml" ||
    fail "metainfo id is not $app_id"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" \
    "$root/usr/share/metainfo/$app_id.metainfo.xml" || fail "metainfo does not launch $app_id.desktop"
grep -qx "Icon=$app_id" "$desktop" || fail "desktop entry icon is not $app_id"
# The program reads no command line: no file or URL field codes.
grep -qx "Exec=Brindle" "$desktop" || fail "desktop entry must run plain Brindle"

# --- The program and the icons.
file -b "$root/usr/bin/Brindle" | grep -q '^ELF .*, stripped' || fail "usr/bin/Brindle is not a stripped ELF program"
file -b "$root/usr/bin/brindle-lookupd" | grep -q '^ELF .*, stripped' ||
    fail "usr/bin/brindle-lookupd is not a stripped ELF program"
grep -qx 'ExecStart=/usr/bin/brindle-lookupd $BRINDLE_LOOKUPD_OPTIONS' \
    "$root/usr/lib/systemd/system/brindle-lookupd.service" || fail "the unit does not run /usr/bin/brindle-lookupd"
for n in 16 32 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${n}x${n}/apps/$app_id.png
    file -b "$png" | grep -q "^PNG image data, $n x $n," || fail "$png is not a ${n}x${n} PNG"
done

# --- Compressed documents: gzip without a name or time stamp, readable.
for gz in usr/share/man/man1/Brindle.1.gz usr/share/man/man8/brindle-lookupd.8.gz \
    usr/share/doc/brindle/changelog.gz; do
    gzip -t "$root/$gz" || fail "$gz is not a good gzip file"
    file -b "$root/$gz" | grep -q ', was "' && fail "$gz keeps its file name"
done
# The manual pages render without groff warnings.
for page in man1/Brindle.1.gz man8/brindle-lookupd.8.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/usr/share/man/$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "manual page $page: $warnings"
done

# --- Help pages: every local link and picture resolves inside the help folder.
python3 - "$root/usr/share/brindle/help" <<'PY' || fail "broken links in the help pages"
import os
import sys
from html.parser import HTMLParser
from urllib.parse import urlsplit

root = os.path.realpath(sys.argv[1])
bad = []


class Links(HTMLParser):
    def __init__(self, page):
        super().__init__()
        self.page = page

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name not in ("href", "src") or value is None:
                continue
            parts = urlsplit(value)
            if parts.scheme or parts.netloc:
                continue  # a web address, checked by no one here
            target = os.path.realpath(os.path.join(os.path.dirname(self.page), parts.path))
            if parts.path and (not target.startswith(root + os.sep) or not os.path.isfile(target)):
                bad.append(f"{os.path.basename(self.page)}: {value}")


for name in sorted(os.listdir(root)):
    if name.endswith(".htm"):
        path = os.path.join(root, name)
        with open(path, encoding="utf-8") as f:
            Links(path).feed(f.read())
for b in bad:
    print("broken link:", b, file=sys.stderr)
sys.exit(1 if bad else 0)
PY

# --- cmake --install puts the same files in place, with the same bytes.
cmake --install build-package --prefix "$tmp/install/usr" --strip >/dev/null
if ! diff -u <(list_files "$tmp/deb") <(list_files "$tmp/install") >"$tmp/install.diff"; then
    cat "$tmp/install.diff" >&2
    fail "cmake --install and the package hold different files (- package, + install)"
fi
while read -r f; do
    cmp -s "$tmp/deb/$f" "$tmp/install/$f" || fail "$f differs between the package and cmake --install"
done < <(list_files "$tmp/deb")

echo "== package OK: $deb"
