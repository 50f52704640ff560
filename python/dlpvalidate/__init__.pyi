import os
from enum import IntEnum
from pathlib import Path
from typing import Iterable, NamedTuple, Optional, Union, overload

import numpy
import numpy.typing
import pandas

__version__: str
DEFAULT_NAMES_DIR: Path

Candidate = Union[str, bytes, bytearray, memoryview]

class Code(IntEnum):
    ALNUM14_ODD_EVEN_CHECK = 101
    IBAN = 102
    US_NPI = 103
    US_MEDICARE_HICN = 104
    DATE = 105
    BIC = 106
    FRANCE_NIR = 107
    SPAIN_DNI = 108
    IRELAND_PPSN = 109
    POLAND_PESEL = 110
    FINLAND_HETU = 111
    LETTERS4_DIGITS8_DATE = 113
    DDMMYY_FIRST_SIX = 114
    DDMMYY_LAST_SIX_OF_TEN = 115
    DIGITS11_LUHN = 116
    TURKEY_IDENTITY_NUMBER = 117
    DIGITS8_WEIGHTED_1237 = 118
    DIGITS8_WEIGHTED_7_TO_1 = 119
    POLAND_ID_CARD = 120
    MEXICO_RFC_CURP = 121
    SOUTH_AFRICA_ID = 122
    SPANISH_NAME = 123
    DIGITS14_DUAL_MOD11 = 124
    CODE7_POWERS_OF_TWO = 125
    DIGITS11_MOD11 = 126
    SINGAPORE_NRIC = 300
    BRAZIL_CPF = 301
    BELGIUM_NATIONAL_NUMBER = 302
    BULGARIA_EGN = 303
    DIGITS10_DATE_MOD11 = 304
    ESTONIA_PERSONAL_CODE = 305
    GERMANY_PHONE = 306
    DIGITS11_DATE_MOD11 = 307
    ITALY_FISCAL_CODE = 308
    LATVIA_PERSONAL_CODE = 309
    ESTONIA_LITHUANIA_PERSONAL_CODE = 310
    ROMANIA_CNP = 311
    CZECH_SLOVAK_BIRTH_NUMBER = 312
    JMBG = 313
    SWEDEN_PERSONNUMMER = 314
    AUSTRALIA_TFN = 315
    NEW_ZEALAND_NHI = 316
    NEW_ZEALAND_IRD = 317
    UNIONPAY_CARD = 318
    ALNUM9_MOD11 = 319
    INDIA_AADHAAR = 320
    YYMMDD_FIRST_SIX_OF_FOURTEEN = 321
    PHONE_DIGIT_COUNT = 322
    CROATIA_OIB = 323
    PHONE_SEPARATOR_FORM = 324
    JMBG_325 = 325
    JMBG_326 = 326
    JMBG_327 = 327
    JMBG_328 = 328
    JMBG_329 = 329
    CHINA_BANK_ACCOUNT = 333
    BRAZIL_CNPJ = 334
    JAPAN_MY_NUMBER = 335
    JAPAN_CORPORATE_NUMBER = 336
    THAILAND_ID = 337
    DIGITS10_UNITS_MOD10 = 338
    DIGITS11_UNITS_MOD10 = 339
    CARD_ISSUER_PREFIX = 340
    DIGITS12_MOD11 = 341
    CARD19_PREFIX_LUHN = 342
    AUSTRIA_PHONE = 343
    BELGIUM_PHONE = 344
    BULGARIA_PHONE = 345
    CROATIA_PHONE = 346
    CYPRUS_PHONE = 347
    CZECH_REPUBLIC_PHONE = 348
    DENMARK_PHONE = 349
    ESTONIA_PHONE = 350
    FINLAND_PHONE = 351
    GREECE_PHONE = 352
    HUNGARY_PHONE = 353
    IRELAND_PHONE = 354
    ITALY_PHONE = 355
    LATVIA_PHONE = 356
    LITHUANIA_PHONE = 357
    LUXEMBOURG_PHONE = 358
    MALTA_PHONE = 359
    NETHERLANDS_PHONE = 360
    POLAND_PHONE = 361
    PORTUGAL_PHONE = 362
    ROMANIA_PHONE = 363
    SLOVAKIA_PHONE = 364
    SLOVENIA_PHONE = 365
    SPAIN_PHONE = 366
    SWEDEN_PHONE = 367
    LUXEMBOURG_NATIONAL_ID = 368
    DESCENDING_WEIGHTS_MOD11 = 369
    LEADING_DIGIT_CATEGORY = 370
    # Names kept from an earlier naming: aliases of the members above.
    PHONE_AUSTRIA = 343
    PHONE_BELGIUM = 344
    PHONE_BULGARIA = 345
    PHONE_CROATIA = 346
    PHONE_CYPRUS = 347
    PHONE_CZECH_REPUBLIC = 348
    PHONE_DENMARK = 349
    PHONE_ESTONIA = 350
    PHONE_FINLAND = 351
    PHONE_GREECE = 352
    PHONE_HUNGARY = 353
    PHONE_IRELAND = 354
    PHONE_ITALY = 355
    PHONE_LATVIA = 356
    PHONE_LITHUANIA = 357
    PHONE_LUXEMBOURG = 358
    PHONE_MALTA = 359
    PHONE_NETHERLANDS = 360
    PHONE_POLAND = 361
    PHONE_PORTUGAL = 362
    PHONE_ROMANIA = 363
    PHONE_SLOVAKIA = 364
    PHONE_SLOVENIA = 365
    PHONE_SPAIN = 366
    PHONE_SWEDEN = 367

