#!/usr/bin/env python3
"""Start-up benchmark at library scale.

For each size, makes a library of Markdown notes, link files and pictures spread over 20
canvas folders, lets the app take it in once, then launches the app several times and
measures the first drawn canvas, the peak memory at that moment and the quit after SIGTERM,
against a raw read of the same data (parse velm.json, read every .md). See README.md.
"""

import argparse
import json
import math
import os
import queue
import random
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import threading
import time
import zlib

DEFAULT_CANVAS = "随手放"
CANVAS_COUNT = 20
BIG_CANVAS_LIMIT = 5000

WORDS = ("canvas note idea plan draft meeting reading garden river window paper light "
         "morning question answer project budget travel kitchen music letter summer winter "
         "market station bridge harbour archive sketch outline review").split()
CHINESE = ["今天的想法", "读书笔记", "下周计划", "会议记录", "旅行清单", "灵感", "待办事项", "问题和答案"]
HOSTS = ["example.com", "example.org", "example.net", "docs.example.com", "blog.example.org"]


# ---------------------------------------------------------------- generating a library

def sentence(rng):
    words = [rng.choice(WORDS) for _ in range(rng.randint(5, 16))]
    if rng.random() < 0.15:
        words.insert(rng.randrange(len(words)), rng.choice(CHINESE))
    return " ".join(words).capitalize() + "."


def markdown_body(rng, title):
    # Lengths log-normal around a 600-byte median, capped at 6 KB.
    target = min(6000, int(rng.lognormvariate(math.log(600), 0.8)))
    parts = ["# " + title, ""]
    size = len(title) + 3
    while size < target:
        kind = rng.random()
        if kind < 0.45:
            block = " ".join(sentence(rng) for _ in range(rng.randint(1, 4)))
        elif kind < 0.6:
            block = "## " + sentence(rng).rstrip(".")
        elif kind < 0.75:
            block = "\n".join("- " + sentence(rng) for _ in range(rng.randint(2, 5)))
        elif kind < 0.85:
            block = "\n".join("- [%s] %s" % ("x" if rng.random() < 0.4 else " ", sentence(rng))
                              for _ in range(rng.randint(2, 4)))
        elif kind < 0.93:
            block = "> " + sentence(rng)
        else:
            block = "See [%s](https://%s/%d) for more." % (rng.choice(WORDS), rng.choice(HOSTS),
                                                           rng.randint(1, 99999))
        parts.append(block)
        parts.append("")
        size += len(block.encode("utf-8")) + 2
    return "\n".join(parts).rstrip("\n") + "\n"


def webloc(address):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
            '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
            '<plist version="1.0">\n<dict>\n\t<key>URL</key>\n\t<string>%s</string>\n'
            '</dict>\n</plist>\n' % address)


def png(rng):
    width, height = rng.randint(320, 640), rng.randint(320, 640)
    r0, g0, b0 = (rng.randint(0, 255) for _ in range(3))
    # Each row is a blue ramp; rows differ only in their green, so each is a copy of the first.
    first = bytearray()
    for x in range(width):
        first += bytes((r0, g0, (b0 + x) % 256))
    raw = bytearray()
    for y in range(height):
        shade = (y * 255) // height
        line = bytearray(first)
        line[1::3] = bytes(((g0 + shade) % 256,)) * width
        raw += b"\x00" + line

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 6)) + chunk(b"IEND", b""))


