// The scanner's find() for the native module, where the scanner is built.
#pragma once

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "scan/judge.h"

namespace dlpv::python {

void add_find(pybind11::module_& m);

// The codes of a call's argument: None for every code with a validator, else
// numbers (the package turns names into them); ValueError for a code without
// a validator or none at all.
scan::CodeSet codes_of(const pybind11::object& codes);

// The judge's options for a call's minimum: 0 low, 1 medium, 2 high.
scan::JudgeOptions options_of(int minimum);

}  // namespace dlpv::python
