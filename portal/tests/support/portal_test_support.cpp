#include "portal_test_support.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace portal::test {
namespace fs = std::filesystem;

namespace {

// Starts `argv` (found on PATH) with its standard output thrown away, and its error output too
// when `log` names a file to take both. The argument array and the files are made before fork:
// the child of a threaded program may only make plain system calls.
pid_t spawn(const std::vector<std::string>& argv, const std::string& log = "") {
    std::vector<char*> args;
    // The pointers lead into the caller's strings, which stay alive until the child has its own
    // copy. execvp wants char* but does not write through it.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const int out = log.empty() ? open("/dev/null", O_WRONLY)
                                : open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    const pid_t pid = fork();
    if (pid == 0) {
        if (out >= 0) {
            dup2(out, STDOUT_FILENO);
            if (!log.empty()) dup2(out, STDERR_FILENO);
        }
        execvp(args[0], args.data());
        // Reached only when execvp failed. _exit leaves the parent's copied buffers and exit
        // handlers alone, and 127 is the shell's code for a command that was not found.
        _exit(127);
    }
    if (out >= 0) close(out);
    return pid;
}

// Waits for the program to end and returns its exit code, or -1 when a signal ended it.
int run(const std::vector<std::string>& argv) {
    int status = 0;
    waitpid(spawn(argv), &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string find_postgres_bin() {
    const fs::path root = "/usr/lib/postgresql";
    std::error_code ec;
    std::string best;
    int best_version = -1;
    // With an error code passed, a missing folder gives an empty loop instead of an exception, and
    // the result stays empty.
    for (const auto& entry : fs::directory_iterator(root, ec)) {
        const fs::path bin = entry.path() / "bin";
        if (!fs::exists(bin / "initdb") || !fs::exists(bin / "pg_ctl")) continue;
        // Versions are compared as numbers, since as text "9" would come after "16".
        const int version = std::atoi(entry.path().filename().c_str());
        if (version > best_version) {
            best_version = version;
            best = bin.string();
        }
    }
    return best;
}

}  // namespace

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "portal-test-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs a string it may change.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error code keeps a failed removal from throwing out of the destructor.
    fs::remove_all(path_, ec);
}

Certificate make_certificate(const TempDir& dir) {
    Certificate c{dir.file("cert.pem"), dir.file("key.pem")};
    // The addresses go into subjectAltName because that is where TLS clients look for them. -nodes
    // leaves the key without a passphrase, so a server can load it unattended.
    const int rc =
        run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
             "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-addext",
             "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout", c.key, "-out", c.cert});
    if (rc != 0) throw std::runtime_error("openssl could not make a test certificate");
    return c;
}

int free_port() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the system to choose; getsockname then tells which port it was. Closing the
    // socket frees the port again, so another program may take it before the caller does.
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

PostgresCluster& PostgresCluster::shared() {
    // Built on the first call and destroyed at exit. If the constructor throws, the next call
    // tries again.
    static PostgresCluster cluster;
    return cluster;
}

