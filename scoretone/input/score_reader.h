#pragma once

#include <string>
#include <string_view>

#include <scoretone/score.h>

namespace scoretone {

// The score in the file at `path`, read by the reading core. A line error is a ScoreError
// of the score `name` with its line; the other errors are FileErrors for `path` in the
// reader's own words.
Score read_score_file(const std::string& path, const std::string& name);

// The score that `text` holds, read where it stands as the content of a score file. A line
// error is a ScoreError of the score `name`; text has no file that could fail, and the
// reader's other refusal (more lines than it counts) is "cannot hand the score to the
// reader".
Score read_score_text(std::string_view text, const std::string& name = "");

}  // namespace scoretone
