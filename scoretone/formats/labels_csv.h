#pragma once

#include <string>
#include <vector>

#include <scoretone/formats.h>

namespace scoretone {

// The labels file of `spans`: the header, then a row for each.
std::string labels_of(const std::vector<NoteSpan>& spans);

}  // namespace scoretone
