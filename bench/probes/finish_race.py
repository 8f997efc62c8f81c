#!/usr/bin/env python3
"""`peltwright-skin journal --finish` while another program writes the file in place.

Each round: a fresh HOME/XDG_STATE_HOME, the template skin with a second hard link, and a
`set --author` of it cut short (an LD_PRELOAD shim writes the first half of its write of the
file, whole 4 KiB pages, then SIGKILLs it), so that an entry waits and the file is what that
save left. Then `journal --finish` starts, and after a random delay another program opens the
file, writes 4 KiB in the picture (bytes that keep the checksum) and closes it. A round whose
killed save left no entry is counted and goes no further.

Outcomes: lost silently (exit 0, the other program's bytes gone, a valid file, nothing set
aside), an invalid mix with exit 0 (the checksum fails, nothing set aside), said (exit non-zero,
an entry set aside or "another program" in the words), clean (exit 0, the other's bytes in a
valid file).
"""

import os
import subprocess
import time

import probelib

ORDER = [
    "lost silently (exit 0, other's bytes gone, valid, nothing set aside)",
    "invalid mix with exit 0 (nothing set aside)",
    "said (exit !=0, set aside, or 'another program')",
    "clean: the save's change and the other's bytes in the file (exit 0)",
    "clean: the other's bytes, not the save's change, in the file (exit 0)",
    "other",
]


KILL = {"mode": "half", "window": (0.003, 0.025), "held": False}


