#!/usr/bin/env python3
"""Times render_session against ImageMagick and the ffmpeg command line on one job.

    bench/compare-render.py RENDER_SESSION JOB.json [--runs N] [--keep DIR]

Runs, side by side and N times each (interleaved, medians reported):
  - render_session JOB.json OUT            (the booth's renderPhotos, then renderVideos)
  - one ImageMagick `convert` doing the photo work of the same job: decode each photo once,
    -color-matrix, -flop when mirrored, write photo-<n>.jpg, then for every slot and clone
    resize-to-cover and crop, -rotate about the slot centre, composite on white, the overlay
    on top, -quality 92
  - two `ffmpeg` commands making the same two videos from the same inputs: the slideshow
    (stills at the size from the first still, one a second, three passes) and the live photo
    (each clip's last 3 s, colour matrix, flip, cover, rotate, overlaid on white with the
    overlay on top, 72 frames at 24 fps), libx264 preset veryfast CRF 20, sizes and frame
    counts as the booth's
Prints the medians, the ratios, render_session's peak RSS (from /usr/bin/time -v) and the
number of cores. Only filters without offsets (none, grayscale, sepia) are supported here.
"""
import argparse
import json
import math
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

MATRICES = {
    "none": None,
    "grayscale": [0.2126, 0.7152, 0.0722, 0.2126, 0.7152, 0.0722, 0.2126, 0.7152, 0.0722],
    "sepia": [0.393, 0.769, 0.189, 0.349, 0.686, 0.168, 0.272, 0.534, 0.131],
}


def video_size(width, height):
    longer = max(width, height)
    scale = 1.0 if longer <= 1 else min(1080.0 / longer, 1.0)

    def side(v):
        half = v * scale / 2
        return max(2, 2 * int(math.floor(half + 0.5)))

    return side(width), side(height)


def placements(job):
    for index, slot in enumerate(job["slots"]):
        yield index, slot
        for clone in slot.get("clones", []):
            yield index, clone


def cover_box(geometry, width, height):
    w = geometry["width"] * width
    h = geometry["height"] * height
    cx = geometry["x"] * width + w / 2
    cy = geometry["y"] * height + h / 2
    return max(1, round(w)), max(1, round(h)), cx, cy, geometry.get("rotation", 0)


def magick_command(job, base, out):
    width, height = job["frameSize"]
    matrix = MATRICES[job.get("filter") or "none"]
    args = ["convert", "-size", f"{width}x{height}", "xc:white"]
    for key, path in sorted(job["photos"].items(), key=lambda kv: int(kv[0])):
        n = int(key) + 1
        args += ["(", os.path.join(base, path)]
        if matrix:
            args += ["-color-matrix", " ".join(f"{v:.4f}" for v in matrix)]
        if job.get("mirrored"):
            args += ["-flop"]
        args += ["-quality", "92", "-write", os.path.join(out, f"photo-{n}.jpg"),
                 "-write", f"mpr:p{key}", "+delete", ")"]
    for index, geometry in placements(job):
        if str(index) not in job["photos"]:
            continue
        w, h, cx, cy, rotation = cover_box(geometry, width, height)
        dx, dy = cx - width / 2, cy - height / 2
        args += ["(", f"mpr:p{index}", "-resize", f"{w}x{h}^", "-gravity", "center",
                 "-extent", f"{w}x{h}", "-background", "none", "-rotate", f"{rotation}", ")",
                 "-gravity", "center", "-geometry", f"{dx:+.1f}{dy:+.1f}", "-composite"]
    if job.get("overlay"):
        args += ["(", os.path.join(base, job["overlay"]), "-resize", f"{width}x{height}!", ")",
                 "-gravity", "northwest", "-geometry", "+0+0", "-composite"]
    args += ["-quality", "92", os.path.join(out, "frame-composite.jpg")]
    return args


def x264(path):
    return ["-c:v", "libx264", "-preset", "veryfast", "-crf", "20", "-pix_fmt", "yuv420p", path]


def slideshow_command(job, stills_dir, out):
    stills = [os.path.join(stills_dir, f"photo-{int(k) + 1}.jpg")
              for k in sorted(job["photos"], key=int)]
    first = subprocess.run(["identify", "-format", "%w %h", stills[0]], check=True,
                           capture_output=True, text=True).stdout.split()
    w, h = video_size(int(first[0]), int(first[1]))
    args = ["ffmpeg", "-v", "error", "-y"]
    for still in stills:
        args += ["-i", still]
    graph = []
    for i in range(len(stills)):
        graph.append(f"[{i}:v]scale={w}:{h}:force_original_aspect_ratio=increase:flags=area,"
                     f"crop={w}:{h},setsar=1[s{i}]")
    joined = "".join(f"[s{i}]" for i in range(len(stills)))
    graph.append(f"{joined}concat=n={len(stills)}:v=1:a=0,"
                 f"loop=loop=2:size={len(stills)}:start=0,settb=1,setpts=N[v]")
    return args + ["-filter_complex", ";".join(graph), "-map", "[v]", "-r", "1"] + \
        x264(os.path.join(out, "slideshow.mp4"))


