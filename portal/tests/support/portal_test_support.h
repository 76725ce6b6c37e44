// Helpers for the portal's tests: temporary folders, a throwaway certificate, a throwaway
// PostgreSQL cluster, stores on either back end, and portal-server processes.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store.h"

namespace portal::test {

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// A self-signed certificate for 127.0.0.1 and localhost, made with the openssl command.
struct Certificate {
    std::string cert;
    std::string key;
};
Certificate make_certificate(const TempDir& dir);

// A free TCP port on 127.0.0.1 (free when asked; taken soon after by the caller).
int free_port();

// One PostgreSQL cluster per test program, started on first use (initdb and pg_ctl into a
// temporary folder, run as the postgres user when the tests run as root) and stopped at exit.
class PostgresCluster {
public:
    static PostgresCluster& shared();
    // Empty when the cluster runs; otherwise why the PostgreSQL tests are skipped.
    const std::string& unavailable() const { return unavailable_; }
    // A new, empty database on the cluster; returns its postgresql:// address.
    std::string new_database();
    // Stops the cluster (ending every connection to it) and starts it again on the same port.
    void restart();
    ~PostgresCluster();

private:
    PostgresCluster();
    std::string unavailable_;
    std::string folder_;
    std::string bin_;
    int port_ = 0;
    int databases_ = 0;
};

enum class Backend { SQLite, PostgreSQL };
const char* backend_name(Backend backend);

// A database address on the back end (a file in `dir`, or a new database on the shared
// cluster); nullopt (with `skip` set) when PostgreSQL is not available.
std::optional<std::string> database_address(Backend backend, const TempDir& dir, std::string& skip);

// A portal-server child process; its output goes to the ready file's name + ".log".
class ServerProcess {
public:
    ServerProcess(const std::vector<std::string>& args, const std::string& ready_file);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Waits for the ready file; returns the port, or -1 when the process ended first.
    int wait_ready(double seconds = 20);
    void kill_now();  // SIGKILL, and reap
    void stop();      // SIGTERM, and reap
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::string ready_file_;
};

}  // namespace portal::test
