#!/usr/bin/env python3
"""Puts known faults back into the product code one at a time, builds, runs
the unit tests that should notice, and restores the file.

    tools/mutants.py [build-dir] [name ...]

A fault counts as caught when its test fails (or it no longer builds). The
tree is left as it was found, also after Ctrl-C.
"""
import os
import re
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# name, file, text, replacement, tests; a fault that needs more than one edit
# gives a list of (file, text, replacement) as file and None for the rest.
MUTANTS = [
    ("first entry enables no timer", "schedule/TickSteuerung.cpp",
     "        m_an = m_an || m_bedarf();\n", "        m_an = m_an && m_bedarf();\n",
     ["tst_ticksteuerung", "tst_kommandos", "tst_zeitgeber"]),
    ("empty announcement closes the entry dialog", "dialogs/NeuForm.cpp",
     "aus!\"), TMsgDlgType::Error);\n        CancelClose();\n",
     "aus!\"), TMsgDlgType::Error);\n", ["tst_neuform"]),
    ("missing target reported as failed rename", "dialogs/OptionsForm.cpp",
     "    if (!FileExists(ziel)) {\n", "    if (false) {\n", ["tst_optionsform"]),
    ("real clock counts from Monday", "platform/core/Clock.cpp",
     "dayOfWeek() % 7 + 1", "dayOfWeek()", ["tst_clock"]),
    ("ToInt16 accepts 32768", "platform/core/CheckedInt.h",
     "v > INT16_MAX)\n        throw ERangeError();\n    return static_cast<int16_t>(v);",
     "v > INT16_MAX + 1)\n        throw ERangeError();\n    return static_cast<int16_t>(v);",
     ["tst_checkedint", "tst_profilstore", "tst_placemnt"]),
    ("32768 entries saved as Lines=-32768", "schedule/ProfilStore.cpp",
     "ToInt16(qint64(Eintraege.size()))", "static_cast<int16_t>(Eintraege.size())",
     ["tst_profilstore"]),
    ("second 60 accepted", "platform/core/TimeText.cpp",
     "sec >= 60", "sec > 60", ["tst_eintrag"]),
    ("welcome closed from the title bar ends the tour", "app/Tour.cpp",
     ") ==\n        mrNo)\n        return;", ") !=\n        mrYes)\n        return;", ["tst_tour"]),
    ("banner steps every 100 ms", "components/Smooth/Smooth.h",
     "TickInterval = 50;", "TickInterval = 100;", ["tst_smooth"]),
    ("running banner repainted on a text change", "components/Smooth/Smooth.cpp",
     "m_scrollText = CutText(value);\n    if (!m_running)\n        update();",
     "m_scrollText = CutText(value);\n    update();", ["tst_smooth"]),
    ("re-armed window timer leaves the old one running", "platform/widgets/WinTimer.cpp",
     "        window->killTimer(*it);\n        t->Timers.erase(it);\n    }\n    // A window",
     "        t->Timers.erase(it);\n    }\n    // A window", ["tst_wintimer"]),
    ("disable then enable keeps the old phase", "platform/core/Timer.cpp",
     "    } else {\n        m_timer.stop();\n    }", "    } else {\n    }", ["tst_timer"]),
    ("editor without a file name writes", "components/EasyINI/EasyINI.cpp",
     "    if (section.isEmpty() || m_fileName.isEmpty())\n        return;\n"
     "    const QString path = FullFileName();\n    const QString s",
     "    if (section.isEmpty())\n        return;\n"
     "    const QString path = FullFileName();\n    const QString s", ["tst_easyini"]),
    # The old code had neither the size-limit check before writing nor the
    # failure on a short write; both go back in.
    ("short write counted as success",
     [("schedule/Ansagewechsel.cpp",
       "        if (m != n) {\n            ok = false;\n            break;",
       "        if (m != n) {\n            break;"),
      ("platform/core/BlockFile.cpp", "        rlim_t(size) > grenze.rlim_cur)\n        return false;",
       "        rlim_t(size) > grenze.rlim_cur) {\n    }")],
     None, None, ["tst_ansagewechsel"]),
    ("read-only settings file replaced", "platform/core/PrivateProfile.cpp",
     "e.Exists ? ::access(native.c_str(), W_OK) == 0 :",
     "e.Exists ? ::chmod(native.c_str(), 0644) == 0 :",
     ["tst_privateprofile"]),
    ("settings cache keeps a file rewritten with its time stamp put back",
     "platform/core/PrivateProfile.cpp",
     "Stat.st_mtim.tv_nsec == st.st_mtim.tv_nsec &&\n               Stat.st_ctim.tv_sec == st.st_ctim.tv_sec &&\n"
     "               Stat.st_ctim.tv_nsec == st.st_ctim.tv_nsec;",
     "Stat.st_mtim.tv_nsec == st.st_mtim.tv_nsec;", ["tst_privateprofile"]),
    ("dark grey lamp shows dark grey", "components/Led/Led.cpp",
     '"LED_MANGENTA_DUNKEL", "LED_SCHWARZ",', '"LED_MANGENTA_DUNKEL", "LED_GRAU_DUNKEL",',
     ["tst_led"]),
    ("failing copy not shown while the last good copy stays", "schedule/Fensterstand.cpp",
     "    if (lage.KopieFehlt)\n        return TTrayZustand::Fehler;",
     "    if (lage.KopieFehlt && lage.Leer)\n        return TTrayZustand::Fehler;",
     ["tst_traysymbol"]),
    ("8-bit conversion keeps 16-bit words", "platform/core/Umwandlung.cpp",
     "const int shift = DitherBits == 8 ? 8 : 0;", "const int shift = 0;", ["tst_umwandlung"]),
    ("wrong format told only of the next announcement", "schedule/Statustext.cpp",
     "        if (a == Lage.Stand.Haelt)\n            haeltFalsch = true;",
     "        if (a == Lage.Naechster.Ansage)\n            haeltFalsch = true;", ["tst_traysymbol"]),
    ("failed first read taken for the end of the source", "schedule/Ansagewechsel.cpp",
     "        if (n < 0) {\n            ok = false;\n            break;\n        }\n",
     "        if (n < 0)\n            break;\n", ["tst_ansagewechsel"]),
    ("yearly rule with a count kept yearly", "schedule/Kalender.cpp",
     "r.interval <= 1 && r.count == 0 &&", "r.interval <= 1 &&", ["tst_kalender"]),
    ("Buss- und Bettag counted from 23 November", "schedule/Feiertage.cpp",
     "QDate d(jahr, 11, 22);", "QDate d(jahr, 11, 23);", ["tst_feiertage"]),
    ("notices without the hourly limit", "app/Benachrichtigung.cpp",
     "    if (!BenachrichtigungFaellig(m_zuletzt.value(art), jetzt))\n        return false;\n", "",
     ["tst_benachrichtigung"]),
    ("Windows-1252 0x9F read as a control", "platform/core/IniDocument.cpp",
     "0x017E, 0x0178,", "0x017E, 0x009F,", ["tst_privateprofile"]),
    ("--status without a target exits 1", "cli/Statusabfrage.cpp",
     "gewählt\") << '\\n';\n            return 2;", "gewählt\") << '\\n';\n            return 1;",
     ["tst_statusabfrage"]),
    ("--status counts a due copy as held", "cli/Statusabfrage.cpp",
     "const bool haelt = soll.isEmpty() || SameContent(soll, ziel);",
     "const bool haelt = soll.isEmpty() || FileExists(ziel);", ["tst_statusabfrage"]),
]



