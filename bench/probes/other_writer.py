#!/usr/bin/env python3
"""Another program that takes no lock writes the skin file while `peltwright-skin set` saves it.

Modes:
  inplace  the file has a second hard link, so set writes it in place (under its journal
           entry); the other program opens the file, writes 4 KiB at an offset, closes it
  rename   the file has one link, so set replaces it by a new copy; the other program as above
  held     as inplace, but the other program opens the file before set starts, writes at the
           random moment through that descriptor and closes it only after set has exited: the
           window that no look of the save closes
  held-rename  as held, with one link: set replaces the file by a new copy, and what the
           descriptor writes after the rename goes to the file replaced

The other program's 4 KiB keep the skin valid (same checksum, pixels' high bytes 0), and set
changes the author to a text of the same length, so that any order of the two writes in which
neither writes over the other leaves a valid file holding both.

Each round: a fresh HOME/XDG_STATE_HOME, the template skin (plus a hard link for inplace and
held), set started, the other program's write after a random delay, then a look at set's exit,
its words, the journal and the file. First a calibration: set's run time and, where it writes in
place, the moment of its write of the file (an LD_PRELOAD shim logs it).
"""

import os
import subprocess
import time

import probelib

ORDER = [
    "lost silently (exit 0, other's bytes gone, nothing set aside)",
    "refused before writing (exit !=0, other's bytes kept)",
    "said after writing (exit !=0, 'another program wrote the file')",
    "both kept (exit 0, file holds set's change and other's bytes)",
    "refused at read (set read the other's write half done)",
    "other",
]


def calibrate(probe, mode, runs=30):
    totals, writes = [], []
    for _ in range(runs):
        folder = probe.round_folder()
        env = probe.env(folder)
        skin = probe.place_skin(folder, 1 if mode in ("rename", "held-rename") else 2)
        if mode not in ("rename", "held-rename"):
            env = probe.shim_env(env, skin, "log")
        t0 = time.monotonic()
        done = subprocess.run([probe.tool, "set", skin, "--author", probelib.NEW_AUTHOR], env=env,
                              capture_output=True, text=True, timeout=60)
        totals.append(time.monotonic() - t0)
        for line in done.stderr.splitlines():
            if line.startswith("pwrite "):
                writes.append(int(line.split()[1]) / 1e9 - t0)
        if done.returncode != 0:
            raise SystemExit(f"calibration: set failed: {done.stderr}")
    return totals, writes


def one_round(probe, mode, delay):
    folder = probe.round_folder()
    env = probe.env(folder)
    skin = probe.place_skin(folder, 1 if mode in ("rename", "held-rename") else 2)
    offset, pattern = probe.other_write()
    original = probe.template[offset:offset + len(pattern)]
    held = os.open(skin, os.O_WRONLY) if mode.startswith("held") else None
    p, out, err, running, wrote_at, final = probelib.race(
        [probe.tool, "set", skin, "--author", probelib.NEW_AUTHOR], env, skin, delay, offset, pattern, held, "set")
    pending, aside = probe.journal_entries(env)
    state = probelib.pattern_state(final, offset, pattern, original)
    change = [i for i in range(len(probe.template)) if probe.template[i] != probe.expected_new[i]]
    set_change = len(final) == len(probe.expected_new) and all(final[i] == probe.expected_new[i] for i in change)
    valid = probelib.skin_valid(final)
    rc = p.returncode
    if rc == 0 and state != "full" and not aside:
        outcome = ORDER[0]
    elif rc != 0 and "since it was read" in err and state == "full" and not set_change:
        outcome = ORDER[1]
    elif rc != 0 and "another program wrote the file" in err:
        outcome = ORDER[2]
    elif rc == 0 and state == "full" and set_change and valid and not aside:
        outcome = ORDER[3]
    elif rc != 0 and "refused:" in err and state == "full" and not set_change:
        outcome = ORDER[4]
    else:
        outcome = ORDER[5]
    exported = None
    if aside:
        got = probe.export(env, aside[-1], folder)
        exported = got == probe.expected_new
    info = dict(round=probe.rounds, mode=mode, delay_ms=delay * 1000, wrote_ms=wrote_at * 1000,
                set_running=running, rc=rc, stderr=err.strip(), other_bytes=state, set_change=set_change,
                valid=valid, pending=pending, set_aside=aside, aside_exports_save=exported, offset=offset,
                outcome=outcome)
    probe.record(**info)
    return info


def main():
    parser = probelib.common_arguments(__doc__.splitlines()[0], 1000)
    parser.add_argument("--mode", choices=["inplace", "rename", "held", "held-rename"], default="inplace")
    parser.add_argument("--focus", action="store_true",
                        help="aim the other write at the moment set writes the file (from the calibration), "
                             "not uniformly over set's run")
    parser.add_argument("--max-delay-ms", type=float, default=None,
                        help="delays uniform from 0 to this (default: set's median run time from the calibration)")
    args = parser.parse_args()
    probe = probelib.Probe(args)
    try:
        totals, writes = calibrate(probe, args.mode)
        print(f"build: {probe.tool}  mode: {args.mode}  seed: {probe.seed}")
        print(f"calibration: set's run time {probelib.summary(totals)}")
        if writes:
            print(f"calibration: set's write of the file after {probelib.summary(writes)}")
        if args.focus and not writes:
            raise SystemExit("--focus needs a write in place (inplace or held)")
        low, high = probelib.delay_range(args, totals, writes)
        print(f"delays: uniform {low*1000:.2f} to {high*1000:.2f} ms after set starts")
        counts, extra, examples = {}, {}, []
        start = time.monotonic()
        done = 0
        while done < args.rounds and not probe.out_of_time():
            info = one_round(probe, args.mode, probe.rng.uniform(low, high))
            done += 1
            counts[info["outcome"]] = counts.get(info["outcome"], 0) + 1
            key = "other write while set ran" if info["set_running"] else "other write after set exited"
            extra[key] = extra.get(key, 0) + 1
            if info["outcome"] == ORDER[2]:
                k = f"said: other's bytes in the file: {info['other_bytes']}"
                extra[k] = extra.get(k, 0) + 1
                if info["set_aside"]:
                    k = "said: set-aside entry exports the save's bytes" if info["aside_exports_save"] \
                        else "said: set-aside entry does NOT export the save's bytes"
                    extra[k] = extra.get(k, 0) + 1
            if info["outcome"] in (ORDER[0], ORDER[5]) and len(examples) < 8:
                examples.append(info)
        print(f"rounds: {done} in {time.monotonic() - start:.0f} s")
        probelib.print_counts("outcomes:", counts, ORDER)
        probelib.print_counts("besides:", extra, [])
        for info in examples:
            print("example:", {k: info[k] for k in ("round", "delay_ms", "wrote_ms", "set_running", "rc", "stderr",
                                                    "other_bytes", "set_change", "valid", "pending", "set_aside",
                                                    "outcome")})
    finally:
        probe.close()


if __name__ == "__main__":
    main()
