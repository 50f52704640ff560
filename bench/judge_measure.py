#!/usr/bin/env python3
"""Measures the scanner's judgement: false alarms per MB of clean text, per
code and level, and recall per level on a labelled corpus of identifiers in
sentences, with and without the words people write before them, in several
languages. The labelled corpus is generated here from the accepted examples
of bench/corpora/*.tsv; the labels are how each identifier is introduced in
forms and letters, written without looking at the profiles' lists.

  python3 bench/judge_measure.py TOOL CLEAN_CORPUS [SOURCE_DIR]

TOOL is build/release/cli/dlpvalidate, CLEAN_CORPUS the output of
bench/clean_corpus.sh. Prints Markdown tables (docs/scan.md, "Likelihood").
"""
import collections
import glob
import json
import os
import subprocess
import sys
import tempfile

tool, clean = sys.argv[1], sys.argv[2]
source = sys.argv[3] if len(sys.argv) > 3 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Sentences: (language, with a label, without one). {v} is the identifier.
SENTENCES = [
    ("en", "Please update the record: {l} {v}. Thanks.", "Please update the record: {v}. Thanks."),
    ("en", "The form lists {l}: {v} for the applicant.", "The form lists {v} for the applicant."),
    ("es", "Por favor, actualice el registro con {l} {v}. Gracias.", "Por favor, actualice el registro con {v}. Gracias."),
    ("de", "Bitte tragen Sie {l}: {v} in das Formular ein.", "Bitte tragen Sie {v} in das Formular ein."),
    ("fr", "Merci de noter {l} : {v} dans le dossier.", "Merci de noter {v} dans le dossier."),
    ("it", "Si prega di indicare {l} {v} nel modulo.", "Si prega di indicare {v} nel modulo."),
    ("pl", "Prosimy podać {l}: {v} w formularzu.", "Prosimy podać {v} w formularzu."),
    ("sv", "Ange {l}: {v} i blanketten.", "Ange {v} i blanketten."),
]

# The usual words before each identifier, by language (en for any language
# without a word of its own).
TEL = {"en": "Tel.", "es": "teléfono", "de": "Telefon", "fr": "téléphone", "it": "telefono",
       "pl": "tel.", "sv": "telefon"}
BIRTH = {"en": "date of birth", "es": "fecha de nacimiento", "de": "Geburtsdatum",
         "fr": "date de naissance", "it": "data di nascita", "pl": "data urodzenia",
         "sv": "födelsedatum"}
ID = {"en": "ID number", "es": "número de identificación", "de": "Ausweisnummer",
      "fr": "numéro d'identification", "it": "numero identificativo", "pl": "numer identyfikacyjny",
      "sv": "personnummer"}
TAX = {"en": "tax ID", "es": "NIF", "de": "Steuernummer", "fr": "numéro fiscal",
       "it": "codice fiscale", "pl": "NIP", "sv": "tax ID"}
CARD = {"en": "card number", "es": "número de tarjeta", "de": "Kartennummer",
        "fr": "numéro de carte", "it": "numero di carta", "pl": "numer karty", "sv": "kortnummer"}
LABELS = {
    102: {"en": "IBAN", "es": "cuenta", "de": "IBAN", "fr": "IBAN", "it": "IBAN", "pl": "numer rachunku",
          "sv": "IBAN"},
    103: {"en": "NPI"}, 104: {"en": "Medicare number"}, 105: BIRTH,
    106: {"en": "BIC", "es": "código SWIFT", "de": "BIC", "fr": "BIC", "it": "BIC", "pl": "SWIFT"},
    107: {"en": "social security number", "fr": "numéro de sécurité sociale"},
    108: {"en": "DNI", "es": "DNI"}, 109: {"en": "PPS number"}, 110: {"en": "PESEL", "pl": "PESEL"},
    111: {"en": "personal identity code", "sv": "personbeteckning"},
    117: {"en": "T.C. Kimlik No"}, 120: {"en": "ID card", "pl": "numer dowodu"},
    121: {"en": "RFC", "es": "CURP"}, 122: {"en": "ID number"}, 123: {"en": "name:", "es": "nombre:"},
    300: {"en": "NRIC"}, 301: {"en": "CPF"}, 302: {"en": "national number", "fr": "numéro national"},
    303: {"en": "EGN"}, 305: {"en": "isikukood"}, 308: {"en": "codice fiscale", "it": "codice fiscale"},
    309: {"en": "personas kods"}, 310: {"en": "personal code"}, 311: {"en": "CNP"},
    312: {"en": "birth number"}, 313: {"en": "JMBG"}, 314: {"en": "personnummer", "sv": "personnummer"},
    315: {"en": "TFN"}, 316: {"en": "NHI number"}, 317: {"en": "IRD number"}, 318: CARD,
    320: {"en": "Aadhaar"}, 323: {"en": "OIB"}, 333: {"en": "account number"}, 334: {"en": "CNPJ"},
    335: {"en": "My Number"}, 336: {"en": "corporate number"}, 337: {"en": "Thai ID"},
    340: CARD, 342: CARD, 368: {"en": "matricule", "fr": "matricule"},
}
for code in [306, 322, 324] + list(range(343, 368)):
    LABELS[code] = TEL
