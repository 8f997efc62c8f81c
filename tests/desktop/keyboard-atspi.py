#!/usr/bin/python3
"""The editor's main window as a screen reader reads it through AT-SPI: the window a frame,
every field named with a role that says what it is (and no control on the screen without a
name), the combo box labelled by its label,
and the picture a focusable image that has the focus and says where its cross-hair is.

    keyboard-atspi.py PID CROSS_HAIR COLOUR

PID is the editor's process; CROSS_HAIR the cross-hair's pixel as "X, Y" and COLOUR its
colour as BBGGRR, which the picture's description must say. Prints what it read; exits
with 1 and the reasons when something is not as it should be.
"""
import re
import sys
import time

import pyatspi

pid, cross_hair, colour = int(sys.argv[1]), sys.argv[2], sys.argv[3]
problems = []


def application():
    """The editor's accessible application, once the registry knows it (up to 20 s)."""
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        time.sleep(0.5)
    sys.exit("FAIL: no accessible application of process %d on the AT-SPI bus" % pid)


def walk(node, depth=0):
    yield node, depth
    for child in node:
        if child is not None:
            yield from walk(child, depth + 1)


app = application()
frames = [child for child in app if child is not None and child.getRole() == pyatspi.ROLE_FRAME
          and child.name.endswith("Peltwright")]
if not frames:
    sys.exit("FAIL: no frame named \"... Peltwright\" among %s"
             % [(c.name, c.getRoleName()) for c in app if c is not None])
window = frames[0]
print("window: %r, %s" % (window.name, window.getRoleName()))

by_name = {}
for node, depth in walk(window):
    if node.getRole() in (pyatspi.ROLE_FILLER, pyatspi.ROLE_PANEL) and not node.name:
        continue
    by_name.setdefault(node.name, []).append(node)
    print("%s%s %r" % ("  " * depth, node.getRoleName(), node.name))


def one(name, role):
    found = [node for node in by_name.get(name, []) if node.getRole() == role]
    if not found:
        problems.append("no %s named %r (that name has %s)"
                        % (role.value_nick, name, [n.getRoleName() for n in by_name.get(name, [])]))
        return None
    return found[0]


for name in ("Skin Name", "Skin Version", "Authors Name", "Author's e-mail", "ICQ", "Comments"):
    field = one(name, pyatspi.ROLE_TEXT)
    if field is not None and not field.getState().contains(pyatspi.STATE_EDITABLE):
        problems.append("%r is not editable" % name)
for name in ("Load Picture", "Save Picture"):
    one(name, pyatspi.ROLE_PUSH_BUTTON)

hex_fields = [n for name, nodes in by_name.items() if re.fullmatch(r"Transparent colou?r, BBGGRR", name)
              for n in nodes if n.getRole() == pyatspi.ROLE_TEXT]
if not hex_fields:
    problems.append("no text field named \"Transparent color, BBGGRR\"")
swatches = [n for name, nodes in by_name.items() if re.fullmatch(r"Transparent colou?r", name)
            for n in nodes if n.getRole() == pyatspi.ROLE_IMAGE]
if not swatches:
    problems.append("no image named \"Transparent color\" (the swatch)")

combos = [n for nodes in by_name.values() for n in nodes if n.getRole() == pyatspi.ROLE_COMBO_BOX]
if not combos:
    problems.append("no combo box")
else:
    labels = [target.name for relation in combos[0].getRelationSet()
              if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
              for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
    print("combo box %r labelled by %r" % (combos[0].name, labels))
    if not any(label.startswith("Program") for label in labels):
        problems.append("the combo box is labelled by %r, not \"Program:\"" % labels)

picture = one("Picture", pyatspi.ROLE_IMAGE)
if picture is not None:
    state = picture.getState()
    description = picture.description
    print("picture: focusable %s, focused %s, description %r"
          % (state.contains(pyatspi.STATE_FOCUSABLE), state.contains(pyatspi.STATE_FOCUSED), description))
    if not state.contains(pyatspi.STATE_FOCUSABLE):
        problems.append("the picture is not focusable")
    if not state.contains(pyatspi.STATE_FOCUSED):
        problems.append("the picture does not have the focus")
    expected = "Cross-hair at %s, color %s." % (cross_hair, colour)
    if expected not in description:
        problems.append("the picture's description %r does not say %r" % (description, expected))

# Every control on the screen has a name (a combo box's is its current text).
controls = (pyatspi.ROLE_TEXT, pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_IMAGE,
            pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON)
for node, depth in walk(window):
    if node.getRole() in controls and node.getState().contains(pyatspi.STATE_SHOWING) and not node.name.strip():
        problems.append("a %s on the screen has no name" % node.getRoleName())

if problems:
    for problem in problems:
        print("FAIL: " + problem, file=sys.stderr)
    sys.exit(1)
print("AT-SPI: the window reads as it should")
