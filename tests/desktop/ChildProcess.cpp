#include "ChildProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace desktoptest {

namespace {

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

ChildProcess::~ChildProcess() {
    kill();
}

// With PATH unset nothing is found, and empty entries are skipped.
bool ChildProcess::onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0)
            return true;
    return false;
}

bool ChildProcess::start(const std::vector<std::string>& argv, const Environment& env,
                         const std::string& stdoutFile, const std::string& stderrFile) {
    std::vector<std::string> vars;
    for (char** e = environ; *e; ++e) {
        std::string var = *e;
        if (!env.count(var.substr(0, var.find('='))))
            vars.push_back(var);
    }
    for (const auto& [name, value] : env)
        if (value)
            vars.push_back(name + "=" + *value);
    std::vector<char*> envp, args;
    for (auto& v : vars)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    std::vector<std::string> argvCopy = argv;
    for (auto& a : argvCopy)
        args.push_back(a.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (stdoutFile.empty())
        posix_spawn_file_actions_addclose(&actions, 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, stdoutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    startedAt_ = now();
    int failed = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        pid_ = -1;
        return false;
    }
    return true;
}

std::optional<int> ChildProcess::wait(double seconds) {
    if (pid_ <= 0)
        return std::nullopt;
    const double deadline = now() + seconds;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (now() > deadline) {
            // kill() may take two more seconds, and wallSeconds_ includes them.
            kill();
            wallSeconds_ = now() - startedAt_;
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    wallSeconds_ = now() - startedAt_;
    // The system may reuse a reaped pid, so it must never be signalled again.
    pid_ = -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return std::nullopt;
}

void ChildProcess::kill() {
    if (pid_ <= 0)
        return;
    // Asked first, so that a server removes its lock and socket files.
    ::kill(pid_, SIGTERM);
    const double deadline = now() + 2;
    while (waitpid(pid_, nullptr, WNOHANG) == 0) {
        if (now() > deadline) {
            ::kill(pid_, SIGKILL);
            // SIGKILL cannot be caught, so this wait may block.
            waitpid(pid_, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
}

bool ChildProcess::signal(int number) {
    return pid_ > 0 && ::kill(pid_, number) == 0;
}

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace desktoptest
