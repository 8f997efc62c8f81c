#!/usr/bin/env python3
"""A save killed with its journal entry whole, the old file put back, then `journal --finish`.

Each round: a fresh HOME/XDG_STATE_HOME, the template skin with a second hard link, and a
`set --author` of it killed by an LD_PRELOAD shim at its write of the file: just before it
("before": the entry is whole, the file untouched) or just after it, before the sync
("after"). Then a backup of the old file is put back:
  copy    copied over the file in place (same file, old bytes again)
  remake  the file removed and made anew from the backup (another file at the name; the
          second hard link keeps the first file)
  renew   both names removed, then the file made anew from the backup at its name: the
          first file is gone, and the file system may give the new one its number again
Then `journal --finish`, and a look at what is left of the save: an entry (pending or set
aside) whose `journal --export NAME OUT.tws` gives exactly the save's bytes, or the save's
bytes in the file or its other link, or nothing ("lost").
"""

import os
import subprocess
import time

import probelib

ORDER = [
    "lost (no entry gives the save's bytes, no file holds them)",
    "set aside and exportable",
    "pending and exportable",
    "in the other hard link only (the entry gone)",
    "other",
]


def one_round(probe, phase, variant):
    folder = probe.round_folder()
    env = probe.env(folder)
    skin = probe.place_skin(folder, 2)
    link = os.path.join(folder, "link1.tws")
    killed = subprocess.run([probe.tool, "set", skin, "--author", probelib.NEW_AUTHOR],
                            env=probe.shim_env(env, skin, phase), capture_output=True, text=True, timeout=60)
    pending, _ = probe.journal_entries(env)
    if not pending:
        info = dict(round=probe.rounds, phase=phase, variant=variant, killed_rc=killed.returncode,
                    outcome="no entry (killed save left none)")
        probe.record(**info)
        return info
    # Later than the entry by the file system's clock, as a user's copy would be.
    time.sleep(0.01)
    st = os.stat(skin)
    if variant == "copy":
        with open(skin, "r+b") as f:
            f.truncate(0)
            f.write(probe.template)
    else:
        os.unlink(skin)
        if variant == "renew":
            os.unlink(link)
        with open(skin, "wb") as f:
            f.write(probe.template)
    same_number = os.stat(skin).st_ino == st.st_ino
    done = probe.run(["journal", "--finish"], env)
    listing = probe.run(["journal"], env)
    pending_after, aside = probe.journal_entries(env)
    exports = {name: probe.export(env, name, folder) == probe.expected_new for name in pending_after + aside}
    with open(skin, "rb") as f:
        in_file = f.read() == probe.expected_new
    in_link = False
    if os.path.exists(link):
        with open(link, "rb") as f:
            in_link = f.read() == probe.expected_new
    if any(exports[n] for n in aside):
        outcome = ORDER[1]
    elif any(exports[n] for n in pending_after):
        outcome = ORDER[2]
    elif in_file:
        outcome = "in the file (finished)"
    elif in_link:
        outcome = ORDER[3]
    elif not pending_after and not aside:
        outcome = ORDER[0]
    else:
        outcome = ORDER[4]
    info = dict(round=probe.rounds, phase=phase, variant=variant, killed_rc=killed.returncode,
                finish_rc=done.returncode, finish_words=(done.stdout + done.stderr).strip(),
                listing=listing.stdout.strip().splitlines()[1:], pending=pending_after, set_aside=aside,
                exports=exports, in_file=in_file, in_link=in_link, same_number=same_number, outcome=outcome)
    probe.record(**info)
    return info


def main():
    parser = probelib.common_arguments(__doc__.splitlines()[0], 16)
    parser.add_argument("--phase", choices=["before", "after", "both"], default="both",
                        help="kill just before or just after the save's write of the file")
    parser.add_argument("--variant", choices=["copy", "remake", "renew", "all"], default="all")
    args = parser.parse_args()
    probe = probelib.Probe(args)
    phases = ["before", "after"] if args.phase == "both" else [args.phase]
    variants = ["copy", "remake", "renew"] if args.variant == "all" else [args.variant]
    try:
        print(f"build: {probe.tool}  seed: {probe.seed}  rounds per phase and variant: {args.rounds}")
        for variant in variants:
            for phase in phases:
                counts, examples = {}, {}
                done = 0
                while done < args.rounds and not probe.out_of_time():
                    info = one_round(probe, phase, variant)
                    done += 1
                    counts[info["outcome"]] = counts.get(info["outcome"], 0) + 1
                    examples.setdefault(info["outcome"], info)
                    if variant != "copy" and info.get("same_number"):
                        counts["(the new file got the old one's number)"] = \
                            counts.get("(the new file got the old one's number)", 0) + 1
                probelib.print_counts(f"{variant}, killed {phase} the write ({done} rounds):", counts,
                                      ORDER + ["no entry (killed save left none)"])
                for outcome, info in examples.items():
                    print(f"  e.g. {outcome[:30]}...: finish rc {info.get('finish_rc')}: "
                          f"{info.get('finish_words', '')!r}; journal lists {info.get('listing')}")
    finally:
        probe.close()


if __name__ == "__main__":
    main()
