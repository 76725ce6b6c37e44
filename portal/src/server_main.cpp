// portal-server: the teachers' portal as the game reaches it, over HTTPS.
//
//   portal-server --cert FILE --key FILE [--db ADDRESS] [--host H] [--port N]
//                 [--ready-file FILE] [--connections N] [--session-days N] [--workers N]
//                 [--io-threads N] [--max-clients N] [--max-clients-per-address N]
//                 [--proxy ADDRESS]... [--play-dir DIR] [--access-log] [--public-address URL]
//                 [--content DIR]
//
// --public-address is the https:// address the classroom's games and browsers reach the portal
// at (through a reverse proxy, say); the set-up page shows it to teachers.
// ADDRESS is an SQLite file (the default, portal.sqlite) or a postgresql:// address shared by
// several servers. Once the port is open the server prints "portal-server: listening on
// https://HOST:PORT" and, with --ready-file, writes the port to FILE (for scripts and tests).
// --connections is the number of store connections: by default one per worker on SQLite (each
// worker then keeps its own, made when first needed) and 8 per server on PostgreSQL.
// --content names the game's content folder: the teachers' pages then show the challenge
// questions in the teacher's language (without it they show the questions' ids).
// --max-clients and --max-clients-per-address cap the open HTTPS connections; --proxy names a
// reverse proxy in front (its connections are not capped per address, and its X-Real-IP header
// names the client). SIGHUP loads the certificate and key files again.
#include <malloc.h>
#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "https_server.h"
#include "rules.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: portal-server --cert FILE --key FILE [--db ADDRESS] [--host H] "
                 "[--port N] [--ready-file FILE] [--connections N] [--session-days N] "
                 "[--workers N] [--io-threads N] [--max-clients N] "
                 "[--max-clients-per-address N] [--proxy ADDRESS]... [--play-dir DIR] "
                 "[--access-log] [--public-address URL] [--content DIR] "
                 "[--weak-password-hashing-for-tests]\n");
}

// One line saying what the option takes, and exit code 2.
[[noreturn]] void refuse(const std::string& option, const std::string& takes,
                         const std::string& given) {
    std::fprintf(stderr, "portal-server: %s takes %s, not '%s'\n", option.c_str(), takes.c_str(),
                 given.c_str());
    std::exit(2);
}

// Where the installed portal keeps the game for the browser: share/planet-runner-portal/play
// beside the folder of this program (bin/), wherever the package put both.
std::string installed_play_folder() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "/usr/share/planet-runner-portal/play";
    return (self.parent_path().parent_path() / "share" / "planet-runner-portal" / "play").string();
}

}  // namespace