for code in [325, 326, 327, 328, 329]:
    LABELS[code] = LABELS[313]


def label(code, language):
    words = LABELS.get(code, ID)
    return words.get(language, words.get("en", ID["en"]))


def run(path, *options):
    out = subprocess.run([tool, "scan", "--format", "jsonl", "--reveal", "--names-dir",
                          os.path.join(source, "data"), *options, path],
                         stdout=subprocess.PIPE, check=False).stdout
    return [json.loads(line) for line in out.splitlines() if b'"summary"' not in line]


examples = []
for name in sorted(glob.glob(os.path.join(source, "bench/corpora/*.tsv"))):
    with open(name, encoding="utf-8", errors="surrogateescape") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if line.startswith("#") or len(parts) < 3 or parts[2] != "1" or "\\" in parts[1]:
                continue
            examples.append((int(parts[0]), parts[1]))

levels = ["low", "medium", "high"]
with tempfile.TemporaryDirectory() as tmp:
    labelled = os.path.join(tmp, "labelled.txt")
    planted = []  # (offset, length, code, with label)
    with open(labelled, "wb") as f:
        at = 0
        for i, (code, value) in enumerate(examples):
            language, with_label, without = SENTENCES[i % len(SENTENCES)]
            for labelled_form, template in ((True, with_label), (False, without)):
                text = template.replace("{l}", label(code, language))
                before = text[: text.index("{v}")].encode()
                sentence = before + value.encode("utf-8", "surrogateescape") + \
                    text[text.index("{v}") + 3:].encode() + b"\n\n"
                planted.append((at + len(before), len(value.encode("utf-8", "surrogateescape")), code,
                                labelled_form))
                f.write(sentence)
                at += len(sentence)
    today = {(r["code"], r["offset"], r["length"]) for r in run(labelled, "--min-likelihood", "low", "--overlaps")}
    found = run(labelled, "--min-likelihood", "low")

    # Recall: an identifier is found at a level when a finding of that level
    # or above meets its span under its code, or with its code in `also`.
    best = {}
    by_offset = collections.defaultdict(list)
    for r in found:
        by_offset[r["offset"]].append(r)
    starts = sorted(by_offset)
    import bisect
    for k, (offset, length, code, with_label) in enumerate(planted):
        i = bisect.bisect_left(starts, offset - 64)
        level = -1
        while i < len(starts) and starts[i] < offset + length:
            for r in by_offset[starts[i]]:
                if r["offset"] + r["length"] > offset and (r["code"] == code or code in r["also"]):
                    level = max(level, levels.index(r["likelihood"]))
            i += 1
        best[k] = level
    print("## Recall on %d identifiers, each in a sentence with its usual word and without\n" % len(examples))
    print("| | found at all today | low and above | medium and above (default) | high |")
    print("|---|---|---|---|---|")
    for with_label in (True, False):
        ks = [k for k, p in enumerate(planted) if p[3] == with_label]
        n = len(ks)
        seen = sum(1 for k in ks if (planted[k][2], planted[k][0], planted[k][1]) in today)
        row = ["%.1f%%" % (100.0 * sum(1 for k in ks if best[k] >= lv) / n) for lv in range(3)]
        print("| %s | %.1f%% | %s |" % ("after its word" if with_label else "without a word",
                                        100.0 * seen / n, " | ".join(row)))
    print("\nPer code, after its usual word, below 90% at the default:\n")
    per = collections.defaultdict(lambda: [0, 0])
    for k, p in enumerate(planted):
        if p[3]:
            per[p[2]][0] += 1
            per[p[2]][1] += best[k] >= 1
    low_codes = ["%d: %d of %d" % (c, v[1], v[0]) for c, v in sorted(per.items()) if v[1] < 0.9 * v[0]]
    print(", ".join(low_codes) if low_codes else "none")

# False alarms in the clean corpus.
megabytes = os.path.getsize(clean) / 1e6
counts = collections.Counter()
for r in run(clean, "--min-likelihood", "low", "--jobs", "6"):
    counts[(r["likelihood"], r["code"])] += 1
print("\n## False alarms on %.0f MB of clean text (per MB; code 123, names of people, apart)\n" % megabytes)
print("| level | all codes but 123 | code 123 | the codes that give most |")
print("|---|---|---|---|")
for lv in levels:
    others = sum(v for (l, c), v in counts.items() if l == lv and c != 123)
    top = sorted(((v, c) for (l, c), v in counts.items() if l == lv and c != 123), reverse=True)[:8]
    print("| %s | %.2f (%d) | %.2f (%d) | %s |" % (lv, others / megabytes, others, counts[(lv, 123)] / megabytes,
                                                  counts[(lv, 123)], ", ".join("%d: %d" % (c, v) for v, c in top)))
