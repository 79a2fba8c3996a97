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

// Where a message quotes the text of a score: `size` bytes from `begin`.
struct Quote {
    std::size_t begin;
    std::size_t size;
};

// A score that cannot be read or rendered by the fault of one of its lines. message() is
// the reader's message, byte for byte ("Line 3: unknown note \"H\""), and what() the same
// up to a NUL byte that the score's text may hold; quote() where it quotes the score's text
// (none when it does not). source() names the score (its path as given, "standard input",
// or "" for text or a score a program built). hint() says what was likely meant, for the
// common slips ("E# is no note name: write F"); empty when there is none. printable()
// words it for a terminal.
class SCORETONE_API ScoreError : public std::runtime_error {
public:
    ScoreError(std::string message, std::string source, std::optional<std::size_t> line,
               std::string hint = "", std::optional<Quote> quote = std::nullopt);
    ~ScoreError() override;
    const char* what() const noexcept override { return message_->c_str(); }
    const std::string& message() const { return *message_; }
    const std::string& source() const { return source_; }
    std::optional<std::size_t> line() const { return line_; }
    const std::string& hint() const { return *hint_; }
    std::optional<Quote> quote() const { return quote_; }

private:
    // Taken over, not copied, since it may quote a long line; shared, so copies cannot throw.
    std::shared_ptr<const std::string> message_;
    std::string source_;
    std::optional<std::size_t> line_;
    std::shared_ptr<const std::string> hint_;
    std::optional<Quote> quote_;
};

// A file that cannot be read or written. what() words it as the libraries do
// ("parse_music_file: cannot open \"x.txt\"", "save_audio: failed to write \"x.wav\"");
// explanation() adds the system's reason where known: "cannot open \"x.txt\": No such file
// or directory".
class SCORETONE_API FileError : public std::runtime_error {
public:
    enum class Action { open, read, write };
    FileError(Action action, const std::string& path, int error_number);
    // In the words of `message` in place of the libraries' usual ones, which explanation()
    // gives too where the reason is unknown.
    FileError(Action action, const std::string& path, int error_number,
              const std::string& message);
    ~FileError() override;
    Action action() const { return action_; }
    const std::string& path() const { return path_; }
    int error_number() const { return error_number_; }  // 0 when the reason is unknown
    std::string explanation() const;

private:
    Action action_;
    std::string path_;
    int error_number_;
    bool own_words_ = false;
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
// hint() says what was likely meant, for the common slips ("use a point: 0.25" for
// "0,25"); empty when there is none.
class SCORETONE_API SettingError : public std::runtime_error {
public:
    SettingError(Setting setting, const std::string& reason, std::string hint = "");
    ~SettingError() override;
    Setting setting() const { return setting_; }
    const std::string& reason() const { return reason_; }
    const std::string& hint() const { return hint_; }

private:
    Setting setting_;
    std::string reason_;
    std::string hint_;
};

// "unit", "harmonics", "jobs".
SCORETONE_API const char* name_of(Setting setting);

// A message made fit for a terminal: bytes that are no printable UTF-8 shown as \xNN.
SCORETONE_API std::string printable(const std::string& message);
// A ScoreError as a terminal shows it: its source and message ("song.txt: Line 3: unknown
// note \"H\"", the message alone for a score without a source), made printable, with the
// text it quotes from the score cut to 80 characters.
SCORETONE_API std::string printable(const ScoreError& error);
// A warning of the score `source` as a terminal shows it, as printable(ScoreError) shows an
// error: "song.txt: Line 2: \".5\" after the duration is ignored", the ignored text cut.
SCORETONE_API std::string printable(const Warning& warning, const std::string& source);

}  // namespace scoretone
