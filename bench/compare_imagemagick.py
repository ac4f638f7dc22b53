#!/usr/bin/env python3
"""Pictavo against ImageMagick on the same documents, with matched settings.

Makes a corpus of Photoshop documents with ImageMagick (8- and 16-bit RGB,
CMYK and greyscale; 64 x 64, 12 and 48 megapixels; single files and folders
of 24 and 2,000), caches it, converts each case to JPEG (quality 95, no
chroma subsampling) with pictavo and with ImageMagick (`convert 'f.psd[0]'`
for one file, `mogrify` for a folder), the two taking turns, and prints a
Markdown table of median wall times, ratios and peak memory, then the ratios
the project aims for.

    bench/compare_imagemagick.py [--pictavo build/pictavo] [--baseline OTHER]
                                 [--runs N] [--quick] [--corpus DIR] [--only TEXT]

--baseline names a second pictavo executable (an earlier build) that runs the
batch cases too, for the "times faster than before" figures. Wall times on a
shared machine are noisy: quote medians and ratios, and run again when the
min-max spread is wide. Peak memory is the largest process of a run
(/usr/bin/time %M), for pictavo the driver or one of its workers.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

QUALITY = 95

# name: (width, height, depth, colourspace); RLE compression throughout, as
# Photoshop saves by default.
DOCUMENTS = {
    "rgb8-64": (64, 64, 8, "sRGB"),
    "rgb8-12mp": (4000, 3000, 8, "sRGB"),
    "rgb16-12mp": (4000, 3000, 16, "sRGB"),
    "cmyk8-12mp": (4000, 3000, 8, "CMYK"),
    "grey8-12mp": (4000, 3000, 8, "Gray"),
    "rgb8-48mp": (8000, 6000, 8, "sRGB"),
}


def log(text):
    print(text, file=sys.stderr, flush=True)


def make_document(path, width, height, depth, colourspace):
    """A smooth two-colour gradient with some noise, like a photograph."""
    if os.path.exists(path):
        return
    tmp = path + ".tmp.psd"
    subprocess.run(
        ["/usr/bin/convert", "-size", f"{width}x{height}", "gradient:#203050-#f0c070",
         "-seed", "7", "-attenuate", "0.4", "+noise", "Gaussian",
         "-colorspace", colourspace, "-depth", str(depth), "-compress", "RLE", tmp],
        check=True)
    os.replace(tmp, path)


def make_folder(folder, source, count):
    """`count` copies of one document (not links: a run converts a file once,
    whatever names it has)."""
    marker = os.path.join(folder, ".complete")
    if os.path.exists(marker):
        return
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for i in range(count):
        shutil.copyfile(source, os.path.join(folder, f"doc{i:05d}.psd"))
    open(marker, "w").close()


def files_in(folder):
    return sorted(os.path.join(folder, name) for name in os.listdir(folder)
                  if name.endswith(".psd"))


class Runner:
    def __init__(self, scratch):
        self.scratch = scratch
        self.env = dict(os.environ)
        for name in ("runtime", "config", "data"):
            os.makedirs(os.path.join(scratch, name), mode=0o700, exist_ok=True)
        self.env.update(XDG_RUNTIME_DIR=os.path.join(scratch, "runtime"),
                        XDG_CONFIG_HOME=os.path.join(scratch, "config"),
                        XDG_DATA_HOME=os.path.join(scratch, "data"))
        self.out = os.path.join(scratch, "out")

    def fresh_output(self):
        shutil.rmtree(self.out, ignore_errors=True)
        os.makedirs(self.out)
        return self.out + "/"

    def measure(self, argv, expected):
        """Wall seconds and peak kilobytes of one run; None when it failed or
        did not write `expected` JPEG files."""
        times = os.path.join(self.scratch, "time.txt")
        start = time.monotonic()
        result = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", times] + argv,
                                env=self.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True)
        wall = time.monotonic() - start
        if result.returncode != 0:
            log(f"failed ({result.returncode}): {' '.join(argv[:6])} ...\n{result.stderr[-500:]}")
            return None
        written = len([name for name in os.listdir(self.out) if name.endswith(".jpg")])
        if written != expected:
            log(f"wrote {written} of {expected} files: {' '.join(argv[:6])} ...\n"
                f"{result.stderr[-500:]}")
            return None
        with open(times) as f:
            lines = [line for line in f.read().split() if line.isdigit()]
        return wall, int(lines[-1]) if lines else 0


def pictavo_command(binary, source, out, extra):
    # A folder is named with its final "/"; pictavo exits with 0 whatever
    # happened, so every run's outputs are counted instead.
    if os.path.isdir(source):
        source = source.rstrip("/") + "/"
    return [binary, "-q", "-i", source, "-o", out, "-c", "jpg", f"--jpg-quality={QUALITY}",
            "--jpg-chroma=none"] + extra


def magick_command(source, out):
    """convert for one file, mogrify for a folder; [0] is the composite image."""
    common = ["-quality", str(QUALITY), "-sampling-factor", "1x1"]
    if os.path.isdir(source):
        return ["/usr/bin/mogrify", "-path", out, "-format", "jpg"] + common + [
            f + "[0]" for f in files_in(source)]
    name = os.path.splitext(os.path.basename(source))[0]
    return ["/usr/bin/convert", source + "[0]"] + common + [os.path.join(out, name + ".jpg")]


def run_case(runner, variants, runs, expected):
    """Runs the variants in turn, `runs` times each after one warm-up round;
    per variant the wall times and peak memories (None when a run failed)."""
    results = {name: ([], []) for name, _ in variants}
    for round_number in range(runs + 1):
        for name, make_argv in variants:
            if results[name] is None:
                continue
            measured = runner.measure(make_argv(runner.fresh_output()), expected)
            if measured is None:
                results[name] = None
                continue
            if round_number > 0 and results[name] is not None:
                results[name][0].append(measured[0])
                results[name][1].append(measured[1])
    return results


def median(values):
    return statistics.median(values) if values else float("nan")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--pictavo", default="build/pictavo")
    parser.add_argument("--baseline", help="an earlier pictavo build for the batch cases")
    parser.add_argument("--runs", type=int, help="counted runs per variant (default 5, quick 2)")
    parser.add_argument("--quick", action="store_true",
                        help="two runs, no 48 MP case, 200 small documents instead of 2,000")
    parser.add_argument("--corpus", default=os.path.join(
        os.environ.get("XDG_CACHE_HOME", os.path.expanduser("~/.cache")), "pictavo-bench"))
    parser.add_argument("--only", help="run only the cases whose name contains this text")
    args = parser.parse_args()
    runs = args.runs or (2 if args.quick else 5)
    pictavo = os.path.abspath(args.pictavo)
    baseline = os.path.abspath(args.baseline) if args.baseline else None
    small_batch = 200 if args.quick else 2000

    os.makedirs(args.corpus, exist_ok=True)
    documents = {}
    for name, (width, height, depth, colourspace) in DOCUMENTS.items():
        if args.quick and name == "rgb8-48mp":
            continue
        path = os.path.join(args.corpus, name + ".psd")
        if not os.path.exists(path):
            log(f"making {path}")
        make_document(path, width, height, depth, colourspace)
        documents[name] = path
    batch24 = os.path.join(args.corpus, "batch-24-rgb8-12mp")
    if not args.only or "24 x" in args.only:
        make_folder(batch24, documents["rgb8-12mp"], 24)
    batch_small = os.path.join(args.corpus, f"batch-{small_batch}-rgb8-64")
    make_folder(batch_small, documents["rgb8-64"], small_batch)

    # (case, source, pictavo variants: label -> extra options, with baseline)
    cases = [(f"one {name}", path, {"pictavo": []}, False) for name, path in documents.items()]
    cases.append(("one rgb16-12mp tonemap", documents["rgb16-12mp"],
                  {"pictavo": ["--deep-images=tonemap"]}, False))
    cases.append(("24 x rgb8-12mp", batch24, {"pictavo": [], "pictavo --jobs=1": ["--jobs=1"]},
                  True))
    cases.append((f"{small_batch} x rgb8-64", batch_small, {"pictavo": []}, True))

    scratch = tempfile.mkdtemp(prefix="pictavo-compare-")
    runner = Runner(scratch)
    rows = []
    figures = {}
    try:
        for case, source, variants, with_baseline in cases:
            if args.only and args.only not in case:
                continue
            log(f"{case}: {runs} runs each")
            listed = [(label, lambda out, extra=extra: pictavo_command(pictavo, source, out, extra))
                      for label, extra in variants.items()]
            if with_baseline and baseline:
                listed.append(("baseline", lambda out: pictavo_command(baseline, source, out, [])))
            listed.append(("imagemagick", lambda out: magick_command(source, out)))
            expected = len(files_in(source)) if os.path.isdir(source) else 1
            results = run_case(runner, listed, runs, expected)
            magick = results.get("imagemagick")
            magick_wall = median(magick[0]) if magick else float("nan")
            for label, _ in listed:
                measured = results[label]
                if measured is None:
                    rows.append((case, label, "failed", "", "", ""))
                    continue
                walls, peaks = measured
                wall = median(walls)
                figures[(case, label)] = wall
                rows.append((case, label, f"{wall:.3f}", f"{min(walls):.3f}-{max(walls):.3f}",
                             f"{wall / magick_wall:.2f}" if label != "imagemagick" else "1.00",
                             f"{max(peaks) / 1024:.0f}"))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)

    print(f"Runs per variant: {runs}; JPEG quality {QUALITY}, no chroma subsampling; "
          f"{os.cpu_count()} processors; load {os.getloadavg()[0]:.1f}")
    print()
    print("| case | program | wall s (median) | min-max | vs ImageMagick | peak MB |")
    print("| --- | --- | ---: | --- | ---: | ---: |")
    for row in rows:
        print("| " + " | ".join(row) + " |")

    def ratio(a, b):
        if a not in figures or b not in figures:
            return None
        return figures[a] / figures[b]

    batch = "24 x rgb8-12mp"
    small = f"{small_batch} x rgb8-64"
    aims = [
        (f"{batch}: default jobs / --jobs=1", ratio((batch, "pictavo"), (batch, "pictavo --jobs=1")),
         "<= 0.55"),
        (f"{batch}: pictavo / mogrify", ratio((batch, "pictavo"), (batch, "imagemagick")), "<= 0.25"),
        (f"{small}: baseline / pictavo (times faster)", ratio((small, "baseline"), (small, "pictavo")),
         ">= 3"),
        ("one rgb8-12mp (RLE): pictavo / convert",
         ratio(("one rgb8-12mp", "pictavo"), ("one rgb8-12mp", "imagemagick")), "report"),
        ("one rgb16-12mp: pictavo / convert",
         ratio(("one rgb16-12mp", "pictavo"), ("one rgb16-12mp", "imagemagick")), "report"),
    ]
    print()
    print("| aim | ratio | target |")
    print("| --- | ---: | --- |")
    for what, value, target in aims:
        shown = "n/a" if value is None else f"{value:.2f}"
        print(f"| {what} | {shown} | {target} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
