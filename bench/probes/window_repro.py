#!/usr/bin/env python3
"""The window no look of a save in place closes, made to happen every time: the shim holds
`set` (or `journal --finish`) between its last look at the file and its write of it; meanwhile
another program writes the file and closes it either at once ("closed") or only after the
save has exited ("held"). Opened before the save ("before") or during the pause ("during").

Prints, per case, set's exit code, its words, what the journal keeps and whether the other
program's bytes are in the file.
"""

import os
import subprocess
import time

import probelib


def case(probe, opened, closed, command):
    folder = probe.round_folder()
    env = probe.env(folder)
    skin = probe.place_skin(folder, 2)
    if command == "finish":
        subprocess.run([probe.tool, "set", skin, "--author", probelib.NEW_AUTHOR],
                       env=probe.shim_env(env, skin, "half"), capture_output=True, timeout=60)
        args = ["journal", "--finish"]
    else:
        args = ["set", skin, "--author", probelib.NEW_AUTHOR]
    offset, pattern = probe.other_write()
    original = probe.template[offset:offset + len(pattern)]
    flag = os.path.join(folder, "paused")
    shim = probe.shim_env(env, skin, "pause")
    shim.update(PROBE_FLAG=flag, PROBE_PAUSE_MS="300")
    fd = os.open(skin, os.O_WRONLY) if opened == "before" else None
    p = subprocess.Popen([probe.tool] + args, env=shim, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    deadline = time.monotonic() + 10
    while not os.path.exists(flag) and time.monotonic() < deadline and p.poll() is None:
        time.sleep(0.001)
    if fd is None:
        fd = os.open(skin, os.O_WRONLY)
    os.pwrite(fd, pattern, offset)
    if closed == "closed":
        os.close(fd)
    out, err = p.communicate(timeout=60)
    if closed == "held":
        os.close(fd)
    with open(skin, "rb") as f:
        final = f.read()
    pending, aside = probe.journal_entries(env)
    state = probelib.pattern_state(final, offset, pattern, original)
    words = (out + err).strip().replace(folder, "…")
    print(f"{command:<6} opened {opened:<6} closed {closed:<6}: exit {p.returncode}, other's bytes {state:<7}, "
          f"set aside {len(aside)}, pending {len(pending)}; {words!r}")


def main():
    parser = probelib.common_arguments(__doc__.splitlines()[0], 1)
    args = parser.parse_args()
    probe = probelib.Probe(args)
    try:
        for command in ("set", "finish"):
            for opened in ("before", "during"):
                for closed in ("closed", "held"):
                    for _ in range(args.rounds):
                        case(probe, opened, closed, command)
    finally:
        probe.close()


if __name__ == "__main__":
    main()
