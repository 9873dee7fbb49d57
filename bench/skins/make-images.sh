#!/usr/bin/env bash
# Draws the images of the benchmark skin (ImageMagick): a page background,
# button states, a check mark, progress images and a 160×160 animation of
# 25 frames, like the installer's main window has. The PNGs are committed.
set -euo pipefail
cd "$(dirname "$0")/window600/res"
convert -size 600x400 gradient:'#F7F9FC'-'#DCE4EF' PNG32:bg.png
for state in normal:'#2D6CDF' hot:'#4A84F0' pushed:'#1C55B8'; do
  convert -size 200x44 xc:none +antialias -fill "${state#*:}" -draw "roundrectangle 0,0 199,43 8,8" "PNG32:btn_${state%%:*}.png"
done
convert -size 16x16 xc:'#FFFFFF' +antialias -fill none -stroke '#8A94A6' -draw "rectangle 0,0 15,15" PNG32:check.png
convert -size 16x16 xc:none +antialias -fill '#2D6CDF' -draw "rectangle 3,3 12,12" PNG32:check_sel.png
convert -size 10x6 xc:'#E3E8EF' PNG32:track.png
convert -size 10x6 xc:'#2D6CDF' PNG32:fill.png
# A dot that runs round the ring by 15° a frame.
for i in $(seq 0 24); do
  read -r x y < <(awk -v a="$((i * 15 - 90))" 'BEGIN { r = 3.14159265 / 180; printf "%.1f %.1f\n", 80 + 60 * cos(a * r), 80 + 60 * sin(a * r) }')
  convert -size 160x160 xc:none -fill none -stroke '#D5DEEA' -strokewidth 10 -draw "circle 80,80 80,20" \
    -stroke none -fill '#2D6CDF' -draw "circle $x,$y $x,$(awk -v y="$y" 'BEGIN { print y + 9 }')" \
    "PNG32:anim/$(printf '%03d' "$i").png"
done
