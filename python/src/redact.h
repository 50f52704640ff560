// The redaction of the native module, where the scanner is built.
#pragma once

#include <pybind11/pybind11.h>

namespace dlpv::python {

void add_redact(pybind11::module_& m);

}  // namespace dlpv::python
