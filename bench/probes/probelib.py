"""What the save-journal probes share: a build's peltwright-skin, fresh homes, a skin whose
picture another program can write without breaking its checksum, and looks at the result.

Nothing here touches the real HOME or XDG folders: every round runs in a folder of its own
under a temporary root, with HOME and every XDG_* folder inside it.
"""

import argparse
import json
import os
import random
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))

# The author is changed to a text of the same length, so that the skin's layout, and the
# other program's offset in it, stays where it was; the odd number of changed words
# changes the checksum too, so that old and new bytes differ at both ends of the file.
OLD_AUTHOR = "AAAAAAAA"
NEW_AUTHOR = "BBBBBBBC"
PICTURE = (308, 90)  # the largest picture a skin keeps
CHECKSUM_SEED = 0x1A2B3D4E
OTHER_LENGTH = 4096  # what the other program writes


def common_arguments(description, rounds):
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--build", required=True, help="build folder holding tools/peltwright-skin")
    parser.add_argument("--rounds", type=int, default=rounds, help="rounds (default %(default)s)")
    parser.add_argument("--time-limit", type=float, default=600.0,
                        help="stop after this many seconds, whatever the rounds (default %(default)s)")
    parser.add_argument("--seed", type=int, default=None, help="random seed (default: from the time)")
    parser.add_argument("--keep", action="store_true", help="keep the temporary folder (its rounds.jsonl)")
    return parser


