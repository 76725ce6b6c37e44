// portal-admin: sets up and looks after a school's accounts, levels and scores.
#include <iostream>

#include "admin.h"

int main(int argc, char** argv) {
    std::string address = "portal.sqlite";
    bool weak_hashing = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--db") {
            if (i + 1 >= argc) {
                std::cerr << "portal-admin: --db takes an SQLite file or a postgresql:// address\n";
                return 2;
            }
            address = argv[++i];
        } else if (arg == "--weak-password-hashing-for-tests") {
            weak_hashing = true;
        } else {
            args.push_back(arg);
        }
    }
    try {
        const auto store = portal::open_store(address, 1);
        const portal::Passwords passwords(weak_hashing ? portal::HashCost::ForTestsOnly
                                                       : portal::HashCost::Moderate);
        return portal::run_admin(args, *store, passwords, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "portal-admin: " << e.what() << "\n";
        return 1;
    }
}