def live_command(job, base, stills_dir, out):
    width, height = job["frameSize"]
    vw, vh = video_size(width, height)
    matrix = MATRICES[job.get("filter") or "none"]
    args = ["ffmpeg", "-v", "error", "-y"]
    inputs = {}
    for index in range(len(job["slots"])):
        key = str(index)
        if key in job["clips"]:
            args += ["-sseof", "-3", "-i", os.path.join(base, job["clips"][key])]
            inputs[index] = ("clip", len(inputs))
        elif key in job["photos"]:
            args += ["-loop", "1", "-i", os.path.join(stills_dir, f"photo-{index + 1}.jpg")]
            inputs[index] = ("still", len(inputs))
    overlay_input = None
    if job.get("overlay"):
        args += ["-i", os.path.join(base, job["overlay"])]
        overlay_input = len(inputs)

    # Each picture is reduced to its slot first, so the colour work runs on small frames;
    # only turned slots go through rotate (with alpha for the corners it leaves empty).
    graph = [f"color=white:s={vw}x{vh}:r=24:d=3,format=yuv420p[b0]"]
    uses = {}
    for index, _ in placements(job):
        uses[index] = uses.get(index, 0) + 1
    for index, (kind, number) in inputs.items():
        copies = "".join(f"[in{index}_{j}]" for j in range(uses.get(index, 0)))
        graph.append(f"[{number}:v]split={uses.get(index, 1)}{copies}")
    current, step, seen = "b0", 0, {}
    for index, geometry in placements(job):
        if index not in inputs:
            continue
        kind = inputs[index][0]
        j = seen.get(index, 0)
        seen[index] = j + 1
        w, h, cx, cy, rotation = cover_box(geometry, vw, vh)
        steps = [f"scale={w}:{h}:force_original_aspect_ratio=increase:flags=area",
                 f"crop={w}:{h}"]
        if kind == "clip":
            if matrix:
                steps += ["format=gbrp", "colorchannelmixer=" + ":".join(
                    f"{name}={value:.4f}" for name, value in zip(
                        ["rr", "rg", "rb", "gr", "gg", "gb", "br", "bg", "bb"], matrix))]
            if job.get("mirrored"):
                steps.append("hflip")
        if rotation:
            angle = f"{rotation}*PI/180"
            steps += ["format=yuva420p",
                      f"rotate={angle}:ow=rotw({angle}):oh=roth({angle}):c=none"]
        graph.append(f"[in{index}_{j}]" + ",".join(steps) + f"[p{step}]")
        graph.append(f"[{current}][p{step}]overlay=x={cx:.1f}-w/2:y={cy:.1f}-h/2:"
                     f"eof_action=repeat[b{step + 1}]")
        current, step = f"b{step + 1}", step + 1
    if overlay_input is not None:
        graph.append(f"[{overlay_input}:v]scale={vw}:{vh},format=yuva420p[ov]")
        graph.append(f"[{current}][ov]overlay=0:0,format=yuv420p[v]")
    else:
        graph.append(f"[{current}]format=yuv420p[v]")
    return args + ["-filter_complex", ";".join(graph), "-map", "[v]", "-frames:v", "72",
                   "-r", "24"] + x264(os.path.join(out, "live-photo.mp4"))


def timed(args):
    start = time.perf_counter()
    completed = subprocess.run(args, capture_output=True, text=True)
    elapsed = time.perf_counter() - start
    if completed.returncode != 0:
        sys.exit(f"failed: {' '.join(args[:3])} …\n{completed.stderr}")
    return elapsed, completed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("render_session")
    parser.add_argument("job")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--keep", help="keep every output in this folder")
    options = parser.parse_args()

    job_path = os.path.abspath(options.job)
    base = os.path.dirname(job_path)
    with open(job_path) as f:
        job = json.load(f)
    work = options.keep or tempfile.mkdtemp(prefix="compare-render-")
    ours_dir, magick_dir, ffmpeg_dir = (os.path.join(work, n) for n in ("ours", "magick", "ffmpeg"))
    for d in (ours_dir, magick_dir, ffmpeg_dir):
        os.makedirs(d, exist_ok=True)

    photos, videos, magick, ffmpeg, rss = [], [], [], [], []
    for _ in range(options.runs):
        shutil.rmtree(ours_dir)
        elapsed, completed = timed(["/usr/bin/time", "-v", options.render_session, job_path,
                                    ours_dir])
        phases = dict(re.findall(r"^(photos|videos) ([0-9.]+)$", completed.stdout, re.M))
        photos.append(float(phases["photos"]))
        videos.append(float(phases["videos"]))
        rss.append(int(re.search(r"Maximum resident set size \(kbytes\): (\d+)",
                                 completed.stderr).group(1)))
        magick.append(timed(magick_command(job, base, magick_dir))[0])
        slideshow = timed(slideshow_command(job, ours_dir, ffmpeg_dir))[0]
        live = timed(live_command(job, base, ours_dir, ffmpeg_dir))[0]
        ffmpeg.append(slideshow + live)

    med = statistics.median
    print(f"cores                     {os.cpu_count()}")
    print(f"render_session photos     {med(photos):.3f} s  (runs: {', '.join(f'{v:.3f}' for v in photos)})")
    print(f"ImageMagick convert       {med(magick):.3f} s  (runs: {', '.join(f'{v:.3f}' for v in magick)})")
    print(f"render_session videos     {med(videos):.3f} s  (runs: {', '.join(f'{v:.3f}' for v in videos)})")
    print(f"ffmpeg command line       {med(ffmpeg):.3f} s  (runs: {', '.join(f'{v:.3f}' for v in ffmpeg)})")
    print(f"photos speed-up vs ImageMagick   {med(magick) / med(photos):.1f}x  (target >= 8)")
    print(f"videos time vs ffmpeg            {med(videos) / med(ffmpeg):.2f}x  (target <= 1.25)")
    print(f"render_session peak RSS          {max(rss) / 1024:.0f} MB  (target < 400)")
    print(f"outputs in {work}")


if __name__ == "__main__":
    main()
