"""redact(), redact_many() and dask.redact_series(): the tool's styles over
str and bytes, in characters, with missing values kept."""

import pytest

import dlpvalidate

pytestmark = pytest.mark.skipif(
    not hasattr(dlpvalidate._core, "redact"), reason="built without the scanner"
)

DOCUMENT = "Pay GB82 WEST 1234 5698 7654 32, ref 12345678-Z, born 2020-02-29."
CODES = [102, 105, 108]
KEY = b"an example key"


@pytest.mark.parametrize(
    "style, keep_last, expected",
    [
        ("mask", 0, "Pay **** **** **** **** **** **, ref ********-*, born ****-**-**."),
        ("mask", 4, "Pay **** **** **** **** **54 32, ref *****678-Z, born ****-02-29."),
        ("label", 0, "Pay [IBAN], ref [SPAIN_DNI], born [DATE]."),
        ("remove", 0, "Pay , ref , born ."),
        # The pseudonyms the tool writes with the same key (docs/redact.md).
        ("hash", 0, "Pay IBAN_d617ac581d20, ref SPAIN_DNI_bf7f7dfe81a8, born DATE_b8d2e009cbfa."),
    ],
)
def test_styles(style, keep_last, expected):
    assert dlpvalidate.redact(DOCUMENT, CODES, style, keep_last, KEY) == expected
    # bytes in, bytes out, the same bytes.
    assert dlpvalidate.redact(DOCUMENT.encode(), CODES, style, keep_last, KEY) == expected.encode()


def test_characters_not_bytes():
    text = "Réglé à Zürich: GB82WEST12345698765432 \U0001F600"
    out = dlpvalidate.redact(text, codes="IBAN")
    assert out == "Réglé à Zürich: ********************** \U0001F600"
    assert len(out) == len(text)
    # A name: an accented letter is one star.
    assert dlpvalidate.redact("José García", codes=[123]) == "**** ******"
    # A lone surrogate passes through as the character it is.
    assert dlpvalidate.redact("\ud800 GB82WEST12345698765432", codes=102, style="label") == (
        "\ud800 [IBAN]"
    )


def test_the_minimum_likelihood_as_find():
    # A date alone is low: left at the default minimum, redacted from low.
    assert dlpvalidate.redact("released 2022-01-05", codes=[105]) == "released 2022-01-05"
    assert dlpvalidate.redact("released 2022-01-05", codes=[105], min_likelihood="low") == (
        "released ****-**-**"
    )
    for minimum in ("low", "medium", "high"):
        spans = [(f.start, f.end) for f in dlpvalidate.find(DOCUMENT, min_likelihood=minimum)]
        out = dlpvalidate.redact(DOCUMENT, style="remove", min_likelihood=minimum)
        kept, last = "", 0
        for start, end in spans:
            kept += DOCUMENT[last:start]
            last = max(last, end)
        assert out == kept + DOCUMENT[last:], minimum
    with pytest.raises(ValueError, match="min_likelihood"):
        dlpvalidate.redact(DOCUMENT, min_likelihood="certain")


def test_codes_by_name_and_every_code():
    assert dlpvalidate.redact("ref 12345678-Z", codes=["SPAIN_DNI"], style="label") == (
        "ref [SPAIN_DNI]"
    )
    assert "[IBAN]" in dlpvalidate.redact(DOCUMENT, style="label")


def test_many_keeps_missing_values_and_the_index():
    rows = ["ref 12345678-Z", None, float("nan"), b"12345678-Z", "nothing"]
    out = dlpvalidate.redact_many(rows, codes=[108], style="label")
    assert out[0] == "ref [SPAIN_DNI]" and out[1] is None and out[2] != out[2]
    assert out[3:] == [b"[SPAIN_DNI]", "nothing"]
    assert dlpvalidate.redact_many((r for r in ["12345678-Z"]), codes=[108]) == ["********-*"]
    pandas = pytest.importorskip("pandas")
    series = pandas.Series(["ref 12345678-Z", None], index=[7, 9], name="notes")
    redacted = dlpvalidate.redact_many(series, codes=[108], style="label")
    assert redacted.tolist() == ["ref [SPAIN_DNI]", None]
    assert list(redacted.index) == [7, 9] and redacted.name == "notes"


@pytest.mark.parametrize(
    "arguments, message",
    [
        ({"style": "blur"}, "style is mask, label, hash or remove"),
        ({"style": "hash"}, "the hash style needs a key"),
        ({"style": "hash", "key": b""}, "the key is empty"),
        ({"codes": [112]}, "code 112 selects no validator"),
    ],
)
def test_bad_arguments(arguments, message):
    with pytest.raises(ValueError, match=message):
        dlpvalidate.redact(DOCUMENT, **arguments)


def test_dask_series():
    dd = pytest.importorskip("dask.dataframe")
    pandas = pytest.importorskip("pandas")
    frame = dd.from_pandas(
        pandas.DataFrame({"notes": ["ref 12345678-Z", None, "GB82WEST12345698765432"]}),
        npartitions=2,
    )
    from dlpvalidate.dask import redact_series

    out = redact_series(frame["notes"], codes=[102, 108], style="hash", key=KEY).compute()
    assert out.tolist() == [
        "ref SPAIN_DNI_" + dlpvalidate.redact("12345678-Z", [108], "hash", key=KEY)[10:],
        None,
        "IBAN_d617ac581d20",
    ]


def test_the_options_of_find_over_a_column_and_dask():
    # Codes by name, Code member and number alike, and the minimum, in every
    # form that takes a column.
    rows = ["ref 12345678-Z released 2022-01-05", None]
    codes = ["SPAIN_DNI", dlpvalidate.Code(105)]
    expected = ["ref [SPAIN_DNI] released [DATE]", None]
    assert dlpvalidate.redact_many(rows, codes, "label", min_likelihood="low") == expected
    assert dlpvalidate.redact_many(rows, codes, "label") == ["ref [SPAIN_DNI] released 2022-01-05", None]
    # An unknown name, as find() takes it.
    with pytest.raises(KeyError):
        dlpvalidate.redact_many(rows, codes=["NO_SUCH_CODE"])
    bag = pytest.importorskip("dask.bag")
    pytest.importorskip("pandas")
    from dlpvalidate.dask import redact_series

    redacted = redact_series(
        bag.from_sequence(rows, npartitions=2), codes=codes, style="label", min_likelihood="low"
    )
    assert redacted.compute() == expected


def test_a_marked_line_stays_as_the_tool_leaves_it():
    line = "GB82WEST12345698765432 # dlpvalidate:ignore"
    assert [f.code for f in dlpvalidate.find(line, codes=[102])] == [102]
    assert dlpvalidate.redact(line, codes=[102]) == line