def canvas_sizes(cards, big_shown):
    """Cards per canvas folder, the default canvas first. One canvas holds min(5000, N/2)."""
    big = min(BIG_CANVAS_LIMIT, cards // 2)
    rest = cards - big
    others = CANVAS_COUNT - 1
    shares = [rest // others + (1 if i < rest % others else 0) for i in range(others)]
    if big_shown:
        return [big] + shares
    return [shares[0], big] + shares[1:]


def generate(data, cards, seed, big_shown):
    rng = random.Random(seed)
    library = os.path.join(data, "Library")
    names = [DEFAULT_CANVAS] + ["Canvas %02d" % i for i in range(1, CANVAS_COUNT)]
    number = 0
    for name, count in zip(names, canvas_sizes(cards, big_shown)):
        folder = os.path.join(library, name)
        os.makedirs(folder, exist_ok=True)
        if name == DEFAULT_CANVAS:
            with open(os.path.join(folder, ".kestrune-board"), "w") as marker:
                marker.write("default")
        for _ in range(count):
            number += 1
            kind = rng.random()
            stem = "%s %05d %s" % (rng.choice(WORDS).capitalize(), number, rng.choice(WORDS))
            if kind < 0.02:
                with open(os.path.join(folder, stem + ".png"), "wb") as out:
                    out.write(png(rng))
            elif kind < 0.22:
                address = "https://%s/%s/%d" % (rng.choice(HOSTS), rng.choice(WORDS), number)
                with open(os.path.join(folder, stem + ".webloc"), "w", encoding="utf-8") as out:
                    out.write(webloc(address))
            else:
                with open(os.path.join(folder, stem + ".md"), "w", encoding="utf-8") as out:
                    out.write(markdown_body(rng, stem))


# ---------------------------------------------------------------- running the app

def environment(run_dir, data):
    env = dict(os.environ)
    for key in ("DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(key, None)
    home = os.path.join(run_dir, "home")
    folders = {
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(run_dir, "xdg-config"),
        "XDG_DATA_HOME": os.path.join(run_dir, "xdg-data"),
        "XDG_CACHE_HOME": os.path.join(run_dir, "xdg-cache"),
        "XDG_STATE_HOME": os.path.join(run_dir, "xdg-state"),
        "XDG_RUNTIME_DIR": os.path.join(run_dir, "xdg-runtime"),
    }
    for path in folders.values():
        os.makedirs(path, exist_ok=True)
    os.chmod(folders["XDG_RUNTIME_DIR"], 0o700)
    env.update(folders)
    env.update({
        "QT_QPA_PLATFORM": "offscreen",
        "TIVOREL_STORAGE_DIR": data,
        "TIVOREL_LIFECYCLE_DEBUG": "1",
        "QTWEBENGINE_DISABLE_SANDBOX": "1",
        "QTWEBENGINE_CHROMIUM_FLAGS": "--no-sandbox --disable-gpu",
    })
    return env


def set_link_previews(data, on):
    path = os.path.join(data, "preferences.ini")
    lines = []
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            lines = [l for l in f.read().splitlines() if not l.startswith("fetchesLinkPreviews=")]
    if "[General]" not in lines:
        lines.insert(0, "[General]")
    lines.insert(lines.index("[General]") + 1, "fetchesLinkPreviews=%s" % ("true" if on else "false"))
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def cpu_seconds(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except (OSError, IndexError):
        return None


def wait_until_quiet(pid, limit=120.0):
    """Until the app used under 3 % of a CPU for three seconds in a row (at most `limit`)."""
    quiet = 0
    start = time.monotonic()
    last = cpu_seconds(pid)
    while quiet < 3 and time.monotonic() - start < limit:
        time.sleep(1.0)
        now = cpu_seconds(pid)
        if now is None or last is None:
            return
        quiet = quiet + 1 if now - last < 0.03 else 0
        last = now


def outside_edit(data, path):
    """Appends a line to one note, as another editor would, and returns the seconds until the
    saved cards (velm.json or the journal beside it) hold it; None after 60 s."""
    token = ("outside edit %d" % time.time_ns()).encode()
    places = [os.path.join(data, name) for name in ("velm.journal", "velm.json")]
    with open(path, "ab") as f:
        f.write(b"\n" + token + b"\n")
    started = time.monotonic()
    while time.monotonic() - started < 60:
        for place in places:
            try:
                with open(place, "rb") as f:
                    if token in f.read():
                        return time.monotonic() - started
            except OSError:
                pass
        time.sleep(0.02)
    return None


def notes_to_edit(data, rng):
    """One note in the canvas folder holding the most notes and one in the folder holding the
    fewest: a scan of the edited note's folder costs what that folder holds."""
    library = os.path.join(data, "Library")
    folders = []
    for name in sorted(os.listdir(library)):
        folder = os.path.join(library, name)
        if os.path.isdir(folder):
            notes = sorted(n for n in os.listdir(folder) if n.endswith(".md"))
            if notes:
                folders.append((len(notes), folder, notes))
    folders.sort()
    picked = [folders[-1], folders[0]] if len(folders) > 1 else folders
    return [(count, os.path.join(folder, rng.choice(notes))) for count, folder, notes in picked]


def launch(binary, run_dir, data, timeout, settle_until=None, when_quiet=None):
    """One launch. Returns first-canvas seconds, cards drawn, VmHWM KiB there, quit seconds and
    the whole run's peak RSS KiB; first-canvas fields are None when no card was drawn in time."""
    lines = queue.Queue()
    started = time.monotonic()
    app = subprocess.Popen([binary], env=environment(run_dir, data), stdout=subprocess.PIPE,
                           stderr=open(os.path.join(run_dir, "app-stderr.log"), "ab"), cwd=run_dir)

    def read():
        for raw in app.stdout:
            lines.put((time.monotonic(), raw.decode("utf-8", "replace").strip()))
        lines.put((time.monotonic(), None))

    threading.Thread(target=read, daemon=True).start()
    first = cards = rss = None
    deadline = started + timeout
    while first is None and time.monotonic() < deadline:
        try:
            at, line = lines.get(timeout=max(0.05, deadline - time.monotonic()))
        except queue.Empty:
            break
        if line is None:
            break
        if line.startswith("LIFECYCLE first-canvas-painted"):
            fields = dict(part.split("=", 1) for part in line.split()[2:])
            first, cards, rss = at - started, int(fields["cards"]), int(fields["rss-peak-kb"])
    if settle_until is not None:
        settle_until(app.pid)
    wait_until_quiet(app.pid)
    if when_quiet is not None:
        when_quiet(app.pid)
        wait_until_quiet(app.pid)
    asked = time.monotonic()
    app.send_signal(signal.SIGTERM)
    try:
        _, status, usage = os.wait4(app.pid, 0)
    except ChildProcessError:
        status, usage = None, None
    quit_seconds = time.monotonic() - asked
    # Every hold of the main thread over 100 ms after the first frame, as the app reported it.
    holds = []
    while True:
        try:
            _, line = lines.get(timeout=2.0)
        except queue.Empty:
            break
        if line is None:
            break
        if line.startswith("LIFECYCLE main-thread-held"):
            holds.append(int(line.split("=", 1)[1]))
    app.returncode = os.waitstatus_to_exitcode(status) if status is not None else None
    if app.returncode != 0:
        print("  the app did not quit cleanly (exit %s); see %s/app-stderr.log" % (app.returncode, run_dir),
              flush=True)
    return first, cards, rss, quit_seconds, (usage.ru_maxrss if usage else None), holds


def stored_cards(data):
    try:
        with open(os.path.join(data, "velm.json"), encoding="utf-8") as f:
            return len(json.load(f))
    except (OSError, ValueError):
        return 0


def prepare(binary, size_dir, cards, seed, big_shown, previews, take_in_limit):
    """Generates the library and lets the app take it in once; kept for later runs."""
    data = os.path.join(size_dir, "data")
    done = os.path.join(size_dir, ".prepared")
    if os.path.exists(done):
        return data
    shutil.rmtree(size_dir, ignore_errors=True)
    os.makedirs(data)
    print("  generating %d cards in %s" % (cards, data), flush=True)
    generate(data, cards, seed, big_shown)
    set_link_previews(data, previews)
    print("  first start, taking the files in", flush=True)

    def until_all_taken_in(pid):
        # The first start saves in the background; wait until every file is a stored card
        # (the first start also adds its own welcome note).
        limit = time.monotonic() + take_in_limit
        while time.monotonic() < limit and stored_cards(data) < cards:
            time.sleep(1.0)

    launch(binary, size_dir, data, timeout=take_in_limit, settle_until=until_all_taken_in)
    taken = stored_cards(data)
    if taken < cards:
        sys.exit("the app stored %d cards of %d; see %s/app-stderr.log" % (taken, cards, size_dir))
    open(done, "w").close()
    return data


def raw_read(data):
    started = time.perf_counter()
    with open(os.path.join(data, "velm.json"), encoding="utf-8") as f:
        json.load(f)
    for folder, _, files in os.walk(os.path.join(data, "Library")):
        for name in files:
            if name.endswith(".md"):
                with open(os.path.join(folder, name), "rb") as f:
                    f.read()
    return time.perf_counter() - started


def library_figures(data):
    md_files = md_bytes = 0
    for folder, _, files in os.walk(os.path.join(data, "Library")):
        for name in files:
            if name.endswith(".md"):
                md_files += 1
                md_bytes += os.path.getsize(os.path.join(folder, name))
    return os.path.getsize(os.path.join(data, "velm.json")), md_files, md_bytes


def spread(values, digits=2):
    if not values:
        return "-"
    return "%.*f (%.*f–%.*f)" % (digits, statistics.median(values), digits, min(values), digits, max(values))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--sizes", default="1000,10000", help="card counts, comma separated (default 1000,10000)")
    parser.add_argument("--runs", type=int, default=3, help="measured launches per size (default 3)")
    parser.add_argument("--app", default="build/app/tivorel", help="the app binary (default build/app/tivorel)")
    parser.add_argument("--work", default="/tmp/tivorel-startup-bench",
                        help="where libraries are generated and kept between calls")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--big-shown", action="store_true",
                        help="put the big canvas on the default canvas, the one drawn at launch")
    parser.add_argument("--link-previews", action="store_true", help="let the app fetch link previews")
    parser.add_argument("--timeout", type=float, default=300, help="seconds to wait for the first canvas")
    parser.add_argument("--take-in-timeout", type=float, default=600,
                        help="seconds the first start may take to store every generated file (default 600)")
    parser.add_argument("--outside-edits", action="store_true",
                        help="in each measured launch, once the app is quiet, edit one note of the largest "
                             "and one of the smallest canvas folder from outside and time until the saved "
                             "cards hold each edit")
    options = parser.parse_args()

    binary = os.path.abspath(options.app)
    if not os.access(binary, os.X_OK):
        sys.exit("no app binary at %s (build it, or give --app)" % binary)
    sizes = [int(s) for s in options.sizes.split(",") if s]

    rows = []
    edit_rows = []
    hold_rows = []
    for cards in sizes:
        tag = "%d-seed%d%s%s" % (cards, options.seed, "-bigshown" if options.big_shown else "",
                                 "-previews" if options.link_previews else "")
        size_dir = os.path.join(os.path.abspath(options.work), tag)
        print("%d cards" % cards, flush=True)
        data = prepare(binary, size_dir, cards, options.seed, options.big_shown, options.link_previews,
                       options.take_in_timeout)
        # One warm-up launch: the first start after a change of the folder saves once more.
        launch(binary, size_dir, data, options.timeout)
        firsts, drawn, rss, quits, whole, raws = [], [], [], [], [], []
        edits = {}
        rng = random.Random(options.seed)

        def edit_notes(pid):
            for folder_notes, path in notes_to_edit(data, rng):
                seconds = outside_edit(data, path)
                edits.setdefault(folder_notes, []).append(seconds)
                print("  outside edit in a folder of %d notes: %s" % (
                    folder_notes, "%.2f s until saved" % seconds if seconds is not None else "not saved in 60 s"),
                    flush=True)
                wait_until_quiet(pid)

        longest_holds = []
        for run in range(options.runs):
            first, count, peak, quit_seconds, run_peak, holds = launch(
                binary, size_dir, data, options.timeout, when_quiet=edit_notes if options.outside_edits else None)
            raws.append(raw_read(data))
            if first is None:
                print("  run %d: no canvas with cards drawn within %.0f s" % (run + 1, options.timeout), flush=True)
            else:
                firsts.append(first)
                drawn.append(count)
                rss.append(peak / 1024)
                print("  run %d: first canvas %.2f s (%d cards), peak RSS %.0f MB, quit %.2f s, raw read %.3f s"
                      % (run + 1, first, count, peak / 1024, quit_seconds, raws[-1]), flush=True)
            longest_holds.append(max(holds, default=0))
            print("  run %d: %d holds of the main thread over 100 ms after the first frame, the longest %d ms"
                  % (run + 1, len(holds), longest_holds[-1]), flush=True)
            quits.append(quit_seconds)
            if run_peak:
                whole.append(run_peak / 1024)
        velm_bytes, md_files, md_bytes = library_figures(data)
        rows.append((cards, velm_bytes, md_files, md_bytes, firsts, drawn, rss, whole, quits, raws))
        hold_rows.append((cards, longest_holds))
        for folder_notes, seconds in sorted(edits.items()):
            saved = [s for s in seconds if s is not None]
            edit_rows.append((cards, folder_notes, saved, len(seconds) - len(saved)))

    print()
    print("| cards | velm.json MB | .md files | .md MB | first drawn canvas s median (min–max) | cards drawn "
          "| peak RSS at first frame MB | peak RSS whole run MB | quit s median (min–max) | raw read s "
          "| start-up / raw | peak RSS / velm.json |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|")
    for cards, velm_bytes, md_files, md_bytes, firsts, drawn, rss, whole, quits, raws in rows:
        raw = statistics.median(raws)
        first = statistics.median(firsts) if firsts else None
        peak = statistics.median(rss) if rss else None
        print("| %d | %.1f | %d | %.1f | %s | %s | %s | %s | %s | %.3f | %s | %s |" % (
            cards, velm_bytes / 1e6, md_files, md_bytes / 1e6, spread(firsts),
            ("%d" % statistics.median(drawn)) if drawn else "-",
            ("%.0f" % peak) if peak else "-",
            ("%.0f" % statistics.median(whole)) if whole else "-",
            spread(quits), raw,
            ("%.1f" % (first / raw)) if first else "-",
            ("%.1f" % (peak * 1024 * 1024 / velm_bytes)) if peak else "-"))

    print()
    print("| cards | longest hold of the main thread after the first frame, ms median (min–max) |")
    print("|---|---|")
    for cards, longest in hold_rows:
        print("| %d | %s |" % (cards, spread(longest, 0)))

    if edit_rows:
        print()
        print("| cards | notes in the edited folder | one outside edit until saved, s median (min–max) | not saved |")
        print("|---|---|---|---|")
        for cards, folder_notes, saved, lost in edit_rows:
            print("| %d | %d | %s | %d |" % (cards, folder_notes, spread(saved), lost))


if __name__ == "__main__":
    main()
