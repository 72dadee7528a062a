#!/usr/bin/env bash
# Makes the reference render job in OUTDIR (default: build/render-fixture) with ImageMagick
# and ffmpeg: a 1200×1800 frame with four slots (one turned 8°, one with two clones), a
# transparent PNG overlay, four 2592×1944 JPEG photos and four 3 s 1280×720 24 fps clips.
#   bench/make-fixture.sh [OUTDIR]
# Then: render_session OUTDIR/job.json OUTDIR/out   (or bench/compare-render.py)
set -euo pipefail
out="${1:-build/render-fixture}"
mkdir -p "$out"
cd "$out"

# Four photos, each with its own colours, a white block at the top left (shows orientation
# and mirroring), a checkerboard (shows how cleanly it is scaled down) and sensor-like noise,
# so the JPEGs weigh what camera stills do.
colours=("#f28482-#2a9d8f" "#ffd166-#118ab2" "#cdb4db-#264653" "#90be6d-#e76f51")
accents=("#264653" "#ef476f" "#f4a261" "#073b4c")
for i in 1 2 3 4; do
  convert -size 2592x1944 "gradient:${colours[$((i - 1))]}" \
    -fill "${accents[$((i - 1))]}" -draw "circle 1700,1000 1700,1600" \
    -fill white -draw "rectangle 150,150 750,450" \
    -fill black -draw "polygon 150,1800 600,1250 1050,1800" \
    -fill "#ffffff" -draw "rectangle 1950,150 2450,650" \
    -tile pattern:checkerboard -draw "rectangle 1950,150 2450,650" \
    -seed "$i" -attenuate 0.2 +noise Gaussian -quality 92 "photo-$i.jpg"
done

# The overlay: a border and a banner, transparent elsewhere, with a half-transparent band.
convert -size 1200x1800 xc:none \
  -fill "#e63946" -draw "rectangle 0,0 1199,29" -draw "rectangle 0,1770 1199,1799" \
  -draw "rectangle 0,0 29,1799" -draw "rectangle 1170,0 1199,1799" \
  -fill "#1d3557cc" -draw "rectangle 30,1650 1169,1769" \
  -fill "#ffd166" -draw "circle 110,1710 110,1750" -draw "circle 1090,1710 1090,1750" \
  -fill "#ffffff80" -draw "rectangle 30,770 1169,800" \
  PNG32:overlay.png

# Four clips: a moving test pattern with a running clock, each in its own hue.
for i in 1 2 3 4; do
  ffmpeg -v error -y -f lavfi \
    -i "testsrc2=size=1280x720:rate=24:duration=3,hue=h=$(((i - 1) * 70))" \
    -c:v libx264 -preset veryfast -crf 20 -pix_fmt yuv420p -movflags +faststart "clip-$i.mp4"
done

cat > job.json <<'JSON'
{
  "frameSize": [1200, 1800],
  "slots": [
    {"x": 0.06, "y": 0.04, "width": 0.88, "height": 0.38, "rotation": 0, "clones": []},
    {"x": 0.06, "y": 0.455, "width": 0.42, "height": 0.24, "rotation": 8, "clones": []},
    {"x": 0.52, "y": 0.455, "width": 0.42, "height": 0.24, "rotation": 0,
     "clones": [
       {"x": 0.06, "y": 0.73, "width": 0.27, "height": 0.18, "rotation": -5},
       {"x": 0.365, "y": 0.73, "width": 0.27, "height": 0.18, "rotation": 0}
     ]},
    {"x": 0.67, "y": 0.73, "width": 0.27, "height": 0.18, "rotation": 0, "clones": []}
  ],
  "overlay": "overlay.png",
  "photos": {"0": "photo-1.jpg", "1": "photo-2.jpg", "2": "photo-3.jpg", "3": "photo-4.jpg"},
  "clips": {"0": "clip-1.mp4", "1": "clip-2.mp4", "2": "clip-3.mp4", "3": "clip-4.mp4"},
  "filter": "sepia",
  "mirrored": true
}
JSON
echo "$PWD/job.json"
