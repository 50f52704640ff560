"""The Python package's speed, side by side in one run: validate_many() over
the generated mix as str, single validate() calls, python-stdnum's is_valid
on the numbers of the identifiers it shares, and the mix judged by Dask on a
local cluster of two worker processes against one process.

    /usr/bin/python3 bench/python_bench.py BUILD_DIR [--dask-rows N]

with the package importable (bench/python_bench.sh builds it and runs this
with the build tree's package). Every figure is the best of a few runs.
"""

import argparse
import collections
import importlib
import importlib.util
import os
import subprocess
import sys
import tempfile
import time
import timeit
from pathlib import Path

import dlpvalidate

HERE = Path(__file__).resolve().parent


def load_compare():
    found = importlib.util.spec_from_file_location("compare", HERE / "compare" / "compare.py")
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


def best(function, repetitions=9):
    times = []
    for _ in range(repetitions):
        start = time.perf_counter()
        function()
        times.append(time.perf_counter() - start)
    return min(times)


def as_text(candidate):
    """str where the bytes are UTF-8, else the bytes themselves."""
    try:
        return candidate.decode("utf-8")
    except UnicodeDecodeError:
        return candidate


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--dask-rows", type=int, default=1_000_000)
    args = parser.parse_args()
    compare = load_compare()

    with tempfile.TemporaryDirectory() as work:
        mix_file = os.path.join(work, "mix.tsv")
        subprocess.run(
            [os.path.join(args.build, "bench", "dlpvalidate_mix"), "candidates", mix_file],
            check=True,
            stdout=subprocess.DEVNULL,
        )
        rows = compare.read_mix(mix_file)

    # Each code's candidates are made str together, so that a batch lies in
    # memory in its own order, as a column read from a file does; the mix's
    # order of codes would scatter them and measure the memory's latency.
    by_code = collections.defaultdict(list)
    for code, text, answer in rows:
        by_code[code].append((text, answer))
    batches = {code: [as_text(t) for t, _ in items] for code, items in by_code.items()}
    wrong = sum(
        dlpvalidate.validate_many(code, batch) != [a == 1 for _, a in by_code[code]]
        for code, batch in batches.items()
    )
    if wrong:
        sys.exit(f"{wrong} codes answered otherwise than the mix records")
    not_text = sum(isinstance(t, bytes) for batch in batches.values() for t in batch)
    total = len(rows)
    print(f"dlpvalidate {dlpvalidate.__version__} on Python {sys.version.split()[0]} "
          f"({sys.executable}); the mix: {total} candidates of {len(batches)} codes, "
          f"{total - not_text} str and {not_text} bytes that are not UTF-8")

    many = best(lambda: [dlpvalidate.validate_many(c, b) for c, b in batches.items()])
    print(f"validate_many, one core:   {total / many / 1e6:6.2f} M candidates/s "
          f"({many / total * 1e9:.0f} ns each; goal: at least 5 M/s)")

    validate = dlpvalidate.validate
    pairs = [(c, t) for c, batch in batches.items() for t in batch]

    def single_calls():
        for c, t in pairs:
            validate(c, t)

    def empty_loop():
        for c, t in pairs:
            pass

    loop = best(single_calls)
    overhead = best(empty_loop)
    fixed = min(timeit.repeat("v(105, '2020-02-29')", globals={"v": validate}, number=1_000_000,
                              repeat=5)) / 1_000_000
    print(f"validate(), one call:      {fixed * 1e9:6.0f} ns (105, '2020-02-29'); over the mix "
          f"{loop / total * 1e9:.0f} ns a call in a for loop, {(loop - overhead) / total * 1e9:.0f}"
          f" ns without the loop's own {overhead / total * 1e9:.0f} (goal: at most 200 ns)")

    stdnum_modules = {}
    for code, names in compare.STDNUM.items():
        try:
            stdnum_modules[code] = [importlib.import_module("stdnum." + n) for n in names]
        except ImportError:
            pass
    if stdnum_modules:
        shared = [(c, t) for c, t in pairs if c in stdnum_modules]
        # stdnum takes text; each byte of a candidate stands for its own character.
        theirs_input = [
            (stdnum_modules[c], t if isinstance(t, str) else t.decode("latin-1")) for c, t in shared
        ]
        shared_batches = {c: batches[c] for c in stdnum_modules if c in batches}

        def ours_single():
            for c, t in shared:
                validate(c, t)

        def theirs():
            for modules, t in theirs_input:
                compare.judge(modules, t)

        ours = best(ours_single) / len(shared)
        ours_many = best(lambda: [dlpvalidate.validate_many(c, b) for c, b in shared_batches.items()])
        ours_many /= len(shared)
        stdnum = best(theirs, 3) / len(shared)
        version = importlib.import_module("stdnum").__version__
        print(f"python-stdnum {version}, {len(shared)} candidates of the {len(shared_batches)} "
              f"codes it shares: is_valid {stdnum * 1e9:.0f} ns, validate() {ours * 1e9:.0f} ns "
              f"({stdnum / ours:.0f}x), validate_many {ours_many * 1e9:.0f} ns "
              f"({stdnum / ours_many:.0f}x)")
    dask_run(args.dask_rows, rows)


def dask_run(count, rows):
    try:
        import dask.dataframe as dd
        import distributed
        import pandas
    except ImportError as error:
        print(f"dask: skipped ({error})")
        return
    from dlpvalidate.dask import validate_frame

    repeat = -(-count // len(rows))
    codes = [c for c, _, _ in rows] * repeat
    texts = [as_text(t) for _, t, _ in rows] * repeat
    frame = pandas.DataFrame({"code": codes[:count], "text": texts[:count]})

    from dlpvalidate.dask import _frame_partition

    # One process: the same work the workers do, on the whole frame at once.
    single = best(lambda: _frame_partition(frame, "code", "text"), 3)
    expected = _frame_partition(frame, "code", "text").tolist()

    def fresh(i):
        # Dask names a result after its inputs, and a cluster that still
        # holds one hands it back; each run gets an index of its own.
        return frame.set_axis(range(i * count, (i + 1) * count))

    sent, resident, trivial = [], [], []
    with distributed.LocalCluster(
        n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None
    ) as cluster, distributed.Client(cluster):
        for i in range(3):
            parts = dd.from_pandas(fresh(2 * i), npartitions=8)
            start = time.perf_counter()
            answers = validate_frame(parts, "code", "text").compute()
            sent.append(time.perf_counter() - start)
            assert answers.tolist() == expected
            held = dd.from_pandas(fresh(2 * i + 1), npartitions=8).persist()
            distributed.wait(held)
            start = time.perf_counter()
            accepted = validate_frame(held, "code", "text").sum().compute()
            resident.append(time.perf_counter() - start)
            assert accepted == sum(expected)
            start = time.perf_counter()
            held.map_partitions(len).compute()
            trivial.append(time.perf_counter() - start)
            del held
    print(f"dask, {count} candidates of {len(set(codes))} codes in 8 partitions: one process "
          f"{count / single / 1e6:.2f} M/s; two worker processes {count / min(sent) / 1e6:.2f} M/s "
          f"with the frame sent from the client and the answers back, "
          f"{count / min(resident) / 1e6:.2f} M/s on partitions already on the workers, of which "
          f"{min(trivial) * 1e3:.0f} ms of {min(resident) * 1e3:.0f} are Dask's own (the same "
          f"graph of tasks that only count rows)")

if __name__ == "__main__":
    main()
