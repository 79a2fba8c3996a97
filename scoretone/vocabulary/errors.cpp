#include <scoretone/errors.h>

#include "vocabulary/error_lines.h"

#include <charconv>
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
        case FileError::Action::write:
            break;
    }
    return "save_audio: failed to write \"" + path + "\"";
}

}  // namespace

ScoreError::ScoreError(std::string message, std::string source, std::optional<std::size_t> line,
                       std::string hint)
    : std::runtime_error(""),
      message_(std::make_shared<const std::string>(std::move(message))),
      source_(std::move(source)),
      line_(line),
      hint_(std::make_shared<const std::string>(std::move(hint))) {}

ScoreError::~ScoreError() = default;

FileError::FileError(Action action, const std::string& path, int error_number)
    : std::runtime_error(library_wording(action, path)),
      action_(action),
      path_(path),
      error_number_(error_number) {}

FileError::~FileError() = default;

TooLong::~TooLong() = default;

std::string FileError::explanation() const {
    static constexpr const char* verbs[] = {"cannot open", "cannot read", "cannot write"};
    std::string text = verbs[static_cast<int>(action_)] + (" \"" + path_ + "\"");
    if (error_number_ != 0) {
        text += ": " + std::generic_category().message(error_number_);
    }
    return text;
}

ScoreError duration_error(const Score& score, std::size_t index, const std::string& reason,
                          const std::string& name) {
    if (index < score.lines.size()) {
        const auto line = static_cast<std::size_t>(score.lines[index]);
        return ScoreError("Line " + std::to_string(line) + ": " + reason, name, line);
    }
    return ScoreError("durations[" + std::to_string(index) + "]: " + reason, name, std::nullopt);
}

std::optional<std::size_t> line_of_error(const std::string& message) {
    constexpr std::string_view prefix = "Line ";
    if (message.compare(0, prefix.size(), prefix) != 0) {
        return std::nullopt;
    }
    const char* const digits = message.data() + prefix.size();
    const char* const end = message.data() + message.size();
    std::size_t line = 0;
    const auto [stop, error] = std::from_chars(digits, end, line);
    if (error != std::errc() || stop == digits || stop == end || *stop != ':') {
        return std::nullopt;
    }
    return line;
}

}  // namespace scoretone
