#include "formats/file_names.h"

namespace scoretone {

namespace {

// The file's own name, after its last "/".
std::string base_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where the extension of `name` begins, its dot; npos for none (a leading dot is none).
std::size_t extension_start(const std::string& name) {
    const std::size_t dot = name.find_last_of('.');
    return dot == 0 ? std::string::npos : dot;
}

}  // namespace

std::string stem_of(const std::string& path) {
    const std::string name = base_of(path);
    return name.substr(0, extension_start(name));
}

std::string lower_case_extension(const std::string& path) {
    const std::string name = base_of(path);
    const std::size_t dot = extension_start(name);
    std::string extension = dot == std::string::npos ? "" : name.substr(dot);
    for (char& c : extension) {
        // ASCII only, whatever the locale.
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return extension;
}

bool is_midi_extension(const std::string& extension) {
    return extension == ".mid" || extension == ".midi";
}

}  // namespace scoretone
