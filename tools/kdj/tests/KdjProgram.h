#pragma once

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// What one run of the kdj program left behind.
struct ProgramRun {
    int Status;
    std::string Out;
    std::string Err;
};

// Where a program's standard input comes from, and where its standard output
// goes when not to the run's Out.
struct Streams {
    std::string In = "/dev/null";
    std::string Out;
};

// Runs a program with these arguments (each quoted whole), standard input
// empty unless `streams` names a file.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const Streams& streams = {});

// The same for the built kdj.
ProgramRun RunKdj(const std::vector<std::string>& arguments, const Streams& streams = {});

// The same as the user nobody, where the tests run as root (as CI does) and
// util-linux's setpriv is there; otherwise nullopt.
std::optional<ProgramRun> RunAsNobody(const std::string& program, const std::vector<std::string>& arguments);

// The built kdj running beside the test, standard input empty, its standard
// output and error into files, until it is interrupted.
class BackgroundKdj {
public:
    explicit BackgroundKdj(const std::vector<std::string>& arguments);
    ~BackgroundKdj();
    BackgroundKdj(const BackgroundKdj&) = delete;
    BackgroundKdj& operator=(const BackgroundKdj&) = delete;

    // Waits (up to 20 s) until its standard output holds `text`; whether it does.
    bool WaitForOutput(const std::string& text) const;
    // Interrupts it as Ctrl-C does (or with another signal) and waits for it
    // to end.
    ProgramRun Interrupt(int signal = SIGINT);
    int Process() const { return process_; }
    // Waits (up to 20 s, then kills it) for it to end by itself.
    ProgramRun Finish();

private:
    ProgramRun Ended(int status);

    int process_ = -1;
    std::filesystem::path out_;
    std::filesystem::path err_;
};

std::string ReadText(const std::filesystem::path& path);
void WriteText(const std::filesystem::path& path, const std::string& text);

// Each test gets a folder of its own, removed afterwards.
class KdjTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path Path(const std::string& name) const { return folder_ / name; }
    // Writes a file into the folder and gives its path.
    std::string File(const std::string& name, const std::string& text) const;
    // The names of the files in the folder.
    std::vector<std::string> Files() const;

private:
    std::filesystem::path folder_;
};

// The six bars of the indicator's worked example, a day apart.
extern const char* const SixBars;

// The six bars' table, as the plug-in publishes it.
extern const char* const SixBarTable;

// Two bars a minute and a half apart, 2024-03-15 09:30:00 (10, 12, 8, 11)
// and 09:31:30.250 (11, 13, 9, 10): their table.
extern const char* const IntradayTable;