PostgresCluster::PostgresCluster() {
    bin_ = find_postgres_bin();
    // Missing programs are the one case that skips the tests; the later failures throw. folder_ is
    // still empty here, which tells the destructor that there is nothing to stop.
    if (bin_.empty()) {
        unavailable_ =
            "PostgreSQL tests skipped: no initdb/pg_ctl under /usr/lib/postgresql/*/bin "
            "(scripts/setup installs the postgresql package)";
        return;
    }
    std::string pattern = (fs::temp_directory_path() / "portal-pg-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    // The server refuses to run as root: as root, the cluster belongs to the postgres user.
    std::vector<std::string> as_user;
    if (geteuid() == 0) {
        const passwd* pw = getpwnam("postgres");
        if (!pw) throw std::runtime_error("running as root and there is no postgres user");
        if (chown(folder_.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
            throw std::runtime_error("cannot hand " + folder_ + " to the postgres user");
        }
        as_user = {"runuser", "-u", "postgres", "--"};
    }
    // Puts the runuser prefix before the command when running as root; otherwise the prefix is
    // empty.
    const auto command = [&](std::vector<std::string> args) {
        args.insert(args.begin(), as_user.begin(), as_user.end());
        return run(args);
    };
    const std::string data = folder_ + "/data";
    // The user portal and the trust setting match the address made in new_database, which carries
    // no password.
    if (command({bin_ + "/initdb", "-D", data, "-A", "trust", "-U", "portal", "-E", "UTF8",
                 "--no-sync", "--no-instructions"}) != 0) {
        throw std::runtime_error("initdb failed for the test cluster in " + folder_);
    }
    // fsync is off: the tests kill portal-server, never the machine, and a commit PostgreSQL
    // has acknowledged is visible to every later connection either way.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A new port for each attempt, because the last one may have been taken between free_port
        // and the server's start.
        port_ = free_port();
        const std::string options = "-p " + std::to_string(port_) + " -k " + folder_ +
                                    " -c listen_addresses=127.0.0.1 -c fsync=off";
        // With -w the call returns once the server accepts connections, or fails after 30 seconds.
        if (command({bin_ + "/pg_ctl", "-D", data, "-l", folder_ + "/server.log", "-o", options,
                     "-w", "-t", "30", "start"}) == 0) {
            return;
        }
    }
    // The destructor does not run after a throw from the constructor, so the folder stays and the
    // log named here can be read.
    throw std::runtime_error("pg_ctl could not start the test cluster; see " + folder_ +
                             "/server.log");
}

PostgresCluster::~PostgresCluster() {
    if (folder_.empty()) return;
    // An immediate stop skips the orderly shutdown, which would be wasted on data that is deleted
    // next.
    std::vector<std::string> args = {
        bin_ + "/pg_ctl", "-D", folder_ + "/data", "-m", "immediate", "-w", "stop"};
    if (geteuid() == 0) args.insert(args.begin(), {"runuser", "-u", "postgres", "--"});
    run(args);
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

void PostgresCluster::restart() {
    std::vector<std::string> args = {bin_ + "/pg_ctl",
                                     "-D",
                                     folder_ + "/data",
                                     "-l",
                                     folder_ + "/server.log",
                                     "-m",
                                     "fast",
                                     "-w",
                                     "-t",
                                     "30",
                                     "restart"};
    if (geteuid() == 0) args.insert(args.begin(), {"runuser", "-u", "postgres", "--"});
    if (run(args) != 0) {
        throw std::runtime_error("pg_ctl could not restart the test cluster; see " + folder_ +
                                 "/server.log");
    }
}

std::string PostgresCluster::new_database() {
    const std::string base = "postgresql://portal@127.0.0.1:" + std::to_string(port_);
    const std::string name = "portal_test_" + std::to_string(++databases_);
    // CREATE DATABASE needs a connection to a database that already exists, so it goes through the
    // one named postgres. The new ones are not dropped singly; they go with the cluster's folder.
    auto admin = open_postgres(base + "/postgres", 1);
    admin->with_connection([&](Connection& c) { c.query("CREATE DATABASE " + name); });
    return base + "/" + name;
}

const char* backend_name(Backend backend) {
    return backend == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

std::optional<std::string> database_address(Backend backend, const TempDir& dir,
                                            std::string& skip) {
    // The file name is fixed, so two SQLite databases need two folders.
    if (backend == Backend::SQLite) return dir.file("portal.sqlite");
    PostgresCluster& cluster = PostgresCluster::shared();
    if (!cluster.unavailable().empty()) {
        skip = cluster.unavailable();
        return std::nullopt;
    }
    return cluster.new_database();
}

ServerProcess::ServerProcess(const std::vector<std::string>& args, const std::string& ready_file)
    : ready_file_(ready_file) {
    std::error_code ec;
    // A ready file left from an earlier run would make wait_ready return the old port.
    fs::remove(ready_file_, ec);
    // The server's own messages go to a log beside the ready file.
    pid_ = spawn(args, ready_file_ + ".log");
}

ServerProcess::~ServerProcess() {
    kill_now();
}

// Polls until the file holds a port above 0, the process ends or the time is up. The last two both
// return -1; after a timeout the process still runs and pid() is still set.
int ServerProcess::wait_ready(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream file(ready_file_);
        int port = 0;
        if (file >> port && port > 0) return port;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // waitpid has reaped the child, so its pid may be given to another process. Forgetting
            // it keeps kill_now and stop from signalling a stranger.
            pid_ = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return -1;
}

void ServerProcess::kill_now() {
    // Makes a second call, or the destructor after stop, do nothing.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

void ServerProcess::stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    // Waits with no time limit, so a process that ignores SIGTERM holds up the caller.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

}  // namespace portal::test