class Probe:
    def __init__(self, args):
        self.tool = os.path.join(os.path.abspath(args.build), "tools", "peltwright-skin")
        if not os.access(self.tool, os.X_OK):
            sys.exit(f"{self.tool}: no such program; build the peltwright-skin target first")
        self.seed = args.seed if args.seed is not None else int(time.time() * 1000) % 1000000
        self.rng = random.Random(self.seed)
        self.keep = args.keep
        self.deadline = time.monotonic() + args.time_limit
        self.root = tempfile.mkdtemp(prefix="pw-probe-")
        self.log = open(os.path.join(self.root, "rounds.jsonl"), "w")
        self.rounds = 0
        self.shim = None
        self.template = self.make_template()
        self.expected_new = self.expected_new_bytes()

    # --- Homes and files ---------------------------------------------------------------------

    def env(self, folder):
        """A fresh HOME with its own XDG folders, for one round."""
        home = os.path.join(folder, "home")
        for sub in ("state", "config", "cache", "data", "runtime"):
            os.makedirs(os.path.join(home, sub), mode=0o700, exist_ok=True)
        env = {k: v for k, v in os.environ.items() if not k.startswith("XDG_")}
        env.update(HOME=home, XDG_STATE_HOME=os.path.join(home, "state"),
                   XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_CACHE_HOME=os.path.join(home, "cache"),
                   XDG_DATA_HOME=os.path.join(home, "data"), XDG_RUNTIME_DIR=os.path.join(home, "runtime"),
                   QT_QPA_PLATFORM="offscreen", LC_ALL="C.UTF-8", LANG="C.UTF-8")
        env.pop("LD_PRELOAD", None)
        return env

    def round_folder(self):
        self.rounds += 1
        folder = os.path.join(self.root, f"r{self.rounds}")
        os.makedirs(folder)
        return folder

    def journal_folder(self, env):
        return os.path.join(env["XDG_STATE_HOME"], "peltwright", "journal")

    def run(self, args, env, **kwargs):
        return subprocess.run([self.tool] + args, env=env, capture_output=True, text=True, timeout=60, **kwargs)

    def make_template(self):
        folder = os.path.join(self.root, "template")
        os.makedirs(folder)
        env = self.env(folder)
        picture = os.path.join(folder, "picture.bmp")
        write_bmp(picture, *PICTURE, self.rng)
        skin = os.path.join(folder, "skin.tws")
        done = self.run(["create", skin, "--picture", picture, "--author", OLD_AUTHOR], env)
        if done.returncode != 0:
            sys.exit(f"create failed: {done.stderr}")
        with open(skin, "rb") as f:
            data = f.read()
        if not skin_valid(data):
            sys.exit("the template skin is not valid")
        return data

    def expected_new_bytes(self):
        """What set --author NEW_AUTHOR writes: run once on a copy with a single link."""
        folder = os.path.join(self.root, "expected")
        os.makedirs(folder)
        env = self.env(folder)
        skin = os.path.join(folder, "skin.tws")
        with open(skin, "wb") as f:
            f.write(self.template)
        done = self.run(["set", skin, "--author", NEW_AUTHOR], env)
        if done.returncode != 0:
            sys.exit(f"set failed: {done.stderr}")
        with open(skin, "rb") as f:
            data = f.read()
        if data == self.template or len(data) != len(self.template) or not skin_valid(data):
            sys.exit("set's new bytes are not as the probes need them")
        return data

    def place_skin(self, folder, links):
        """The template as skin.tws, with `links` - 1 more hard links."""
        skin = os.path.join(folder, "skin.tws")
        with open(skin, "wb") as f:
            f.write(self.template)
        for n in range(1, links):
            os.link(skin, os.path.join(folder, f"link{n}.tws"))
        return skin

    # --- The other program's bytes ------------------------------------------------------------

    def other_write(self):
        """An offset in the picture and 4 KiB that keep the checksum as it is (the exclusive-or
        of their words is that of the bytes they replace) and keep every pixel's high byte 0."""
        # Pixels start after the length, the header words and the texts; the checksum ends
        # the file. Whole words, as the checksum counts them.
        first = 128
        last = len(self.template) - 8 - OTHER_LENGTH
        offset = self.rng.randrange(first, last) & ~3
        original = self.template[offset:offset + OTHER_LENGTH]
        # File offset 98 + 4k is a pixel's first byte, so byte 1 of each file-aligned word
        # (offset 101 + 4k) is a pixel's high byte.
        words = []
        want = 0
        for i in range(0, OTHER_LENGTH, 4):
            want ^= struct.unpack_from("<I", original, i)[0]
        got = 0
        for _ in range(OTHER_LENGTH // 4 - 1):
            w = self.rng.getrandbits(32) & 0xFFFF00FF
            words.append(w)
            got ^= w
        words.append(got ^ want)
        pattern = struct.pack(f"<{len(words)}I", *words)
        return offset, pattern

    # --- Looks at the result ------------------------------------------------------------------

    def journal_entries(self, env):
        """(pending, set aside) entry names, as `journal` names them."""
        folder = self.journal_folder(env)
        pending, aside = [], []
        if os.path.isdir(folder):
            pending = sorted(n for n in os.listdir(folder) if n.endswith(".entry"))
        if os.path.isdir(os.path.join(folder, "set-aside")):
            aside = sorted("set-aside/" + n for n in os.listdir(os.path.join(folder, "set-aside"))
                           if n.endswith(".entry"))
        return pending, aside

    def export(self, env, name, folder):
        out = os.path.join(folder, "exported.tws")
        if os.path.exists(out):
            os.unlink(out)
        done = self.run(["journal", "--export", name, out], env)
        if done.returncode != 0 or not os.path.exists(out):
            return None
        with open(out, "rb") as f:
            return f.read()

    def build_shim(self):
        if self.shim is None:
            self.shim = os.path.join(self.root, "killshim.so")
            subprocess.run(["cc", "-O2", "-shared", "-fPIC", "-o", self.shim, os.path.join(HERE, "killshim.c"),
                            "-ldl"], check=True)
        return self.shim

    def shim_env(self, env, path, mode):
        st = os.stat(path)
        env = dict(env)
        env.update(LD_PRELOAD=self.build_shim(), PROBE_DEV=str(st.st_dev), PROBE_INO=str(st.st_ino),
                   PROBE_MODE=mode)
        return env

    def record(self, **fields):
        self.log.write(json.dumps(fields) + "\n")

    def out_of_time(self):
        return time.monotonic() > self.deadline

    def close(self):
        self.log.close()
        if self.keep:
            print(f"kept: {self.root}")
        else:
            shutil.rmtree(self.root, ignore_errors=True)


def pattern_state(data, offset, pattern, original):
    """'full', 'absent' or 'partial': the other program's bytes in `data` at `offset`."""
    region = data[offset:offset + len(pattern)]
    if len(region) < len(pattern):
        return "absent" if not region else "partial"
    differ = [i for i in range(len(pattern)) if pattern[i] != original[i]]
    ours = sum(1 for i in differ if region[i] == pattern[i])
    if ours == len(differ):
        return "full"
    if ours == 0:
        return "absent"
    return "partial"


def skin_valid(data):
    if len(data) < 8:
        return False
    n = struct.unpack_from("<i", data, 0)[0]
    if n < 8 or len(data) != 4 + n or data[4:8] != b"twPK":
        return False
    content = data[4:]
    place = n - 4
    s = CHECKSUM_SEED
    for i in range(0, place - 3, 4):
        s ^= struct.unpack_from("<I", content, i)[0]
    return s == struct.unpack_from("<I", content, place)[0]


def write_bmp(path, width, height, rng):
    row = (width * 3 + 3) // 4 * 4
    pixels = bytearray()
    for _ in range(height):
        pixels += bytes(rng.getrandbits(8) for _ in range(width * 3)) + b"\0" * (row - width * 3)
    header = b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54) + struct.pack(
        "<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + pixels)


def wait_until(moment):
    """Sleeps until time.monotonic() reaches `moment`, spinning for the last millisecond."""
    while True:
        left = moment - time.monotonic()
        if left <= 0:
            return
        if left > 0.0015:
            time.sleep(left - 0.001)


def summary(values):
    if not values:
        return "none"
    values = sorted(values)
    q = lambda p: values[min(len(values) - 1, int(p * len(values)))]
    return (f"n={len(values)} min={values[0]*1000:.2f} ms median={statistics.median(values)*1000:.2f} ms "
            f"p90={q(0.9)*1000:.2f} ms max={values[-1]*1000:.2f} ms")


def print_counts(title, counts, order):
    print(title)
    for key in order:
        print(f"  {key:<58} {counts.get(key, 0)}")
    for key in sorted(set(counts) - set(order)):
        print(f"  {key:<58} {counts[key]}")

def race(command, env, skin, delay, offset, pattern, held, what):
    """Starts `command`, and `delay` seconds later writes `pattern` at `offset` of `skin` as
    another program does: through a descriptor of its own, opened and closed at once, or
    through `held`, opened before and closed after. Gives the command's process (ended),
    its output and errors, whether it still ran at the write, when the write was made (from
    the start) and the file's bytes afterwards."""
    t0 = time.monotonic()
    p = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    wait_until(t0 + delay)
    running = p.poll() is None
    if held is None:
        fd = os.open(skin, os.O_WRONLY)
        os.pwrite(fd, pattern, offset)
        os.close(fd)
    else:
        os.pwrite(held, pattern, offset)
    wrote_at = time.monotonic() - t0
    try:
        out, err = p.communicate(timeout=60)
    except subprocess.TimeoutExpired:
        p.kill()
        out, err = p.communicate()
        err += "\n[probe: %s hung for 60 s and was killed]" % what
    if held is not None:
        os.close(held)
    with open(skin, "rb") as f:
        final = f.read()
    return p, out, err, running, wrote_at, final


def delay_range(args, totals, writes):
    """The delays from the command's start at which the other program writes: around the
    command's own write with --focus, up to --max-delay-ms, else up to its median run time."""
    if args.focus and writes:
        ws = sorted(writes)
        return max(0.0, ws[int(0.1 * len(ws))] - 0.0015), ws[int(0.9 * len(ws))] + 0.0003
    if args.max_delay_ms is not None:
        return 0.0, args.max_delay_ms / 1000
    return 0.0, statistics.median(totals)
