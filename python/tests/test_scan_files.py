"""Files scanned through the scanner's input layer: scan_paths() in this
process and dask.scan_files() on a local cluster, both against what
`dlpvalidate scan --format jsonl` reports of the same folder (the tool
named by DLPVALIDATE_CLI, as the CMake build's test names it)."""

import gzip
import json
import os
import shutil
import subprocess
import zipfile
from pathlib import Path

import pytest

import dlpvalidate

pytestmark = pytest.mark.skipif(
    not hasattr(dlpvalidate._core, "scan_paths"), reason="built without the input layer"
)

FILES = Path(__file__).resolve().parents[2] / "tests" / "sources" / "files"
IBAN = "GB82 WEST 1234 5698 7654 32"
DNI = "12345678-Z"


@pytest.fixture(scope="module")
def folder(tmp_path_factory):
    """A plain text, a gzip stream, a zip holding a text and a docx, an
    encrypted docx, a hidden file and a binary one (neither read)."""
    top = tmp_path_factory.mktemp("share")
    (top / "notes.txt").write_text(f"Pago\nIBAN: {IBAN}\n")
    (top / "ids.txt.gz").write_bytes(gzip.compress(f"nada\nDNI {DNI}\n".encode()))
    with zipfile.ZipFile(top / "bundle.zip", "w", zipfile.ZIP_DEFLATED) as bundle:
        # Lines enough that the docx after it shows whether each text's
        # lines are counted from its own start.
        bundle.writestr("inner/plain.txt", "Tel. 911 23 45 67\n" + "\n" * 8 + f"DNI: {DNI}\n")
        bundle.write(FILES / "letter.docx", "letter.docx")
    shutil.copy(FILES / "encrypted.docx", top / "encrypted.docx")
    (top / ".hidden.txt").write_text(f"IBAN: {IBAN}\n")
    (top / "blob.bin").write_bytes(b"\0\1\2" + f"IBAN: {IBAN}".encode())
    return top


def as_jsonl(finding):
    """A FileFinding as the command's JSON lines hold it (no column)."""
    row = {"path": finding.path, "inner": finding.inner, "page": finding.page}
    row.update({k: getattr(finding, k) for k in ("offset", "length", "line", "code", "name")})
    row.update(match=finding.match, likelihood=finding.likelihood, score=finding.score)
    return row


def command(folder, *options):
    cli = os.environ.get("DLPVALIDATE_CLI")
    if not cli:
        return None
    done = subprocess.run(
        [cli, "scan", "--format", "jsonl", *options, str(folder)], capture_output=True, check=False
    )
    assert done.returncode == 2, done.stderr  # the encrypted member
    rows = []
    for line in done.stdout.decode().splitlines():
        row = json.loads(line)
        rows.append({k: row.get(k) for k in ("path", "inner", "page", "offset", "length", "line",
                                              "code", "name", "match", "likelihood", "score")})
    return rows, done.stderr.decode()


def test_scan_paths_finds_what_the_command_finds(folder):
    findings, problems = dlpvalidate.scan_paths(folder, min_likelihood="low")
    where = {(Path(f.path).name, f.inner, f.code) for f in findings}
    # The text, the stream, the zip's text and the docx inside it; nothing of
    # the hidden or the binary file.
    assert {("notes.txt", None, 102), ("ids.txt.gz", None, 108)} <= where
    assert ("bundle.zip", "inner/plain.txt", 108) in where
    assert ("bundle.zip", "letter.docx//word/document.xml", 102) in where
    assert not {name for name, _, _ in where} & {".hidden.txt", "blob.bin"}
    iban = next(f for f in findings if f.path.endswith("notes.txt"))
    assert (iban.line, iban.column, iban.offset, iban.length) == (2, 7, 11, len(IBAN))
    assert iban.match == "*" * (len(IBAN) - 4) + IBAN[-4:] and iban.likelihood == "high"
    assert [(Path(p.path).name, p.inner) for p in problems] == [("encrypted.docx", None)]
    assert "encrypted" in problems[0].message

    expected = command(folder, "--min-likelihood", "low")
    if expected is not None:
        rows, messages = expected
        assert [as_jsonl(f) for f in findings] == rows
        assert "encrypted.docx" in messages


def test_one_bad_file_among_good_ones(folder, tmp_path):
    missing = tmp_path / "gone.txt"
    findings, problems = dlpvalidate.scan_paths([missing, folder / "notes.txt"], reveal=True)
    assert [f.match for f in findings] == [IBAN]
    assert [(p.path, p.message) for p in problems] == [(str(missing), "No such file or directory")]
    only_dni, _ = dlpvalidate.scan_paths(folder, codes=["SPAIN_DNI"], reveal=True)
    assert {f.match for f in only_dni} == {DNI} and len(only_dni) == 2
    with pytest.raises(ValueError, match="min_likelihood"):
        dlpvalidate.scan_paths(folder, min_likelihood="some")