def run(cmd, cwd=ROOT, env=None):
    return subprocess.run(cmd, cwd=cwd, env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True)


def main():
    args = sys.argv[1:]
    build = os.path.abspath(args.pop(0)) if args and os.path.isdir(args[0]) else \
        os.path.join(ROOT, "build")
    chosen = [m for m in MUTANTS if not args or m[0] in args]
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    caught = 0
    for name, path, text, repl, tests in chosen:
        edits = path if isinstance(path, list) else [(path, text, repl)]
        where = ", ".join(sorted({e[0] for e in edits}))
        originals = {}
        for p, _, _ in edits:
            if p not in originals:
                with open(os.path.join(ROOT, p), encoding="utf-8") as f:
                    originals[p] = f.read()
        changed = dict(originals)
        stale = [p for p, t, _ in edits if changed[p].count(t) != 1]
        if stale:
            print(f"STALE   {name}: text not found once in {', '.join(stale)}")
            continue
        for p, t, r in edits:
            changed[p] = changed[p].replace(t, r)
        try:
            for p, content in changed.items():
                with open(os.path.join(ROOT, p), "w", encoding="utf-8") as f:
                    f.write(content)
            start = time.time()
            b = run(["cmake", "--build", build, "-j6", "--target"] + tests)
            if b.returncode != 0:
                verdict, why = "CAUGHT", "build fails"
            else:
                t = run(["ctest", "--test-dir", build, "-R",
                         "^(" + "|".join(tests) + ")$", "--output-on-failure"], env=env)
                failed = [m.group(1) for m in
                          re.finditer(r"^FAIL!  : (\S+::\w+(?:\([^)]*\))?)", t.stdout, re.M)]
                if t.returncode != 0:
                    verdict, why = "CAUGHT", ", ".join(sorted(set(failed))) or "test failed"
                else:
                    verdict, why = "MISSED", "all tests pass"
        finally:
            for p, content in originals.items():
                with open(os.path.join(ROOT, p), "w", encoding="utf-8") as f:
                    f.write(content)
        caught += verdict == "CAUGHT"
        print(f"{verdict:7} {name} [{where}] {why} ({time.time() - start:.0f} s)", flush=True)
    print(f"{caught} of {len(chosen)} caught")
    # Back to the tree as it is.
    run(["cmake", "--build", build, "-j6"])
    return 0 if caught == len(chosen) else 1


if __name__ == "__main__":
    sys.exit(main())