def cut_short(probe, folder, env):
    skin = probe.place_skin(folder, 2)
    if KILL["mode"] == "half":
        done = subprocess.run([probe.tool, "set", skin, "--author", probelib.NEW_AUTHOR],
                              env=probe.shim_env(env, skin, "half"), capture_output=True, text=True, timeout=60)
        rc = done.returncode
    else:
        # SIGKILL at a random moment: the file may be untouched, written or (rarely) cut short.
        t0 = time.monotonic()
        p = subprocess.Popen([probe.tool, "set", skin, "--author", probelib.NEW_AUTHOR], env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        probelib.wait_until(t0 + probe.rng.uniform(*KILL["window"]))
        p.kill()
        rc = p.wait()
    pending, _ = probe.journal_entries(env)
    if pending:
        with open(skin, "rb") as f:
            data = f.read()
        held = "old" if data == probe.template else "new" if data == probe.expected_new else "cut short"
        probe.killed_left[held] = probe.killed_left.get(held, 0) + 1
    return skin, rc, pending


def calibrate(probe, runs=20):
    totals, writes = [], []
    for _ in range(runs):
        folder = probe.round_folder()
        env = probe.env(folder)
        skin, _, pending = cut_short(probe, folder, env)
        if not pending:
            continue
        t0 = time.monotonic()
        done = subprocess.run([probe.tool, "journal", "--finish"], env=probe.shim_env(env, skin, "log"),
                              capture_output=True, text=True, timeout=60)
        totals.append(time.monotonic() - t0)
        for line in done.stderr.splitlines():
            if line.startswith("pwrite "):
                writes.append(int(line.split()[1]) / 1e9 - t0)
        with open(skin, "rb") as f:
            if done.returncode != 0 or f.read() != probe.expected_new:
                raise SystemExit(f"calibration: finish did not finish: {done.stdout} {done.stderr}")
    return totals, writes


def one_round(probe, delay):
    folder = probe.round_folder()
    env = probe.env(folder)
    skin, killed, pending = cut_short(probe, folder, env)
    if not pending:
        info = dict(round=probe.rounds, outcome="no entry (killed save left none)", killed_rc=killed)
        probe.record(**info)
        return info
    offset, pattern = probe.other_write()
    original = probe.template[offset:offset + len(pattern)]
    held = os.open(skin, os.O_WRONLY) if KILL["held"] else None
    p, out, err, running, wrote_at, final = probelib.race(
        [probe.tool, "journal", "--finish"], env, skin, delay, offset, pattern, held, "finish")
    words = out + err
    pending_after, aside = probe.journal_entries(env)
    state = probelib.pattern_state(final, offset, pattern, original)
    valid = probelib.skin_valid(final)
    change = [i for i in range(len(probe.template)) if probe.template[i] != probe.expected_new[i]]
    finished = all(final[i] == probe.expected_new[i] for i in change) if len(final) == len(probe.template) else False
    rc = p.returncode
    if rc == 0 and not aside and "another program" not in words and valid and state == "absent":
        outcome = ORDER[0]
    elif rc == 0 and not aside and not valid:
        outcome = ORDER[1]
    elif rc != 0 or aside or "another program" in words:
        outcome = ORDER[2]
    elif rc == 0 and valid and state == "full":
        outcome = ORDER[3] if finished and not pending_after else ORDER[4]
    else:
        outcome = ORDER[5]
    exported = None
    if aside:
        exported = probe.export(env, aside[-1], folder) == probe.expected_new
    info = dict(round=probe.rounds, delay_ms=delay * 1000, wrote_ms=wrote_at * 1000, finish_running=running, rc=rc,
                words=words.strip(), other_bytes=state, valid=valid, finished=finished, pending=pending_after,
                set_aside=aside, aside_exports_save=exported, offset=offset, outcome=outcome)
    probe.record(**info)
    return info


def main():
    parser = probelib.common_arguments(__doc__.splitlines()[0], 400)
    parser.add_argument("--max-delay-ms", type=float, default=None,
                        help="delays uniform from 0 to this (default: finish's median run time)")
    parser.add_argument("--focus", action="store_true", help="aim at the moment finish writes the file")
    parser.add_argument("--kill", choices=["half", "random"], default="half",
                        help="cut the save short by the shim (half its write), or SIGKILL it at a random moment "
                             "of --kill-window-ms")
    parser.add_argument("--kill-window-ms", type=float, nargs=2, default=[3.0, 25.0], metavar=("FROM", "TO"))
    parser.add_argument("--held", action="store_true",
                        help="the other program opens the file before the finish starts and closes it only after "
                             "the finish has exited")
    args = parser.parse_args()
    KILL["held"] = args.held
    KILL["mode"] = args.kill
    KILL["window"] = (args.kill_window_ms[0] / 1000, args.kill_window_ms[1] / 1000)
    probe = probelib.Probe(args)
    probe.killed_left = {}
    try:
        kill, KILL["mode"] = KILL["mode"], "half"
        totals, writes = calibrate(probe)
        KILL["mode"] = kill
        probe.killed_left = {}
        print(f"build: {probe.tool}  seed: {probe.seed}")
        print(f"calibration: finish's run time {probelib.summary(totals)}")
        print(f"calibration: finish's write of the file after {probelib.summary(writes)}")
        low, high = probelib.delay_range(args, totals, writes)
        print(f"delays: uniform {low*1000:.2f} to {high*1000:.2f} ms after finish starts")
        counts, extra, examples = {}, {}, []
        start = time.monotonic()
        done = 0
        while done < args.rounds and not probe.out_of_time():
            info = one_round(probe, probe.rng.uniform(low, high))
            done += 1
            counts[info["outcome"]] = counts.get(info["outcome"], 0) + 1
            if "finish_running" in info:
                k = "other write while finish ran" if info["finish_running"] else "other write after finish exited"
                extra[k] = extra.get(k, 0) + 1
            if info["outcome"] == ORDER[2]:
                k = f"said: other's bytes in the file: {info['other_bytes']}, valid: {info['valid']}"
                extra[k] = extra.get(k, 0) + 1
                if info["set_aside"]:
                    k = "said: set-aside entry exports the save's bytes" if info["aside_exports_save"] \
                        else "said: set-aside entry does NOT export the save's bytes"
                    extra[k] = extra.get(k, 0) + 1
            if info["outcome"] in (ORDER[0], ORDER[1], ORDER[5]) and len(examples) < 8:
                examples.append(info)
        print(f"rounds: {done} in {time.monotonic() - start:.0f} s")
        probelib.print_counts("outcomes:", counts, ORDER + ["no entry (killed save left none)"])
        probelib.print_counts("besides:", extra, [])
        probelib.print_counts("what the killed saves left in the file, where they left an entry:",
                              probe.killed_left, [])
        for info in examples:
            print("example:", info)
    finally:
        probe.close()


if __name__ == "__main__":
    main()
