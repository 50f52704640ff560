"""The generated mix through this library and through the libraries a user
would pick instead, in one run: python-stdnum for the identity, IBAN and card
numbers, libphonenumber (C++) for the telephone numbers. Prints ns per
candidate of each, their ratios, and how often the answers differ, per code.

Run by bench/compare/run.sh, with the Debian python (/usr/bin/python3) that
python3-stdnum installs into:

    /usr/bin/python3 bench/compare/compare.py BUILD_DIR [--examples N]

Our figures come from the build's native tools on the same candidates (the
exported entry of the shared library, so the call is included); stdnum's are
taken here, per candidate, the same way (best of several passes).
"""

import argparse
import importlib
import os
import subprocess
import sys
import tempfile
import time

# Entity type code -> the stdnum modules that judge the same identifier; a
# candidate is valid for stdnum when one of them accepts it.
STDNUM = {
    102: ["iban"],
    106: ["bic"],
    107: ["fr.nir"],
    108: ["es.dni"],
    109: ["ie.pps"],
    110: ["pl.pesel"],
    111: ["fi.hetu"],
    117: ["tr.tckimlik"],
    121: ["mx.rfc", "mx.curp"],
    122: ["za.idnr"],
    301: ["br.cpf"],
    302: ["be.nn"],
    303: ["bg.egn"],
    305: ["ee.ik"],
    308: ["it.codicefiscale"],
    309: ["lv.pvn"],
    310: ["ee.ik", "lt.asmens"],
    311: ["ro.cnp"],
    312: ["cz.rc"],
    313: ["si.emso"],
    314: ["se.personnummer"],
    315: ["au.tfn"],
    317: ["nz.ird"],
    318: ["luhn"],
    320: ["in_.aadhaar"],
    323: ["hr.oib"],
    325: ["si.emso"],
    326: ["si.emso"],
    327: ["si.emso"],
    328: ["si.emso"],
    329: ["si.emso"],
    334: ["br.cnpj"],
    336: ["jp.cn"],
    337: ["th.pin"],
    340: ["luhn"],
    342: ["luhn"],
}


def unescape(s):
    out = bytearray()
    i = 0
    while i < len(s):
        c = s[i]
        if c != "\\" or i + 1 == len(s):
            out += c.encode("latin-1")
            i += 1
            continue
        e = s[i + 1]
        i += 2
        if e == "t":
            out += b"\t"
        elif e == "n":
            out += b"\n"
        elif e == "r":
            out += b"\r"
        elif e == "x":
            out.append(int(s[i : i + 2], 16))
            i += 2
        else:
            out += e.encode("latin-1")
    return bytes(out)


def read_mix(path):
    rows = []
    with open(path, encoding="latin-1") as f:
        for line in f:
            if line.startswith("#"):
                continue
            code, text, answer = line.rstrip("\n").split("\t")
            rows.append((int(code), unescape(text), int(answer)))
    return rows


def judge(modules, text):
    # stdnum takes text; every byte stands for its own character. A module
    # that raises on odd characters rejects the candidate.
    for module in modules:
        try:
            if module.is_valid(text):
                return 1
        except Exception:
            pass
    return 0


def ns_per_candidate(candidates, repetitions=3):
    best = float("inf")
    for _ in range(repetitions):
        start = time.perf_counter()
        for modules, text in candidates:
            judge(modules, text)
        best = min(best, time.perf_counter() - start)
    return best / len(candidates) * 1e9


