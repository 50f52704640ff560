"""The Dask helpers: on threads of this process, and on a local cluster of
worker processes that import the package as installed."""

import random

import pytest

dd = pytest.importorskip("dask.dataframe")
db = pytest.importorskip("dask.bag")
pandas = pytest.importorskip("pandas")

import dlpvalidate  # noqa: E402
from dlpvalidate.dask import validate_frame, validate_pairs, validate_series  # noqa: E402

# Ten codes of different families, with candidates that reach their later
# steps: names (the list the package ships), dates, check digits, telephone
# plans.
CODES = [102, 105, 108, 110, 116, 123, 125, 301, 318, 343]
NAMES = ["José García López", "María de la Fuente", "Íñigo Muñoz", "García José", "John Smith"]


def candidate(rng, code):
    if code == 123:
        return rng.choice(NAMES)
    if code == 105:
        return f"{rng.randint(1990, 2030)}-{rng.randint(1, 13):02d}-{rng.randint(1, 31):02d}"
    if code == 102:
        return "GB%02dWEST1234569876543%d" % (rng.randint(0, 99), rng.randint(0, 9))
    if code == 125:
        return "ab1234%d" % rng.randint(0, 9)
    if code == 343:
        return "+43 1 %07d" % rng.randint(0, 9999999)
    digits = {108: 8, 110: 11, 116: 11, 301: 11, 318: 16}[code]
    text = "".join(rng.choice("0123456789") for _ in range(digits))
    return text + "TRWAGMYFPDXBNJZSQVHLCKE"[int(text) % 23] if code == 108 else text


def table(count, seed=19):
    rng = random.Random(seed)
    codes = [CODES[i % len(CODES)] for i in range(count)]
    rng.shuffle(codes)
    return pandas.DataFrame({"code": codes, "text": [candidate(rng, c) for c in codes]})


def single_process(frame):
    """The answers of validate_many, one code at a time, in row order."""
    answers = pandas.Series(False, index=frame.index)
    for code, rows in frame.groupby("code").groups.items():
        answers[rows] = dlpvalidate.validate_many(int(code), frame.loc[rows, "text"].tolist())
    return answers.tolist()


def test_threads_of_this_process():
    frame = table(5000)
    expected = single_process(frame)
    assert 0 < sum(expected) < len(expected)
    parts = dd.from_pandas(frame, npartitions=3)
    assert validate_frame(parts, "code", "text").compute(scheduler="threads").tolist() == expected
    dates = parts[parts["code"] == 105]["text"]
    answers = validate_series(dates, 105).compute(scheduler="threads")
    assert answers.dtype == bool and answers.name == "text"
    assert answers.tolist() == dlpvalidate.validate_many(105, dates.compute().tolist())
    none = parts[parts["code"] == 0]  # empty partitions
    assert validate_frame(none, "code", "text").compute(scheduler="threads").tolist() == []
    pairs = db.from_sequence(list(zip(frame["code"], frame["text"])), npartitions=4)
    assert validate_pairs(pairs).compute(scheduler="threads") == expected


def test_codes_by_name_and_missing_candidates():
    frame = pandas.DataFrame(
        {
            "code": ["IBAN", 105, "DATE", dlpvalidate.Code.IBAN, "IBAN"],
            "text": ["GB82WEST12345698765432", "2020-02-29", None, "GB00", float("nan")],
        },
        index=[7, 3, 9, 1, 5],
    )
    expected = pandas.Series([True, True, False, False, False], index=frame.index)
    parts = dd.from_pandas(frame, npartitions=2)  # in the order of the index
    answers = validate_frame(parts, "code", "text").compute(scheduler="threads")
    assert answers.to_dict() == expected.to_dict()
    pairs = db.from_sequence(list(zip(frame["code"], frame["text"])), npartitions=2)
    assert validate_pairs(pairs).compute(scheduler="threads") == expected.tolist()
    texts = parts["text"]
    ibans = pandas.Series([True, False, False, False, False], index=frame.index)
    for code in ("IBAN", 102, dlpvalidate.Code.IBAN):
        assert validate_series(texts, code).compute(scheduler="threads").to_dict() == ibans.to_dict()
    bag = db.from_sequence(["2020-02-29", None, pandas.NA], npartitions=2)
    assert validate_series(bag, "DATE").compute(scheduler="threads") == [True, False, False]
    # A name that names no code fails at once; a number without a validator
    # accepts every candidate, as everywhere.
    with pytest.raises(ValueError, match="no entity type code is named 'IBANN'"):
        validate_series(texts, "IBANN")
    with pytest.raises(TypeError):
        validate_series(texts, 102.0)
    bad = dd.from_pandas(pandas.DataFrame({"code": ["NOPE"], "text": ["x"]}), npartitions=1)
    with pytest.raises(ValueError, match="'NOPE'"):
        validate_frame(bad, "code", "text").compute(scheduler="threads")


@pytest.mark.cluster
def test_a_local_cluster_of_two_worker_processes():
    distributed = pytest.importorskip("distributed")
    frame = table(1_000_000)
    expected = single_process(frame)
    with distributed.LocalCluster(
        n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None
    ) as cluster, distributed.Client(cluster) as client:
        parts = dd.from_pandas(frame, npartitions=8)
        assert parts.npartitions == 8
        assert validate_frame(parts, "code", "text").compute().tolist() == expected
        # Both worker processes import the package as installed.
        assert len(client.run(lambda: dlpvalidate.__version__)) == 2
        names = frame[frame["code"] == 123]["text"].tolist()
        bag = db.from_sequence(names, npartitions=8)
        assert validate_series(bag, 123).compute() == dlpvalidate.validate_many(123, names)


@pytest.mark.skipif(not hasattr(dlpvalidate._core, "find"), reason="built without the scanner")
def test_find_series_as_find_many():
    from dlpvalidate.dask import find_series

    texts = ["DNI 12345678-Z", "IBAN GB82 WEST 1234 5698 7654 32", "none", b"Tel. 911 23 45 67"] * 5
    series = pandas.Series(texts, name="body")
    expected = dlpvalidate.find_many(texts, min_likelihood="low")
    found = find_series(dd.from_pandas(series, npartitions=3), min_likelihood="low").compute()
    assert found.name == "body" and found.tolist() == expected
    bag = find_series(db.from_sequence(texts, npartitions=2), codes=[108])
    assert bag.compute() == dlpvalidate.find_many(texts, codes=[108])
