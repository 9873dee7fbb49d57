#!/usr/bin/env bash
# Draws the small images of the test skins (ImageMagick). The PNGs are
# committed; run this again only to change them.
set -euo pipefail
cd "$(dirname "$0")/full/res"
draw() { # name size fill stroke
  convert -size "$2" "xc:$3" +antialias -fill none -stroke "$4" -draw "rectangle 0,0 $(( ${2%x*} - 1 )),$(( ${2#*x} - 1 ))" "PNG32:$1"
}
draw bg.png 20x20 '#F4F6F9' '#C8D0DC'
draw min.png 30x30 '#2D6CDF' '#2D6CDF'
draw min_hot.png 30x30 '#4A84F0' '#4A84F0'
draw min_pushed.png 30x30 '#1C55B8' '#1C55B8'
draw close.png 30x30 '#2D6CDF' '#2D6CDF'
draw close_hot.png 30x30 '#E81123' '#E81123'
draw check.png 16x16 '#FFFFFF' '#8A94A6'
convert -size 16x16 xc:none +antialias -fill '#2D6CDF' -draw "rectangle 3,3 12,12" PNG32:check_sel.png
draw edit.png 12x12 '#FFFFFF' '#8A94A6'
draw track.png 10x10 '#E3E8EF' '#E3E8EF'
draw fill.png 10x10 '#2D6CDF' '#2D6CDF'
colors=('#FF0000' '#00FF00' '#0000FF' '#FFFF00')
for i in 0 1 2 3; do
  convert -size 40x40 "xc:${colors[$i]}" "PNG32:anim/00$i.png"
done
# The Win32 window tests' skin animates the same frames.
mkdir -p ../../../../window/skin/res/anim
cp anim/00?.png ../../../../window/skin/res/anim/