int main(int argc, char** argv) {
    std::string db_address = "portal.sqlite";
    std::string ready_file;
    std::string content_dir;
    int connections = 0;  // the default for the back end
    int session_days = 30;
    std::string public_address;
    bool weak_hashing = false;
    portal::ServerOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        const auto number = [&](std::int64_t low, std::int64_t high) {
            const std::string text = value();
            const auto n = portal::parse_number(text, low, high);
            if (!n) {
                refuse(arg,
                       "a whole number from " + std::to_string(low) + " to " + std::to_string(high),
                       text);
            }
            return static_cast<int>(*n);
        };
        if (arg == "--db") {
            db_address = value();
        } else if (arg == "--cert") {
            options.certificate = value();
        } else if (arg == "--key") {
            options.private_key = value();
        } else if (arg == "--host") {
            options.host = value();
        } else if (arg == "--port") {
            options.port = number(0, 65535);
        } else if (arg == "--ready-file") {
            ready_file = value();
        } else if (arg == "--connections") {
            connections = number(1, 1000);
        } else if (arg == "--session-days") {
            session_days = number(1, 3650);
        } else if (arg == "--workers") {
            options.workers = number(1, 4096);
        } else if (arg == "--io-threads") {
            options.io_threads = number(0, 256);
        } else if (arg == "--max-clients") {
            options.limits.connections = number(1, 1000000);
        } else if (arg == "--max-clients-per-address") {
            options.limits.connections_per_address = number(1, 1000000);
        } else if (arg == "--proxy") {
            options.proxies.push_back(value());
        } else if (arg == "--public-address") {
            public_address = value();
            if (!public_address.starts_with("https://") || public_address.size() <= 8 ||
                public_address.find_first_of(" \t\"<>") != std::string::npos) {
                refuse(arg, "the portal's https:// address", public_address);
            }
            while (public_address.ends_with('/')) public_address.pop_back();
        } else if (arg == "--play-dir") {
            options.play_folder = value();
        } else if (arg == "--content") {
            content_dir = value();
        } else if (arg == "--access-log") {
            options.access_log = true;
        } else if (arg == "--weak-password-hashing-for-tests") {
            weak_hashing = true;
        } else {
            usage();
            return 2;
        }
    }
    if (options.play_folder.empty()) options.play_folder = installed_play_folder();
    if (options.certificate.empty() || options.private_key.empty()) {
        usage();
        return 2;
    }

    // SIGINT and SIGTERM stop the server cleanly, SIGHUP reloads the certificate; they are taken
    // by one thread with sigwait, so the other threads (which inherit the mask) never see them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // Each client holds a descriptor: room for the cap on clients and the store's files.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        const rlim_t wanted = static_cast<rlim_t>(options.limits.connections) + 256;
        if (files.rlim_cur < wanted) {
            files.rlim_cur = std::min(wanted, files.rlim_max);
            setrlimit(RLIMIT_NOFILE, &files);
        }
        if (files.rlim_cur < wanted) {
            options.limits.connections = static_cast<int>(files.rlim_cur) > 512
                                             ? static_cast<int>(files.rlim_cur) - 256
                                             : static_cast<int>(files.rlim_cur) / 2;
            std::fprintf(stderr, "portal-server: at most %d clients (the descriptor limit)\n",
                         options.limits.connections);
        }
    }
    // Malloc arenas for the threads that answer, and no more: with fewer they queue on the
    // arenas' locks (two arenas for 16 workers: 75-100k board answers a second against
    // 120k), with malloc's default of eight per core a busy server keeps memory it no longer
    // uses in each.
    mallopt(M_ARENA_MAX, 2 * options.workers);
    std::signal(SIGPIPE, SIG_IGN);

    if (connections < 1) {
        const bool postgres =
            db_address.starts_with("postgresql://") || db_address.starts_with("postgres://");
        connections = postgres ? 8 : options.workers;
    }
    std::unique_ptr<portal::Store> store;
    try {
        store = portal::open_store(db_address, connections);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "portal-server: cannot open the store: %s\n", e.what());
        return 1;
    }
    if (weak_hashing) {
        std::fprintf(stderr, "portal-server: WEAK password hashing, for tests only\n");
    }
    const portal::Passwords passwords(weak_hashing ? portal::HashCost::ForTestsOnly
                                                   : portal::HashCost::Moderate);
    portal::ServiceSettings settings;
    settings.session_lifetime = static_cast<portal::Seconds>(session_days) * 24 * 3600;
    settings.public_address = public_address;
    portal::PortalService service(*store, passwords, settings);
    std::mutex log_mutex;
    service.set_fault_log([&](const std::string& fault) {
        const std::lock_guard lock(log_mutex);
        std::fprintf(stderr, "portal-server: fault: %s\n", fault.c_str());
    });

    portal::TeacherPages pages(service);
    if (!content_dir.empty()) {
        std::vector<std::string> problems;
        portal::QuestionTexts questions = portal::QuestionTexts::load(content_dir, &problems);
        for (const std::string& problem : problems)
            std::fprintf(stderr, "portal-server: content: %s\n", problem.c_str());
        if (questions.empty())
            std::fprintf(stderr, "portal-server: no challenge questions found in %s\n",
                         content_dir.c_str());
        pages.use_questions(std::move(questions));
    }
    portal::HttpsServer server(service, options, &pages);
    const int port = server.bind();
    if (port < 0) {
        std::fprintf(stderr, "portal-server: cannot listen on %s:%d with %s and %s\n",
                     options.host.c_str(), options.port, options.certificate.c_str(),
                     options.private_key.c_str());
        return 1;
    }
    std::thread stopper([&] {
        for (;;) {
            int signal = 0;
            sigwait(&signals, &signal);
            if (signal != SIGHUP) break;
            std::string error;
            if (server.reload_certificate(error)) {
                std::fprintf(stderr, "portal-server: certificate reloaded\n");
            } else {
                std::fprintf(stderr, "portal-server: certificate not reloaded: %s\n",
                             error.c_str());
            }
        }
        server.stop();
    });
    stopper.detach();

    if (!ready_file.empty()) {
        const std::string partial = ready_file + ".partial";
        std::ofstream(partial) << port << "\n";
        std::rename(partial.c_str(), ready_file.c_str());
    }
    std::printf("portal-server: listening on https://%s:%d\n", options.host.c_str(), port);
    std::fflush(stdout);
    // Each school's retention period is kept by deleting what has run out, at start and then
    // every hour, on a thread of its own that ends with the server.
    std::mutex purge_mutex;
    std::condition_variable purge_wake;
    bool stopping = false;
    std::thread purger([&] {
        std::unique_lock lock(purge_mutex);
        while (!stopping) {
            lock.unlock();
            service.guarded([&] {
                service.purge_expired();
                return portal::Reply{};
            });
            lock.lock();
            purge_wake.wait_for(lock, std::chrono::hours(1), [&] { return stopping; });
        }
    });
    const bool served = server.serve();
    {
        const std::lock_guard lock(purge_mutex);
        stopping = true;
    }
    purge_wake.notify_all();
    purger.join();
    return served ? 0 : 1;
}
