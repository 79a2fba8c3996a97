#pragma once

#include <optional>
#include <string>

#include <pybind11/pybind11.h>

#include <road/render.h>

namespace scoretone_python {

namespace py = pybind11;

// A path given as str, bytes or os.PathLike, in the file system's encoding.
std::string path_of(const py::object& path);

// A note's height as the synthesis library takes it: 0 to 255.
unsigned char height_of(long long height);

// The settings of render_score, refused as the command line of score2wav refuses them.
road::RenderSettings render_settings(double unit, long long harmonics);
unsigned jobs_of(std::optional<long long> jobs);  // none for one per core

}  // namespace scoretone_python
