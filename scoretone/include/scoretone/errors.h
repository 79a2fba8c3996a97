#pragma once

// The failures of reading, checking and writing a score, each an exception with a one-line
// message.

#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <scoretone/score.h>

namespace scoretone {

// A score that cannot be read or rendered by the fault of one of its lines. what() is the
// reader's message, byte for byte ("Line 3: unknown note \"H\""); source() names the score
// (its path as given, "standard input", or "" for text or a score a program built). hint()
// says what was likely meant, for the common slips ("E# is no note name: write F"); empty
// when there is none.
class SCORETONE_API ScoreError : public std::runtime_error {
public:
    ScoreError(std::string message, std::string source, std::optional<std::size_t> line,
               std::string hint = "");
    ~ScoreError() override;
    const char* what() const noexcept override { return message_->c_str(); }
    const std::string& source() const { return source_; }
    std::optional<std::size_t> line() const { return line_; }
    const std::string& hint() const { return *hint_; }

private:
    // Taken over, not copied, since it may quote a long line; shared, so copies cannot throw.
    std::shared_ptr<const std::string> message_;
    std::string source_;
    std::optional<std::size_t> line_;
    std::shared_ptr<const std::string> hint_;
};

// A file that cannot be read or written. what() words it as the libraries do
// ("parse_music_file: cannot open \"x.txt\"", "save_audio: failed to write \"x.wav\"");
// explanation() adds the system's reason where known: "cannot open \"x.txt\": No such file
// or directory".
class SCORETONE_API FileError : public std::runtime_error {
public:
    enum class Action { open, read, write };
    FileError(Action action, const std::string& path, int error_number);
    ~FileError() override;
    Action action() const { return action_; }
    const std::string& path() const { return path_; }
    int error_number() const { return error_number_; }  // 0 when the reason is unknown
    std::string explanation() const;

private:
    Action action_;
    std::string path_;
    int error_number_;
};

// A score whose sound is longer than a WAV file holds; what() gives both lengths.
class SCORETONE_API TooLong : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    ~TooLong() override;
};

// The settings of a render, each named by a front end in its own way.
enum class Setting { unit, harmonics, jobs };

// A setting that cannot be used. reason() says what it must be and quotes what was given
// (`must be finite seconds above 0, got "abc"`); what() puts the setting's name in front.
class SCORETONE_API SettingError : public std::runtime_error {
public:
    SettingError(Setting setting, const std::string& reason);
    ~SettingError() override;
    Setting setting() const { return setting_; }
    const std::string& reason() const { return reason_; }

private:
    Setting setting_;
    std::string reason_;
};

// "unit", "harmonics", "jobs".
SCORETONE_API const char* name_of(Setting setting);

// A message made fit for a terminal: bytes that are no printable UTF-8 shown as \xNN, text
// quoted from a score cut to 80 characters.
SCORETONE_API std::string printable(const std::string& message);

}  // namespace scoretone
