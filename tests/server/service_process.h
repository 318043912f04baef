#pragma once
// The real bolubo-leaderboard executable, started for a test and stopped (or killed) by it.
#include <sys/types.h>

#include <string>
#include <vector>

namespace bolubo::leaderboard::test {

class ServiceProcess {
public:
    // Starts the executable with these arguments and waits for its "listening on" line. Its
    // log (stderr) goes to logPath when one is given.
    explicit ServiceProcess(const std::vector<std::string>& arguments, const std::string& logPath = {});
    ~ServiceProcess();
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    bool running() const { return pid_ > 0 && port_ > 0; }
    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    // The process's resident memory in bytes, from /proc; 0 when it cannot be read.
    long ResidentBytes() const;
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    const std::string& output() const { return output_; }

    // Sends the signal and waits; the exit code, or 128 + signal when it died of one, -1 on timeout.
    int Stop(int signal);

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string output_;
};

}  // namespace bolubo::leaderboard::test
