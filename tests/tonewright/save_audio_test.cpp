/*
 * Checks save_audio from the outside, by the bytes, sizes, permissions and exceptions it leaves
 * behind. The fixture gives each test a directory of its own; the tests save short sounds there
 * and read the files back raw, so an expected size is 44 header bytes plus 2 per sample. Failures
 * go through one shared helper, except for the interrupted write, which needs a child process with
 * a file-size limit. The last test hands a rendered note to Python's wave module as a second
 * opinion.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <csignal>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <scoretone/tonewright.h>

namespace {

namespace fs = std::filesystem;

// The length is passed because the literal contains zero bytes: without it the string would end at
// the first one.
const std::string empty_wav_header(
    "\x52\x49\x46\x46\x24\x00\x00\x00\x57\x41\x56\x45\x66\x6D\x74\x20\x10\x00\x00\x00\x01\x00"
    "\x01\x00\x44\xAC\x00\x00\x88\x58\x01\x00\x02\x00\x10\x00\x64\x61\x74\x61\x00\x00\x00\x00",
    44);

class SaveAudio : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        // Named after the running test, so that tests do not meet each other's files. SetUp
        // removes the directory first, since a run that crashed never reached TearDown.
        dir = fs::path(::testing::TempDir()) /
              ("save_audio_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string path(const char* name) const { return (dir / name).string(); }

    static std::string read(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Throws the one error save_audio has, prints nothing and leaves the sound alone.
    static void expect_write_failure(const std::string& target) {
        const std::vector<float> sound = {0.5f, -0.5f};
        ::testing::internal::CaptureStderr();
        try {
            save_audio(target, sound);
            ADD_FAILURE() << "no exception for " << target;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), "save_audio: failed to write \"" + target + "\"");
        }
        // Read after the try block, so the capture ends whether or not save_audio threw.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(sound, (std::vector<float>{0.5f, -0.5f}));
    }
};

TEST_F(SaveAudio, AnEmptySoundIsTheBareHeader) {
    save_audio(path("empty.wav"), {});
    EXPECT_EQ(read(path("empty.wav")), empty_wav_header);
}

TEST_F(SaveAudio, OneFullScaleSample) {
    save_audio(path("one.wav"), {1.0f});
    const std::string bytes = read(path("one.wav"));
    ASSERT_EQ(bytes.size(), 46u);
    // Sizes are stored low byte first: 0x26 is 38, the 46 bytes of the file less the first 8, and
    // the data size is 2. The sample 32767 is 0x7FFF, hence FF 7F.
    EXPECT_EQ(bytes.substr(4, 4), std::string("\x26\x00\x00\x00", 4));
    EXPECT_EQ(bytes.substr(40, 4), std::string("\x02\x00\x00\x00", 4));
    EXPECT_EQ(bytes.substr(44), "\xFF\x7F");
}

TEST_F(SaveAudio, SamplesAreClampedScaledBy32767AndTruncated) {
    const struct {
        float sample;
        std::int16_t pcm;
    } cases[] = {
        {1.0f, 32767},   {-1.0f, -32767},  {1.5f, 32767},  {-2.0f, -32767}, {NAN, 0},
        {INFINITY, 32767}, {-INFINITY, -32767}, {0.5f, 16383}, {-0.5f, -16383}, {0.25f, 8191},
        {0.0f, 0},       {-0.0f, 0},       {1e-5f, 0},     {-3.1e-5f, -1},
    };
    std::vector<float> sound;
    for (const auto& c : cases) {
        sound.push_back(c.sample);
    }
    save_audio(path("clamp.wav"), sound);
    const std::string bytes = read(path("clamp.wav"));
    ASSERT_EQ(bytes.size(), 44 + 2 * sound.size());
    for (std::size_t i = 0; i < sound.size(); ++i) {
        const auto low = static_cast<unsigned char>(bytes[44 + 2 * i]);
        const auto high = static_cast<unsigned char>(bytes[45 + 2 * i]);
        // The cast restores the sign: bytes 01 80 join to 32769, which is -32767 in 16 bits.
        EXPECT_EQ(static_cast<std::int16_t>(low | high << 8), cases[i].pcm) << cases[i].sample;
    }
}

TEST_F(SaveAudio, ReplacesALongerFile) {
    const std::string target = path("old.wav");
    // The temporary stream closes at the end of this statement, so the old content is on file
    // before save_audio runs.
    std::ofstream(target) << std::string(1000, 'x');
    save_audio(target, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(fs::file_size(target), 50u);
}

// A write cut short by a file-size limit fails, and the old file stays as it was, with
// nothing beside it; a complete one takes the old file's place and permission bits.
TEST_F(SaveAudio, AWriteCutShortLeavesTheOldFileWhole) {
    const std::string target = path("old.wav");
    const std::string old(1000, 'x');
    std::ofstream(target) << old;
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    // The limit is set in a child because it would otherwise hold for the rest of the test
    // program.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default SIGXFSZ kills the process; ignored, it lets the write past the limit fail
        // with an error instead.
        std::signal(SIGXFSZ, SIG_IGN);
        // 100 bytes hold the header but not the 2044 bytes of the whole file.
        const rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            save_audio(target, std::vector<float>(1000, 0.5f));
        } catch (const std::runtime_error& error) {
            // _exit ends the child without running the parent's exit handlers or flushing its
            // copied buffers. Status 0 means the expected message, 2 another message and 1 no
            // exception.
            _exit(error.what() == "save_audio: failed to write \"" + target + "\"" ? 0 : 2);
        }
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(read(target), old);
    save_audio(target, {0.0f});
    EXPECT_EQ(fs::file_size(target), 46u);
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(SaveAudio, UnwritablePathsThrowAndCreateNothing) {
    expect_write_failure(path("missing/out.wav"));
    expect_write_failure(dir.string());
    expect_write_failure("");
    EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(SaveAudio, AFileThatCannotBeWrittenInFullIsAFailure) {
    // /dev/full opens for writing but fails each write as if the disk were full; not every
    // platform has it.
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    expect_write_failure("/dev/full");
}

TEST_F(SaveAudio, AnIndependentReaderAgrees) {
    const std::vector<float> sound = create_note(Note::A, 4, 0.1f, 3);
    const std::string target = path("note.wav");
    save_audio(target, sound);
    const std::string script =
        "import sys, wave\n"
        "w = wave.open(sys.argv[1], 'rb')\n"
        "assert (w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getcomptype()) == (1, 2, 44100, 'NONE')\n"
        "data = open(sys.argv[1], 'rb').read()[44:]\n"
        "assert w.readframes(w.getnframes()) == data\n"
        "print(w.getnframes())\n";
    const std::string script_path = path("check.py");
    std::ofstream(script_path) << script;
    const std::string output = path("frames.txt");
    const std::string command =
        std::string(PYTHON_EXECUTABLE) + " " + script_path + " " + target + " > " + output;
    // A failed assert in the script makes Python exit with a nonzero status, which fails the test
    // here before the frame count is read.
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(std::stoul(read(output)), sound.size());
}

}  // namespace