class Verdict(NamedTuple):
    accepted: bool
    kind: str
    position: int | None
    detail: str

class CodeInfo(NamedTuple):
    code: int
    name: str
    description: str
    validator: str

def validate(code: int, candidate: Candidate, /) -> bool: ...
@overload
def validate_many(code: int, candidates: numpy.ndarray) -> numpy.typing.NDArray[numpy.bool_]: ...
@overload
def validate_many(code: int, candidates: pandas.Series) -> pandas.Series: ...
@overload
def validate_many(code: int, candidates: Iterable[Union[str, bytes, None, float]]) -> list[bool]: ...
def explain(code: int, candidate: Candidate) -> Verdict: ...
def codes() -> list[CodeInfo]: ...
def set_names_dir(path: Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]) -> None: ...
def free_names() -> None: ...

class Finding(NamedTuple):
    code: int
    name: str
    start: int
    end: int
    likelihood: str
    text: Union[str, bytes]

CodeList = Optional[Union[int, str, Iterable[Union[int, str]]]]

def find(
    text: Union[str, bytes], codes: CodeList = None, min_likelihood: str = "medium"
) -> list[Finding]: ...
def find_many(
    texts: Iterable[Union[str, bytes]], codes: CodeList = None, min_likelihood: str = "medium"
) -> list[list[Finding]]: ...

PathArgument = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
PathList = Union[PathArgument, Iterable[PathArgument]]

class FileFinding(NamedTuple):
    path: str
    inner: Optional[str]
    page: Optional[int]
    line: int
    column: int
    offset: int
    length: int
    code: int
    name: str
    likelihood: str
    match: str
    score: int

class ScanProblem(NamedTuple):
    path: str
    inner: Optional[str]
    message: str

def list_files(
    paths: PathList,
    hidden: bool = False,
    no_ignore: bool = False,
    globs: Iterable[str] = (),
    max_filesize: int = 0,
) -> tuple[list[str], list[ScanProblem]]: ...
def scan_paths(
    paths: PathList,
    codes: CodeList = None,
    min_likelihood: str = "medium",
    reveal: bool = False,
    binary: bool = False,
    *,
    max_filesize: int = 0,
    max_nesting: Optional[int] = None,
    max_member_bytes: Optional[int] = None,
    max_file_bytes: Optional[int] = None,
    max_ratio: Optional[int] = None,
    max_entries: Optional[int] = None,
    max_document_bytes: Optional[int] = None,
) -> tuple[list[FileFinding], list[ScanProblem]]: ...

@overload
def redact(document: str, codes: CodeList = ..., style: str = ..., keep_last: int = ...,
           key: Union[None, bytes, str] = ..., min_likelihood: str = ...) -> str: ...
@overload
def redact(document: bytes, codes: CodeList = ..., style: str = ..., keep_last: int = ...,
           key: Union[None, bytes, str] = ..., min_likelihood: str = ...) -> bytes: ...
@overload
def redact_many(documents: pandas.Series, codes: CodeList = ..., style: str = ...,
                keep_last: int = ..., key: Union[None, bytes, str] = ..., min_likelihood: str = ...) -> pandas.Series: ...
@overload
def redact_many(documents: Iterable[Union[str, bytes, None, float]], codes: CodeList = ...,
                style: str = ..., keep_last: int = ...,
                key: Union[None, bytes, str] = ..., min_likelihood: str = ...) -> list[Union[str, bytes, None, float]]: ...
