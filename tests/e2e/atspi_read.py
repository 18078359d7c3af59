#!/usr/bin/python3
"""Reads the program's main window as a screen reader does, over AT-SPI.

  atspi_read.py [--app NAME] [--timeout S] [--expect TEXT] window
  atspi_read.py [...] status
  atspi_read.py [...] checked ITEM
  atspi_read.py [...] mark ROW

window:  the caption of the application's main window (its frame's name)
status:  the text of the label in the panel named "Statuszeile": its text
         interface when it has one, else its accessible name (what Orca says)
checked: "1" or "0", the check mark of the menu item named ITEM (without '&')
mark:    the description of the grid's announcement cell in row ROW (from 0):
         the words of its marks, which a screen reader reads out

Waits up to --timeout seconds for the application, the object and (with
--expect) that text; prints the value read last. Exit status 0 when read (and
as expected), 1 when not in time, 77 when pyatspi is missing.

With --ready FILE it creates FILE once it has read the object a first time
and goes on reading that object without looking for it again: a script
starts it in the background, then acts, and it catches a text that stands
only for a moment.
"""
import argparse
import os
import sys
import time

try:
    import pyatspi
except ImportError as e:
    print(f"atspi_read: pyatspi fehlt ({e}); Debian: python3-pyatspi", file=sys.stderr)
    sys.exit(77)


def children(acc):
    for i in range(acc.childCount):
        c = acc.getChildAtIndex(i)
        if c is not None:
            yield c


def fresh(acc):
    # libatspi caches names and states; a reader asks the program anew.
    if hasattr(acc, "clear_cache"):
        acc.clear_cache()
    return acc


def find(root, pred):
    """Breadth-first: the first object below root for which pred holds."""
    queue = list(children(root))
    while queue:
        acc = queue.pop(0)
        if pred(acc):
            return acc
        queue.extend(children(acc))
    return None


def application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        if app.name == name:
            return app
    return None


def main_window(app):
    for acc in children(app):
        if acc.getRole() == pyatspi.ROLE_FRAME:
            return acc
    return None


def text_of(acc):
    fresh(acc)
    if "Text" in pyatspi.listInterfaces(acc):
        return acc.queryText().getText(0, -1)
    return acc.name


_label = None


def status_label(args):
    """The status line's label, looked up once: the walk through the whole
    window takes longer on a loaded machine than the text stands."""
    global _label
    if _label is None:
        app = application(args.app)
        win = app and main_window(app)
        panel = win and find(win, lambda a: a.name == "Statuszeile")
        _label = panel and find(panel, lambda a: a.getRole() == pyatspi.ROLE_LABEL)
    return _label


def forget_label():
    global _label
    _label = None


def read(args):
    """The value, or None while the program or the object is not there."""
    if args.what == "status":
        label = status_label(args)
        if not args.ready:
            forget_label()
        return text_of(label) if label else None
    app = application(args.app)
    win = app and main_window(app)
    if not win:
        return None
    if args.what == "window":
        return fresh(win).name
    if args.what == "mark":
        table = find(win, lambda a: a.getRole() == pyatspi.ROLE_TABLE)
        if not table:
            return None
        cell = table.queryTable().getAccessibleAt(int(args.item), 2)
        return fresh(cell).description if cell else None
    item = find(app, lambda a: a.getRole() in (pyatspi.ROLE_MENU_ITEM,
                                                pyatspi.ROLE_CHECK_MENU_ITEM)
                and a.name == args.item)
    if not item:
        return None
    return "1" if fresh(item).getState().contains(pyatspi.STATE_CHECKED) else "0"


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--app", default="Sagotron")
    p.add_argument("--timeout", type=float, default=60)
    p.add_argument("--expect")
    p.add_argument("--ready")
    p.add_argument("what", choices=["window", "status", "checked", "mark"])
    p.add_argument("item", nargs="?")
    args = p.parse_args()
    if (args.what in ("checked", "mark")) != (args.item is not None):
        p.error("checked and mark need ITEM (ROW), and only they take one")
    sys.stdout.reconfigure(encoding="utf-8")

    deadline = time.monotonic() + args.timeout
    value, error = None, None
    while True:
        try:
            value = read(args)
            error = None
        except Exception as e:  # the program starting or ending under us
            value, error = None, e
            forget_label()
        if value is not None and args.ready and not os.path.exists(args.ready):
            open(args.ready, "w").close()
        if value is not None and (args.expect is None or value == args.expect):
            print(value)
            return 0
        if time.monotonic() >= deadline:
            break
        time.sleep(0.1 if args.ready else 0.2)
    if value is not None:
        print(value)
        print(f"atspi_read: {args.what} ist {value!r}, erwartet {args.expect!r}",
              file=sys.stderr)
    else:
        print(f"atspi_read: {args.what} von {args.app!r} nicht gefunden"
              + (f" ({error})" if error else ""), file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
