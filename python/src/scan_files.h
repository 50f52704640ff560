// walk() and scan_paths() for the native module, where the scanner and its
// input layer are built.
#pragma once

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

namespace dlpv::python {

void add_scan_files(pybind11::module_& m);

}  // namespace dlpv::python
