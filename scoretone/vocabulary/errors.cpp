/*
 * Builds the library's exceptions and their wording. A FileError's what() is either composed from
 * action and path or given by the caller, and own_words_ records which, so that explanation() can
 * choose its text.
 */
#include <scoretone/errors.h>

#include "vocabulary/line_prefix.h"

#include <cstring>
#include <system_error>
#include <utility>

namespace scoretone {

namespace {

std::string library_wording(FileError::Action action, const std::string& path) {
    switch (action) {
        case FileError::Action::open:
            return "parse_music_file: cannot open \"" + path + "\"";
        case FileError::Action::read:
            return "parse_music_file: I/O error reading \"" + path + "\"";
        // Leaves the switch for the return below, so every path returns a string.
        case FileError::Action::write:
            break;
    }
    return "save_audio: failed to write \"" + path + "\"";
}

}  // namespace

// The base gets an empty text because the message lives in message_. Message and hint are moved
// into shared strings, so copies of the error share them.
ScoreError::ScoreError(std::string message, std::string source, std::optional<std::size_t> line,
                       std::string hint, std::optional<Quote> quote)
    : std::runtime_error(""),
      message_(std::make_shared<const std::string>(std::move(message))),
      source_(std::move(source)),
      line_(line),
      hint_(std::make_shared<const std::string>(std::move(hint))),
      quote_(quote) {}

ScoreError::~ScoreError() = default;

FileError::FileError(Action action, const std::string& path, int error_number)
    : std::runtime_error(library_wording(action, path)),
      action_(action),
      path_(path),
      error_number_(error_number) {}

FileError::FileError(Action action, const std::string& path, int error_number,
                     const std::string& message)
    : std::runtime_error(message),
      action_(action),
      path_(path),
      error_number_(error_number),
      own_words_(true) {}

FileError::~FileError() = default;

TooLong::~TooLong() = default;

std::string FileError::explanation() const {
    // The caller's words stand only while there is no system reason to add; with an error number,
    // the text is composed from action and path.
    if (own_words_ && error_number_ == 0) {
        return what();
    }
    // Indexed by the value of Action, so the order must match the enum's: open, read, write.
    static constexpr const char* verbs[] = {"cannot open", "cannot read", "cannot write"};
    std::string text = verbs[static_cast<int>(action_)] + (" \"" + path_ + "\"");
    if (error_number_ != 0) {
        text += ": " + std::generic_category().message(error_number_);
    }
    return text;
}

std::string line_prefix(std::size_t line) {
    return "Line " + std::to_string(line) + ": ";
}

}  // namespace scoretone
