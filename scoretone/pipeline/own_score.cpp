#include "pipeline/own_score.h"

#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <scoretone/process.h>

#include "output/destination.h"

namespace scoretone {

namespace {

// The file a score is read from: standard input's for "-".
bool score_file(const std::string& score_path, struct stat& status) {
    return (score_path == "-" ? fstat(STDIN_FILENO, &status)
                              : stat(score_path.c_str(), &status)) == 0;
}

// The file a WAV file for `wav_path` is written to: standard output's for any name of it.
bool output_file(const std::string& wav_path, struct stat& status) {
    return (is_standard_output(wav_path) ? fstat(STDOUT_FILENO, &status)
                                         : stat(wav_path.c_str(), &status)) == 0;
}

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

}  // namespace

OwnScoreAsOutput::OwnScoreAsOutput(const std::string& score_path, const std::string& wav_path)
    : std::invalid_argument(
          "will not write the WAV file " +
          (wav_path == "-" ? "to standard output" : quoted(wav_path)) + " over its own score" +
          (score_path == "-" ? " on standard input" : " " + quoted(score_path))) {}

OwnScoreAsOutput::~OwnScoreAsOutput() = default;

void refuse_own_score_as_output(const std::string& score_path, const std::string& wav_path) {
    struct stat score {};
    struct stat target {};
    if (!score_file(score_path, score) || !S_ISREG(score.st_mode) ||
        !output_file(wav_path, target)) {
        return;  // the reader and the writer give their own reasons
    }
    if (score.st_dev == target.st_dev && score.st_ino == target.st_ino) {
        throw OwnScoreAsOutput(score_path, wav_path);
    }
}

}  // namespace scoretone