def test_scan_files_on_a_local_cluster(folder):
    distributed = pytest.importorskip("distributed")
    pytest.importorskip("dask.dataframe")
    from dlpvalidate.dask import scan_files

    findings, problems = dlpvalidate.scan_paths(folder, min_likelihood="low")
    # Worker threads of this process, on a client of their own so that the
    # tests after this one keep Dask's default scheduler.
    with distributed.LocalCluster(
        n_workers=2, threads_per_worker=1, processes=False, dashboard_address=None
    ) as cluster, distributed.Client(cluster, set_as_default=False) as client:
        frame = scan_files(folder, min_likelihood="low", files_per_task=2)
        assert frame.npartitions == 3  # five files listed (the binary one too), two a task
        result = client.compute(frame).result()
        globbed = client.compute(scan_files(str(folder / "*.txt*"), codes=[108])).result()
        assert len(client.nthreads()) == 2
    assert dict(result.dtypes.astype(str)) == dict(frame.dtypes.astype(str))
    assert result["line"].dtype == "Int64" and result["path"].dtype == object
    found = result[result["error"].isna()]
    got = [
        dlpvalidate.FileFinding(
            *[None if value is None or value is pandas_na() else value for value in row]
        )
        for row in found.drop(columns="error").itertuples(index=False)
    ]
    assert got == findings
    errors = result[result["error"].notna()]
    assert errors["path"].tolist() == [p.path for p in problems]
    assert errors["code"].isna().all()
    assert globbed["path"].map(lambda p: Path(p).name).tolist() == ["ids.txt.gz"]

    expected = command(folder, "--min-likelihood", "low")
    if expected is not None:
        assert [as_jsonl(f) for f in got] == expected[0]


def pandas_na():
    import pandas

    return pandas.NA


def test_scan_files_of_nothing_has_the_columns(tmp_path):
    pytest.importorskip("dask.dataframe")
    from dlpvalidate.dask import scan_files

    empty = scan_files(str(tmp_path / "*.none"))
    assert empty.compute().empty and "error" in empty.columns
    with pytest.raises(ValueError, match="files_per_task"):
        scan_files(tmp_path, files_per_task=0)


@pytest.fixture(scope="module")
def bombs(tmp_path_factory):
    """Files that each meet one limit of the input layer: a zip inside a zip,
    a zip of five members, a member and a stream of many bytes, a stream
    that expands a thousand times, a docx."""
    top = tmp_path_factory.mktemp("limits")
    line = f"IBAN: {IBAN}\n"
    inner = top / "inner.zip"
    with zipfile.ZipFile(inner, "w") as z:
        z.writestr("deep.txt", line)
    with zipfile.ZipFile(top / "nested.zip", "w") as z:
        z.write(inner, "inner.zip")
    inner.unlink()
    with zipfile.ZipFile(top / "many.zip", "w") as z:
        for i in range(5):
            z.writestr(f"m{i}.txt", line)
    with zipfile.ZipFile(top / "member.zip", "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("long.txt", "x\n" * 5000 + line)
    (top / "long.txt.gz").write_bytes(gzip.compress(("y\n" * 5000 + line).encode()))
    (top / "ratio.txt.gz").write_bytes(gzip.compress(("a\n" * 1_500_000 + line).encode()))
    shutil.copy(FILES / "letter.docx", top / "letter.docx")
    return top


# Each limit as a keyword of scan_paths and as the command's option.
LIMIT_CASES = [
    ({"max_nesting": 0}, ["--max-nesting", "0"]),
    ({"max_entries": 2}, ["--max-entries", "2"]),
    ({"max_member_bytes": 4000}, ["--max-member-bytes", "4000"]),
    ({"max_file_bytes": 4000}, ["--max-file-bytes", "4000"]),
    ({"max_ratio": 0}, ["--max-ratio", "0"]),
    ({"max_document_bytes": 100}, ["--max-document-bytes", "100"]),
    ({"max_filesize": 1000}, ["--max-filesize", "1000"]),
]


@pytest.mark.parametrize("limits, options", LIMIT_CASES)
def test_limits_as_the_command_sets_them(bombs, limits, options):
    findings, problems = dlpvalidate.scan_paths(bombs, reveal=True, **limits)
    default = dlpvalidate.scan_paths(bombs, reveal=True)
    assert (findings, problems) != default  # the limit was met
    cli = os.environ.get("DLPVALIDATE_CLI")
    if not cli:
        return
    done = subprocess.run([cli, "scan", "--format", "jsonl", "--reveal", *options, str(bombs)],
                          capture_output=True, check=False)
    assert done.returncode == (2 if problems else 1), done.stderr
    rows = [{k: json.loads(line).get(k) for k in ("path", "inner", "page", "offset", "length",
                                                  "line", "code", "name", "match", "likelihood",
                                                  "score")}
            for line in done.stdout.decode().splitlines()]
    assert [as_jsonl(f) for f in findings] == rows
    said = [f"dlpvalidate: {p.path}{'//' + p.inner if p.inner else ''}: {p.message}"
            for p in problems]
    assert said == done.stderr.decode().splitlines()


def test_limits_out_of_range(bombs):
    for limits, error in [({"max_nesting": -1}, ValueError), ({"max_entries": 2**32}, ValueError),
                          ({"max_ratio": "200"}, TypeError), ({"max_filesize": 1.5}, TypeError)]:
        with pytest.raises(error, match=next(iter(limits))):
            dlpvalidate.scan_paths(bombs, **limits)
    with pytest.raises(TypeError):
        dlpvalidate.scan_paths(bombs, max_depth=3)


def test_scan_files_takes_the_limits(bombs):
    pytest.importorskip("dask.dataframe")
    from dlpvalidate.dask import scan_files

    findings, problems = dlpvalidate.scan_paths(bombs, max_entries=2, max_ratio=0)
    frame = scan_files(bombs, files_per_task=3, max_entries=2, max_ratio=0).compute()
    assert frame[frame["error"].isna()]["path"].tolist() == [f.path for f in findings]
    assert frame[frame["error"].notna()]["error"].tolist() == [p.message for p in problems]
    with pytest.raises(ValueError, match="max_nesting"):
        scan_files(bombs, max_nesting=-1)
