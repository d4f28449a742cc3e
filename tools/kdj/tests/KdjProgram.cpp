/*
 * Starts kdj and other programs for the tests and collects their exit status, output and error. A
 * foreground run goes through the shell, which redirects both streams into temporary files that
 * are read back and removed once the command ends. A background run forks and executes kdj
 * directly, so a test can poll its output file and signal the process itself; Interrupt or Finish
 * then reaps it, once, and the destructor cleans up whatever is left. In both, a status of -1
 * stands for a process that did not exit by itself.
 */
#include "tools/kdj/tests/KdjProgram.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

const char* const SixBars =
    "date,open,high,low,close,volume\n"
    "2024-01-11,10,12,8,11,100\n"
    "2024-01-12,11,13,9,10,100\n"
    "2024-01-15,10,11,10,10.5,100\n"
    "2024-01-16,10.5,14,9.5,13,100\n"
    "2024-01-17,12,12.5,10.5,11,100\n"
    "2024-01-18,11,13.5,11,13,100\n";

// The second row by hand: its close is 2 above the low of 8 in a range of 5, the first bar's 3 in
// a range of 4 counts twice, so K = (3+3+2)/(4+4+5) = 61.54. D is the mean of 75, 75 and 61.54,
// and J = 3K - 2D = 43.59.
const char* const SixBarTable =
    "date,K,D,J,Ref1,Ref2\n"
    "2024-01-11,75,75,75,20,80\n"
    "2024-01-12,61.53846153846154,70.51282051282051,43.58974358974359,20,80\n"
    "2024-01-15,53.57142857142857,63.369963369963365,33.97435897435899,20,80\n"
    "2024-01-16,59.375,58.16163003663004,61.80173992673993,20,80\n"
    "2024-01-17,61.76470588235294,58.23704481792716,68.82002801120451,20,80\n"
    "2024-01-18,72.22222222222221,64.45397603485839,87.75871459694986,20,80\n";

// Highs, lows and closes equal those of the first two of SixBars, hence the same numbers; only a
// time with a fraction shows one.
const char* const IntradayTable =
    "time,K,D,J,Ref1,Ref2\n2024-03-15 09:30:00,75,75,75,20,80\n"
    "2024-03-15 09:31:30.250,61.53846153846154,70.51282051282051,43.58974358974359,20,80\n";

namespace {

// A quote inside ends the quoted part, adds an escaped quote and opens a new part: it's becomes
// 'it'\''s'.
std::string Quoted(const std::string& argument) {
    std::string quoted(1, '\'');
    for (const char c : argument) {
        if (c == '\'') {
            quoted.append("'\\''");
        } else {
            quoted.push_back(c);
        }
    }
    quoted.push_back('\'');
    return quoted;
}

}  // namespace

// A file that is not there reads as empty, which WaitForOutput needs while the child has yet to
// create it.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream stream(path, std::ios::binary);
    stream << text;
}

ProgramRun RunKdj(const std::vector<std::string>& arguments, const Streams& streams) {
    return RunProgram(KDJ_PROGRAM, arguments, streams);
}

ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const Streams& streams) {
    // Seeded once per process and drawn from on each call, so runs side by side do not share
    // files.
    static std::mt19937_64 random{std::random_device{}()};
    const std::filesystem::path base = std::filesystem::temp_directory_path() / ("kdj-run-" + std::to_string(random()));
    const std::filesystem::path out = base.string() + ".out";
    const std::filesystem::path err = base.string() + ".err";
    std::string command = Quoted(program);
    for (const std::string& argument : arguments) {
        command.append(" ").append(Quoted(argument));
    }
    // With streams.Out set, `out` is not created: run.Out is then empty and removing the file does
    // nothing.
    command.append(" <")
        .append(Quoted(streams.In))
        .append(" >")
        .append(Quoted(streams.Out.empty() ? out.string() : streams.Out))
        .append(" 2>")
        .append(Quoted(err.string()));
    const int status = std::system(command.c_str());
    ProgramRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out), ReadText(err)};
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return run;
}

std::optional<ProgramRun> RunAsNobody(const std::string& program, const std::vector<std::string>& arguments) {
    // Only root can change to another user, so without it setpriv is not even tried.
    if (geteuid() != 0 || std::system("setpriv --version >/dev/null 2>&1") != 0) {
        return std::nullopt;
    }
    std::vector<std::string> dropped{"--reuid=nobody", "--regid=nogroup", "--clear-groups", program};
    dropped.insert(dropped.end(), arguments.begin(), arguments.end());
    return RunProgram("setpriv", dropped);
}

BackgroundKdj::BackgroundKdj(const std::vector<std::string>& arguments) {
    static std::mt19937_64 random{std::random_device{}()};
    const std::string base = (std::filesystem::temp_directory_path() / ("kdj-run-" + std::to_string(random()))).string();
    out_ = base + ".out";
    err_ = base + ".err";
    std::vector<std::string> words{KDJ_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // No shell stands between, so process_ is kdj's own number and signals reach it directly.
    process_ = fork();
    if (process_ == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only if execv failed. _exit keeps the child from running the test program's exit
        // handlers or flushing its copied buffers.
        _exit(127);
    }
}

BackgroundKdj::~BackgroundKdj() {
    // After Ended, or a failed fork, process_ is -1, and kill(-1) would signal every process it
    // may.
    if (process_ > 0) {
        kill(process_, SIGKILL);
        waitpid(process_, nullptr, 0);
    }
    std::filesystem::remove(out_);
    std::filesystem::remove(err_);
}

bool BackgroundKdj::WaitForOutput(const std::string& text) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ReadText(out_).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > until) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

ProgramRun BackgroundKdj::Ended(int status) {
    // The child is reaped by now and its number may be given to another process, so the destructor
    // must not kill it.
    process_ = -1;
    return ProgramRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out_), ReadText(err_)};
}

ProgramRun BackgroundKdj::Interrupt(int signal) {
    int status = 0;
    kill(process_, signal);
    waitpid(process_, &status, 0);
    return Ended(status);
}

ProgramRun BackgroundKdj::Finish() {
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // WNOHANG gives 0 while the child still runs. One killed at the time limit comes back with
    // status -1.
    while (waitpid(process_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(process_, SIGKILL);
            waitpid(process_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return Ended(status);
}

void KdjTest::SetUp() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "-" + test->name();
    // Parameterized tests have slashes in their names, which would make nested folders.
    std::replace(name.begin(), name.end(), '/', '-');
    folder_ =
        std::filesystem::temp_directory_path() / ("kdj-test-" + name + "-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder_);
}

void KdjTest::TearDown() { std::filesystem::remove_all(folder_); }

std::string KdjTest::File(const std::string& name, const std::string& text) const {
    WriteText(Path(name), text);
    return Path(name).string();
}

std::vector<std::string> KdjTest::Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
        names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no particular order; the tests compare with sorted lists.
    std::sort(names.begin(), names.end());
    return names;
}
