#!/bin/sh
# Regenerates the SVG sources (gen.py) and renders each one to its PNG at the
# exact pixel size listed in manifest.txt: every skin image at 1x and, from
# the vector again, at 1.5x and 2x (name@1.5x.png, name@2x.png). Needs
# python3 and rsvg-convert (Debian package librsvg2-bin). fixalpha.py then
# restores exact palette colours in semi-transparent pixels, and makeico.py
# packs the mark's renders into the application icon ../Notavion.ico. Output
# is byte-for-byte reproducible.
set -eu
cd "$(dirname "$0")"

command -v rsvg-convert >/dev/null 2>&1 || {
    echo "render.sh: rsvg-convert not found (install librsvg2-bin)" >&2
    exit 1
}

python3 gen.py

count=0
while read -r svg w h png; do
    [ -n "$svg" ] || continue
    mkdir -p "$(dirname "$png")"
    rsvg-convert --format=png --width="$w" --height="$h" \
        --background-color=none --output="$png.tmp" "$svg"
    python3 fixalpha.py "$svg" "$png.tmp"
    mv -f "$png.tmp" "$png"
    count=$((count + 1))
done < manifest.txt

echo "render.sh: $count images"

python3 makeico.py