def run(command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def table(lines):
    rows = [line.split("\t") for line in lines.strip().splitlines() if not line.startswith("#")]
    return {row[0]: row for row in rows}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--examples", type=int, default=0,
                        help="print up to N differing candidates per code and direction")
    args = parser.parse_args()
    mix_tool = os.path.join(args.build, "bench", "dlpvalidate_mix")
    phone_tool = os.path.join(args.build, "bench", "dlpvalidate_phone_compare")

    with tempfile.TemporaryDirectory() as work:
        mix_file = os.path.join(work, "mix.tsv")
        run([mix_tool, "candidates", mix_file])
        rows = read_mix(mix_file)

        modules = {}
        for code, names in STDNUM.items():
            try:
                modules[code] = [importlib.import_module("stdnum." + name) for name in names]
            except ImportError:
                print("stdnum has no %s: code %d left out" % (",".join(names), code))
        covered = [(code, text, answer) for code, text, answer in rows if code in modules]
        subset_file = os.path.join(work, "stdnum.tsv")
        with open(mix_file, encoding="latin-1") as f, open(subset_file, "w", encoding="latin-1") as out:
            for line in f:
                if line.startswith("#") or int(line.split("\t", 1)[0]) in modules:
                    out.write(line)
        ours = table(run([mix_tool, "time", subset_file]))
        # The same without the codes that write a diagnostic line for every
        # candidate: the platform's debug channel costs microseconds a line.
        # (The name loader writes a line of its own to standard output.)
        debug_codes = {int(c) for c in run([mix_tool, "debug-codes"]).split() if c.isdigit()}
        quiet_file = os.path.join(work, "stdnum-quiet.tsv")
        with open(subset_file, encoding="latin-1") as f, open(quiet_file, "w", encoding="latin-1") as out:
            for line in f:
                if line.startswith("#") or int(line.split("\t", 1)[0]) not in debug_codes:
                    out.write(line)
        ours_quiet = table(run([mix_tool, "time", quiet_file]))
        phones = run([phone_tool, mix_file])

    print("python-stdnum %s (%s), our ns through the shared library's entry" % (
        importlib.import_module("stdnum").__version__, sys.executable))
    print()
    print("%-5s %-28s %6s %9s %9s %11s %8s %8s %7s %7s" % (
        "code", "stdnum", "cands", "ns ours", "ns hooked", "ns stdnum", "ratio",
        "hooked", "+ours", "+stdnum"))
    by_code = {}
    for code, text, answer in covered:
        by_code.setdefault(code, []).append((text, answer))
    examples = []
    for code in sorted(by_code):
        entries = by_code[code]
        texts = [text.decode("latin-1") for text, _ in entries]
        theirs = [judge(modules[code], t) for t in texts]
        only_ours = [t for t, (_, a), b in zip(texts, entries, theirs) if a and not b]
        only_theirs = [t for t, (_, a), b in zip(texts, entries, theirs) if b and not a]
        ns_theirs = ns_per_candidate([(modules[code], t) for t in texts])
        ns_ours, ns_hooked = float(ours[str(code)][2]), float(ours[str(code)][3])
        print("%-5d %-28s %6d %9.1f %9.1f %11.0f %7.0fx %7.0fx %7d %7d" % (
            code, ",".join(STDNUM[code]), len(entries), ns_ours, ns_hooked, ns_theirs,
            ns_theirs / ns_ours, ns_theirs / ns_hooked, len(only_ours), len(only_theirs)))
        for label, found in (("accepted only by ours", only_ours),
                             ("accepted only by stdnum", only_theirs)):
            for t in found[: args.examples]:
                examples.append("%d %s: %r" % (code, label, t))

    interleaved = [(modules[code], text.decode("latin-1")) for code, text, _ in covered]
    ns_theirs = ns_per_candidate(interleaved)
    ns_ours, ns_hooked = float(ours["all"][2]), float(ours["all"][3])
    print("%-5s %-28s %6d %9.1f %9.1f %11.0f %7.0fx %7.0fx" % (
        "mix", "all of the above, interleaved", len(interleaved), ns_ours, ns_hooked, ns_theirs,
        ns_theirs / ns_ours, ns_theirs / ns_hooked))
    stdnum_ratio = ns_theirs / ns_ours
    stdnum_ratio_hooked = ns_theirs / ns_hooked
    quiet = [(modules[code], text.decode("latin-1")) for code, text, _ in covered
             if code not in debug_codes]
    ns_theirs_quiet = ns_per_candidate(quiet)
    ns_quiet = float(ours_quiet["all"][2])
    stdnum_ratio_quiet = ns_theirs_quiet / ns_quiet
    print("%-5s %-28s %6d %9.1f %9s %11.0f %7.0fx" % (
        "mix", "without " + ",".join(map(str, sorted(debug_codes))), len(quiet), ns_quiet, "",
        ns_theirs_quiet, stdnum_ratio_quiet))

    print()
    print("libphonenumber parse-and-validate (C++) beside ours, both in one process")
    print()
    print("%-5s %-6s %6s %9s %11s %8s %7s %7s" % (
        "code", "region", "cands", "ns ours", "ns libphone", "ratio", "+ours", "+libph"))
    phone_ratio = None
    for line in phones.strip().splitlines():
        if line.startswith("#"):
            continue
        code, region, n, ns_a, ns_b, ratio, only_a, only_b = line.split("\t")
        label = "mix" if code == "all" else code
        print("%-5s %-6s %6s %9.1f %11.0f %7.0fx %7s %7s" % (
            label, region, n, float(ns_a), float(ns_b), float(ratio), only_a, only_b))
        if code == "all":
            phone_ratio = float(ratio)

    print()
    print("+ours: accepted by this library only; +stdnum, +libph: by the other only.")
    print("hooked: ours with the platform's debug channel hooked to a no-op (the")
    print("validators' own cost; code 121 writes a diagnostic line per candidate).")
    print()
    for label, ratio in (("", stdnum_ratio), (", debug channel hooked", stdnum_ratio_hooked),
                         (", without the codes that write diagnostic lines", stdnum_ratio_quiet)):
        print("mix vs python-stdnum%s: %.0fx (target 100x): %s" % (
            label, ratio, "met" if ratio >= 100 else "MISSED"))
    print("telephone mix vs libphonenumber: %.0fx (target 20x): %s" % (
        phone_ratio, "met" if phone_ratio >= 20 else "MISSED"))
    if examples:
        print()
        print("\n".join(examples))


if __name__ == "__main__":
    main()
