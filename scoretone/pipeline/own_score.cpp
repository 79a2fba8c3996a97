#include "pipeline/own_score.h"

#include <sys/stat.h>

#include <scoretone/process.h>

namespace scoretone {

OwnScoreAsOutput::OwnScoreAsOutput(const std::string& score_path, const std::string& wav_path)
    : std::invalid_argument("will not write the WAV file \"" + wav_path +
                            "\" over its own score \"" + score_path + "\"") {}

OwnScoreAsOutput::~OwnScoreAsOutput() = default;

void refuse_own_score_as_output(const std::string& score_path, const std::string& wav_path) {
    if (score_path == "-") {
        return;
    }
    struct stat score {};
    struct stat target {};
    if (stat(score_path.c_str(), &score) != 0 || !S_ISREG(score.st_mode) ||
        stat(wav_path.c_str(), &target) != 0) {
        return;  // the reader and the writer give their own reasons
    }
    if (score.st_dev == target.st_dev && score.st_ino == target.st_ino) {
        throw OwnScoreAsOutput(score_path, wav_path);
    }
}

}  // namespace scoretone
