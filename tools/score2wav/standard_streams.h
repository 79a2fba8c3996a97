#pragma once

namespace score2wav {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that no file the
// program opens takes its number: else the WAV file could become standard output and get
// the summary, or standard error and get the progress line. As the C library does for
// set-user-ID programs, each is opened the wrong way round (standard input for writing,
// the others for reading), so that using one still fails as a closed one does: a score
// read from a closed standard input is an error, not an empty score, and a summary for a
// closed standard output is not written. Throws std::runtime_error when /dev/null cannot
// be opened.
void open_closed_standard_streams();

}  // namespace score2wav
