#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace scoretone {

// A score that cannot be read or rendered, by the fault of one of its lines. what() is the
// message as the reader words it ("Line 3: unknown note \"H\""); source() names the score
// (its path as given, "standard input", or empty for text held in memory). The message is
// taken over, not copied, since it may quote a long line of the score.
class ScoreError : public std::runtime_error {
public:
    ScoreError(std::string message, std::string source, std::optional<std::size_t> line);
    const char* what() const noexcept override { return message_->c_str(); }
    const std::string& source() const { return source_; }
    std::optional<std::size_t> line() const { return line_; }

private:
    std::shared_ptr<const std::string> message_;  // shared, so that copies cannot throw
    std::string source_;
    std::optional<std::size_t> line_;
};

// A file that cannot be read or written. what() words it as the libraries do
// ("parse_music_file: cannot open \"x.txt\"", "save_audio: failed to write \"x.wav\"");
// explanation() adds the system's reason where it is known: "cannot open \"x.txt\": No such
// file or directory".
class FileError : public std::runtime_error {
public:
    enum class Action { open, read, write };
    FileError(Action action, const std::string& path, int error_number);
    Action action() const { return action_; }
    const std::string& path() const { return path_; }
    int error_number() const { return error_number_; }  // 0 when the reason is unknown
    std::string explanation() const;

private:
    Action action_;
    std::string path_;
    int error_number_;
};

// The line N of a message "Line N: ...", as the reader begins its line errors.
std::optional<std::size_t> line_of_error(const std::string& message);

}  // namespace scoretone
