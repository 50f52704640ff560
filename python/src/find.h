// The scanner's find() for the native module, where the scanner is built.
#pragma once

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

namespace dlpv::python {

void add_find(pybind11::module_& m);

}  // namespace dlpv::python
